/*
 * Prefers the response's own error text and otherwise builds one from the address and status.
 */
#include "engine/services/http.h"

namespace engine {

std::string describeFailure(const HttpRequest& request, const HttpResponse& response) {
  if (response.ok()) return {};
  if (!response.error.empty()) return response.error;
  return request.url + " answered HTTP " + std::to_string(response.status);
}

}  // namespace engine
