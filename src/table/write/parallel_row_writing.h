// Writing a table's rows on worker threads: rows are encoded in ranges into
// buffers, and the calling thread appends the buffers to the file in row
// order and reports the progress of each range once it is written.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "table/write/safe_output_file.h"

// Rows a writing task encodes; below two tasks' worth a write keeps one thread.
constexpr int64_t kRowsPerWriteTask = 16384;

// Encodes rows begin..end-1 into bytes on a worker. Returns -1 when every
// row was encoded, else the first row that could not be (its bytes and the
// rest of the range are left out).
using RangeEncoder = std::function<int64_t(int64_t begin, int64_t end, std::string& bytes)>;
// Runs on the calling thread once rows begin..end-1 are in the file.
using RangeWritten = std::function<void(int64_t begin, int64_t end)>;

// True when rows first..last are many enough for the workers.
bool writeRowsOnWorkers(int64_t first, int64_t last);

// Encodes rows first..last (both included) and appends them to out in
// order. Stops at the first row that could not be encoded (after reporting
// the rows before it) or at a failed write. False when a row could not be
// encoded or memory ran out; a failed write shows in out.failed().
bool writeRowsInParallel(SafeOutputFile& out, int64_t first, int64_t last, const RangeEncoder& encode,
                         const RangeWritten& written);
