#pragma once
// A venue's card for the venue choice: its name under a small picture of the place, painted
// from the venue's data (sky, sun, backdrop, a landmark's silhouette, ground and strip) with
// the interface's plain rects, so every front end shows it and no image is loaded.
#include <functional>

#include "platform/core/scene.hpp"
#include "platform/ui/ui.hpp"

namespace scenes {

// Builds the card of venue 1..8 as a button named "Venue<N>" under `parent`, centred at `pos`
// from the parent's centre, `size` big; `onClick` is bound to it.
engine::Button& buildVenueCard(engine::Scene& scene, engine::GameObject& parent, int venue,
                               engine::Vec2 pos, engine::Vec2 size, std::function<void()> onClick);

}  // namespace scenes
