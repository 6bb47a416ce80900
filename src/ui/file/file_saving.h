// The commands that write a document to disk, and the names of split parts.
// Each callback ignores its toolkit arguments and acts on the current window.
#pragma once

#include <string>

class Fl_Widget;

void saveCB(Fl_Widget* widget, void* data);               // Save
void saveAsCB(Fl_Widget* widget, void* data);             // Save As ...
void exportJsonCB(Fl_Widget* widget, void* data);         // Export JSON ...
void exportFlaggedRowsCB(Fl_Widget* widget, void* data);  // Export Flagged Row(s) ...
void splitCsvCB(Fl_Widget* widget, void* data);           // Split CSV ...

// base + ".split-" + index padded with zeros to digits + "." + extension; the
// dot stands also before an empty extension.
std::string splitFileName(const std::string& base, const std::string& extension, int index, int digits);

// True when a file of this name can be opened for reading ("" never can).
bool fileCanBeRead(const std::string& path);
