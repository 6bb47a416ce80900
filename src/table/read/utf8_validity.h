// A fast test for well-formed UTF-8 (the reader's hot path). Gives the same
// answer as utfcpp's utf8::is_valid: overlong forms, surrogates, code points
// above U+10FFFF and cut sequences are invalid.
#pragma once

#include <string_view>

bool isValidUtf8(std::string_view text);
// Index of the first byte of 0x80 or above; text.size() when there is none.
size_t firstNonAsciiByte(std::string_view text);
// Where text may be cut without splitting a UTF-8 sequence: before the lead
// byte of a sequence that the end of text may cut short (at most 3 bytes
// back). Cutting a valid text there leaves two valid texts.
size_t utf8SequenceBoundary(std::string_view text);
