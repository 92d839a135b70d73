/*
 * Draws a vehicle's pattern in an ink picked from the brightness of its paint. showBodyPattern
 * draws once and leaves a PatternInk script on the pattern layer, which redraws in lateUpdate when
 * the body's material changes. applySavedPattern takes the same path with the stored choice.
 */
#include "scenes/menu_patterns.hpp"

#include "game/custom/pattern_choice.hpp"
#include "platform/render/render.hpp"
#include "scenes/vehicles.hpp"

namespace scenes {

namespace {

// Ink that stands out from the paint: dark on light paint, near white on dark.
engine::Vec4 inkFor(const engine::MaterialPtr& paint) {
  const engine::Vec4 c = paint ? paint->color : engine::Vec4{0.5f, 0.5f, 0.5f, 1};
  const float luma = 0.3f * c.x + 0.59f * c.y + 0.11f * c.z;
  // Mid grey, also used without a material, gives 0.5 and so the light ink.
  return luma > 0.55f ? engine::Vec4{0.08f, 0.08f, 0.1f, 1} : engine::Vec4{0.96f, 0.96f, 0.98f, 1};
}

// Keeps the pattern's ink apart from the paint as the paint scripts repaint the body.
class PatternInk : public engine::Script {
 public:
  engine::GameObject* body = nullptr;
  std::string pattern;
  void lateUpdate() override {
    auto* r = body ? body->getComponent<engine::MeshRenderer>() : nullptr;
    // The handle is compared, so a colour edited inside the same material triggers no redraw.
    if (!r || r->sharedMaterial() == seen_) return;
    seen_ = r->sharedMaterial();
    showPattern(*body, pattern, inkFor(seen_));
  }

 private:
  engine::MaterialPtr seen_;
};

engine::GameObject* layerOf(engine::GameObject& body) {
  engine::Transform* t = body.transform().find("PatternLayer");
  return t ? &t->gameObject() : nullptr;
}

}  // namespace

void showBodyPattern(engine::GameObject& body, const std::string& patternName) {
  engine::GameObject* layer = layerOf(body);
  if (!layer) return;
  auto* paint = body.getComponent<engine::MeshRenderer>();
  showPattern(body, patternName, inkFor(paint ? paint->sharedMaterial() : nullptr));
  auto* ink = layer->getComponent<PatternInk>();
  // A later call reuses the script instead of adding a second one.
  if (!ink) ink = &layer->addComponent<PatternInk>();
  ink->body = &body;
  ink->pattern = patternName;
}

void applySavedPattern(engine::Scene& scene, engine::GameObject& body, int vehicle) {
  const int n = game::patternChoice(scene.store(), vehicle);
  // Stored choices count from 1, with 0 for none: 3 takes patternNames()[2].
  showBodyPattern(body, n == 0 ? std::string() : patternNames()[static_cast<size_t>(n - 1)]);
}

}  // namespace scenes
