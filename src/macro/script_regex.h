// ECMAScript regular expressions for the table search, run in the script
// engine. They live in a global environment of their own, with built-ins
// that no macro reaches, and the pattern, the replacement and every text
// reach the engine as data, never as script source.
#pragma once

#include <string>
#include <string_view>

struct duk_hthread;

class ScriptRegex {
 public:
  // Sets up the search's own environment in the engine of context.
  explicit ScriptRegex(duk_hthread* context);
  ScriptRegex(const ScriptRegex&) = delete;
  ScriptRegex& operator=(const ScriptRegex&) = delete;

  // Makes new RegExp(pattern, flags) the current expression; false with the
  // engine's message in error() when it does not compile. Compiling the
  // current pattern and flags again costs nothing.
  bool compile(const std::string& pattern, const std::string& flags);

  // The current expression's exec on text found a match. Error: false with
  // the message in error() (and failed() true).
  bool test(std::string_view text);
  // Every match in text replaced as String.prototype.replace does with the
  // current expression (give it the "g" flag) and replacement, where $&, $1
  // and $$ work. Returns the number of matches that text.match finds; 0
  // leaves out untouched. -1 on an error, with the message in error().
  int replace(std::string_view text, std::string_view replacement, std::string& out);

  const std::string& error() const { return error_; }
  bool failed() const { return !error_.empty(); }

 private:
  void takeError();
  void pushText(std::string_view text);

  duk_hthread* thread_ = nullptr;  // the search's environment; kept alive by the heap stash
  bool ready_ = false;
  std::string pattern_;
  std::string flags_;
  bool compiled_ = false;
  std::string error_;
  std::string buffer_;
};
