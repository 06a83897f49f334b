#include "engine/media/animator.h"

namespace engine {

namespace {
template <class M>
typename M::mapped_type lookup(const M& map, const std::string& name) {
  const auto it = map.find(name);
  return it == map.end() ? typename M::mapped_type{} : it->second;
}
}  // namespace

void Animator::reflect(Reflect<Animator>& r) { r.op("Play", &Animator::play); }

bool Animator::getBool(const std::string& name) const { return lookup(bools_, name); }
int Animator::getInteger(const std::string& name) const { return lookup(ints_, name); }
float Animator::getFloat(const std::string& name) const { return lookup(floats_, name); }

void Animator::play(std::string clip) {
  clip_ = std::move(clip);
  ++plays_;
}

}  // namespace engine
