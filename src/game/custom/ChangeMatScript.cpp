/*
 * Ties a colour index to the vehicle's numbered key and to the renderer on this object.
 * colorized() only sets and saves the index; the next update() puts the material on. Without a
 * numbered Bodys the index still shows but is neither loaded nor saved.
 */
#include "game/custom/ChangeMatScript.hpp"

#include <string>

#include "game/camera/cameraRotation.hpp"
#include "game/state/keys.hpp"
#include "game/state/numbered.hpp"
#include "platform/store/pref_store.hpp"

namespace game {

int ChangeMatScript::bodyNumber() const {
  return Bodys ? numberInName(Bodys->name(), "Body") : 0;
}

void ChangeMatScript::start() {
  kamera = findWithTag("MainCamera");
  // Names count from 1 and keys from 0: "Body3" uses Coloruim(2).
  if (int k = bodyNumber()) coloruim = store().getInt(keys::Coloruim(k - 1));
}

void ChangeMatScript::update() {
  // An index outside the list keeps the finish on show rather than reading past it.
  if (coloruim < 0 || coloruim >= static_cast<int>(matRed.size())) return;
  if (auto* r = getComponent<engine::MeshRenderer>()) r->setMaterial(matRed[coloruim]);
}

void ChangeMatScript::colorized(int myintColor) {
  coloruim = myintColor;
  if (int k = bodyNumber()) store().setInt(keys::Coloruim(k - 1), coloruim);
}

void ChangeMatScript::kamerDurdur() {
  switchCamera(false);
}
void ChangeMatScript::kamerAc() {
  switchCamera(true);
}

void ChangeMatScript::switchCamera(bool on) {
  if (!kamera) return;
  if (auto* orbit = kamera->getComponent<cameraRotation>()) orbit->setEnabled(on);
}

}  // namespace game
