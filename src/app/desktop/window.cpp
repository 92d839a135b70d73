/*
 * Owns SDL's video subsystem, one window and its GL context, made in that order by open() and
 * released in reverse by close(). A failed open() leaves nothing behind, and close() copes with
 * any stage that was reached, so both can be called repeatedly. The drawing, size and swap calls
 * expect an open window.
 */
#include "app/desktop/window.hpp"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>

namespace app::desktop {

GlWindow::~GlWindow() {
  close();
}

bool GlWindow::wantOffscreen(bool screenshot) {
  if (screenshot) return true;
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  // A variable that is set but empty counts as no display.
  return !(x && *x) && !(w && *w);
}

bool GlWindow::open(const WindowRequest& req, std::string& error) {
  // Has to come before offscreen_ changes, because close() looks at the old value to decide
  // whether to reset the driver hint.
  close();
  offscreen_ = req.offscreen;
  // The hint outranks the environment, so a screenshot goes offscreen even on a desktop.
  if (offscreen_) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("no video available (SDL: ") + SDL_GetError() + ")";
    if (offscreen_) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    return false;
  }
  videoInit_ = true;
  driver_ = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "?";

#ifdef __EMSCRIPTEN__
  // WebGL 2, which is OpenGL ES 3.0.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
#else
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
#endif
  // SDL reads these attributes when it creates the window and context, so they are set beforehand.
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (req.fullscreen && !offscreen_) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow("Sprint Duel", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             req.width, req.height, flags);
  if (!window_) {
    // The message is built before close(), whose SDL calls could replace the error text.
    error = std::string("could not open a window (SDL ") + driver_ + ": " + SDL_GetError() + ")";
    close();
    return false;
  }
  fullscreen_ = (flags & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    error = std::string("no OpenGL 3.3 core context (SDL ") + driver_ + ": " + SDL_GetError() + ")";
    close();
    return false;
  }
  SDL_GL_MakeCurrent(window_, context_);
#ifndef __EMSCRIPTEN__
  // epoxy reports ten times the major version plus the minor, so 33 is 3.3. It asks the current
  // context, which is why this follows SDL_GL_MakeCurrent.
  if (epoxy_gl_version() < 33) {
    error = "the OpenGL context is older than 3.3 core";
    close();
    return false;
  }
#endif
  const GLubyte* r = glGetString(GL_RENDERER);
  glRenderer_ = r ? reinterpret_cast<const char*>(r) : "?";
  return true;
}

void GlWindow::close() {
  // The context goes before its window and the window before the subsystem. Clearing each handle
  // makes a second call harmless.
  if (context_) SDL_GL_DeleteContext(context_);
  context_ = nullptr;
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
  if (videoInit_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  videoInit_ = false;
  if (offscreen_) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
}

void GlWindow::drawableSize(int& w, int& h) const {
  SDL_GL_GetDrawableSize(window_, &w, &h);
}
void GlWindow::windowSize(int& w, int& h) const {
  SDL_GetWindowSize(window_, &w, &h);
}
void GlWindow::swap() {
  SDL_GL_SwapWindow(window_);
}
void GlWindow::finish() {
  glFinish();
}
void GlWindow::setVsync(bool on) {
  // Adaptive first, then plain; ignored where the driver has no say.
  if (on && SDL_GL_SetSwapInterval(-1) == 0) return;
  // Reached with `on` when adaptive sync was refused, as SDL_GL_SetSwapInterval returns 0 on
  // success.
  SDL_GL_SetSwapInterval(on ? 1 : 0);
}

void GlWindow::toggleFullscreen() {
  if (offscreen_) return;
  fullscreen_ = !fullscreen_;
  SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

}  // namespace app::desktop
