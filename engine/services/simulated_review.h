#pragma once
// A store review dialog of our own: a request is granted at the next frame
// (or refused when told to fail); a launch puts up a rating card over the
// game, and completes when the player leaves it by either of its controls.
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/system.h"
#include "engine/services/review.h"

namespace engine {

class World;
class SceneObject;

class SimulatedReview : public ReviewService, public System {
 public:
  explicit SimulatedReview(World& world) : world_(world) {}

  std::shared_ptr<ReviewOperation> requestReviewFlow() override;
  std::shared_ptr<ReviewOperation> launchReviewFlow(const ReviewTicket& ticket) override;

  void setFailing(bool failing) { failing_ = failing; }  // requests end with an error
  bool dialogUp() const;
  void dismiss();  // what either control of the card does

  void frameStart() override;

 private:
  World& world_;
  bool failing_ = false;
  int tickets_ = 0;
  std::vector<std::shared_ptr<ReviewOperation>> requests_;  // complete at the next frame
  std::vector<std::shared_ptr<ReviewOperation>> launches_;  // complete when the card is left
  Ref<SceneObject> dialog_;
};

}  // namespace engine
