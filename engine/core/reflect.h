#pragma once
// Field and operation declarations. Each component class declares each field
// once, with its name; the scene loader sets it, the scenario report dumps it,
// clones copy it. Operations declared here can be bound to interface controls
// and scene events by name.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {

class Component;
class SceneObject;

// A scene object held as a template: cloned at run time, never live itself.
struct Template {
  Ref<SceneObject> object;
  SceneObject* operator->() const { return object.get(); }
  SceneObject* get() const { return object.get(); }
  explicit operator bool() const { return static_cast<bool>(object); }
};

// Binding: one operation bound to a component (engine/ui/scene_event.h); a
// scene event is a List of them.
enum class FieldKind { Bool, Int, Float, Text, Vec2, Vec3, Color, Enum, Object, ComponentRef, Template, Asset, List, Binding };

// How the values of one field are read, written and copied, type-erased.
struct TypeDesc {
  FieldKind kind = FieldKind::Int;
  std::string typeName;                // component kind, asset type or enum name
  std::vector<std::string> enumNames;  // Enum: the names of 0, 1, 2 ...
  std::shared_ptr<const TypeDesc> element;  // List
  // Object, ComponentRef, Template, Binding: read and write the referenced thing.
  std::function<Tracked*(const void*)> getRef;
  std::function<bool(void*, Tracked*)> setRef;  // false when the target has the wrong kind
  // Asset: read and write the asset pointer.
  std::function<Asset*(const void*)> getAsset;
  std::function<void(void*, Asset*)> setAsset;
  // Enum: read and write as int.
  std::function<int(const void*)> getEnum;
  std::function<void(void*, int)> setEnum;
  // List access.
  std::function<size_t(const void*)> size;
  std::function<void(void*, size_t)> resize;
  std::function<void*(void*, size_t)> at;
  // Plain copy of one value (every kind but List, whose elements are copied one by one).
  std::function<void(void*, const void*)> copy;
};

template <class T, class Enable = void>
struct FieldType;  // describe(): the TypeDesc of a C++ member type

struct FieldInfo {
  std::string name;
  std::shared_ptr<const TypeDesc> type;
  std::function<void*(Component&)> address;
};

using OpArg = std::variant<std::monostate, int, float, std::string>;
enum class ArgKind { None, Int, Float, Text };

struct OpInfo {
  std::string name;
  ArgKind arg = ArgKind::None;
  std::function<void(Component&, const OpArg&)> invoke;
};

// Everything known about one component kind.
struct ComponentType {
  std::string name;
  std::function<std::unique_ptr<Component>()> create;
  std::function<bool(const Component&)> isInstance;
  std::vector<FieldInfo> fields;
  std::vector<OpInfo> ops;
  const FieldInfo* field(const std::string& n) const;
  const OpInfo* op(const std::string& n) const;
};

// All component kinds, by name. Filled by explicit registration calls at start-up.
class Registry {
 public:
  static Registry& instance();
  template <class T>
  void add();
  const ComponentType* find(const std::string& name) const;
  const std::map<std::string, std::unique_ptr<ComponentType>>& all() const { return types_; }

 private:
  std::map<std::string, std::unique_ptr<ComponentType>> types_;
};

// Passed to a component's static reflect(): declares its fields and operations.
template <class T>
class Reflect {
 public:
  explicit Reflect(ComponentType& t) : type_(t) {}
  template <class M>
  Reflect& field(const char* name, M T::*member) {
    type_.fields.push_back({name, FieldType<M>::describe(), [member](Component& c) -> void* {
                              return &(static_cast<T&>(c).*member);
                            }});
    return *this;
  }
  // An enum field stored as its names.
  template <class E>
  Reflect& field(const char* name, E T::*member, std::vector<std::string> names)
    requires std::is_enum_v<E>
  {
    auto d = std::make_shared<TypeDesc>();
    d->kind = FieldKind::Enum;
    d->typeName = name;
    d->enumNames = std::move(names);
    d->getEnum = [](const void* p) { return static_cast<int>(*static_cast<const E*>(p)); };
    d->setEnum = [](void* p, int v) { *static_cast<E*>(p) = static_cast<E>(v); };
    d->copy = [](void* dst, const void* src) { *static_cast<E*>(dst) = *static_cast<const E*>(src); };
    type_.fields.push_back({name, d, [member](Component& c) -> void* { return &(static_cast<T&>(c).*member); }});
    return *this;
  }
  Reflect& op(const char* name, void (T::*fn)()) {
    type_.ops.push_back({name, ArgKind::None, [fn](Component& c, const OpArg&) { (static_cast<T&>(c).*fn)(); }});
    return *this;
  }
  Reflect& op(const char* name, void (T::*fn)(int)) {
    type_.ops.push_back({name, ArgKind::Int, [fn](Component& c, const OpArg& a) {
                           (static_cast<T&>(c).*fn)(std::holds_alternative<int>(a) ? std::get<int>(a) : 0);
                         }});
    return *this;
  }
  Reflect& op(const char* name, void (T::*fn)(float)) {
    type_.ops.push_back({name, ArgKind::Float, [fn](Component& c, const OpArg& a) {
                           (static_cast<T&>(c).*fn)(std::holds_alternative<float>(a) ? std::get<float>(a) : 0.0f);
                         }});
    return *this;
  }
  Reflect& op(const char* name, void (T::*fn)(std::string)) {
    type_.ops.push_back({name, ArgKind::Text, [fn](Component& c, const OpArg& a) {
                           (static_cast<T&>(c).*fn)(std::holds_alternative<std::string>(a) ? std::get<std::string>(a)
                                                                                           : std::string());
                         }});
    return *this;
  }

