/*
 * Enters the media component types in the shared Registry; assets such as Mesh and Material are
 * not added here.
 */
#include "engine/media/register_media.h"

#include "engine/core/reflect.h"
#include "engine/media/animator.h"
#include "engine/media/camera.h"
#include "engine/media/mesh_holder.h"
#include "engine/media/mesh_renderer.h"
#include "engine/media/particle_emitter.h"
#include "engine/media/skinned_mesh_renderer.h"
#include "engine/media/sound_source.h"

namespace engine {

void registerMediaComponents() {
  // Taken by reference, so the additions reach the shared registry and not a copy.
  auto& registry = Registry::instance();
  registry.add<SoundSource>();
  registry.add<ParticleEmitter>();
  registry.add<MeshRenderer>();
  registry.add<SkinnedMeshRenderer>();
  registry.add<MeshHolder>();
  registry.add<Camera>();
  registry.add<Animator>();
}

}  // namespace engine
