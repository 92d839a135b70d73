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
  // The stored names, in index order; a huge count is not an allocation of that size.
  std::vector<std::string> userNames;

 public:
  engine::Text* ismi = nullptr;
};

}  // namespace game
