#pragma once
// The names of the twenty garage vehicle objects, by the number at the front of the label.
#include <array>
#include <string_view>

namespace game {

// kVehicleLabels[0] is label 1 ("1-Ford").
inline constexpr std::array<std::string_view, 20> kVehicleLabels = {
    "1-Ford",          "2-Oldsmobile",      "3-chavrolet",
    "4-Auto tricycle", "5-Dragster",        "6-f1",
    "7-fiat",          "8-fiatguccuk",      "9-FiatMefistofele",
    "10-FordT",        "11-FordGranTorino", "12-HummerH2SUT",
    "13-VAZ2107",      "14-munubus",        "15-Cooper",
    "16-EskiLada",     "17-FortHot",        "18-Mercedes",
    "19-Peugeot",      "20-Subaru",
};

}  // namespace game
