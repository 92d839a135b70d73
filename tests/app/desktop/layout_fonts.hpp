#pragma once
// The real fonts as the layout check's text measure: one line at a font size, in canvas units
// (at the canvas's own scale one unit is one pixel).
#include <algorithm>
#include <cmath>

#include "app/desktop/text.hpp"
#include "platform/core/log.hpp"
#include "support/layout_check.hpp"

namespace layout_check {

struct Fonts {
  engine::Log log;
  app::desktop::FontSet set{log};
  Measure measure() {
    return [this](const std::string& text, float size, bool bold) {
      auto b = set.render(text, std::max(4, static_cast<int>(std::lround(size))), bold);
      return engine::Vec2(static_cast<float>(b.width), static_cast<float>(b.height));
    };
  }
};

}  // namespace layout_check
