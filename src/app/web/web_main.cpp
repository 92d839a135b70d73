// The browser front end: the engine on the browser's main loop (one callback a frame, never
// blocking), drawn and heard with the desktop front end's renderer, text, input mapping and
// audio. The page (shell.html) mounts the save's folder on IndexedDB and keeps a second tab of
// the game from opening it before main() runs.
#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/desktop/audio_out.hpp"
#include "app/desktop/desktop.hpp"
#include "app/desktop/input_map.hpp"
#include "app/desktop/particles.hpp"
#include "app/desktop/renderer.hpp"
#include "app/desktop/scene_history.hpp"
#include "app/desktop/text.hpp"
#include "app/desktop/ui_painter.hpp"
#include "app/desktop/window.hpp"
#include "app/headless/parse_number.hpp"
#include "app/headless/state_dump.hpp"
#include "app/web/web_frame_stats.hpp"
#include "platform/ads/ad_service.hpp"
#include "platform/core/engine.hpp"
#include "platform/render/render.hpp"
#include "platform/ui/ui.hpp"
#include "scenes/build_list.hpp"

namespace {

namespace desktop = app::desktop;

constexpr const char* kSaveDir = "/save";   // IndexedDB behind it, mounted by the page
constexpr const char* kFontDir = "/fonts";  // the cut-down fonts, preloaded
// Without a GPU the canvas has this share of the device's pixels and the browser stretches it:
// the browser's own compositing of the canvas costs as much as the game's drawing.
constexpr float kSoftwarePixelShare = 0.5f;

std::string jsString(char* s) {
  std::string out = s ? s : "";
  std::free(s);
  return out;
}

// A setting from the page's query string (?scene=v3&quality=low), empty when absent.
std::string queryParam(const char* name) {
  char* v = reinterpret_cast<char*>(EM_ASM_INT(
      {
        var v = new URLSearchParams(location.search).get(UTF8ToString($0));
        return v ? allocateUTF8(v) : 0;
      },
      name));
  return jsString(v);
}

// The GPU's own name: WebGL reports only "WebKit WebGL" unless asked for the unmasked one.
std::string unmaskedRenderer() {
  char* v = reinterpret_cast<char*>(EM_ASM_INT({
    var gl = Module.ctx;
    if (!gl) return 0;
    var ext = gl.getExtension('WEBGL_debug_renderer_info');
    var name = ext ? gl.getParameter(ext.UNMASKED_RENDERER_WEBGL) : gl.getParameter(gl.RENDERER);
    return allocateUTF8(String(name));
  }));
  return jsString(v);
}

bool softwareRenderer(const std::string& r) {
  for (const char* s : {"SwiftShader", "llvmpipe", "softpipe", "Software", "Basic Render"})
    if (r.find(s) != std::string::npos) return true;
  return false;
}

class WebFrontEnd {
 public:
  // Builds the engine and the window; false with the reason in `error`.
  bool start(std::string& error);
  void frame();
  engine::Engine& engine() { return *engine_; }
  app::web::FrameStats& stats() { return stats_; }
  float cssScale() const { return cssScale_; }
  desktop::FontSet& fonts() { return *fonts_; }
  const desktop::PixelRect& adCloseButton() const { return closeButton_; }

