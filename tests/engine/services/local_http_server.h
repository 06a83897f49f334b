#pragma once
// A small HTTP server on 127.0.0.1 for tests, on a port the system picks. Each
// path answers as the test set it: a status and a body, after a delay, or a
// connection cut short. Started by the constructor, stopped by the destructor.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace services_test {

class LocalHttpServer {
 public:
  struct Answer {
    int status = 200;
    std::string body;
    double delaySeconds = 0;  // before anything is sent
    bool cut = false;         // promise more than is sent, then close
  };

  LocalHttpServer() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(fd_, 16);
    socklen_t len = sizeof addr;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    acceptor_ = std::thread([this] { acceptLoop(); });
  }
  ~LocalHttpServer() {
    stopping_ = true;
    ::shutdown(fd_, SHUT_RDWR);
    ::close(fd_);
    acceptor_.join();
    for (auto& t : clients_) t.join();
  }

  void answer(const std::string& path, Answer a) {
    std::lock_guard<std::mutex> lock(mutex_);
    answers_[path] = std::move(a);
  }
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

 private:
  void acceptLoop() {
    while (!stopping_) {
      const int client = ::accept(fd_, nullptr, nullptr);
      if (client < 0) return;
      clients_.emplace_back([this, client] { serve(client); });
    }
  }
  void serve(int client) {
    std::string request;
    char buf[1024];
    while (request.find("\r\n\r\n") == std::string::npos) {
      const ssize_t n = ::recv(client, buf, sizeof buf, 0);
      if (n <= 0) break;
      request.append(buf, static_cast<size_t>(n));
    }
    const size_t start = request.find(' ') + 1;
    const std::string path = request.substr(start, request.find(' ', start) - start);
    Answer a{404, "no such path", 0, false};
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (const auto it = answers_.find(path); it != answers_.end()) a = it->second;
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(a.delaySeconds);
    while (!stopping_ && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const std::string head = "HTTP/1.1 " + std::to_string(a.status) +
                             " X\r\nContent-Length: " + std::to_string(a.body.size() + (a.cut ? 100 : 0)) +
                             "\r\nConnection: close\r\n\r\n";
    const std::string out = head + a.body;
    ::send(client, out.data(), out.size(), MSG_NOSIGNAL);
    ::close(client);
  }

  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::mutex mutex_;
  std::map<std::string, Answer> answers_;
  std::thread acceptor_;
  std::vector<std::thread> clients_;  // only the acceptor adds to it
};

}  // namespace services_test
