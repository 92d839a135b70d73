/*
 * Builds a button with a small picture of a venue, painted from flat rects worked out from the
 * venue's data. buildVenueCard lays out the caption and the picture, then passes one Painter
 * through sky, groundAndStrip, backdrop and landmark. That order runs from back to front: the
 * ground covers the part of a low sun that dips below the horizon, and water and landmarks go over
 * the ground. The steps share the Painter's rect counter and kHorizon, the height where sky meets
 * ground.
 */
#include "scenes/venue_card.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "scenes/ui_kit.hpp"
#include "scenes/venue_data.hpp"

namespace scenes {

namespace {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

// Paints in the picture's own units: 0..1 across and up from its bottom left corner.
struct Painter {
  engine::Scene& scene;
  GameObject& picture;
  Vec2 size;
  // Runs on through all the painting steps, so that each rect gets a name of its own within the
  // picture.
  int n = 0;
  // The picture shows HDR colours (neon) as the screen would: clipped.
  static Vec4 screen(Vec3 c, float a = 1) { return Vec4(glm::clamp(c, Vec3(0), Vec3(1)), a); }
  // Positions and sizes are fractions of the picture, but radius goes to the panel unscaled, so
  // callers that want it relative to the picture multiply by size.x. A start below 0 is moved to 0
  // with its width kept, and an end past 1 is cut: x -0.1 with w 0.6 covers 0 to 0.6, while x 0.4
  // with w 0.65 ends at 1. A rect with no width or height left adds no object.
  void rect(float x, float y, float w, float h, Vec4 c, float radius = 0) {
    x = std::clamp(x, 0.0f, 1.0f);
    y = std::clamp(y, 0.0f, 1.0f);
    w = std::min(w, 1 - x);
    h = std::min(h, 1 - y);
    if (w <= 0 || h <= 0) return;
    GameObject& o = ui::panel(scene, picture, picture.name() + "Px" + std::to_string(n++),
                              ui::kBottomLeft, {(x + w / 2) * size.x, (y + h / 2) * size.y},
                              {w * size.x, h * size.y}, c, radius);
    o.getComponent<engine::Image>()->raycastTarget = false;  // the card's button takes the click
  }
  // This form clips the colour to 0..1; the Vec4 form passes it on as given, so its callers clip
  // beforehand.
  void rect(float x, float y, float w, float h, Vec3 c, float radius = 0) {
    rect(x, y, w, h, screen(c), radius);
  }
};

constexpr float kHorizon = 0.42f;

void sky(Painter& p, const VenueData& v) {
  const int bands = 8;
  for (int i = 0; i < bands; ++i) {
    // Dividing by bands - 1 makes the last band exactly skyTop. The power below 1 lets the colour
    // leave that of the horizon early: the second band has t = 1/7 and is already about 26%
    // skyTop. The extra 0.01 of height overlaps the next band so that no gap shows.
    const float t = static_cast<float>(i) / (bands - 1);
    const float y0 = kHorizon + (1 - kHorizon) * static_cast<float>(i) / bands;
    p.rect(0, y0, 1, (1 - kHorizon) / bands + 0.01f,
           glm::mix(v.skyHorizon, v.skyTop, std::pow(t, 0.7f)));
  }
  // Multiples of fixed steps, wrapped by fmod, scatter the stars without a random source, so a
  // venue's card looks the same each time. The first lands 0.411 across and 0.891 up, and none
  // starts below 0.6.
  for (int i = 0; i < static_cast<int>(v.stars * 14); ++i)
    p.rect(std::fmod(0.137f * static_cast<float>(i * 7 + 3), 1.0f),
           0.6f + std::fmod(0.291f * static_cast<float>(i * 5 + 1), 0.38f), 0.008f, 0.012f,
           Vec4(1, 1, 1, 0.85f), 1);
  // The sun where it stands, seen down the strip.
  const float sx = 0.5f + std::clamp(v.sunDirection / 120.0f, -0.45f, 0.45f);
  // An elevation of 45 degrees gives 0.42 + 0.5 * 0.58 * 0.9, about 0.68. The lower limit of 0.02
  // keeps the sun's centre just above the horizon.
  const float sy =
      kHorizon + std::clamp(v.sunElevation / 90.0f, 0.02f, 1.0f) * (1 - kHorizon) * 0.9f;
  const float r = 0.05f;
  if (std::abs(v.sunDirection) < 120) {
    // Heights are multiplied by the picture's width over its height, which makes the shape square
    // on screen, and a radius of half its side then makes it round. The faint halo goes first so
    // that the disc lies on top.
    p.rect(sx - r * 2.2f, sy - r * 2.2f * p.size.x / p.size.y, r * 4.4f,
           r * 4.4f * p.size.x / p.size.y,
           Vec4(glm::clamp(v.sunColour * 1.2f, Vec3(0), Vec3(1)), 0.25f), r * 2.2f * p.size.x);
    p.rect(sx - r, sy - r * p.size.x / p.size.y, 2 * r, 2 * r * p.size.x / p.size.y,
           glm::mix(v.sunColour, Vec3(1), 0.5f), r * p.size.x);
  }
  // A value of 0.5 gives three clouds and 1 gives five, of which the fifth would start at 1.16 and
  // is dropped by rect.
  if (v.clouds > 0.05f)
    for (int i = 0; i < 1 + static_cast<int>(v.clouds * 4); ++i)
      p.rect(0.08f + 0.27f * static_cast<float>(i), 0.78f - 0.07f * static_cast<float>(i % 2), 0.2f,
             0.06f, Painter::screen(v.cloudColour, 0.8f), 0.03f * p.size.x);
}

void backdrop(Painter& p, const VenueData& v) {
  const Vec3 c1 = glm::mix(v.backdropColour, v.fogColour, 0.25f), c2 = v.backdropColour2;
  const float H = kHorizon;
  switch (v.backdrop) {
    case BackdropKind::Mesas:
      for (auto [x, w, h] : {std::array<float, 3>{0.02f, 0.22f, 0.16f},
                             {0.3f, 0.14f, 0.22f},
                             {0.62f, 0.3f, 0.13f}}) {
        p.rect(x, H, w, h, c1, 3);
        p.rect(x + 0.01f, H + h * 0.55f, w - 0.02f, h * 0.1f, c2);
      }
      break;
    case BackdropKind::Sea:
      // The water lies below the horizon, over ground already painted, so this step has to follow
      // groundAndStrip.
      p.rect(0.6f, H - 0.12f, 0.4f, 0.12f, v.backdropColour);
      p.rect(0.66f, H - 0.04f, 0.26f, 0.012f, glm::mix(v.sunColour, Vec3(1), 0.3f));
      p.rect(0.0f, H, 0.35f, 0.07f, c1 * 0.8f, 0.05f * p.size.x);
      break;
    case BackdropKind::Skyline:
      for (int i = 0; i < 9; ++i) {
        // The remainder runs through 0, 2, 4, 1, 3, so neighbouring towers differ in height: 0.12,
        // 0.22, 0.32, 0.17, 0.27 and round again.
        const float x = 0.02f + 0.11f * static_cast<float>(i),
                    h = 0.12f + 0.05f * static_cast<float>((i * 7) % 5);
        p.rect(x, H, 0.09f, h, v.backdropColour + Vec3(0.04f));
        for (int k = 0; k < 3; ++k)
          p.rect(x + 0.02f, H + 0.03f + 0.05f * static_cast<float>(k), 0.05f, 0.015f, c2);
      }
      break;
    case BackdropKind::Peaks:
      for (auto [x, w] : {std::array<float, 2>{0.0f, 0.4f}, {0.3f, 0.45f}, {0.62f, 0.38f}})
        for (int k = 0; k < 5; ++k) {
          // Each peak is five slabs stacked about one centre, each narrower than the last by a
          // fifth of the base: a base of 0.4 gives 0.4, 0.32, 0.24, 0.16 and 0.08. The top two
          // take the second colour.
          const float t = static_cast<float>(k) / 5, ww = w * (1 - t);
          p.rect(x + (w - ww) / 2, H + 0.05f * static_cast<float>(k), ww, 0.055f, k >= 3 ? c2 : c1);
        }
      break;
    case BackdropKind::Hills:
      p.rect(-0.1f, H - 0.06f, 0.6f, 0.16f, c1, 0.3f * p.size.x);
      p.rect(0.4f, H - 0.06f, 0.65f, 0.13f, glm::mix(v.backdropColour2, v.fogColour, 0.2f),
             0.3f * p.size.x);
      break;
    case BackdropKind::Flat:
      for (int i = 0; i < 10; ++i)
        p.rect(0.1f * static_cast<float>(i), H, 0.09f, 0.03f + 0.01f * static_cast<float>(i % 3),
               c1, 4);
      break;
    case BackdropKind::Harbour:
      p.rect(0.62f, H - 0.1f, 0.38f, 0.1f, v.backdropColour);
      for (int i = 0; i < 3; ++i)
        p.rect(0.05f + 0.18f * static_cast<float>(i), H, 0.14f, 0.08f,
               glm::mix(c2, v.fogColour, 0.5f));
      break;
    case BackdropKind::Stadium:
      p.rect(0, H, 1, 0.2f, v.backdropColour + Vec3(0.03f));
      p.rect(0, H + 0.18f, 1, 0.012f, c2);
      p.rect(0, H + 0.09f, 1, 0.008f, c2);
      break;
  }
}

// One silhouette for the venue's first landmarks, on the right of the strip.
void landmark(Painter& p, const VenueData& v) {
  // The order in the venue's data picks what is shown: the first landmark stands at the right, the
  // second at the left, and later ones are left out.
  for (size_t i = 0; i < std::min<size_t>(2, v.landmarks.size()); ++i) {
    const Landmark& l = v.landmarks[i];
    const Vec3 c = glm::clamp(Vec3(l.colour), Vec3(0), Vec3(1)),
               a = glm::clamp(Vec3(l.accent), Vec3(0), Vec3(1));
    // The foot lies 0.08 below the horizon, so that the shape stands on the ground in front of the
    // backdrop.
    const float x = i == 0 ? 0.74f : 0.08f, y = kHorizon - 0.08f;
    switch (l.kind) {
      case LandmarkKind::Mesa:
      case LandmarkKind::Rock:
        p.rect(x, y, 0.14f, 0.08f, c, 4);
        break;
      case LandmarkKind::Cactus:
        p.rect(x + 0.04f, y, 0.025f, 0.22f, c, 3);
        p.rect(x, y + 0.09f, 0.04f, 0.02f, c);
        p.rect(x, y + 0.09f, 0.015f, 0.07f, c, 2);
        p.rect(x + 0.065f, y + 0.12f, 0.04f, 0.02f, c);
        p.rect(x + 0.09f, y + 0.12f, 0.015f, 0.06f, c, 2);
        break;
      case LandmarkKind::WaterTower:
        p.rect(x + 0.02f, y, 0.01f, 0.2f, c);
        p.rect(x + 0.1f, y, 0.01f, 0.2f, c);
        p.rect(x, y + 0.2f, 0.13f, 0.1f, a, 3);
        break;
      case LandmarkKind::Palm:
        p.rect(x + 0.05f, y, 0.015f, 0.28f, a);
        p.rect(x - 0.01f, y + 0.26f, 0.14f, 0.04f, c, 6);
        p.rect(x + 0.02f, y + 0.24f, 0.08f, 0.07f, c, 6);
        break;
      case LandmarkKind::Pier:
        p.rect(x - 0.1f, y + 0.06f, 0.3f, 0.02f, c);
        for (int k = 0; k < 4; ++k)
          p.rect(x - 0.08f + 0.08f * static_cast<float>(k), y + 0.08f, 0.012f, 0.02f, a, 2);
        break;
      case LandmarkKind::Building:
      case LandmarkKind::Billboard:
        p.rect(x, y, 0.1f, 0.35f, c);
        for (int k = 0; k < 5; ++k)
          p.rect(x + 0.02f, y + 0.04f + 0.06f * static_cast<float>(k), 0.06f, 0.02f, a);
        break;
      case LandmarkKind::StreetLamp:
      case LandmarkKind::LightTower:
        p.rect(x + 0.05f, y, 0.012f, 0.32f, c);
        p.rect(x + 0.02f, y + 0.3f, 0.07f, 0.03f, a, 2);
        break;
      case LandmarkKind::Pine:
        p.rect(x + 0.045f, y, 0.02f, 0.05f, Vec3(0.3f, 0.2f, 0.1f));
        for (int k = 0; k < 4; ++k) {
          const float w = 0.12f - 0.026f * static_cast<float>(k);
          p.rect(x + 0.055f - w / 2, y + 0.05f + 0.05f * static_cast<float>(k), w, 0.055f, c);
        }
        p.rect(x + 0.045f, y + 0.25f, 0.02f, 0.02f, a);
        break;
      case LandmarkKind::CableCar:
        // The cable spans the picture at a fixed height; only the cabin below it follows x.
        p.rect(0, 0.72f, 1, 0.006f, c);
        p.rect(x, 0.62f, 0.04f, 0.08f, a, 2);
        break;
      case LandmarkKind::Tree:
        p.rect(x + 0.045f, y, 0.02f, 0.1f, a);
        p.rect(x, y + 0.08f, 0.11f, 0.13f, c, 10);
        break;
      case LandmarkKind::Barn:
        p.rect(x, y, 0.14f, 0.12f, c);
        p.rect(x + 0.02f, y + 0.12f, 0.1f, 0.04f, Vec3(0.3f));
        p.rect(x + 0.05f, y, 0.04f, 0.07f, a);
        break;
      case LandmarkKind::HayBale:
        p.rect(x, y, 0.06f, 0.06f, c, 8);
        break;
      case LandmarkKind::Windmill:
        p.rect(x + 0.04f, y, 0.05f, 0.22f, c, 2);
        p.rect(x - 0.02f, y + 0.21f, 0.17f, 0.02f, a);
        p.rect(x + 0.055f, y + 0.13f, 0.02f, 0.17f, a);
        break;
      case LandmarkKind::Hangar:
        p.rect(x - 0.02f, y, 0.18f, 0.14f, c, 14);
        break;
      case LandmarkKind::Aircraft:
        p.rect(x, y + 0.05f, 0.18f, 0.03f, c, 4);
        p.rect(x + 0.07f, y + 0.04f, 0.04f, 0.06f, c);
        p.rect(x, y + 0.06f, 0.02f, 0.05f, a);
        break;
      case LandmarkKind::ControlTower:
        p.rect(x + 0.04f, y, 0.04f, 0.3f, c);
        p.rect(x + 0.01f, y + 0.28f, 0.1f, 0.05f, a, 2);
        break;
      case LandmarkKind::Crane:
        p.rect(x + 0.02f, y, 0.015f, 0.3f, c);
        p.rect(x + 0.1f, y, 0.015f, 0.3f, c);
        p.rect(x - 0.12f, y + 0.3f, 0.3f, 0.02f, c);
        break;
      case LandmarkKind::Containers:
        p.rect(x, y, 0.08f, 0.05f, c);
        p.rect(x + 0.08f, y, 0.08f, 0.05f, a);
        p.rect(x + 0.04f, y + 0.05f, 0.08f, 0.05f, glm::mix(c, a, 0.5f));
        break;
      case LandmarkKind::ShipHull:
        p.rect(x - 0.1f, y + 0.02f, 0.3f, 0.08f, c);
        p.rect(x - 0.1f, y + 0.02f, 0.3f, 0.015f, a);
        p.rect(x - 0.06f, y + 0.1f, 0.06f, 0.06f, Vec3(0.85f));
        break;
      case LandmarkKind::NeonArch:
        // The arch straddles the strip in the middle of the picture, so it ignores x and y and
        // looks the same from either place in the list.
        p.rect(0.3f, 0.12f, 0.02f, 0.4f, c);
        p.rect(0.68f, 0.12f, 0.02f, 0.4f, c);
        p.rect(0.3f, 0.5f, 0.4f, 0.02f, c);
        break;
      case LandmarkKind::Stands:
        p.rect(0, 0.05f, 0.18f, 0.35f, c);
        p.rect(0.82f, 0.05f, 0.18f, 0.35f, c);
        p.rect(0, 0.4f, 0.18f, 0.01f, a);
        p.rect(0.82f, 0.4f, 0.18f, 0.01f, a);
        break;
    }
  }
}

void groundAndStrip(Painter& p, const VenueData& v) {
  p.rect(0, 0, 1, kHorizon, v.groundColour);
  p.rect(0, kHorizon - 0.1f, 1, 0.1f, glm::mix(v.groundColour, v.fogColour, 0.4f));
  if (v.ground == GroundKind::Fields || v.ground == GroundKind::Sand)
    for (int i = 0; i < 3; ++i)
      p.rect(0, 0.08f + 0.1f * static_cast<float>(i), 1, 0.04f, v.groundColour2);
  // The strip running away to the horizon, in steps of perspective.
  const int steps = 6;
  // Six slabs climb from the bottom edge to the horizon, narrowing about the centre from 0.64 to
  // 0.14 of the width and growing slightly lighter. The extra 0.005 of height hides the seams.
  for (int i = 0; i < steps; ++i) {
    const float t = static_cast<float>(i) / steps, w = 0.6f * (1 - t) + 0.04f;
    p.rect(0.5f - w / 2, kHorizon * t, w, kHorizon / steps + 0.005f,
           v.roadColour * (0.9f + 0.1f * t));
  }
  for (int i = 0; i < 3; ++i)
    p.rect(0.495f, 0.03f + 0.12f * static_cast<float>(i), 0.01f,
           0.06f - 0.015f * static_cast<float>(i), Vec3(0.95f, 0.8f, 0.15f));
}

}  // namespace

engine::Button& buildVenueCard(engine::Scene& scene, GameObject& parent, int venue, Vec2 pos,
                               Vec2 size, std::function<void()> onClick) {
  // The lookup clamps the number to a known venue, while the object's name below keeps it as
  // given. The first lookup in the program loads all the venue files and can throw.
  const VenueData& v = venueData(venue);
  const std::string name = "Venue" + std::to_string(venue);
  engine::Button& b = ui::button(scene, parent, name, v.name, ui::kCenter, pos, size,
                                 std::move(onClick), ui::kPanelLight, 24);
  const float nameStrip = 46;
  if (engine::Text* t = ui::caption(b))
    t->gameObject().getComponent<engine::RectTransform>()->place(ui::kBottom, {0, nameStrip / 2},
                                                                 {size.x - 12, nameStrip});
  // Picture and name strip meet without overlapping: on a 200 x 160 card the picture is 188 x 108
  // and reaches from 6 to 114 below the top edge, where the 46 high name strip begins.
  const Vec2 pic{size.x - 12, size.y - nameStrip - 6};
  GameObject& picture =
      ui::group(scene, b.gameObject(), name + "Picture", ui::kTop, {0, -6 - pic.y / 2}, pic);
  Painter p{scene, picture, pic};
  sky(p, v);
  groundAndStrip(p, v);
  backdrop(p, v);
  landmark(p, v);
  return b;
}

}  // namespace scenes
