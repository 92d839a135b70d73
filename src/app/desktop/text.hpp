#pragma once
// Text to bitmaps with SDL2_ttf (shaped by HarfBuzz). Each run of a string gets the first font
// of an ordered list that has its glyphs, so Latin, Turkish, Cyrillic, Japanese and Arabic show
// side by side; FriBidi puts mixed-direction runs in their visual order.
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

// A stretch of one line in one direction, in logical order inside.
struct DirectionRun {
  std::string text;  // UTF-8
  bool rtl = false;
  bool operator==(const DirectionRun&) const = default;
};
// The runs of one line by direction, left to right as they are shown (the Unicode
// bidirectional algorithm; the paragraph takes the direction of its first strong letter).
std::vector<DirectionRun> directionRuns(std::string_view line);

class FontSet {
 public:
  // The installed fonts, as fontconfig orders them for sans-serif text; says so in the log
  // when there are none.
  explicit FontSet(engine::Log& log);
  // A build that brings its own fonts: these files, tried in this order. "X-Regular.ttf"
  // takes "X-Bold.ttf" beside it as its bold face when there is one.
  FontSet(engine::Log& log, std::vector<std::filesystem::path> files);
  ~FontSet();
  FontSet(const FontSet&) = delete;
  FontSet& operator=(const FontSet&) = delete;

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
  bool startTtf(engine::Log& log);
  void reportFaces(engine::Log& log, const std::string& where);
  Face* faceFor(char32_t c, Face* current);
  std::vector<Run> runsOf(std::string_view line);
  TextBitmap renderLine(std::string_view line, int pixelSize, bool bold, int wrapWidth);

  std::vector<std::unique_ptr<Face>> faces_;
  struct FcSet;
  std::unique_ptr<FcSet> fc_;  // what fontconfig gave, kept for the faces' coverage
  bool ttfInit_ = false;
};

}  // namespace app::desktop
