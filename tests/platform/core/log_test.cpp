// The log keeps debug lines in memory, writes only what matters to its file, stays within its
// cap, and survives a file it can no longer write.
#include "platform/core/log.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "app/cli_support.hpp"

using cli_support::readFile;
using cli_support::TempDir;

TEST(Log, DebugLinesStayInMemoryUnlessVerbose) {
  TempDir dir;
  const auto file = dir.path() / "game.log";
  engine::Log log;
  ASSERT_TRUE(log.openFile(file));
  testing::internal::CaptureStderr();
  log.debug("hidden");
  log.notice("warned");
  log.setVerbose(true);
  log.debug("shown");
  const std::string err = testing::internal::GetCapturedStderr();
  log.closeFile();
  EXPECT_EQ(err, "warned\nshown\n");
  EXPECT_EQ(readFile(file), "warned\nshown\n");
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"hidden", "warned", "shown"}));
}

TEST(Log, KeepsTheLatestLinesOldestFirst) {
  engine::Log log;
  const size_t n = engine::Log::kKeep;
  for (size_t i = 0; i < n + 3; ++i) log.debug("line " + std::to_string(i));
  auto lines = log.lines();
  ASSERT_EQ(lines.size(), n);
  EXPECT_EQ(lines.front(), "line 3");
  EXPECT_EQ(lines.back(), "line " + std::to_string(n + 2));
  EXPECT_EQ(log.count("line 2"), 0u);
  EXPECT_TRUE(log.contains("line 3"));
  log.clear();
  log.debug("again");
  EXPECT_EQ(log.lines(), (std::vector<std::string>{"again"}));
}

TEST(Log, TheFileIsCappedWithOneRotatedCopy) {
  TempDir dir;
  const auto file = dir.path() / "game.log";
  const std::string line(999, 'x');  // 1000 bytes with the newline
  engine::Log log;
  ASSERT_TRUE(log.openFile(file));
  testing::internal::CaptureStderr();
  for (int i = 0; i < 3000; ++i) log.notice(line);
  testing::internal::GetCapturedStderr();
  log.closeFile();
  namespace fs = std::filesystem;
  EXPECT_LE(fs::file_size(file), engine::Log::kMaxFileBytes);
  EXPECT_LE(fs::file_size(dir.path() / "game.log.1"), engine::Log::kMaxFileBytes);
  EXPECT_FALSE(fs::exists(dir.path() / "game.log.1.1"));
  // Only the two files, whatever was written.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);

  // A full file is rotated when it is opened again.
  fs::resize_file(file, engine::Log::kMaxFileBytes);
  ASSERT_TRUE(log.openFile(file));
  log.closeFile();
  EXPECT_EQ(fs::file_size(file), 0u);
  EXPECT_EQ(fs::file_size(dir.path() / "game.log.1"), engine::Log::kMaxFileBytes);
}

// Under a file-size limit a write fails; the log warns once on stderr and goes on in memory.
TEST(Log, AFailedWriteIsDroppedAfterOneWarning) {
  TempDir dir;
  const auto file = dir.path() / "game.log";
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    dup2(fds[1], 2);
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit lim{4096, 4096};
    setrlimit(RLIMIT_FSIZE, &lim);
    engine::Log log;
    log.openFile(file);
    for (int i = 0; i < 1000; ++i) log.notice(std::string(99, 'y'));
    _exit(log.lines().size() == 1000 ? 0 : 1);
  }
  close(fds[1]);
  std::string err;
  char buf[4096];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) err.append(buf, size_t(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  size_t warnings = 0;
  for (size_t at = 0; (at = err.find("can't be written", at)) != std::string::npos; ++at)
    ++warnings;
  EXPECT_EQ(warnings, 1u) << err;
  EXPECT_LE(std::filesystem::file_size(file), 4096u);
}
