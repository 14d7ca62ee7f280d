#pragma once

#include <QtGlobal>

// The room a big text keeps to grow. A text shown in a view is kept in one
// block; a block that cannot grow where it stands is copied whole into a new
// one by the C library, which costs what the whole text costs. With the room,
// typing or pasting into the text costs what it changes (and, within the
// text, what it moves); the room is not written until the text grows into it.
namespace tovaq {

// The capacity a text of `size` characters keeps: a big text has room to grow
// by a sixteenth.
qsizetype textCapacity(qsizetype size);

} // namespace tovaq
