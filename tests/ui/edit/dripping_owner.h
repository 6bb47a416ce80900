// Another program that owns the clipboard and hands its text over in pieces
// (the INCR protocol), slowly: each piece follows the reader's request for
// it after a pause. It runs on a thread of its own with a display connection
// of its own, so that this program must answer it through its event loop.
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class DrippingOwner {
 public:
  // pieces: the text's pieces in order; an empty piece is sent after them.
  // After sent pieces (the empty one counted) the owner hands nothing more
  // over, as one that stopped answering.
  DrippingOwner(std::vector<std::string> pieces, std::chrono::milliseconds pause, size_t sent = SIZE_MAX)
      : pieces_(std::move(pieces)), pause_(pause), sent_(sent) {
    pieces_.emplace_back();
    display_ = XOpenDisplay(nullptr);
    if (display_ == nullptr) return;
    clipboard_ = XInternAtom(display_, "CLIPBOARD", False);
    utf8_ = XInternAtom(display_, "UTF8_STRING", False);
    incr_ = XInternAtom(display_, "INCR", False);
    window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(display_, clipboard_, window_, CurrentTime);
    XSync(display_, False);
    thread_ = std::thread([this] { serve(); });
  }
  ~DrippingOwner() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
    if (display_ != nullptr) XCloseDisplay(display_);
  }
  DrippingOwner(const DrippingOwner&) = delete;
  DrippingOwner& operator=(const DrippingOwner&) = delete;

  bool owns() const { return display_ != nullptr; }
  // Every piece, the closing empty one included, was sent.
  bool finished() const { return finished_; }

 private:
  void serve() {
    const int fd = ConnectionNumber(display_);
    while (!stopping()) {
      while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type == SelectionRequest) answer(event.xselectionrequest);
        if (event.type == PropertyNotify && event.xproperty.state == PropertyDelete &&
            event.xproperty.window == requestor_ && event.xproperty.atom == property_) {
          sendNextPiece();
        }
      }
      pollfd wait{fd, POLLIN, 0};
      poll(&wait, 1, 20);
    }
  }

  void answer(const XSelectionRequestEvent& request) {
    XSelectionEvent reply{};
    reply.type = SelectionNotify;
    reply.requestor = request.requestor;
    reply.selection = request.selection;
    reply.target = request.target;
    reply.time = request.time;
    reply.property = None;
    if (request.target == utf8_ && requestor_ == None) {
      requestor_ = request.requestor;
      property_ = request.property;
      XSelectInput(display_, requestor_, PropertyChangeMask);
      long size = 0;
      for (const std::string& piece : pieces_) size += static_cast<long>(piece.size());
      XChangeProperty(display_, requestor_, property_, incr_, 32, PropModeReplace,
                      reinterpret_cast<unsigned char*>(&size), 1);
      reply.property = property_;
    }
    XSendEvent(display_, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
    XFlush(display_);
  }

  void sendNextPiece() {
    if (next_ >= pieces_.size() || next_ >= sent_) return;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      if (wake_.wait_for(lock, pause_, [this] { return stopping_; })) return;
    }
    const std::string& piece = pieces_[next_++];
    XChangeProperty(display_, requestor_, property_, utf8_, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(piece.data()), static_cast<int>(piece.size()));
    XFlush(display_);
    if (next_ == pieces_.size()) finished_ = true;
  }

  bool stopping() {
    std::lock_guard<std::mutex> lock(mutex_);
    return stopping_;
  }

  std::vector<std::string> pieces_;
  std::chrono::milliseconds pause_;
  size_t sent_;
  Display* display_ = nullptr;
  Window window_ = None;
  Atom clipboard_ = None, utf8_ = None, incr_ = None;
  Window requestor_ = None;
  Atom property_ = None;
  size_t next_ = 0;
  std::atomic<bool> finished_{false};
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::thread thread_;
};
