// Text that goes into an HTML page of the program (message windows, the CSV
// information window) must not be read as markup.
#pragma once

#include <string>

// text with "&", "<", ">" and '"' replaced by "&amp;", "&lt;", "&gt;" and
// "&quot;"; every other byte, UTF-8 included, is kept. Never fails.
std::string htmlEscape(const std::string& text);
