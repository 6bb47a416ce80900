// A real HTTP server on 127.0.0.1 for the update-check tests: it answers
// "/version.txt" as told, counts the requests, and can hold a request
// without ever answering. Update checks go to it through setUpdateServer.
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
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!server_.is_running() && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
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
