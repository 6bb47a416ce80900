// "Default Font Size", "Bigger Font" and "Smaller Font" of the View menu.
#pragma once

// 0 resets the current grid's font size, 1 makes it bigger, -1 smaller; any
// other step does nothing. No undo entry, no modified mark.
void changeFontSize(int step);
