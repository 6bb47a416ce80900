// The system clipboard as plain UTF-8 text, the same on every windowing
// system: text another program owns arrives later than text this program
// copied itself, and only the latter keeps its CR LF line ends.
#pragma once

#include <string>

// How long a paste waits for the clipboard's owner to hand its text over.
constexpr double kClipboardWaitSeconds = 2.0;

// Hands all of text to the system clipboard, NUL bytes included, and takes
// the clipboard over at once. False (the clipboard unchanged) when the text
// is longer than the toolkit can take (2 GiB).
bool putClipboardText(const std::string& text);

// The clipboard's text: asks for it and waits up to waitSeconds for the
// owner's answer, processing events meanwhile (the caller keeps input off).
// Every CR LF becomes LF and invalid UTF-8 is repaired as the reader repairs
// it. Empty when the clipboard holds no text (no owner, or only an image) or
// no answer came in time; an answer that comes later is dropped.
std::string takeClipboardText(double waitSeconds = kClipboardWaitSeconds);

// CR LF pairs become LF; a lone CR stays.
void normaliseLineEnds(std::string& text);
