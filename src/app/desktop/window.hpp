#pragma once
// The SDL window and its OpenGL 3.3 core context. Without a display (or for a screenshot) the
// window lives on SDL's offscreen driver, whose GL context comes from EGL.
#include <string>

struct SDL_Window;

namespace app::desktop {

struct WindowRequest {
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  bool offscreen = false;  // use SDL's offscreen video driver
};

class GlWindow {
 public:
  GlWindow() = default;
  ~GlWindow();
  GlWindow(const GlWindow&) = delete;
  GlWindow& operator=(const GlWindow&) = delete;

  // Initialises SDL video, makes the window and a current GL 3.3 core context. On failure
  // returns false with the reason; everything made so far is released.
  bool open(const WindowRequest& request, std::string& error);
  void close();

  SDL_Window* sdl() const { return window_; }
  void drawableSize(int& w, int& h) const;
  void windowSize(int& w, int& h) const;
  void swap();
  // Waits until the GPU has drawn everything asked of it (for honest frame times).
  void finish();
  void setVsync(bool on);
  void toggleFullscreen();
  bool fullscreen() const { return fullscreen_; }
  bool offscreen() const { return offscreen_; }
  const std::string& driver() const { return driver_; }
  const std::string& glRenderer() const { return glRenderer_; }

  // Whether video should go offscreen: asked for, or no display to show on.
  static bool wantOffscreen(bool screenshot);

 private:
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool videoInit_ = false;
  bool fullscreen_ = false;
  bool offscreen_ = false;
  std::string driver_;
  std::string glRenderer_;
};

}  // namespace app::desktop
