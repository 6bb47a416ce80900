/*
 * Fetches the version text on a detached thread while the caller waits for it no longer than the
 * deadline. Both sides hold the same Exchange through a shared pointer, so whichever ends last
 * frees it. The thread announces its socket there and later leaves its reply; a caller that gives
 * up marks the exchange abandoned and shuts the socket down, which makes the request end soon
 * after.
 */
#include "ui/help/version_fetch.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

#include <httplib.h>

namespace {

using Clock = std::chrono::steady_clock;

// What the request's thread and the waiting check share; the thread may
// outlive the check.
struct Exchange {
  // Held for every access to the fields below, from either thread.
  std::mutex mutex;
  std::condition_variable finished;
  // Tells a finished request from a spurious wake-up, and from one that finished before the wait
  // began.
  bool done = false;
  bool abandoned = false;  // the check stopped waiting
  // A duplicate of the request's socket while it is open: shutting it down
  // ends every read and write of the request at once, and the number stays
  // ours until it is closed, so it can never name another file.
  int socket = -1;
  VersionReply reply;
};

// Called on the request's thread for each socket the client creates, before it connects, so the
// deadline can cut short the connecting as well.
void watchSocket(Exchange& exchange, int socket) {
  std::lock_guard<std::mutex> lock(exchange.mutex);
  // The deadline passed before this socket existed, for example during a slow name lookup, so the
  // waiting side had nothing to shut down and it is done here.
  if (exchange.abandoned) {
    ::shutdown(socket, SHUT_RDWR);
    return;
  }
  // A host with several addresses can make the client try one socket after another; only the
  // latest duplicate is kept.
  if (exchange.socket >= 0) ::close(exchange.socket);
  exchange.socket = ::fcntl(socket, F_DUPFD_CLOEXEC, 0);
}

bool announcesTooLong(const httplib::Response& response) {
  if (!response.has_header("Content-Length")) return false;
  const std::string length = response.get_header_value("Content-Length");
  // A length of 65536 passes and 65537 does not. Without the header, or with one that is no
  // number, the content callback's count decides.
  return std::strtoull(length.c_str(), nullptr, 10) > kMaxVersionBodyBytes;
}

VersionReply replyOf(const httplib::Result& result, std::string body, bool tooLong) {
  VersionReply reply;
  // Tested first: a callback that refuses the body makes the client report Canceled, which would
  // otherwise read as no answer.
  if (tooLong) {
    reply.failure = VersionReply::kTooLong;
  } else if (!result) {
    const httplib::Error error = result.error();
    const bool connected =
        error == httplib::Error::Read || error == httplib::Error::Write || error == httplib::Error::Canceled;
    reply.failure = connected ? VersionReply::kNoAnswer : VersionReply::kUnreachable;
  } else {
    reply.status = result->status;
    reply.body = std::move(body);
  }
  return reply;
}

VersionReply request(const std::shared_ptr<Exchange>& exchange, const UpdateServer& server,
                     Clock::time_point deadline) {
  httplib::Client client(server.host, server.port);
  client.set_connection_timeout(kUpdateTimeoutSeconds, 0);
  client.set_read_timeout(kUpdateTimeoutSeconds, 0);
  client.set_write_timeout(kUpdateTimeoutSeconds, 0);
  client.set_follow_location(false);
  client.set_socket_options([exchange](socket_t socket) { watchSocket(*exchange, socket); });
  std::string body;
  bool tooLong = false;
  const auto headers = [&](const httplib::Response& response) {
    tooLong = announcesTooLong(response);
    return !tooLong && Clock::now() < deadline;
  };
  const auto content = [&](const char* data, size_t size) {
    // Counted before appending, so body never grows past the limit even when the server announced
    // no length.
    tooLong = body.size() + size > kMaxVersionBodyBytes;
    if (tooLong || Clock::now() >= deadline) return false;
    body.append(data, size);
    return true;
  };
  const httplib::Result result = client.Get("/version.txt", headers, content);
  return replyOf(result, std::move(body), tooLong);
}

// Entry point of the detached thread. An exception leaving it would end the program, so a throw
// becomes a reply and the waiting check is still woken.
void runRequest(const std::shared_ptr<Exchange>& exchange, const UpdateServer& server, Clock::time_point deadline) {
  VersionReply reply;
  try {
    reply = request(exchange, server, deadline);
  } catch (const std::exception&) {
    reply = VersionReply{};
    reply.failure = VersionReply::kUnreachable;
  }
  {
    // Closing and resetting the duplicate under the lock keeps the waiting side from shutting down
    // a number that is already closed.
    std::lock_guard<std::mutex> lock(exchange->mutex);
    if (exchange->socket >= 0) ::close(exchange->socket);
    exchange->socket = -1;
    exchange->reply = std::move(reply);
    exchange->done = true;
  }
  exchange->finished.notify_all();
}

VersionReply failed(VersionReply::Failure failure) {
  VersionReply reply;
  reply.failure = failure;
  return reply;
}

}  // namespace

VersionReply fetchLatestVersion(const UpdateServer& server) {
  const Clock::time_point deadline = Clock::now() + std::chrono::seconds(kUpdateDeadlineSeconds);
  try {
    auto exchange = std::make_shared<Exchange>();
    std::thread(runRequest, exchange, server, deadline).detach();
    std::unique_lock<std::mutex> lock(exchange->mutex);
    if (exchange->finished.wait_until(lock, deadline, [&] { return exchange->done; })) return exchange->reply;
    // Set under the same lock as the shutdown: a socket announced before this is ended on the next
    // line, one announced later ends itself in watchSocket.
    exchange->abandoned = true;
    if (exchange->socket >= 0) ::shutdown(exchange->socket, SHUT_RDWR);
    return failed(VersionReply::kNoAnswer);
  } catch (const std::exception&) {
    // No thread could be started.
    return failed(VersionReply::kUnreachable);
  }
}
