// The one HTTP request of the program: the update server's latest version.
// Only this file's .cpp knows the HTTP client library.
#pragma once

#include <string>

// Where the update check asks.
struct UpdateServer {
  std::string host;
  int port = 80;
};

struct VersionReply {
  // kUnreachable: no connection; kNoAnswer: connected, but no answer came
  // before the time-out or the connection closed.
  enum Failure { kNone, kUnreachable, kNoAnswer };
  Failure failure = kNone;  // kNone: the server answered, with status and body
  int status = 0;
  std::string body;
};

// Connection, read and write time-outs of the request, in seconds.
constexpr int kUpdateTimeoutSeconds = 3;

// One GET of "/version.txt" from the server, without headers of the
// program's own; blocks until the answer or a time-out. Never throws.
VersionReply fetchLatestVersion(const UpdateServer& server);
