#pragma once
// Text to bitmaps with SDL2_ttf (shaped by HarfBuzz). Each run of a string gets the first font
// that has its glyphs, so Latin, Turkish, Cyrillic, Japanese and Arabic show side by side;
// Arabic runs are shaped right to left.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Log;
}

namespace app::desktop {

struct TextBitmap {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> alpha;  // coverage, rows from the top
};

class FontSet {
 public:
  // Looks for the fonts under the usual font folders; says so in the log when it finds none.
  explicit FontSet(engine::Log& log, std::vector<std::filesystem::path> roots = defaultFontRoots());
  ~FontSet();
  FontSet(const FontSet&) = delete;
  FontSet& operator=(const FontSet&) = delete;

  static std::vector<std::filesystem::path> defaultFontRoots();

  bool empty() const { return faces_.empty(); }
  // Renders `utf8` `pixelSize` pixels tall; lines longer than `wrapWidth` pixels wrap (0: never).
  TextBitmap render(std::string_view utf8, int pixelSize, bool bold, int wrapWidth = 0);
  // The file of the font each run of one line is drawn with, in drawing order.
  std::vector<std::string> fontsFor(std::string_view utf8);

 private:
  struct Face;
  struct Run {
    Face* face;
    std::string text;
    bool rtl;
  };
  std::vector<Run> runsOf(std::string_view line);
  TextBitmap renderLine(std::string_view line, int pixelSize, bool bold, int wrapWidth);

  std::vector<std::unique_ptr<Face>> faces_;
  bool ttfInit_ = false;
};

// UTF-8 to code points; malformed bytes become U+FFFD.
std::vector<char32_t> decodeUtf8(std::string_view s);

}  // namespace app::desktop
