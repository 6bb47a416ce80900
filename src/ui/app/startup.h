// Program start-up, after every global object exists.
#pragma once

// Applies the stored work folder, theme and grid font, installs the model
// hooks, opens the first empty window and marks the onboarding as shown.
// The event loop is left to the caller.
void startUp();

// startUp, then the toolkit's event loop until no window is shown; returns
// the loop's result as the exit code.
int runProgram();
