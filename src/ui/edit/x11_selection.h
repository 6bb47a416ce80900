// The system clipboard reached through the windowing system itself, where
// the toolkit's own path fails: it crashes while it receives a large text
// from another program, hands a large copy over in one request that the
// server refuses, and offers an empty text to nobody. On X11 only; elsewhere
// every call answers so that the toolkit's path is taken.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "ui/edit/growing_buffer.h"

// Who holds the system clipboard now.
enum class ClipboardHolder {
  kNobody,
  // This program, through the toolkit (Fl::copy).
  kToolkit,
  // This program, with the text of servedClipboardText.
  kServedHere,
  kAnotherProgram,
  // No direct access to the windowing system: the toolkit's path decides.
  kUnknown,
};
ClipboardHolder clipboardHolder();

// True when a copied text of size bytes must be served here rather than by
// the toolkit: an empty text, or one larger than a request to the server.
bool servesClipboardTextItself(size_t size);

// Takes the clipboard over with text (moved in, not copied) and hands it to
// every program that asks, large texts in pieces, until another program
// takes the clipboard. The request has taken effect when this returns.
void serveClipboardText(std::string text);

// The text serveClipboardText holds, which does not change; null when it
// holds none.
std::shared_ptr<const std::string> servedClipboardText();

// Hands text to the toolkit's clipboard (Fl::copy), whose owner then
// serves it, and makes the claim take effect now: a program that takes the
// clipboard after this returns wins it, and one that reads it finds this
// program the owner. text must fit in an int.
void copyThroughToolkit(const std::string& text);

// What asking another program for the clipboard's text gave.
struct ForeignClipboardText {
  // False: no owner, an owner without text (an image), or an owner that
  // stopped answering; text is then empty.
  bool received = false;
  // As UTF-8 where the owner gave Latin-1 text; other bytes as they came.
  GrowingBuffer text;
};

// Sees another program's text arrive, on the interface thread, and may take
// it over while it still comes.
class ForeignTextWatcher {
 public:
  virtual ~ForeignTextWatcher() = default;
  // The text so far, after each piece of it. True takes it over: the
  // watcher moves what it needs out of text, and every later byte goes to
  // more instead. May throw std::bad_alloc, which ends the receipt.
  virtual bool takesOver(GrowingBuffer& text) = 0;
  virtual void more(const char* data, size_t size) = 0;
};

// Asks the clipboard's owner for its text, as UTF-8 where it offers that,
// else as Latin-1, and waits for it while processing the program's events;
// large texts come in pieces. Gives up when quietSeconds pass without a piece arriving (not in
// all). Throws std::bad_alloc when the text does not fit in memory. When
// watcher takes the text over, the result's text is empty and received
// tells whether the whole text came.
ForeignClipboardText receiveForeignClipboardText(double quietSeconds, ForeignTextWatcher* watcher = nullptr);
