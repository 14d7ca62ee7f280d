#pragma once

#include "reports/ReportRuns.h"

#include <cstdint>

namespace tovaq {

class Dialogs;
struct ProgramState;

// The repair report of "An dockword" for the serial number in hand: the
// template the flags pick (-1, -1: wtest1.doc; -1, 0: wtest3.doc; 0, 0:
// wtest5.doc; 0, -1: wtest2.doc) filled from row 0 of SUF, the device's photo
// (photo/<serial>.jpg of the program folder) put into cell (9,1) when there is
// one, saved as tr\<date>\<code>-<serial>.doc when the query box text begins
// with "An dockword", and printed when it is exactly "An dockwordp". Record
// fields that name the folder and the files cannot lead outside tr or the
// photo folder. A template, picture, save or print that fails is named in a
// message and the key counts as not written.
KeyOutcome excecopyword(ProgramState &st, Dialogs &dialogs, std::int16_t pcba, std::int16_t pcbb);

// The writer of the "An dockword" batch: excecopyword with -1 and -1.
void addWordReport(ReportRuns &runs);

} // namespace tovaq
