#pragma once
// The scenes shown so far, for Esc: it goes back to the one before. A scene seen again cuts
// the history back to it, so going round the game's loop doesn't grow it.
#include <optional>
#include <string>
#include <vector>

namespace app::desktop {

class SceneHistory {
 public:
  void saw(const std::string& name) {
    for (size_t i = 0; i < names_.size(); ++i)
      if (names_[i] == name) {
        names_.resize(i + 1);
        return;
      }
    names_.push_back(name);
  }
  std::optional<std::string> back() {
    if (names_.size() < 2) return std::nullopt;
    names_.pop_back();
    return names_.back();
  }

 private:
  std::vector<std::string> names_;
};

}  // namespace app::desktop
