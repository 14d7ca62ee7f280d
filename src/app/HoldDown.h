#pragma once

namespace tovaq {

class Form1;

// The four hold-down buttons "◎": while one is held, its timer makes the
// three views 72 twips narrower (Command2(3), Timer1(0)), wider (Command2(2),
// Timer1(1)), taller (Command2(4), Timer1(2)) or shorter (Command2(5),
// Timer1(3)) every 81 ms, and the right column or the lower controls move
// with them.

// The timer a button drives, -1 for the other Command2 buttons.
int holdDownTimer(int command2Index);
// A mouse button pressed or released over Command2(index); any button counts.
void Command2_MouseDown(Form1 &f, int index);
void Command2_MouseUp(Form1 &f, int index);
// One step of Timer1(index).
void Timer1_Timer(Form1 &f, int index);

} // namespace tovaq
