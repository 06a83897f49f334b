#pragma once
// HTTP GET, asynchronous. The completion may run on any thread: on a worker
// thread where the platform has threads, on the frame thread on the web.
#include <cstddef>
#include <functional>
#include <string>

namespace engine {

struct HttpRequest {
  std::string url;
  double timeoutSeconds = 5;          // the whole exchange
  size_t maxBytes = 2 * 1024 * 1024;  // a longer body fails the request
};

struct HttpResponse {
  bool networkError = false;  // no answer: refused, timed out, too long, no such host
  int status = 0;             // the HTTP status when there was an answer
  std::string body;
  std::string error;  // what went wrong, empty on success
  bool ok() const { return !networkError && status >= 200 && status < 300; }
};

class Http {
 public:
  virtual ~Http() = default;
  virtual void get(const HttpRequest& request, std::function<void(HttpResponse)> done) = 0;
};

// The error text of a failed response: its own, or one made from its status.
std::string describeFailure(const HttpRequest& request, const HttpResponse& response);

}  // namespace engine
