/*
 * Puts Qt's message, input and file dialogs behind the program's Dialogs interface. message turns
 * a style number into an icon and a set of standard buttons, then maps the pressed button back to
 * the program's answer codes. input returns an empty string on cancel, and the file dialogs
 * convert the program's "name|patterns" filters to Qt's form. Every dialog runs under a
 * DialogPause on the parent window, and every empty title becomes "Tovaq".
 */
#include "app/QtDialogs.h"

#include "app/BusyCursor.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>

namespace tovaq {

namespace {

// An empty title gives the program's name, so no dialog shows a blank caption.
QString titleOrDefault(const QString &title) { return title.isEmpty() ? QStringLiteral("Tovaq") : title; }

} // namespace

int QtDialogs::message(const QString &text, int style, const QString &title)
{
    QMessageBox box(m_parent);
    box.setWindowTitle(titleOrDefault(title));
    // A message names files, and a file's name may look like markup: it is
    // shown as it is, never as rich text.
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    // The high nibble of style picks the icon; any other value there leaves the box without one.
    switch (style & 0xF0) {
    case Critical: box.setIcon(QMessageBox::Critical); break;
    case Question: box.setIcon(QMessageBox::Question); break;
    case Exclamation: box.setIcon(QMessageBox::Warning); break;
    case Information: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    // Each standard button is paired with the answer code returned when it is pressed; the list is
    // also searched below to turn the pressed button back into that code.
    struct Choice {
        QMessageBox::StandardButton button;
        int answer;
    };
    QList<Choice> choices;
    // The low nibble picks the button set; any unlisted value gives a single Ok button.
    switch (style & 0x0F) {
    case OkCancel: choices = {{QMessageBox::Ok, AnswerOk}, {QMessageBox::Cancel, AnswerCancel}}; break;
    case AbortRetryIgnore:
        choices = {{QMessageBox::Abort, AnswerAbort},
                   {QMessageBox::Retry, AnswerRetry},
                   {QMessageBox::Ignore, AnswerIgnore}};
        break;
    case YesNoCancel:
        choices = {
            {QMessageBox::Yes, AnswerYes}, {QMessageBox::No, AnswerNo}, {QMessageBox::Cancel, AnswerCancel}};
        break;
    case YesNo: choices = {{QMessageBox::Yes, AnswerYes}, {QMessageBox::No, AnswerNo}}; break;
    case RetryCancel:
        choices = {{QMessageBox::Retry, AnswerRetry}, {QMessageBox::Cancel, AnswerCancel}};
        break;
    default: choices = {{QMessageBox::Ok, AnswerOk}}; break;
    }
    QMessageBox::StandardButtons buttons;
    for (const Choice &c : choices)
        buttons |= c.button;
    box.setStandardButtons(buttons);
    // Esc and the close button otherwise press the cancelling button; here
    // they press a hidden one of their own.
    QAbstractButton *closer = nullptr;
    if (style & CloseAnswersNothing) {
        closer = box.addButton(QString(), QMessageBox::RejectRole);
        closer->hide();
        box.setEscapeButton(closer);
    }
    {
        // The pause covers only the modal loop, so it has ended before the answer is worked out.
        const DialogPause pause(m_parent);
        box.exec();
    }
    // Only the hidden button, which exists just with CloseAnswersNothing, gives AnswerClosed.
    if (closer && box.clickedButton() == closer)
        return AnswerClosed;
    // For the box's standard buttons this is the button's kind; the choice list then gives the
    // program's code for it.
    const QMessageBox::StandardButton pressed = box.standardButton(box.clickedButton());
    for (const Choice &c : choices)
        if (c.button == pressed)
            return c.answer;
    // Closing the box with Esc or the close button counts as its cancelling answer.
    return choices.size() == 1 ? AnswerOk : (style & 0x0F) == YesNo ? AnswerNo : AnswerCancel;
}

QString QtDialogs::input(const QString &prompt, const QString &title, const QString &defaultText)
{
    bool ok = false;
    const DialogPause pause(m_parent);
    const QString text =
        QInputDialog::getText(m_parent, titleOrDefault(title), prompt, QLineEdit::Normal, defaultText, &ok);
    // A cancelled dialog returns an empty string, whatever the user had typed.
    return ok ? text : QString();
}

// Walks the filter two parts at a time as name and patterns. "Text|*.txt;*.text" becomes "Text
// (*.txt *.text)", and a name already holding "(" is kept as it is. A trailing name with no
// patterns is dropped, and the entries are joined by ";;".
QString qtFileFilter(const QString &filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(u';', u' ');
        out << (parts[i].contains(u'(') ? parts[i] : parts[i] + QStringLiteral(" (") + patterns + u')');
    }
    return out.join(QStringLiteral(";;"));
}

QString QtDialogs::openFile(const QString &title, const QString &filter, const QString &folder)
{
    const DialogPause pause(m_parent);
    // Qt returns an empty string when the user cancels.
    return QFileDialog::getOpenFileName(m_parent, titleOrDefault(title), folder, qtFileFilter(filter));
}

QString QtDialogs::saveFile(const QString &title, const QString &filter, const QString &folder)
{
    const DialogPause pause(m_parent);
    return QFileDialog::getSaveFileName(m_parent, titleOrDefault(title), folder, qtFileFilter(filter),
                                        nullptr, QFileDialog::DontConfirmOverwrite);
}

} // namespace tovaq