 private:
  std::unique_ptr<engine::Engine> engine_;
  desktop::GlWindow window_;
  std::unique_ptr<desktop::FontSet> fonts_;
  std::unique_ptr<desktop::Renderer> renderer_;
  std::unique_ptr<desktop::UiPainter> ui_;
  std::unique_ptr<desktop::AudioOutput> audio_;
  std::unique_ptr<desktop::InputFeeder> feeder_;
  desktop::ParticleSimulator particles_;
  desktop::SceneHistory history_;
  desktop::PixelRect closeButton_;
  const engine::Scene* seenScene_ = nullptr;
  double seenSinceLoad_ = 0;
  bool textInput_ = false;
  double began_ = 0, last_ = 0;
  float cssScale_ = 1;    // drawable pixels per CSS pixel
  float pixelShare_ = 1;  // of the device's pixels, in the canvas
  app::web::FrameStats stats_;
};

// The browser's main-loop callback has no argument of its own: it reaches the front end here.
WebFrontEnd* gFrontEnd = nullptr;

bool WebFrontEnd::start(std::string& error) {
  engine::EngineOptions eo;
  std::string seed = queryParam("seed");
  auto n = seed.empty() ? std::nullopt : app::parseInteger<uint64_t>(seed);
  eo.seed = n ? *n : static_cast<uint64_t>(emscripten_get_now() * 1000.0) ^ 0x9e3779b97f4a7c15ULL;
  eo.verbose = !queryParam("verbose").empty();
  engine_ = std::make_unique<engine::Engine>(scenes::gameBuildList(), eo);
  // A setting in the address that can't be used is said in the log (the console) and left out.
  auto refuse = [this](const char* name, const std::string& v, const char* want) {
    engine_->log().notice("the page's ?" + std::string(name) + "=" + v + " is not " + want +
                          "; it is left out");
  };
  if (!seed.empty() && !n) refuse("seed", seed, "a whole number from 0 to 2^64-1");

  engine::PrefStore& store = engine_->store();
  store.setWriteMode(engine::WriteMode::Pumped);
  // Each commit is copied to IndexedDB; the page runs one copy at a time.
  store.onCommit([] { EM_ASM({ Module.sdSync(); }); });
  bool persistent = EM_ASM_INT({ return Module.sdSaveReady ? 1 : 0; });
  engine::StoreOpenReport report;
  try {
    report = engine_->openSave(kSaveDir);
  } catch (const engine::StoreError& e) {
    error = std::string("the save can't be used: ") + e.what();
    return false;
  }
  // The page has no terminal: a save kept aside is said on the page itself.
  if (report.movedAside) {
    // Rows still readable (a journal can hold every page) carry over; the player is told which.
    const size_t n = report.keptRows;
    const std::string goesOn = n == 0 ? "a new game starts"
                                      : "the game goes on with the " + std::to_string(n) +
                                            (n == 1 ? " row" : " rows") +
                                            " of it that could still be read";
    std::string note = "Your saved progress could not be read as it was (" + report.reason +
                       "); it is kept in this browser as " +
                       report.movedAside->filename().string() + " and " + goesOn + ".";
    EM_ASM({ Module.sdNotice(UTF8ToString($0)); }, note.c_str());
  }
  if (!persistent)
    EM_ASM({
      Module.sdNotice(
          'This browser keeps no storage for the page: progress lasts until it is closed.');
    });

  std::string scene = queryParam("scene");
  int index = 0;
  if (!scene.empty()) {
    auto i = app::parseInteger<int>(scene);
    index = i ? *i : engine_->scenes().buildList().indexOf(scene);
    if (index < 0 || index >= engine_->scenes().buildList().size()) {
      engine_->log().notice("no scene '" + scene + "' in the build list; starting at the first");
      index = 0;
    }
  }
  engine_->loadSceneNow(index);

  SDL_SetMainReady();
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_Init(SDL_INIT_EVENTS) != 0) {
    error = std::string("SDL did not start: ") + SDL_GetError();
    return false;
  }
  double cssW = 0, cssH = 0;
  emscripten_get_element_css_size("#canvas", &cssW, &cssH);
  desktop::WindowRequest req{std::max(64, int(cssW)), std::max(64, int(cssH)), false, false};
  if (!window_.open(req, error)) return false;

  const std::string gpu = unmaskedRenderer();
  std::string quality = queryParam("quality");
  if (!quality.empty() && quality != "low" && quality != "high")
    refuse("quality", quality, "low or high");
  bool low = quality == "low" || (quality != "high" && softwareRenderer(gpu));
  // The bundled fonts, each script's own first, in the desktop's order (bold faces beside).
  std::vector<std::filesystem::path> fontFiles;
  for (const char* f :
       {"NotoSans-Regular.ttf", "NotoSansArabic-Regular.ttf", "VL-Gothic-Regular.ttf"})
    fontFiles.push_back(std::filesystem::path(kFontDir) / f);
  fonts_ = std::make_unique<desktop::FontSet>(engine_->log(), std::move(fontFiles));
  renderer_ = std::make_unique<desktop::Renderer>();
  ui_ = std::make_unique<desktop::UiPainter>(*fonts_);
  // Without a GPU the cheaper drawing, as on the desktop: a smaller 3D view and blob shadows.
  // Overrides from the page's address: ?pixels=F (the share of the device's pixels the canvas
  // has) and ?scale3d=F (the 3D view's share of the canvas), each 0.25..1.
  auto knob = [&](const char* n, float def) {
    std::string v = queryParam(n);
    auto f = v.empty() ? std::nullopt : app::parseFinite<float>(v);
    if (f && *f >= 0.25f && *f <= 1) return *f;
    if (!v.empty()) refuse(n, v, "a share from 0.25 to 1");
    return def;
  };
  pixelShare_ = knob("pixels", low ? kSoftwarePixelShare : 1.0f);
  renderer_->setRenderScale(knob("scale3d", low ? app::kSoftwareRenderScale : 1.0f));
  renderer_->setShadowMaps(!low);
  renderer_->setEagerFlush(false);  // WebGL batches its commands itself
  if (!renderer_->init(error) || !ui_->init(error)) return false;
  engine_->log().debug("video: WebGL 2 on " + gpu + (low ? ", low quality" : ", full quality"));
  stats_.renderer = gpu;
  stats_.lowQuality = low;

  SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
  audio_ = std::make_unique<desktop::AudioOutput>(engine_->log());
  feeder_ = std::make_unique<desktop::InputFeeder>(engine_->input());
  SDL_StopTextInput();
  began_ = last_ = emscripten_get_now();
  return true;
}

void WebFrontEnd::frame() {
  const double frameStart = emscripten_get_now();
  engine::Engine& engine = *engine_;
  bool overlayUp = engine.ads().overlay().kind != engine::ads::Overlay::Kind::None;
  feeder_->setPointerBlocked(overlayUp);

  SDL_Event e;
  while (SDL_PollEvent(&e)) feeder_->handle(e);
  feeder_->takeFullscreenToggle();  // the browser's own F11 does that

  // The canvas's pixels follow its CSS size (the page's), the pixel ratio and the quality.
  double cssW = 0, cssH = 0;
  emscripten_get_element_css_size("#canvas", &cssW, &cssH);
  const double ratio = emscripten_get_device_pixel_ratio() * pixelShare_;
  const int wantW = std::max(1, int(cssW * ratio + 0.5)),
            wantH = std::max(1, int(cssH * ratio + 0.5));
  int dw = 0, dh = 0, ww = 0, wh = 0;
  emscripten_get_canvas_element_size("#canvas", &dw, &dh);
  if (cssW > 0 && cssH > 0 && (dw != wantW || dh != wantH)) {
    emscripten_set_canvas_element_size("#canvas", wantW, wantH);
    dw = wantW;
    dh = wantH;
  }
  // SDL's window size is in CSS pixels, as its mouse positions are.
  window_.windowSize(ww, wh);
  if (dw <= 0 || dh <= 0) dw = 1280, dh = 720;
  feeder_->setSizes(dw, dh, ww, wh);
  cssScale_ = ww > 0 ? float(dw) / float(ww) : 1.0f;
  engine.screen().width = dw;
  engine.screen().height = dh;

  if (overlayUp) {
    if (auto p = feeder_->takeBlockedPress(); p && closeButton_.contains(*p))
      engine.ads().closeOverlay();
  }
  if (feeder_->takeEscape()) {
    if (overlayUp)
      engine.ads().closeOverlay();
    else if (auto prev = history_.back())
      engine.scenes().loadScene(*prev);
  }

  // The page's hidden text box brings up a phone's keyboard while a field has the focus.
  engine::Scene* before = engine.activeScene();
  bool wantText = before && engine.ui().focusedField(*before);
  if (wantText != textInput_) {
    textInput_ = wantText;
    textInput_ ? SDL_StartTextInput() : SDL_StopTextInput();
    EM_ASM({ Module.sdTextInput($0); }, textInput_ ? 1 : 0);
  }

  double dt = std::min(0.1, (frameStart - last_) / 1000.0);
  last_ = frameStart;
  engine.frame(dt);

  engine::Scene* scene = engine.activeScene();
  if (scene != seenScene_ || (scene && engine.time().timeSinceSceneLoad < seenSinceLoad_)) {
    particles_.clear();
    if (scene) history_.saw(scene->name());
  }
  seenScene_ = scene;
  seenSinceLoad_ = engine.time().timeSinceSceneLoad;

  engine::Camera* cam = scene ? engine::Camera::drawing(*scene) : nullptr;
  if (scene) particles_.update(*scene, static_cast<float>(dt));
  audio_->update(engine, cam);
  renderer_->draw(scene, particles_, dw, dh);
  if (scene) ui_->drawScene(*scene, engine.screen(), (frameStart - began_) / 1000.0);
  closeButton_ = ui_->drawAds(engine.ads(), engine.screen());
  ui_->endFrame();
  // The browser shows the frame when the callback returns: no swap to wait for.
  stats_.frameDone(frameStart, emscripten_get_now(), dw, dh);
}

void mainLoop() {
  gFrontEnd->frame();
}

