/*
 * Tests game::MyCamera with its two owned objects: Rotation, which glides to an orbit around a
 * target and then handles drag, zoom and idle circling, and RaysCaster, which picks targets by
 * click or tap. Showroom builds a scene with the camera and lets a test add objects or change
 * settings before the first frame; withCar adds the usual target. Most orbit tests call settle()
 * first, because Arrange stays true while the camera glides in. Input is fed to the engine and
 * takes effect on the following frame, so the order of input calls and frames matters. Obstacle
 * fading is followed through the probe that looks ahead of the camera.
 */
#include "game/camera/MyCamera.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/render/render.hpp"
#include "support/test_game.hpp"

namespace {

using engine::GameObject;
using engine::Scene;
using engine::Vec2;
using engine::Vec3;

constexpr double kDt = 0.02;  // one fixed step per frame

// The default arguments make an object that the default picking filter rejects: that filter wants
// the tag "Player" and layer 8.
GameObject& solid(Scene& s, std::string name, Vec3 pos, std::string tag = "Untagged",
                  int layer = 0) {
  auto& o = s.createObject(std::move(name));
  o.setTag(std::move(tag));
  o.setLayer(layer);
  o.transform().setPosition(pos);
  o.addComponent<engine::BoxCollider>().size = {2, 2, 2};
  return o;
}

// A showroom camera at (0, 2, -10) looking along +z; `build` adds the rest of the scene and
// may change the camera's settings before it wakes.
struct Showroom {
  explicit Showroom(std::function<void(Scene&, game::MyCamera&)> build = {},
                    engine::Quat camRotation = engine::identityQuat())
      : g([this, build, camRotation](Scene& s) {
          auto& cam = s.createObject("Cam");
          cam.setTag("MainCamera");
          cam.addComponent<engine::Camera>();
          cam.transform().setPosition({0, 2, -10});
          cam.transform().setRotation(camRotation);
          mc = &cam.addComponent<game::MyCamera>();
          // Runs after the camera component has been added, so a test's settings replace the
          // defaults.
          if (build) build(s, *mc);
        }) {}

  game::CamRotation& rot() { return mc->Rotation; }
  engine::Transform& cam() { return mc->transform(); }
  engine::Input& in() { return g.engine.input(); }
  void frames(int n, double dt = kDt) { g.frames(n, dt); }
  // Runs until the first glide ends; returns the frames it took.
  int settle(double dt = kDt) {
    // Arrange is read after each frame, so the result is at least 1, even if no glide was under
    // way. The limit of 3000 frames turns an endless glide into a test failure and -1, which
    // callers catch by expecting a value above 0.
    for (int i = 1; i <= 3000; ++i) {
      frames(1, dt);
      if (!rot().Arrange) return i;
    }
    ADD_FAILURE() << "the glide never ended";
    return -1;
  }
  Vec2 screenOf(Vec3 world) {
    // Depends on where the camera is now, so a point computed before a glide is wrong after it.
    return Vec2(engine::Camera::main(g.scene())->worldToScreenPoint(world));
  }
  // The pointer moves there first, as a mouse does, then presses and releases.
  void click(Vec2 p) {
    in().pointerMove(p);
    frames(1);
    in().pointerButton(0, true);
    frames(1);
    in().pointerButton(0, false);
    frames(1);
  }

