// Text at the boundary of the script engine. The engine keeps strings in
// CESU-8: a character beyond U+FFFF is a UTF-16 surrogate pair, each half
// written as its own three-byte sequence. Everything on our side is UTF-8.
#pragma once

#include <string>
#include <string_view>

// Replaces out by text with every four-byte UTF-8 character written as its
// surrogate pair; all other bytes are copied unchanged.
void utf8ToEngineText(std::string_view text, std::string& out);

// Replaces out by proper UTF-8: surrogate pairs become their four-byte
// character; a surrogate without its partner and every other malformed
// sequence become U+FFFD. NUL bytes and valid text pass unchanged.
void engineTextToUtf8(std::string_view text, std::string& out);

std::string utf8ToEngineText(std::string_view text);
std::string engineTextToUtf8(std::string_view text);

// The same without a copy where none is needed: text itself when it needs no
// change, else a view of buffer holding the converted text. The view lives
// as long as text and buffer stay unchanged.
std::string_view asEngineText(std::string_view text, std::string& buffer);
std::string_view asUtf8(std::string_view engineText, std::string& buffer);
