// Program start-up, after every global object exists.
#pragma once

// Applies the stored work folder, theme and grid font, installs the model
// hooks, opens the first empty window, tells which preference files were
// set aside before the stores read them, marks the onboarding as shown and
// runs the automatic update check (only with the user's consent).
// The event loop is left to the caller.
void startUp();

// startUp, then the toolkit's event loop until no window is shown (after
// Quit or once the last window was closed), then the recent files are
// stored; returns the loop's result as the exit code.
int runProgram();
