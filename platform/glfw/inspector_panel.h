#pragma once
// The desktop window's inspector: a Dear ImGui panel over the game with the
// live object tree, the fields of the selected object's components (a
// dropdown for enum and choice fields) and the kinds' static values, all
// editable while the game runs. F1 shows and hides it.
#include <string>

#include "engine/core/world.h"
#include "engine/scene/json_file.h"
#include "platform/glfw/glfw_window.h"

namespace platform {

class InspectorPanel : public WindowOverlay {
 public:
  InspectorPanel(GlfwWindow& window, engine::World& world, bool visible);
  ~InspectorPanel() override;
  InspectorPanel(const InspectorPanel&) = delete;
  InspectorPanel& operator=(const InspectorPanel&) = delete;

  void draw() override;
  bool wantsPointer() const override;

 private:
  void toggleOnKey();
  void drawTree(const engine::Json& node);
  void drawSelected();
  void drawStatics();

  GlfwWindow& window_;
  engine::World& world_;
  bool visible_;
  bool keyWasDown_ = false;
  std::string selected_;  // the id of the object shown, empty for none
};

}  // namespace platform
