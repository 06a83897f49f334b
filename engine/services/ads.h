#pragma once
// The mobile ads service as the game sees it: ads of three formats created
// for an ad unit, loaded with a request, asked whether loaded and shown, and
// the notifications of each ad. Notifications reach the game on the frame
// thread only.
#include <functional>
#include <memory>
#include <string>

namespace engine {

enum class AdFormat { Banner, Interstitial, Rewarded };

// What a load asks for. The game sends empty requests: no keywords,
// targeting or extras.
struct AdRequest {};

struct AdReward {
  std::string type;
  double amount = 0;
};

// The notifications of one ad. Each is optional; they stay in force for the
// ad's whole life, also once the game has dropped its handle.
struct AdEvents {
  std::function<void()> loaded;
  std::function<void()> failedToLoad;
  std::function<void()> opening;
  std::function<void()> failedToShow;
  std::function<void(const AdReward&)> userEarnedReward;
  std::function<void()> closed;
};

// One ad of one format for one unit.
class Ad {
 public:
  Ad(AdFormat format, std::string unitId) : format_(format), unitId_(std::move(unitId)) {}
  virtual ~Ad() = default;
  Ad(const Ad&) = delete;
  Ad& operator=(const Ad&) = delete;

  AdFormat format() const { return format_; }
  const std::string& unitId() const { return unitId_; }
  AdEvents events;

  virtual void load(const AdRequest& request) = 0;
  virtual bool isLoaded() const = 0;
  virtual void show() = 0;  // a banner shows by itself once loaded; show() brings a hidden one back
  virtual void hide() = 0;  // banners only

 private:
  AdFormat format_;
  std::string unitId_;
};

class AdsService {
 public:
  virtual ~AdsService() = default;
  virtual void initialize(std::function<void()> done) = 0;
  // A banner is anchored at the bottom of the screen at the standard size.
  virtual std::shared_ptr<Ad> create(AdFormat format, const std::string& unitId) = 0;
};

}  // namespace engine
