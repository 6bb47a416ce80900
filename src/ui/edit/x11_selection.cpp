// The X11 form of the clipboard access that the toolkit lacks, after the
// ICCCM: one hidden window of this program asks for other programs' text and
// holds the clipboard for the texts it serves itself; large texts go both
// ways in pieces (the INCR protocol). Its events are taken out of the
// toolkit's stream before the toolkit sees them.
#include "ui/edit/x11_selection.h"

#include <FL/Fl.H>

// FLTK 1.4 names its X11 back end; 1.3 has X11 wherever it is not on
// Windows or macOS.
#if defined(_WIN32) || defined(__APPLE__) || (FL_API_VERSION >= 10400 && !defined(FLTK_USE_X11))

ClipboardHolder clipboardHolder() { return ClipboardHolder::kUnknown; }
bool servesClipboardTextItself(size_t) { return false; }
void serveClipboardText(std::string) {}
std::shared_ptr<const std::string> servedClipboardText() { return nullptr; }
void copyThroughToolkit(const std::string& text) {
  Fl::copy(text.data(), static_cast<int>(text.size()), 1, Fl::clipboard_plain_text);
  Fl::flush();
}
ForeignClipboardText receiveForeignClipboardText(double, ForeignTextWatcher*) { return {}; }

#else

#include <algorithm>
#include <chrono>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include <FL/Fl_Widget.H>
#include <FL/x.H>
#include <X11/Xatom.h>

#include "text/encoding.h"
#include "ui/edit/clipboard_text.h"

#if FL_API_VERSION < 10400
// The widget whose paste the toolkit asked for; cleared when it is deleted.
extern Fl_Widget* fl_selection_requestor;
#endif

namespace {

using Clock = std::chrono::steady_clock;

// A property is read, and a served text written, in pieces of this size:
// the memory a piece costs on either side, against one round trip each.
constexpr long kPieceBytes = long(4) << 20;
// Room for the request's own fields when a whole text goes in one request.
constexpr size_t kRequestOverheadBytes = 1024;
// A reader that stopped taking pieces this long ago is given up.
constexpr std::chrono::seconds kAbandonedTransfer{60};

struct Atoms {
  Atom clipboard, targets, utf8, incr, textPlainUtf8, textPlain, text, property, timeStamp;
};

// One large text being handed to another program piece by piece.
struct Transfer {
  Window requestor;
  Atom property;
  std::shared_ptr<const std::string> text;
  size_t sent;
  Clock::time_point lastActive;
};

// A text being received from the clipboard's owner, into a property of a
// window: this program's hidden one, or one of the toolkit's own.
struct Receipt {
  enum class Phase { kIdle, kAwaitingAnswer, kPieces, kDone } phase = Phase::kIdle;
  Window window = None;
  Atom property = None;
  Atom target = None;
  bool received = false;
  bool progressed = false;
  bool outOfMemory = false;
  // Bytes received, those the watcher took over included.
  size_t bytes = 0;
  GrowingBuffer text;
  ForeignTextWatcher* watcher = nullptr;
  bool takenOver = false;
};

void handOver(Fl_Widget& receiver, std::string& text);

// A text in pieces that answers a paste the toolkit asked for itself, taken
// here in its place, and the widget that pasted.
struct FieldPaste {
  Window window = None;
  Atom property = None;
  std::unique_ptr<Fl_Widget_Tracker> receiver;
};

// One read of a window's property; the data is freed with the object.
struct PropertyRead {
  bool ok = false;
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  std::unique_ptr<unsigned char, int (*)(void*)> data{nullptr, XFree};
};

// longs units of 32 bits from offset on; with remove, the property goes once
// its last unit is read.
PropertyRead readProperty(Window window, Atom property, long offset, long longs, bool remove) {
  PropertyRead read;
  unsigned char* data = nullptr;
  read.ok = XGetWindowProperty(fl_display, window, property, offset, longs, remove ? True : False, AnyPropertyType,
                               &read.type, &read.format, &read.count, &read.after, &data) == Success;
  read.data.reset(data);
  return read;
}

class Selection {
 public:
  static Selection& instance() {
    static Selection* const made = new Selection();
    return *made;
  }

