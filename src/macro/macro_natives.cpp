/*
 * Implements the global functions that a macro calls to read and write cells, flag rows, print,
 * and store values. Each native checks its arguments on the engine's stack, finds the shared
 * MacroRunState through the heap's user data, and works on the table, output or lists held there.
 * Text is converted at this boundary in both directions, through the state's buffers. Work that
 * may throw runs inside guarded, whose false result is turned into a script error.
 */
#include "macro/macro_natives.h"

#include <duktape.h>

#include <climits>
#include <cmath>
#include <string_view>

#include "macro/engine_text.h"
#include "table/csv_table.h"
#include "text/text_helpers.h"

// The natives leave by a long jump when the engine raises an error inside
// one of its calls, so they keep no local with a destructor alive across
// such a call, and no C++ exception may leave them into the engine's C code.
namespace {

// Works only on a heap created with a MacroRunState as its user data; the cast checks nothing.
MacroRunState& stateOf(duk_context* context) {
  duk_memory_functions functions;
  duk_get_memory_functions(context, &functions);
  return *static_cast<MacroRunState*>(functions.udata);
}

bool isNumberAt(duk_context* context, duk_idx_t index) { return duk_get_type(context, index) == DUK_TYPE_NUMBER; }

bool hasRowAndColumn(duk_context* context) {
  return duk_get_top(context) == 2 && isNumberAt(context, 0) && isNumberAt(context, 1);
}

// Runs work and tells whether it finished without an exception.
template <class Work>
bool guarded(Work&& work) noexcept {
  try {
    work();
    return true;
  } catch (...) {
    return false;
  }
}

// The engine text of a string or number argument (numbers as JavaScript
// writes them); empty for every other type.
std::string_view stringOrNumberText(duk_context* context, duk_idx_t index) {
  const duk_int_t type = duk_get_type(context, index);
  // Other types are refused before the conversion, so an object's own toString is not run here.
  if (type != DUK_TYPE_STRING && type != DUK_TYPE_NUMBER) return {};
  duk_size_t length = 0;
  // Converts the argument in place on the stack, which keeps the bytes alive for the view while
  // the native runs.
  const char* bytes = duk_to_lstring(context, index, &length);
  return std::string_view(bytes, length);
}

// The cell that the two number arguments address; empty outside the table.
std::string_view addressedCell(duk_context* context, const MacroRunState& state) {
  if (!state.table) return {};
  const int row = tableIndexOf(duk_get_number(context, 0));
  const int col = tableIndexOf(duk_get_number(context, 1));
  return state.table->rowStore().cellView(row, col);
}

duk_ret_t jsSetCell(duk_context* context) {
  // Returning 0 hands the script undefined, so a call with the wrong arguments is ignored rather
  // than raised as an error.
  if (duk_get_top(context) != 3 || !isNumberAt(context, 0) || !isNumberAt(context, 1)) return 0;
  MacroRunState& state = stateOf(context);
  const int row = tableIndexOf(duk_get_number(context, 0));
  const int col = tableIndexOf(duk_get_number(context, 1));
  // Fetched outside guarded, because this engine call may leave by a long jump.
  const std::string_view value = stringOrNumberText(context, 2);
  const bool written = guarded([&] {
    state.text.assign(asUtf8(value, state.converted));
    if (state.table) state.table->setCell(state.text, row, col);
  });
  if (!written) return DUK_RET_RANGE_ERROR;
  state.tableChanged = true;
  return 0;
}

duk_ret_t jsGetString(duk_context* context) {
  if (!hasRowAndColumn(context)) return 0;
  MacroRunState& state = stateOf(context);
  const std::string_view cell = addressedCell(context, state);
  std::string_view text;
  if (!guarded([&] { text = asEngineText(cell, state.converted); })) return DUK_RET_RANGE_ERROR;
  // The engine makes its own copy of the bytes, so the next native call may reuse the buffer.
  duk_push_lstring(context, text.data(), text.size());
  return 1;
}

duk_ret_t jsGetInt(duk_context* context) {
  if (!hasRowAndColumn(context)) return 0;
  int32_t value = 0;
  // A cell with no leading number gives undefined, which a script can tell from a cell holding 0.
  if (!parseLeadingInt32(addressedCell(context, stateOf(context)), value)) return 0;
  duk_push_int(context, value);
  return 1;
}

duk_ret_t jsGetFloat(duk_context* context) {
  if (!hasRowAndColumn(context)) return 0;
  double value = 0;
  if (!parseLeadingDouble(addressedCell(context, stateOf(context)), value)) return 0;
  duk_push_number(context, value);
  return 1;
}

duk_ret_t jsFlagRow(duk_context* context) {
  if (duk_get_top(context) != 1) return 0;
  // First: the conversion may run the script's own valueOf.
  const double number = duk_to_number(context, 0);
  MacroRunState& state = stateOf(context);
  const int row = tableIndexOf(number);
  if (row >= 0 && state.table && !guarded([&] { state.table->setRowFlag(row, true); })) return DUK_RET_RANGE_ERROR;
  // The number is returned even when no row was flagged: 2.7 flags row 2 and returns 2, -3 flags
  // nothing and returns -3, and NaN flags row 0 and returns 0.
  duk_push_number(context, std::isnan(number) ? 0 : std::trunc(number));
  return 1;
}

duk_ret_t jsPrintln(duk_context* context) {
  MacroRunState& state = stateOf(context);
  if (!state.output) return 0;
  state.text.clear();
  const duk_idx_t count = duk_get_top(context);
  for (duk_idx_t index = 0; index < count; ++index) {
    const std::string_view piece = stringOrNumberText(context, index);
    // Pieces are joined without a separator, so println("a", 1) writes "a1" followed by a space
    // and a line feed. Arguments that are neither strings nor numbers add nothing.
    if (!guarded([&] { state.text += asUtf8(piece, state.converted); })) return DUK_RET_RANGE_ERROR;
  }
  if (!guarded([&] {
        state.text += " \n";
        appendMacroOutput(state.output, state.text);
      })) {
    return DUK_RET_ERROR;
  }
  return 0;
}

// Casting a double outside the int range is undefined in C++, so the limits are tested first: 3e9
// becomes INT_MAX. Unlike tableIndexOf, this keeps negative numbers.
int clampedInt(double number) {
  if (std::isnan(number)) return 0;
  if (number <= INT_MIN) return INT_MIN;
  if (number >= INT_MAX) return INT_MAX;
  return static_cast<int>(number);
}

duk_ret_t jsStoreInts(duk_context* context) {
  MacroRunState& state = stateOf(context);
  // Cleared before the arguments are looked at, so each call replaces the former list, and a call
  // without numbers leaves it empty.
  state.storedInts.clear();
  const duk_idx_t count = duk_get_top(context);
  for (duk_idx_t index = 0; index < count; ++index) {
    if (!isNumberAt(context, index)) continue;
    const int value = clampedInt(duk_get_number(context, index));
    if (!guarded([&] { state.storedInts.push_back(value); })) return DUK_RET_RANGE_ERROR;
  }
  return 0;
}

duk_ret_t jsStoreStrings(duk_context* context) {
  MacroRunState& state = stateOf(context);
  state.storedStrings.clear();
  const duk_idx_t count = duk_get_top(context);
  for (duk_idx_t index = 0; index < count; ++index) {
    // Numbers are skipped here, not converted as println does.
    if (duk_get_type(context, index) != DUK_TYPE_STRING) continue;
    duk_size_t length = 0;
    const char* bytes = duk_get_lstring(context, index, &length);
    const std::string_view text(bytes, length);
    if (!guarded([&] { state.storedStrings.emplace_back(asUtf8(text, state.converted)); })) {
      return DUK_RET_RANGE_ERROR;
    }
  }
  return 0;
}

struct Native {
  const char* name;
  duk_c_function function;
};

// In this order the globals are made.
const Native kNatives[] = {
    {"setCell", jsSetCell},        {"getString", jsGetString},
    {"getInt", jsGetInt},          {"getFloat", jsGetFloat},
    {"flagRow", jsFlagRow},        {"println", jsPrintln},
    {"__storeInts", jsStoreInts},  {"__storeStrings", jsStoreStrings},
    {"__println", jsStoreStrings},
};
}  // namespace

void appendMacroOutput(const MacroOutput& output, const std::string& text) {
  if (output) output(text);
}

int tableIndexOf(double number) {
  if (std::isnan(number)) return 0;
  const double integer = std::trunc(number);
  // Tested after the cut, so -0.5 becomes a zero and addresses index 0, while -1 and infinity give
  // -1. Testing the double also keeps the cast in range.
  if (integer < 0 || integer > INT_MAX) return -1;
  return static_cast<int>(integer);
}

void installMacroNatives(duk_context* context) {
  for (const Native& native : kNatives) {
    // With DUK_VARARGS the stack holds exactly the arguments passed, which the duk_get_top checks
    // depend on; a fixed count would pad or cut them.
    duk_push_c_function(context, native.function, DUK_VARARGS);
    duk_put_global_string(context, native.name);
  }
}