// A rect in drawable pixels (origin bottom left) as CSS pixels from the canvas's top left.
std::string cssRectJson(WebFrontEnd& fe, float px, float py, float pw, float ph) {
  float k = fe.cssScale();
  float top = float(fe.engine().screen().height) - (py + ph);
  return "{\"x\":" + std::to_string(px / k) + ",\"y\":" + std::to_string(top / k) +
         ",\"w\":" + std::to_string(pw / k) + ",\"h\":" + std::to_string(ph / k) + "}";
}

// A named object's rect in CSS pixels from the canvas's top left, for tests and tools.
std::string objectRect(WebFrontEnd& fe, const std::string& name) {
  engine::Scene* scene = fe.engine().activeScene();
  if (!scene) return "null";
  engine::GameObject* found = nullptr;
  for (const auto& obj : scene->objects()) {
    if (obj->name() != name || !obj->activeInHierarchy()) continue;
    if (!obj->getComponent<engine::RectTransform>()) continue;
    // An active button of that name wins over other objects of the same name.
    auto* b = obj->getComponent<engine::Button>();
    if (!found || (b && b->isActiveAndEnabled())) found = obj.get();
    if (b && b->isActiveAndEnabled()) break;
  }
  if (!found) return "null";
  engine::CanvasRect r = found->getComponent<engine::RectTransform>()->rect();
  const engine::Screen& s = fe.engine().screen();
  engine::Vec2 lo = engine::UiSystem::canvasToScreen({r.x, r.y}, s);
  engine::Vec2 hi = engine::UiSystem::canvasToScreen({r.x + r.width, r.y + r.height}, s);
  return cssRectJson(fe, lo.x, lo.y, hi.x - lo.x, hi.y - lo.y);
}

char* copyOut(const std::string& s) {
  char* p = static_cast<char*>(std::malloc(s.size() + 1));
  std::memcpy(p, s.c_str(), s.size() + 1);
  return p;
}

}  // namespace

extern "C" {

// Test hooks, called from the page (the caller frees the string).
EMSCRIPTEN_KEEPALIVE char* sd_object_rect(const char* name) {
  return copyOut(gFrontEnd ? objectRect(*gFrontEnd, name) : "null");
}
EMSCRIPTEN_KEEPALIVE char* sd_state() {
  if (!gFrontEnd) return copyOut("null");
  std::string s = app::stateDump(gFrontEnd->engine());
  size_t end = s.rfind('}');
  if (end != std::string::npos) s.insert(end, ",\"frames\":" + gFrontEnd->stats().json());
  return copyOut(s);
}
// The page is going away or out of sight: the save is written now, as at the desktop's exit.
EMSCRIPTEN_KEEPALIVE void sd_flush() {
  if (gFrontEnd) gFrontEnd->engine().shutdown();
}
// Text from the page's text box (a phone's keyboard), as typed text.
EMSCRIPTEN_KEEPALIVE void sd_text(const char* utf8) {
  if (gFrontEnd) gFrontEnd->engine().input().text(utf8);
}
// The font each run of a line of text is drawn with, as a JSON list of file names.
EMSCRIPTEN_KEEPALIVE char* sd_fonts_for(const char* utf8) {
  std::string out = "[";
  if (gFrontEnd)
    for (const std::string& f : gFrontEnd->fonts().fontsFor(utf8))
      out += (out.size() > 1 ? "," : "") +
             app::jsonString(std::filesystem::path(f).filename().string());
  return copyOut(out + "]");
}
EMSCRIPTEN_KEEPALIVE void sd_reset_frame_stats() {
  if (gFrontEnd) gFrontEnd->stats().reset();
}
// The close button of the advertisement covering the game, or null when none is up.
EMSCRIPTEN_KEEPALIVE char* sd_ad_close_rect() {
  if (!gFrontEnd || gFrontEnd->engine().ads().overlay().kind == engine::ads::Overlay::Kind::None)
    return copyOut("null");
  const desktop::PixelRect& r = gFrontEnd->adCloseButton();
  return copyOut(cssRectJson(*gFrontEnd, r.x, r.y, r.w, r.h));
}
}

int main() {
  auto* fe = new WebFrontEnd;  // lives as long as the page: main returns, the loop goes on
  std::string error;
  if (!fe->start(error)) {
    EM_ASM({ Module.sdFatal(UTF8ToString($0)); }, error.c_str());
    return 1;
  }
  gFrontEnd = fe;
  EM_ASM({ Module.sdStarted(); });
  emscripten_set_main_loop(mainLoop, 0, false);
  return 0;
}
