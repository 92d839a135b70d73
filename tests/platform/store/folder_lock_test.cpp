/*
 * Checks that a folder lock has one holder at a time, and that it is free again after release,
 * destruction or the holder's death by a signal.
 */
#include "platform/store/folder_lock.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/cli_support.hpp"

TEST(FolderLock, OneHolderAtATimeAndTheRefusedOneLearnsWho) {
  cli_support::TempDir dir;
  engine::FolderLock a = engine::FolderLock::take(dir.path() / "data");
  EXPECT_TRUE(a.held());
  try {
    engine::FolderLock::take(dir.path() / "data");
    FAIL() << "a second lock was granted";
  } catch (const engine::FolderBusy& busy) {
    // The second take comes from this same process, so the holder it reports is our own id.
    EXPECT_EQ(busy.holder, long(getpid()));
    EXPECT_NE(std::string(busy.what()).find("process " + std::to_string(getpid())),
              std::string::npos);
  }
  a.release();
  EXPECT_TRUE(engine::FolderLock::take(dir.path() / "data").held());
}

TEST(FolderLock, ALockLeftByAKilledProcessNeverBlocks) {
  cli_support::TempDir dir;
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    engine::FolderLock held = engine::FolderLock::take(dir.path());
    // The byte is sent after the lock is taken, so the parent's blocking read returns only once
    // the child holds it.
    if (write(fds[1], "x", 1) != 1) _exit(1);
    pause();
  }
  char c;
  ASSERT_EQ(read(fds[0], &c, 1), 1);
  EXPECT_THROW(engine::FolderLock::take(dir.path()), engine::FolderBusy);
  kill(pid, SIGKILL);
  // SIGKILL runs no destructor in the child. Waiting here makes sure the process is gone before
  // the lock is tried again.
  waitpid(pid, nullptr, 0);
  EXPECT_TRUE(engine::FolderLock::take(dir.path()).held());
  close(fds[0]);
  close(fds[1]);
}
