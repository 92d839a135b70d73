#pragma once
// Fills a name label with the player's stored name.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/object.hpp"

namespace engine {
class Text;
}

namespace game {

class prefsIsim : public engine::Script {
 public:
  void start() override;

 private:
  int32_t usersCount = 0;
  // Only the highest-index name, the one shown; a huge stored count must not allocate.
  std::vector<std::string> userNames;

 public:
  engine::Text* ismi = nullptr;
};

}  // namespace game
