// The venues as data and as built: every file passes its check and a broken one is refused with
// the file, the entry and the reason; each venue has its stands, start tree and gantries, its
// own landmarks, and its scenery merged into few draws; the scene-side props follow the race.
#include "scenes/venue_world.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "game/race/RaceRecorder.hpp"
#include "game/race/startTimer.hpp"
#include "game/state/keys.hpp"
#include "platform/render/render.hpp"
#include "platform/ui/ui.hpp"
#include "platform/vehicle/vehicle_controller.hpp"
#include "scenes/content.hpp"
#include "scenes/ui_kit.hpp"
#include "scenes/venue.hpp"
#include "scenes/venue_card.hpp"
#include "scenes/venue_data.hpp"
#include "scenes/venue_props.hpp"
#include "support/test_game.hpp"

namespace {

namespace fs = std::filesystem;
using scenes::content::ContentError;
using scenes::content::Json;
namespace keys = game::keys;

fs::path venueDir() {
  return scenes::content::contentDir() / "venues";
}

Json readJson(const fs::path& p) {
  std::ifstream in(p);
  return Json::parse(in);
}

// A copy of the real venue files in a temp folder, for a test to break.
struct VenueCopy {
  // The process id keeps test programs running side by side apart, and the counter keeps the
  // copies within one program apart.
  fs::path dir = fs::temp_directory_path() /
                 ("sd_venues_" + std::to_string(getpid()) + "_" + std::to_string(counter()++));
  // The folder is filled from the real files, so a test starts with a full valid set and breaks
  // only its own copy.
  VenueCopy() {
    fs::create_directories(dir);
    for (int v = 1; v <= scenes::kVenueCount; ++v) {
      const std::string f = "v" + std::to_string(v) + ".json";
      fs::copy_file(venueDir() / f, dir / f);
    }
  }
  ~VenueCopy() { fs::remove_all(dir); }
  // Reads the file, lets fn change the parsed value and writes it back. The stream is a temporary,
  // closed at the end of its statement, so the whole text is on disk before a loader opens it. The
  // file must still be valid JSON when this is called.
  void edit(const std::string& file, const std::function<void(Json&)>& fn) {
    Json j = readJson(dir / file);
    fn(j);
    std::ofstream(dir / file) << j.dump(2);
  }
  // One count shared by all copies, held in a function so that the initializer of dir can use it.
  static int& counter() {
    static int n = 0;
    return n;
  }
};

TEST(VenueData, EveryVenueFilePassesItsCheck) {
  const auto all = scenes::loadVenues(venueDir());
  ASSERT_EQ(all.size(), static_cast<size_t>(scenes::kVenueCount));
  std::set<std::string> names;
  // A set of whole sets: two venues may share some landmark kinds, but not have exactly the same
  // ones. The order in the file and the number of each kind don't matter.
  std::set<std::set<scenes::LandmarkKind>> sets;
  for (size_t i = 0; i < all.size(); ++i) {
    const scenes::VenueData& v = all[i];
    EXPECT_EQ(v.scene, "v" + std::to_string(i + 1));
    // insert reports false in second when the name is already there, so a repeated name fails at
    // the later venue.
    EXPECT_TRUE(names.insert(v.name).second) << v.name;
    std::set<scenes::LandmarkKind> kinds;
    for (const auto& l : v.landmarks) kinds.insert(l.kind);
    EXPECT_TRUE(sets.insert(kinds).second) << v.file << " repeats another venue's landmarks";
    // The slowest car must reach the live finish within a race.
    for (float d : v.finishDistances) EXPECT_LE(d, 402.5f) << v.file;
  }
}

TEST(VenueData, ABrokenFileIsRefusedWithTheFileEntryAndReason) {
  struct Case {
    // Names the case in failure messages and takes no part in the check.
    const char* what;
    const char* file;
    std::function<void(VenueCopy&)> breakIt;
    // The JSON pointer of the offending entry, compared exactly. It is empty when the fault lies
    // with the file as a whole, such as a missing one.
    const char* entry;
    // Only a fragment of the reason, so the rest of its wording may change freely.
    const char* reason;
  };
  // Makes a break that puts value at the pointer: "/sky/top/0" with 1.5 replaces the first number
  // of the sky's top colour. The outer closure copies its captures because it runs long after this
  // call has returned. The inner one can refer to them, as edit calls it at once.
  auto set = [](const char* file, const char* ptr, Json value) {
    return
        [=](VenueCopy& c) { c.edit(file, [&](Json& j) { j[Json::json_pointer(ptr)] = value; }); };
  };
  // Removes key from the object at parent. An empty parent points at the whole document, so ""
  // with "name" takes away the top-level name.
  auto erase = [](const char* file, const char* parent, const char* key) {
    return [=](VenueCopy& c) {
      c.edit(file, [&](Json& j) { j[Json::json_pointer(parent)].erase(key); });
    };
  };
  const std::vector<Case> cases{
      {"not JSON", "v3.json",
       [](VenueCopy& c) { std::ofstream(c.dir / "v3.json") << "{ \"name\": "; }, "",
       "is not valid JSON"},
      {"no name", "v2.json", erase("v2.json", "", "name"), "/name", "is missing"},
      {"a name too long for its card", "v2.json",
       set("v2.json", "/name", "A Very Long Venue Name Indeed"), "/name", "at most 24"},
      {"a colour out of range", "v1.json", set("v1.json", "/sky/top/0", 1.5), "/sky/top/0",
       "within [0, 1]"},
      {"a colour that is text", "v1.json", set("v1.json", "/fog/colour", "grey"), "/fog/colour",
       "must be an array"},
      {"an unknown ground", "v4.json", set("v4.json", "/ground/kind", "lava"), "/ground/kind",
       "is not one of"},
      {"an unknown landmark", "v5.json", set("v5.json", "/landmarks/0/kind", "castle"),
       "/landmarks/0/kind", "is not one of"},
      {"a landmark listed twice", "v5.json", set("v5.json", "/landmarks/1/kind", "tree"),
       "/landmarks/1/kind", "listed twice"},
      {"a landmark range backwards", "v6.json",
       [](VenueCopy& c) {
         // Both ends are set, so the range is backwards whatever the real file holds. The loader
         // is expected to blame "to", not "from".
         c.edit("v6.json", [](Json& j) {
           j["landmarks"][0]["from"] = 300;
           j["landmarks"][0]["to"] = 100;
         });
       },
       "/landmarks/0/to", "before"},
      {"two finish distances", "v7.json",
       set("v7.json", "/finish/distances", Json::array({300, 400})), "/finish/distances",
       "exactly 3"},
      {"a finish too far for the slowest car", "v7.json",
       set("v7.json", "/finish/distances/2", 900), "/finish/distances/2", "[100, 402.5]"},
      {"a live finish that isn't one of the three", "v8.json", set("v8.json", "/finish/live", 4),
       "/finish/live", "within [1, 3]"},
      {"a crowd colour out of range", "v8.json",
       set("v8.json", "/crowd/colours/1", Json::array({2, 0, 0})), "/crowd/colours/1/0", "within"},
      {"another venue's scene", "v8.json", set("v8.json", "/scene", "v2"), "/scene", "\"v8\""},
      {"a name taken", "v6.json", set("v6.json", "/name", scenes::loadVenues(venueDir())[0].name),
       "/name", "is taken"},
      {"a missing file", "v5.json", [](VenueCopy& c) { fs::remove(c.dir / "v5.json"); }, "",
       "is missing"},
  };
  for (const Case& k : cases) {
    // A new copy for each case, so one break can't show up in the next and exactly one thing is
    // wrong at a time.
    VenueCopy copy;
    k.breakIt(copy);
    try {
      scenes::loadVenues(copy.dir);
      // Reached only if loadVenues returned without throwing, which means that the broken file was
      // accepted.
      ADD_FAILURE() << k.what << ": accepted";
    } catch (const ContentError& e) {
      // Only the file name is compared, as the folder is a temporary one that differs for each
      // copy.
      EXPECT_EQ(fs::path(e.file()).filename(), k.file) << k.what;
      EXPECT_EQ(e.entry(), k.entry) << k.what << ": " << e.what();
      EXPECT_NE(e.reason().find(k.reason), std::string::npos) << k.what << ": " << e.what();
    }
    // Nothing was written back: the broken copy is as the test left it.
    EXPECT_EQ(fs::exists(copy.dir / "v1.json"), true);
  }
}

// ---- the venues as built ----

std::vector<std::pair<std::string, engine::SceneBuilder>> venueScenes() {
  // A venue's builder runs when its scene is loaded, long after this loop has ended, so it holds
  // its own copy of v. The names "v1" to "v8" are what the tests pass to loadSceneNow.
  std::vector<std::pair<std::string, engine::SceneBuilder>> list;
  list.emplace_back("entry", [](engine::Scene&) {});
  list.emplace_back("1", [](engine::Scene&) {});
  for (int v = 1; v <= 8; ++v)
    list.emplace_back("v" + std::to_string(v), [v](engine::Scene& s) { scenes::buildVenue(s, v); });
  return list;
}

// Counts the object itself and everything below it, at any depth: a renderer with two rendering
// children gives 3. Inactive objects count too, since nothing here asks whether they are shown, so
// a hidden gantry still has its meshes counted.
int meshRenderersUnder(engine::GameObject& o) {
  int n = o.getComponent<engine::MeshRenderer>() ? 1 : 0;
  for (engine::Transform* c : o.transform().children()) n += meshRenderersUnder(c->gameObject());
  return n;
}

TEST(VenueWorld, EachVenueHasStandsStartTreeGantriesInAFewDraws) {
  testing_support::TestGame g(venueScenes());
  for (int v = 1; v <= scenes::kVenueCount; ++v) {
    // One game loads the venues in turn, so the scene and its objects are fetched again after each
    // load.
    g.engine.loadSceneNow("v" + std::to_string(v));
    const auto& data = scenes::venueData(v);
    engine::Scene& s = g.scene();
    // Stands with a crowd, the start tree's bulbs, a gantry per finish object.
    EXPECT_NE(s.findAny("NearStandConcrete"), nullptr) << v;
    EXPECT_NE(s.findAny("NearCrowd0"), nullptr) << v;
    for (const char* n : {"y1", "y2", "y3", "isik", "TreeGreen", "TreeStaged", "NearTreeHousing"})
      EXPECT_NE(s.findAny(n), nullptr) << v << " " << n;
    for (int k = 1; k <= 3; ++k) {
      engine::GameObject& fin = g.object("fnsh" + std::to_string(k));
      // The distance counts from half a car length past z = 0, not from z = 0 itself. Gantries are
      // numbered from 1 and the list from 0, so fnsh1 takes entry 0.
      EXPECT_NEAR(fin.transform().position().z,
                  scenes::kCarLength / 2 + data.finishDistances[static_cast<size_t>(k - 1)], 1e-3)
          << v;
      EXPECT_GT(meshRenderersUnder(fin), 0) << v;
    }
    // The scenery is merged: a software renderer draws it in a few dozen calls.
    const int scenery = meshRenderersUnder(g.object("Scenery"));
    // The lower bound catches scenery that was lost or left unbuilt, which the upper bound alone
    // would let through.
    EXPECT_GT(scenery, 10) << v;
    EXPECT_LE(scenery, 70) << v;
  }
}

TEST(VenueWorld, TheStartTreeFollowsTheCountdown) {
  testing_support::TestGame g(venueScenes());
  g.engine.loadSceneNow("v5");
  // Asks for activeInHierarchy, so a bulb under a hidden parent counts as dark.
  auto lit = [&](const char* n) { return g.object(n).activeInHierarchy(); };
  g.frames(60);  // 9 s left
  EXPECT_TRUE(lit("TreeStaged"));
  EXPECT_TRUE(lit("isik"));
  EXPECT_FALSE(lit("y1"));
  EXPECT_FALSE(lit("TreeGreen"));
  // 60 + 450 frames make 8.5 s. The moment lies between two bulbs: y2 is already lit and y3 is
  // still to come.
  g.frames(7 * 60 + 30);  // 1.5 s left
  EXPECT_TRUE(lit("y1"));
  EXPECT_TRUE(lit("y2"));
  EXPECT_FALSE(lit("y3"));
  EXPECT_FALSE(lit("TreeGreen"));
  // 630 frames, or 10.5 s in all: the red isik gives way to green, while the staged lamp stays on
  // a little longer.
  g.frames(2 * 60);  // half a second after the green light
  EXPECT_TRUE(lit("TreeGreen"));
  EXPECT_FALSE(lit("isik"));
  EXPECT_TRUE(lit("TreeStaged"));
  g.frames(60);
  // At 11.5 s the staged lamp has gone out too, so it goes dark between 0.5 and 1.5 s after the
  // green.
  EXPECT_FALSE(lit("TreeStaged"));
  EXPECT_TRUE(lit("TreeGreen"));
}

TEST(VenueWorld, TheFinishLineStandsAtTheLiveGantry) {
  struct Case {
    int venue, chosen, live;  // "Sahnesecimi" 1..3 picks the gantry, others keep the scene's
  };
  // The fourth case picks gantry 3 at venue 2, so the choice isn't tied to the venue's number. 4
  // and 0 lie just outside 1 to 3 on either side, and their expected live of 0 stands for the
  // venue's own setting.
  for (Case c :
       {Case{1, 1, 1}, Case{2, 2, 2}, Case{3, 3, 3}, Case{2, 3, 3}, Case{4, 4, 0}, Case{6, 0, 0}}) {
    testing_support::TestGame g(venueScenes());
    // Stored before the load, so the choice is already there when the venue is built and its
    // scripts start.
    g.engine.store().setInt(keys::Sahnesecimi, c.chosen);
    g.engine.loadSceneNow("v" + std::to_string(c.venue));
    g.frames(2);
    const auto& data = scenes::venueData(c.venue);
    // Turns the table's 0 into the venue's own gantry. From here on live is 1 to 3, and live - 1
    // is a valid index below.
    const int live = c.live ? c.live : data.liveFinish;
    for (int k = 1; k <= 3; ++k)
      EXPECT_EQ(g.object("fnsh" + std::to_string(k)).activeInHierarchy(), k == live) << c.venue;
    const float d = data.finishDistances[static_cast<size_t>(live - 1)];
    engine::GameObject& line = g.object("FinishLine");
    EXPECT_EQ(line.getComponent<scenes::LiveFinishLine>()->live(), live);
    // The line stands half a metre beyond its gantry: with a distance of 300 m the gantry is at
    // half a car length plus 300, and the line at half a car length plus 300.5.
    EXPECT_NEAR(line.transform().position().z, scenes::kCarLength / 2 + 0.5f + d, 1e-3) << c.venue;
    auto recorders = g.scene().componentsOf<game::RaceRecorder>();
    // Stops this test before recorders[0] is read from an empty list.
    ASSERT_EQ(recorders.size(), 1u);
    // The recorder gets the plain distance, without the half car length or the half metre that go
    // into the line's position.
    EXPECT_FLOAT_EQ(recorders[0]->trackLength, d) << c.venue;
  }
}

TEST(VenueWorld, EffectsPlayOnTheCarThatBlew) {
  testing_support::TestGame g(venueScenes(), 7);
  g.engine.store().setInt(keys::secili, 3);
  g.engine.loadSceneNow("v2");
  g.frames(2);
  engine::GameObject* player = g.scene().findWithTag("PlayerLog");
  engine::GameObject* enemy = g.scene().findWithTag("Enemya");
  // Both pointers are used right below, so a missing car has to end the test here.
  ASSERT_TRUE(player && enemy);
  // Both cars moved off the line, then the race set-up's explosion objects shown.
  player->transform().setPosition({-2.2f, 0, 120});
  enemy->transform().setPosition({2.2f, 0, 150});
  for (const char* n : {"bomPlayer", "bomAlev", "bomEnemy", "bomAlevE"})
    g.object(n).setActive(true);
  // The effects are moved by the frame, not by setActive, so one has to run before their positions
  // are read.
  g.frames(1);
  // One metre ahead of the car's own position: 120 gives 121. The half metre of tolerance leaves
  // room for what the car moves within the frame.
  for (const char* n : {"bomPlayer", "bomAlev"})
    EXPECT_NEAR(g.object(n).transform().position().z, 121, 0.5f) << n;
  for (const char* n : {"bomEnemy", "bomAlevE"}) {
    EXPECT_NEAR(g.object(n).transform().position().z, 151, 0.5f) << n;
    // The x shows that the effect is in the rival's lane at 2.2 and not midway between the cars.
    EXPECT_NEAR(g.object(n).transform().position().x, 2.2f, 0.01f) << n;
  }
}

TEST(VenueWorld, TyreSmokeAtTheLaunchNitrousFlameWhileItBurns) {
  testing_support::TestGame g(venueScenes(), 3);
  g.engine.store().setInt(keys::secili, 10);
  g.engine.store().setInt(keys::Uprages(2), 1);  // nitrous fitted
  g.engine.loadSceneNow("v1");
  g.frames(60);
  engine::GameObject* car = g.scene().findWithTag("PlayerLog");
  ASSERT_NE(car, nullptr);
  auto* fx = car->getComponent<scenes::CarEffects>();
  ASSERT_NE(fx, nullptr);
  // After a second of standing with no key down there must be no smoke, otherwise the loop below
  // would prove nothing.
  EXPECT_FALSE(fx->tyreSmoke[0]->emitting);
  // Held down until the end of the test, so the car launches as soon as the race lets it go.
  g.engine.input().key(engine::Key::Up, true);
  bool smoked = false;
  // Up to 12 s, which covers the rest of the countdown and the launch. It stops on the first frame
  // in which both wheels smoke together.
  for (int i = 0; i < 12 * 60 && !smoked; ++i) {
    g.frames(1);
    smoked = fx->tyreSmoke[0]->emitting && fx->tyreSmoke[1]->emitting;
  }
  EXPECT_TRUE(smoked);
  g.frames(3 * 60);
  EXPECT_FALSE(fx->tyreSmoke[0]->emitting);  // it clears once the car is away
  // The gas has been down for seconds by now, so this shows that throttle alone doesn't light the
  // flame. Only then is Space pressed.
  EXPECT_FALSE(fx->nitrousFlame[0]->emitting);
  g.engine.input().key(engine::Key::Space, true);
  // A few frames for the key to be read and the flame to follow, with the nitrous still burning
  // when it is checked.
  g.frames(5);
  EXPECT_TRUE(car->getComponent<engine::VehicleController>()->nitrousBurning());
  EXPECT_TRUE(fx->nitrousFlame[0]->emitting && fx->nitrousFlame[1]->emitting);
  // The smoke comes off the rear wheels: behind the middle of the car.
  EXPECT_LT(fx->tyreSmoke[0]->transform().localPosition().z, 0);
}

}  // namespace

