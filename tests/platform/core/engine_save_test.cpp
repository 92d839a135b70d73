/*
 * Checks that values in the engine's store outlast a scene load and a restart, that an unreadable
 * save is moved aside and reported, and that frames alone can commit changes in pumped mode. The
 * tests open the save in a temporary directory and step the engine by hand with loadSceneNow and
 * frame. Writer and Reader never meet: what one scene stores, the next can learn only through the
 * store.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/core/engine.hpp"
#include "platform/core/scene.hpp"

using namespace engine;

namespace {

// Writes on its first frame in the scene "write"; reads at start in the scene "read".
struct Writer : Script {
  void update() override {
    // Writes and asks for the load once, however many frames run before the scene goes.
    if (done) return;
    done = true;
    store().setInt("Moto7", 1);
    store().setFloat("Ac1", 1.0f);
    sceneManager().loadScene("read");
  }
  bool done = false;
};
struct Reader : Script {
  // -1 is neither the stored 1 nor the default 0, so a start that never ran fails the checks.
  int moto7 = -1;
  int ac1 = -1;
  void start() override {
    moto7 = store().getInt("Moto7");
    ac1 = store().getInt("Ac1");  // written as a float: an integer read gives the default
  }
};

BuildList scenes() {
  BuildList l;
  l.add("write", [](Scene& s) { s.createObject("w").addComponent<Writer>(); });
  l.add("read", [](Scene& s) { s.createObject("r").addComponent<Reader>(); });
  return l;
}

struct TempDir {
  std::filesystem::path path;
  TempDir() {
    char tmpl[] = "/tmp/sd-engine-save-XXXXXX";
    // mkdtemp fills in the X's in place, so the template must be a writable array.
    path = mkdtemp(tmpl);
  }
  ~TempDir() { std::filesystem::remove_all(path); }
};

}  // namespace

TEST(EngineSave, AValueSurvivesASceneLoadAndARestart) {
  // Declared before the engines, so the directory is removed only after they are gone.
  TempDir dir;
  {
    Engine e(scenes());
    e.openSave(dir.path);
    e.loadSceneNow("write");
    e.frame(1.0 / 60);
    // The first frame only requests the load; this one brings in "read" and starts Reader.
    e.frame(1.0 / 60);
    auto* r = e.activeScene()->findAny("r")->getComponent<Reader>();
    EXPECT_EQ(r->moto7, 1);
    EXPECT_EQ(r->ac1, 0);
  }
  Engine again(scenes());
  again.openSave(dir.path);
  again.loadSceneNow("read");
  again.frame(1.0 / 60);
  auto* r = again.activeScene()->findAny("r")->getComponent<Reader>();
  EXPECT_EQ(r->moto7, 1);
  EXPECT_FLOAT_EQ(again.store().getFloat("Ac1"), 1.0f);
}

TEST(EngineSave, AnUnreadableSaveIsKeptAsideAndThePlayerIsTold) {
  TempDir dir;
  {
    std::ofstream(dir.path / "prefs.db") << "this is not a database at all, just some text........";
  }
  Engine e(scenes());
  auto report = e.openSave(dir.path);
  ASSERT_TRUE(report.movedAside.has_value());
  EXPECT_TRUE(std::filesystem::exists(*report.movedAside));
  bool told = false;
  // Matching on the path leaves the message free to be reworded.
  for (auto& line : e.log().lines())
    if (line.find(report.movedAside->string()) != std::string::npos) told = true;
  EXPECT_TRUE(told);
  e.store().setInt("secili", 3);
  e.shutdown();
  EXPECT_EQ(e.store().getInt("secili"), 3);
}

// The browser build's store has no writer thread: the engine's own frames commit the changes on
// the writer's schedule, and a scene load still commits at once.
TEST(EngineSave, WithoutAWriterThreadTheFramesCommit) {
  TempDir dir;
  Engine e(scenes());
  e.store().setWriteMode(WriteMode::Pumped);
  e.openSave(dir.path);
  e.loadSceneNow("read");
  const auto before = e.store().writerStats().batches;
  e.store().setInt("scor", 5);
  e.frame(1.0 / 60);
  EXPECT_EQ(e.store().writerStats().batches, before) << "committed before the batch window";
  // The deadline turns a commit that never comes into a failure instead of a hang.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (e.store().writerStats().batches == before && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    e.frame(1.0 / 60);
  }
  EXPECT_EQ(e.store().writerStats().batches, before + 1);

  e.store().setInt("scor", 6);
  e.loadSceneNow("read");
  // No frame ran since the setInt, so this batch can only come from the load.
  EXPECT_EQ(e.store().writerStats().batches, before + 2);
}
