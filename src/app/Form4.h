#pragma once

#include "app/Widgets.h"
#include "platform/Dialogs.h"
#include "state/ProgramState.h"

#include <QGroupBox>
#include <QLabel>
#include <QWidget>

#include <array>

namespace tovaq {

// The designer window: the layout of the designer-driven reports, as a
// hundred coordinate boxes, the query text and the key column.
class Form4 : public QWidget {
    Q_OBJECT
public:
    Form4(ProgramState &st, Dialogs &dialogs, QWidget *parent = nullptr);

    ProgramState &st;
    Dialogs &dialogs;
    QGroupBox *Frame1 = nullptr;
    QGroupBox *Frame2 = nullptr;
    QGroupBox *Frame3 = nullptr;
    std::array<LineBox *, 50> Text1{};
    std::array<LineBox *, 50> Text2{};
    LineBox *Text3 = nullptr;
    LineBox *Text4 = nullptr;
    QPushButton *Command1 = nullptr;
    QPushButton *Command2 = nullptr;
    std::array<QLabel *, 5> Label{}; // Label1 to Label5

    // The load event: the window's own look only.
    void Form_Load();
    // "保存参数" and "参数校验".
    void Command1_Click();
    void Command2_Click();
    // A click or double-click empties a coordinate box; a double-click empties
    // Text3 or Text4.
    void Text1_Click(int index);
    void Text2_Click(int index);

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void wireControls();
};

} // namespace tovaq
