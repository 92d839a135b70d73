/*
 * Hooks Onclick to the Button on the same object, if there is one; null entries and objects
 * without a MeshRenderer are passed over.
 */
#include "game/camera/Buttons.hpp"

#include "platform/ui/ui.hpp"

namespace game {

void Buttons::start() {
  if (auto* button = getComponent<engine::Button>()) button->addListener([this] { Onclick(); });
}

void Buttons::Onclick() {
  for (engine::Transform* t : PaintObject) {
    if (!t) continue;
    if (auto* r = t->gameObject().getComponent<engine::MeshRenderer>()) r->setMaterial(Mat);
  }
}

}  // namespace game
