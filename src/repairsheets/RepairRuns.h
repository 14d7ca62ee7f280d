#pragma once

#include "repairsheets/RunCaptions.h"

namespace tovaq {

class Dialogs;
class Spreadsheets;
struct ProgramState;

// The runs of the repair sheets. Each typed run is called once by its command
// after the console has set tr, the caption, forexel and runstart, selected
// the records into SUF and set designrows. Each runs to its end inside the call.

// "An order": fills the matching rows of a folder of repair workbooks with the
// record texts, the part numbers and quantities of the rule table, the fees
// and the total. The rule table is read from the program folder first; a table
// that cannot be read is named in a message and nothing is opened.
void excelbijiaok(ProgramState &st, Dialogs &dialogs, Spreadsheets &spreadsheets);

// "An prices": copies record columns 6 to 13 into cells 5 to 12 of the
// matching rows; each further record of a row gets a row inserted below it.
void excelbijiaop(ProgramState &st, Dialogs &dialogs, Spreadsheets &spreadsheets);

// "An keptfile": moves every file of a picked folder whose name holds a value
// of the parameter window's column into tr, and lists in tr's nofile.txt the
// values no file was found for and the files left where they were. An
// output folder it may not use is named in a message before anything else.
void excelbijiaop88(ProgramState &st, Dialogs &dialogs);

// The earlier form of the repair order, which no command starts: every record
// matching a row gets a row of its own (the first an empty matched row, each
// further one a row inserted below it) holding its columns 13 and 14 in cells
// 5 and 6, and one part number and quantity in cells 7 and 8 from the rule
// table's insert or in-place list. No fees. It uses tr, SUF and designrows as
// they stand, and sets runstart and forexel itself when nothing set them.
void excelbijiao(ProgramState &st, Dialogs &dialogs, Spreadsheets &spreadsheets);

} // namespace tovaq
