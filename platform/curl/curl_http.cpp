/*
 * Runs each GET as a blocking libcurl transfer on its own thread and hands the outcome to the
 * caller's callback. get starts the thread, fetch does the transfer, and collect gathers the body
 * under the byte limit. The threads stay in workers_ until the destructor joins them.
 */
#include "platform/curl/curl_http.h"

#include <curl/curl.h>

namespace platform {

namespace {

// What collect shares with fetch during one transfer. tooLong records that the limit, not the
// network, ended it.
struct Body {
  std::string text;
  size_t limit = 0;
  bool tooLong = false;
};

// libcurl calls this for each piece of the body, which is not null-terminated, and treats a return
// other than n as a failure.
size_t collect(char* data, size_t size, size_t count, void* user) {
  auto* body = static_cast<Body*>(user);
  const size_t n = size * count;
  // A piece that would cross the limit is dropped whole: with a limit of 100 and 90 bytes held, 20
  // more end the transfer, while 10 more still fit.
  if (body->text.size() + n > body->limit) {
    body->tooLong = true;
    return 0;  // ends the transfer
  }
  body->text.append(data, n);
  return n;
}

}  // namespace

CurlHttp::CurlHttp() {
  static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;  // once, before any thread
  (void)ready;
}

CurlHttp::~CurlHttp() {
  std::lock_guard<std::mutex> lock(mutex_);
  for (std::thread& t : workers_) t.join();
}

// The request is copied into the thread, so the caller's may go away at once. done runs on the
// worker thread, not the caller's.
void CurlHttp::get(const engine::HttpRequest& request, std::function<void(engine::HttpResponse)> done) {
  std::lock_guard<std::mutex> lock(mutex_);
  workers_.emplace_back([request, done = std::move(done)] { done(fetch(request)); });
}

engine::HttpResponse CurlHttp::fetch(const engine::HttpRequest& request) {
  engine::HttpResponse response;
  CURL* curl = curl_easy_init();
  if (!curl) {
    response.networkError = true;
    response.error = request.url + ": cannot start a request";
    return response;
  }
  Body body;
  body.limit = request.maxBytes;
  // Starts out empty because libcurl may fail without writing a message; the first character then
  // tells whether to fall back on the general text for the code.
  char error[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
  // libcurl takes 0 as no time limit, and the destructor waits as long as the transfer lasts.
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeoutSeconds * 1000));
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // timeouts without signals, safe on worker threads
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
  const CURLcode rc = curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_cleanup(curl);
  response.status = static_cast<int>(status);
  // Tested before rc, since stopping in collect also makes the transfer fail and would otherwise
  // be reported as a plain write error.
  if (body.tooLong) {
    response.networkError = true;
    response.error = request.url + ": longer than " + std::to_string(request.maxBytes) + " bytes";
  } else if (rc != CURLE_OK) {
    response.networkError = true;
    response.error = request.url + ": " + (error[0] ? error : curl_easy_strerror(rc));
  } else {
    // An HTTP error such as 404 ends up here too, with its status and body and networkError not
    // set by this function.
    response.body = std::move(body.text);
  }
  return response;
}

}  // namespace platform
