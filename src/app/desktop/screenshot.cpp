/*
 * Copies the window's pixels into memory and writes such pixels to disk as a PNG. The reader turns
 * the rows the right way up and drops alpha, so its result goes straight to the writer with the
 * same width and height.
 */
#include "app/desktop/screenshot.hpp"

#include <epoxy/gl.h>

#include <cerrno>
#include <cstring>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace app::desktop {

std::vector<uint8_t> readFramebufferRgb(int w, int h) {
  std::vector<uint8_t> rgba(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glFinish();
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  // GL rows start at the bottom; images start at the top.
  std::vector<uint8_t> rgb(static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
  for (int y = 0; y < h; ++y) {
    // In an image of 600 rows, row 0 is filled from GL row 599.
    const uint8_t* src = rgba.data() + static_cast<size_t>(h - 1 - y) * static_cast<size_t>(w) * 4;
    uint8_t* dst = rgb.data() + static_cast<size_t>(y) * static_cast<size_t>(w) * 3;
    for (int x = 0; x < w; ++x) {
      dst[x * 3 + 0] = src[x * 4 + 0];
      dst[x * 3 + 1] = src[x * 4 + 1];
      dst[x * 3 + 2] = src[x * 4 + 2];
    }
  }
  return rgb;
}

bool writePng(const std::string& path, int w, int h, const std::vector<uint8_t>& rgb,
              std::string& error) {
  // stb returns only success or failure, so errno is cleared first; otherwise an older error could
  // be given as the reason.
  errno = 0;
  if (!stbi_write_png(path.c_str(), w, h, 3, rgb.data(), w * 3)) {
    error = "could not write " + path + (errno ? std::string(": ") + std::strerror(errno) : "");
    return false;
  }
  return true;
}

}  // namespace app::desktop
