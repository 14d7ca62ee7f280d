#pragma once

#include <QtGlobal>

#include <functional>
#include <vector>

// Work shared out over the machine's cores: a table of 300 000 records is cut
// into parts that threads take one after another.
namespace tovaq {

// The threads that share the work: one a core.
int workerCount();

// Runs work(part) for every part from 0 to parts - 1 on up to workerCount()
// threads, the calling thread among them, and returns when every part is
// done. Parts are handed out in increasing order as threads come free. The
// first exception a part throws is thrown again here once the others ended.
void forEachPart(qsizetype parts, const std::function<void(qsizetype)> &work);

// Bounds of the parts a range of `count` items is cut into: part k holds the
// items from bounds[k] to bounds[k + 1] - 1. Parts hold at least `minimum`
// items (one part for a small range) and number a few a thread at most.
std::vector<qsizetype> partBounds(qsizetype count, qsizetype minimum);

// Runs work(from, to) over the parts partBounds(count, minimum) cuts the
// range 0 to count - 1 into, as forEachPart does.
void forEachRange(qsizetype count, qsizetype minimum, const std::function<void(qsizetype, qsizetype)> &work);

} // namespace tovaq
