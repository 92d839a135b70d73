#include "platform/core/log.hpp"

#include <gtest/gtest.h>

#include <string>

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
