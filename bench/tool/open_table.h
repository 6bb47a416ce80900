// Opening a file as the program does, without windows, for the subcommands.
#pragma once

#include <string>

#include "table/csv_reader.h"
#include "table/csv_table.h"
#include "table/format_guess.h"

struct OpenedTable {
  CsvFormatGuess guess;  // the guessed format, with the detected encoding and mark length
  FieldCountHistogram histogram;
  double readSeconds = 0;  // the read alone, without guessing
};

// Sizes the file, guesses its format, detects its encoding and reads it with
// padding into table, whose definition becomes the guessed one. False with a
// message in error ("no such file", "not a regular file", ...) when the file
// cannot be read; table is then left as it was.
bool openTable(const std::string& path, CsvTable& table, OpenedTable& opened, std::string& error);