  ClipboardHolder holder() {
    const Window owner = XGetSelectionOwner(fl_display, atoms_.clipboard);
    if (owner == window_) return served_ ? ClipboardHolder::kServedHere : ClipboardHolder::kNobody;
    // A text lost to another owner is given back (transfers still under
    // way keep theirs).
    served_.reset();
    if (owner == None) return ClipboardHolder::kNobody;
    if (owner == toolkitWindow_) return ClipboardHolder::kToolkit;
    return ClipboardHolder::kAnotherProgram;
  }

  size_t wholeRequestLimit() const {
    long units = XExtendedMaxRequestSize(fl_display);
    if (units == 0) units = XMaxRequestSize(fl_display);
    return static_cast<size_t>(units) * 4 - kRequestOverheadBytes;
  }

  void serve(std::string text) {
    served_ = std::make_shared<const std::string>(std::move(text));
    const Time now = serverTime();
    XSetSelectionOwner(fl_display, atoms_.clipboard, window_, now);
    XSync(fl_display, False);
    forgetToolkitClaim(now);
  }

  std::shared_ptr<const std::string> served() const { return served_; }

  void copyThroughToolkit(const std::string& text) {
    // The toolkit stamps its claim with the time of the last event it saw:
    // a claim older than the clipboard's last owner change, this program's
    // own or another program's, is ignored by the server.
    fl_event_time = serverTime();
    Fl::copy(text.data(), static_cast<int>(text.size()), 1, Fl::clipboard_plain_text);
    Fl::flush();
    XSync(fl_display, False);
    const Window owner = XGetSelectionOwner(fl_display, atoms_.clipboard);
    if (owner != None && owner != window_) toolkitWindow_ = owner;
    served_.reset();
  }

  ForeignClipboardText receive(double quietSeconds, ForeignTextWatcher* watcher);

  // Sees every event before the toolkit does; true when the toolkit must not.
  bool filter(const XEvent& event) {
    // No exception may unwind through the toolkit's event loop.
    try {
      return handle(event);
    } catch (const std::bad_alloc&) {
      receipt_.outOfMemory = true;
      receipt_.phase = Receipt::Phase::kDone;
      return true;
    }
  }

 private:
  // The server tells a client that loses the clipboard only when another
  // client wins it: the toolkit, which would go on pasting its own old text
  // into its text fields, hears of this program's claim from here. The event
  // stays valid after the call, since the toolkit keeps a pointer to it.
  void forgetToolkitClaim(Time now) {
    static XEvent clear;
    clear = XEvent{};
    clear.xselectionclear.type = SelectionClear;
    clear.xselectionclear.display = fl_display;
    clear.xselectionclear.window = toolkitWindow_;
    clear.xselectionclear.selection = atoms_.clipboard;
    clear.xselectionclear.time = now;
    fl_handle(clear);
  }

  // The server's time now, as the ICCCM gets it: from the event that an
  // empty change of a property of this program's window brings.
  Time serverTime() {
    XChangeProperty(fl_display, window_, atoms_.timeStamp, XA_STRING, 8, PropModeAppend, nullptr, 0);
    XEvent event;
    XIfEvent(fl_display, &event, &Selection::isTimeStamp, reinterpret_cast<XPointer>(this));
    return event.xproperty.time;
  }
  static Bool isTimeStamp(Display*, XEvent* event, XPointer self) {
    const Selection& selection = *reinterpret_cast<const Selection*>(self);
    return event->type == PropertyNotify && event->xproperty.window == selection.window_ &&
           event->xproperty.atom == selection.atoms_.timeStamp;
  }

