#pragma once
// An ads network of our own, used by every build: ads load after a short
// delay of real time; the banner is a strip at the bottom of the screen; an
// interstitial or a rewarded video is a full-screen overlay with a countdown
// and a close control. While a full-screen ad is up the game's time and sound
// are paused; they resume whatever the outcome. A rewarded video reports its
// reward once, when its countdown ends, and then closes. Told to fail, the
// network fails every later load and show.
#include <memory>

#include "engine/core/ref.h"
#include "engine/core/system.h"
#include "engine/services/ads.h"

namespace engine {

class World;
class SceneObject;
class Text;
class Button;

class SimulatedAds : public AdsService, public System {
 public:
  struct Settings {
    double loadSeconds = 0.5;        // real time from load() to loaded
    double interstitialSeconds = 3;  // before the close control appears
    double rewardedSeconds = 5;      // before the reward
  };

  explicit SimulatedAds(World& world);
  ~SimulatedAds() override;

  void initialize(std::function<void()> done) override;
  std::shared_ptr<Ad> create(AdFormat format, const std::string& unitId) override;

  void setFailing(bool failing);  // every later load and show fails, or works again
  bool failing() const;
  Settings& settings();

  // The full-screen ad on screen.
  bool fullScreenUp() const;
  bool rewardedUp() const;
  bool closable() const;  // its close control is on
  void close();           // what the close control does: nothing when not closable
  bool bannerUp() const;

  void frameStart() override;

  struct Core;
  class SimAd;

 private:
  void openShowing();
  void closeShowing();
  void buildOverlay();
  void updateOverlay();

  World& world_;
  std::shared_ptr<Core> core_;
  // The overlay, built on first use; rebuilt if something destroyed it.
  Ref<SceneObject> root_, banner_, fullScreen_;
  Ref<Text> title_, countdown_, closeLabel_;
  Ref<Button> close_;
  float savedTimeScale_ = 1;
};

}  // namespace engine
