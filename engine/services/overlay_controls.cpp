/*
 * Forwards each named operation to the simulated service behind it, looked up at the moment of the
 * press; without that system in the world the press does nothing.
 */
#include "engine/services/overlay_controls.h"

#include "engine/core/world.h"
#include "engine/services/simulated_ads.h"
#include "engine/services/simulated_review.h"

namespace engine {

void OverlayControls::reflect(Reflect<OverlayControls>& r) {
  r.op("CloseAd", &OverlayControls::CloseAd).op("DismissReview", &OverlayControls::DismissReview);
}

void OverlayControls::CloseAd() {
  if (auto* ads = world().findSystem<SimulatedAds>()) ads->close();
}

void OverlayControls::DismissReview() {
  if (auto* review = world().findSystem<SimulatedReview>()) review->dismiss();
}

}  // namespace engine
