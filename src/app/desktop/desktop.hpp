#pragma once
// The desktop front end: an SDL2 window with an OpenGL renderer, sound and input around a
// running engine. Kept free of SDL and GL headers so the command line can include it cheaply.
#include <functional>
#include <string>

namespace engine {
class Engine;
}

namespace app {

struct DesktopOptions {
  int width = 1280, height = 720;
  bool fullscreen = false;
  std::string screenshotPath;  // non-empty: render `frames` frames, save a PNG, exit
  int frames = 0;              // frames for a screenshot (0: kDefaultScreenshotFrames)
  int benchFrames = 0;         // > 0: run N frames, print the frame-time report, exit
  // The 3D view's resolution as a share of the window's, 0.25..1 (the interface is always
  // sharp). 0 picks: 1 on a GPU, kSoftwareRenderScale on a software renderer.
  float renderScale = 0;
  // "low", "medium" or "high"; empty picks by itself: low on a software renderer while running
  // live, high on a GPU and for screenshots. A render scale given as well wins over the level's.
  std::string quality;
  // Where the GL programs are kept across starts as the driver's binaries; empty: not kept.
  std::string programCacheDir;
  std::function<bool()> quitRequested;  // polled each frame (SIGINT/SIGTERM), may be empty
  // Called before each frame (a script driving a screenshot); false ends the run. May be empty.
  std::function<bool()> beforeFrame;
};

inline constexpr int kDefaultScreenshotFrames = 60;
inline constexpr float kSoftwareRenderScale = 0.5f;
// In a venue the frame-time report drives the race and stops this many frames after the
// result screen came up (or at benchFrames, whichever is first).
inline constexpr int kBenchResultFrames = 180;

// Exit statuses of runDesktop.
inline constexpr int kDesktopOk = 0;
inline constexpr int kDesktopUsage = 2;
inline constexpr int kDesktopNoVideo = 4;

// Runs the engine (built, save opened, first scene loaded or requested) in a window on the real
// clock until the window closes or a quit is requested. Esc goes back to the scene shown before
// (it is also handed to the scripts as a key); closing the window quits. Flushes the save
// (engine.shutdown()) before returning. A screenshot run steps a fixed 1/60 s per frame so the
// image is the same every time.
int runDesktop(engine::Engine& engine, const DesktopOptions& options);

}  // namespace app
