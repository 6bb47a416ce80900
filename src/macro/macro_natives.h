// The nine native functions through which a macro reaches its table:
// setCell, getString, getInt, getFloat, flagRow, println, __storeInts,
// __storeStrings and __println (a second name of __storeStrings).
#pragma once

#include <functional>
#include <string>
#include <vector>

class CsvTable;
struct duk_hthread;

// Receives the text that println writes (the macro window's output pane).
using MacroOutput = std::function<void(const std::string& text)>;

// Hands text to output; an empty output receives nothing.
void appendMacroOutput(const MacroOutput& output, const std::string& text);

// What the natives of one engine act on. The engine owns it and gives the
// heap its address as user data, so every native finds it.
struct MacroRunState {
  CsvTable* table = nullptr;
  MacroOutput output;
  bool tableChanged = false;
  std::vector<int> storedInts;
  std::vector<std::string> storedStrings;
  // Buffers of one native call. Members rather than locals: an engine error
  // leaves a native by a long jump, which runs no destructor.
  std::string text;
  std::string converted;
};

// Installs the natives as globals of the engine's global environment.
void installMacroNatives(duk_hthread* context);

// A row or column argument as a table index: the number cut towards zero
// (NaN gives 0); negative numbers and those beyond the int range give -1,
// which lies outside every table.
int tableIndexOf(double number);
