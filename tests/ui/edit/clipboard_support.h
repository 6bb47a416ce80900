// The system clipboard seen from another program, for the clipboard tests:
// xclip holds a text on the clipboard, or reads back what this program put
// there. This program's events are processed meanwhile, since it must
// answer the other program's requests itself.
#pragma once

#include <FL/Fl.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Window.H>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "ui/edit/clipboard_text.h"

extern char** environ;

namespace clipboard_support {

using Clock = std::chrono::steady_clock;
// How long a test waits for xclip: generous for a loaded machine.
constexpr std::chrono::seconds kPatience{30};

// Starts argv with its stdin (toChild) or stdout (fromChild) on a pipe;
// the child's pid, or -1.
inline pid_t spawnWithPipe(const std::vector<const char*>& argv, int& parentEnd, bool childReads) {
  int ends[2];
  if (pipe(ends) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const int childEnd = childReads ? ends[0] : ends[1];
  parentEnd = childReads ? ends[1] : ends[0];
  posix_spawn_file_actions_adddup2(&actions, childEnd, childReads ? STDIN_FILENO : STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, parentEnd);
  // xclip tells on standard error how many requests it served.
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> arguments;
  for (const char* argument : argv) arguments.push_back(const_cast<char*>(argument));
  arguments.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawnp(&pid, arguments[0], &actions, nullptr, arguments.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  close(childEnd);
  return pid;
}

}  // namespace clipboard_support

// Another program owning the clipboard with text while the object lives:
// xclip in the foreground, stopped (by its own pid) at the end.
class ClipboardOwner {
 public:
  // type: the clipboard type xclip offers, e.g. "UTF8_STRING"; null for its default.
  explicit ClipboardOwner(const std::string& text, const char* type = nullptr) {
    std::vector<const char*> argv = {"xclip", "-i", "-selection", "clipboard", "-quiet"};
    if (type != nullptr) {
      argv.push_back("-t");
      argv.push_back(type);
    }
    int input = -1;
    pid_ = clipboard_support::spawnWithPipe(argv, input, true);
    if (pid_ < 0) return;
    size_t written = 0;
    while (written < text.size()) {
      const ssize_t n = write(input, text.data() + written, text.size() - written);
      if (n <= 0) break;
      written += static_cast<size_t>(n);
    }
    close(input);
  }
  ~ClipboardOwner() { stop(); }
  ClipboardOwner(const ClipboardOwner&) = delete;
  ClipboardOwner& operator=(const ClipboardOwner&) = delete;

  // Waits until the program's own paste path gets expected, which shows that
  // xclip owns the clipboard and this program knows it no longer does.
  bool waitUntilPasteGives(const std::string& expected) const {
    const auto deadline = clipboard_support::Clock::now() + clipboard_support::kPatience;
    while (clipboard_support::Clock::now() < deadline) {
      if (cellTextOf(takeClipboardText(0.5).view()) == expected) return true;
      Fl::wait(0.02);
    }
    return false;
  }

  // Ends xclip: from then on no program owns the clipboard.
  void stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
};

// The clipboard's text as another program reads it (xclip -o), answered by
// this program's event loop; "<failed>" when xclip did not finish in time or
// found no such text. type: the target xclip asks for; null for its default.
inline std::string clipboardSeenByXclip(const char* type = nullptr) {
  int output = -1;
  std::vector<const char*> argv = {"xclip", "-o", "-selection", "clipboard"};
  if (type != nullptr) {
    argv.push_back("-t");
    argv.push_back(type);
  }
  const pid_t pid = clipboard_support::spawnWithPipe(argv, output, false);
  if (pid < 0) return "<failed>";
  fcntl(output, F_SETFL, fcntl(output, F_GETFL) | O_NONBLOCK);
  std::string text;
  bool ended = false;
  const auto deadline = clipboard_support::Clock::now() + clipboard_support::kPatience;
  while (!ended && clipboard_support::Clock::now() < deadline) {
    Fl::wait(0.01);
    char buffer[4096];
    for (;;) {
      const ssize_t n = read(output, buffer, sizeof buffer);
      if (n > 0) {
        text.append(buffer, static_cast<size_t>(n));
        continue;
      }
      ended = n == 0;
      break;
    }
  }
  close(output);
  if (!ended) kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  return ended && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? text : "<failed>";
}

// Waits until xclip reads expected as type from the clipboard.
inline bool waitUntilXclipReads(const char* type, const std::string& expected) {
  const auto deadline = clipboard_support::Clock::now() + clipboard_support::kPatience;
  while (clipboard_support::Clock::now() < deadline) {
    if (clipboardSeenByXclip(type) == expected) return true;
    Fl::wait(0.02);
  }
  return false;
}

// One of the toolkit's own text fields in a window of its own, which pastes
// from the clipboard as the toolkit does (the cell editor's Ctrl+V).
struct TextField {
  TextField() : window(200, 60, "field"), field(10, 10, 180, 30) {
    window.end();
    window.show();
  }
  // Pastes, and processes events until the field holds text or patience
  // runs out (an answer from another program, even through the server from
  // this one, comes later).
  void paste(std::chrono::milliseconds patience) {
    Fl::paste(field, 1, Fl::clipboard_plain_text);
    const auto until = clipboard_support::Clock::now() + patience;
    while (clipboard_support::Clock::now() < until && field.size() == 0) Fl::wait(0.02);
  }
  std::string text() const { return field.value(); }

  Fl_Window window;
  Fl_Input field;
};

// The text as it enters a cell: CR LF as LF, UTF-8 repaired.
inline std::string asPasted(const std::string& text) { return cellTextOf(text); }
