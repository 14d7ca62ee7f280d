#pragma once

#include <QString>

namespace tovaq {

class Dialogs;
class DesignerModel;
struct ProgramState;

// The designer window's parameter files: automation.bin (for "An testdocket"
// and "An testsesame A"), automation2.bin ("An testsesame B", "An Sesame
// Open") and automation3.bin ("An tomation") in the program folder. Each holds
// one designer line in the code page, ended by CR LF: 102 fields separated by
// "*", namely Text3, Text1(0) to Text1(49), Text2(0) to Text2(49) and Text4,
// each as the box holds it.

// The parameter file a question's answer chooses: Yes automation.bin, No
// automation3.bin, Cancel automation2.bin; empty for any other answer.
QString parameterFile(int answer);

// The designer line of the boxes.
QString designerLine(DesignerModel &d);

// Reads a designer line back into the designer window's boxes (loading the
// window first when it was closed). Text4 takes everything after the last "*"
// (its line break included); each field ended by a "*" goes to its box, so a
// shorter line fills the boxes from the front and a text without "*" changes
// nothing. Returns "OK".
QString Opensesame(ProgramState &st, const QString &sesame);

// "保存参数": asks whether to save and where, then writes the designer line
// to the chosen file. A box holding "*" is refused with a message naming it,
// and closing the second question without a choice saves nothing.
void designerSave(ProgramState &st, Dialogs &dialogs);

// "参数校验": asks which file and reads it back into the boxes; a missing or
// empty file leaves them as they are.
void designerCheck(ProgramState &st, Dialogs &dialogs);

} // namespace tovaq
