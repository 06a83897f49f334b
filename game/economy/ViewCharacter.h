#pragma once
// The store's preview bottle: wears the runner's current hat and colour.
#include <string>
#include <vector>

#include "engine/core/reflect.h"
#include "engine/core/scene_object.h"

namespace engine {
class Material;
class SkinnedMeshRenderer;
}  // namespace engine

namespace game {

class ViewCharacter : public engine::Component {
  FIZZ_COMPONENT(ViewCharacter)
  static void reflect(engine::Reflect<ViewCharacter>& r);

  engine::Ref<engine::SkinnedMeshRenderer> color;      // the preview bottle's body
  std::vector<engine::Material*> COLORS;               // one material per colour number
  std::vector<engine::Ref<engine::SceneObject>> HATS;  // one hat per hat number

  // Shows the worn hat and colour. A number outside the lists (a damaged or
  // older save) shows item 0 instead and is logged once.
  void Change();

  void onFirstFrame() override;
  // The store's items pick among the runner's lists: each of the preview's
  // must be at least as long.
  void validate(std::vector<std::string>& errors) const override;

 private:
  bool hatLogged_ = false;
  bool colorLogged_ = false;
};

}  // namespace game
