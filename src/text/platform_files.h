// File services for writing output files safely, one file per platform.
// Handles are small integers; kNoFile stands for "none" and every function
// that returns a handle returns kNoFile when it fails.
#pragma once

#include <cstddef>
#include <string>

using FileHandle = int;
constexpr FileHandle kNoFile = -1;

// kDevice: a character or block device. kOther: a folder, a pipe or a
// socket. kLinkLoop: symbolic links that loop (or nest too deep).
enum class FileKind { kMissing, kRegular, kDevice, kOther, kLinkLoop };

// What path names now. Symbolic links are followed.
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
// reading and writing, readable only by its owner, and locked (flock) for as
// long as the handle is open, so that removeAbandonedTemporaries leaves it
// alone; stores its name in createdPath.
FileHandle createFileBeside(const std::string& target, std::string& createdPath);
// The same in the program's own folder under the user's home (made when
// missing), for a target whose folder takes no new file.
FileHandle createFileInProgramFolder(const std::string& target, std::string& createdPath);

// Removes the files that createFileBeside and createFileInProgramFolder
// made for target and that no process holds any more: what a save that was
// killed left behind. Failures are ignored.
void removeAbandonedTemporaries(const std::string& target);

// True when this process may write the existing file path (its effective
// user and groups, as opening it for writing would check).
bool mayWriteFile(const std::string& path);

// Opens an existing device for writing without replacing it; kNoFile when
// path names anything else by then (opening never waits for a pipe's reader).
FileHandle openForWriting(const std::string& path);

// Writes all size bytes; false on any error.
bool writeToFile(FileHandle file, const char* data, size_t size);

enum class AdoptedAttributes {
  kAll,     // the new file may take the old one's place and loses nothing
  kNotAll,  // a rename would lose something: more links, the owner or
            // group, extended attributes (ACLs among them)
  kFailed,  // the permission bits could not be set
};
// Gives file the permission bits, owner, group and extended attributes of
// modelPath as far as this process may; when modelPath does not exist, the
// mode a newly created file would get.
AdoptedAttributes adoptFileAttributes(FileHandle file, const std::string& modelPath);

// Flushes the file to storage; false when that fails.
bool syncFile(FileHandle file);
// Flushes the file to storage when sync is set, then closes it; false when
// either step fails. The handle is closed in every case.
bool closeFile(FileHandle file, bool sync);

// Renames from over to in one step and flushes the folder, so that the new
// name survives a power loss; false when the rename fails (to stays as it was).
bool replaceFile(const std::string& from, const std::string& to);

// Renames temporary, which createFileBeside or createFileInProgramFolder
// made, to a name that removeAbandonedTemporaries never removes, stored in
// keptPath. False when the rename fails.
bool keepTemporary(const std::string& temporary, std::string& keptPath);

// Copies all of from (from its start) into the existing file to, in place:
// its name, links, owner and attributes stay; to ends up as long as from
// and flushed to storage. False when any step fails, to then half written.
bool copyIntoFile(FileHandle from, const std::string& to);

// Removes a file; failures are ignored.
void removeFile(const std::string& path);