  Selection() {
    fl_open_display();
    const char* names[] = {"CLIPBOARD",  "TARGETS", "UTF8_STRING",        "INCR",         "text/plain;charset=utf-8",
                           "text/plain", "TEXT",    "QUILLSET_CLIPBOARD", "QUILLSET_TIME"};
    Atom found[9];
    XInternAtoms(fl_display, const_cast<char**>(names), 9, False, found);
    atoms_ = Atoms{found[0], found[1], found[2], found[3], found[4], found[5], found[6], found[7], found[8]};
    XSetWindowAttributes attributes{};
    attributes.event_mask = PropertyChangeMask;
    window_ = XCreateWindow(fl_display, RootWindow(fl_display, fl_screen), -10, -10, 1, 1, 0, CopyFromParent, InputOnly,
                            CopyFromParent, CWEventMask, &attributes);
  }

  bool handle(const XEvent& event);
  void answerRequest(const XSelectionRequestEvent& request);
  bool startTransfer(const XSelectionRequestEvent& request, Atom property);
  bool continueTransfer(const XPropertyEvent& event);
  void answerAsked(const XSelectionEvent& answer);
  bool isIncremental(const XSelectionEvent& answer);
  bool takeOverFieldPaste(const XSelectionEvent& answer);
  static void receiveFieldPaste(void* self);
  ForeignClipboardText awaitReceipt(double quietSeconds);
  Atom bestTextTarget();
  void takePiece();
  void ask(Atom target);
  bool appendProperty(Atom& type);
  void keep(const char* bytes, size_t count);
  void finishReceipt(bool received);

  Atoms atoms_{};
  Window window_ = None;
  Window toolkitWindow_ = None;
  std::shared_ptr<const std::string> served_;
  std::vector<Transfer> transfers_;
  Receipt receipt_;
  FieldPaste fieldPaste_;
};

bool Selection::handle(const XEvent& event) {
  if (event.type == PropertyNotify && receipt_.phase == Receipt::Phase::kPieces &&
      event.xproperty.window == receipt_.window && event.xproperty.atom == receipt_.property) {
    if (event.xproperty.state == PropertyNewValue) takePiece();
    return true;
  }
  if (event.type == PropertyNotify && event.xproperty.window != window_) return continueTransfer(event.xproperty);
  if (event.type == SelectionNotify && event.xselection.requestor != window_) {
    return takeOverFieldPaste(event.xselection);
  }
  if (event.xany.window != window_) return false;
  switch (event.type) {
    case SelectionRequest:
      answerRequest(event.xselectionrequest);
      break;
    case SelectionClear:
      served_.reset();
      break;
    case SelectionNotify:
      if (receipt_.phase == Receipt::Phase::kAwaitingAnswer) answerAsked(event.xselection);
      break;
    default:
      break;
  }
  return true;
}

// Serving

void Selection::answerRequest(const XSelectionRequestEvent& request) {
  XSelectionEvent answer{};
  answer.type = SelectionNotify;
  answer.display = request.display;
  answer.requestor = request.requestor;
  answer.selection = request.selection;
  answer.target = request.target;
  answer.time = request.time;
  // Clients before the ICCCM name no property: the target serves as one.
  const Atom property = request.property == None ? request.target : request.property;
  answer.property = None;
  const bool text =
      request.target == atoms_.utf8 || request.target == atoms_.textPlainUtf8 || request.target == atoms_.text;
  if (served_ && request.selection == atoms_.clipboard) {
    if (request.target == atoms_.targets) {
      const Atom offered[] = {atoms_.targets, atoms_.utf8, atoms_.textPlainUtf8, atoms_.text};
      XChangeProperty(fl_display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(offered), 4);
      answer.property = property;
    } else if (text && served_->size() <= wholeRequestLimit()) {
      XChangeProperty(fl_display, request.requestor, property, atoms_.utf8, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(served_->data()), static_cast<int>(served_->size()));
      answer.property = property;
    } else if (text && fl_find(request.requestor) == nullptr && startTransfer(request, property)) {
      // Not to the toolkit's own windows: they cannot take a text in pieces,
      // and their event mask, being this program's, would be replaced.
      answer.property = property;
    }
  }
  XSendEvent(fl_display, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&answer));
  XFlush(fl_display);
}

