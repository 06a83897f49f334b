#pragma once
// Sequential impulses for contact velocities (speculative points let a body
// close a gap but not pass it), then a position pass that removes overlap
// without adding speed, so a body placed into the ground by the game rests on
// it instead of bouncing off.
#include <cstdint>
#include <vector>

#include "engine/physics/geometry.h"
#include "engine/physics/lane_vectors.h"

namespace engine::physics {

struct SolverBody {
  Vec3 v, w;                       // linear and angular velocity
  Vec3 com;                        // centre of mass, world
  Quat q;                          // rotation
  Mat3 rotation;                   // the same rotation as a matrix, kept in step with q
  Vec3 invMass;                    // per world axis: zero on frozen axes and for bodies that do not respond
  Mat3 invInertia = Mat3::zero();  // world frame, frozen axes removed
  uint32_t shifts = 0;             // position corrections so far in this step
};

// The angular half of a constraint row along a contact's normal, with what a
// unit impulse does to each body's spin, for the impact pass. The linear half
// is the contact's. The velocity passes work their rows out four contacts at a
// time (ContactBatches); a contact carries the impulses in and out.
struct SolverRow {
  Vec3 angA, angB;    // r x direction, for each body
  Vec3 turnA, turnB;  // angular velocity change per unit impulse
  float mass = 0;
};

// Friction acts once per contact, at the middle of its points: two directions
// along the surface and a twist about the normal. Fewer, decoupled rows than
// friction at every point, so stacks settle in few iterations.
struct SolverContact {
  int a = 0, b = 0;  // body indices; 0 is the static world, which no impulse moves
  Vec3 normal;       // from a to b
  float friction = 0;
  int count = 0;
  float pressed[4] = {};  // accumulated impulse along the normal, per point
  float slide[2] = {};    // accumulated friction impulse along the surface (the tangents of the normal)
  float twist = 0;        // and about the normal
  float separation[4] = {};
  Vec3 linA, linB;  // velocity change of each body per unit impulse along the normal
  // Where the points are, one per lane (zero past count), so that the position
  // pass sees all of them at once: the world offsets from the centres at the
  // start of the step, and the point on each surface in each body's frame, from
  // its centre of mass.
  lanes::V4 rA{}, rB{}, localA{}, localB{};
  // The impact pass: which points touch where the bodies ended up, and the
  // impulses that took their approach speed away (never carried to the next step).
  unsigned touchingNow = 0;  // bit i for point i
  float impact[4] = {};
  // The position pass: what the last pass saw. A contact that corrected
  // nothing, between bodies that have not shifted since, would do the same again.
  bool corrected = true;
  uint32_t shiftsA = 0, shiftsB = 0;
  float lowest = 0;  // its points' lowest separation
};

// The velocity passes are ContactBatches' (contact_batches.h).
// One pass of overlap removal; true once no point overlaps by more than a little.
bool solvePositions(std::vector<SolverBody>& bodies, std::vector<SolverContact>& contacts);
// The impact pass, over the contacts that were not touching before this step
// (`arriving`, indices into contacts): first work out their rows along the
// normal (into rows, four per arriving contact) and mark the points whose
// separation at the bodies' current placement is at most `touching`, then take
// the approach speed off them, as an inelastic impact would, a pass at a time;
// false once no row changed a speed by more than tolerance.
void prepareImpacts(const std::vector<SolverBody>& bodies, std::vector<SolverContact>& contacts,
                    const std::vector<int>& arriving, float touching, std::vector<SolverRow>& rows);
bool resolveImpacts(std::vector<SolverBody>& bodies, std::vector<SolverContact>& contacts,
                    const std::vector<int>& arriving, const std::vector<SolverRow>& rows, float tolerance);
// The lowest separation of the points at the bodies' current placement, taken
// from the position pass where it saw the bodies as they are.
float lowestSeparationNow(const std::vector<SolverBody>& bodies, const SolverContact& c);

constexpr float kLinearSlop = 0.005f;  // overlap left in resting contacts, so they stay touching

}  // namespace engine::physics
