// Opening a file as the program does, without windows, for the subcommands.
#pragma once

#include <cstdint>
#include <string>

#include "table/csv_table.h"
#include "table/read/csv_reader.h"
#include "table/read/format_guess.h"
#include "tool_arguments.h"

struct OpenedTable {
  CsvFormatGuess guess;  // the guessed format, with the encoding and mark length it was read with
  FieldCountHistogram histogram;
  double readSeconds = 0;    // the read alone, without guessing
  double detectSeconds = 0;  // the encoding detection (its UTF-8 test) alone
};

// The encodings a table can be written in, by the names encodingName gives.
bool encodingByName(const std::string& name, int32_t& encoding);
extern const char* const kEncodingNames;  // "UTF-8, UTF-16LE, ..." for messages

// The encoding that --encoding names, or kEncodingNone without the option;
// false with a message in error for a name that is none of kEncodingNames.
bool namedEncoding(const ToolArguments& parsed, int32_t& encoding, std::string& error);

// Sizes the file, guesses its format, detects its encoding and reads it with
// padding into table, whose definition becomes the guessed one. A file whose
// encoding is not detected (no byte-order mark, and not valid UTF-8 or too
// large to be tested) is read in undetected, and refused when that is
// kEncodingNone. False with a message in error when the file cannot be read
// (missing, not a regular file, a read error, a record too wide), is refused,
// or gives no rows; table is then left as it was.
bool openTable(const std::string& path, int32_t undetected, CsvTable& table, OpenedTable& opened, std::string& error);

// openTable for the subcommand command, which on failure writes
// "quillset-bench COMMAND: PATH: why" to standard error.
bool openTableFor(const char* command, const std::string& path, int32_t undetected, CsvTable& table,
                  OpenedTable& opened);
