/*
 * Hands each interface component type to the one shared registry. A new kind needs its own add
 * line here besides its header, and Graphic, a base class of such kinds, is not added itself.
 */
#include "engine/ui/register_ui.h"

#include "engine/core/reflect.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/press_events.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace engine {

void registerUiComponents() {
  auto& registry = Registry::instance();
  registry.add<Canvas>();
  registry.add<RectTransform>();
  registry.add<Text>();
  registry.add<Image>();
  registry.add<RawImage>();
  registry.add<Slider>();
  registry.add<Button>();
  registry.add<PressEvents>();
}

}  // namespace engine