bool Selection::startTransfer(const XSelectionRequestEvent& request, Atom property) {
  const Clock::time_point now = Clock::now();
  transfers_.erase(std::remove_if(transfers_.begin(), transfers_.end(),
                                  [&](const Transfer& t) { return now - t.lastActive > kAbandonedTransfer; }),
                   transfers_.end());
  // The reader takes each piece by deleting the property: this program
  // hears of that on the reader's window.
  XSelectInput(fl_display, request.requestor, PropertyChangeMask);
  const long size = static_cast<long>(std::min<size_t>(served_->size(), 0x7fffffff));
  XChangeProperty(fl_display, request.requestor, property, atoms_.incr, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&size), 1);
  transfers_.push_back(Transfer{request.requestor, property, served_, 0, now});
  return true;
}

bool Selection::continueTransfer(const XPropertyEvent& event) {
  if (event.state != PropertyDelete) return false;
  auto found = std::find_if(transfers_.begin(), transfers_.end(),
                            [&](const Transfer& t) { return t.requestor == event.window && t.property == event.atom; });
  if (found == transfers_.end()) return false;
  Transfer& transfer = *found;
  const size_t piece = std::min<size_t>(kPieceBytes, transfer.text->size() - transfer.sent);
  XChangeProperty(fl_display, transfer.requestor, transfer.property, atoms_.utf8, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(transfer.text->data() + transfer.sent),
                  static_cast<int>(piece));
  transfer.sent += piece;
  transfer.lastActive = Clock::now();
  // The empty piece after the last one ends the transfer.
  if (piece == 0) {
    const Window requestor = transfer.requestor;
    transfers_.erase(found);
    const bool more =
        std::any_of(transfers_.begin(), transfers_.end(), [&](const Transfer& t) { return t.requestor == requestor; });
    if (!more) XSelectInput(fl_display, requestor, NoEventMask);
  }
  XFlush(fl_display);
  return true;
}

// Receiving

bool Selection::isIncremental(const XSelectionEvent& answer) {
  if (answer.property == None) return false;
  const PropertyRead read = readProperty(answer.requestor, answer.property, 0, 0, false);
  return read.ok && read.type == atoms_.incr;
}

// The toolkit's own text fields ask for the clipboard themselves, and the
// toolkit crashes on a text that comes in pieces: such an answer is kept
// from it and received here, outside the toolkit's event dispatch, for the
// widget that has the focus (it pasted with Ctrl+V or a middle click). A text that no widget
// takes is received all the same: an owner such as xclip serves no other
// request until its transfer ends.
bool Selection::takeOverFieldPaste(const XSelectionEvent& answer) {
  if (!isIncremental(answer)) return false;
  Fl_Widget* receiver = Fl::focus();
#if FL_API_VERSION < 10400
  if (receiver != fl_selection_requestor) receiver = nullptr;
#endif
  // Another text still coming is not interrupted: this answer is dropped.
  if (fieldPaste_.window != None || receipt_.phase != Receipt::Phase::kIdle) return true;
  fieldPaste_.window = answer.requestor;
  fieldPaste_.property = answer.property;
  if (receiver) fieldPaste_.receiver = std::make_unique<Fl_Widget_Tracker>(receiver);
  Fl::add_timeout(0, &Selection::receiveFieldPaste, this);
  return true;
}

