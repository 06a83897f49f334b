/*
 * Answers requests at frameStart and launches at dismissal, in both cases by filling in operation
 * objects shared with the callers. The card is built at the first launch, then hidden and shown
 * again, and built anew if it is gone. Launches made while it is up join one list, and a single
 * dismissal completes them together.
 */
#include "engine/services/simulated_review.h"

#include "engine/core/world.h"
#include "engine/services/overlay.h"
#include "engine/ui/text.h"

namespace engine {

std::shared_ptr<ReviewOperation> SimulatedReview::requestReviewFlow() {
  auto op = std::make_shared<ReviewOperation>();
  requests_.push_back(op);
  return op;
}

std::shared_ptr<ReviewOperation> SimulatedReview::launchReviewFlow(const ReviewTicket&) {
  auto op = std::make_shared<ReviewOperation>();
  launches_.push_back(op);
  if (!dialog_) {
    using overlay::Box;
    SceneObject* root = overlay::canvas(world_, "ReviewDialog", 900);
    overlay::panel(*root, "Shade", overlay::kFullScreen, {0, 0, 0, 0.6f}, true);
    SceneObject* card =
        overlay::panel(*root, "Card", {{0.5f, 0.5f}, {0.5f, 0.5f}, {900, 620}, {0, 0}}, {0.97f, 0.97f, 1, 1}, true);
    overlay::label(*card, "Title", {{0.5f, 1}, {0.5f, 1}, {820, 120}, {0, -90}}, "Enjoying Fizz Jet?", 64)->color = {
        0.1f, 0.1f, 0.2f, 1};
    overlay::label(*card, "Stars", {{0.5f, 0.5f}, {0.5f, 0.5f}, {820, 140}, {0, 40}}, "* * * * *", 110)->color = {
        0.95f, 0.65f, 0.1f, 1};
    // Both buttons are 360 wide with centres 200 to either side of the middle, which leaves a gap
    // of 40.
    overlay::button(*card, "NotNow", {{0.5f, 0}, {0.5f, 0}, {360, 130}, {-200, 110}}, "NOT NOW", {0.8f, 0.8f, 0.85f, 1},
                    "DismissReview");
    overlay::button(*card, "Rate", {{0.5f, 0}, {0.5f, 0}, {360, 130}, {200, 110}}, "RATE", {0.2f, 0.55f, 0.95f, 1},
                    "DismissReview");
    dialog_ = root;
  }
  dialog_->setActive(true);
  return op;
}

bool SimulatedReview::dialogUp() const { return dialog_ && dialog_->activeSelf(); }

void SimulatedReview::dismiss() {
  if (dialog_) dialog_->setActive(false);
  for (const auto& op : launches_) op->done = true;
  launches_.clear();
}

void SimulatedReview::frameStart() {
  for (const auto& op : requests_) {
    // Read here and not at the request, so a setFailing call in between still counts.
    if (failing_) op->error = 1;
    else op->ticket = ReviewTicket{++tickets_};
    // Set after the error or ticket, so done means the result is there.
    op->done = true;
  }
  requests_.clear();
}

}  // namespace engine