  // Must come before g: the builder sets it while g is constructed, and a later initializer would
  // put it back to null.
  game::MyCamera* mc = nullptr;
  testing_support::TestGame g;
};

// The showroom with one car, the usual target.
Showroom withCar(std::function<void(Scene&, game::MyCamera&)> more = {}) {
  // Returned as a temporary, which is built directly in the caller's variable. The builder
  // captured `this`, so a Showroom that was moved or copied would leave that pointer aimed at the
  // old object.
  return Showroom([more](Scene& s, game::MyCamera& c) {
    solid(s, "Car", {0, 0, 0}, "Player", 8);
    if (more) more(s, c);
  });
}

// The showroom scene picks its own callbacks; the classes keep these defaults.
TEST(MyCameraTest, OwnedObjectsStartFromTheirDefaults) {
  // Plain objects with no scene, so nothing has had a chance to change the fields.
  game::CamRotation r;
  EXPECT_TRUE(r.Enable);
  EXPECT_TRUE(r.GetInput);
  EXPECT_FLOAT_EQ(r.Optimizer, 0.5f);
  EXPECT_TRUE(r.Arrange);
  EXPECT_TRUE(r.idleRotation);
  EXPECT_TRUE(r.useCurrentLoc);
  EXPECT_EQ(r.Frame, game::everyFrameOptions::FixedUpdate);
  EXPECT_EQ(r.targetObject, nullptr);
  EXPECT_EQ(r.targetOffset, Vec3(0, -0.75f, 0));
  EXPECT_FLOAT_EQ(r.averageDistance, 8);
  EXPECT_EQ(r.DistanceMinMax, Vec2(7, 12));
  EXPECT_EQ(r.YLimit, Vec2(-3, 25));
  EXPECT_EQ(r.sensivety, Vec2(200, 200));
  EXPECT_EQ(r.zoomSpeed, 40);
  EXPECT_FLOAT_EQ(r.zoomDampening, 5);
  EXPECT_FLOAT_EQ(r.idleWait, 1);
  EXPECT_FLOAT_EQ(r.idleSpeed, 200);
  EXPECT_EQ(r.RoationMinMax, Vec2(47, 10.4f));

  game::Rays rays;
  EXPECT_EQ(rays.EventToSend, "");
  EXPECT_EQ(rays.layer, 8);
  EXPECT_EQ(rays.Tag, "Player");
  EXPECT_EQ(rays.hitted, nullptr);
  EXPECT_FLOAT_EQ(rays.refreshrate, 1);
  EXPECT_EQ(rays.Frame, game::everyFrameOptions::FixedUpdate);
  EXPECT_EQ(static_cast<int>(game::everyFrameOptions::Update), 0);
  EXPECT_EQ(static_cast<int>(game::everyFrameOptions::LateUpdate), 1);
  EXPECT_EQ(static_cast<int>(game::everyFrameOptions::FixedUpdate), 2);
}

TEST(MyCameraTest, GlidesIntoOrbitThenSitsOnItLookingAtTheTarget) {
  Showroom sr = withCar();
  int n = sr.settle();
  EXPECT_GT(n, 1);
  EXPECT_EQ(sr.rot().targetObject, &sr.g.object("Car").transform());
  // 20 steps of 0.02 are 0.4 seconds, less than the idle wait of 1, so the camera has not begun
  // circling when its position is read.
  sr.frames(20);
  Vec3 look = Vec3(0, 0.75f, 0);  // target minus the default offset
  Vec3 pos = sr.cam().position();
  EXPECT_NEAR(glm::length(pos - sr.rot().orbitPosition()), 0, 1e-5);
  EXPECT_NEAR(glm::length(look - pos), sr.rot().distanceNow(), 1e-4);
  EXPECT_NEAR(glm::dot(glm::normalize(look - pos), sr.cam().forward()), 1, 1e-5);

  // Switched off the camera stands still and asks for a glide back.
  sr.rot().SetEnable(false);
  sr.frames(5);
  EXPECT_TRUE(sr.rot().Arrange);
  EXPECT_NEAR(glm::length(sr.cam().position() - pos), 0, 1e-6);
  sr.rot().ToggleEnable();
  // Above 0 means that the glide back ended; settle gives -1 otherwise.
  EXPECT_GT(sr.settle(), 0);
}

TEST(MyCameraTest, TiltedStartKeepsItsPitchThroughTheFirstGlideOnly) {
  Showroom sr(
      [](Scene& s, game::MyCamera&) {
        solid(s, "Car", {0, 0, 0}, "Player", 8);
      },
      engine::euler(40, 30, 0));
  // The starting rotation has pitch 40 and yaw 30. Both are taken over, though 40 lies beyond the
  // upper pitch limit of 25.
  sr.frames(1);
  EXPECT_NEAR(sr.rot().RoationMinMax.x, 30, 1e-3);
  while (sr.rot().Arrange) {
    EXPECT_NEAR(sr.rot().RoationMinMax.y, 40, 1e-3);
    sr.frames(1);
    // Keeps the loop finite if the glide never ends.
    ASSERT_LT(sr.g.engine.time().frameCount, 3000);
  }
  // The first frame after the glide applies the limit, and the pitch drops from 40 to 25.
  sr.frames(1);
  EXPECT_FLOAT_EQ(sr.rot().RoationMinMax.y, 25);
}

TEST(MyCameraTest, DragsTurnByTheAxesAndPitchStaysWithinLimits) {
  Showroom sr = withCar();
  sr.settle();
  // The pointer is placed and pressed a frame ahead, so the yaw read below is the baseline for the
  // one move that follows.
  sr.in().pointerMove({640, 360});
  sr.in().pointerButton(0, true);
  sr.frames(1);
  float yaw = sr.rot().RoationMinMax.x;
  sr.in().pointerMove({650, 360});  // "Mouse X" 1: yaw += 1 x 200 x 0.02
  sr.frames(1);
  EXPECT_NEAR(sr.rot().RoationMinMax.x, yaw + 4, 1e-4);
  EXPECT_EQ(sr.rot().idleTime(), 0);

  float y = 360;
  // Big jumps and small ones in both directions: the pitch has to be within limits after each
  // frame, not just at the end. Moving the pointer down raises the pitch.
  for (float dy : {-2000.f, 3000.f, 37.f, -5.f, 12.f, -900.f}) {
    y += dy;
    sr.in().pointerMove({650, y});
    sr.frames(1);
    float pitch = sr.rot().RoationMinMax.y;
    EXPECT_GE(pitch, -3) << dy;
    EXPECT_LE(pitch, 25) << dy;
  }
  EXPECT_FLOAT_EQ(sr.rot().RoationMinMax.y, 25);  // the last drags pushed it up to the limit
  sr.in().pointerButton(0, false);
  // 200 steps are 4 seconds, past the idle wait, so this also covers the pitch while the camera
  // circles by itself.
  for (int i = 0; i < 200; ++i) {
    sr.frames(1);
    ASSERT_GE(sr.rot().RoationMinMax.y, -3);
    ASSERT_LE(sr.rot().RoationMinMax.y, 25);
  }
}

TEST(MyCameraTest, ClampAngleWrapsOnceThenClamps) {
  struct Case {
    float angle, expected;
  };
  // A single turn is added or removed before clamping: -370 becomes -10 and then -3, while 370
  // becomes 10. 725 becomes 365, which clamps to 25; a full wrap would have given 5.
  for (Case c : {Case{10, 10}, Case{-370, -3}, Case{370, 10}, Case{-400, -3}, Case{725, 25},
                 Case{30, 25}, Case{-3, -3}}) {
    EXPECT_FLOAT_EQ(game::CamRotation::ClampAngle(c.angle, -3, 25), c.expected) << c.angle;
  }
}

TEST(MyCameraTest, ScrollZoomIsProportionalAndDistanceStaysWithinLimits) {
  Showroom sr = withCar();
  sr.settle();
  ASSERT_FLOAT_EQ(sr.rot().distanceAimed(), 8);
  sr.in().scroll(1);  // 0.1 x 0.02 x 40 of the distance per notch
  sr.frames(1);
  // One notch takes 8 to 7.36, and the notch back gives 7.36 x 1.08 = 7.9488. It does not return
  // to 8, because each step is a share of the current distance.
  EXPECT_NEAR(sr.rot().distanceAimed(), 8 * 0.92f, 1e-4);
  sr.in().scroll(-1);
  sr.frames(1);
  EXPECT_NEAR(sr.rot().distanceAimed(), 8 * 0.92f * 1.08f, 1e-4);

  // Amounts far beyond the range in both directions. 30 frames after each let the eased distance
  // follow the aimed one, and it must not leave the limits on the way.
  for (float notches : {40.f, -3.f, -500.f, 2.f, 1e6f}) {
    sr.in().scroll(notches);
    for (int i = 0; i < 30; ++i) {
      sr.frames(1);
      ASSERT_GE(sr.rot().distanceNow(), 7) << notches;
      ASSERT_LE(sr.rot().distanceNow(), 12) << notches;
    }
  }
  // The last scroll was a huge zoom in, so the aim rests on the lower limit.
  EXPECT_FLOAT_EQ(sr.rot().distanceAimed(), 7);

  // The modifier drag zooms by the vertical axis, at an eighth of the wheel's rate.
  sr.in().scroll(-1);
  // The notch out lifts the aim from 7 to 7.56.
  sr.frames(1);
  float d = sr.rot().distanceAimed();
  sr.in().key(engine::Key::LeftAlt, true);
  sr.in().key(engine::Key::LeftCtrl, true);
  sr.in().pointerButton(2, true);
  // The modifiers and the button are held for a frame before the pointer moves, so the move is a
  // drag from its start.
  sr.frames(1);
  sr.in().pointerMove(sr.in().mousePosition() + Vec2(0, -10));  // "Mouse Y" -1
  sr.frames(1);
  // The step is 0.02 x 40 x 0.125 = 0.1 of the distance, so 7.56 becomes 8.316.
  EXPECT_NEAR(sr.rot().distanceAimed(), d + 0.02f * 40 * 0.125f * d, 1e-4);
}

TEST(MyCameraTest, IdleCirclingStartsAfterAboutFiftyStepsAndSpeedsUp) {
  Showroom sr = withCar();
  sr.settle();
  float yaw0 = sr.rot().RoationMinMax.x;
  // 49 steps of 0.02 give 0.98, just under the idle wait of 1, so the yaw must not have moved.
  // Three more steps take the timer past it.
  sr.frames(49);
  EXPECT_NEAR(sr.rot().idleTime(), 0.98f, 1e-4);
  EXPECT_FLOAT_EQ(sr.rot().RoationMinMax.x, yaw0);
  sr.frames(3);
  float yaw1 = sr.rot().RoationMinMax.x;
  EXPECT_GT(yaw1, yaw0);
  sr.frames(100);
  float yaw2 = sr.rot().RoationMinMax.x;
  sr.frames(100);
  float yaw3 = sr.rot().RoationMinMax.x;
  // Both spans are 100 frames long, so a larger turn in the second means that the circling is
  // speeding up.
  EXPECT_GT(yaw3 - yaw2, yaw2 - yaw1);

  // A drag resets the timer and the ramp.
  sr.in().pointerButton(0, true);
  sr.frames(1);
  EXPECT_EQ(sr.rot().idleTime(), 0);
  EXPECT_EQ(sr.rot().idleRamp(), 0);
  sr.in().pointerButton(0, false);

  // Without idleRotation the timer runs but the camera does not circle.
  sr.rot().idleRotation = false;
  float yaw4 = sr.rot().RoationMinMax.x;
  // 4 seconds, well past the wait, so the unchanged yaw is due to the switch alone.
  sr.frames(200);
  EXPECT_FLOAT_EQ(sr.rot().RoationMinMax.x, yaw4);
}

TEST(MyCameraTest, FrameChoosesTheCallbackOfEachOwnedObject) {
  struct Case {
    game::everyFrameOptions frame;
    float idlePerFrame;  // at 100 frames a second: fixed steps come every other frame
  };
  for (Case c : {Case{game::everyFrameOptions::Update, 0.02f},
                 Case{game::everyFrameOptions::LateUpdate, 0.02f},
                 Case{game::everyFrameOptions::FixedUpdate, 0.01f}}) {
    // The callback is chosen while the scene is built, before the camera first runs.
    Showroom sr = withCar([&](Scene&, game::MyCamera& m) { m.Rotation.Frame = c.frame; });
    sr.settle(0.01);
    float t0 = sr.rot().idleTime();
    sr.frames(20, 0.01);
    // A call adds 0.02 whatever the frame's length: 20 frames give 0.4 for Update and LateUpdate,
    // but 0.2 for FixedUpdate, which runs in every other frame. The tolerance allows one step more
    // or less.
    EXPECT_NEAR(sr.rot().idleTime() - t0, 20 * c.idlePerFrame, 0.021f) << static_cast<int>(c.frame);
  }
}

TEST(MyCameraTest, PickingFiltersByTagAndLayer) {
  struct Case {
    std::string tag;
    int layer;
    std::string objTag;
    int objLayer;
    bool eligible;
  };
  // A non-empty tag and a nonzero layer must both match. An empty tag or layer 0 drops that
  // condition, so "Player" with 0 accepts a "Player" on layer 5. With both dropped nothing is
  // eligible.
  const Case cases[] = {
      {"Player", 8, "Player", 8, true},    {"Player", 8, "Player", 3, false},
      {"Player", 8, "Untagged", 8, false}, {"Player", 0, "Player", 5, true},
      {"Player", 0, "Untagged", 0, false}, {"", 8, "Untagged", 8, true},
      {"", 8, "Player", 3, false},         {"", 0, "Player", 0, false},
      {"", 0, "Untagged", 0, false},
  };
  for (const Case& c : cases) {
    Showroom sr([&](Scene& s, game::MyCamera& m) {
      // With a target given from the start, the camera does not adopt a Thing tagged "Player" by
      // itself, so a match below can only come from the click.
      m.Rotation.targetObject = &s.createObject("Home").transform();
      m.Rotation.Enable = false;  // keep the camera where it is
      m.RaysCaster.Tag = c.tag;
      m.RaysCaster.layer = c.layer;
      solid(s, "Thing", {0, 2, 0}, c.objTag, c.objLayer);
    });
    sr.frames(1);
    // The camera still looks along +z from (0, 2, -10), which puts Thing at the centre of the
    // screen.
    sr.click({640, 360});
    auto& thing = sr.g.object("Thing").transform();
    std::string what = "'" + c.tag + "' " + std::to_string(c.layer) + " / '" + c.objTag + "' " +
                       std::to_string(c.objLayer);
    EXPECT_EQ(sr.rot().targetObject == &thing, c.eligible) << what;
    // The hit is recorded even when the filter refuses it as a target.
    EXPECT_EQ(sr.mc->RaysCaster.hitted, &thing) << what;
  }
}

TEST(MyCameraTest, ClickOrTapOnAnotherCarGlidesToIt) {
  for (bool touch : {false, true}) {
    Showroom sr = withCar([](Scene& s, game::MyCamera& m) {
      solid(s, "Car2", {6, 0, 0}, "Player", 8);
      m.RaysCaster.refreshrate = 1000;  // the probe also writes hitted: only its first run
    });
    // After settling, the loop below runs past 1.1 seconds so that the one early probe is over and
    // cannot overwrite the hitted value checked later.
    sr.settle();
    while (sr.g.engine.time().time < 1.1) sr.frames(1);
    auto& car2 = sr.g.object("Car2").transform();
    Vec2 at = sr.screenOf(car2.position());
    if (touch) {
      // A tap is a touch that begins and ends in the same place, with a frame for each, and must
      // have the same effect as a click.
      sr.in().touch(1, at, true);
      sr.frames(1);
      sr.in().touch(1, at, false);
      sr.frames(1);
    } else {
      sr.click(at);
    }
    EXPECT_EQ(sr.rot().targetObject, &car2) << touch;
    EXPECT_EQ(sr.mc->RaysCaster.hitted, &car2) << touch;
    EXPECT_GT(sr.settle(), 0) << touch;
    sr.frames(10);
    // Car2's position minus the default target offset, the point the camera should face once it is
    // in orbit.
    Vec3 look = car2.position() + Vec3(0, 0.75f, 0);
    EXPECT_NEAR(glm::dot(glm::normalize(look - sr.cam().position()), sr.cam().forward()), 1, 1e-4);

    // A click on empty sky forgets what was hit but keeps the target.
    sr.click({640, 715});
    EXPECT_EQ(sr.mc->RaysCaster.hitted, nullptr) << touch;
    EXPECT_EQ(sr.rot().targetObject, &car2) << touch;
  }
}

TEST(MyCameraTest, WithoutAPlayerItOrbitsACamTargetAhead) {
  Showroom sr;
  sr.frames(1);
  GameObject* t = sr.g.scene().findAny("Cam Target");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(sr.rot().targetObject, &t->transform());
  // The camera is at (0, 2, -10) looking along +z, so the default distance of 8 puts the made-up
  // target at z = -2.
  EXPECT_NEAR(glm::length(t->transform().position() - Vec3(0, 2, -2)), 0, 1e-5);
}

TEST(MyCameraTest, ObstacleFadesOutWhileAheadAndBackAfter) {
  engine::MaterialPtr glass = engine::makeMaterial("glass", {1, 1, 1, 1});
  glass->setFloat("_Transparency", 1);
  Showroom sr([&](Scene& s, game::MyCamera& m) {
    // With the orbit off the camera stays put, and a pillar is ahead only when the test moves it
    // there.
    m.Rotation.Enable = false;
    auto& p = solid(s, "Pillar", {0, 2, 0}, "obstacle");
    // Both pillars share one material, so a fade applied to the shared copy would show up on the
    // other pillar and in glass.
    p.addComponent<engine::MeshRenderer>().setMaterial(glass);
    auto& q = solid(s, "Pillar2", {30, 2, 0}, "obstacle");
    q.addComponent<engine::MeshRenderer>().setMaterial(glass);
  });
  auto& pillar = sr.g.object("Pillar");
  auto value = [](GameObject& o) {
    return o.getComponent<engine::MeshRenderer>()->material().getFloat("_Transparency");
  };
  const float step = 2 * static_cast<float>(kDt);

  // 60 frames are 1.2 seconds, enough for a probe that comes once a second.
  for (int i = 0; i < 60 && !sr.mc->probed(); ++i) sr.frames(1);
  ASSERT_EQ(sr.mc->probed(), &pillar.transform());  // the first probe comes after a second
  // The fade starts in the same frame as the probe's hit: 1 - 0.04 = 0.96.
  EXPECT_NEAR(value(pillar), 1 - step, 1e-5);
  for (int i = 0; i < 10; ++i) {
    float before = value(pillar);
    sr.frames(1);
    // Each frame removes 4% of what is left, 0.96 to 0.9216 and so on, so the value approaches 0
    // without reaching it in these frames.
    EXPECT_NEAR(value(pillar), before - before * step, 1e-5);
  }
  EXPECT_EQ(glass->getFloat("_Transparency"), 1);  // the pillar fades its own copy

  pillar.transform().setPosition({-30, 2, 0});
  for (int i = 0; i < 60 && sr.mc->probed(); ++i) sr.frames(1);
  ASSERT_EQ(sr.mc->probed(), nullptr);
  // The probe no longer sees the pillar, but it is still remembered as the current obstacle, which
  // is how the camera knows what to fade back in.
  EXPECT_EQ(sr.mc->currentObstacle(), &pillar.transform());
  for (int i = 0; i < 10; ++i) {
    float before = value(pillar);
    sr.frames(1);
    // The way back closes 4% of the gap to 1, so a value of 0.6 would become 0.616.
    EXPECT_NEAR(value(pillar), before + (1 - before) * step, 1e-5);
  }

  // A new obstacle takes over; the old one stops where it is.
  auto& pillar2 = sr.g.object("Pillar2");
  pillar2.transform().setPosition({0, 2, 0});
  for (int i = 0; i < 60 && !sr.mc->probed(); ++i) sr.frames(1);
  ASSERT_EQ(sr.mc->currentObstacle(), &pillar2.transform());
  float old = value(pillar);
  sr.frames(10);
  // Exact equality: the old pillar's value is not touched at all while the new one fades.
  EXPECT_EQ(value(pillar), old);
  EXPECT_LT(value(pillar2), 1);
}

}  // namespace
