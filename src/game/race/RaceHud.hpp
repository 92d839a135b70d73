#pragma once
// The driver's gauges: speed, gear, revs, engine heat and nitrous of the player's car.
#include "platform/core/object.hpp"

namespace engine {
class Text;
class Image;
}  // namespace engine

namespace game {

class RaceHud : public engine::Script {
 public:
  engine::Text* speed = nullptr;
  engine::Text* gear = nullptr;
  engine::Text* rpm = nullptr;
  engine::Text* heat = nullptr;
  engine::Text* nitrous = nullptr;
  engine::Image* heatBar = nullptr;  // reddens as the heat climbs

  void update() override;

 private:
  engine::GameObject* car_ = nullptr;
};

}  // namespace game
