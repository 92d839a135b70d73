// Select and sec: the panels follow the vehicle on show.
#include <gtest/gtest.h>

#include <string>

#include "game/garage/Select.hpp"
#include "game/garage/sec.hpp"
#include "game/garage/vehicle_labels.hpp"
#include "support/test_game.hpp"

namespace {

using engine::GameObject;
using engine::Scene;

// Twenty vehicles named with their labels, all hidden, each with a rim gate inside; both
// scripts get their own panels.
struct Garage {
  Garage()
      : g([this](Scene& s) {
          general = &s.createObject("general").addComponent<game::Select>();
          panels = &s.createObject("panels").addComponent<game::sec>();
          panels->ibreler = &s.createObject("ibreler");
          for (int k = 0; k < 20; ++k) {
            const std::string n = std::to_string(k + 1);
            auto& v = s.createObject(std::string(game::kVehicleLabels[k]));
            auto& gate = s.createObject("gate" + n, &v);
            v.setActive(false);
            general->obj[k] = panels->obj[k] = &v;
            panels->objt[k] = &gate;
            general->car[k] = &s.createObject("general" + n);
            panels->car[k] = &s.createObject("paint" + n);
            panels->well[k] = &s.createObject("rim" + n);
          }
        }) {
    g.frames(1);
  }
  void show(int k) {
    for (GameObject* o : general->obj) o->setActive(false);
    if (k) general->obj[k - 1]->setActive(true);
  }
  // The one panel of the family that is active (0 for none, -1 for several).
  int open(const char* family) {
    int found = 0;
    for (int k = 1; k <= 20; ++k)
      if (g.object(family + std::to_string(k)).activeSelf()) found = found ? -1 : k;
    return found;
  }

  game::Select* general = nullptr;
  game::sec* panels = nullptr;
  testing_support::TestGame g;
};

TEST(VehiclePanelsTest, PanelsFollowTheVehicleOnShow) {
  Garage gar;
  for (int k : {14, 16, 1, 20}) {
    gar.show(k);
    gar.general->sec();
    gar.panels->boyaAc();
    gar.panels->jantAc();
    EXPECT_EQ(gar.open("general"), k);
    EXPECT_EQ(gar.open("paint"), k);
    EXPECT_EQ(gar.open("rim"), k);
  }
  gar.show(0);
  gar.general->sec();
  gar.panels->boyaAc();
  gar.panels->jantAc();
  EXPECT_EQ(gar.open("general"), 0);
  EXPECT_EQ(gar.open("paint"), 0);
  EXPECT_EQ(gar.open("rim"), 0);
}

TEST(VehiclePanelsTest, VehicleUnderAnInactiveParentOrMisnamedIsNotOnShow) {
  Garage gar;
  auto& shelf = gar.g.scene().createObject("shelf");
  gar.general->obj[4]->transform().setParent(&shelf.transform());
  shelf.setActive(false);
  gar.show(5);
  gar.general->sec();
  gar.panels->boyaAc();
  EXPECT_EQ(gar.open("general"), 0);
  EXPECT_EQ(gar.open("paint"), 0);

  gar.show(3);
  gar.general->obj[2]->setName("3-Chavrolet");
  gar.general->sec();
  EXPECT_EQ(gar.open("general"), 0);
}

TEST(VehiclePanelsTest, RimPanelFollowsItsGateNotTheVehicle) {
  Garage gar;
  // Gate active on its own (moved out of its hidden vehicle), vehicle hidden.
  auto& gate7 = *gar.panels->objt[6];
  gate7.transform().setParent(nullptr);
  gar.show(0);
  gar.panels->jantAc();
  EXPECT_EQ(gar.open("rim"), 7);

  // Vehicle on show, its gate switched off.
  gar.show(7);
  gate7.setActive(false);
  gar.panels->jantAc();
  EXPECT_EQ(gar.open("rim"), 0);

  // Gate on show, but the vehicle object carries another name.
  gate7.setActive(true);
  gar.panels->obj[6]->setName("7-Fiat");
  gar.panels->jantAc();
  EXPECT_EQ(gar.open("rim"), 0);
}

TEST(VehiclePanelsTest, GaugeNeedlesStayHidden) {
  Garage gar;
  EXPECT_FALSE(gar.g.object("ibreler").activeSelf());
  gar.g.object("ibreler").setActive(true);
  gar.g.frames(1);
  EXPECT_FALSE(gar.g.object("ibreler").activeSelf());
}

}  // namespace
