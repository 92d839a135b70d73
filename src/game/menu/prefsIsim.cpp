#include "game/menu/prefsIsim.hpp"

#include "game/state/keys.hpp"
#include "platform/core/log.hpp"
#include "platform/store/pref_store.hpp"
#include "platform/ui/ui.hpp"

namespace game {

void prefsIsim::start() {
  usersCount = store().getInt(keys::UsersCount, 0);
  if (usersCount <= 0) return;
  // The label ends with the last name whatever came before it, so that one is all we read.
  userNames.assign(1, store().getString(keys::User(usersCount - 1), ""));
  log().debug(userNames[0]);
  ismi->text = userNames[0];
}

}  // namespace game
