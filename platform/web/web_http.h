#pragma once
// HTTP GET through the browser's fetch; the completion runs on the page's
// one thread, at a later frame. A relative address resolves against the page.
#include "engine/services/http.h"

namespace platform {

class WebHttp : public engine::Http {
 public:
  void get(const engine::HttpRequest& request, std::function<void(engine::HttpResponse)> done) override;
};

}  // namespace platform
