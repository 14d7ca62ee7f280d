#pragma once

#include <QtGlobal>

#include <cstdint>
#include <functional>
#include <vector>

// Finding the items of a list that hold equal values, from a hash of each
// value computed once: values that hash alike are compared, and each group of
// hashes is searched on its own thread.
namespace tovaq {

// Which item stands for each item's value: the first item holding an equal
// value, or with `fromLast` the last one; -1 for an item without a value
// (hashes[i] is read only for items with one). equal(i, j) compares the
// values of two items with equal hashes; it is called side by side.
std::vector<qsizetype> representatives(const std::vector<std::uint64_t> &hashes,
                                       const std::function<bool(qsizetype)> &hasValue,
                                       const std::function<bool(qsizetype, qsizetype)> &equal, bool fromLast);

} // namespace tovaq
