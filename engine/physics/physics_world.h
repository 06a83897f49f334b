#pragma once
// The physics of one world: steps every Rigidbody and Collider once per fixed
// physics step, then tells the components of both objects of each contact
// what happened in that step. Get it with world.system<PhysicsWorld>().
//
// One step: read the transforms (the game may have moved anything), apply
// gravity and forces, find pairs, build contacts, solve the contact velocities,
// move the bodies, remove overlap, end the impacts of bodies that arrived,
// write the transforms back, then deliver, in this order: contacts that ended, contacts that began
// or persist, triggers entered. Everything runs in a fixed order, so the same
// input gives the same result in every build.
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/system.h"
#include "engine/physics/broadphase.h"
#include "engine/physics/contact_batches.h"
#include "engine/physics/contact_solver.h"
#include "engine/physics/lane_vectors.h"
#include "engine/physics/narrowphase.h"

namespace engine {

class World;
class Collider;
class Rigidbody;

class PhysicsWorld : public System {
 public:
  explicit PhysicsWorld(World& world);
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  Vec3 gravity() const { return gravity_; }
  void setGravity(Vec3 g);  // takes effect at the next step; a change wakes sleeping bodies

  void physicsStep(float dt) override;
  void objectDestroyed(SceneObject& object) override;

  // Called by the components as they are switched on and off.
  void add(Rigidbody& body);
  void remove(Rigidbody& body);
  void add(Collider& collider);
  void remove(Collider& collider);
  // A settled static collider (placed and never seen to move) is left alone by
  // the steps until its object moves, its shape or kind is edited or it gains a body.
  void unsettle(Collider& collider);

 private:
  enum class EventKind { Begin, Persist, End, TriggerEntered };
  struct Contact {
    Collider* a = nullptr;  // a has the lower id
    Collider* b = nullptr;
    uint64_t key = 0;
    bool trigger = false;
    bool touching = false;  // solid: within touching distance after the step; trigger: overlapping
    bool wasTouching = false;
    int parting = -1;     // two boxes apart: the axis that parts them, to be tried first next time
    uint32_t frames = 0;  // its Frames in frames_
    physics::KeptManifold manifold;
    Vec3 point, normal;      // the deepest point and the normal when last seen, for the events
    float impulses[4] = {};  // normal, per point
    float friction[3] = {};  // along the surface and twisting, for the whole contact
  };
  // What a contact keeps of its last manifold in the bodies' frames. The
  // contacts are copied into a new list every step; these stay where they are.
  struct Frames {
    Vec3 anchors[4];  // the points in a's frame, to carry impulses to the next step
    // The last manifold worked out from the shapes, kept in each body's frame so
    // that it can be carried along while neither body has moved much since.
    physics::Placement fromA, fromB;  // the bodies' placements then (unused for a static side)
    physics::lanes::V4 onA{}, onB{};  // each point on each surface, in its body's frame, one per lane
    Vec3 localNormal;                 // the normal in a's frame
  };
  struct Apart {  // a pair whose bounds overlap but whose shapes are apart, with nothing to carry
    uint64_t key;
    Collider* a;
    Collider* b;
    int parting;
  };
  struct Candidate {  // a pair whose bounds overlap this step
    uint64_t key;
    Collider* a;  // a has the lower id
    Collider* b;
  };
  struct Event {
    EventKind kind;
    SceneObject* self;
    SceneObject* other;
    Vec3 point, normal;
    bool valid = true;
  };

  void closeHoles();
  void syncBodies(float dt);
  void markTouched();
  void syncColliders();
  bool syncCollider(Collider* c);
  void updateMass();
  void integrateForces(float dt);
  void findPairs(float dt);
  void updateContacts(float dt);
  void loadSolverBodies();
  void buildSolverContacts();
  void solveContactVelocities(float dt);
  void moveBodies(float dt);
  void removeOverlap();
  void endImpacts();
  void keepImpulses();
  void updateTouching();
  void updateSleep(float dt);
  void writeBack();
  void collectEvents();
  void deliverEvents();

  void resolveBody(Collider& c);
  Collider* find(uint32_t id) const;
  bool isActive(const Collider& c) const;
  bool canPair(const Collider& a, const Collider& b) const;
  void addPair(Collider* x, Collider* y);
  void sortPairs();
  void rebuildTree();
  float margin(const Collider& a, const Collider& b, float dt) const;
  void narrowphase(Contact& contact, const Contact* previous, float dt, physics::Manifold& found);
  void settle(Contact& contact, const Contact* previous, physics::Manifold& found);
  void wakeBoth(Collider* a, Collider* b);
  static const physics::Mat3& rotationOf(const Collider& c);  // its body's this step, or none for a static one
  bool canCarry(const Contact& contact) const;
  void carry(Contact& contact);
  uint32_t takeFrames();
  void dropFrames(const Contact& contact) { freeFrames_.push_back(contact.frames); }
  void wakeTouched(const Contact& contact) const;
  void queueEvents(std::vector<Event>& out, EventKind kind, const Collider& a, const Collider& b, Vec3 point,
                   Vec3 normal) const;
  void endContacts(const Collider& c);
  void indexContacts();

  World& world_;
  Vec3 gravity_{0, -9.81f, 0};
  // Registration order (so colliders by ascending id), with holes left by removal until the next step.
  std::vector<Rigidbody*> bodies_;
  std::vector<Collider*> colliders_;
  bool holes_ = false;
  uint32_t nextId_ = 1;
  bool treeDirty_ = false;
  physics::StaticTree tree_;
  std::vector<physics::Proxy> treeProxies_;  // room for the next rebuild
  std::vector<SceneObject*> moved_;          // objects of static colliders that the world noted as moved
  std::vector<Collider*> unsettled_;         // the colliders each step looks at, by ascending id once sorted
  bool unsettledUnsorted_ = false;
  std::vector<Collider*> movers_;  // this step: colliders on bodies and statics that have moved
  std::vector<physics::Proxy> moving_;
  std::vector<Candidate> pairs_, sortedPairs_;  // the second: room for sorting
  physics::Sweep sweep_;
  std::vector<std::pair<uint32_t, uint32_t>> sweepIndices_;
  std::vector<Contact> contacts_, previous_;  // sorted by key
  std::vector<Frames> frames_;
  std::vector<uint32_t> freeFrames_;  // slots of frames_ no contact holds
  std::vector<Contact> ended_;        // pairs gone this step
  bool goneContacts_ = false;         // some contacts and apart pairs ended, marked by a null a
  bool contactsIndexed_ = false;      // indexed_ holds the current lists
  // Collider slot and contact index (or contacts_.size() + apart index), for both sides, sorted.
  std::vector<std::pair<uint32_t, uint32_t>> indexed_;
  std::vector<Apart> apart_, apartBefore_;  // sorted by key
  std::vector<Apart> apartEnded_;
  std::vector<physics::SolverBody> solverBodies_, startBodies_;
  std::vector<physics::SolverContact> solverContacts_;
  std::vector<int> solverOf_;  // contact index -> solver contact index, or -1
  physics::ContactBatches batches_;
  std::vector<int> arriving_;                   // solver contacts that were not touching before this step
  std::vector<physics::SolverRow> impactRows_;  // four per arriving contact
  std::vector<Event> events_, pendingEnds_;
  std::vector<int> islandRoot_;  // per solver body: the groups of touching bodies, for sleeping
  std::vector<float> islandRest_;
};

}  // namespace engine
