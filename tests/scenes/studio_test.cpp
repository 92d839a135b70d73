#include "scenes/studio.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/render/render.hpp"
#include "platform/ui/ui.hpp"
#include "scenes/menu.hpp"
#include "scenes/menu_garage.hpp"
#include "scenes/menu_showroom.hpp"
#include "scenes/ui_kit.hpp"
#include "scenes/vehicles.hpp"
#include "support/test_game.hpp"

namespace {

using engine::GameObject;
using engine::Scene;
using engine::Vec3;

struct Garage {
  Garage()
      : g([](Scene& s) {
          GameObject& canvas = scenes::ui::canvas(s);
          scenes::buildGarage(s, canvas, s.createObject("World"));
        }) {
    g.frames(1);
  }
  void click(const std::string& name) {
    g.engine.ui().queueClick(*g.object(name).getComponent<engine::Button>());
    g.frames(1);
  }
  GameObject& shown() {
    for (engine::Transform* t : g.object("Turntable").transform().children())
      if (t->gameObject().activeSelf()) return t->gameObject();
    throw std::runtime_error("no vehicle on show");
  }
  testing_support::TestGame g;
};

// The first active directional light, which the renderer takes for the sun.
engine::Light* sun(const Scene& s) {
  for (engine::Light* l : s.componentsOf<engine::Light>())
    if (l->isActiveAndEnabled() && l->type == engine::Light::Type::Directional) return l;
  return nullptr;
}

// The world box round every mesh drawn for a vehicle, from the meshes themselves.
void meshBounds(GameObject& root, Vec3& lo, Vec3& hi) {
  lo = Vec3(1e9f);
  hi = Vec3(-1e9f);
  std::vector<engine::Transform*> stack{&root.transform()};
  while (!stack.empty()) {
    engine::Transform* t = stack.back();
    stack.pop_back();
    if (!t->gameObject().activeInHierarchy() || t->gameObject().name() == "ContactShadow") continue;
    for (engine::Transform* c : t->children()) stack.push_back(c);
    auto* r = t->gameObject().getComponent<engine::MeshRenderer>();
    if (!r || !r->mesh) continue;
    for (const Vec3& p : r->mesh->positions) {
      const Vec3 w = t->transformPoint(p);
      lo = glm::min(lo, w);
      hi = glm::max(hi, w);
    }
  }
}

TEST(StudioTest, GarageStandsInAClosedStudioWithItsLightsOnThePivot) {
  Garage gs;
  for (const char* name :
       {"Studio", "StudioCyclorama", "StudioFloor", "TurntableDisc", "TurntableRing"})
    EXPECT_TRUE(gs.g.object(name).activeInHierarchy()) << name;
  auto alpha = [&](const char* name) {
    return gs.g.object(name).getComponent<engine::MeshRenderer>()->sharedMaterial()->getFloat(
        "_Transparency", 1);
  };
  // Solid: the floor and the wall close the room.
  EXPECT_EQ(alpha("StudioFloor"), 1);
  EXPECT_EQ(alpha("StudioCyclorama"), 1);
  EXPECT_TRUE(gs.g.object("TurntableRing")
                  .getComponent<engine::MeshRenderer>()
                  ->sharedMaterial()
                  ->emissive);
  // The lights turn with the view: key (the sun) and rim hang off the pivot.
  engine::Transform& pivot = gs.g.object("GaragePivot").transform();
  for (const char* name : {"StudioKeyLight", "StudioRimLight"})
    EXPECT_EQ(gs.g.object(name).transform().parent(), &pivot) << name;
  EXPECT_EQ(sun(gs.g.scene()), gs.g.object("StudioKeyLight").getComponent<engine::Light>());
  EXPECT_EQ(gs.g.object("StudioRimLight").getComponent<engine::Light>()->type,
            engine::Light::Type::Point);
  // The room holds the showroom's ring and the wall reaches over the camera.
  Vec3 eye = gs.g.object("GarageCamera").transform().position();
  EXPECT_LT(glm::length(Vec3(eye.x, 0, eye.z)), scenes::kStudioRadius);
  EXPECT_LT(eye.y, scenes::kStudioHeight);
}

// Every vehicle whole in the view from every side the drag can turn to, and large in it, on a
// wide screen, a phone and an old 4:3 monitor.
TEST(StudioTest, GarageCameraFramesEveryVehicleWholeFromEverySide) {
  struct Screen {
    int w, h;
  };
  for (Screen screen : {Screen{1280, 720}, Screen{2340, 1080}, Screen{1024, 768}}) {
    Garage gs;
    gs.g.engine.screen() = {screen.w, screen.h};
    for (int i = 0; i < scenes::kVehicleCount; ++i) {
      if (i > 0) gs.click("ShopNext");
      gs.g.frames(150);  // the camera glides over to the new vehicle
      GameObject& car = gs.shown();
      ASSERT_EQ(car.name(), scenes::vehicleCatalogue()[i].label);
      engine::Camera* cam = engine::Camera::main(gs.g.scene());
      ASSERT_NE(cam, nullptr);
      engine::Transform& pivot = gs.g.object("GaragePivot").transform();
      Vec3 lo, hi;
      meshBounds(car, lo, hi);
      float fill = 0;
      for (float yaw : {0.0f, 37.0f, 90.0f, 155.0f, 180.0f, 270.0f}) {
        pivot.setRotation(engine::angleAxis(yaw, engine::kUp));
        Vec3 sLo(1e9f), sHi(-1e9f);
        for (int c = 0; c < 8; ++c) {
          Vec3 corner{(c & 1) ? hi.x : lo.x, (c & 2) ? hi.y : lo.y, (c & 4) ? hi.z : lo.z};
          Vec3 p = cam->worldToScreenPoint(corner);
          ASSERT_GT(p.z, cam->nearClip) << car.name() << " yaw " << yaw;
          sLo = glm::min(sLo, p);
          sHi = glm::max(sHi, p);
        }
        const std::string what = car.name() + " at yaw " + std::to_string(yaw) + " on " +
                                 std::to_string(screen.w) + "x" + std::to_string(screen.h);
        EXPECT_GE(sLo.x, 0) << what;
        EXPECT_GE(sLo.y, 0) << what;
        EXPECT_LE(sHi.x, static_cast<float>(screen.w)) << what;
        EXPECT_LE(sHi.y, static_cast<float>(screen.h)) << what;
        fill = std::max({fill, (sHi.x - sLo.x) / static_cast<float>(screen.w),
                         (sHi.y - sLo.y) / static_cast<float>(screen.h)});
      }
      // Framed large, not merely far away: from its widest side it spans
      // a third of the view or more.
      EXPECT_GT(fill, 0.35f) << car.name() << " on " << screen.w << "x" << screen.h;
      pivot.setRotation(engine::identityQuat());
    }
  }
}

// Boxes from nothing at all to longer than any vehicle: a finite shot off the turntable, never
// nearer for a longer box, and a lens no wider than asked for.
TEST(StudioTest, FrameBoxStaysFiniteAndBacksOffWithLength) {
  const scenes::FramingOptions opt;
  float last = 0;
  for (float length : {0.0f, 1.0f, 3.9f, 7.6f, 12.0f}) {
    const Vec3 half(0.9f, 0, length * 0.5f);
    const scenes::CameraShot shot =
        scenes::frameBox(-half, half + Vec3(0, 1.4f, 0), 16.0f / 9.0f, opt);
    const float d = glm::length(Vec3(shot.position.x, 0, shot.position.z));
    ASSERT_TRUE(std::isfinite(d) && std::isfinite(shot.fieldOfView)) << length;
    ASSERT_TRUE(std::isfinite(shot.rotation.w)) << length;
    EXPECT_GE(d, opt.minDistance - 1e-3f) << length;
    EXPECT_GE(d, last - 1e-3f) << length;
    EXPECT_LE(shot.fieldOfView, opt.fieldOfView + 1e-3f) << length;
    EXPECT_NEAR(shot.position.y, opt.eyeHeight, 1e-5f) << length;
    last = d;
  }
}

// The turntable's top is the renderer's mirroring floor, at its object's height: the vehicles
// must stand exactly on it, wherever the garage slides them.
TEST(StudioTest, VehiclesStandOnTheTurntablesMirror) {
  Garage gs;
  GameObject& disc = gs.g.object("TurntableDisc");
  const auto& top = *disc.getComponent<engine::MeshRenderer>()->sharedMaterial();
  EXPECT_GT(top.getFloat("_Mirror", 0), 0);
  EXPECT_EQ(top.getFloat("_Transparency", 1), 1) << "a mirroring floor is solid";
  const float plane = disc.transform().position().y;
  for (int i = 0; i < scenes::kVehicleCount; ++i) {
    if (i > 0) gs.click("ShopNext");
    GameObject& car = gs.shown();
    Vec3 lo, hi;
    meshBounds(car, lo, hi);
    EXPECT_NEAR(lo.y, plane, 0.03f) << car.name() << ": its wheels on the mirror";
    EXPECT_GE(car.transform().position().y, plane) << car.name() << " is mirrored from its origin";
  }
}

TEST(StudioTest, ShowroomBringsItsOwnLightsAndGroundsEveryDisplayCar) {
  testing_support::TestGame g([](Scene& s) { scenes::buildMenu(s); });
  g.frames(2);
  Scene& s = g.scene();
  EXPECT_EQ(sun(s), g.object("StudioKeyLight").getComponent<engine::Light>());
  g.engine.ui().queueClick(*g.object("OpenShowroom").getComponent<engine::Button>());
  g.frames(2);
  // The garage's rig rests with its camera; the showroom's key light is the sun now.
  engine::Light* key = sun(s);
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->transform().path().rfind("Showroom/", 0), 0u) << key->transform().path();
  for (int k = 1; k <= 4; ++k) {
    engine::Transform* shadow =
        g.object("ShowroomCar" + std::to_string(k)).transform().find("ContactShadow");
    ASSERT_NE(shadow, nullptr) << k;
    EXPECT_TRUE(shadow->gameObject().activeInHierarchy()) << k;
  }
}

}  // namespace
