#pragma once
// The car picker: remembers which of its twenty vehicle objects was on show at select.
#include <array>
#include <string_view>

#include "platform/core/object.hpp"

namespace game {

class selectCar : public engine::Script {
 public:
  std::array<engine::GameObject*, 20> cad{};  // cad[0] is cad1
  std::array<int, 20> obj{1};                 // obj[0] is obj1; only 1 makes a slot selectable
  int secilik = 1;

  void start() override;
  void aracSec();

  // The name slot K expects, by slot (kSlotNames[0] is slot 1).
  static constexpr std::array<std::string_view, 20> kSlotNames = {
      "19-Peugeot",
      "18-Mercedes",
      "16-EskiLada",
      "8-fiatguccuk",
      "15-Cooper",
      "20-Subaru",
      "12-HummerH2SUT",
      "14-munubus",
      "1-Ford",
      "7-fiat",
      "2-Oldsmobile",
      "3-chavrolet",
      "4-Auto tricycle",
      "9-FiatMefistofele",
      "13-VAZ2107",
      "10-FordT",
      "11-FordGranTorino",
      "17-FortHot",
      "6-f1",
      "5-Dragster",
  };
};

}  // namespace game
