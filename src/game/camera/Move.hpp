#pragma once
// Carries its object round a closed path of points, easing towards each point and towards
// the orientation that belongs to it.
#include <vector>

#include "platform/core/object.hpp"

namespace game {

class Move : public engine::Script {
 public:
  std::vector<engine::Vec3> points;   // world positions; at least one
  std::vector<engine::Vec3> orients;  // Euler degrees, one per point at least
  float accuracy = 0;                 // squared world units

  void start() override;
  void update() override;  // one path step
  bool V3Equal(engine::Vec3 a, engine::Vec3 b) const;

  int targetPoint() const { return indexp; }
  int targetOrient() const { return indexo; }

 private:
  engine::Vec3 currentPosiition{0, 0, 0};
  engine::Vec3 targetPos{0, 0, 0};
  engine::Vec3 targetOr{0, 0, 0};
  int indexp = 0;
  int indexo = 0;
};

}  // namespace game
