#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace app::desktop {

// The default framebuffer as RGB rows from the top (needs a current GL context).
std::vector<uint8_t> readFramebufferRgb(int width, int height);
// Writes RGB rows from the top as a PNG; false and the reason when it can't.
bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb,
              std::string& error);

}  // namespace app::desktop
