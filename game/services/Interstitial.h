#pragma once
// The interstitial placement: a full-screen ad between levels, paced either by
// a count of requests (Show) or by game time (ShowByOffestTime).
#include <memory>
#include <string>

#include "engine/core/reflect.h"
#include "engine/core/scene_object.h"

namespace engine {
class Ad;
}

namespace game {

class Interstitial : public engine::Component {
  FIZZ_COMPONENT(Interstitial)
  static void reflect(engine::Reflect<Interstitial>& r);

  static constexpr const char* kTestUnit = "ca-app-pub-3940256099942544/1033173712";

  std::shared_ptr<engine::Ad> interstitial;  // replaced by every load
  std::string Android;                       // the production ad unit
  bool AutoLoad = false;
  int timesToShow = 0;      // Show reaches an ad every timesToShow-th call
  float secondsToShow = 0;  // least game time between two ads of ShowByOffestTime
  int m_times = 0;          // Show calls since it last reached its threshold
  float offestTime = 0;     // game time since the last time-paced ad, at the last request
  float lastTime = 0;       // game clock of the last time-paced ad; 0: none yet
  int interstitialsCount = 0;

  void LoadAd();
  void Show();              // count-paced
  void ShowByOffestTime();  // time-paced

  void onFirstFrame() override;
};

}  // namespace game
