// The reader: open, paging, searches, look-ups in both dictionaries, the arrow
// buttons and the save, in an order the input chooses. The pages always
// put together give the whole text, and a saved file reads back as lines.
#include "FuzzSupport.h"

#include "platform/CodePage.h"
#include "platform/TextFiles.h"
#include "reader/ReaderButtons.h"
#include "state/ProgramState.h"

#include <QFile>

using namespace tovaq;

namespace {

void writeFile(const QString &name, const QByteArray &bytes)
{
    FUZZ_CHECK(!writeBytes(fuzz::programHome() + u'/' + name, bytes));
}

// Pages 0 to yna, put together, are the whole text the pages were cut from.
void checkPages(const ProgramState &st, const QString &cutFrom)
{
    if (st.yna < 0 || st.yna >= HitSlots)
        return;
    QString joined;
    for (qsizetype k = 0; k <= static_cast<qsizetype>(st.yna); ++k)
        joined += st.pages[k];
    FUZZ_CHECK(joined == cutFrom);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::Input input(data, size);
    fuzz::FuzzDialogs dialogs(input);
    dialogs.openPath = fuzz::programHome() + QStringLiteral("/text.txt");
    dialogs.savePath = fuzz::programHome() + QStringLiteral("/saved.txt");
    QFile::remove(dialogs.savePath);
    static ProgramState st; // one for the whole run, as the program keeps one
    st.ui.pageSizeBox().setText(QString::number(1 + input.number(64)));
    const QByteArray text = input.piece(4096);
    writeFile(QStringLiteral("text.txt"), text);
    writeFile(QStringLiteral("现代汉语词典.txt"), input.piece(512));
    writeFile(QStringLiteral("牛津字典hY.TXT"), input.piece(256));
    writeFile(QStringLiteral("牛津字典A.TXT"), input.piece(256));

    Command1_Click(st, dialogs, 0); // open
    // A text opens whole, with a line end added, and is cut into pages.
    if (!text.isEmpty()) {
        FUZZ_CHECK(st.ui.wholeView.text() == withCrLf(decodeAnsi(text)) + QStringLiteral("\r\n"));
        checkPages(st, st.ui.wholeView.text());
    }
    for (int step = 0; step < 12 && !input.empty(); ++step) {
        switch (input.number(8)) {
        case 0: st.ui.queryBox().setText(input.text(12)); break;
        case 1: st.ui.pageBox().setText(QString::number(input.number(40) - 2)); break;
        case 2: Option1_Click(st); break;
        case 3: Option2_Click(st); break;
        case 4: Option3_Click(st); break;
        case 5: Command2_Click(st, dialogs, input.number(2) == 0 ? 0 : 8); break;
        case 6: Command2_Click(st, dialogs, 1); break;
        default: Command1_Click(st, dialogs, 1 + input.number(4)); break; // search, arrows, save
        }
    }
    // The last save, when one ran, wrote whole CR LF lines.
    const QByteArray saved = fuzz::readAll(dialogs.savePath);
    FUZZ_CHECK(saved.isEmpty() || saved.endsWith("\r\n"));
    return 0;
}
