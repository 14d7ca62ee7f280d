#include "../tests/office/XlsxFixture.h"

#include "office/Workbook.h"
#include "tables/StatisticsWorkbook.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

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

} // namespace
