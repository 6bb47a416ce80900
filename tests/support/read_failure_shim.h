// Makes reads of one file fail with EIO once a number of its bytes were
// read, as a failing disk does. Every other read passes through unchanged.
// The shim replaces the C library's read(): linked into a test program it
// is armed with failReadsOf; loaded into another program with LD_PRELOAD it
// is armed from the environment (QUILLSET_FAIL_READS_OF names the file,
// QUILLSET_FAIL_READS_AFTER the bytes that still succeed).
#pragma once

#include <string>

// From now on, reads of path (through any descriptor, opened before or
// after) fail once allowedBytes of it were read in all; path "" disarms.
void failReadsOf(const std::string& path, long long allowedBytes);
