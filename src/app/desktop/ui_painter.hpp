#pragma once
// The user interface over the 3D view: images (colour, rounded corners, icons), texts, buttons
// and input fields in the scene's drawing order, then the advertising banner and overlay.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/math.hpp"
#include "platform/ui/ui.hpp"

namespace engine {
class Scene;
struct Screen;
namespace ads {
class AdService;
}
}  // namespace engine

namespace app::desktop {

class FontSet;
class ProgramCache;

// A rect in screen pixels, origin bottom left.
struct PixelRect {
  float x = 0, y = 0, w = 0, h = 0;
  bool contains(engine::Vec2 p) const {
    return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h;
  }
};

class UiPainter {
 public:
  explicit UiPainter(FontSet& fonts) : fonts_(&fonts) {}
  ~UiPainter();
  UiPainter(const UiPainter&) = delete;
  UiPainter& operator=(const UiPainter&) = delete;

  bool init(std::string& error, ProgramCache* cache = nullptr);

  // Draws the scene's UI; `seconds` drives the caret's blink.
  void drawScene(const engine::Scene& scene, const engine::Screen& screen, double seconds);
  // Draws the banner and the full-screen overlay of the ad service. Returns the overlay's close
  // button (w == 0 when no overlay is up).
  PixelRect drawAds(const engine::ads::AdService& ads, const engine::Screen& screen);
  // The opacity of the ad overlay's full-screen backdrop.
  static constexpr float kOverlayOpacity = 0.94f;
  // Once a frame, after drawing: text that went unused for a while is let go.
  void endFrame();

  size_t cachedTexts() const { return texts_.size(); }
  static int iconId(const std::string& name);

 private:
  struct TextTexture {
    unsigned tex = 0;
    int w = 0, h = 0;
    int64_t lastUsed = 0;
  };
  void begin(const engine::Screen& screen);
  // Rects wait in a batch, drawn at once before anything else is drawn over them.
  void rect(PixelRect r, engine::Vec4 color, float radius);
  void flushRects();
  void icon(PixelRect r, engine::Vec4 color, int id);
  // Draws text inside `r`; returns the drawn width in pixels.
  float text(const std::string& s, PixelRect r, float px, bool bold, engine::Vec4 color,
             engine::TextAlign align, bool wrap);
  const TextTexture* textTexture(const std::string& s, int px, bool bold, int wrap);
  PixelRect toPixels(const engine::CanvasRect& c, const engine::Screen& screen) const;

  struct Program {
    unsigned prog = 0;
    int rect = -1, screen = -1, color = -1, icon = -1, tex = -1;
  };
  // Binds the build for rects (0), text (1) or icons (2).
  Program& use(int mode);

  FontSet* fonts_;
  Program progs_[3];
  int bound_ = -1;
  float screenW_ = 1, screenH_ = 1;
  unsigned vao_ = 0;
  struct RectVertex {
    float corner[2], rect[4], color[4], radius;
  };
  std::vector<RectVertex> rects_;
  unsigned rectVao_ = 0, rectVbo_ = 0;
  std::unordered_map<std::string, TextTexture> texts_;
  int64_t frame_ = 0;
};

}  // namespace app::desktop
