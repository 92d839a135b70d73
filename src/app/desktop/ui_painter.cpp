/*
 * Paints the 2D interface over what the default framebuffer already holds, back to front with no
 * depth test. Plain rects collect in a CPU batch, while a text or an icon first flushes that batch
 * and then draws itself, which keeps the order right with few draw calls. drawScene and drawAds
 * both set the GL state through begin() and flush the rest at their end. Rendered strings stay in
 * a texture cache that endFrame() thins out by age. init() has to succeed before any drawing, and
 * the GL context must be current, for the destructor too.
 */
#include "app/desktop/ui_painter.hpp"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "app/desktop/shaders.hpp"
#include "app/desktop/text.hpp"
#include "platform/ads/ad_service.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/scene.hpp"

namespace app::desktop {

using engine::Vec2;
using engine::Vec4;

UiPainter::~UiPainter() {
  // A text that rendered to nothing has texture 0 here, which glDeleteTextures ignores.
  for (auto& [k, t] : texts_) glDeleteTextures(1, &t.tex);
  for (Program& p : progs_)
    if (p.prog) glDeleteProgram(p.prog);
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (rectVao_) glDeleteVertexArrays(1, &rectVao_);
  if (rectVbo_) glDeleteBuffers(1, &rectVbo_);
}

bool UiPainter::init(std::string& error, ProgramCache* cache) {
  // One shader body is built three times with MODE set to 0, 1 and 2. A uniform that a build
  // doesn't use gets location -1, and GL ignores writes to that, so use() can set the same
  // uniforms for any mode.
  for (int mode = 0; mode < 3; ++mode) {
    Program& p = progs_[mode];
    p.prog = compileProgram(kBuildGlsl, shaderBody("ui"), error,
                            "#define MODE " + std::to_string(mode) + "\n", cache);
    if (!p.prog) return false;
    p.rect = glGetUniformLocation(p.prog, "uRect");
    p.screen = glGetUniformLocation(p.prog, "uScreen");
    p.color = glGetUniformLocation(p.prog, "uColor");
    p.icon = glGetUniformLocation(p.prog, "uIcon");
    p.tex = glGetUniformLocation(p.prog, "uTex");
  }
  // This vertex array keeps no attributes. Texts and icons draw their four-vertex strips with it,
  // because a core profile refuses to draw with no vertex array bound.
  glGenVertexArrays(1, &vao_);
  glGenVertexArrays(1, &rectVao_);
  glGenBuffers(1, &rectVbo_);
  glBindVertexArray(rectVao_);
  glBindBuffer(GL_ARRAY_BUFFER, rectVbo_);
  const auto stride = static_cast<GLsizei>(sizeof(RectVertex));
  // Floats per attribute, in the order of RectVertex: 2 + 4 + 4 + 1 = 11. The index doubles as the
  // attribute location, so a change here must go along with the shader's inputs.
  // glVertexAttribPointer records the buffer bound at that moment, hence rectVbo_ is bound before
  // the loop.
  const GLint sizes[4] = {2, 4, 4, 1};
  const size_t offsets[4] = {offsetof(RectVertex, corner), offsetof(RectVertex, rect),
                             offsetof(RectVertex, color), offsetof(RectVertex, radius)};
  for (GLuint i = 0; i < 4; ++i) {
    glEnableVertexAttribArray(i);
    glVertexAttribPointer(i, sizes[i], GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsets[i]));
  }
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  return true;
}

UiPainter::Program& UiPainter::use(int mode) {
  Program& p = progs_[mode];
  // Uniforms belong to a program, so the screen size is sent again at each switch. Staying in the
  // same mode skips all of this.
  if (bound_ != mode) {
    bound_ = mode;
    glUseProgram(p.prog);
    glUniform2f(p.screen, screenW_, screenH_);
    glUniform1i(p.tex, 0);
  }
  return p;
}

int UiPainter::iconId(const std::string& n) {
  static const char* names[] = {"lock",     "coin",       "check", "arrow_left", "arrow_right",
                                "close",    "star",       "play",  "plus",       "minus",
                                "arrow_up", "arrow_down", "wheel", "gauge"};
  // The id is the place in the list plus one ("lock" is 1, "gauge" is 14) and goes to the shader
  // as uIcon, so reordering the names would change the pictures. An unknown name gives 0.
  for (int i = 0; i < 14; ++i)
    if (n == names[i]) return i + 1;
  if (n == "x" || n == "cross") return 6;
  if (n == "back") return 4;
  return 0;
}

