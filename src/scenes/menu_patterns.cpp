#include "scenes/menu_patterns.hpp"

#include "game/custom/pattern_choice.hpp"
#include "platform/render/render.hpp"
#include "scenes/vehicles.hpp"

namespace scenes {

namespace {

// Until the renderer draws a layer as an overlay (the pattern alone), the layer is drawn whole:
// it takes the body's paint under its pattern, following every repaint.
class FollowBodyPaint : public engine::Script {
 public:
  engine::MeshRenderer* body = nullptr;
  engine::MeshRenderer* layer = nullptr;
  void lateUpdate() override {
    if (body && layer && body->sharedMaterial())
      layer->material().color = body->sharedMaterial()->color;
  }
};

// The body's "PatternLayer": a copy of its mesh with a material of its own drawn over the
// paint, so repainting the body (which swaps shared materials) leaves the pattern alone.
engine::GameObject& patternLayer(engine::GameObject& body) {
  if (engine::Transform* t = body.transform().find("PatternLayer")) return t->gameObject();
  engine::GameObject& layer = body.scene().createObject("PatternLayer", &body);
  // Just off the body's surface, so the two never fight over the same depth.
  layer.transform().setLocalScale({1.004f, 1.004f, 1.004f});
  auto& r = layer.addComponent<engine::MeshRenderer>();
  if (auto* b = body.getComponent<engine::MeshRenderer>()) r.mesh = b->mesh;
  r.castShadows = false;
  r.setMaterial(engine::makeMaterial("PatternLayer", {1, 1, 1, 1}));
  r.material().setFloat("_Overlay", 1);
  auto& follow = layer.addComponent<FollowBodyPaint>();
  follow.body = body.getComponent<engine::MeshRenderer>();
  follow.layer = &r;
  if (follow.body && follow.body->sharedMaterial())
    r.material().color = follow.body->sharedMaterial()->color;
  layer.setActive(false);
  return layer;
}

}  // namespace

void showBodyPattern(engine::GameObject& body, const std::string& patternName) {
  engine::GameObject& layer = patternLayer(body);
  auto* r = layer.getComponent<engine::MeshRenderer>();
  r->material().pattern = patternName;
  layer.setActive(!patternName.empty());
}

void applySavedPattern(engine::Scene& scene, engine::GameObject& body, int vehicle) {
  const int n = game::patternChoice(scene.store(), vehicle);
  showBodyPattern(body, n == 0 ? std::string() : patternNames()[static_cast<size_t>(n - 1)]);
}

}  // namespace scenes