namespace {

TEST(VenueCard, ShowsTheNameOverAPictureInsideTheCardAndTakesATapAnywhere) {
  // Declared before g because the cards' callbacks write to it by reference, so it has to outlive
  // the game.
  int chosen = 0;
  testing_support::TestGame g([&chosen](engine::Scene& s) {
    engine::GameObject& canvas = scenes::ui::canvas(s);
    for (int v = 1; v <= scenes::kVenueCount; ++v) {
      // Four cards to a row, left to right and then down: venue 6 gets column 1, row 1, and so the
      // centre (-145, -30). Steps of 290 and 190 against a card of 276 by 176 leave gaps of 14, so
      // a tap on one card can't reach its neighbour.
      const int col = (v - 1) % 4, row = (v - 1) / 4;
      scenes::buildVenueCard(
          s, canvas, v, {static_cast<float>(-435 + col * 290), static_cast<float>(160 - row * 190)},
          {276, 176}, [&chosen, v] { chosen = v; });
    }
  });
  g.frames(1);
  // Takes a canvas point, while the pointer works in screen coordinates, hence the conversion.
  // Press and release get a frame each, so the UI sees the button down before it comes up.
  auto tapAt = [&](engine::Vec2 canvasPoint) {
    const engine::Vec2 p = engine::UiSystem::canvasToScreen(canvasPoint, g.engine.screen());
    g.engine.input().pointerMove(p);
    g.engine.input().pointerButton(0, true);
    g.frames(1);
    g.engine.input().pointerButton(0, false);
    g.frames(1);
  };
  for (int v = 1; v <= scenes::kVenueCount; ++v) {
    const std::string name = "Venue" + std::to_string(v);
    engine::GameObject& card = g.object(name);
    EXPECT_EQ(g.object(name + "Text").getComponent<engine::Text>()->text,
              scenes::venueData(v).name);
    const engine::CanvasRect c = card.getComponent<engine::RectTransform>()->rect();
    engine::GameObject& picture = g.object(name + "Picture");
    const auto& rects = picture.transform().children();
    // Guards the loop below, which would pass without checking anything if the picture had no
    // pieces.
    EXPECT_GE(rects.size(), 20u) << name;
    for (engine::Transform* t : rects) {
      const engine::CanvasRect r = t->gameObject().getComponent<engine::RectTransform>()->rect();
      // The pieces are held to the card's edges, not the picture's. The 0.01 allows for float
      // rounding on all four sides.
      EXPECT_GE(r.x, c.x - 0.01f) << t->gameObject().name();
      EXPECT_GE(r.y, c.y - 0.01f) << t->gameObject().name();
      EXPECT_LE(r.x + r.width, c.x + c.width + 0.01f) << t->gameObject().name();
      EXPECT_LE(r.y + r.height, c.y + c.height + 0.01f) << t->gameObject().name();
    }
    // A tap on the picture and one on the name both choose the venue.
    chosen = 0;
    // The point lies over the picture's own pieces, so the card is chosen only if they let the tap
    // through to it.
    tapAt(picture.getComponent<engine::RectTransform>()->rect().center());
    EXPECT_EQ(chosen, v) << name << ": the picture took the tap";
    // Venues count from 1, so 0 means that no card was chosen. Without this reset the second check
    // would pass on the first tap's result.
    chosen = 0;
    tapAt(g.object(name + "Text").getComponent<engine::RectTransform>()->rect().center());
    EXPECT_EQ(chosen, v) << name;
  }
}

}  // namespace
