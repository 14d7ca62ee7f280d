/*
 * Runs numbered parts of a job on several threads at once. forEachPart hands parts out through one
 * atomic counter to the calling thread and its helpers; partBounds cuts a range into such parts,
 * and forEachRange joins the two.
 */
#include "platform/Parallel.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>

namespace tovaq {

int workerCount()
{
    // Counted once; a machine that reports 0 cores still gets one thread.
    static const int count = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 64);
    return count;
}

void forEachPart(qsizetype parts, const std::function<void(qsizetype)> &work)
{
    if (parts <= 0)
        return;
    std::atomic<qsizetype> next{0};
    std::mutex failureLock;
    std::exception_ptr failure;
    const auto run = [&] {
        // Each thread takes the next free number until none is left; a part that throws does not
        // stop the others.
        for (qsizetype part = next++; part < parts; part = next++) {
            try {
                work(part);
            } catch (...) {
                const std::lock_guard<std::mutex> lock(failureLock);
                if (!failure)
                    failure = std::current_exception();
            }
        }
    };
    // The caller works too, so 3 parts on 8 workers start 2 helpers.
    const qsizetype helpers = std::min<qsizetype>(parts, workerCount()) - 1;
    std::vector<std::thread> threads;
    threads.reserve(static_cast<size_t>(helpers));
    for (qsizetype t = 0; t < helpers; ++t) {
        try {
            threads.emplace_back(run);
        } catch (const std::system_error &) {
            break; // no more threads to be had: the ones running do the rest
        }
    }
    run();
    for (std::thread &t : threads)
        t.join();
    if (failure)
        std::rethrow_exception(failure);
}

std::vector<qsizetype> partBounds(qsizetype count, qsizetype minimum)
{
    count = std::max<qsizetype>(count, 0);
    const qsizetype most = 4 * static_cast<qsizetype>(workerCount());
    // With 8 workers, 300 000 items and a minimum of 1000 give min(300, 32) = 32 parts of 9375
    // items; a minimum below 1 counts as 1.
    const qsizetype parts = std::clamp<qsizetype>(count / std::max<qsizetype>(minimum, 1), 1, most);
    std::vector<qsizetype> bounds(static_cast<size_t>(parts) + 1);
    for (qsizetype k = 0; k <= parts; ++k)
        bounds[static_cast<size_t>(k)] = count * k / parts;
    return bounds;
}

void forEachRange(qsizetype count, qsizetype minimum, const std::function<void(qsizetype, qsizetype)> &work)
{
    const std::vector<qsizetype> bounds = partBounds(count, minimum);
    // A count of 0 still gives one part, so work(0, 0) runs once.
    forEachPart(static_cast<qsizetype>(bounds.size()) - 1, [&](qsizetype part) {
        work(bounds[static_cast<size_t>(part)], bounds[static_cast<size_t>(part) + 1]);
    });
}

} // namespace tovaq
