/*
 * Shows the last stored user name on a label at start, with each earlier name passing through the
 * log and the label on the way.
 */
#include "game/menu/prefsIsim.hpp"

#include "game/menu/user_names.hpp"
#include "game/state/keys.hpp"
#include "platform/core/log.hpp"
#include "platform/store/pref_store.hpp"
#include "platform/ui/ui.hpp"

namespace game {

void prefsIsim::start() {
  usersCount = store().getInt(keys::UsersCount, 0);
  if (usersCount <= 0) return;
  ismi->text = readUserNames(store(), usersCount, userNames, [this](const std::string& name) {
    log().debug(name);
    ismi->text = name;
  });
}

}  // namespace game