 private:
  ComponentType& type_;
};

template <class T>
void Registry::add() {
  if (types_.count(T::kKind)) return;
  auto t = std::make_unique<ComponentType>();
  t->name = T::kKind;
  t->create = [] { return std::make_unique<T>(); };
  t->isInstance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
  Reflect<T> r(*t);
  T::reflect(r);
  types_[T::kKind] = std::move(t);
}

// ---- Field types -----------------------------------------------------------

namespace detail {
template <class T>
std::shared_ptr<TypeDesc> plain(FieldKind kind) {
  auto d = std::make_shared<TypeDesc>();
  d->kind = kind;
  d->copy = [](void* dst, const void* src) { *static_cast<T*>(dst) = *static_cast<const T*>(src); };
  return d;
}
}  // namespace detail

#define FIZZ_PLAIN_FIELD(CppType, Kind)                                                               \
  template <>                                                                                         \
  struct FieldType<CppType> {                                                                         \
    static std::shared_ptr<const TypeDesc> describe() {                                               \
      static const auto d = detail::plain<CppType>(FieldKind::Kind);                                  \
      return d;                                                                                       \
    }                                                                                                 \
  };
FIZZ_PLAIN_FIELD(bool, Bool)
FIZZ_PLAIN_FIELD(int, Int)
FIZZ_PLAIN_FIELD(float, Float)
FIZZ_PLAIN_FIELD(std::string, Text)
FIZZ_PLAIN_FIELD(Vec2, Vec2)
FIZZ_PLAIN_FIELD(Vec3, Vec3)
FIZZ_PLAIN_FIELD(Color, Color)
#undef FIZZ_PLAIN_FIELD

template <>
struct FieldType<Ref<SceneObject>> {
  static std::shared_ptr<const TypeDesc> describe();
};

template <>
struct FieldType<Template> {
  static std::shared_ptr<const TypeDesc> describe();
};

// A reference to a component of kind C (C declares kKind).
template <class C>
struct FieldType<Ref<C>, std::enable_if_t<std::is_base_of_v<Component, C>>> {
  static std::shared_ptr<const TypeDesc> describe() {
    static const auto d = [] {
      auto t = detail::plain<Ref<C>>(FieldKind::ComponentRef);
      t->typeName = C::kKind;
      t->getRef = [](const void* p) -> Tracked* { return static_cast<const Ref<C>*>(p)->get(); };
      t->setRef = [](void* p, Tracked* target) {
        C* c = dynamic_cast<C*>(target);
        if (target && !c) return false;
        *static_cast<Ref<C>*>(p) = c;
        return true;
      };
      return t;
    }();
    return d;
  }
};

// A pointer to an asset of kind A (A declares kAssetType).
template <class A>
struct FieldType<A*, std::enable_if_t<std::is_base_of_v<Asset, A>>> {
  static std::shared_ptr<const TypeDesc> describe() {
    static const auto d = [] {
      auto t = detail::plain<A*>(FieldKind::Asset);
      t->typeName = A::kAssetType;
      t->getAsset = [](const void* p) -> Asset* { return *static_cast<A* const*>(p); };
      t->setAsset = [](void* p, Asset* a) { *static_cast<A**>(p) = static_cast<A*>(a); };
      return t;
    }();
    return d;
  }
};

template <class E>
struct FieldType<std::vector<E>> {
  static std::shared_ptr<const TypeDesc> describe() {
    static const auto d = [] {
      auto t = std::make_shared<TypeDesc>();
      t->kind = FieldKind::List;
      t->element = FieldType<E>::describe();
      t->size = [](const void* p) { return static_cast<const std::vector<E>*>(p)->size(); };
      t->resize = [](void* p, size_t n) { static_cast<std::vector<E>*>(p)->resize(n); };
      t->at = [](void* p, size_t i) -> void* { return &(*static_cast<std::vector<E>*>(p))[i]; };
      return t;
    }();
    return d;
  }
};

// Declares a component class's kind name; put it in the public section.
#define FIZZ_COMPONENT(Name)                   \
 public:                                       \
  static constexpr const char* kKind = #Name; \
  const char* kind() const override { return kKind; }

}  // namespace engine
