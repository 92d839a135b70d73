/*
 * Finds the label and writes the stored balance on it at start; later changes to the balance are
 * not followed from here.
 */
#include "game/race/scoreT.hpp"

#include "game/state/keys.hpp"
#include "platform/core/number_text.hpp"
#include "platform/store/pref_store.hpp"
#include "platform/ui/ui.hpp"

namespace game {

void scoreT::start() {
  if (engine::GameObject* holder = find("score"))
    scoreText = holder->getComponentInChildren<engine::Text>();
  score = store().getFloat(keys::scor);
  if (scoreText) scoreText->text = engine::formatFloat(score);
}

}  // namespace game
