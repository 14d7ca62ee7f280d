#include "../tests/office/CraftedZip.h"
#include "../tests/office/XlsxFixture.h"

#include "BenchTable.h"
#include "office/CellRef.h"
#include "office/OfficeFile.h"
#include "office/Workbook.h"
#include "office/XmlBounds.h"
#include "tables/StatisticsWorkbook.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <malloc.h>

using namespace tovaq;

namespace {

// A one-sheet workbook file in `folder`, opened.
std::unique_ptr<Workbook> emptyWorkbook(const QTemporaryDir &folder)
{
    const QString path = folder.filePath(QStringLiteral("z1.xlsx"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(test::zipOf(test::oneSheetParts(QByteArray())));
    file.close();
    return std::move(Workbook::open(path).book);
}

// A statistics block of `rows` values and counts written and saved.
void BM_WriteAndSave(benchmark::State &state)
{
    const int rows = static_cast<int>(state.range(0));
    QTemporaryDir folder;
    for (auto _ : state) {
        auto book = emptyWorkbook(folder);
        Worksheet &sheet = book->firstWorksheet();
        for (int r = 5; r < 5 + rows; ++r) {
            sheet.setText(r, 1, QStringLiteral("Z%1").arg(r));
            sheet.setText(r, 3, QString::number(r % 97));
        }
        benchmark::DoNotOptimize(book->saveAs(folder.filePath(QStringLiteral("out.xlsx"))));
    }
    state.SetComplexityN(rows);
}
BENCHMARK(BM_WriteAndSave)->Arg(1000)->Arg(32000)->Unit(benchmark::kMillisecond)->Complexity();

// The merge of two blocks of `rows` rows each, half of the second block's
// values found in the first.
void BM_MergeSecondBlock(benchmark::State &state)
{
    const int rows = static_cast<int>(state.range(0));
    QTemporaryDir folder;
    for (auto _ : state) {
        state.PauseTiming();
        auto book = emptyWorkbook(folder);
        Worksheet &sheet = book->firstWorksheet();
        for (int i = 0; i < rows; ++i) {
            sheet.setText(5 + i, 1, QStringLiteral("M%1").arg(i * 2));
            sheet.setText(5 + rows + i, 1, QStringLiteral("M%1").arg(i));
            sheet.setNumber(5 + rows + i, 4, i);
        }
        state.ResumeTiming();
        mergeSecondBlock(sheet, 5 + rows, static_cast<std::int16_t>(5 + 2 * rows));
    }
    state.SetComplexityN(rows);
}
BENCHMARK(BM_MergeSecondBlock)->Arg(1000)->Arg(16000)->Unit(benchmark::kMillisecond)->Complexity();

// A workbook at the caps: a file of nearly the file cap (most of it a stored
// part that is never parsed) whose sheet's parsed tree takes nearly all the
// tree bytes a package may take. Written to `path`; nothing of it is kept.
qint64 writeWorkbookAtTheCaps(const QString &path)
{
    constexpr int Rows = 92000, Columns = 10;
    QByteArray rows;
    rows.reserve(qsizetype(Rows) * Columns * 28);
    for (int r = 1; r <= Rows; ++r) {
        rows += "<row r=\"" + QByteArray::number(r) + "\">";
        for (int c = 1; c <= Columns; ++c)
            rows += "<c r=\"" + columnName(c).toLatin1() + QByteArray::number(r) + "\"><v>" +
                    QByteArray::number(r * c) + "</v></c>";
        rows += "</row>";
    }
    const QByteArray sheet = test::worksheetXml("<sheetData>" + rows + "</sheetData>");
    xml::Census census(xml::MaxTreeBytes);
    census.feed(sheet);
    std::vector<test::RawEntry> entries;
    qint64 packed = 0;
    for (const auto &[name, bytes] : test::oneSheetParts(QByteArray()))
        if (name != QStringLiteral("xl/worksheets/sheet1.xml")) {
            entries.push_back(test::storedEntry(name.toUtf8(), bytes));
            packed += bytes.size();
        }
    test::RawEntry sheetEntry{"xl/worksheets/sheet1.xml", test::deflated(sheet, true), 8, test::crcOf(sheet),
                              static_cast<quint64>(sheet.size())};
    packed += sheetEntry.data.size();
    entries.push_back(std::move(sheetEntry));
    entries.push_back(test::storedEntry("xl/media/padding.bin",
                                        QByteArray(MaxOfficeFileBytes - packed - (1 << 20), 'p')));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(test::rawZip(entries));
    return census.treeBytes();
}

// The peak resident memory while such a workbook opens, with what the
// benchmark program holds before (its 300 000-record table among it).
void BM_OpenAtTheCaps(benchmark::State &state)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("caps.xlsx"));
    const qint64 tree = writeWorkbookAtTheCaps(path);
    malloc_trim(0);
    double before = 0, peak = 0;
    for (auto _ : state) {
        before = bench::residentMiB();
        bench::resetPeakRss();
        Workbook::Opened opened = Workbook::open(path);
        peak = bench::peakRssMiB();
        if (!opened.book)
            state.SkipWithError(opened.error.value_or(QString()).toStdString().c_str());
    }
    state.counters["file_MiB"] = static_cast<double>(QFileInfo(path).size()) / (1 << 20);
    state.counters["tree_MiB"] = static_cast<double>(tree) / (1 << 20);
    state.counters["rss_before_MiB"] = before;
    state.counters["peak_rss_MiB"] = peak;
}
BENCHMARK(BM_OpenAtTheCaps)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
