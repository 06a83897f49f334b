#include "engine/core/component.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace engine {

Component::~Component() = default;

World& Component::world() const { return object_->world(); }

void Component::setEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  world().refreshActivation(*object_);
}

bool Component::isActiveAndEnabled() const { return enabled_ && !destroyed_ && object_->activeInHierarchy(); }

void Component::startSequence(const std::string& name, Sequence seq) {
  world().startSequence(*this, name, std::move(seq));
}
void Component::stopSequence(const std::string& name) { world().stopSequences(*this, &name); }
void Component::stopAllSequences() { world().stopSequences(*this, nullptr); }
int Component::runningSequences(const std::string& name) const { return world().runningSequences(*this, &name); }

const ComponentType* Component::type() const { return Registry::instance().find(kind()); }

}  // namespace engine
