// docs/scenes.md names the screens and controls of the entry, menu and venue scenes; each must
// exist.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "menu_game.hpp"

namespace {

struct Listed {
  std::string scene, section, name;
};

// The first cell's `names` of every table row, by scene ("## ... (`scene`)") and section.
std::vector<Listed> listedNames() {
  // The path starts from this source file's own path. A file that cannot be opened gives an empty
  // list, which the size check in the test below reports.
  std::ifstream in(std::filesystem::path(__FILE__).parent_path() / "../../docs/scenes.md");
  std::vector<Listed> out;
  std::string line, scene, section;
  const std::regex quoted("`([^`]+)`");
  while (std::getline(in, line)) {
    std::smatch m;
    if (line.rfind("## ", 0) == 0) {
      // A heading without a quoted name clears the scene, so the rows under it are skipped. A "###
      // " line does not come here, as its third character is not a space.
      scene = std::regex_search(line, m, quoted) ? m[1].str() : "";
      section.clear();
    } else if (line.rfind("### ", 0) == 0) {
      section = line.substr(4);
    } else if (line.rfind("| `", 0) == 0 && !scene.empty()) {
      // Cuts out what lies between the first two bars: a row "| `A`, `B` | text |" gives " `A`,
      // `B` ", hence two names.
      std::string first = line.substr(1, line.find('|', 1) - 1);
      for (auto it = std::sregex_iterator(first.begin(), first.end(), quoted);
           it != std::sregex_iterator(); ++it)
        out.push_back({scene, section, (*it)[1].str()});
    }
  }
  return out;
}

// `GeneralDone<K>` stands for GeneralDone1 .. GeneralDone20, and so on.
std::vector<std::string> expand(const std::string& name) {
  // Each call replaces one token and leaves the rest to the recursion, so "X<K>_<T>" gives 20
  // times 3, or 60 names. It ends because the numbers put in hold no token.
  static const std::map<std::string, std::pair<int, int>> ranges = {
      {"<K>", {1, 20}}, {"<n>", {1, 16}}, {"<N>", {1, 5}}, {"<T>", {1, 3}},
      {"<V>", {1, 8}},  {"<S>", {1, 5}},  {"<i>", {0, 0}}};
  for (const auto& [token, range] : ranges) {
    const size_t at = name.find(token);
    if (at == std::string::npos) continue;
    std::vector<std::string> all;
    for (int v = range.first; v <= range.second; ++v)
      for (const std::string& rest :
           expand(name.substr(0, at) + std::to_string(v) + name.substr(at + token.size())))
        all.push_back(rest);
    return all;
  }
  return {name};
}

TEST(SceneDocs, EveryListedScreenAndControlExistsInItsScene) {
  const auto listed = listedNames();
  ASSERT_GT(listed.size(), 60u) << "docs/scenes.md not found or not read";
  std::map<std::string, std::unique_ptr<menu_test::MenuGame>> games;
  for (const Listed& l : listed) {
    if (l.section.find("save") != std::string::npos) continue;  // keys, not objects
    // One game serves all the names of a scene, as they are only looked up and nothing is pressed.
    // It is a dev run so that the testers' controls exist too.
    auto& g = games[l.scene];
    if (!g) {
      menu_test::Options o;
      o.dev = true;
      o.scene = l.scene;
      g = std::make_unique<menu_test::MenuGame>(o);
    }
    for (const std::string& name : expand(l.name)) {
      engine::GameObject* o = g->find(name);
      ASSERT_NE(o, nullptr) << name << " (" << l.scene << ")";
      if (l.section == "Controls") {
        EXPECT_TRUE(o->getComponent<engine::Button>() || o->getComponent<engine::InputField>())
            << name << " is listed as a control";
      }
    }
  }
  EXPECT_EQ(games.size(), 3u);  // entry, menu and a venue
}

}  // namespace
