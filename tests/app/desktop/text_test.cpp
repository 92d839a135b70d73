// Fonts by coverage, from fontconfig or from a given list, and mixed-direction lines in the
// order they are read.
#include "app/desktop/text.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/log.hpp"

namespace fs = std::filesystem;
using app::desktop::DirectionRun;
using app::desktop::FontSet;

namespace app::desktop {
std::ostream& operator<<(std::ostream& os, const DirectionRun& r) {
  return os << (r.rtl ? "rtl:" : "ltr:") << r.text;
}
}  // namespace app::desktop

namespace {

std::string fileOf(FontSet& fonts, const std::string& s) {
  auto f = fonts.fontsFor(s);
  return f.size() == 1 ? fs::path(f.front()).filename().string()
                       : "runs:" + std::to_string(f.size());
}

int ink(const app::desktop::TextBitmap& b) {
  return static_cast<int>(
      std::count_if(b.alpha.begin(), b.alpha.end(), [](auto a) { return a > 128; }));
}

}  // namespace

TEST(DesktopText, MixedDirectionLinesAreLaidOutAsTheyAreRead) {
  struct Case {
    const char* line;
    std::vector<DirectionRun> shown;  // left to right
  };
  const std::vector<Case> cases = {
      {"", {}},
      {"Sprint 2", {{"Sprint 2", false}}},
      // A Latin paragraph keeps its order; the Arabic name reads right to left inside it.
      {"Ali علي", {{"Ali ", false}, {"علي", true}}},
      // An Arabic paragraph starts from the right: the Latin word it ends with shows leftmost.
      {"علي Ali", {{"Ali", false}, {"علي ", true}}},
      {"نور Nour نور", {{" نور", true}, {"Nour", false}, {"نور ", true}}},
      // Numbers inside right-to-left text keep their own order.
      {"عبد 2024", {{"2024", false}, {"عبد ", true}}},
  };
  for (const Case& c : cases) EXPECT_EQ(app::desktop::directionRuns(c.line), c.shown) << c.line;
}

TEST(DesktopText, InstalledFontsArePickedPerRunByCoverage) {
  engine::Log log;
  FontSet fonts(log);
  if (fonts.empty()) GTEST_SKIP() << "no fonts installed";
  const std::string latin = fileOf(fonts, "Sprint");
  EXPECT_EQ(fileOf(fonts, "Kazandın! Işık ğüşöç"), latin);
  EXPECT_EQ(fileOf(fonts, "Святослав"), latin);
  EXPECT_NE(fileOf(fonts, "ほのか"), latin);
  EXPECT_EQ(fileOf(fonts, "ほのか").rfind("runs:", 0), std::string::npos);
  // A mixed line is split into runs, each with a font that has its glyphs.
  EXPECT_EQ(fonts.fontsFor("Rakip: ほのか").size(), 2u);

  auto arabic = fonts.render("عبد الجبّار", 32, false);
  auto latinBold = fonts.render("Sprint", 32, true);
  EXPECT_GT(arabic.width, 40);
  EXPECT_GT(latinBold.width, 40);
  EXPECT_GT(ink(arabic), 100);
  EXPECT_GT(fonts.render("Ali علي", 32, false).width, fonts.render("Ali", 32, false).width + 20);
  // Two lines stack.
  EXPECT_GT(fonts.render("a\nb", 32, false).height, fonts.render("a", 32, false).height * 3 / 2);
}

TEST(DesktopText, ABundledListIsTriedInItsOrderAndBadFilesAreLeftOut) {
  const fs::path noto = "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf";
  const fs::path dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  const fs::path gothic = "/usr/share/fonts/truetype/vlgothic/VL-Gothic-Regular.ttf";
  for (const fs::path& f : {noto, dejavu, gothic})
    if (!fs::exists(f)) GTEST_SKIP() << f << " is not installed";
  engine::Log log;
  FontSet fonts(log, {"/nonexistent/font.ttf", fs::path(SD_SOURCE_DIR) / "CMakeLists.txt", noto,
                      gothic, dejavu});
  ASSERT_FALSE(fonts.empty());
  EXPECT_EQ(fileOf(fonts, "Işık"), "NotoSans-Regular.ttf");
  EXPECT_EQ(fileOf(fonts, "ほのか"), "VL-Gothic-Regular.ttf");
  EXPECT_EQ(fileOf(fonts, "عبد"), "DejaVuSans.ttf");  // Noto Sans has no Arabic
  // Noto Sans brings its bold face from beside it: real bold is wider than the regular.
  EXPECT_GT(fonts.render("Sprint", 40, true).width, fonts.render("Sprint", 40, false).width);

  engine::Log quiet;
  FontSet none(quiet, {"/nonexistent/font.ttf"});
  EXPECT_TRUE(none.empty());
  EXPECT_EQ(none.render("Sprint", 32, false).width, 0);
  auto lines = quiet.lines();
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
    return l.find("No usable fonts") != std::string::npos &&
           l.find("/nonexistent/font.ttf") != std::string::npos;
  }));
}
