#pragma once
// The velocity passes of the contact solver, four contacts at a time.
//
// A pass solves each contact's rows against its two bodies' velocities, so the
// result depends only on the order in which each body meets its contacts. The
// contacts are put into groups of four holding no two contacts on the same
// moving body, the groups in an order in which each body meets its contacts in
// their given order; a group is solved one contact per lane, each lane doing the
// same arithmetic, in the same order, as one contact solved alone. So a pass
// gives the very same numbers as going through the contacts one by one, in
// every build, with four independent chains of work in flight instead of one.
#include <cstdint>
#include <vector>

#include "engine/physics/contact_solver.h"
#include "engine/physics/lane_vectors.h"

namespace engine::physics {

class ContactBatches {
 public:
  // From the contacts and the bodies they join: the rows are worked out here,
  // four contacts at a time, and the bodies' velocities taken with the
  // impulses the contacts came with (the last step's) applied, each group's
  // as soon as its rows are worked out, while they are at hand.
  void build(const std::vector<SolverContact>& contacts, const std::vector<SolverBody>& bodies, float invDt);
  // One velocity pass; false once no row changed a speed by more than tolerance.
  bool solve(float tolerance);
  // The impulses reached, back into the contacts (for the next step's warm
  // start), and the velocities back into the bodies.
  void store(std::vector<SolverContact>& contacts, std::vector<SolverBody>& bodies) const;

  using F4 = lanes::F4;
  using M4 = lanes::M4;
  using V4 = lanes::V4;
  struct Row {
    V4 angA, angB, turnA, turnB;
    F4 mass, impulse;
  };
  struct Twist {  // about the normal, which is its angular half on both sides
    V4 turnA, turnB;
    F4 mass, impulse;
  };
  struct Batch {
    int a[4], b[4];  // body indices; an empty lane reads the static world and writes nothing
    bool staticA;    // every lane's a is the static world
    int rowsInAny;   // the most points a lane has
    M4 points;       // per lane, its contact's points (0: not in use)
    V4 normal, tangent[2];
    V4 invMassA, invMassB;  // per world axis: times a direction, the velocity change per unit impulse along it
    F4 friction, spread;
    F4 bias[4];  // per point: the speed that closes its gap within the step, or 0
    Row rows[4], slide[2];
    Twist twist;
    M4 lanes() const { return points > 0; }         // in use
    M4 pointOn(int i) const { return points > i; }  // whose contact has point i
  };
  // A body's velocities while the passes run, kept apart from the rest of the
  // body so that they stay in the nearest cache: (v, w.x) and (w.y, w.z, 0, 0).
  struct Speeds {
    F4 first, second;
  };

 private:
  void fill(Batch& batch, const std::vector<SolverContact>& contacts, const std::vector<SolverBody>& bodies,
            const int* members, int count, bool staticA, float invDt);
  void warmStart(const Batch& batch);

  std::vector<Batch> batches_;
  struct Group {
    int members[4];
    int count;
    bool staticA;
  };
  std::vector<Group> groups_;
  std::vector<Speeds> speeds_;  // by body index
  std::vector<int> lastGroup_;  // per body: the group of its latest contact so far
};

}  // namespace engine::physics
