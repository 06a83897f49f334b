#pragma once
// HTTP GET through libcurl, each request on a worker thread of its own. Only
// http and https are spoken, redirects included; the body is cut off (and
// the request failed) past the request's byte limit.
#include <mutex>
#include <thread>
#include <vector>

#include "engine/services/http.h"

namespace platform {

class CurlHttp : public engine::Http {
 public:
  CurlHttp();
  ~CurlHttp() override;  // waits for the requests in flight (each ends by its timeout)

  void get(const engine::HttpRequest& request, std::function<void(engine::HttpResponse)> done) override;

  // Runs one request on the calling thread.
  static engine::HttpResponse fetch(const engine::HttpRequest& request);

 private:
  std::mutex mutex_;
  std::vector<std::thread> workers_;
};

}  // namespace platform
