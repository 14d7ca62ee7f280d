#pragma once

#include <QString>

// The one way to any modal prompt. Answers and button sets keep the codes the
// program has always used, so a question's answer can be tested as 1 OK,
// 2 Cancel, 6 Yes or 7 No.
namespace tovaq {

inline constexpr int AnswerOk = 1, AnswerCancel = 2, AnswerAbort = 3, AnswerRetry = 4, AnswerIgnore = 5,
                     AnswerYes = 6, AnswerNo = 7;
// The box was closed without a choice (asked for with CloseAnswersNothing).
inline constexpr int AnswerClosed = 0;

// Button sets and icons, added together as the program has always done.
enum MessageStyle {
    OkOnly = 0,
    OkCancel = 1,
    AbortRetryIgnore = 2,
    YesNoCancel = 3,
    YesNo = 4,
    RetryCancel = 5,
    Critical = 16,
    Question = 32,
    Exclamation = 48,
    Information = 64,
    // Closing the box with Esc or its close button answers AnswerClosed
    // instead of counting as the cancelling button, for a question where
    // every button chooses something.
    CloseAnswersNothing = 0x1000000
};

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // Shows a message box and returns the answer.
    virtual int message(const QString &text, int style, const QString &title) = 0;
    // Asks for a text; the empty text on Cancel.
    virtual QString input(const QString &prompt, const QString &title, const QString &defaultText) = 0;
    // Asks for a file to open or to save; the empty text on Cancel. The filter
    // is in the common form "Text (*.txt)|*.txt|All (*.*)|*.*".
    virtual QString openFile(const QString &title, const QString &filter, const QString &folder) = 0;
    virtual QString saveFile(const QString &title, const QString &filter, const QString &folder) = 0;
};

} // namespace tovaq
