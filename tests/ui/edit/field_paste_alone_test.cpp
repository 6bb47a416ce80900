// The toolkit's own text fields (the cell editor, dialogs, the "Edit cell"
// and macro windows) pasting another program's text, large ones included.
// gtest first: toolkit headers pull in X11 macros (None, Bool).
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Editor.H>
#include <FL/Fl_Window.H>

#include <chrono>
#include <memory>
#include <string>

#include "ui/edit/clipboard_support.h"

namespace {

// A window with a one-line field and a text editor, as the program's
// dialogs and editing windows hold them.
struct FieldWindow {
  FieldWindow() : window(400, 300, "fields") {
    input = new Fl_Input(10, 10, 380, 30);
    input->maximum_size(1 << 30);
    editor = new Fl_Text_Editor(10, 50, 380, 240);
    editor->buffer(&buffer);
    window.end();
    window.show();
    Fl::flush();
  }
  ~FieldWindow() { editor->buffer(nullptr); }

  Fl_Window window;
  Fl_Text_Buffer buffer;
  Fl_Input* input;
  Fl_Text_Editor* editor;
};

// The text of either field.
std::string textOf(Fl_Widget* widget, FieldWindow& fields) {
  if (widget == fields.input) return std::string(fields.input->value(), static_cast<size_t>(fields.input->size()));
  char* text = fields.buffer.text();
  const std::string copy = text;
  free(text);
  return copy;
}

// Pastes into widget as its Ctrl+V does, with the focus on it, and processes
// events until it holds expectedBytes or patience runs out.
void pasteInto(Fl_Widget* widget, FieldWindow& fields, size_t expectedBytes) {
  Fl::focus(widget);
  Fl::paste(*widget, 1, Fl::clipboard_plain_text);
  const auto until = clipboard_support::Clock::now() + clipboard_support::kPatience;
  while (clipboard_support::Clock::now() < until && textOf(widget, fields).size() < expectedBytes) Fl::wait(0.02);
}

// Lines of plain ASCII and two-byte characters of at least bytes bytes, the
// last one unended (a one-line field drops a trailing line end).
std::string lines(size_t bytes) {
  std::string text;
  for (int line = 0; text.size() < bytes; ++line) text += "line " + std::to_string(line) + " gr\xC3\xBC\xC3\x9F\n";
  return text + "end";
}

}  // namespace

TEST(FieldPaste, TheToolkitsFieldsReceiveAnotherProgramsWholeText) {
  // Guards against a field's paste of a text handed over in pieces giving
  // nothing, while a small text arrives whole.
  const struct {
    const char* name;
    size_t bytes;
    bool editor;
  } cases[] = {
      {"small, one-line field", 200, false},
      {"small, text editor", 200, true},
      {"3 MB, one-line field", size_t(3) << 20, false},
      {"3 MB, text editor", size_t(3) << 20, true},
  };
  for (const auto& c : cases) {
    const std::string text = lines(c.bytes);
    FieldWindow fields;
    Fl_Widget* widget = c.editor ? static_cast<Fl_Widget*>(fields.editor) : fields.input;
    ClipboardOwner owner(text);
    ASSERT_TRUE(waitUntilXclipReads(nullptr, text)) << c.name;
    pasteInto(widget, fields, text.size());
    const std::string pasted = textOf(widget, fields);
    EXPECT_EQ(pasted.size(), text.size()) << c.name;
    EXPECT_TRUE(pasted == text) << c.name << ": the text differs";
  }
}

TEST(FieldPaste, InvalidBytesInALargeTextArriveRepaired) {
  // A field holds only valid UTF-8: a stray byte becomes U+FFFD.
  const std::string text = lines(size_t(3) << 20) + " \xFF.";
  const std::string expected = lines(size_t(3) << 20) + " \xEF\xBF\xBD.";
  FieldWindow fields;
  ClipboardOwner owner(text);
  ASSERT_TRUE(waitUntilXclipReads(nullptr, text));
  pasteInto(fields.input, fields, expected.size());
  EXPECT_TRUE(textOf(fields.input, fields) == expected) << textOf(fields.input, fields).size() << " bytes";
}

TEST(FieldPaste, AFieldDestroyedBeforeALargeTextArrivesIsNotTouched) {
  // Guards against handing the text to a widget that no longer exists.
  const std::string text = lines(size_t(3) << 20);
  ClipboardOwner owner(text);
  ASSERT_TRUE(waitUntilXclipReads(nullptr, text));
  FieldWindow fields;
  Fl_Input* doomed = new Fl_Input(10, 10, 100, 30);
  fields.window.add(doomed);
  Fl::focus(doomed);
  Fl::paste(*doomed, 1, Fl::clipboard_plain_text);
  // Gone at once, before any answer is processed; the one-line field left
  // behind must not get the text meant for it either.
  delete doomed;
  Fl::focus(fields.input);
  const auto until = clipboard_support::Clock::now() + std::chrono::seconds(3);
  while (clipboard_support::Clock::now() < until) Fl::wait(0.02);
  EXPECT_EQ(fields.input->size(), 0);

  // The clipboard still serves a paste afterwards.
  pasteInto(fields.input, fields, text.size());
  EXPECT_TRUE(textOf(fields.input, fields) == text) << textOf(fields.input, fields).size() << " bytes";
}
