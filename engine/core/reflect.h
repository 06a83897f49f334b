#pragma once
// Field and operation declarations. Each component class declares each field
// once, with its name; the scene loader sets it, the scenario report dumps it,
// clones copy it. Operations declared here can be bound to interface controls
// and scene events by name.
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {

class Component;
struct Collision;
class SceneObject;

// A scene object held as a template: cloned at run time, never live itself.
// (Out of line, so this header needs no complete SceneObject.)
struct Template {
  Ref<SceneObject> object;
  SceneObject* operator->() const;
  SceneObject* get() const;
  explicit operator bool() const;
};

using OpArg = std::variant<std::monostate, int, float, std::string>;
enum class ArgKind { None, Int, Float, Text };

// Binding: one operation bound to a component (engine/ui/scene_event.h); a
// scene event is a List of them.
enum class FieldKind {
  Bool,
  Int,
  Float,
  Text,
  Vec2,
  Vec3,
  Color,
  Enum,
  Object,
  ComponentRef,
  Template,
  Asset,
  List,
  Binding
};

// How the values of one field are read, written and copied, type-erased.
// Plain function pointers, not std::function: there is one set per member
// type, none carries state, and each std::function kind would cost the page
// its own code and type information.
struct TypeDesc {
  FieldKind kind = FieldKind::Int;
  std::string typeName;                     // component kind, asset type or enum name
  std::vector<std::string> enumNames;       // Enum: the names of 0, 1, 2 ...
  std::shared_ptr<const TypeDesc> element;  // List
  size_t fixedSize = 0;                     // List of a fixed length (std::array); 0 when it grows
  // Object, ComponentRef, Template, Binding (its target): read and write the referenced thing.
  Tracked* (*getRef)(const void*) = nullptr;
  bool (*setRef)(void*, Tracked*) = nullptr;  // false when the target has the wrong kind
  // Binding: the bound operation's name and argument.
  std::string (*getOp)(const void*) = nullptr;
  OpArg (*getArg)(const void*) = nullptr;
  void (*setOp)(void*, std::string, OpArg) = nullptr;
  // Asset: read and write the asset pointer.
  Asset* (*getAsset)(const void*) = nullptr;
  void (*setAsset)(void*, Asset*) = nullptr;
  // Enum: read and write as int.
  int (*getEnum)(const void*) = nullptr;
  void (*setEnum)(void*, int) = nullptr;
  // List access.
  size_t (*size)(const void*) = nullptr;
  void (*resize)(void*, size_t) = nullptr;
  void* (*at)(void*, size_t) = nullptr;
  // Plain copy of one value (every kind but List, whose elements are copied one by one).
  void (*copy)(void*, const void*) = nullptr;
};

template <class T, class Enable = void>
struct FieldType;  // describe(): the TypeDesc of a C++ member type

// Copies one value of type d from src to dst; references found in remap (a
// copied tree's originals) are pointed at their copies.
using Remap = std::function<Tracked*(Tracked*)>;
void copyValue(const TypeDesc& d, void* dst, const void* src, const Remap& remap);

// A declared field of a component (Base = Component) or an asset (Base = Asset).
template <class Base>
struct BasicFieldInfo {
  std::string name;
  std::shared_ptr<const TypeDesc> type;
  void* (*address)(Base&) = nullptr;
  // A whole number chosen among the entries of a list found along this path
  // (engine/scene/choice.h); empty for a free value. With choiceBy, the path
  // holds alternatives split by '|' and that enum field picks one.
  std::string choice;
  std::string choiceBy;
};
using FieldInfo = BasicFieldInfo<Component>;
using AssetFieldInfo = BasicFieldInfo<Asset>;

// A process-wide value of a component kind (a static member), for the inspector.
struct StaticInfo {
  std::string name;
  std::shared_ptr<const TypeDesc> type;
  void* address = nullptr;
};

// An operation: a member function of the kind, kept as one of its base's so
// that no kind needs code of its own to call it.
struct OpInfo {
  std::string name;
  ArgKind arg = ArgKind::None;
  void (Component::*none)() = nullptr;
  void (Component::*withInt)(int) = nullptr;
  void (Component::*withFloat)(float) = nullptr;
  void (Component::*withText)(std::string) = nullptr;
  // Calls it on c (of the kind); an argument of the wrong type passes 0 or "".
  void invoke(Component& c, const OpArg& a) const;
};

// Everything known about one component kind.
struct ComponentType {
  std::string name;
  std::unique_ptr<Component> (*create)() = nullptr;
  bool (*isInstance)(const Component&) = nullptr;
  std::vector<FieldInfo> fields;
  std::vector<OpInfo> ops;
  std::vector<StaticInfo> statics;
  bool oneOfAKind = false;  // a scene holds at most one; the loader refuses a second
  // Whether the kind has its own per-frame and per-step callbacks, and any of
  // the contact callbacks; the loop and the physics call only those that do.
  bool onFrame = true, onPhysicsStep = true, onContacts = true;
  const FieldInfo* field(const std::string& n) const;
  const OpInfo* op(const std::string& n) const;
};

// Everything known about one asset type: scene data creates assets by type
// name and sets their declared fields.
struct AssetType {
  std::string name;
  Asset* (*create)(Assets&, const std::string& name) = nullptr;  // owned by the Assets
  std::vector<AssetFieldInfo> fields;
  const AssetFieldInfo* field(const std::string& n) const;
};

// All component kinds and asset types, by name. Filled by explicit
// registration calls at start-up.
class Registry {
 public:
  static Registry& instance();
  template <class T>
  void add();
  template <class A>
  void addAsset();
  const ComponentType* find(const std::string& name) const;
  const std::map<std::string, std::unique_ptr<ComponentType>>& all() const { return types_; }
  const AssetType* findAsset(const std::string& name) const;
  const std::map<std::string, std::unique_ptr<AssetType>>& assets() const { return assetTypes_; }

 private:
  std::map<std::string, std::unique_ptr<ComponentType>> types_;
  std::map<std::string, std::unique_ptr<AssetType>> assetTypes_;
};

// The field name of a member spelled Class::member: the part after the last
// "::", less one trailing underscore (a private size_ is the field "size").
std::string_view memberFieldName(std::string_view member);

// Out of line, so that each of the hundreds of declarations in the
// components' reflect() is a call with constants and nothing more.
namespace detail {
using Describe = std::shared_ptr<const TypeDesc> (*)();
template <class Base>
void addField(std::vector<BasicFieldInfo<Base>>& fields, std::string_view name, Describe describe,
              void* (*address)(Base&));
extern template void addField(std::vector<FieldInfo>&, std::string_view, Describe, void* (*)(Component&));
extern template void addField(std::vector<AssetFieldInfo>&, std::string_view, Describe, void* (*)(Asset&));
OpInfo& addOp(std::vector<OpInfo>& ops, const char* name, ArgKind arg);
}  // namespace detail

// Declares a field named after its member, so that the name and the member
// cannot drift apart: r.FIZZ_FIELD(Player::speed) declares "speed"; an enum
// field adds its names, r.FIZZ_FIELD(Slider::direction, sliderDirectionNames()).
#define FIZZ_FIELD(member, ...) template field<&member>(::engine::memberFieldName(#member) __VA_OPT__(, ) __VA_ARGS__)
// The same for a static member shown by the inspector: r.FIZZ_STATIC(Player::runSpeed).
#define FIZZ_STATIC(member) staticField(::engine::memberFieldName(#member), &member)

// Passed to a component's or an asset's static reflect(): declares its fields
// (through FIZZ_FIELD) and (components only) operations.
template <class T>
class Reflect {
 public:
  using Base = std::conditional_t<std::is_base_of_v<Asset, T>, Asset, Component>;
  explicit Reflect(ComponentType& t) : fields_(t.fields), ops_(&t.ops), statics_(&t.statics), type_(&t) {}
  explicit Reflect(AssetType& t) : fields_(t.fields) {}
  // The member is a template argument, so its address is found by a plain
  // function of this field alone.
  template <auto Member>
  Reflect& field(std::string_view name) {
    using M = typename MemberType<decltype(Member)>::Type;
    detail::addField(fields_, name, &FieldType<M>::describe, &address<Member>);
    return *this;
  }
  // An enum field stored as its names.
  template <auto Member>
  Reflect& field(std::string_view name, std::vector<std::string> names) {
    using E = typename MemberType<decltype(Member)>::Type;
    static_assert(std::is_enum_v<E>, "names are for enum fields");
    auto d = std::make_shared<TypeDesc>();
    d->kind = FieldKind::Enum;
    d->typeName = std::string(name);
    d->enumNames = std::move(names);
    d->getEnum = [](const void* p) { return static_cast<int>(*static_cast<const E*>(p)); };
    d->setEnum = [](void* p, int v) { *static_cast<E*>(p) = static_cast<E>(v); };
    d->copy = [](void* dst, const void* src) { *static_cast<E*>(dst) = *static_cast<const E*>(src); };
    fields_.push_back({std::string(name), d, &address<Member>});
    return *this;
  }
  // The field declared last takes its value among the entries of the list at
  // listPath (engine/scene/choice.h); the loader refuses a value outside it.
  Reflect& choice(const char* listPath, const char* byEnumField = "") {
    fields_.back().choice = listPath;
    fields_.back().choiceBy = byEnumField;
    return *this;
  }
  // A static member shown and edited by the inspector.
  template <class M>
  Reflect& staticField(std::string_view name, M* address) {
    statics_->push_back({std::string(name), FieldType<M>::describe(), address});
    return *this;
  }
  // The kind that others find as the one in the scene: a second copy is a load error.
  Reflect& oneOfAKind() {
    type_->oneOfAKind = true;
    return *this;
  }
  Reflect& op(const char* name, void (T::*fn)()) {
    detail::addOp(*ops_, name, ArgKind::None).none = static_cast<void (Component::*)()>(fn);
    return *this;
  }
  Reflect& op(const char* name, void (T::*fn)(int)) {
    detail::addOp(*ops_, name, ArgKind::Int).withInt = static_cast<void (Component::*)(int)>(fn);
    return *this;
  }
  Reflect& op(const char* name, void (T::*fn)(float)) {
    detail::addOp(*ops_, name, ArgKind::Float).withFloat = static_cast<void (Component::*)(float)>(fn);
    return *this;
  }
  Reflect& op(const char* name, void (T::*fn)(std::string)) {
    detail::addOp(*ops_, name, ArgKind::Text).withText = static_cast<void (Component::*)(std::string)>(fn);
    return *this;
  }

 private:
  template <class P>
  struct MemberType;
  template <class C, class M>
  struct MemberType<M C::*> {
    using Type = M;
  };
  template <auto Member>
  static void* address(Base& c) {
    return &(static_cast<T&>(c).*Member);
  }

  std::vector<BasicFieldInfo<Base>>& fields_;
  std::vector<OpInfo>* ops_ = nullptr;
  std::vector<StaticInfo>* statics_ = nullptr;
  ComponentType* type_ = nullptr;
};

template <class T>
void Registry::add() {
  if (types_.count(T::kKind)) return;
  auto t = std::make_unique<ComponentType>();
  t->name = T::kKind;
  t->create = []() -> std::unique_ptr<Component> { return std::make_unique<T>(); };
  t->isInstance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
  t->onFrame = !std::is_same_v<decltype(&T::onFrame), void (Component::*)()>;
  t->onPhysicsStep = !std::is_same_v<decltype(&T::onPhysicsStep), void (Component::*)()>;
  using Hears = void (Component::*)(const Collision&);
  t->onContacts = !std::is_same_v<decltype(&T::onCollisionBegin), Hears> ||
                  !std::is_same_v<decltype(&T::onCollisionPersist), Hears> ||
                  !std::is_same_v<decltype(&T::onCollisionEnd), Hears> ||
                  !std::is_same_v<decltype(&T::onTriggerEntered), Hears>;
  Reflect<T> r(*t);
  T::reflect(r);
  types_[T::kKind] = std::move(t);
}

template <class A>
void Registry::addAsset() {
  if (assetTypes_.count(A::kAssetType)) return;
  auto t = std::make_unique<AssetType>();
  t->name = A::kAssetType;
  t->create = [](Assets& assets, const std::string& name) -> Asset* { return assets.add<A>(name); };
  Reflect<A> r(*t);
  if constexpr (requires { A::reflect(r); }) A::reflect(r);
  assetTypes_[A::kAssetType] = std::move(t);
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

// The description of a binding type B with members target (Ref<Component>),
// operation (std::string) and arg (OpArg).
template <class B>
std::shared_ptr<TypeDesc> binding() {
  auto d = plain<B>(FieldKind::Binding);
  d->getRef = [](const void* p) -> Tracked* { return static_cast<const B*>(p)->target.get(); };
  d->setRef = [](void* p, Tracked* target) {
    // Spelled through B so the cast waits for Component to be complete (clang checks it early).
    auto* c = dynamic_cast<decltype(static_cast<B*>(p)->target.get())>(target);
    if (target && !c) return false;
    static_cast<B*>(p)->target = c;
    return true;
  };
  d->getOp = [](const void* p) { return static_cast<const B*>(p)->operation; };
  d->getArg = [](const void* p) { return static_cast<const B*>(p)->arg; };
  d->setOp = [](void* p, std::string op, OpArg arg) {
    static_cast<B*>(p)->operation = std::move(op);
    static_cast<B*>(p)->arg = std::move(arg);
  };
  return d;
}
}  // namespace detail

#define FIZZ_PLAIN_FIELD(CppType, Kind)                              \
  template <>                                                        \
  struct FieldType<CppType> {                                        \
    static std::shared_ptr<const TypeDesc> describe() {              \
      static const auto d = detail::plain<CppType>(FieldKind::Kind); \
      return d;                                                      \
    }                                                                \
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

template <class E, size_t N>
struct FieldType<std::array<E, N>> {
  static std::shared_ptr<const TypeDesc> describe() {
    static const auto d = [] {
      auto t = std::make_shared<TypeDesc>();
      t->kind = FieldKind::List;
      t->element = FieldType<E>::describe();
      t->fixedSize = N;
      t->size = [](const void*) { return N; };
      t->resize = [](void*, size_t) {};
      t->at = [](void* p, size_t i) -> void* { return &(*static_cast<std::array<E, N>*>(p))[i]; };
      return t;
    }();
    return d;
  }
};

// Declares a component class's kind name; put it in the public section.
#define FIZZ_COMPONENT(Name)                  \
 public:                                      \
  static constexpr const char* kKind = #Name; \
  const char* kind() const override { return kKind; }

}  // namespace engine
