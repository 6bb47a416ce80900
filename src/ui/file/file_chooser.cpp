/*
 * Routes every request for a file name, to open or to save, through one replaceable function
 * pointer that starts out as the native dialog.
 */
#include "ui/file/file_chooser.h"

#include <FL/Fl_Native_File_Chooser.H>

namespace {

std::string nativeChooser(FileChooserKind kind, const std::string& title, const std::string& filter,
                          const std::string& folder) {
  Fl_Native_File_Chooser chooser;
  chooser.type(kind == FileChooserKind::kSaveFile ? Fl_Native_File_Chooser::BROWSE_SAVE_FILE
                                                  : Fl_Native_File_Chooser::BROWSE_FILE);
  chooser.title(title.c_str());
  chooser.filter(filter.c_str());
  chooser.directory(folder.c_str());
  // 0 is a pick; 1 a cancel and -1 a failure, both "nothing chosen".
  if (chooser.show() != 0 || chooser.filename() == nullptr) return "";
  // Copied into the returned string, because the chooser owns this text and is destroyed on
  // return.
  return chooser.filename();
}

// Never null, since setFileChooser swaps null for the native chooser; the two functions below
// therefore call it unchecked. A replacement stays in force until the next setFileChooser call.
FileChooserFunction activeChooser = nativeChooser;

}  // namespace

std::string chooseFile(const std::string& title, const std::string& filter, const std::string& folder) {
  return activeChooser(FileChooserKind::kOpenFile, title, filter, folder);
}

std::string chooseSaveFile(const std::string& title, const std::string& filter, const std::string& folder) {
  return activeChooser(FileChooserKind::kSaveFile, title, filter, folder);
}

void setFileChooser(FileChooserFunction chooser) { activeChooser = chooser ? chooser : nativeChooser; }
