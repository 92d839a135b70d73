#include "game/race/RaceHud.hpp"

#include <cmath>
#include <string>

#include "platform/ui/ui.hpp"
#include "platform/vehicle/vehicle_controller.hpp"

namespace game {

void RaceHud::update() {
  if (!car_ || !car_->activeInHierarchy()) car_ = findWithTag("PlayerLog");
  auto* c = car_ ? car_->getComponent<engine::VehicleController>() : nullptr;
  if (!c) return;
  auto whole = [](float v) { return std::to_string(static_cast<int>(std::lround(v))); };
  if (speed) speed->text = whole(c->speedKmh()) + " km/h";
  if (gear) gear->text = c->shifting() ? "-" : std::to_string(c->gear());
  if (rpm) rpm->text = whole(c->rpm()) + " rpm";
  if (heat) heat->text = "Heat " + whole(c->engineHeat());
  if (nitrous) {
    nitrous->gameObject().setActive(c->nitrous);
    nitrous->text = c->nitrousBurning() ? "NITRO!" : "Nitro " + whole(c->nitrousLeft() * 40);
  }
  if (heatBar) {
    float t = engine::clamp01((c->engineHeat() - 60) / 60);
    heatBar->color = {0.2f + 0.8f * t, 0.8f - 0.6f * t, 0.2f, 0.95f};
  }
}

}  // namespace game