void Selection::receiveFieldPaste(void* self) {
  Selection& selection = *static_cast<Selection*>(self);
  FieldPaste paste = std::move(selection.fieldPaste_);
  selection.fieldPaste_ = FieldPaste();
  if (fl_find(paste.window) == nullptr || selection.receipt_.phase != Receipt::Phase::kIdle) return;
  // The pieces are announced on the toolkit's window: its own events stay selected.
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(fl_display, paste.window, &attributes)) return;
  const long mask = attributes.your_event_mask;
  if (!(mask & PropertyChangeMask)) XSelectInput(fl_display, paste.window, mask | PropertyChangeMask);
  selection.receipt_ = Receipt();
  selection.receipt_.window = paste.window;
  selection.receipt_.property = paste.property;
  selection.receipt_.phase = Receipt::Phase::kPieces;
  // Deleting the property asks for the first piece.
  XDeleteProperty(fl_display, paste.window, paste.property);
  XFlush(fl_display);
  std::string text;
  bool received = false;
  try {
    ForeignClipboardText answer = selection.awaitReceipt(kClipboardWaitSeconds);
    received = answer.received;
    if (received) text = cellTextOf(answer.text.view());
  } catch (const std::bad_alloc&) {
    received = false;
  }
  if (!(mask & PropertyChangeMask) && fl_find(paste.window) != nullptr) XSelectInput(fl_display, paste.window, mask);
  Fl_Widget* receiver = paste.receiver ? paste.receiver->widget() : nullptr;
  if (received && receiver != nullptr && Fl::focus() == receiver) handOver(*receiver, text);
}

// Hands text to a widget's paste as the toolkit hands a text over.
void handOver(Fl_Widget& receiver, std::string& text) {
  if (text.size() > 0x7fffffff) return;
  char* const oldText = Fl::e_text;
  const int oldLength = Fl::e_length;
  const int oldEvent = Fl::e_number;
  Fl::e_text = &text[0];
  Fl::e_length = static_cast<int>(text.size());
  receiver.handle(Fl::e_number = FL_PASTE);
  Fl::e_number = oldEvent;
  Fl::e_text = oldText;
  Fl::e_length = oldLength;
}

void Selection::ask(Atom target) {
  receipt_.target = target;
  receipt_.phase = Receipt::Phase::kAwaitingAnswer;
  receipt_.window = window_;
  receipt_.property = atoms_.property;
  XDeleteProperty(fl_display, window_, atoms_.property);
  XConvertSelection(fl_display, atoms_.clipboard, target, atoms_.property, window_, CurrentTime);
  XFlush(fl_display);
}

// Appends the property's bytes to the text, read in pieces and deleted after
// the last one; type is what the owner called them. False when the property
// holds no bytes of 8 bits.
bool Selection::appendProperty(Atom& type) {
  long offset = 0;
  for (;;) {
    const PropertyRead read = readProperty(receipt_.window, receipt_.property, offset, kPieceBytes / 4, true);
    if (!read.ok) return false;
    type = read.type;
    if (read.format != 8) {
      XDeleteProperty(fl_display, receipt_.window, receipt_.property);
      return false;
    }
    const unsigned long count = read.count;
    const char* const bytesRead = reinterpret_cast<const char*>(read.data.get());
    if (type == XA_STRING) {
      // Latin-1: each piece converts on its own, a byte being a character.
      const std::string utf8 = latin1ToUtf8(std::string(bytesRead, count));
      keep(utf8.data(), utf8.size());
    } else {
      keep(bytesRead, count);
    }
    if (read.after == 0) return true;
    offset += static_cast<long>(count / 4);
  }
}

void Selection::keep(const char* bytes, size_t count) {
  if (count == 0) return;
  receipt_.bytes += count;
  if (receipt_.takenOver) return receipt_.watcher->more(bytes, count);
  receipt_.text.append(bytes, count);
  if (receipt_.watcher) receipt_.takenOver = receipt_.watcher->takesOver(receipt_.text);
}

// The best text form among the owner's targets, from the property; None
// when it offers no text (an image only).
Atom Selection::bestTextTarget() {
  const PropertyRead read = readProperty(window_, atoms_.property, 0, 4096, true);
  if (!read.ok || read.format != 32 || read.data == nullptr) return None;
  const Atom* offered = reinterpret_cast<const Atom*>(read.data.get());
  const unsigned long count = read.count;
  const Atom preferred[] = {atoms_.utf8, atoms_.textPlainUtf8, XA_STRING, atoms_.textPlain};
  for (Atom wanted : preferred) {
    if (std::find(offered, offered + count, wanted) != offered + count) return wanted;
  }
  return None;
}

