/*
 * Runs the operations bound to an event and describes events to the reflection system as resizable
 * lists of bindings. Operations are looked up by name on the target's type each time the event is
 * raised, and a binding that fails is logged without stopping those after it.
 */
#include "engine/ui/scene_event.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace engine {

void SceneEvent::invoke(World& world) const {
  const auto copy = bindings;  // an operation may change the event that raised it
  for (const EventBinding& b : copy) {
    // Resolved on each turn, not up front, since an earlier operation in this loop may have
    // destroyed the target.
    Component* c = b.target.get();
    if (!c) {
      world.log().write("Scene event: the target of " + b.operation + " is gone");
      continue;
    }
    const ComponentType* type = c->type();
    const OpInfo* op = type ? type->op(b.operation) : nullptr;
    if (!op) {
      world.log().write(std::string("Scene event: ") + c->kind() + " on " + c->object().path() + " has no operation " +
                        b.operation);
      continue;
    }
    op->invoke(*c, b.arg);
  }
}

std::shared_ptr<const TypeDesc> FieldType<EventBinding>::describe() {
  static const auto d = [] {
    auto t = detail::binding<EventBinding>();
    t->typeName = "EventBinding";
    return t;
  }();
  return d;
}

std::shared_ptr<const TypeDesc> FieldType<SceneEvent>::describe() {
  static const auto d = [] {
    auto t = std::make_shared<TypeDesc>();
    t->kind = FieldKind::List;
    t->typeName = "SceneEvent";
    t->element = FieldType<EventBinding>::describe();
    t->size = [](const void* p) { return static_cast<const SceneEvent*>(p)->bindings.size(); };
    // Resizing can move the elements, so pointers obtained from at do not outlast it.
    t->resize = [](void* p, size_t n) { static_cast<SceneEvent*>(p)->bindings.resize(n); };
    t->at = [](void* p, size_t i) -> void* { return &static_cast<SceneEvent*>(p)->bindings[i]; };
    return t;
  }();
  return d;
}

}  // namespace engine
