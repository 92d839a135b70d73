#pragma once
// The interface rules a player sees, checked on a scene as it stands: no two controls that a
// press can reach overlap, nor does such a control reach into a panel it isn't on, every control is
// a touch target of at least 88x88 canvas units inside the safe area (24 clear of the edges, the
// banner strip at the top left free), and every label's text fits its rectangle with the font it is
// drawn with. Open each screen in turn and check it.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/scene.hpp"
#include "platform/ui/ui.hpp"

namespace layout_check {

// The size in canvas units of one line of text at a font size (the front end's text measure).
using Measure = std::function<engine::Vec2(const std::string& text, float fontSize, bool bold)>;

struct Rules {
  float touch = 88;
  float edge = 24;
  float bannerStrip = 56;
};

inline bool overlap(const engine::CanvasRect& a, const engine::CanvasRect& b) {
  const float w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
  const float h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
  return w > 0.5f && h > 0.5f;
}

inline std::string describe(const engine::CanvasRect& r) {
  auto n = [](float v) { return std::to_string(static_cast<int>(std::lround(v))); };
  return "(" + n(r.x) + "," + n(r.y) + " " + n(r.width) + "x" + n(r.height) + ")";
}

// Every broken rule on the screen now, one line each; empty when the screen is clean.
inline std::vector<std::string> check(const engine::Scene& scene, const Measure& measure,
                                      const Rules& rules = {}) {
  using engine::CanvasRect;
  std::vector<std::string> out;
  const auto order = engine::UiSystem::drawOrder(scene);
  const float top = engine::kCanvasHeight - std::max(rules.edge, rules.bannerStrip);
  auto outside = [&](const CanvasRect& r) {
    return r.x < rules.edge - 0.5f || r.y < rules.edge - 0.5f ||
           r.x + r.width > engine::kCanvasWidth - rules.edge + 0.5f || r.y + r.height > top + 0.5f;
  };

  // Controls a press can reach: behind an open dialog nothing can.
  std::vector<std::pair<engine::GameObject*, CanvasRect>> controls;
  for (engine::GameObject* o : order) {
    auto* b = o->getComponent<engine::Button>();
    auto* f = o->getComponent<engine::InputField>();
    if (!((b && b->enabled()) || (f && f->enabled()))) continue;
    if (!engine::UiSystem::reachable(scene, *o)) continue;
    controls.push_back({o, o->getComponent<engine::RectTransform>()->rect()});
  }
  for (size_t i = 0; i < controls.size(); ++i) {
    const auto& [o, r] = controls[i];
    if (r.width < rules.touch - 0.5f || r.height < rules.touch - 0.5f)
      out.push_back(o->name() + " " + describe(r) + " is smaller than a touch target");
    if (outside(r)) out.push_back(o->name() + " " + describe(r) + " is outside the safe area");
    for (size_t j = i + 1; j < controls.size(); ++j)
      if (overlap(r, controls[j].second))
        out.push_back(o->name() + " " + describe(r) + " overlaps " + controls[j].first->name() +
                      " " + describe(controls[j].second));
  }

  // Panels: a control lies on a panel or clear of it.
  auto within = [](const engine::GameObject& o, const engine::GameObject& root) {
    for (const engine::Transform* t = &o.transform(); t; t = t->parent())
      if (&t->gameObject() == &root) return true;
    return false;
  };
  for (engine::GameObject* p : order) {
    auto* img = p->getComponent<engine::Image>();
    if (!img || !img->enabled() || !img->raycastTarget || !img->icon.empty() || img->modal ||
        p->getComponent<engine::Button>() || p->getComponent<engine::InputField>() ||
        !engine::UiSystem::reachable(scene, *p))
      continue;
    const CanvasRect pr = p->getComponent<engine::RectTransform>()->rect();
    if (pr.width >= engine::kCanvasWidth && pr.height >= engine::kCanvasHeight) continue;
    for (const auto& [o, r] : controls)
      if (!within(*o, *p) && !within(*p, *o) && overlap(r, pr))
        out.push_back(o->name() + " " + describe(r) + " reaches into the panel " + p->name() + " " +
                      describe(pr));
  }

  // Text: one line that fits its rectangle, inside the safe area.
  for (engine::GameObject* o : order) {
    auto* t = o->getComponent<engine::Text>();
    const CanvasRect r = o->getComponent<engine::RectTransform>()->rect();
    std::string text;
    float size = 0;
    bool bold = false;
    if (t && t->enabled() && !t->text.empty()) {
      text = t->text;
      size = t->fontSize;
      bold = t->bold;
    } else if (auto* f = o->getComponent<engine::InputField>(); f && f->enabled()) {
      text = f->text.empty() ? f->placeholder : f->text;
      size = std::min(30.0f, r.height * 0.5f);
      if (text.empty()) continue;
    } else {
      continue;
    }
    const engine::Vec2 need = measure(text, size, bold);
    const float room = o->getComponent<engine::InputField>() ? r.width - 24 : r.width;
    if (need.x > room + 1 || need.y > r.height + 1)
      out.push_back("\"" + text + "\" on " + o->name() + " needs " +
                    std::to_string(static_cast<int>(need.x)) + "x" +
                    std::to_string(static_cast<int>(need.y)) + ", has " + describe(r));
    if (outside(r))
      out.push_back("\"" + text + "\" on " + o->name() + " " + describe(r) +
                    " is outside the safe area");
  }
  return out;
}

}  // namespace layout_check
