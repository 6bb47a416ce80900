#include "macro/script_regex.h"

#include <duktape.h>

#include "macro/engine_text.h"

namespace {
// Value stack of the search's thread: the factory, the current expression
// and its replace function, and RegExp.prototype.exec, which a test calls
// on the expression directly.
constexpr duk_idx_t kFactory = 0;
constexpr duk_idx_t kExpression = 1;
constexpr duk_idx_t kReplace = 2;
constexpr duk_idx_t kExec = 3;
constexpr duk_idx_t kNoThis = -1;

// The expression is built from data. A replace counts what it replaced as
// the number of matches that String.prototype.match finds. While most texts
// hold no match, one test passes them over; while most do, the test is left
// out. A replacement without "$" is handed back by a function that counts
// its calls, which spares the second pass over the text that match makes.
// None of this changes a result, only the work.
const char kFactorySource[] =
    "(function (pattern, flags) {\n"
    "  var re = new RegExp(pattern, flags);\n"
    "  var count = 0, plain = '', likelyHit = 0;\n"
    "  function counted() { ++count; return plain; }\n"
    "  function replaced(text, replacement) {\n"
    "    if (replacement.indexOf('$') < 0) {\n"
    "      count = 0;\n"
    "      plain = replacement;\n"
    "      var out = text.replace(re, counted);\n"
    "      return count ? [count, out] : 0;\n"
    "    }\n"
    "    var found = text.match(re);\n"
    "    return found ? [found.length, text.replace(re, replacement)] : 0;\n"
    "  }\n"
    "  return [\n"
    "    re,\n"
    "    function (text, replacement) {\n"
    "      if (likelyHit < 0.5) {\n"
    "        re.lastIndex = 0;\n"
    "        if (!re.test(text)) { likelyHit *= 0.875; return 0; }\n"
    "      }\n"
    "      var result = replaced(text, replacement);\n"
    "      likelyHit = likelyHit * 0.875 + (result ? 0.125 : 0);\n"
    "      return result;\n"
    "    }\n"
    "  ];\n"
    "})";

const char kThreadKey[] = "searchThread";

// Steps of a call that run under the engine's protection, so that an error
// (out of memory included) comes back as a value.
struct CallFrame {
  duk_idx_t function;
  duk_idx_t self;  // the value of this, or kNoThis
  int argumentCount;
};

duk_ret_t callUnderProtection(duk_context* thread, void* data) {
  const CallFrame& frame = *static_cast<const CallFrame*>(data);
  duk_dup(thread, frame.function);
  if (frame.self == kNoThis) {
    duk_push_undefined(thread);
  } else {
    duk_dup(thread, frame.self);
  }
  // The function and its this go below the arguments.
  duk_insert(thread, -frame.argumentCount - 2);
  duk_insert(thread, -frame.argumentCount - 2);
  duk_call_method(thread, frame.argumentCount);
  return 1;
}
}  // namespace

ScriptRegex::ScriptRegex(duk_hthread* context) {
  duk_push_heap_stash(context);
  duk_push_thread_new_globalenv(context);
  thread_ = duk_get_context(context, -1);
  duk_put_prop_string(context, -2, kThreadKey);
  duk_pop(context);
  if (duk_peval_string(thread_, kFactorySource) != 0) {
    takeError();
    duk_set_top(thread_, 0);
    return;
  }
  duk_push_undefined(thread_);
  duk_push_undefined(thread_);
  duk_get_global_string(thread_, "RegExp");
  duk_get_prop_string(thread_, -1, "prototype");
  duk_get_prop_string(thread_, -1, "exec");
  duk_remove(thread_, -2);
  duk_remove(thread_, -2);
  ready_ = true;
}

void ScriptRegex::takeError() {
  duk_size_t length = 0;
  const char* bytes = duk_safe_to_lstring(thread_, -1, &length);
  error_.assign(asUtf8(std::string_view(bytes, length), buffer_));
  duk_pop(thread_);
}

void ScriptRegex::pushText(std::string_view text) {
  const std::string_view converted = asEngineText(text, buffer_);
  duk_push_lstring(thread_, converted.data(), converted.size());
}

bool ScriptRegex::compile(const std::string& pattern, const std::string& flags) {
  if (!ready_) {
    if (error_.empty()) error_ = "The search could not be set up in the script engine.";
    return false;
  }
  if (compiled_ && pattern == pattern_ && flags == flags_) return true;
  compiled_ = false;
  error_.clear();
  pushText(pattern);
  pushText(flags);
  CallFrame frame{kFactory, kNoThis, 2};
  if (duk_safe_call(thread_, callUnderProtection, &frame, 2, 1) != DUK_EXEC_SUCCESS) {
    takeError();
    return false;
  }
  duk_get_prop_index(thread_, -1, 0);
  duk_replace(thread_, kExpression);
  duk_get_prop_index(thread_, -1, 1);
  duk_replace(thread_, kReplace);
  duk_pop(thread_);
  pattern_ = pattern;
  flags_ = flags;
  compiled_ = true;
  return true;
}

bool ScriptRegex::test(std::string_view text) {
  error_.clear();
  if (!compiled_) {
    error_ = "No regular expression is compiled.";
    return false;
  }
  pushText(text);
  CallFrame frame{kExec, kExpression, 1};
  if (duk_safe_call(thread_, callUnderProtection, &frame, 1, 1) != DUK_EXEC_SUCCESS) {
    takeError();
    return false;
  }
  const bool found = !duk_is_null(thread_, -1);
  duk_pop(thread_);
  return found;
}

int ScriptRegex::replace(std::string_view text, std::string_view replacement, std::string& out) {
  error_.clear();
  if (!compiled_) {
    error_ = "No regular expression is compiled.";
    return -1;
  }
  pushText(text);
  pushText(replacement);
  CallFrame frame{kReplace, kNoThis, 2};
  if (duk_safe_call(thread_, callUnderProtection, &frame, 2, 1) != DUK_EXEC_SUCCESS) {
    takeError();
    return -1;
  }
  int count = 0;
  if (duk_is_array(thread_, -1)) {
    duk_get_prop_index(thread_, -1, 0);
    count = duk_get_int(thread_, -1);
    duk_get_prop_index(thread_, -2, 1);
    duk_size_t length = 0;
    const char* bytes = duk_get_lstring(thread_, -1, &length);
    out.assign(asUtf8(std::string_view(bytes, length), buffer_));
    duk_pop_2(thread_);
  }
  duk_pop(thread_);
  return count;
}
