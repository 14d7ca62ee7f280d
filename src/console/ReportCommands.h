#pragma once

namespace tovaq {

struct KeyPress;

// The typed report commands, each run by the dispatcher once it has found its
// command text in the query box (after the output-folder prompt). Each sets up
// the shared run state and either runs its report inside the key press (the
// one-shot commands) or starts its batch.

// One-shot commands.
void anOrder(KeyPress &press);
void anPrices(KeyPress &press);
void anKeptfile(KeyPress &press);
void anSesameOpen(KeyPress &press);
void anWodben(KeyPress &press);
void anLabel(KeyPress &press);

// Batch commands.
void anExcelfile(KeyPress &press);
void anTomation(KeyPress &press);
void anDocket(KeyPress &press);
void anBendocket(KeyPress &press);
void anDandocket(KeyPress &press);
void anDockword(KeyPress &press);
void anTestdocket(KeyPress &press);
void anTestsesameA(KeyPress &press);
void anTestsesameB(KeyPress &press);

// "An statistic" (no output folder): lists every character of the whole-text
// view in 3150.txt, one line each: the character, TAB, "*", its position from
// 1, CR.
void anStatistic(KeyPress &press);

} // namespace tovaq
