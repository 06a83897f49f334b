#pragma once
// The app store's in-app review service: request a review flow, then launch
// it with the ticket the request gave. Both operations complete on their own,
// on the frame thread; the caller polls them. Whether the player rated is
// never reported.
#include <memory>
#include <optional>

namespace engine {

struct ReviewTicket {
  int id = 0;
};

struct ReviewOperation {
  bool done = false;
  int error = 0;                       // 0 when it worked
  std::optional<ReviewTicket> ticket;  // a request's result
};

class ReviewService {
 public:
  virtual ~ReviewService() = default;
  virtual std::shared_ptr<ReviewOperation> requestReviewFlow() = 0;
  virtual std::shared_ptr<ReviewOperation> launchReviewFlow(const ReviewTicket& ticket) = 0;
};

}  // namespace engine
