/*
 * Calls the query functions that read a tab-separated source file from the program folder. They
 * select the distinct lines holding a key into st.sufrows, or into st.sugrows when st.comp is set,
 * and show the whole file in the view. A missing or empty source raises a message, and no state or
 * file is touched.
 */
#include "reports/SourceQueries.h"

#include "platform/Paths.h"
#include "state/ProgramState.h"
#include "support/ProgramFolderTest.h"

using namespace tovaq;

namespace {

class SourceQueriesTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        st.ui.queryBox().setText(QStringLiteral("An docket")); // as during a batch
        // Four lines: the first and third are identical, and the second holds SN1 only in its
        // second field. The file is written in the code page.
        writeAnsi(QStringLiteral("3137.txt"), QStringLiteral("SN1\tfirst\r\nx\tSN1 again\r\nSN1\tfirst\r\ny\tz\r\n"));
    }
    ProgramState st;
};

TEST_F(SourceQueriesTest, EachLoadsItsFileAndSelectsTheKeysDistinctLines)
{
    // The first line counts like any other; each distinct line once, lower-cased.
    EXPECT_EQ(query3(st, dialogs, QStringLiteral("sn1"), -1), 2);
    EXPECT_EQ(st.sufrows.at(0), QStringLiteral("\tx\tsn1 again\t"));
    EXPECT_EQ(st.sufrows.at(1), QStringLiteral("\tsn1\tfirst\t"));
    EXPECT_EQ(st.sufrows.at(2), QStringLiteral("\t\t"));
    // lme holds the same count that query3 returned.
    EXPECT_EQ(st.lme, 2);
    EXPECT_TRUE(st.escboo);
    // The view shows the file unchanged, in its original case.
    EXPECT_EQ(st.ui.wholeView.text(), QStringLiteral("SN1\tfirst\r\nx\tSN1 again\r\nSN1\tfirst\r\ny\tz\r\n"));
    // "/" or "\" after the program folder; the second table in two-table mode.
    st.comp = true;
    for (const QString &sep : {QStringLiteral("/"), QStringLiteral("\\")}) {
        // query7 takes the source by path; in two-table mode it fills sugrows and lmc instead of
        // sufrows and lme.
        EXPECT_EQ(query7(st, dialogs, QStringLiteral("y"), programFolder() + sep + QStringLiteral("3137.txt")), 1);
        EXPECT_EQ(st.sugrows.at(0), QStringLiteral("\ty\tz\t"));
        EXPECT_EQ(st.lmc, 1);
    }
    // A key in no line: only the spare empty record.
    st.comp = false;
    // No line matches, so only the empty record is written at index 0.
    EXPECT_EQ(query7(st, dialogs, QStringLiteral("nowhere"), QString()), 0);
    EXPECT_EQ(st.sufrows.at(0), QStringLiteral("\t\t"));
}

TEST_F(SourceQueriesTest, AMissingOrEmptySourceIsReportedAndNothingIsSearched)
{
    st.ui.wholeView.setText(QStringLiteral("sn1 in the view\r\n"));
    // An existing but empty 3138.txt is reported like a missing file.
    writeRaw(QStringLiteral("3138.txt"), QByteArray());
    for (int flag : {-1, 0}) {
        dialogs.expectMessage(QStringLiteral("打开文件失败！"), QStringLiteral("Tovaq之查询"));
        // Both flag values give the same message and no result.
        EXPECT_EQ(query2(st, dialogs, QStringLiteral("sn1"), flag), std::nullopt);
    }
    dialogs.expectMessage(QStringLiteral("打开文件失败！"), QStringLiteral("Tovaq之查询"));
    EXPECT_EQ(query5(st, dialogs, QStringLiteral("sn1"), -1), std::nullopt);
    // A failed load leaves the view text, escboo and the absence of betweenp.txt as they were.
    EXPECT_EQ(st.ui.wholeView.text(), QStringLiteral("sn1 in the view\r\n"));
    EXPECT_FALSE(st.escboo);
    EXPECT_FALSE(exists(QStringLiteral("betweenp.txt")));
}

} // namespace
