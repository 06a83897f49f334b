#include "engine/core/reflect.h"

#include "engine/core/scene_object.h"

namespace engine {

const FieldInfo* ComponentType::field(const std::string& n) const {
  for (const auto& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}

const OpInfo* ComponentType::op(const std::string& n) const {
  for (const auto& o : ops)
    if (o.name == n) return &o;
  return nullptr;
}

Registry& Registry::instance() {
  static Registry r;
  return r;
}

const ComponentType* Registry::find(const std::string& name) const {
  const auto it = types_.find(name);
  return it == types_.end() ? nullptr : it->second.get();
}

std::shared_ptr<const TypeDesc> FieldType<Ref<SceneObject>>::describe() {
  static const auto d = [] {
    auto t = detail::plain<Ref<SceneObject>>(FieldKind::Object);
    t->getRef = [](const void* p) -> Tracked* { return static_cast<const Ref<SceneObject>*>(p)->get(); };
    t->setRef = [](void* p, Tracked* target) {
      auto* o = dynamic_cast<SceneObject*>(target);
      if (target && !o) return false;
      *static_cast<Ref<SceneObject>*>(p) = o;
      return true;
    };
    return t;
  }();
  return d;
}

std::shared_ptr<const TypeDesc> FieldType<Template>::describe() {
  static const auto d = [] {
    auto t = detail::plain<Template>(FieldKind::Template);
    t->getRef = [](const void* p) -> Tracked* { return static_cast<const Template*>(p)->get(); };
    t->setRef = [](void* p, Tracked* target) {
      auto* o = dynamic_cast<SceneObject*>(target);
      if (target && !o) return false;
      static_cast<Template*>(p)->object = o;
      return true;
    };
    return t;
  }();
  return d;
}

}  // namespace engine
