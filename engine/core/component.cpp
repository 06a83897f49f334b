/*
 * Forwards a component's activation and sequence calls to the world, reached through the object it
 * is attached to, and caches the lookup of its registered type.
 */
#include "engine/core/component.h"

#include <vector>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace engine {

Component::~Component() = default;

World& Component::world() const { return object_->world(); }

void Component::setEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  // Runs after enabled_ has changed, so that the refresh sees the new value.
  world().refreshActivation(*object_);
}

bool Component::isActiveAndEnabled() const { return enabled_ && !destroyed_ && object_->activeInHierarchy(); }

void Component::startSequence(const std::string& name, Sequence seq) {
  world().startSequence(*this, name, std::move(seq));
}
void Component::stopSequence(const std::string& name) { world().stopSequences(*this, &name); }
// A null name stands for every sequence of this component.
void Component::stopAllSequences() { world().stopSequences(*this, nullptr); }
int Component::runningSequences(const std::string& name) const { return world().runningSequences(*this, &name); }

const ComponentType* Component::type() const {
  // Kinds are only ever added to the registry, so one found stays found: kept by kind number once attached.
  thread_local std::vector<const ComponentType*> known;
  // Without an object the kind number is not relied on, and the registry is searched by name each
  // time.
  const bool numbered = object_ != nullptr;
  if (numbered && kindNumber_ < known.size() && known[kindNumber_]) return known[kindNumber_];
  const ComponentType* t = Registry::instance().find(kind());
  if (numbered && t) {
    // Kind 5 with two entries known grows the table to six; the gaps stay null, hence the null
    // check above.
    if (kindNumber_ >= known.size()) known.resize(kindNumber_ + 1);
    known[kindNumber_] = t;
  }
  return t;
}

}  // namespace engine
