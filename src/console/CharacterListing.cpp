/*
 * Lists every character of the whole-text view in 3150.txt in the program folder. Each character
 * gets one line with its 1-based position, and the text is written in the ANSI code page. A failed
 * write is shown in a message.
 */
#include "console/CommandSteps.h"
#include "console/KeyPress.h"
#include "console/ReportCommands.h"
#include "platform/CodePage.h"
#include "platform/Dialogs.h"
#include "platform/Paths.h"
#include "platform/TextFiles.h"
#include "state/ProgramState.h"

namespace tovaq {

void anStatistic(KeyPress &press)
{
    const QString &s = press.st.ui.wholeView.text();
    // Encoded a piece at a time, so a long text never needs its listing twice.
    constexpr qsizetype Piece = 65536;
    QByteArray bytes;
    QString lines;
    for (qsizetype i = 0; i < s.size(); ++i) {
        // "ab" gives "a\t*1\r\r\n" then "b\t*2\r\r\n".
        lines += s[i] + QStringLiteral("\t*") + QString::number(i + 1) + QStringLiteral("\r\r\n");
        // Encodes after each 65536th character and after the last one. An empty text encodes
        // nothing and writes an empty file.
        if ((i + 1) % Piece == 0 || i + 1 == s.size()) {
            bytes += encodeAnsi(lines);
            lines.clear();
        }
    }
    const QString path = programFile(QStringLiteral("3150.txt"));
    if (const Failure failed = writeBytes(path, bytes))
        press.st.X = press.dialogs.message(*failed, OkOnly, ConsoleTitle);
}

} // namespace tovaq
