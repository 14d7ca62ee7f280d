#pragma once

#include "platform/TextFiles.h"
#include "platform/writer/AtomicFile.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace tovaq {

class Dialogs;
class ViewModel;
struct ProgramState;

// The result files of the table operations ("between*.txt" in the program
// folder). Before an operation each is reset to one line holding a carriage
// return; the operation then rewrites it whole, each line followed by CR LF, in
// the code page. They are made anew from the tables in memory by every
// operation, so they are renamed into place without waiting for the disk.

// Resets a result file to the single carriage-return line.
Failure resetResultFile(const QString &name);

// A listing is the whole text of a result file, built once in its final form
// (each line followed by CR LF), written in the code page and handed as it is
// to the result view.

// Builds the listing of rows 0 to lengths.size() - 1: row r's line has
// lengths[r] characters, which writeLine(r, to) writes at `to`. Rows are
// written part by part on several threads, so writeLine must be safe to call
// side by side for different rows. `spare` characters of room are left after
// the listing for a line the caller appends, besides the room a view's text
// keeps to grow (textCapacity).
QString buildListing(const std::vector<qsizetype> &lengths,
                     const std::function<void(qsizetype, QChar *)> &writeLine, qsizetype spare = 0);
// The listing of these lines.
QString listingOf(const QStringList &lines);

// Writes a listing as a result file: encoded in parts on several threads,
// the parts written in order. Nothing replaces the old file unless every
// byte was written. On success the listing becomes what reading the file
// back gives: itself, unless a character is missing from the code page
// (written as "?") or a line feed stands without its carriage return.
Failure writeListing(const QString &name, QString &listing);

// Writes a listing and shows it in the view as the file holds it; an empty
// listing leaves the view as it is.
Failure writeAndShowListing(const QString &name, QString listing, ViewModel &view);

// Writes a whole result file, each line followed by CR LF.
Failure writeResultLines(const QString &name, const QStringList &lines);

// Writes a whole result file and shows it in the view.
Failure writeAndShow(const QString &name, const QStringList &lines, ViewModel &view);

// A whole listing of a table operation: while printboo is true it is written
// to the result file and shown in the result view as the file holds it; otherwise the file is
// left empty and the lines go onto the end of the result view.
Failure listResultLines(ProgramState &st, const QString &name, const QStringList &lines);

// The six result files of the compare p, in the order it resets them.
const QStringList &compareFiles();
Failure resetCompareFiles();

// Shows a failure (when there is one) and tells whether there was one.
bool reportFailure(Dialogs &dialogs, const Failure &failure);

} // namespace tovaq
