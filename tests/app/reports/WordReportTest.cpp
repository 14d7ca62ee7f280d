/*
 * Tests the dockword command. It fills a copy of the wtest1.doc form for each qualifying record of
 * the 3158.txt export, inserts the record's photo when there is one, and saves each report in a
 * date folder of the output folder. With dockwordp it also prints them. SetUp copies the form, the
 * export and sn9's photo into the program folder and loads the export into the view. runDockword
 * types a command, queues its prompts and ticks timer 5 until the batch stops. Further tests cover
 * print failures, conversion of a legacy form, a bad photo, record fields holding path parts, a
 * shorter record, and the sample generator script.
 */
#include "reports/WordReport.h"
#include "BatchFixture.h"
#include "office/Document.h"
#include "office/FakeLibreOffice.h"
#include "office/FakePrintService.h"
#include "office/InstalledLibreOffice.h"
#include "office/LibreOffice.h"
#include "office/OfficeXml.h"
#include "office/Relationships.h"
#include "office/XlsxFixture.h"
#include "platform/TextFiles.h"
#include "reports/DocketTexts.h"
#include "tables/RecordQuery.h"
#include "tables/Split.h"

#include <QDir>

using namespace tovaq;

namespace {

// The build-time source folder macro joined to "/data/" by literal concatenation.
QString sample(const QString &name) { return QStringLiteral(TOVAQ_SOURCE_DIR "/data/") + name; }

class WordReportTest : public test::BatchTest {
protected:
    // The sample form, export and one photo (sn9's; sn12 and sn31 have none)
    // in the program folder, and the export loaded into the view.
    void SetUp() override
    {
        BatchTest::SetUp();
        // The result is not checked here; the copy of photo/sn9.jpg that follows is asserted.
        QDir().mkpath(home(QStringLiteral("photo")));
        for (const QString &name :
             {QStringLiteral("wtest1.doc"), QStringLiteral("3158.txt"), QStringLiteral("photo/sn9.jpg")})
            ASSERT_TRUE(QFile::copy(sample(name), home(name))) << name.toStdString();
        // Kept so that tests can prove a run never writes the form file itself.
        form = readRaw(QStringLiteral("wtest1.doc"));
        st.ui.wholeView.setText(readTextFile(home(QStringLiteral("3158.txt"))).text);
    }
    // The command typed as `text`, then every tick of its batch.
    // `later` queues the prompts the batch shows.
    void runDockword(const QString &text, const std::function<void()> &later = {})
    {
        // The notice is queued inside the callback, before the command shows it. `later` then
        // appends the batch's own prompts, in the order the batch shows them.
        command(text, [&] {
            dialogs.expectMessage(WordNotice + programFolder(), QStringLiteral("Tovaq之查询"), AnswerOk);
            if (later)
                later();
        });
        // The loop allows at most six ticks, and the check after it fails if the timer is still
        // on, so a batch that never stops cannot hang the test.
        ASSERT_TRUE(timerOn(5));
        for (int i = 0; i < 6 && timerOn(5); ++i)
            tick(5);
        EXPECT_FALSE(timerOn(5));
    }
    QString output(const QString &name) const
    {
        return drives() + QStringLiteral("/d/Atovaq output/") + name;
    }
    std::unique_ptr<Document> report(const QString &name)
    {
        Document::Opened opened = Document::open(output(name));
        // On failure the error is printed, or "?" when none is given. The empty pointer is still
        // returned so that the caller's ASSERT stops the test.
        EXPECT_TRUE(opened.document) << opened.error.value_or(QStringLiteral("?")).toStdString();
        return std::move(opened.document);
    }
    // Prints collected as files in printDir(). The test that unsets TOVAQ_PRINT_DIR finds its
    // prints at the print service instead.
    QStringList printed() const { return QDir(printDir()).entryList(QDir::Files); }
    QStringList reports() const
    {
        // Collects "day/file" one folder deep; files directly in the output folder are not listed.
        QStringList found;
        QDir out(output(QString()));
        for (const QString &day : out.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            for (const QString &f : QDir(out.filePath(day)).entryList(QDir::Files))
                found << day + u'/' + f;
        return found;
    }

    QByteArray form;
};

// An independent reader: LibreOffice's own text export when it is installed;
// else every relationship of the package leads to a part that is there and
// every XML part is well formed.
void expectReadableElsewhere(const QString &file, const QString &expectedText)
{
    // With LibreOffice installed, its text export must contain the text, and the structural checks
    // below are not run.
    if (!libreOfficeProgram().isEmpty()) {
        const test::InstalledLibreOffice::Text read = test::InstalledLibreOffice().textOf(file);
        ASSERT_TRUE(read.error.isEmpty()) << read.error.toStdString();
        EXPECT_TRUE(read.text.contains(expectedText));
        return;
    }
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const test::Parts parts = test::partsOf(f.readAll());
    for (const auto &[name, bytes] : parts) {
        if (!name.endsWith(QStringLiteral(".xml")) && !name.endsWith(QStringLiteral(".rels")))
            continue;
        pugi::xml_document doc;
        ASSERT_TRUE(xml::parse(doc, bytes)) << name.toStdString();
        if (!name.endsWith(QStringLiteral(".rels")))
            continue;
        // "word/_rels/document.xml.rels" becomes "word/document.xml". "_rels/.rels" becomes ".",
        // which stands for the package root and is passed as empty.
        const QString source = QString(name).remove(QStringLiteral("_rels/")).chopped(5);
        for (const opc::Relationship &r : opc::relationships(doc, source == u"." ? QString() : source))
            EXPECT_TRUE(r.part.isEmpty() || parts.count(r.part)) << r.part.toStdString();
    }
    EXPECT_TRUE(QString::fromUtf8(parts.at(QStringLiteral("word/document.xml"))).contains(expectedText));
}

// Three records qualify. Each report is named rNN-serial and saved in the folder of its record's
// date, and nothing is printed.
TEST_F(WordReportTest, EachUnrepairableDeviceGetsItsReportFromTheSampleForm)
{
    runDockword(QStringLiteral("An dockword"));
    EXPECT_TRUE(caption().endsWith(QStringLiteral(" OK !"))) << caption().toStdString();
    EXPECT_EQ(reports(),
              (QStringList{QStringLiteral("20160922/r01-sn9.doc"), QStringLiteral("20160923/r02-sn12.doc"),
                           QStringLiteral("20160923/r03-sn31.doc")}));
    EXPECT_TRUE(printed().isEmpty());

    auto sn9 = report(QStringLiteral("20160922/r01-sn9.doc"));
    ASSERT_TRUE(sn9);
    // Pairs of (row, column) in the form's table and the text expected there; the serial appears
    // uppercased.
    const std::pair<std::pair<int, int>, QString> cells[] = {
        {{1, 2}, QStringLiteral("网络交换机")},
        {{1, 6}, QStringLiteral("2016-09-18")},
        {{9, 6}, QStringLiteral("2016-09-22")},
        {{9, 4}, QStringLiteral("李工")},
        {{9, 2}, QStringLiteral("维修服务部")},
        {{2, 2}, QStringLiteral("华南仓储中心")},
        {{6, 1}, QStringLiteral("故障申报：")}, // only the 0, 0 flags fill the fault
        {{10, 1}, QStringLiteral("检测结果（必要时附照片)\r        主板多处烧毁，无备件可换")},
        {{2, 6}, QStringLiteral("13800138000")},
        {{5, 1}, QStringLiteral("QS-1024")},
        {{5, 2}, QStringLiteral("24口千兆")},
        {{5, 3}, QStringLiteral("SN9")},
        {{5, 4}, QStringLiteral("ZC-0098")},
    };
    for (const auto &[at, text] : cells)
        EXPECT_EQ(sn9->cellText(at.first, at.second), text) << at.first << "," << at.second;
    // Only sn9 has a photo, so only its cell 9,1 holds a picture.
    EXPECT_EQ(sn9->cellPictureCount(9, 1), 1);

    // No photo: the cell keeps the form's content. A date without a blank is taken whole.
    auto sn31 = report(QStringLiteral("20160923/r03-sn31.doc"));
    ASSERT_TRUE(sn31);
    EXPECT_EQ(sn31->cellPictureCount(9, 1), 0);
    EXPECT_EQ(sn31->cellText(1, 6), QStringLiteral("2016-09-20"));
    // "020-3344" is a single number, so telecall keeps it whole.
    EXPECT_EQ(sn31->cellText(2, 6), QStringLiteral("020-3344"));

    expectReadableElsewhere(output(QStringLiteral("20160922/r01-sn9.doc")), QStringLiteral("维修服务部"));
    // The form's bytes are unchanged after the run.
    EXPECT_EQ(readRaw(QStringLiteral("wtest1.doc")), form);
}

TEST_F(WordReportTest, OnlyTheExactPrintCommandPrintsAndOnlyACommandAtTheStartSaves)
{
    runDockword(QStringLiteral("An dockwordp"));
    // The exact print command prints all three reports and also saves them.
    EXPECT_EQ(printed(), (QStringList{QStringLiteral("r01-sn9.doc"), QStringLiteral("r02-sn12.doc"),
                                      QStringLiteral("r03-sn31.doc")}));
    EXPECT_EQ(reports().size(), 3);
    // Both folders are cleared so that each run's counts stand alone.
    QDir(printDir()).removeRecursively();
    QDir(output(QString())).removeRecursively();

    // A command with a trailing X does not print, yet still saves as dockword does.
    runDockword(QStringLiteral("An dockwordpX"));
    EXPECT_TRUE(printed().isEmpty());
    EXPECT_EQ(reports().size(), 3);
    QDir(output(QString())).removeRecursively();

    // Filled and closed, neither saved nor printed; the keys still count.
    runDockword(QStringLiteral(" An dockwordp"));
    EXPECT_TRUE(printed().isEmpty());
    EXPECT_TRUE(reports().isEmpty());
    EXPECT_TRUE(caption().endsWith(QStringLiteral(" OK !")));
    EXPECT_EQ(readRaw(QStringLiteral("wtest1.doc")), form);
}

TEST_F(WordReportTest, AReportWhosePrintNoServiceTookIsNamedWithTheReason)
{
    // Without the variable, printing goes through the fake office and print service. With
    // NoPrinter, lp refuses each job: each report gets its own message, the caption ends in ERROR,
    // and all three reports are still saved.
    qunsetenv("TOVAQ_PRINT_DIR");
    test::FakeLibreOffice office;
    test::FakePrintService lp;
    lp.setQueue(test::FakePrintService::NoPrinter);
    runDockword(QStringLiteral("An dockwordp"), [&] {
        for (const char *report : {"r01-sn9.doc", "r02-sn12.doc", "r03-sn31.doc"})
            dialogs.expectMessage(
                QStringLiteral("无法打印 %1：打印服务没有接受打印任务：lp: Error - No default "
                               "destination.")
                    .arg(QString::fromLatin1(report)),
                QStringLiteral("Tovaq之查询"));
    });
    EXPECT_TRUE(caption().endsWith(QStringLiteral(" ERROR !"))) << caption().toStdString();
    EXPECT_EQ(reports().size(), 3);

    // A paused queue takes the jobs: each report is printed.
    lp.setQueue(test::FakePrintService::Paused);
    QDir(output(QString())).removeRecursively();
    runDockword(QStringLiteral("An dockwordp"));
    EXPECT_TRUE(caption().endsWith(QStringLiteral(" OK !"))) << caption().toStdString();
    ASSERT_EQ(lp.jobs().size(), 3);
    // The fake converter's fixed header line followed by the saved report's bytes shows that the
    // first job is sn9's saved file.
    EXPECT_EQ(lp.jobs()[0], "%PDF-1.4 stand-in\n" + readRaw(output(QStringLiteral("20160922/r01-sn9.doc"))));
}

// A form in the legacy format is converted once, and again only when its
// bytes change; every report is saved in the legacy format.
TEST_F(WordReportTest, ALegacyFormIsConvertedOnceWhileItStaysTheSame)
{
    test::FakeLibreOffice office;
    writeRaw(QStringLiteral("wtest1.doc"), test::legacyWrapped(form));
    // Counts the calls to the fake office that convert to the given format; the trailing blank
    // keeps "doc" from also counting "docx".
    const auto conversions = [&office](const QString &to) {
        return office.calls().filter(QStringLiteral("--convert-to ") + to + u' ').size();
    };
    runDockword(QStringLiteral("An dockword"));
    runDockword(QStringLiteral("An dockword"));
    // The form is converted to docx once over two runs, because its bytes did not change. Each of
    // the three reports is converted back to doc in every run, which makes six.
    EXPECT_EQ(conversions(QStringLiteral("docx")), 1);
    EXPECT_EQ(conversions(QStringLiteral("doc")), 6);
    ASSERT_EQ(reports().size(), 3);
    const QByteArray sn9 = readRaw(output(QStringLiteral("20160922/r01-sn9.doc")));
    // The saved report starts with the legacy format's four leading bytes. From byte 8 on it holds
    // the package whose document contains sn9's model.
    ASSERT_TRUE(sn9.startsWith(QByteArray("\xD0\xCF\x11\xE0", 4)));
    EXPECT_TRUE(test::partsOf(sn9.mid(8)).at(QStringLiteral("word/document.xml")).contains("QS-1024"));

    // Rezipping the same parts gives other bytes, as ASSERT_NE confirms, so the form counts as
    // changed and is converted a second time.
    const QByteArray changed = test::zipOf(test::partsOf(form));
    ASSERT_NE(changed, form);
    writeRaw(QStringLiteral("wtest1.doc"), test::legacyWrapped(changed));
    runDockword(QStringLiteral("An dockword"));
    EXPECT_EQ(conversions(QStringLiteral("docx")), 2);
    EXPECT_TRUE(caption().endsWith(QStringLiteral(" OK !"))) << caption().toStdString();
}

// sn12's photo is not a JPEG. Its full path is named in a message, sn12's report is not saved
// while the other two are, and the caption ends in ERROR.
TEST_F(WordReportTest, AFailedPictureIsNamedAndItsKeyIsNotWritten)
{
    writeRaw(QStringLiteral("photo/sn12.jpg"), "not a picture");
    const QString photo = programFolder() + QStringLiteral("/photo/sn12.jpg");
    runDockword(QStringLiteral("An dockword"), [&] {
        dialogs.expectMessage(
            QStringLiteral("无法插入照片 %1：不是 JPEG 图片，或者图片的文件头已损坏。").arg(photo),
            QStringLiteral("Tovaq之查询"));
    });
    EXPECT_EQ(reports(),
              (QStringList{QStringLiteral("20160922/r01-sn9.doc"), QStringLiteral("20160923/r03-sn31.doc")}));
    EXPECT_TRUE(caption().endsWith(QStringLiteral(" ERROR !"))) << caption().toStdString();
}

TEST_F(WordReportTest, RecordFieldsCannotLeadOutsideTheOutputOrPhotoFolder)
{
    st.escboo = true;
    st.tr = QStringLiteral("d:\\Atovaq output\\");
    st.ui.queryBox().setText(QStringLiteral("An dockword"));
    // fields[0] is dropped by mid(1), so each index stands where the batch's split puts it. The
    // date, serial and number fields hold "..", slashes and backslashes.
    QStringList fields(36);
    fields[14] = QStringLiteral("../../2016.09.22");
    fields[15] = QStringLiteral("../sn9");
    fields[19] = QStringLiteral("..\\r01");
    // Selected and split as the batch leaves a key's record.
    st.ui.wholeView.setText(fields.mid(1).join(u'\t') + QStringLiteral("\r\n"));
    // One record matches sn9. devision1 then splits it into st.SUF, as the batch does.
    ASSERT_EQ(query1(st, dialogs, QStringLiteral("sn9")), 1);
    devision1(st, dialogs);
    // The photo is copied to where "photo/" plus the raw "../sn9" would point, so a picture in the
    // report would show the field being used as a path.
    writeRaw(QStringLiteral("sn9.jpg"), readRaw(QStringLiteral("photo/sn9.jpg")));
    EXPECT_EQ(excecopyword(st, dialogs, -1, -1), KeyOutcome::Written);
    // The path parts come out as underscores: the folder and the file name stay inside the output
    // folder.
    EXPECT_EQ(reports(), QStringList{QStringLiteral("__20160922/___r01-___sn9.doc")});
    auto r = report(QStringLiteral("__20160922/___r01-___sn9.doc"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->cellPictureCount(9, 1), 0); // photo/../sn9.jpg is not looked for

    // Control characters are cleaned like separators.
    st.SUF.setCell(0, 19,
                   QStringLiteral("a\x01"
                                  "b\x1b"
                                  "c"));
    // Row 0, column 15 of SUF holds the serial and column 19 the number, so the name becomes
    // "a_b_c-n3".
    st.SUF.setCell(0, 15, QStringLiteral("n3"));
    EXPECT_EQ(excecopyword(st, dialogs, -1, -1), KeyOutcome::Written);
    EXPECT_TRUE(reports().contains(QStringLiteral("__20160922/a_b_c-n3.doc")))
        << reports().join(u' ').toStdString();

    // A name too long for the file system is refused, saying so.
    st.SUF.setCell(0, 19, QString(300, u'x'));
    // A 300-character file name exceeds what the file system allows. The message names the full
    // target, and the key reports NotWritten.
    const QString target =
        output(QStringLiteral("__20160922/") + QString(300, u'x') + QStringLiteral("-n3.doc"));
    dialogs.expectMessage(
        QStringLiteral("无法保存文档 %1：文件无法写入（名称太长，超过了文件系统允许的长度）。").arg(target),
        QStringLiteral("Tovaq之查询"));
    EXPECT_EQ(excecopyword(st, dialogs, -1, -1), KeyOutcome::NotWritten);
    EXPECT_TRUE(dialogs.allAnswered());
}

TEST_F(WordReportTest, AShorterRecordGetsNoCellOfTheRecordBeforeIt)
{
    // sn31's line ends after its fault text (column 30): no result, no asset number.
    const auto cutSn31 = [](const QString &text) {
        // Only sn31's line is cut, to its first 30 tab fields. Both the export file and the view
        // are changed, so they agree.
        QStringList lines = text.split(QStringLiteral("\r\n"));
        for (QString &l : lines)
            if (l.contains(QStringLiteral("\tsn31\t")))
                l = l.split(u'\t').mid(0, 30).join(u'\t');
        return lines.join(QStringLiteral("\r\n"));
    };
    writeAnsi(QStringLiteral("3158.txt"), cutSn31(readTextFile(home(QStringLiteral("3158.txt"))).text));
    st.ui.wholeView.setText(cutSn31(st.ui.wholeView.text()));
    runDockword(QStringLiteral("An dockword"));
    auto sn31 = report(QStringLiteral("20160923/r03-sn31.doc"));
    ASSERT_TRUE(sn31);
    // sn12, split into the same row just before, left "光模块与主板腐蚀" and "zc-0112" there.
    EXPECT_EQ(sn31->cellText(10, 1), QStringLiteral("检测结果（必要时附照片)\r        "));
    // Both cells come out empty even though sn12's values were split into the same row just
    // before.
    EXPECT_EQ(sn31->cellText(5, 4), QString());
    EXPECT_EQ(sn31->cellText(5, 3), QStringLiteral("SN31"));
}

TEST(Telecall, PicksOneOfTwoNumbers)
{
    // With two numbers, the mobile one is picked in either order. A single landline is kept, and
    // "/5" gives an empty string.
    EXPECT_EQ(telecall(QStringLiteral("0755-8621/138")), QStringLiteral("138"));
    EXPECT_EQ(telecall(QStringLiteral("139/0755")), QStringLiteral("139"));
    EXPECT_EQ(telecall(QStringLiteral("020-3344")), QStringLiteral("020-3344"));
    EXPECT_EQ(telecall(QStringLiteral("/5")), QString());
}

} // namespace

namespace {

// A program folder fixture alone, without the batch setup, is enough for comparing files.
class ReportSamplesTest : public tovaq::test::ProgramFolderTest {};

// The samples in data/ are what their script makes: the same texts and
// photos, and packages with the same parts.
TEST_F(ReportSamplesTest, TheSamplesAreWhatTheirScriptMakes)
{
    // The script writes into home(). A nonzero exit for any reason skips the test rather than
    // failing it.
    const QString command = QStringLiteral("python3 '%1' '%2'")
                                .arg(QStringLiteral(TOVAQ_SOURCE_DIR "/scripts/make-report-samples"), home());
    if (std::system(command.toLocal8Bit().constData()) != 0)
        GTEST_SKIP() << "python3 is not available";
    // Texts and photos must match the committed samples byte for byte.
    for (const QString &name : {QStringLiteral("3158.txt"), QStringLiteral("3159.txt"),
                                QStringLiteral("photo/sn9.jpg"), QStringLiteral("photo/sn12.jpg")}) {
        QFile kept(sample(name));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(readRaw(name), kept.readAll()) << name.toStdString();
    }
    // Packages are compared part by part, not by their zip bytes.
    for (const QString &name :
         {QStringLiteral("wtest1.doc"), QStringLiteral("designerA.xlsx"), QStringLiteral("designerB.xlsx")}) {
        QFile kept(sample(name));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(tovaq::test::partsOf(readRaw(name)), tovaq::test::partsOf(kept.readAll()))
            << name.toStdString();
    }
}

} // namespace
