/*
 * Finds declared kinds, fields and operations by name, and copies values or calls operations
 * through type-erased function pointers. Reflect's declarations arrive through addField and addOp,
 * and copyValue follows the resulting TypeDesc to clone a value. Object references and templates
 * are described here because their casts need the complete SceneObject.
 */
#include "engine/core/reflect.h"

#include "engine/core/scene_object.h"

namespace engine {

SceneObject* Template::operator->() const { return object.get(); }
SceneObject* Template::get() const { return object.get(); }
Template::operator bool() const { return static_cast<bool>(object); }

// The result views the caller's characters, so they must outlive it. "A::B::speed_" gives "speed".
std::string_view memberFieldName(std::string_view member) {
  const size_t colons = member.rfind("::");
  if (colons != std::string_view::npos) member.remove_prefix(colons + 2);
  if (member.ends_with('_')) member.remove_suffix(1);
  return member;
}

namespace detail {

template <class Base>
void addField(std::vector<BasicFieldInfo<Base>>& fields, std::string_view name, Describe describe,
              void* (*address)(Base&)) {
  fields.push_back({std::string(name), describe(), address});
}
// The header declares these two as extern templates, so they must be instantiated here to link.
template void addField(std::vector<FieldInfo>&, std::string_view, Describe, void* (*)(Component&));
template void addField(std::vector<AssetFieldInfo>&, std::string_view, Describe, void* (*)(Asset&));

// The reference lasts until ops next grows; Reflect::op sets the member pointer through it at
// once.
OpInfo& addOp(std::vector<OpInfo>& ops, const char* name, ArgKind arg) {
  ops.push_back({name, arg});
  return ops.back();
}

}  // namespace detail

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

// The declared kind picks the pointer, since just that one is set. Nothing is converted: an Int
// operation given float 2.5 receives 0.
void OpInfo::invoke(Component& c, const OpArg& a) const {
  switch (arg) {
    case ArgKind::None: (c.*none)(); break;
    case ArgKind::Int: (c.*withInt)(std::holds_alternative<int>(a) ? std::get<int>(a) : 0); break;
    case ArgKind::Float: (c.*withFloat)(std::holds_alternative<float>(a) ? std::get<float>(a) : 0.0f); break;
    case ArgKind::Text: (c.*withText)(std::holds_alternative<std::string>(a) ? std::get<std::string>(a) : ""); break;
  }
}

const AssetFieldInfo* AssetType::field(const std::string& n) const {
  for (const auto& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}

void copyValue(const TypeDesc& d, void* dst, const void* src, const Remap& remap) {
  if (d.kind == FieldKind::List) {
    const size_t n = d.size(src);
    d.resize(dst, n);
    // at takes a mutable pointer, hence the cast; the source elements are only read.
    for (size_t i = 0; i < n; ++i) copyValue(*d.element, d.at(dst, i), d.at(const_cast<void*>(src), i), remap);
    return;
  }
  // Copying first means a reference that remap does not know keeps its original target. An empty
  // reference reaches remap as null, so remap must accept null.
  d.copy(dst, src);
  if (remap && d.getRef && d.setRef) {  // every kind that refers to an object or component
    if (Tracked* to = remap(d.getRef(src))) d.setRef(dst, to);
  }
}

Registry& Registry::instance() {
  static Registry r;
  return r;
}

const ComponentType* Registry::find(const std::string& name) const {
  const auto it = types_.find(name);
  return it == types_.end() ? nullptr : it->second.get();
}

const AssetType* Registry::findAsset(const std::string& name) const {
  const auto it = assetTypes_.find(name);
  return it == assetTypes_.end() ? nullptr : it->second.get();
}

std::shared_ptr<const TypeDesc> FieldType<Ref<SceneObject>>::describe() {
  static const auto d = [] {
    auto t = detail::plain<Ref<SceneObject>>(FieldKind::Object);
    t->getRef = [](const void* p) -> Tracked* { return static_cast<const Ref<SceneObject>*>(p)->get(); };
    t->setRef = [](void* p, Tracked* target) {
      auto* o = dynamic_cast<SceneObject*>(target);
      // The cast gives null for a null target too; testing target lets null clear the reference
      // while a wrong kind is refused and the old value kept.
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
