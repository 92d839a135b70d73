#include "app/desktop/desktop.hpp"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

#include "app/desktop/audio_out.hpp"
#include "app/desktop/frame_report.hpp"
#include "app/desktop/input_map.hpp"
#include "app/desktop/particles.hpp"
#include "app/desktop/renderer.hpp"
#include "app/desktop/scene_history.hpp"
#include "app/desktop/screenshot.hpp"
#include "app/desktop/shaders.hpp"
#include "app/desktop/text.hpp"
#include "app/desktop/ui_painter.hpp"
#include "app/desktop/window.hpp"
#include "game/race/startTimer.hpp"
#include "platform/ads/ad_service.hpp"
#include "platform/core/engine.hpp"
#include "platform/render/render.hpp"

namespace app {

namespace {

using Clock = std::chrono::steady_clock;
using desktop::GlWindow;
using desktop::SceneHistory;

// The venue's result screen, shown by the finish script.
constexpr const char* kResultPanel = "finish";

double msBetween(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

// Everything that lives while the window is open, torn down before SDL goes.
struct Session {
  GlWindow window;
  std::unique_ptr<desktop::ProgramCache> programs;
  std::unique_ptr<desktop::FontSet> fonts;
  std::unique_ptr<desktop::Renderer> renderer;
  std::unique_ptr<desktop::UiPainter> ui;
  std::unique_ptr<desktop::AudioOutput> audio;
  ~Session() {
    audio.reset();
    ui.reset();
    renderer.reset();
    fonts.reset();
    window.close();
  }
};

int runLoop(Session& s, engine::Engine& engine, const DesktopOptions& o, desktop::Quality quality,
            std::string& err);

int fail(engine::Engine& engine, int status, const std::string& why) {
  engine.log().notice("sprintduel: " + why);
  engine.shutdown();
  return status;
}

}  // namespace

int runDesktop(engine::Engine& engine, const DesktopOptions& o) {
  if (o.width < 64 || o.height < 64 || o.width > 16384 || o.height > 16384)
    return fail(engine, kDesktopUsage,
                "the window size must be from 64x64 to 16384x16384, not " +
                    std::to_string(o.width) + "x" + std::to_string(o.height));
  if (o.renderScale < 0 || o.renderScale > 1)
    return fail(engine, kDesktopUsage, "the render scale must be from 0.25 to 1 (0: automatic)");
  if (o.frames < 0 || o.benchFrames < 0)
    return fail(engine, kDesktopUsage, "the number of frames can't be negative");
  desktop::Quality asked = desktop::Quality::High;
  if (!o.quality.empty() && !desktop::parseQuality(o.quality, asked))
    return fail(engine, kDesktopUsage,
                "the quality must be low, medium or high, not '" + o.quality + "'");
  const bool shot = !o.screenshotPath.empty();
  // Playing needs a screen; only pictures and frame reports may go offscreen.
  if (!shot && o.benchFrames == 0 && GlWindow::wantOffscreen(false))
    return fail(engine, kDesktopNoVideo,
                "there is no display to open the game's window on (DISPLAY and WAYLAND_DISPLAY "
                "are unset); run it on a desktop, or use --headless or --screenshot");

  SDL_SetMainReady();
  // Fingers come as touches only, not also as a mouse.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_Init(SDL_INIT_EVENTS) != 0)
    return fail(engine, kDesktopNoVideo, std::string("SDL did not start: ") + SDL_GetError());

  int status = kDesktopOk;
  std::string err;
  desktop::Quality quality = asked;
  {
    Session s;
    desktop::WindowRequest req{o.width, o.height, o.fullscreen, GlWindow::wantOffscreen(shot)};
    if (!s.window.open(req, err)) {
      status = kDesktopNoVideo;
    } else {
      s.fonts = std::make_unique<desktop::FontSet>(engine.log());
      s.renderer = std::make_unique<desktop::Renderer>();
      if (!o.programCacheDir.empty()) {
        s.programs = std::make_unique<desktop::ProgramCache>(o.programCacheDir);
        s.renderer->setProgramCache(s.programs.get());
      }
      s.ui = std::make_unique<desktop::UiPainter>(*s.fonts);
      // A software renderer gets the cheap path while it runs live: a smaller 3D view, blob
      // shadows, no anti-aliasing. A screenshot has all the time it needs.
      const std::string& r = s.window.glRenderer();
      bool software =
          !shot && (r.find("llvmpipe") != std::string::npos ||
                    r.find("softpipe") != std::string::npos || r.find("SWR") != std::string::npos);
      desktop::Quality q = !o.quality.empty() ? asked
                           : software         ? desktop::Quality::Low
                                              : desktop::Quality::High;
      s.renderer->setEagerFlush(software);
      // The level is set again after init, which knows the context's sample limit; before it
      // so that init builds the shaders for its shadow mode.
      s.renderer->setQuality(q);
      if (o.renderScale > 0) s.renderer->setRenderScale(o.renderScale);
      const Clock::time_point initStart = Clock::now();
      if (s.renderer->init(err)) {
        s.renderer->setQuality(q);
        if (o.renderScale > 0) s.renderer->setRenderScale(o.renderScale);
      } else {
        status = kDesktopNoVideo;
      }
      quality = q;
      if (status == kDesktopOk && !s.ui->init(err, s.programs.get())) status = kDesktopNoVideo;
      engine.log().debug("renderer and interface set up in " +
                         std::to_string(msBetween(initStart, Clock::now())) + " ms");
    }
    if (status == kDesktopOk) status = runLoop(s, engine, o, quality, err);
  }
  SDL_Quit();
  if (status != kDesktopOk) engine.log().notice("sprintduel: " + err);
  engine.shutdown();
  return status;
}

namespace {

// Where a venue's race stands, read from the scene's own state: the countdown until its end
// state has been applied, the race until the result panel is up, then the result.
desktop::Phase phaseOf(engine::Scene* scene) {
  if (!scene) return desktop::Phase::Run;
  auto timers = scene->componentsOf<game::startTimer>();
  if (timers.empty()) return desktop::Phase::Run;
  if (engine::GameObject* panel = scene->find(kResultPanel); panel && panel->activeInHierarchy())
    return desktop::Phase::Result;
  return timers.front()->ended() ? desktop::Phase::Race : desktop::Phase::Countdown;
}

int runLoop(Session& s, engine::Engine& engine, const DesktopOptions& o, desktop::Quality quality,
            std::string& err) {
  const bool shot = !o.screenshotPath.empty();
  const bool bench = o.benchFrames > 0;
  const int lastFrame = shot ? (o.frames > 0 ? o.frames : kDefaultScreenshotFrames) : o.benchFrames;
  int status = kDesktopOk;
  {
    engine.log().debug("video: " + s.window.driver() + ", " + s.window.glRenderer() + ", " +
                       desktop::qualityName(quality) + " quality, 3D at " +
                       std::to_string(s.renderer->renderScale()) + " scale");
    if (!shot) {
      SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
      s.audio = std::make_unique<desktop::AudioOutput>(engine.log());
    }
    // Frames as fast as they come when measuring; in step with the display otherwise.
    s.window.setVsync(!bench && !shot);
    SDL_StopTextInput();

    desktop::InputFeeder feeder(engine.input());
    desktop::ParticleSimulator particles;
    desktop::FrameReport report;
    desktop::PixelRect closeButton;
    const engine::Scene* seenScene = nullptr;
    double seenSinceLoad = 0;
    bool textInput = false;
    int frames = 0;
    bool throttle = false;
    int resultFrames = 0;
    const Clock::time_point began = Clock::now();
    Clock::time_point last = began;
    bool running = true;

    while (running) {
      const Clock::time_point frameStart = Clock::now();
      bool overlayUp = engine.ads().overlay().kind != engine::ads::Overlay::Kind::None;
      feeder.setPointerBlocked(overlayUp);

      SDL_Event e;
      while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT ||
            (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE))
          running = false;
        feeder.handle(e);
      }
      if ((o.quitRequested && o.quitRequested()) || engine.quitRequested()) running = false;
      if (!running) break;
      if (feeder.takeFullscreenToggle()) s.window.toggleFullscreen();

      int dw = 0, dh = 0, ww = 0, wh = 0;
      s.window.drawableSize(dw, dh);
      s.window.windowSize(ww, wh);
      if (dw <= 0 || dh <= 0) dw = o.width, dh = o.height;
      feeder.setSizes(dw, dh, ww, wh);
      engine.screen().width = dw;
      engine.screen().height = dh;

      // The overlay takes the presses meant for it; Esc closes it too.
      if (overlayUp) {
        if (auto p = feeder.takeBlockedPress(); p && closeButton.contains(*p))
          engine.ads().closeOverlay();
      }
      // Esc reaches the scene, whose back control takes it; under an overlay it closes that.
      if (feeder.takeEscape() && overlayUp) engine.ads().closeOverlay();

      // Typed text only while a field has the focus (the on-screen keyboard, where there is one).
      engine::Scene* before = engine.activeScene();
      bool wantText = before && engine.ui().focusedField(*before);
      if (wantText != textInput) {
        textInput = wantText;
        textInput ? SDL_StartTextInput() : SDL_StopTextInput();
      }

      if (o.beforeFrame && !o.beforeFrame()) break;

      // The report drives a venue's race: the throttle held from the green light, as the
      // keyboard's Up would be, with the game's automatic gearbox.
      const desktop::Phase phase = bench ? phaseOf(before) : desktop::Phase::Run;
      if (bench && phase == desktop::Phase::Race && !throttle) {
        engine.input().key(engine::Key::Up, true);
        throttle = true;
      }

      // Pictures and the frame-time report step the game at 1/60 s, so every run of them shows
      // the same frames.
      double dt = shot || bench ? 1.0 / 60.0 : std::min(0.1, msBetween(last, frameStart) / 1000.0);
      last = frameStart;
      const Clock::time_point engineStart = Clock::now();
      engine.frame(dt);
      const double engineMs = msBetween(engineStart, Clock::now());

      engine::Scene* scene = engine.activeScene();
      if (scene != seenScene || (scene && engine.time().timeSinceSceneLoad < seenSinceLoad)) {
        particles.clear();
      }
      seenScene = scene;
      seenSinceLoad = engine.time().timeSinceSceneLoad;

      // A frame counts in the phase of what it shows.
      const desktop::Phase shown = bench ? phaseOf(scene) : desktop::Phase::Run;
      if (shown == desktop::Phase::Result) ++resultFrames;

      engine::Camera* cam = scene ? engine::Camera::drawing(*scene) : nullptr;
      if (scene) particles.update(*scene, static_cast<float>(dt));
      if (s.audio) s.audio->update(engine, cam);

      // What hides the 3D view: a full-window panel of the scene, or the ad overlay over it.
      float cover = scene ? desktop::interfaceCover(*scene, engine.screen()) : 0;
      if (engine.ads().overlay().kind != engine::ads::Overlay::Kind::None)
        cover = std::max(cover, desktop::UiPainter::kOverlayOpacity);
      s.renderer->setCover(cover, scene);
      s.renderer->draw(scene, particles, dw, dh);
      if (scene) s.ui->drawScene(*scene, engine.screen(), msBetween(began, frameStart) / 1000.0);
      closeButton = s.ui->drawAds(engine.ads(), engine.screen());
      s.ui->endFrame();
      ++frames;

      if (shot && frames >= lastFrame) {
        std::vector<uint8_t> rgb = desktop::readFramebufferRgb(dw, dh);
        if (!desktop::writePng(o.screenshotPath, dw, dh, rgb, err)) status = kDesktopUsage;
        running = false;
      }
      s.window.swap();
      // Software renderers queue work past the swap; a measured frame includes drawing it.
      if (bench) s.window.finish();
      const bool first = report.firstInteractiveMs < 0;
      if (first) {
        report.firstInteractiveMs = desktop::msSinceProcessStart();
        if (report.firstInteractiveMs < 0)
          report.firstInteractiveMs = msBetween(began, Clock::now());
        engine.log().debug("first frame shown " + std::to_string(report.firstInteractiveMs) +
                           " ms after the start; it took " +
                           std::to_string(msBetween(frameStart, Clock::now())) + " ms");
        // What most 3D views need is built once the first frame is up.
        if (std::string why; !s.renderer->warmUp(why))
          engine.log().notice("sprintduel: a renderer program did not build: " + why);
      }
      report.frameMs.push_back(msBetween(frameStart, Clock::now()));
      report.engineMs.push_back(engineMs);
      report.phases.push_back(shown);
      report.drawCalls.push_back(s.renderer->drawCalls());
      report.triangles.push_back(static_cast<double>(s.renderer->triangles()));
      if (bench && (frames >= lastFrame || resultFrames >= kBenchResultFrames)) running = false;
    }

    if (bench) {
      report.residentMb = desktop::residentMegabytes();
      report.width = engine.screen().width;
      report.height = engine.screen().height;
      report.renderer = s.window.glRenderer();
      report.driver = s.window.driver();
      report.renderScale = s.renderer->renderScale();
      report.quality = desktop::qualityName(quality);
      report.scene = engine.activeScene() ? engine.activeScene()->name() : "";
      std::fputs(report.format().c_str(), stdout);
      std::fflush(stdout);
    }
  }
  return status;
}

}  // namespace

}  // namespace app
