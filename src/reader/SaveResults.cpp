/*
 * Saves search results to a text file the user chooses. saveResults picks the content from the
 * options and escboo: the result view's text, the page view's text, or all hits of the selected
 * mode from slot 0 to nna, each text kept at its last copy only. Every write goes through
 * chooseFile, which asks before replacing an existing file; a refusal or write failure is shown
 * and nothing is written.
 */
#include "reader/SaveResults.h"

#include "platform/Paths.h"
#include "platform/TextFiles.h"

#include <QFileInfo>
#include <QHash>

#include <algorithm>

namespace tovaq {

namespace {

const QString TitleSave = QStringLiteral("Tovaq 之 查寻存储");

// Slots 0 to last of an array that are non-empty and hold their text for the
// last time up to last (later copies win).
std::vector<bool> lastCopies(const TextArray &hits, qsizetype last)
{
    // last is cut to the used slots; a negative bound gives an empty vector.
    last = std::min(last, hits.used() - 1);
    std::vector<bool> keep(static_cast<size_t>(std::max<qsizetype>(last + 1, 0)), false);
    QHash<QString, qsizetype> lastSlot;
    for (qsizetype i = 0; i <= last; ++i)
        if (!hits[i].isEmpty())
            lastSlot.insert(hits[i], i);
    for (auto it = lastSlot.cbegin(); it != lastSlot.cend(); ++it)
        keep[static_cast<size_t>(it.value())] = true;
    return keep;
}

// A negative nna still saves slot 0, and a larger one stops at the array's last slot.
qsizetype savedBound(double nna) { return static_cast<qsizetype>(std::clamp(nna, 0.0, HitSlots - 1.0)); }

// The save dialog and the replace question; the path to write, or nothing.
QString chooseFile(ProgramState &st, Dialogs &dialogs)
{
    const QString path =
        dialogs.saveFile(QStringLiteral("保存"), QStringLiteral("文本文件*.txt|*.txt"), QString());
    if (path.isEmpty())
        return {};
    if (const Failure refused = pathRefusal(path)) {
        dialogs.message(*refused, OkOnly | Exclamation, TitleSave);
        return {};
    }
    if (QFileInfo::exists(mapPath(path))) {
        st.X = dialogs.message(path + QStringLiteral("已经存在。\r\n要替换她吗？"), YesNo, TitleSave);
        // Only Yes goes on; the answer stays in st.X.
        if (st.X != AnswerYes)
            return {};
    }
    return path;
}

// Chooses the file and writes the lines whole; false when nothing was written.
bool saveLines(ProgramState &st, Dialogs &dialogs, const QStringList &lines)
{
    const QString path = chooseFile(st, dialogs);
    if (path.isEmpty())
        return false;
    if (const Failure failed = writeLines(mapPath(path), lines)) {
        dialogs.message(*failed, OkOnly | Exclamation, TitleSave);
        return false;
    }
    return true;
}

bool saveAllHits(ProgramState &st, Dialogs &dialogs)
{
    const qsizetype last = savedBound(st.nna);
    if (st.ui.option1.value())
        return saveLines(st, dialogs, distinctHits(st.hanhits, last));
    if (st.ui.option2.value())
        return saveLines(st, dialogs, distinctHits(st.engidxhits, st.enghits, last));
    if (st.ui.option3.value())
        return saveLines(st, dialogs, distinctHits(st.filehits, last));
    return saveLines(st, dialogs, distinctHits(st.texthits, last));
}

bool askSaveAll(Dialogs &dialogs)
{
    return dialogs.message(
               QStringLiteral("请选择，是：表示保存查寻到的所有结果。\r\n否：表示只保存当前显示的查寻结果。"),
               YesNo, TitleSave) == AnswerYes;
}

void doneBox(ProgramState &st, Dialogs &dialogs)
{
    const QString what = st.ui.option1.value()   ? QStringLiteral("查寻汉语词典")
                         : st.ui.option2.value() ? QStringLiteral("查寻牛津英语")
                                                 : QStringLiteral("查寻文件");
    dialogs.message(what + QStringLiteral("的查寻结果：\r\n保存完毕！"), OkOnly | Information,
                    QStringLiteral("Tovaq 之 查寻&存储"));
}

} // namespace

QStringList distinctHits(const TextArray &hits, qsizetype last)
{
    QStringList lines;
    const std::vector<bool> keep = lastCopies(hits, last);
    for (size_t i = 0; i < keep.size(); ++i)
        if (keep[i])
            lines << hits[static_cast<qsizetype>(i)];
    return lines;
}

QStringList distinctHits(const TextArray &first, const TextArray &second, qsizetype last)
{
    QStringList lines;
    const std::vector<bool> keepFirst = lastCopies(first, last), keepSecond = lastCopies(second, last);
    // Each array is reduced apart, so a text found in both arrays is written twice.
    for (size_t i = 0; i < std::max(keepFirst.size(), keepSecond.size()); ++i) {
        if (i < keepFirst.size() && keepFirst[i])
            lines << first[static_cast<qsizetype>(i)];
        if (i < keepSecond.size() && keepSecond[i])
            lines << second[static_cast<qsizetype>(i)];
    }
    return lines;
}

void saveResults(ProgramState &st, Dialogs &dialogs)
{
    const bool option = st.ui.option1.value() || st.ui.option2.value() || st.ui.option3.value();
    // escboo, which openText clears, routes a save with no option set to the result view's text.
    if (!option && st.escboo) {
        dialogs.message(QStringLiteral("将要保存的是excel转换的数据库文件的查寻结果；\r\n是否继续？"), OkOnly,
                        QStringLiteral("Tovaq 查寻存储"));
        st.ui.showView(3);
        saveLines(st, dialogs, {st.ui.resultView.text()});
        return;
    }
    if (option)
        st.ui.resultView.setVisible(false);
    // The box has only OK, so this question informs and cannot stop the save.
    dialogs.message(option
                        ? QStringLiteral("将要保存的是查寻文件、英汉词典、汉语词典的查寻结果；\r\n是否继续？")
                        : QStringLiteral("将要保存的是文本文件的查寻结果；\r\n是否继续？"),
                    OkOnly, TitleSave);
    if (!askSaveAll(dialogs)) {
        // No saves only the page view's text, as one line.
        saveLines(st, dialogs, {st.ui.pageView.text()});
        return;
    }
    // The done box follows only when an option is set and the file was written.
    if (saveAllHits(st, dialogs) && option)
        doneBox(st, dialogs);
}

} // namespace tovaq
