#pragma once

#include <QString>

#include <optional>

namespace tovaq {

class Dialogs;
struct ProgramState;

// The look-ups of a key in a source data file of the program folder. Each
// loads its file into the whole-text view and runs the record query on it with
// the key, so the key's distinct lines stand in the table in hand for the
// split, and returns their number. A file that is missing, unreadable or empty
// is reported ("打开文件失败！") and answers nothing: the key is never looked up
// in whatever text the view held before.

// qqrsn -1: 3139.txt; 0: 3138.txt; any other: the text the view holds.
std::optional<double> query2(ProgramState &st, Dialogs &dialogs, const QString &qqrs2, int qqrsn);
// qqrsn -1: 3137.txt; 0: 保留.txt; any other: the text the view holds.
std::optional<double> query3(ProgramState &st, Dialogs &dialogs, const QString &qqrs3, int qqrsn);
// qqrsn -1: 3158.txt; any other: the text the view holds.
std::optional<double> query5(ProgramState &st, Dialogs &dialogs, const QString &qqrs2, int qqrsn);
// The file at `path` (with "\" or "/"); an empty path: the text the view holds.
std::optional<double> query7(ProgramState &st, Dialogs &dialogs, const QString &qqrs2, const QString &path);

} // namespace tovaq
