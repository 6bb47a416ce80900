// File services for writing output files safely, one file per platform.
// Handles are small integers; kNoFile stands for "none" and every function
// that returns a handle returns kNoFile when it fails.
#pragma once

#include <cstddef>
#include <string>

using FileHandle = int;
constexpr FileHandle kNoFile = -1;

enum class FileKind { kMissing, kRegular, kOther };

// What path names now: nothing, a regular file, or anything else (a folder,
// a device, a pipe). Symbolic links are followed.
FileKind fileKind(const std::string& path);

// Whether a and b name one file: the same device and file number when both
// exist (links and other spellings of a path included); otherwise the same
// path once "." and ".." and links of its existing part are resolved.
bool sameFile(const std::string& a, const std::string& b);

// The path that writing to path must replace: symbolic links are followed to
// the file they finally name, even when that file does not exist yet. Gives
// path itself when it is no link, and when the links loop or cannot be read.
std::string resolveLinks(const std::string& path);

// Creates a new file with a unique name in the folder of target, open for
// writing, readable only by its owner; stores its name in createdPath.
FileHandle createFileBeside(const std::string& target, std::string& createdPath);

// True when this process may write the existing file path (its effective
// user and groups, as opening it for writing would check).
bool mayWriteFile(const std::string& path);

// Opens an existing file for writing without replacing it (devices, pipes).
FileHandle openForWriting(const std::string& path);

// Writes all size bytes; false on any error.
bool writeToFile(FileHandle file, const char* data, size_t size);

// Gives file the permission bits (and, where allowed, the owner) of
// modelPath; when modelPath does not exist, the mode a newly created file
// would get. False when the mode cannot be set.
bool adoptFileMode(FileHandle file, const std::string& modelPath);

// Flushes the file to storage when sync is set, then closes it; false when
// either step fails. The handle is closed in every case.
bool closeFile(FileHandle file, bool sync);

// Renames from over to in one step; false when it fails (to stays as it was).
bool replaceFile(const std::string& from, const std::string& to);

// Removes a file; failures are ignored.
void removeFile(const std::string& path);
