// A process killed outright keeps everything that a scene load flushed, and its save opens
// cleanly afterwards.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "app/cli_support.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/scene.hpp"

namespace {

// Writes a new key and rewrites a counter every frame.
class Writer : public engine::Script {
 public:
  void update() override {
    ++n_;
    store().setInt("k" + std::to_string(n_), n_);
    store().setInt("count", n_);
    store().setString("name", "run " + std::to_string(n_));
  }

 private:
  int n_ = 0;
};

}  // namespace

TEST(KillDuringWrites, EverythingFlushedByASceneLoadSurvivesSigkill) {
  cli_support::TempDir dir;
  const std::filesystem::path data = dir.path() / "data";
  constexpr int kBeforeLoad = 300;

  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    close(pipeFds[0]);
    {
      engine::BuildList list;
      list.add("writing",
               [](engine::Scene& s) { s.createObject("writer").addComponent<Writer>(); });
      list.add("next", [](engine::Scene& s) { s.createObject("writer").addComponent<Writer>(); });
      engine::Engine e(list);
      e.openSave(data);
      e.loadSceneNow("writing");
      for (int i = 0; i < kBeforeLoad; ++i) e.frame(1.0 / 60);
      e.scenes().loadScene("next");
      e.frame(1.0 / 60);  // the load flushes everything written so far, then writes "k1" again
      char ok = 1;
      if (write(pipeFds[1], &ok, 1) != 1) _exit(1);
      for (;;) e.frame(1.0 / 60);  // keeps writing until it is killed
    }
  }
  close(pipeFds[1]);
  char ok = 0;
  ASSERT_EQ(read(pipeFds[0], &ok, 1), 1);
  close(pipeFds[0]);
  usleep(50 * 1000);  // let the writer be busy with newer keys
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));

  // SQLite itself finds the file sound.
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2((data / "prefs.db").c_str(), &db, SQLITE_OPEN_READWRITE, nullptr),
              SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "ok");
    sqlite3_finalize(st);
    sqlite3_close(db);
  }

  engine::PrefStore store;
  engine::StoreOpenReport report = store.open(data);
  EXPECT_FALSE(report.movedAside) << report.reason;
  for (int i = 1; i <= kBeforeLoad; ++i) ASSERT_EQ(store.getInt("k" + std::to_string(i)), i) << i;
  // Rewritten after the load: at least the flushed value, never a torn one.
  EXPECT_GE(store.getInt("count"), kBeforeLoad);
  EXPECT_EQ(store.getString("name").rfind("run ", 0), 0u);
}
