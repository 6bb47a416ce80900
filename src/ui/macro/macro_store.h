// The stored macros: one entry per macro in a preference store, the key its
// name and the value its whole text, however long. The store is the
// program's macroPreferences unless a test installs another.
#pragma once

#include <string>
#include <vector>

class Fl_Preferences;

Fl_Preferences& macroStore();
// Makes store (not owned) the macro store; null brings macroPreferences back.
void setMacroStore(Fl_Preferences* store);

// The macro names in the store's order (a new name comes last).
std::vector<std::string> storedMacroNames();
bool isStoredMacro(const std::string& name);
// The whole text; "" when there is no such macro.
std::string readMacro(const std::string& name);
void storeMacro(const std::string& name, const std::string& text);
// Nothing when there is no such macro.
void deleteStoredMacro(const std::string& name);

// Why name cannot be a macro name, as a message for the user; "" when it
// can. The preference file reads ":" as the end of a key, a line break as
// the end of an entry, and a line that starts with "[", ";", "#" or "+" as a
// group, a comment or the continuation of a value, so such names would not
// come back as they were; one starting with "[" would even stop the next
// start. Names are also refused when they are not valid UTF-8.
std::string macroNameProblem(const std::string& name);

// The text of a macro file with every line that the toolkit's reader cannot
// place renamed into an ordinary entry: a line starting with "[" that names
// no group of the store ("[x]:text", as an older file or a hand edit may
// hold) makes the reader crash. Such a line gets "_" in front, so the macro
// comes back as "_[x]". repairedLines counts the lines changed.
std::string repairedMacroFileText(const std::string& text, int& repairedLines);

// Repairs the macro file at path in place before the store reads it; true
// when the file is readable now (also when there is no file). A file that
// cannot be rewritten is moved aside to path + ".unreadable"; what happened
// goes to standard error.
bool repairMacroFile(const std::string& path);
