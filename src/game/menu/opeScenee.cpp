/*
 * Loads scenes, and passes the chosen scene number through the store: menukaydet() saves it and
 * sahneAc() reads it back.
 */
#include "game/menu/opeScenee.hpp"

#include <string>

#include "game/state/keys.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/log.hpp"
#include "platform/store/pref_store.hpp"

namespace game {

void opeScenee::menukaydet(int sahneAdi) {
  log().debug("sahne adı " + std::to_string(sahneAdi));
  store().setInt(keys::Sahnesecimi, sahneAdi);
}

void opeScenee::sahneAc() {
  sahne = store().getInt(keys::Sahnesecimi);
  // A saved 3 opens "v3"; numbers outside 1..8 load nothing.
  if (sahne >= 1 && sahne <= 8) sceneManager().loadScene("v" + std::to_string(sahne));
}

void opeScenee::resStart() {
  sceneManager().loadScene(sceneManager().activeSceneBuildIndex());
}

void opeScenee::openMenu() {
  sceneManager().loadScene("1");
}

}  // namespace game
