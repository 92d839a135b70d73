#include "game/custom/CahngeWell.hpp"

#include <string>

#include "game/state/keys.hpp"
#include "game/state/numbered.hpp"
#include "platform/store/pref_store.hpp"

namespace game {

// "well6" has its key like the rest ("Coloruimwell5"), so the sixth vehicle's wheel colour
// is kept too.
int CahngeWell::wellNumber() const {
  return Whels ? numberInName(Whels->name(), "well") : 0;
}

void CahngeWell::start() {
  if (int k = wellNumber()) coloruim = store().getInt(keys::Coloruimwell(k - 1));
}

void CahngeWell::update() {
  // An index outside the list keeps the finish on show rather than reading past it.
  if (coloruim < 0 || coloruim >= static_cast<int>(matRed.size())) return;
  if (auto* r = getComponent<engine::MeshRenderer>()) r->setMaterial(matRed[coloruim]);
}

void CahngeWell::colorized(int myintColor) {
  coloruim = myintColor;
  if (int k = wellNumber()) store().setInt(keys::Coloruimwell(k - 1), coloruim);
}

}  // namespace game
