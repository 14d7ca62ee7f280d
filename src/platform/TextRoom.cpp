#include "platform/TextRoom.h"

namespace tovaq {

namespace {

// Texts shorter than this (512 KiB) cost little to copy when they grow.
constexpr qsizetype BigText = qsizetype(1) << 18;

} // namespace

qsizetype textCapacity(qsizetype size) { return size < BigText ? size : size + size / 16; }

} // namespace tovaq
