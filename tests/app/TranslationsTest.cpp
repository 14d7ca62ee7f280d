/*
 * Checks that installQtTranslations makes Qt's standard buttons show Chinese text in a Chinese
 * locale: message box buttons and the Cancel button of the non-native file dialog. The fixture
 * removes and deletes the translator after each test, so no other test sees Chinese text.
 */
#include "app/Translations.h"
#include "app/QtDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QTranslator>

#include <gtest/gtest.h>

using namespace tovaq;

namespace {

// Qt's translations stay installed for one test only.
class QtTranslationsTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // A null translator means the install failed, so there is nothing to remove.
        if (translator)
            QCoreApplication::removeTranslator(translator);
        delete translator;
    }
    QTranslator *translator = nullptr;
};

TEST_F(QtTranslationsTest, StandardButtonsSpeakChineseInAChineseLocale)
{
    translator = installQtTranslations(QLocale(QLocale::Chinese, QLocale::China));
    // A null result means Qt's translation files were not found, and the message says which
    // package supplies them.
    ASSERT_NE(translator, nullptr) << "Qt's translations are missing (Debian: qt6-translations-l10n)";

    // The exit question as the program shows it: its Yes and No buttons.
    QStringList texts;
    QTimer::singleShot(0, [&texts] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        for (QAbstractButton *b : box->buttons())
            texts << b->text();
        box->button(QMessageBox::No)->click();
    });
    QtDialogs dialogs;
    EXPECT_EQ(dialogs.message(QStringLiteral("是否退出Tovaq？"), YesNo, QStringLiteral("Tovaq")), AnswerNo);
    // Sorting makes the comparison independent of the order the platform lays the buttons out in.
    texts.sort();
    EXPECT_EQ(texts, (QStringList{QStringLiteral("否(&N)"), QStringLiteral("是(&Y)")}));

    QMessageBox box;
    box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
    EXPECT_EQ(box.button(QMessageBox::Ok)->text(), QStringLiteral("确定"));
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), QStringLiteral("取消"));

    // The open dialog's own buttons.
    QFileDialog open;
    // The non-native dialog is needed because only it has a QDialogButtonBox child that findChild
    // can reach.
    open.setOption(QFileDialog::DontUseNativeDialog);
    const auto *buttons = open.findChild<QDialogButtonBox *>();
    ASSERT_NE(buttons, nullptr);
    EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
}

} // namespace
