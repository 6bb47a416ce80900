// The text of an editor's buffer as a string.
#pragma once

#include <string>

class Fl_Text_Buffer;

// The whole text of buffer.
std::string bufferText(const Fl_Text_Buffer* buffer);
