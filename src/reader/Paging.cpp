/*
 * Loads a text file into the whole-text view and cuts it into fixed-size pages in st.pages, with
 * st.yna the last page index and st.mj the page on show. Opening checks the page size, reads the
 * file and checks the page count before any state changes. The previous and next buttons re-cut
 * the whole-text view at the page-size box's current size on every press, then step from the
 * number in the page box. nextPageStart must run before nextPage, since nextPage reads the box
 * without checking that it is a number.
 */
#include "reader/Paging.h"

#include "platform/Numbers.h"
#include "platform/Paths.h"
#include "platform/Strings.h"
#include "platform/TextFiles.h"
#include "reader/HitDisplay.h"

#include <cmath>
#include <utility>

namespace tovaq {

namespace {

const QString TitleSearch = QStringLiteral("Tovaq 之查寻");
const QString Title = QStringLiteral("Tovaq");

QString tooManyPages()
{
    return QStringLiteral("文本需要的页数超过1000001页，请在每页字数框中加大每页的字数！");
}

void refusePage(ProgramState &st, Dialogs &dialogs)
{
    st.X = dialogs.message(
        QStringLiteral("页数超出范围：请在页面框中输入0到%1之间的页数！").arg(numberText(st.yna)), OkOnly,
        Title);
}

// Shows page mj in the page view and the page box.
void showPage(ProgramState &st, qsizetype page)
{
    st.ui.pageView.setText(st.pages.at(page));
    st.ui.pageBox().setText(numberText(st.mj));
}

bool readsAsPageNumber(ProgramState &st, Dialogs &dialogs)
{
    if (isNumeric(st.ui.pageBox().text()))
        return true;
    st.X = dialogs.message(QStringLiteral("请读入文本文件！"), OkOnly, TitleSearch);
    return false;
}

} // namespace

PageSize pageSize(ProgramState &st)
{
    const auto size = toDouble(st.ui.pageSizeBox().text());
    // The negated comparisons refuse NaN as well; "3.5" fails the whole-number test.
    if (!size || !(*size >= 1) || !(*size <= MaxPageSize) || *size != std::floor(*size))
        return {0, QStringLiteral("每页字数框中须为1到%1之间的整数！").arg(numberText(MaxPageSize))};
    return {*size, QString()};
}

bool cutText(ProgramState &st, const QString &text, double size)
{
    // Example: 25 characters at size 10 give q = 2 and pages starting at 1, 11 and 21, the last
    // holding the remaining 5; 20 characters also give q = 2, with page 2 starting just past the
    // end.
    const double q = std::floor(static_cast<double>(text.size()) / size);
    if (q + 1 > static_cast<double>(HitSlots))
        return false;
    const auto last = static_cast<qsizetype>(q);
    const auto length = static_cast<qsizetype>(roundHalfEven(size));
    double pos = 1;
    for (qsizetype k = 0; k <= last; ++k, pos += size) {
        const auto start = static_cast<qsizetype>(roundHalfEven(pos));
        st.pages.set(k, k == last ? mid(text, start) : mid(text, start, length));
    }
    st.yna = q;
    return true;
}

bool cutPages(ProgramState &st, Dialogs &dialogs)
{
    const PageSize size = pageSize(st);
    QString refusal = size.refusal;
    if (refusal.isEmpty() && !cutText(st, st.ui.wholeView.text(), size.size))
        refusal = tooManyPages();
    if (refusal.isEmpty())
        return true;
    st.X = dialogs.message(refusal, OkOnly, TitleSearch);
    return false;
}

bool openText(ProgramState &st, Dialogs &dialogs)
{
    // Nothing of the reader changes until a file is chosen, read and fits the pages.
    const PageSize size = pageSize(st);
    if (!size.refusal.isEmpty()) {
        st.X = dialogs.message(size.refusal, OkOnly, TitleSearch);
        return false;
    }
    const QString path =
        dialogs.openFile(QStringLiteral("打开"), QStringLiteral("文本文件*.txt|*.txt"), QString());
    if (path.isEmpty())
        return false;
    // The text is read into the block the view keeps it in, with room for
    // the line end added here: a big file is never held twice.
    const QString lineEnd = QStringLiteral("\r\n");
    const Failure refused = pathRefusal(path);
    TextRead read =
        refused ? TextRead{QString(), refused} : readTextFile(mapPath(path), ReadChunkBytes, lineEnd.size());
    QString failure = read.error.value_or(QString());
    if (failure.isEmpty() && read.text.isEmpty())
        failure = QStringLiteral("文件是空的，没有可以阅读的内容：%1").arg(path);
    QString text = std::move(read.text);
    text += lineEnd;
    // The same formula cutText applies to the same text, so once this passes the cut below cannot
    // refuse and its result is not checked.
    const double pagesNeeded = std::floor(static_cast<double>(text.size()) / size.size) + 1;
    if (failure.isEmpty() && pagesNeeded > static_cast<double>(HitSlots))
        failure = tooManyPages();
    if (!failure.isEmpty()) {
        st.X = dialogs.message(failure, OkOnly, TitleSearch);
        return false;
    }
    st.escboo = false;
    st.mj = 0;
    // The old yna is used before the new cut, so the previous text's slots up to 100000 are
    // emptied.
    st.pages.clear(0, static_cast<qsizetype>(std::min(st.yna, 100000.0)));
    st.ui.showView(2);
    st.ui.wholeView.setText(std::move(text));
    cutText(st, st.ui.wholeView.text(), size.size);
    // The box shows the last page index; nextPageStart takes a box equal to yna as the start of
    // reading and sets it to -1, so a following nextPage shows page 0.
    st.ui.pageBox().setText(numberText(st.yna));
    return true;
}

void previousPage(ProgramState &st, Dialogs &dialogs)
{
    if (!readsAsPageNumber(st, dialogs) || !cutPages(st, dialogs))
        return;
    st.ui.showView(1);
    if (st.mj >= 1) {
        // The step counts from the box, not from mj, so a number typed in is honoured;
        // readsAsPageNumber has already checked the box.
        const double target = *toDouble(st.ui.pageBox().text()) - 1;
        const qsizetype page = slotIndex(target);
        if (page < 0 || static_cast<double>(page) > st.yna) {
            refusePage(st, dialogs);
            return;
        }
        st.mj = target;
        showPage(st, page);
        if (st.mj == 0)
            st.X =
                dialogs.message(QStringLiteral("目前已到首页，第%1页,\r\n请往右翻页，或在页面框中修改页数！")
                                    .arg(numberText(st.mj)),
                                OkOnly, Title);
    }
    st.ui.pageBox().setText(numberText(st.mj));
}

bool nextPageStart(ProgramState &st, Dialogs &dialogs)
{
    if (!readsAsPageNumber(st, dialogs))
        return false;
    // On the last page the box also shows yna, so the next press wraps round to page 0 with this
    // message.
    if (st.ui.pageBox().text() == numberText(st.yna)) {
        st.X = dialogs.message(
            QStringLiteral("开始阅读！这是第%1页,\r\n如果要跳页，请在页面框中修改页数后，按下“▼”！")
                .arg(numberText(st.mj)),
            OkOnly, Title);
        st.ui.pageBox().setText(QStringLiteral("-1"));
    }
    return true;
}

void nextPage(ProgramState &st, Dialogs &dialogs)
{
    if (!cutPages(st, dialogs))
        return;
    st.ui.showView(1);
    // No upper bound is checked here: a press past yna shows the slot after it and the message
    // below.
    const double target = *toDouble(st.ui.pageBox().text()) + 1;
    const qsizetype page = slotIndex(target);
    if (page < 0) {
        refusePage(st, dialogs);
        return;
    }
    st.mj = target;
    showPage(st, page);
    if (st.mj > st.yna)
        st.X = dialogs.message(
            QStringLiteral("目前已经超出页面范围，已经跳到第%1空页,\r\n请往左翻页，或在页面框中修改页数！")
                .arg(numberText(st.mj)),
            OkOnly, Title);
}

void goToPage(ProgramState &st, Dialogs &dialogs)
{
    // mj takes the box's number before the range check, so a number past yna changes mj though no
    // page is shown.
    st.mj = leadingNumber(st.ui.pageBox().text());
    if (st.mj > st.yna)
        return;
    const qsizetype page = slotIndex(st.mj);
    if (page < 0) {
        refusePage(st, dialogs);
        return;
    }
    st.ui.pageView.setText(st.pages.at(page));
    if (!st.ui.pageView.text().isEmpty())
        highlightQuery(st, HitColour::Page);
}

} // namespace tovaq
