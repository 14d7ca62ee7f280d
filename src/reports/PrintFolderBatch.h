#pragma once

namespace tovaq {

class Dialogs;
class Spreadsheets;
struct ProgramState;

// Enter in the page box: the print-folder batch. The first Enter with no
// folder locked asks for a file and locks its folder; every later Enter walks
// that folder in name order, up to the first name holding "$", and prints the
// first sheet of each file whose lower-cased name holds the page box text (of
// 3 or more characters), then moves the file, as it was, into the print folder
// "d:/fprino/". A workbook whose name is taken there is not printed and stays
// where it was, and the result view says why. A matching file that is not a
// workbook by its name, or that cannot be opened, is passed over; they are
// counted and the first named in the result view when the walk ends. A
// workbook that cannot be printed is named in a message, stays, and ends the
// walk. Each Enter with text in the page box appends the locked folder to
// 3139.txt and to the result view.
void printFolderBatch(ProgramState &st, Dialogs &dialogs, Spreadsheets &spreadsheets);
// The same with the office layer's workbooks and printer.
void printFolderBatch(ProgramState &st, Dialogs &dialogs);

} // namespace tovaq
