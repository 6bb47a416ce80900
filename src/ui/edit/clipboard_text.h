// The system clipboard as plain UTF-8 text, the same on every windowing
// system: text another program owns arrives later than text this program
// copied itself, and only the latter keeps its CR LF line ends.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "ui/edit/growing_buffer.h"

// How long a paste waits for the clipboard's owner to hand its text, or the
// next piece of a large text, over.
constexpr double kClipboardWaitSeconds = 2.0;

// Hands all of text to the system clipboard, NUL bytes included, and takes
// the clipboard over at once; an empty text too. False (the clipboard
// unchanged) when the text is longer than the toolkit can take (2 GiB) and
// the windowing system offers no other way.
bool putClipboardText(std::string text);

// The bytes of the clipboard's text as its owner gave them: line ends and
// invalid UTF-8 as they came. The CSV reader takes them so (it ends lines at
// CR LF and LF alike, and repairs UTF-8); cellTextOf makes a cell's text.
class ClipboardText {
 public:
  ClipboardText() = default;
  // A copy of size bytes at text; large texts are copied on several threads.
  ClipboardText(const char* text, size_t size);
  explicit ClipboardText(GrowingBuffer text);
  // A text held elsewhere too, shared rather than copied.
  explicit ClipboardText(std::shared_ptr<const std::string> text);

  std::string_view view() const;
  // False when the clipboard held no text; an empty text is held.
  bool held() const { return held_; }
  bool empty() const { return view().empty(); }

 private:
  std::unique_ptr<char[]> bytes_;
  size_t size_ = 0;
  GrowingBuffer grown_;
  std::shared_ptr<const std::string> shared_;
  bool held_ = false;
};

// The clipboard's text: asks for it and waits for the owner's answer,
// processing events meanwhile (the caller keeps input off), until
// waitSeconds pass without any piece of it arriving. Not held when the
// clipboard holds no text (no owner, or only an image) or the owner stopped
// answering; an answer that comes later is dropped. Throws std::bad_alloc
// when the text does not fit in memory. Another program's text is shown to
// watcher as it arrives; when watcher takes it over, the text is held and
// empty once all of it came.
class ForeignTextWatcher;
ClipboardText takeClipboardText(double waitSeconds = kClipboardWaitSeconds, ForeignTextWatcher* watcher = nullptr);

// The clipboard's text as it enters a cell unparsed: every CR LF becomes LF,
// so that this program's own copies and other programs' texts read the same,
// and invalid UTF-8 is repaired as the reader repairs it.
std::string cellTextOf(std::string_view text);

// CR LF pairs become LF; a lone CR stays.
void normaliseLineEnds(std::string& text);
