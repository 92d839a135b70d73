#include "app/desktop/text.hpp"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdlib>
#include <system_error>

#include "platform/core/log.hpp"

namespace app::desktop {

namespace fs = std::filesystem;

// A font file opened the first time a string needs it: a Latin-only game never opens the
// Arabic or Japanese fonts.
struct FontSet::Face {
  std::string file;
  std::string boldFile;
  TTF_Font* regular = nullptr;
  TTF_Font* bold = nullptr;  // nullptr: the regular face in a synthetic bold
  int size = 0, boldSize = 0;
  bool tried = false, boldTried = false;

  bool open() {
    if (!tried) {
      tried = true;
      regular = TTF_OpenFont(file.c_str(), 24);
      size = 24;
    }
    return regular != nullptr;
  }
  TTF_Font* at(int px, bool wantBold) {
    if (wantBold && !boldTried) {
      boldTried = true;
      if (!boldFile.empty()) bold = TTF_OpenFont(boldFile.c_str(), 24), boldSize = 24;
    }
    if (wantBold && bold) {
      if (boldSize != px) TTF_SetFontSize(bold, px), boldSize = px;
      TTF_SetFontStyle(bold, TTF_STYLE_NORMAL);
      return bold;
    }
    if (size != px) TTF_SetFontSize(regular, px), size = px;
    TTF_SetFontStyle(regular, wantBold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);
    return regular;
  }
  bool has(char32_t c) { return open() && TTF_GlyphIsProvided32(regular, c) != 0; }
  ~Face() {
    if (bold) TTF_CloseFont(bold);
    if (regular) TTF_CloseFont(regular);
  }
};

std::vector<char32_t> decodeUtf8(std::string_view s) {
  std::vector<char32_t> out;
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    size_t n = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : 9;
    bool ok = n != 9 && i + n < s.size();
    char32_t cp = ok ? (n == 0 ? c : c & (0x3F >> n)) : 0;
    for (size_t k = 1; ok && k <= n; ++k) {
      unsigned char cc = static_cast<unsigned char>(s[i + k]);
      ok = (cc >> 6) == 2;
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (!ok) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += n + 1;
  }
  return out;
}

namespace {

void appendUtf8(std::string& s, char32_t c) {
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    s += static_cast<char>(0xC0 | (c >> 6));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    s += static_cast<char>(0xE0 | (c >> 12));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (c >> 18));
    s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
}

bool isArabic(char32_t c) {
  return (c >= 0x0600 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F) ||
         (c >= 0x08A0 && c <= 0x08FF) || (c >= 0xFB50 && c <= 0xFDFF) ||
         (c >= 0xFE70 && c <= 0xFEFF);
}
// Spaces, digits and punctuation go with whatever run they sit in.
bool isNeutral(char32_t c) {
  return c < 0x80 ? !((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
                  : (c >= 0x2000 && c <= 0x206F) || (c >= 0x3000 && c <= 0x3003);
}
const char* scriptOf(const std::vector<char32_t>& cps) {
  for (char32_t c : cps) {
    if (isArabic(c)) return "Arab";
    if (c >= 0x0400 && c <= 0x052F) return "Cyrl";
    if (c >= 0x0370 && c <= 0x03FF) return "Grek";
    if (c >= 0x3040 && c <= 0x309F) return "Hira";
    if (c >= 0x30A0 && c <= 0x30FF) return "Kana";
    if (c >= 0x4E00 && c <= 0x9FFF) return "Hani";
    if (!isNeutral(c)) return "Latn";
  }
  return "Latn";
}

// Preferred fonts, in order of trial: file names of regular and bold faces. Each script's own
// font comes before the broad fallback so that it draws the script it was made for.
struct Wanted {
  const char* regular;
  const char* bold;
};
const Wanted kWanted[] = {
    {"NotoSans-Regular.ttf", "NotoSans-Bold.ttf"},
    {"NotoSansArabic-Regular.ttf", "NotoSansArabic-Bold.ttf"},
    {"NotoNaskhArabic-Regular.ttf", "NotoNaskhArabic-Bold.ttf"},
    {"NotoSansCJK-Regular.ttc", "NotoSansCJK-Bold.ttc"},
    {"NotoSansCJKjp-Regular.otf", "NotoSansCJKjp-Bold.otf"},
    {"VL-PGothic-Regular.ttf", ""},
    {"VL-Gothic-Regular.ttf", ""},
    // Broad coverage for whatever the fonts above lack.
    {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"},
    {"NotoSansSymbols-Regular.ttf", "NotoSansSymbols-Bold.ttf"},
    {"NotoSansSymbols2-Regular.ttf", ""},
};

}  // namespace

std::vector<fs::path> FontSet::defaultFontRoots() {
  std::vector<fs::path> roots = {"/usr/share/fonts", "/usr/local/share/fonts"};
  if (const char* home = std::getenv("HOME"))
    roots.push_back(fs::path(home) / ".local/share/fonts");
  return roots;
}

FontSet::FontSet(engine::Log& log, std::vector<fs::path> roots) {
  if (!TTF_WasInit() && TTF_Init() != 0) {
    log.notice(std::string("Text is off: SDL_ttf could not start (") + TTF_GetError() + ").");
    return;
  }
  ttfInit_ = true;
  // One walk over the font folders, then the wanted files are looked up by name.
  std::vector<fs::path> found;
  for (const fs::path& root : roots) {
    std::error_code ec;
    if (!fs::is_directory(root, ec)) continue;
    for (fs::recursive_directory_iterator
             it(root, fs::directory_options::skip_permission_denied, ec),
         end;
         it != end; it.increment(ec)) {
      if (ec) break;
      std::string ext = it->path().extension().string();
      if (ext == ".ttf" || ext == ".otf" || ext == ".ttc") found.push_back(it->path());
    }
  }
  auto lookup = [&](const char* name) -> std::string {
    if (!name || !*name) return {};
    for (const fs::path& p : found)
      if (p.filename() == name) return p.string();
    return {};
  };
  std::string names;
  for (const Wanted& w : kWanted) {
    std::string file = lookup(w.regular);
    if (file.empty()) continue;
    auto face = std::make_unique<Face>();
    face->file = file;
    face->boldFile = lookup(w.bold);
    // The first font is opened now: it is the fallback for every run and tells whether text
    // can be drawn at all. The others wait until a glyph is looked for in them.
    if (faces_.empty() && !face->open()) {
      log.debug("font " + file + " did not open: " + TTF_GetError());
      continue;
    }
    names += (names.empty() ? "" : ", ") + fs::path(file).filename().string();
    faces_.push_back(std::move(face));
  }
  if (faces_.empty()) {
    std::string where;
    for (const fs::path& r : roots) where += (where.empty() ? "" : ", ") + r.string();
    log.notice("No usable fonts found under " + where +
               "; text will not be drawn (install fonts-noto-core and fonts-dejavu-core).");
  } else {
    log.debug("fonts: " + names);
  }
}

FontSet::~FontSet() {
  faces_.clear();
  if (ttfInit_) TTF_Quit();
}

std::vector<FontSet::Run> FontSet::runsOf(std::string_view line) {
  std::vector<Run> runs;
  if (faces_.empty()) return runs;
  std::vector<char32_t> cps = decodeUtf8(line);
  Face* current = nullptr;
  std::vector<char32_t> buf;
  std::vector<std::vector<char32_t>> runCps;
  auto flush = [&] {
    if (buf.empty()) return;
    Run r{current ? current : faces_.front().get(), {}, false};
    for (char32_t c : buf) appendUtf8(r.text, c);
    runs.push_back(std::move(r));
    runCps.push_back(buf);
    buf.clear();
  };
  for (char32_t c : cps) {
    if (current && (current->has(c) || (isNeutral(c) && c < 0x80))) {
      buf.push_back(c);
      continue;
    }
    Face* pick = nullptr;
    for (auto& f : faces_)
      if (f->has(c)) {
        pick = f.get();
        break;
      }
    if (!pick) pick = current ? current : faces_.front().get();
    if (pick != current) {
      flush();
      current = pick;
    }
    buf.push_back(c);
  }
  flush();
  // A paragraph that starts right to left lays its runs out from the right.
  bool paragraphRtl = false;
  for (char32_t c : cps)
    if (!isNeutral(c)) {
      paragraphRtl = isArabic(c);
      break;
    }
  for (size_t i = 0; i < runs.size(); ++i)
    runs[i].rtl = std::any_of(runCps[i].begin(), runCps[i].end(), isArabic);
  if (paragraphRtl) std::reverse(runs.begin(), runs.end());
  return runs;
}

std::vector<std::string> FontSet::fontsFor(std::string_view utf8) {
  std::vector<std::string> out;
  for (const Run& r : runsOf(utf8)) out.push_back(r.face->file);
  return out;
}

TextBitmap FontSet::renderLine(std::string_view line, int px, bool bold, int wrapWidth) {
  TextBitmap out;
  std::vector<Run> runs = runsOf(line);
  if (runs.empty()) return out;
  struct Piece {
    SDL_Surface* s;
    int ascent;
  };
  std::vector<Piece> pieces;
  int maxAscent = 0, maxDescent = 0, width = 0;
  for (const Run& r : runs) {
    TTF_Font* f = r.face->at(px, bold);
    std::vector<char32_t> cps = decodeUtf8(r.text);
    // Shaping follows the font's direction and script; Arabic needs both set to join.
    TTF_SetFontDirection(f, r.rtl ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
    TTF_SetFontScriptName(f, scriptOf(cps));
    SDL_Color white{255, 255, 255, 255};
    SDL_Surface* s = (wrapWidth > 0 && runs.size() == 1)
                         ? TTF_RenderUTF8_Blended_Wrapped(f, r.text.c_str(), white,
                                                          static_cast<Uint32>(wrapWidth))
                         : TTF_RenderUTF8_Blended(f, r.text.c_str(), white);
    if (!s) continue;
    int asc = TTF_FontAscent(f);
    maxAscent = std::max(maxAscent, asc);
    maxDescent = std::max(maxDescent, s->h - asc);
    width += s->w;
    pieces.push_back({s, asc});
  }
  if (pieces.empty()) return out;
  out.width = width;
  out.height = maxAscent + maxDescent;
  out.alpha.assign(static_cast<size_t>(out.width) * static_cast<size_t>(out.height), 0);
  int x0 = 0;
  for (const Piece& p : pieces) {
    SDL_Surface* s = p.s;
    SDL_Surface* conv = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    if (conv) {
      SDL_LockSurface(conv);
      int y0 = maxAscent - p.ascent;
      for (int y = 0; y < conv->h; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(
            static_cast<const uint8_t*>(conv->pixels) +
            static_cast<size_t>(y) * static_cast<size_t>(conv->pitch));
        int ty = y0 + y;
        if (ty < 0 || ty >= out.height) continue;
        for (int x = 0; x < conv->w; ++x) {
          uint8_t a = static_cast<uint8_t>(row[x] >> 24);
          if (a)
            out.alpha[static_cast<size_t>(ty) * static_cast<size_t>(out.width) +
                      static_cast<size_t>(x0 + x)] = a;
        }
      }
      SDL_UnlockSurface(conv);
      SDL_FreeSurface(conv);
    }
    x0 += s->w;
    SDL_FreeSurface(s);
  }
  return out;
}

TextBitmap FontSet::render(std::string_view utf8, int px, bool bold, int wrapWidth) {
  px = std::clamp(px, 4, 400);
  std::vector<TextBitmap> lines;
  size_t start = 0;
  for (;;) {
    size_t nl = utf8.find('\n', start);
    std::string_view line = utf8.substr(start, nl == std::string_view::npos ? nl : nl - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    TextBitmap b = renderLine(line, px, bold, wrapWidth);
    if (b.height == 0) b.height = px;  // an empty line still takes its place
    lines.push_back(std::move(b));
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  if (lines.size() == 1) return std::move(lines.front());
  TextBitmap out;
  for (const TextBitmap& b : lines) {
    out.width = std::max(out.width, b.width);
    out.height += b.height;
  }
  out.alpha.assign(static_cast<size_t>(out.width) * static_cast<size_t>(out.height), 0);
  int y = 0;
  for (const TextBitmap& b : lines) {
    for (int r = 0; r < b.height && b.width > 0; ++r)
      std::copy_n(b.alpha.begin() + static_cast<ptrdiff_t>(r) * b.width, b.width,
                  out.alpha.begin() + static_cast<ptrdiff_t>(y + r) * out.width);
    y += b.height;
  }
  return out;
}

}  // namespace app::desktop
