#pragma once
// Remote configuration read from one JSON document, {"key": value, ...}, at a
// file path or an http(s) address. Strings are the values as they stand,
// numbers and booleans their JSON text. A fetch that cannot read the
// document, or finds anything but such an object, fails: the values read
// stay as they were, and one line in the log says why.
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/services/remote_config.h"

namespace engine {

class World;
class Http;
class FrameQueue;
class Log;

class DocumentRemoteConfig : public RemoteConfigService {
 public:
  // Get it on the frame thread; http serves http(s) addresses and must
  // outlive the fetches it was given (null: only files can be read). A
  // document not read within timeoutSeconds counts as not there.
  DocumentRemoteConfig(World& world, Http* http, std::string source, double timeoutSeconds = 5);
  ~DocumentRemoteConfig() override;  // waits for file reads still running

  void fetch(double cacheExpirationSeconds, std::function<void()> done) override;
  bool lastFetchSucceeded() const override;
  void activate() override;
  std::string value(const std::string& key) const override;
  // Blocks until every fetch started so far has run its completion.
  void waitIdle();

  // Parses a document; false, with a reason, for anything but an object of
  // strings, numbers and booleans.
  static bool parse(const std::string& text, std::map<std::string, std::string>& out, std::string& why);

 private:
  struct State {
    mutable std::mutex mutex;
    bool lastOk = false;
    std::map<std::string, std::string> fetched, active;
    int inFlight = 0;
    std::condition_variable idle;
  };
  static void finish(const std::shared_ptr<State>& state, FrameQueue& queue, Log& log, const std::string& source,
                     bool read, const std::string& text, const std::string& readError,
                     const std::function<void()>& done);

  std::shared_ptr<State> state_;
  FrameQueue& queue_;
  Log& log_;
  Http* http_;
  std::string source_;
  double timeoutSeconds_;
  std::vector<std::thread> readers_;
};

}  // namespace engine
