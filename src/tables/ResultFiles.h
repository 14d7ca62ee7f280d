#pragma once

#include "platform/AtomicFile.h"
#include "platform/TextFiles.h"

#include <QString>
#include <QStringList>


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

// Streams the lines of one result file, so a listing of millions of cells never
// needs to be held whole. Nothing replaces the old file until finish() succeeds.
// A writer that keeps its text hands the listing, as the file holds it, to a
// view without reading the file back.
class ResultWriter {
public:
    explicit ResultWriter(const QString &name, bool keepText = false);
    ResultWriter(const ResultWriter &) = delete;
    ResultWriter &operator=(const ResultWriter &) = delete;

    // Room for a kept text of about this many characters, so a large
    // listing is never copied as it grows.
    void reserveKept(qsizetype chars) { m_kept.reserve(chars); }
    // Writes text followed by CR LF.
    void line(QStringView text);
    // Commits the file; the failure text when any step failed.
    Failure finish();
    // After a successful finish(), shows the kept text in the view exactly as
    // reading the file back would (characters the code page lacks as "?");
    // an empty file leaves the view as it is.
    void showIn(ViewModel &view);

private:
    void flush();

    QString m_name;
    AtomicFile m_file;
    QByteArray m_bytes;
    // The lines not yet written; a writer that keeps its text has them at
    // the end of the kept text instead, from m_flushed on.
    QString m_buffer;
    bool m_keep;
    QString m_kept;
    qsizetype m_flushed = 0;
};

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
