// Picking a file name: the one place where the program asks the user for a
// file through the native chooser. In-process tests replace the chooser,
// because the native one runs a loop of its own in which the toolkit's
// timeouts never fire.
#pragma once

#include <string>

enum class FileChooserKind { kOpenFile, kSaveFile };

// Shows a chooser for one existing file (kOpenFile) or a file name to write
// (kSaveFile) with the title, a toolkit filter ("CSV Files\t*.{txt,csv,tsv}")
// and the start folder. Returns the chosen path, or "" when the user
// cancelled or the chooser failed.
using FileChooserFunction = std::string (*)(FileChooserKind kind, const std::string& title, const std::string& filter,
                                            const std::string& folder);

std::string chooseFile(const std::string& title, const std::string& filter, const std::string& folder);
std::string chooseSaveFile(const std::string& title, const std::string& filter, const std::string& folder);

// Every later pick goes to chooser; null restores the native chooser.
void setFileChooser(FileChooserFunction chooser);
