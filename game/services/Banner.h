#pragma once
// The banner placement: a banner anchored at the bottom of the screen.
#include <memory>
#include <string>

#include "engine/core/reflect.h"
#include "engine/core/scene_object.h"

namespace engine {
class Ad;
}

namespace game {

class Banner : public engine::Component {
  FIZZ_COMPONENT(Banner)
  static void reflect(engine::Reflect<Banner>& r);

  static constexpr const char* kTestUnit = "ca-app-pub-3940256099942544/6300978111";

  std::shared_ptr<engine::Ad> bannerView;  // none before the first load
  std::string Android;                     // the production ad unit
  bool AutoLoad = false;                   // load on the first frame

  void LoadAd();
  void Show();  // nothing before the first load
  void Hide();

  void onFirstFrame() override;
};

}  // namespace game
