// The one HTTP request of the program: the update server's latest version.
// Only this file's .cpp knows the HTTP client library.
#pragma once

#include <cstddef>
#include <string>

// Where the update check asks.
struct UpdateServer {
  std::string host;
  int port = 80;
};

struct VersionReply {
  // kUnreachable: no connection; kNoAnswer: connected, but no answer came
  // before a time-out or the deadline, or the connection closed; kTooLong:
  // the answer's body is longer than kMaxVersionBodyBytes.
  enum Failure { kNone, kUnreachable, kNoAnswer, kTooLong };
  Failure failure = kNone;  // kNone: the server answered, with status and body
  int status = 0;
  std::string body;
};

// Connection, read and write time-outs of the request, in seconds.
constexpr int kUpdateTimeoutSeconds = 3;
// The whole request, from the name lookup to the end of the body, ends
// this many seconds after it started, however the server sends its bytes.
constexpr int kUpdateDeadlineSeconds = 5;
// Longest body taken: the answer is a version number.
constexpr size_t kMaxVersionBodyBytes = 64 * 1024;

// One GET of "/version.txt" from the server, without headers of the
// program's own and without following redirects; blocks until the answer,
// a time-out or the deadline. The request runs on a thread of its own,
// which is left to end by itself when the deadline passes (a name lookup
// cannot be cut short). Never throws.
VersionReply fetchLatestVersion(const UpdateServer& server);