void UiPainter::begin(const engine::Screen& s) {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, s.width, s.height);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  // Alpha has its own factors so that the target stays opaque: a colour of alpha 0.5 over alpha 1
  // gives 0.5 + 0.5 * 1 = 1, where the colour factors would leave 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  screenW_ = static_cast<float>(s.width);
  screenH_ = static_cast<float>(s.height);
  // Other drawing may have bound its own program and the screen may have a new size, so the next
  // use() must bind and send both again.
  bound_ = -1;
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
}

void UiPainter::rect(PixelRect r, Vec4 c, float radius) {
  if (c.w <= 0 || r.w <= 0 || r.h <= 0) return;
  // Two triangles: corners 0 1 2, 2 1 3.
  static constexpr float kCorners[6][2] = {{0, 0}, {1, 0}, {0, 1}, {0, 1}, {1, 0}, {1, 1}};
  // Each of the six vertices repeats the whole rect, colour and radius, so rects that look
  // different still fit in one draw call.
  for (const auto& k : kCorners)
    rects_.push_back({{k[0], k[1]}, {r.x, r.y, r.w, r.h}, {c.x, c.y, c.z, c.w}, radius});
}

void UiPainter::flushRects() {
  if (rects_.empty()) return;
  use(0);
  glBindVertexArray(rectVao_);
  glBindBuffer(GL_ARRAY_BUFFER, rectVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(rects_.size() * sizeof(RectVertex)),
               rects_.data(), GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(rects_.size()));
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  // Texts and icons count on the vertex array that begin() bound, so it is put back.
  glBindVertexArray(vao_);
  rects_.clear();
}

void UiPainter::icon(PixelRect r, Vec4 c, int id) {
  if (c.w <= 0 || r.w <= 0 || r.h <= 0) return;
  // The flush comes before use(2) because it may bind the rect program, and the uniforms below
  // would then go to the wrong one.
  flushRects();
  Program& p = use(2);
  glUniform4f(p.rect, r.x, r.y, r.w, r.h);
  glUniform4f(p.color, c.x, c.y, c.z, c.w);
  glUniform1i(p.icon, id);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

const UiPainter::TextTexture* UiPainter::textTexture(const std::string& s, int px, bool bold,
                                                     int wrap) {
  // Drawn in white and tinted when drawn, so a colour change costs nothing.
  std::string key = s;
  // The separator keeps a text's last digits apart from the size: without it "Lap 1" at 20 pixels
  // and "Lap " at 120 would share the key "Lap 120r0".
  key += '\x1f';
  key += std::to_string(px) + (bold ? "b" : "r") + std::to_string(wrap);
  auto it = texts_.find(key);
  if (it != texts_.end()) {
    it->second.lastUsed = frame_;
    return &it->second;
  }
  TextBitmap b = fonts_->render(s, px, bold, wrap);
  TextTexture t;
  t.w = b.width;
  t.h = b.height;
  t.lastUsed = frame_;
  // An empty bitmap is cached too, with texture 0, so it isn't rendered again on each frame;
  // text() checks for it.
  if (b.width > 0 && b.height > 0) {
    glGenTextures(1, &t.tex);
    glBindTexture(GL_TEXTURE_2D, t.tex);
    // Coverage rows are packed byte by byte. With GL's default alignment of 4, a row 5 pixels wide
    // would be read as 8 bytes and the glyphs would shear.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, b.width, b.height, 0, GL_RED, GL_UNSIGNED_BYTE,
                 b.alpha.data());
    // Drawn texel for pixel at whole-pixel positions, so no filtering is needed (and software
    // renderers sample nearest texels much faster).
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }
  // Map entries keep their address when the table grows, so the pointer holds until endFrame()
  // erases the entry.
  return &texts_.emplace(std::move(key), t).first->second;
}

