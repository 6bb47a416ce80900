// Makes writes into one file fail with EIO once a number of bytes were
// written into it, as a failing disk does; every other write passes through
// unchanged. Linked into a test program, the shim replaces the C library's
// write().
#pragma once

#include <string>

// From now on, writes into the file that path names now (through any
// descriptor or name) fail once allowedBytes were written into it in all; "" disarms.
void failWritesOf(const std::string& path, long long allowedBytes);
