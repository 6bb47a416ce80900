// One cell as a JSON value, written straight into memory the caller made
// room for, exactly as nlohmann::json's strict serialisation writes it: a
// string, or with type detection the number that the C library reads from
// the cell where a JSON number carries it faithfully.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The most bytes a cell of this size takes as a JSON value: every byte
// escaped as \u00XX, or a number's printed form, with its quotes.
constexpr size_t jsonValueRoom(size_t cellBytes) { return 6 * cellBytes + 32; }

// Writes text as a JSON string at out (jsonValueRoom(text.size()) bytes)
// and returns the end; nullptr when text is not valid UTF-8.
char* writeJsonString(char* out, std::string_view text);

class JsonValueWriter {
 public:
  explicit JsonValueWriter(bool detectTypes) : detectTypes_(detectTypes) {}

  // Writes the cell's value at out (jsonValueRoom(cell.size()) bytes) and
  // returns the end; nullptr when it becomes a string that is not valid UTF-8.
  char* write(char* out, std::string_view cell);

 private:
  bool detectTypes_;
  std::string scratch_;  // the cell as the C library's parsers take it
};
