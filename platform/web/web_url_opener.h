#pragma once
// Opens a link in a new browser tab (window.open, without an opener).
#include "engine/services/url_opener.h"

namespace platform {

class WebUrlOpener : public engine::UrlOpener {
 public:
  void open(const std::string& url) override;
};

}  // namespace platform
