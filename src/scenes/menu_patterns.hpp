#pragma once
// The pattern a player chose for a vehicle, drawn on its body through the body's pattern
// layer; the garage, the showroom and the race all draw it from the save.
#include <string>

#include "platform/core/scene.hpp"

namespace scenes {

// Shows `patternName` on the body's pattern layer (the vehicle model's "PatternLayer") in an ink
// that stands out from the paint, or hides the layer for an empty name.
void showBodyPattern(engine::GameObject& body, const std::string& patternName);
// The body of catalogue vehicle `vehicle` gets the pattern stored for it (or none).
void applySavedPattern(engine::Scene& scene, engine::GameObject& body, int vehicle);

}  // namespace scenes
