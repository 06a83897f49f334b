/*
 * Tests a link's scheme, length and bytes in turn; one failure refuses it.
 */
#include "engine/services/url_opener.h"

namespace engine {

bool isOpenableLink(const std::string& url) {
  static const char* const kSchemes[] = {"http://", "https://", "market://", "itms-apps://"};
  bool known = false;
  for (const char* scheme : kSchemes)
    if (url.rfind(scheme, 0) == 0 && url.size() > std::char_traits<char>::length(scheme)) known = true;
  if (!known || url.size() > 2048) return false;
  // Unsigned, so bytes from 0x80 up do not compare as below the space.
  for (const unsigned char c : url)
    if (c <= ' ' || c == 0x7f || c == '"' || c == '\\' || c == '`') return false;
  return true;
}

}  // namespace engine
