#pragma once
// The matchmaking screen: draws an opponent's first name and a prize of the chosen tier, searches
// for two seconds, then presents the opponent.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/object.hpp"

namespace engine {
class Text;
}

namespace game {

class randomUser : public engine::Script {
 public:
  // The opponent names; two stand in twice and so come up twice as often.
  static const std::array<std::string_view, 249>& names();
  // The prizes of tiers 1, 2 and 3 (row 0 is tier 1).
  static constexpr std::array<std::array<int32_t, 6>, 3> prizes{{
      {100, 200, 350, 400, 500, 600},
      {700, 750, 800, 850, 900, 950},
      {1050, 1100, 1150, 1200, 1250, 1300},
  }};

  void start() override;
  void update() override;
  // A prize-tier button, with its tier 1, 2 or 3.
  void PickRandomFromList(int hangisi);
  void yeniden();
  void declines();

 private:
  int32_t usersCount = 0;
  // Only the highest-index name, the one shown; a huge stored count must not allocate.
  std::vector<std::string> userNames;

 public:
  engine::Text* ismi = nullptr;
  engine::GameObject* butonlar = nullptr;  // never read
  engine::GameObject* searchi = nullptr;
  engine::GameObject* accept = nullptr;
  engine::GameObject* decline = nullptr;

 private:
  float timeLeft = 2;
  int32_t sayla = 0;

 public:
  std::string randomName;
  engine::Text* Useri = nullptr;
  engine::GameObject* usersBack = nullptr;
  engine::GameObject* prce = nullptr;
  engine::GameObject* ok = nullptr;
  engine::Text* priceCount = nullptr;

 private:
  void drawName();
};

}  // namespace game
