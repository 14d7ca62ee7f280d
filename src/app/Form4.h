#pragma once

#include "app/Widgets.h"
#include "state/ProgramState.h"

#include <QGroupBox>
#include <QWidget>

#include <array>

namespace tovaq {

// The designer window: the layout of the designer-driven reports, as a
// hundred coordinate boxes, the query text and the key column.
class Form4 : public QWidget {
    Q_OBJECT
public:
    explicit Form4(ProgramState &st, QWidget *parent = nullptr);

    ProgramState &st;
    QGroupBox *Frame1 = nullptr;
    QGroupBox *Frame2 = nullptr;
    QGroupBox *Frame3 = nullptr;
    std::array<LineBox *, 50> Text1{};
    std::array<LineBox *, 50> Text2{};
    LineBox *Text3 = nullptr;
    LineBox *Text4 = nullptr;
    QPushButton *Command1 = nullptr;
    QPushButton *Command2 = nullptr;

    // The load event: the window's own look only.
    void Form_Load();

protected:
    void closeEvent(QCloseEvent *e) override;
};

} // namespace tovaq
