/*
 * Runs the review prompt as one sequence: request a ticket, wait, launch the flow with that
 * ticket, wait again. Both waits poll the operation's done flag.
 */
#include "game/services/InAppReviewPlugin.h"

#include <functional>
#include <memory>

#include "engine/core/world.h"

namespace game {

void InAppReviewPlugin::reflect(engine::Reflect<InAppReviewPlugin>& r) {
  r.op("ShowReview", &InAppReviewPlugin::ShowReview);
}

void InAppReviewPlugin::onFirstFrame() { _reviewManager = world().services().get<engine::ReviewService>(); }

void InAppReviewPlugin::ShowReview() { startSequence("LoadRequest", LoadRequest()); }

engine::Sequence InAppReviewPlugin::LoadRequest() {
  if (!_reviewManager) co_return;  // before the first frame, or no review service here
  const std::shared_ptr<engine::ReviewOperation> request = _reviewManager->requestReviewFlow();
  // Capturing the shared_ptr by value keeps the operation alive while the sequence is suspended.
  const std::function<bool()> granted = [request] { return request->done; };  // named: see LocalAdConfig
  co_await engine::waitUntil(granted);
  // Past this check the ticket exists, which the dereference in the launch call relies on.
  if (request->error != 0 || !request->ticket) co_return;
  _playReviewInfo = request->ticket;
  const std::shared_ptr<engine::ReviewOperation> launch = _reviewManager->launchReviewFlow(*_playReviewInfo);
  const std::function<bool()> launched = [launch] { return launch->done; };
  co_await engine::waitUntil(launched);
  _playReviewInfo.reset();
}

}  // namespace game