void Selection::answerAsked(const XSelectionEvent& answer) {
  receipt_.progressed = true;
  if (receipt_.target == atoms_.targets) {
    // An owner that lists no targets may still give text when asked for it.
    const Atom best = answer.property == None ? atoms_.utf8 : bestTextTarget();
    if (best == None) {
      finishReceipt(false);
    } else {
      ask(best);
    }
    return;
  }
  if (answer.property == None) {
    // No UTF-8 text: perhaps Latin-1, else no text at all.
    if (receipt_.target == atoms_.utf8) {
      ask(XA_STRING);
    } else {
      finishReceipt(false);
    }
    return;
  }
  const PropertyRead head = readProperty(window_, atoms_.property, 0, 0, false);
  if (!head.ok) {
    finishReceipt(false);
    return;
  }
  Atom type = head.type;
  // The owner's size of a text in pieces is at most a lower bound (xclip
  // gives none): the text grows as the pieces come.
  if (type == atoms_.incr) {
    receipt_.phase = Receipt::Phase::kPieces;
    // Deleting the property asks for the first piece.
    XDeleteProperty(fl_display, window_, atoms_.property);
    XFlush(fl_display);
    return;
  }
  finishReceipt(appendProperty(type));
}

void Selection::takePiece() {
  receipt_.progressed = true;
  const size_t before = receipt_.bytes;
  Atom type = None;
  if (!appendProperty(type)) {
    finishReceipt(false);
    return;
  }
  // Taking the piece (deleting the property) asks for the next one; an empty
  // piece is the last.
  XFlush(fl_display);
  if (receipt_.bytes == before) finishReceipt(true);
}

void Selection::finishReceipt(bool received) {
  receipt_.received = received;
  receipt_.phase = Receipt::Phase::kDone;
}

ForeignClipboardText Selection::receive(double quietSeconds, ForeignTextWatcher* watcher) {
  receipt_ = Receipt();
  receipt_.watcher = watcher;
  ask(atoms_.targets);
  return awaitReceipt(quietSeconds);
}

ForeignClipboardText Selection::awaitReceipt(double quietSeconds) {
  const auto quiet = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(quietSeconds));
  Clock::time_point lastProgress = Clock::now();
  while (receipt_.phase != Receipt::Phase::kDone) {
    if (receipt_.progressed) {
      receipt_.progressed = false;
      lastProgress = Clock::now();
    }
    const double left = std::chrono::duration<double>(lastProgress + quiet - Clock::now()).count();
    if (left <= 0) break;
    Fl::wait(left);
  }
  const bool done = receipt_.phase == Receipt::Phase::kDone;
  // Pieces that still come for a receipt given up are not taken.
  receipt_.phase = Receipt::Phase::kIdle;
  if (receipt_.outOfMemory) {
    receipt_ = Receipt();
    throw std::bad_alloc();
  }
  ForeignClipboardText result;
  if (!done || !receipt_.received) {
    receipt_ = Receipt();
    return result;
  }
  result.received = true;
  result.text = std::move(receipt_.text);
  receipt_ = Receipt();
  return result;
}

int filterEvent(void* event, void*) { return Selection::instance().filter(*static_cast<XEvent*>(event)) ? 1 : 0; }

// From the start: the toolkit's text fields may ask for the clipboard before
// any command of this program does. Registering needs no display yet.
const bool kFilterInstalled = (Fl::add_system_handler(&filterEvent, nullptr), true);

}  // namespace

ClipboardHolder clipboardHolder() { return Selection::instance().holder(); }

bool servesClipboardTextItself(size_t size) { return size == 0 || size > Selection::instance().wholeRequestLimit(); }

void serveClipboardText(std::string text) { Selection::instance().serve(std::move(text)); }

std::shared_ptr<const std::string> servedClipboardText() { return Selection::instance().served(); }

void copyThroughToolkit(const std::string& text) { Selection::instance().copyThroughToolkit(text); }

ForeignClipboardText receiveForeignClipboardText(double quietSeconds, ForeignTextWatcher* watcher) {
  return Selection::instance().receive(quietSeconds, watcher);
}

#endif
