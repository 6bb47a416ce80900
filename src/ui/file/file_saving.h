// The commands that write a document to disk, and the names of split parts.
// Each callback ignores its toolkit arguments and acts on the current window.
#pragma once

#include <string>

class CsvTable;
class Fl_Widget;

void saveCB(Fl_Widget* widget, void* data);               // Save
void saveAsCB(Fl_Widget* widget, void* data);             // Save As ...
void exportJsonCB(Fl_Widget* widget, void* data);         // Export JSON ...
void exportFlaggedRowsCB(Fl_Widget* widget, void* data);  // Export Flagged Row(s) ...
void splitCsvCB(Fl_Widget* widget, void* data);           // Split CSV ...

// base + ".split-" + index padded with zeros to digits + "." + extension; the
// dot stands also before an empty extension.
std::string splitFileName(const std::string& base, const std::string& extension, int index, int digits);

// Where the table's single-byte encoding cannot hold some characters of
// what a write of it (all rows, or the flagged ones) gives, asks whether to
// write them as 0x7F all the same; true when there are none or on "Yes".
bool mayWriteUnwritableCharacters(const CsvTable& table, bool onlyFlagged);

// True when a file of this name can be opened for reading ("" never can).
bool fileCanBeRead(const std::string& path);
