#pragma once

#include "app/ReportRunsTable.h"
#include "app/Widgets.h"
#include "app/WriteNoticeBoxes.h"
#include "platform/Dialogs.h"
#include "state/ProgramState.h"

#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <array>

class QMenu;
class QAction;

namespace tovaq {

class Form3;
class Form4;

// The main window: three views stacked in one place, the reader's boxes and
// buttons, the four analysis frames, the paging column at the right edge,
// timers and the popup menu. Controls keep their designed names as object
// names; places and sizes are kept in twips (app/Twips.h).
class Form1 : public QWidget {
    Q_OBJECT
public:
    // screenWidthTwips 0 takes the real screen's width.
    Form1(ProgramState &st, Dialogs &dialogs, float screenWidthTwips = 0, QWidget *parent = nullptr);
    ~Form1() override;

    ProgramState &st;
    Dialogs &dialogs;
    // The report runs and batch writers the typed commands and timers call.
    ReportRuns runs = reportRuns();

    RichTextBox *RichTextBox1 = nullptr; // page view
    RichTextBox *RichTextBox2 = nullptr; // whole-text view
    RichTextBox *RichTextBox3 = nullptr; // result view
    std::array<QWidget *, 6> Text1{};    // LineBox or MemoBox
    std::array<BoxSignals *, 6> Text1Events{};
    std::array<QPushButton *, 5> Command1{};
    std::array<QPushButton *, 9> Command2{};
    std::array<QPushButton *, 5> Command7{};
    std::array<QPushButton *, 5> Command8{};
    std::array<QPushButton *, 7> Command9{};
    QPushButton *Command6 = nullptr;
    QPushButton *Command3 = nullptr;
    OptionButton *Option1 = nullptr;
    OptionButton *Option2 = nullptr;
    OptionButton *Option3 = nullptr;
    QGroupBox *Frame1 = nullptr;
    QGroupBox *Frame2 = nullptr;
    QGroupBox *Frame3 = nullptr;
    QGroupBox *Frame4 = nullptr;
    std::array<QLabel *, 13> Label1{};
    std::array<QLabel *, 5> Label2{};
    std::array<QTimer *, 4> Timer1{};
    std::array<QTimer *, 8> batchTimers{}; // Timer3 to Timer10
    QMenu *kong = nullptr;
    QAction *copy1 = nullptr;
    QAction *nothing = nullptr;
    QAction *paste1 = nullptr;
    Form3 *form3 = nullptr;
    Form4 *form4 = nullptr;
    QPixmap picture; // 123.jpg, decoded once

    // The views by number: 1 page, 2 whole text, 3 result.
    RichTextBox *view(int which) const;

    // Start-up, run once before the window is first shown.
    void Form_Load();
    // The close request: asks once per run whether to quit. Returns true when
    // the window may close.
    bool Form_QueryUnload();
    void Form_Unload();
    // The query box's change event.
    void Text1_Change(int index);
    // A left click on the window's bare background: the search reset.
    void Form_Click();

    // Start-up's screen fitting, for tests.
    float screenWidthTwips() const;

protected:
    void closeEvent(QCloseEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void changeEvent(QEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    void createControls();
    void createViews();
    void createBoxes();
    void createButtons();
    void createFrames();
    void createTimersAndMenu();
    void applyColours();
    void fitToScreen();
    void scaleLowerControls(float ratio);
    // Asks the exit question for a refused close request, and closes on Yes.
    void askToExit();

    float m_screenWidth;
    WriteNoticeBoxes m_writeNotices{*this, dialogs};
    bool m_closing = false;
    bool m_exitAsked = false; // a close request waits for the exit question
    bool m_bareClick = false; // a left press on the bare background awaits its release
};

// The result of fitting the window to a screen: the window's width and height
// and the scale ratio of the lower controls.
struct ScreenFit {
    float width;
    float height;
    float ratio;
};
ScreenFit fitWindowToScreen(float screenWidth);

} // namespace tovaq
