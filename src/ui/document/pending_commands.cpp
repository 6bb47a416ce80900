// Commands that the grid and the menus start but whose windows and history
// are not built yet. Each tells the user instead of doing nothing silently.
#include "ui/app/csv_application.h"
#include "ui/document/csv_window.h"

void CsvApplication::editCell() {
  windows[currentWindow].setStatusText("This cell opens in the Edit cell window, which is not available yet.");
}

void CsvApplication::sortDialog(int) {
  windows[currentWindow].setStatusText("Sorting is not available yet.");
}
