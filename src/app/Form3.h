#pragma once

#include "app/Widgets.h"
#include "state/ProgramState.h"
#include "platform/Dialogs.h"

#include <QLabel>
#include <QPixmap>
#include <QWidget>

#include <array>

namespace tovaq {

// The parameter window: the six column numbers of the table operations, their
// explanations, and the editor of the instructions text admin123456.txt.
class Form3 : public QWidget {
    Q_OBJECT
public:
    Form3(ProgramState &st, Dialogs &dialogs, QWidget *parent = nullptr);

    ProgramState &st;
    Dialogs &dialogs;
    std::array<LineBox *, 6> Text1{};
    MemoBox *Text2 = nullptr;
    std::array<QLabel *, 3> Label1{};
    std::array<QPushButton *, 2> Command1{};
    QPixmap picture;

    void Command1_Click(int index);
    void Form_Resize();

protected:
    void closeEvent(QCloseEvent *e) override;
    void changeEvent(QEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void paintEvent(QPaintEvent *e) override;

private:
    void loadLook();
    void showModel();
};

// The window's two buttons as operations on the state: "确认" (0) saves the
// editor's text when the editor is shown, else minimises; "说明" (1) opens the
// instructions text in the editor.
void paramConfirm(ProgramState &st, Dialogs &dialogs);
void paramExplain(ProgramState &st);

} // namespace tovaq
