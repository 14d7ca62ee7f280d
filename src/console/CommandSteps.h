#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace tovaq {

struct KeyPress;

// Steps the typed report commands share.

// The program folder as messages name it: its path without a trailing separator.
QString P();

// An information message (OK); the command goes on after it.
void informationMessage(KeyPress &press, const QString &text);

// The source notice (OK/Cancel): `first`, the program folder, `second`.
// False on Cancel, which ends the command.
bool sourceNotice(KeyPress &press, const QString &first, const QString &second);

// The designer load of a parameter file of the program folder: its designer
// line goes into the designer window's boxes. A missing file is named in a
// message ("…不存在！请退出。") and answers false, which ends the command.
bool designerLoad(KeyPress &press, const QString &file);

// The key column of the designer-driven commands: the number at the start of
// the designer window's "1" box, a column of the split table. Anything else
// is named in a message and answers nothing, which ends the command.
std::optional<std::int16_t> designerKeyColumn(KeyPress &press);

// The refusals of a batch command: another batch still running, or two-table
// mode (the key list would come from an earlier command). Each is shown in a
// message and answers true, which ends the command before it changes anything.
bool refusedWhileBatchRuns(KeyPress &press);
bool refusedInTwoTableMode(KeyPress &press);

// The record query, then the split of what it found; the query's count.
double queryAndSplit(KeyPress &press, const QString &query);

// The default title of the console's messages.
inline const QString ConsoleTitle = QStringLiteral("Tovaq之查询");

} // namespace tovaq
