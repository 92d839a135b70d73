#pragma once
// The layout rule of every screen: no two active controls overlap unless one lies on a modal
// panel drawn over the other.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/scene.hpp"
#include "platform/ui/ui.hpp"

namespace layout_check {

inline bool isControl(const engine::GameObject& o) {
  if (auto* b = o.getComponent<engine::Button>(); b && b->enabled()) return true;
  if (auto* f = o.getComponent<engine::InputField>(); f && f->enabled()) return true;
  // The touch pedals are held, not clicked, but a finger must find them all the same.
  const std::string& n = o.name();
  return n.size() > 5 && n.compare(n.size() - 5, 5, "Pedal") == 0;
}

inline bool overlap(const engine::CanvasRect& a, const engine::CanvasRect& b) {
  const float w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
  const float h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
  return w > 0.5f && h > 0.5f;
}

inline bool covers(const engine::CanvasRect& outer, const engine::CanvasRect& inner) {
  return outer.x <= inner.x + 0.5f && outer.y <= inner.y + 0.5f &&
         outer.x + outer.width >= inner.x + inner.width - 0.5f &&
         outer.y + outer.height >= inner.y + inner.height - 0.5f;
}

inline engine::CanvasRect rectOf(const engine::GameObject& o) {
  return o.getComponent<engine::RectTransform>()->rect();
}

inline bool isAncestor(const engine::GameObject* a, const engine::GameObject* o) {
  for (const engine::Transform* t = o->transform().parent(); t; t = t->parent())
    if (&t->gameObject() == a) return true;
  return false;
}

// `top` lies on a panel that blocks presses and is drawn over all of `below`.
inline bool onModalOver(const engine::GameObject* top, const engine::GameObject* below,
                        const std::vector<engine::GameObject*>& order) {
  auto pos = [&](const engine::GameObject* o) {
    return std::find(order.begin(), order.end(), o) - order.begin();
  };
  for (const engine::Transform* t = top->transform().parent(); t; t = t->parent()) {
    const engine::GameObject* p = &t->gameObject();
    auto* img = p->getComponent<engine::Image>();
    if (img && img->enabled() && img->raycastTarget && !isAncestor(p, below) &&
        pos(p) > pos(below) && covers(rectOf(*p), rectOf(*below)))
      return true;
  }
  return false;
}

// "A and B" for every pair of active controls that break the rule.
inline std::vector<std::string> overlappingControls(const engine::Scene& scene) {
  std::vector<engine::GameObject*> order = engine::UiSystem::drawOrder(scene);
  std::vector<engine::GameObject*> controls;
  for (engine::GameObject* o : order)
    if (isControl(*o)) controls.push_back(o);
  std::vector<std::string> out;
  for (size_t i = 0; i < controls.size(); ++i)
    for (size_t j = i + 1; j < controls.size(); ++j) {
      engine::GameObject *a = controls[i], *b = controls[j];
      if (isAncestor(a, b) || isAncestor(b, a) || !overlap(rectOf(*a), rectOf(*b))) continue;
      if (onModalOver(a, b, order) || onModalOver(b, a, order)) continue;
      out.push_back(a->name() + " and " + b->name());
    }
  return out;
}

}  // namespace layout_check