float UiPainter::text(const std::string& s, PixelRect r, float px, bool bold, Vec4 c,
                      engine::TextAlign align, bool wrap) {
  if (s.empty() || c.w <= 0 || fonts_->empty()) return 0;
  int size = std::max(4, static_cast<int>(std::lround(px)));
  // Measured on one line first. At size 20 a text 260 wide in a rect of 200 is rendered again with
  // wrapping at 200, but in a rect of 36, under two text heights, it stays on one line and sticks
  // out.
  const TextTexture* t = textTexture(s, size, bold, 0);
  // Too wide for its rect: wrapped onto more lines instead.
  if (wrap && t->w > r.w + 1 && r.w > size * 2)
    t = textTexture(s, size, bold, static_cast<int>(r.w));
  if (!t->tex) return 0;
  float x = r.x;
  if (align == engine::TextAlign::Center) x = r.x + (r.w - static_cast<float>(t->w)) * 0.5f;
  if (align == engine::TextAlign::Right) x = r.x + r.w - static_cast<float>(t->w);
  float y = r.y + (r.h - static_cast<float>(t->h)) * 0.5f;
  flushRects();
  Program& p = use(1);
  glBindTexture(GL_TEXTURE_2D, t->tex);
  // Centring can land on half pixels: 101 pixels in a rect of 200 start at 49.5. Rounding to 50
  // keeps texels on pixels, which nearest sampling needs.
  glUniform4f(p.rect, std::round(x), std::round(y), static_cast<float>(t->w),
              static_cast<float>(t->h));
  glUniform4f(p.color, c.x, c.y, c.z, c.w);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  return static_cast<float>(t->w);
}

PixelRect UiPainter::toPixels(const engine::CanvasRect& c, const engine::Screen& s) const {
  Vec2 a = engine::UiSystem::canvasToScreen({c.x, c.y}, s);
  Vec2 b = engine::UiSystem::canvasToScreen({c.x + c.width, c.y + c.height}, s);
  // The size comes from two converted corners, so it carries the same scale as the position.
  return {a.x, a.y, b.x - a.x, b.y - a.y};
}

void UiPainter::drawScene(const engine::Scene& scene, const engine::Screen& screen,
                          double seconds) {
  begin(screen);
  // Pixels per canvas unit, for lengths that don't pass through toPixels(): corner radius,
  // padding, font size and caret.
  const float k = engine::UiSystem::canvasScale(screen);
  for (engine::GameObject* o : engine::UiSystem::drawOrder(scene)) {
    auto* rt = o->getComponent<engine::RectTransform>();
    PixelRect r = toPixels(rt->rect(), screen);
    if (auto* img = o->getComponent<engine::Image>(); img && img->enabled()) {
      if (img->icon.empty())
        rect(r, img->color, img->cornerRadius * k);
      else
        icon(r, img->color, iconId(img->icon));
    }
    if (auto* f = o->getComponent<engine::InputField>(); f && f->enabled()) {
      float pad = 12 * k;
      PixelRect inner{r.x + pad, r.y, r.w - 2 * pad, r.h};
      // Half the field's height but at most 30 canvas units: a field 50 high gets 25, one 80 high
      // gets 30.
      float px = std::min(30.0f, rt->rect().height * 0.5f) * k;
      bool empty = f->text.empty();
      float w = text(empty ? f->placeholder : f->text, inner, px, false,
                     empty ? Vec4(0.45f, 0.46f, 0.5f, 1) : Vec4(0.08f, 0.08f, 0.1f, 1),
                     engine::TextAlign::Left, false);
      // The caret shows for the first 0.6 of each second, at 12.3 but not at 12.7. In an empty
      // field it stands at the start, since w is then the width of the placeholder.
      if (f->focused && std::fmod(seconds, 1.0) < 0.6) {
        float cx = inner.x + (empty ? 0 : w) + 2 * k;
        rect({std::round(cx), r.y + r.h * 0.2f, std::max(1.0f, 2 * k), r.h * 0.6f},
             Vec4(0.1f, 0.1f, 0.12f, 1), 0);
      }
    }
    if (auto* t = o->getComponent<engine::Text>(); t && t->enabled())
      text(t->text, r, t->fontSize * k, t->bold, t->color, t->align, true);
  }
  flushRects();
}

