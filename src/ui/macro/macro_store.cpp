/*
 * Keeps macros as entries of a preferences store, the macro name being the entry name and the
 * script its value. Reading, listing, storing and deleting go through macroStore, so a store
 * installed by setMacroStore redirects them together. Names must suit the line format of the
 * preference file, which macroNameProblem checks; storeMacro does not check, so its callers have
 * to ask first. repairMacroFile works on the file's raw text instead, for names that the
 * preference reader would take for group lines.
 */
#include "ui/macro/macro_store.h"

#include <cstdio>
#include <fstream>
#include <ios>
#include <sstream>

#include <FL/Fl_Preferences.H>

#include "table/read/utf8_validity.h"
#include "table/write/safe_output_file.h"
#include "ui/app/preference_file_repair.h"
#include "ui/app/preferences.h"

namespace {

// Not owned: whoever installs a store keeps it alive until another one, or nullptr for
// macroPreferences, is set.
Fl_Preferences* installedStore = nullptr;

bool hasControlCharacter(const std::string& name) {
  // Taken as unsigned, since bytes of UTF-8 letters from 0x80 up could be negative as plain char
  // and would count as control characters.
  for (unsigned char c : name) {
    if (c < 0x20 || c == 0x7F) return true;
  }
  return false;
}

// The group path of a group line, as the reader takes it: up to "]" or the
// line's end.
std::string groupPathOf(const std::string& line) {
  // The search starts behind the "[": for "[./macros]" it stops at index 9, and the 8 characters
  // from index 1 give "./macros".
  const size_t end = line.find_first_of("]\r\n", 1);
  return line.substr(1, end == std::string::npos ? std::string::npos : end - 1);
}

// The reader places "." (the root) and paths below it ("./macros"); any
// other group line leaves it without a group for the entries that follow.
bool isPlaceableGroupLine(const std::string& line) {
  const std::string path = groupPathOf(line);
  return path == "." || path.rfind("./", 0) == 0;
}

bool readFile(const std::string& path, std::string& text, bool& exists) {
  std::ifstream in(path, std::ios::binary);
  exists = in.is_open();
  // A file that does not open counts as read, with exists false, so a first start without macros
  // is no error.
  if (!exists) return true;
  try {
    std::ostringstream bytes;
    bytes << in.rdbuf();
    text = bytes.str();
    return !in.bad();
  } catch (const std::ios_base::failure&) {
    return false;
  }
}

bool writeFile(const std::string& path, const std::string& text) {
  SafeOutputFile out;
  if (!out.open(path)) return false;
  out.append(text);
  return out.commit();
}

}  // namespace

Fl_Preferences& macroStore() { return installedStore != nullptr ? *installedStore : macroPreferences; }

void setMacroStore(Fl_Preferences* store) { installedStore = store; }

std::vector<std::string> storedMacroNames() {
  Fl_Preferences& store = macroStore();
  std::vector<std::string> names;
  const int count = store.entries();
  for (int i = 0; i < count; ++i) {
    if (const char* name = store.entry(i)) names.emplace_back(name);
  }
  return names;
}

bool isStoredMacro(const std::string& name) { return macroStore().entryExists(name.c_str()) != 0; }

std::string readMacro(const std::string& name) { return readWholePreference(macroStore(), name); }

void storeMacro(const std::string& name, const std::string& text) { macroStore().set(name.c_str(), text.c_str()); }

void deleteStoredMacro(const std::string& name) {
  if (isStoredMacro(name)) macroStore().deleteEntry(name.c_str());
}

// Returns the text of the first rule broken, or an empty string when there is none. An empty name
// passes, so callers must deal with it themselves.
std::string macroNameProblem(const std::string& name) {
  if (!isValidUtf8(name)) return "A macro name must be valid UTF-8 text. Please provide another macro name.";
  // In the preference file the first ':' ends the name and a line break ends the entry.
  if (name.find(':') != std::string::npos || hasControlCharacter(name)) {
    return "A macro name cannot contain ':', tabs or line breaks. Please provide another macro name.";
  }
  // At the start of a line these mark a group, a comment or the continuation of the value above,
  // so the entry would not be read back as one.
  if (!name.empty() && (name[0] == '[' || name[0] == ';' || name[0] == '#' || name[0] == '+')) {
    return "A macro name cannot start with '[', ';', '#' or '+'. Please provide another macro name.";
  }
  // The preference reader cuts longer names, and the next start would find
  // the macro under another name, or merged with another macro.
  if (name.size() > kMaxPreferenceNameBytes) {
    return "A macro name cannot be longer than " + std::to_string(kMaxPreferenceNameBytes) +
           " bytes (a letter outside ASCII takes two to four). Please provide another macro name.";
  }
  return "";
}

// Puts "_" before each group line the reader cannot place, which makes it an ordinary entry:
// "[x]:abc" becomes "_[x]:abc". Other bytes are copied unchanged, and a second pass finds nothing
// to repair.
std::string repairedMacroFileText(const std::string& text, int& repairedLines) {
  repairedLines = 0;
  std::string repaired;
  repaired.reserve(text.size());
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // The line keeps its "\n", and a last line without one runs to the end of the text. It is
    // therefore never empty, and line[0] below exists.
    end = end == std::string::npos ? text.size() : end + 1;
    const std::string line = text.substr(start, end - start);
    if (line[0] == '[' && !isPlaceableGroupLine(line)) {
      repaired += '_';
      ++repairedLines;
    }
    repaired += line;
    start = end;
  }
  return repaired;
}

// True when the file needs no repair, was repaired, or was moved out of the way; false when it
// stays in place unread or unrepaired.
bool repairMacroFile(const std::string& path) {
  if (path.empty()) return true;
  std::string text;
  bool exists = false;
  if (!readFile(path, text, exists)) {
    std::fprintf(stderr, "Could not read the macro file %s.\n", path.c_str());
    return false;
  }
  int repairedLines = 0;
  const std::string repaired = repairedMacroFileText(text, repairedLines);
  // Leaves a file without such lines unwritten.
  if (!exists || repairedLines == 0) return true;
  if (writeFile(path, repaired)) {
    std::fprintf(stderr, "Renamed %d unreadable macro name(s) in %s.\n", repairedLines, path.c_str());
    return true;
  }
  // The repaired text could not be written, so the file is renamed with its content intact, and
  // its macros can still be recovered by hand.
  const std::string aside = path + ".unreadable";
  const bool moved = std::rename(path.c_str(), aside.c_str()) == 0;
  std::fprintf(stderr, moved ? "Moved the unreadable macro file %s aside.\n" : "The macro file %s is unreadable.\n",
               path.c_str());
  return moved;
}
