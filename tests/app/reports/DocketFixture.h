#pragma once

#include "app/reports/BatchFixture.h"
#include "office/OfficeSpreadsheets.h"
#include "office/Workbook.h"
#include "reports/Dockets.h"
#include "tables/RecordQuery.h"
#include "tables/Split.h"

#include <QDirIterator>
#include <QFile>
#include <QProcess>

#include <map>
#include <stdexcept>

namespace tovaq::test {

// The dockets on the sample templates of the checkout's data folder, each
// marked in cell (3,12) with its own name so a saved docket tells which one it
// was filled from. Every test ends with the templates as they were.
class DocketTest : public BatchTest {
protected:
    static inline const QStringList Templates{QStringLiteral("z2.xlsx"), QStringLiteral("z3.xlsx"),
                                              QStringLiteral("z5.xlsx"), QStringLiteral("z6.xlsx"),
                                              QStringLiteral("z8.xlsx"), QStringLiteral("z80.xlsx"),
                                              QStringLiteral("z9.xlsx")};

    void SetUp() override
    {
        BatchTest::SetUp();
        for (const QString &name : Templates) {
            Workbook::Opened sample = Workbook::open(QStringLiteral(TOVAQ_SOURCE_DIR "/data/") + name);
            ASSERT_TRUE(sample.book) << name.toStdString();
            sample.book->firstWorksheet().setText(3, 12, name);
            ASSERT_FALSE(sample.book->saveAs(home(name)));
            templateBytes[name] = readRaw(name);
        }
        st.tr = QStringLiteral("d:\\Atovaq output\\");
    }
    void TearDown() override
    {
        for (const QString &name : Templates)
            EXPECT_EQ(readRaw(name), templateBytes[name]) << name.toStdString() << " was written";
        BatchTest::TearDown();
    }

public:
    // A record: the given columns (from 1), "-" in the others up to the last given.
    static QString line(const std::map<int, QString> &columns)
    {
        QStringList f(columns.rbegin()->first, QStringLiteral("-"));
        for (const auto &[c, text] : columns)
            f[c - 1] = text;
        return f.join(u'\t');
    }

protected:
    void writeLines(const QString &name, const QStringList &lines)
    {
        writeAnsi(name, lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    }
    // Enter on a batch command whose source notice is answered OK.
    void batchCommand(const QString &text, const QString &notice)
    {
        command(text, [&] { dialogs.expectMessage(notice, QStringLiteral("Tovaq之查询"), AnswerOk); });
    }
    // Ticks the batch of `timer` until it ends (a bounded number of ticks).
    void runBatch(int timer)
    {
        for (int i = 0; i < 500 && timerOn(timer); ++i)
            tick(timer);
        EXPECT_FALSE(timerOn(timer));
    }
    // The key's records selected from `source` lines and split, as a tick leaves them.
    void selectKey(const QStringList &source, const QString &key)
    {
        load(source);
        st.matchcount = query1(st, failing, key);
        st.docketrows = st.matchcount;
        devision1(st, failing);
    }

    // A file under the output folder "d:\Atovaq output\".
    QString output(const QString &name = QString()) const
    {
        return drives() + QStringLiteral("/d/Atovaq output/") + name;
    }
    // Every file under the drives folder, relative to the output folder.
    QStringList outputFiles() const
    {
        QStringList files;
        QDirIterator it(drives(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            files << (path.startsWith(output()) ? path.mid(output().size()) : path);
        }
        files.sort();
        return files;
    }
    // The first sheet of a saved docket.
    Worksheet &sheetOf(const QString &path)
    {
        Workbook::Opened opened = Workbook::open(path);
        if (!opened.book)
            throw std::runtime_error("no workbook " + path.toStdString());
        books.push_back(std::move(opened.book));
        return books.back()->firstWorksheet();
    }
    static CellValue text(const QString &t) { return CellValue::fromText(t); }
    static CellValue number(double v) { return CellValue::fromNumber(v); }

    // Cells of the first sheet as an independent reader (openpyxl) sees them,
    // one JSON list a row; empty when openpyxl is missing.
    static QString openpyxlCells(const QString &path, int firstRow, int lastRow, int lastColumn)
    {
        QProcess reader;
        reader.start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral("-c"), QStringLiteral(R"(
import json, sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
a, b, c = map(int, sys.argv[2:5])
print(json.dumps([[ws.cell(r, k).value for k in range(1, c + 1)] for r in range(a, b + 1)], ensure_ascii=False))
)"),
                      path, QString::number(firstRow), QString::number(lastRow),
                      QString::number(lastColumn)});
        EXPECT_TRUE(reader.waitForFinished(60000));
        EXPECT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
        return QString::fromUtf8(reader.readAllStandardOutput()).trimmed();
    }
    static bool haveOpenpyxl()
    {
        return QProcess::execute(QStringLiteral("/usr/bin/python3"),
                                 {QStringLiteral("-c"), QStringLiteral("import openpyxl")}) == 0;
    }

    std::map<QString, QByteArray> templateBytes;
    std::vector<std::unique_ptr<Workbook>> books;
};

} // namespace tovaq::test
