// Another program's large text read as CSV on a thread of its own while the
// rest of it still arrives, where Paste would read it so in any case: a
// text whose start holds the table's delimiter and whose format the guess
// is sure of from that start. Any other text stays whole in the receipt,
// for the paste to read as it reads every text.
#pragma once

#include <thread>

#include "table/read/csv_reader.h"
#include "table/read/format_guess.h"
#include "ui/edit/fed_stream.h"
#include "ui/edit/x11_selection.h"

// True when the paste asks the user to confirm the guessed format: the
// guess is not sure, or it found an unusual delimiter other than the table's.
bool pasteGuessNeedsConfirming(const CsvFormatGuess& guess, char tableDelimiter);

// The definition that a pasted text is read with, from the format guessed
// for it: its text is UTF-8, and a leading byte-order mark is skipped, as
// opening the file skips it (a CSV file that holds one pastes the same cells).
CsvDefinition pastedTextDefinition(CsvDefinition guessed, std::string_view start);

class StreamedPaste : public ForeignTextWatcher {
 public:
  explicit StreamedPaste(char tableDelimiter) : tableDelimiter_(tableDelimiter) {}
  // A read still going is ended, its rows dropped.
  ~StreamedPaste() override;
  StreamedPaste(const StreamedPaste&) = delete;
  StreamedPaste& operator=(const StreamedPaste&) = delete;

  bool takesOver(GrowingBuffer& text) override;
  void more(const char* data, size_t size) override;

  // True once the text was taken over and is being read.
  bool reading() const { return reader_.joinable(); }
  // After the receipt, which gave all of the text: waits for the read to
  // end and hands its rows over; the read's error.
  CsvReadError finish(CsvRowStore& rows);

 private:
  void read();

  const char tableDelimiter_;
  bool decided_ = false;
  CsvDefinition definition_;
  FedStream stream_;
  CsvLineParser parser_;
  CsvRowStore rows_;
  std::thread reader_;
};
