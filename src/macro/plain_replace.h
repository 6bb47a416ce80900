// Replacing a plain search text inside one text.
#pragma once

#include <string>
#include <string_view>

// Every non-overlapping occurrence of search in text, left to right, by
// replacement; inserted text is not searched again. When case is ignored an
// occurrence is found in the folded copies and replaces the stretch of text
// that folds to it (so a match that covers only part of a character's
// folding, such as one "s" of the "ss" of "ß", is not replaced). An empty
// search text replaces nothing. Returns the number of replacements; out
// receives the new text when there was one, and is left alone otherwise.
int replacePlainText(const std::string& search, const std::string& replacement, std::string_view text,
                     bool caseSensitive, std::string& out);
