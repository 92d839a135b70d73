#include "game/menu/giris.hpp"

#include <cstdint>
#include <limits>

#include "game/menu/user_names.hpp"
#include "game/state/keys.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/time.hpp"
#include "platform/store/pref_store.hpp"
#include "platform/ui/ui.hpp"

namespace game {

void giris::start() {
  usersCount = store().getInt(keys::UsersCount, 0);
  if (usersCount <= 0) {
    loadingSecreen->setActive(false);
    return;
  }
  readUserNames(store(), usersCount, userNames);
  sceneManager().loadScene("1");
  loadingSecreen->setActive(true);
}

void giris::SaveUserName() {
  std::string key = keys::User(usersCount);
  // Stored exactly as typed, the empty name included.
  store().setString(key, Username_textBox->text);
  // The count is a 32-bit integer; at its end it stays there rather than overflow.
  if (usersCount < std::numeric_limits<int32_t>::max()) usersCount++;
  store().setInt(keys::UsersCount, usersCount);
  sceneManager().loadScene("1");
}

void giris::update() {
  well->transform().rotate(engine::kForward, -90.0f * static_cast<float>(speed) * time().deltaTime,
                           engine::Space::Self);
}

}  // namespace game
