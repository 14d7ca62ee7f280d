/*
 * Builds the window captions of the repair runs from the shared ProgramState. startRunWhenUnset
 * supplies runstart and forexel when a run has none, and every RunCaptions caption begins with
 * that forexel. progress and complete first call elapsedSeconds, which stores the clock's time in
 * runnow; the caption then prints runnow. sorted reads the clock itself.
 */
#include "repairsheets/RunCaptions.h"

#include "platform/Numbers.h"
#include "platform/Progress.h"
#include "state/ProgramState.h"

#include <cmath>

namespace tovaq {

void startRunWhenUnset(ProgramState &st)
{
    // The clock is read once, so runstart and the time inside forexel are the same moment.
    const QDateTime now = st.clock.now();
    if (!st.runstart.isValid())
        st.runstart = now;
    // Set only when empty, so a prefix a command already built is kept for the whole run.
    if (st.forexel.isEmpty())
        st.forexel = st.ui.caption.text() + QStringLiteral(" ") + timeText(now) + QStringLiteral("←start:");
}

// Seconds since runstart by date and time, so a run over midnight counts right.
double RunCaptions::elapsedSeconds()
{
    m_st.runnow = m_st.clock.now();
    if (!m_st.runstart.isValid())
        return 0;
    // secsTo counts whole seconds: a runstart of 23:59:50 and a runnow of 00:00:10 the next day
    // give 20.
    return static_cast<double>(m_st.runstart.secsTo(m_st.runnow));
}

// Seconds per workbook cut to two decimals; 0 before the first workbook.
double RunCaptions::rate(double elapsed, int filesDone)
{
    if (filesDone <= 0)
        return 0;
    // For example, 10 seconds over 3 workbooks gives 333.33, floored to 333, so 3.33.
    return std::floor(elapsed / filesDone * 100) / 100;
}

void RunCaptions::progress(int filesDone)
{
    // This must come before the caption is built, because it refreshes the runnow the caption
    // prints.
    const double elapsed = elapsedSeconds();
    m_st.ui.caption.setText(m_st.forexel + QStringLiteral(" ") + QString::number(filesDone) +
                            QStringLiteral(" →") + timeText(m_st.runnow) + QStringLiteral("→：") +
                            numberText(rate(elapsed, filesDone)) + QStringLiteral(" 秒/张。"));
    showProgress();
}

void RunCaptions::complete(int filesDone, bool ok)
{
    // With filesDone 0 the seconds per workbook print as 0, and the elapsed seconds still show.
    const double elapsed = elapsedSeconds();
    m_st.ui.caption.setText(m_st.forexel + QStringLiteral(" ") + QStringLiteral("   Complete") +
                            QStringLiteral(" ") + timeText(m_st.runnow) + QStringLiteral("→：") +
                            numberText(elapsed) + QStringLiteral(" 秒。") + QStringLiteral("→：") +
                            numberText(rate(elapsed, filesDone)) + QStringLiteral(" 秒/张。") +
                            (ok ? QStringLiteral(" OK !") : QStringLiteral(" ERROR !")));
}

void RunCaptions::sorted()
{
    m_st.ui.caption.setText(m_st.forexel + QStringLiteral(" ") + QStringLiteral("   Complete") +
                            QStringLiteral(" ") + timeText(m_st.clock.now()) + QStringLiteral("→：") +
                            QStringLiteral(" OK !"));
}

} // namespace tovaq
