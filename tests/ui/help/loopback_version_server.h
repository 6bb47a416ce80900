// Real HTTP servers on 127.0.0.1 for the update-check tests: one answers
// "/version.txt" as told, counts the requests, and can hold a request
// without ever answering; one drips its answer. Update checks go to them
// through setUpdateServer.
#pragma once

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "ui/help/update_check.h"

class LoopbackVersionServer {
 public:
  // status and body of every answer; holdForever: accept, never answer.
  LoopbackVersionServer(int status, std::string body, bool holdForever = false)
      : status_(status), body_(std::move(body)), hold_(holdForever) {
    server_.Get("/version.txt", [this](const httplib::Request&, httplib::Response& response) {
      ++requests_;
      if (hold_) {
        std::unique_lock<std::mutex> lock(mutex_);
        released_.wait(lock, [this] { return release_; });
      }
      response.status = status_;
      response.set_content(body_, "text/plain");
    });
    start();
  }
  // Every answer made by answer (a content provider, a redirect).
  explicit LoopbackVersionServer(httplib::Server::Handler answer) : status_(0), hold_(false) {
    server_.Get("/version.txt", [this, answer](const httplib::Request& request, httplib::Response& response) {
      ++requests_;
      answer(request, response);
    });
    start();
  }
  ~LoopbackVersionServer() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      release_ = true;
    }
    released_.notify_all();
    server_.stop();
    thread_.join();
  }
  LoopbackVersionServer(const LoopbackVersionServer&) = delete;
  LoopbackVersionServer& operator=(const LoopbackVersionServer&) = delete;

  bool running() const { return port_ > 0 && server_.is_running(); }
  int requests() const { return requests_; }
  UpdateServer address() const { return {"127.0.0.1", port_}; }

 private:
  void start() {
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!server_.is_running() && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  httplib::Server server_;
  int status_;
  std::string body_;
  bool hold_;
  int port_ = -1;
  std::thread thread_;
  std::atomic<int> requests_{0};
  std::mutex mutex_;
  std::condition_variable released_;
  bool release_ = false;
};

// A server on 127.0.0.1 that answers one connection by sending sentAtOnce,
// then the bytes of dripped one a second, until the client goes away: no
// single read ever waits long, but the answer takes as long as it likes.
class DripServer {
 public:
  DripServer(std::string sentAtOnce, std::string dripped)
      : sentAtOnce_(std::move(sentAtOnce)), dripped_(std::move(dripped)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener_ >= 0 && ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::listen(listener_, 1) == 0 && ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
      port_ = ntohs(address.sin_port);
    }
    thread_ = std::thread([this] { serve(); });
  }
  ~DripServer() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopped_ = true;
    }
    stop_.notify_all();
    ::shutdown(listener_, SHUT_RDWR);
    thread_.join();
    ::close(listener_);
  }
  DripServer(const DripServer&) = delete;
  DripServer& operator=(const DripServer&) = delete;

  bool running() const { return port_ > 0; }
  UpdateServer address() const { return {"127.0.0.1", port_}; }

 private:
  void serve() {
    const int client = ::accept(listener_, nullptr, nullptr);
    if (client < 0) return;
    char request[4096];
    (void)::recv(client, request, sizeof request, 0);
    bool open = send(client, sentAtOnce_);
    for (size_t i = 0; open && i < dripped_.size(); ++i) {
      std::unique_lock<std::mutex> lock(mutex_);
      if (stop_.wait_for(lock, std::chrono::seconds(1), [this] { return stopped_; })) break;
      lock.unlock();
      open = send(client, dripped_.substr(i, 1));
    }
    ::close(client);
  }
  static bool send(int client, const std::string& bytes) {
    return bytes.empty() ||
           ::send(client, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
  }

  std::string sentAtOnce_;
  std::string dripped_;
  int listener_ = -1;
  int port_ = -1;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable stop_;
  bool stopped_ = false;
};

// A loopback port on which nothing listens: bound once, then closed.
inline UpdateServer closedLoopbackPort() {
  const int socketId = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  socklen_t length = sizeof address;
  int port = 1;
  if (socketId >= 0 && ::bind(socketId, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      ::getsockname(socketId, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    port = ntohs(address.sin_port);
  }
  if (socketId >= 0) ::close(socketId);
  return {"127.0.0.1", port};
}

// Points every update check at server while it lives; then back to the
// closed loopback port that the test program's environment set.
class UpdateServerScope {
 public:
  explicit UpdateServerScope(const UpdateServer& server) : before_(updateServer()) { setUpdateServer(server); }
  ~UpdateServerScope() { setUpdateServer(before_); }
  UpdateServerScope(const UpdateServerScope&) = delete;
  UpdateServerScope& operator=(const UpdateServerScope&) = delete;

 private:
  UpdateServer before_;
};
