// The values of the event being handled, read once at the top of a handler.
// Whatever processes pending events meanwhile (a status-line update, a
// modified mark, a progress report, a dialog) leaves the toolkit's event
// state holding the next event's values: handlers read this copy instead, and
// put it back before they hand the event on to the toolkit's own handling.
#pragma once

#include <string>

#include <FL/Enumerations.H>

struct EventValues {
  int event = 0;
  int x = 0;
  int y = 0;
  int xRoot = 0;
  int yRoot = 0;
  int dx = 0;
  int dy = 0;
  int state = 0;
  int clicks = 0;
  int isClick = 0;
  int keysym = 0;
  int originalKeysym = 0;
  std::string text;

  // The toolkit's values of the event now being handled, event its number.
  static EventValues current(int event);
  // Puts these values back as the toolkit's (the text as a copy that stays
  // valid until the next restore).
  void restore() const;

  bool held(int modifiers) const { return (state & modifiers) != 0; }
  // As Fl::event_button (meaningful for pushes and releases).
  int button() const { return keysym - FL_Button; }
  int key() const { return keysym; }
};

// Reads the event's values when built and puts them back when destroyed, so
// that the code that dispatched the event finds it as it was.
class HeldEvent {
 public:
  explicit HeldEvent(int event) : values(EventValues::current(event)) {}
  ~HeldEvent() { values.restore(); }
  HeldEvent(const HeldEvent&) = delete;
  HeldEvent& operator=(const HeldEvent&) = delete;
  const EventValues& operator*() const { return values; }
  const EventValues* operator->() const { return &values; }
  void restore() const { values.restore(); }

 private:
  const EventValues values;
};
