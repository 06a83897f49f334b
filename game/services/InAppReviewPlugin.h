#pragma once
// Asks the store's review service for its rating prompt. Whether the player
// rated is never known.
#include <optional>

#include "engine/core/reflect.h"
#include "engine/core/scene_object.h"
#include "engine/services/review.h"

namespace game {

class InAppReviewPlugin : public engine::Component {
  FIZZ_COMPONENT(InAppReviewPlugin)
  static void reflect(engine::Reflect<InAppReviewPlugin>& r);

  engine::ReviewService* _reviewManager = nullptr;      // the service's client, from the first frame
  std::optional<engine::ReviewTicket> _playReviewInfo;  // between a granted request and the end of its launch

  void ShowReview();  // starts LoadRequest

  void onFirstFrame() override;

 private:
  engine::Sequence LoadRequest();
};

}  // namespace game
