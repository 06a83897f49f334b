/*
 * Starts an asynchronous browser fetch and turns its outcome into one HttpResponse for the
 * caller's callback. A heap-allocated Pending travels with the fetch as its user data and is freed
 * when the fetch finishes.
 */
#include "platform/web/web_http.h"

#include <emscripten/fetch.h>

#include <cstring>
#include <memory>

namespace platform {

namespace {

struct Pending {
  engine::HttpRequest request;
  std::function<void(engine::HttpResponse)> done;
};

// Serves both success and error, and takes ownership of the Pending. An HTTP error such as 404
// keeps its status and is not marked as a network error. A body of exactly maxBytes is accepted.
void finished(emscripten_fetch_t* fetch) {
  std::unique_ptr<Pending> pending(static_cast<Pending*>(fetch->userData));
  engine::HttpResponse response;
  response.status = fetch->status;
  const auto bytes = static_cast<size_t>(fetch->numBytes);
  if (fetch->status == 0) {
    response.networkError = true;
    response.error = pending->request.url + ": no answer (offline, refused or timed out)";
  } else if (bytes > pending->request.maxBytes) {
    response.networkError = true;
    response.error = pending->request.url + ": longer than " + std::to_string(pending->request.maxBytes) + " bytes";
  } else if (fetch->data) {
    response.body.assign(fetch->data, bytes);
  }
  // Closing frees the fetch's data, so it comes after the body has been copied.
  emscripten_fetch_close(fetch);
  pending->done(std::move(response));
}

}  // namespace

void WebHttp::get(const engine::HttpRequest& request, std::function<void(engine::HttpResponse)> done) {
  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::strcpy(attr.requestMethod, "GET");
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  attr.timeoutMSecs = static_cast<unsigned long>(request.timeoutSeconds * 1000);
  attr.userData = new Pending{request, std::move(done)};
  attr.onsuccess = finished;
  attr.onerror = finished;  // an HTTP error status, or none at all
  emscripten_fetch(&attr, request.url.c_str());
}

}  // namespace platform
