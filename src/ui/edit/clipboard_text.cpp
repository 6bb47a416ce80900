#include "ui/edit/clipboard_text.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstring>
#include <new>

#include <FL/Fl.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Widget.H>

#include "table/read/utf8_validity.h"
#include "table/threads/worker_threads.h"
#include "text/encoding.h"
#include "ui/edit/x11_selection.h"

namespace {

// Takes the text of the toolkit's paste event, which is valid only while the
// event is delivered. One lives for the whole process: the toolkit keeps the
// receiver of a request that was never answered and may deliver to it later.
class ClipboardReceiver : public Fl_Widget {
 public:
  ClipboardReceiver() : Fl_Widget(0, 0, 0, 0) {}

  int handle(int event) override {
    if (event != FL_PASTE) return Fl_Widget::handle(event);
    if (waiting_ && !arrived_) {
      const char* text = Fl::event_text();
      const int length = Fl::event_length();
      // No exception may unwind through the toolkit's event delivery.
      try {
        text_ =
            ClipboardText(text != nullptr ? text : "", text != nullptr && length > 0 ? static_cast<size_t>(length) : 0);
      } catch (const std::bad_alloc&) {
        outOfMemory_ = true;
      }
      arrived_ = true;
    }
    return 1;
  }

  void expect() {
    text_ = ClipboardText();
    outOfMemory_ = false;
    arrived_ = false;
    waiting_ = true;
  }
  void stopWaiting() { waiting_ = false; }
  bool arrived() const { return arrived_; }
  bool outOfMemory() const { return outOfMemory_; }
  ClipboardText take() { return std::move(text_); }

 protected:
  void draw() override {}

 private:
  bool waiting_ = false;
  bool arrived_ = false;
  bool outOfMemory_ = false;
  ClipboardText text_;
};

// A text this large is copied on several threads: the copy's cost is the
// first touch of the new memory, which threads share out.
constexpr size_t kCopyBytesPerTask = size_t(8) << 20;

ClipboardReceiver& receiver() {
  static ClipboardReceiver* const instance = [] {
    // A widget built while a group is open would become its child.
    Fl_Group* const open = Fl_Group::current();
    Fl_Group::current(nullptr);
    auto* made = new ClipboardReceiver();
    Fl_Group::current(open);
    return made;
  }();
  return *instance;
}

}  // namespace

bool putClipboardText(std::string text) {
  if (servesClipboardTextItself(text.size())) {
    serveClipboardText(std::move(text));
    return true;
  }
  if (text.size() > static_cast<size_t>(INT_MAX) - 100) return false;
  copyThroughToolkit(text);
  return true;
}

ClipboardText::ClipboardText(GrowingBuffer text) : grown_(std::move(text)), held_(true) {}

ClipboardText::ClipboardText(std::shared_ptr<const std::string> text) : shared_(std::move(text)), held_(true) {}

std::string_view ClipboardText::view() const {
  if (bytes_) return {bytes_.get(), size_};
  if (shared_) return *shared_;
  return grown_.view();
}

ClipboardText::ClipboardText(const char* text, size_t size) : bytes_(new char[size]), size_(size), held_(true) {
  char* const out = bytes_.get();
  if (!worthThreads(size, kCopyBytesPerTask)) {
    std::memcpy(out, text, size);
    return;
  }
  const size_t share = workPerTask(kCopyBytesPerTask);
  // Inside the toolkit's event: the waiting thread does nothing else meanwhile.
  runTasks((size + share - 1) / share,
           [&](size_t task) {
             const size_t from = task * share;
             std::memcpy(out + from, text + from, std::min(share, size - from));
           },
           [] {});
}

namespace {

// The toolkit's own path: text this program copied through the toolkit, and
// every text where the windowing system is not reached directly.
ClipboardText takeFromToolkit(double waitSeconds) {
  using Clock = std::chrono::steady_clock;
  // The toolkit asks through a window of this program; without one nothing comes.
  if (Fl::first_window() == nullptr) return ClipboardText();
  ClipboardReceiver& into = receiver();
  into.expect();
  // Text this program owns arrives inside this call, another program's later.
  Fl::paste(into, 1, Fl::clipboard_plain_text);
  const Clock::time_point deadline =
      Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(waitSeconds));
  while (!into.arrived()) {
    const double left = std::chrono::duration<double>(deadline - Clock::now()).count();
    if (left <= 0) break;
    Fl::wait(left);
  }
  into.stopWaiting();
  if (into.outOfMemory()) throw std::bad_alloc();
  return into.arrived() ? into.take() : ClipboardText();
}

}  // namespace

ClipboardText takeClipboardText(double waitSeconds, ForeignTextWatcher* watcher) {
  switch (clipboardHolder()) {
    case ClipboardHolder::kNobody:
      return ClipboardText();
    case ClipboardHolder::kServedHere:
      return ClipboardText(servedClipboardText());
    case ClipboardHolder::kAnotherProgram: {
      ForeignClipboardText foreign = receiveForeignClipboardText(waitSeconds, watcher);
      return foreign.received ? ClipboardText(std::move(foreign.text)) : ClipboardText();
    }
    case ClipboardHolder::kToolkit:
      return takeFromToolkit(waitSeconds);
    case ClipboardHolder::kUnknown:
      break;
  }
  // Here the toolkit gives an empty text for an empty clipboard too.
  ClipboardText text = takeFromToolkit(waitSeconds);
  return text.empty() ? ClipboardText() : std::move(text);
}

std::string cellTextOf(std::string_view text) {
  std::string cell(text);
  normaliseLineEnds(cell);
  // The fast test first: nearly every text is valid already.
  if (!isValidUtf8(cell)) repairUtf8(cell);
  return cell;
}

void normaliseLineEnds(std::string& text) {
  const size_t first = text.find("\r\n");
  if (first == std::string::npos) return;
  size_t out = first;
  for (size_t in = first; in < text.size(); ++in) {
    if (text[in] == '\r' && in + 1 < text.size() && text[in + 1] == '\n') continue;
    text[out++] = text[in];
  }
  text.resize(out);
}