PixelRect UiPainter::drawAds(const engine::ads::AdService& ads, const engine::Screen& screen) {
  using Kind = engine::ads::Overlay::Kind;
  begin(screen);
  const float k = engine::UiSystem::canvasScale(screen);
  auto canvas = [&](float x, float y, float w, float h) { return toPixels({x, y, w, h}, screen); };
  if (ads.bannerShown()) {
    PixelRect strip = canvas(0, engine::kCanvasHeight - 56, engine::kCanvasWidth, 56);
    rect(strip, Vec4(0.98f, 0.98f, 1, 0.97f), 0);
    PixelRect badge = canvas(330, engine::kCanvasHeight - 46, 44, 36);
    rect(badge, Vec4(0.96f, 0.72f, 0.1f, 1), 6 * k);
    text("Ad", badge, 18 * k, true, Vec4(0.1f, 0.1f, 0.1f, 1), engine::TextAlign::Center, false);
    text("Sprint Duel - new venues every week", canvas(384, engine::kCanvasHeight - 56, 600, 56),
         22 * k, false, Vec4(0.15f, 0.16f, 0.2f, 1), engine::TextAlign::Left, false);
  }
  engine::ads::Overlay ov = ads.overlay();
  if (ov.kind == Kind::None) {
    // With no fonts text() returns before its flush, so the banner's rects may still be waiting
    // here.
    flushRects();
    return {};
  }
  // Given in screen pixels and not through the canvas, so the backdrop covers the window to its
  // edges whatever the canvas maps to.
  rect({0, 0, static_cast<float>(screen.width), static_cast<float>(screen.height)},
       Vec4(0.02f, 0.02f, 0.05f, kOverlayOpacity), 0);
  PixelRect card = canvas(240, 150, 800, 420);
  rect(card, Vec4(0.12f, 0.14f, 0.22f, 1), 24 * k);
  text("Advertisement", canvas(240, 500, 800, 50), 22 * k, false, Vec4(0.7f, 0.72f, 0.8f, 1),
       engine::TextAlign::Center, false);
  std::string title = ov.title.empty() ? "Sprint Duel" : ov.title;
  text(title, canvas(260, 380, 760, 110), 44 * k, true, Vec4(1, 1, 1, 1), engine::TextAlign::Center,
       true);
  icon(canvas(590, 270, 100, 100), Vec4(0.96f, 0.45f, 0.09f, 1),
       ov.kind == Kind::RewardedVideo ? iconId("play") : iconId("star"));
  if (ov.kind == Kind::RewardedVideo) {
    // Rounded up, so 0.2 s left still reads "Reward in 1 s" and the reward counts as earned at
    // zero, not before.
    int left = static_cast<int>(std::ceil(std::max(0.0, ov.remaining)));
    std::string line = left > 0 ? "Reward in " + std::to_string(left) + " s" : "Reward earned";
    text(line, canvas(240, 200, 800, 50), 30 * k, true, Vec4(1, 0.85f, 0.3f, 1),
         engine::TextAlign::Center, false);
  }
  // 64 units wide with 24 to the canvas edge (1280 - 88 + 64 = 1256). The radius of 32 is half of
  // that, which makes it a circle.
  PixelRect close = canvas(1280 - 88, 720 - 88, 64, 64);
  rect(close, Vec4(1, 1, 1, 0.92f), 32 * k);
  icon({close.x + close.w * 0.25f, close.y + close.h * 0.25f, close.w * 0.5f, close.h * 0.5f},
       Vec4(0.1f, 0.1f, 0.12f, 1), iconId("close"));
  flushRects();
  return close;
}

void UiPainter::endFrame() {
  ++frame_;
  // Sweeps on every 60th frame, or on each frame once 512 texts are cached. A text last used in
  // frame 100 survives a sweep at 220 and goes at 240. The 512 is no hard cap, as texts in recent
  // use stay.
  if (frame_ % 60 != 0 && texts_.size() < 512) return;
  for (auto it = texts_.begin(); it != texts_.end();)
    if (frame_ - it->second.lastUsed > 120) {
      if (it->second.tex) glDeleteTextures(1, &it->second.tex);
      it = texts_.erase(it);
    } else {
      ++it;
    }
}

}  // namespace app::desktop
