#pragma once

#include "platform/Clock.h"
#include "state/CellTable.h"
#include "state/TextArray.h"
#include "state/TimerModel.h"
#include "state/ViewModel.h"
#include "state/WindowModels.h"

#include <QDateTime>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>

namespace tovaq {

// Designed sizes of the program-wide arrays. They are bounds, not allocations.
inline constexpr qsizetype HitSlots = 1000001;  // pages, hit arrays, rowhits
inline constexpr qsizetype TableRows = 300001;  // sufrows, sugrows, SUF, SUG, statistics work
inline constexpr qsizetype TableColumns = 181;  // SUF, SUG
inline constexpr qsizetype KeySlots = 10001;    // statlist
inline constexpr qsizetype MaxRecords = 300000; // most records one query may select

// What the operations touch of the main window's controls. The widgets show
// these models; the logic reads and writes only them.
struct MainControls {
    MainControls();
    // RichTextBox1 (page view), RichTextBox2 (whole-text view), RichTextBox3 (result view).
    ViewModel pageView{QStringLiteral("RichTextBox1")};
    ViewModel wholeView{QStringLiteral("RichTextBox2")};
    ViewModel resultView{QStringLiteral("RichTextBox3")};
    // Text1(0..5): 1 query box, 2 count box, 4 page box, 5 page-size box.
    std::array<std::unique_ptr<TextBoxModel>, 6> text1;
    TextBoxModel &queryBox() { return *text1[1]; }
    TextBoxModel &countBox() { return *text1[2]; }
    TextBoxModel &pageBox() { return *text1[4]; }
    TextBoxModel &pageSizeBox() { return *text1[5]; }
    // Option1 "现代汉语", Option2 "牛津英语", Option3 "查寻文件".
    OptionModel option1, option2, option3;
    // The main window's caption.
    TextBoxModel caption{QStringLiteral("Caption"), QStringLiteral("Tovaq")};
    ParamWindowModel paramWindow; // Form3
    DesignerModel designer;       // Form4
    // Timer3 to Timer10: the one-second timers of the report batches.
    std::array<TimerModel, 8> batchTimers;
    TimerModel &batchTimer(int timer) { return batchTimers[static_cast<size_t>(timer - 3)]; }

    // Shows exactly one view (1 page, 2 whole text, 3 result).
    void showView(int which);
};

// What the query box's paragraph search keeps from one Enter to the next: the
// separator the user typed, apart from the count the search then wrote into
// the count box, and what it searched.
struct ParagraphMemory {
    QString separator;
    QString count;      // empty before the first search
    QString query;      // the query box text as typed
    quint64 textRevision = 0; // of the whole-text view's text searched
};

// Every program-wide and main-window variable. Windows read and write it;
// there are no globals. Values that "hold nothing" start as 0 or the empty
// text, as the operations count them.
struct ProgramState {
    MainControls ui;

    // Text reader.
    double nna = 0; // hit count of the last search, look-up or record query
    double ni = 0;  // cursor of the arrow buttons
    double mi = 0;  // hit shown by the sentence search
    double mmi = 0; // the console's sentence cursor
    double yna = 0; // last page of the opened text
    double mj = 0;  // page shown
    QString rgs;    // the query as highlighted
    double rgn = 0; // position of the occurrence last highlighted
    bool boyong = false;
    bool bo = false;
    bool text1b2 = false;
    bool text2b2 = false;
    TextArray pages{HitSlots};
    TextArray texthits{HitSlots};
    TextArray filehits{HitSlots};
    TextArray hanhits{HitSlots};
    TextArray enghits{HitSlots};
    TextArray engidxhits{HitSlots};
    ParagraphMemory enterParagraphs;

    // Focus flags.
    bool text11cps = false;
    bool text12cps = false;
    bool richtext1cps = false;
    bool richtext2cps = false;
    int richtext3cps = 0;

    // Record and column tables.
    bool comp = false;
    double lm = 0;
    double lme = 0;
    double pab = 0;
    double lmc = 0;
    double pb = 0;
    bool subtraction = false;
    bool disp = true;
    bool escboo = false;
    std::int32_t xsuf = 0;
    QString xsug;
    double statlistcount = 0;
    double rowcursor = 0;
    double hitcount = 0;
    double dedupcursor = 0;
    double dsxrow = 0;
    TextSpanArray rowhits{HitSlots}; // the raw lines of the last query, spans of the text it searched
    TextArray sufrows{TableRows};
    TextArray sugrows{TableRows};
    CellTable SUF{TableRows, TableColumns};
    CellTable SUG{TableRows, TableColumns};
    TextArray statvalues{TableRows};
    TextArray statcounts{TableRows};
    TextArray statwork{TableRows};
    // The key list grows past its designed KeySlots keys: a column of TableRows
    // rows can hold that many distinct values.
    TextArray statlist{TableRows};
    // Parameter window scalars.
    QString infieldstart;
    double infieldend = 0;

    // Spreadsheet output of the statistics.
    std::int32_t xlnextrow = 0;
    std::int16_t block1row = 0;
    std::int16_t block2row = 0;
    double block2start = 0;
    std::int16_t block2end = 0;

    // Shared by all.
    double X = 0;          // answer of the last message box kept
    bool resizebo = false; // start-up has finished
    QString tr;            // output folder, ending in "\"
    std::int16_t printfolderlocked = 0;
    QString printfolder;   // the print-folder batch's folder, ending in its separator
    bool baobiaojc = true; // no docket is being written
    bool printboo = true;

    // Module-level flags (0 or -1).
    std::int16_t exitconfirmed = 0;
    std::int16_t analysismode = 0;
    std::int16_t designershown = 0;

    // Report runs.
    Clock clock; // the time of day of captions and run times
    QString forexel;
    double batchcursor = 0;
    double batchitem = 0;
    QDateTime batchstart;
    QDateTime batchnow;
    QDateTime runstart;
    QDateTime runnow;
    double designrows = 0;
    double matchcount = 0;
    double totalcount = 0;
    double docketrows = 0;
    std::int16_t folderlocked = 0;
    QString batchfile;   // the workbook picked to choose the designer fills' folder
    QString batchfolder; // its folder, ending in its separator; empty while none is chosen
    QString batchname;   // the file of the folder in hand
};

// The parameter window loaded (with its load steps run when it was not), as
// every operation that reads its boxes needs it.
ParamWindowModel &paramWindow(ProgramState &st);
// Loads the parameter window when needed and shows it, not modal.
void showParamWindow(ProgramState &st);
// The designer window loaded (with its design texts when it was closed).
DesignerModel &designer(ProgramState &st);

} // namespace tovaq
