#pragma once
// Analytics on the page: every event goes to the console; with an endpoint
// (the page's "analytics" parameter) events are also posted in batches with
// navigator.sendBeacon, every 20 events and whenever the page is hidden.
#include "engine/services/analytics.h"

namespace platform {

class WebAnalytics : public engine::Analytics {
 public:
  WebAnalytics();
  void logEvent(const std::string& name, const std::string& parameter, int value) override;
};

}  // namespace platform
