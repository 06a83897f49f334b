#pragma once
// The remote configuration service: text values under text keys, fetched
// from somewhere else, then activated. A key without a value reads as empty
// text.
#include <functional>
#include <string>

namespace engine {

class RemoteConfigService {
 public:
  virtual ~RemoteConfigService() = default;
  // Starts a fetch; a cache expiration of 0 always fetches anew. done runs
  // once when the fetch ends, successful or not, off the frame thread where
  // the platform has threads.
  virtual void fetch(double cacheExpirationSeconds, std::function<void()> done) = 0;
  virtual bool lastFetchSucceeded() const = 0;
  virtual void activate() = 0;  // the fetched values become the ones read
  virtual std::string value(const std::string& key) const = 0;
};

}  // namespace engine
