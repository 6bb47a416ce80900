#include "ui/widgets/buffer_text.h"

#include <FL/Fl_Text_Buffer.H>

#include <cstdlib>

std::string bufferText(const Fl_Text_Buffer* buffer) {
  // The buffer hands out a copy of its own, which the caller frees.
  char* raw = buffer->text();
  std::string text(raw, static_cast<size_t>(buffer->length()));
  std::free(raw);
  return text;
}
