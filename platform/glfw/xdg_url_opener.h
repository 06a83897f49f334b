#pragma once
// Opens a link with the desktop's handler (xdg-open), started directly with
// the link as its one argument: no shell ever reads it.
#include "engine/services/url_opener.h"

namespace engine {
class Log;
}

namespace platform {

class XdgUrlOpener : public engine::UrlOpener {
 public:
  explicit XdgUrlOpener(engine::Log& log) : log_(log) {}
  void open(const std::string& url) override;

 private:
  engine::Log& log_;
};

}  // namespace platform
