/*
 * Turns UTF-8 text into alpha bitmaps, with font fallback, mixed writing directions and several
 * lines. A text is split at newlines; each line is decoded to code points, each code point gets a
 * face, and the line is cut into runs of one face and one direction in visual order. SDL_ttf draws
 * each run, and the results are copied side by side on a common baseline. The order of the face
 * list is the order of preference. Open fonts keep their size, style, direction and script between
 * calls, so these are set again before each draw. SDL_ttf has to be running from the first opened
 * face until the last one is closed.
 */
#include "app/desktop/text.hpp"

#include <SDL.h>
#include <SDL_ttf.h>
#ifndef SD_NO_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif
#include <fribidi.h>
#include <hb.h>

#include <algorithm>
#include <system_error>
#include <unordered_map>

#include "platform/core/log.hpp"
#include "platform/core/utf8.hpp"

namespace app::desktop {

namespace fs = std::filesystem;
namespace utf8 = engine::utf8;

// A font file opened the first time a string needs it: a Latin-only game never opens the
// Arabic or Japanese fonts.
struct FontSet::Face {
  std::string file;
  int index = 0;  // the face inside a collection file
  // Empty when there is no separate bold file; bold text then uses the regular font with a
  // synthetic style.
  std::string boldFile;
  int boldIndex = 0;
#ifndef SD_NO_FONTCONFIG
  const FcCharSet* charset = nullptr;  // coverage from fontconfig; none: ask the font itself
#endif
  TTF_Font* regular = nullptr;
  TTF_Font* bold = nullptr;  // nullptr: the regular face in a synthetic bold
  // The pixel sizes last given to the two fonts. Setting a size makes SDL_ttf drop its cached
  // glyphs, so it is done only on a change.
  int size = 0, boldSize = 0;
  // Set before the first attempt, so a file that fails to open is not tried again for each string.
  bool tried = false, boldTried = false;

  bool open() {
    if (!tried) {
      tried = true;
      // The opening size is only a start: coverage does not depend on it, and at() sets the wanted
      // size before drawing.
      regular = TTF_OpenFontIndex(file.c_str(), 24, index);
      size = 24;
    }
    return regular != nullptr;
  }
  // Gives the font with size and style set, or nullptr when the regular file does not open. The
  // font still belongs to the face, and a later call may resize or restyle it, so draw with it
  // before asking again.
  TTF_Font* at(int px, bool wantBold) {
    if (!open()) return nullptr;
    if (wantBold && !boldTried) {
      boldTried = true;
      if (!boldFile.empty())
        bold = TTF_OpenFontIndex(boldFile.c_str(), 24, boldIndex), boldSize = 24;
    }
    if (wantBold && bold) {
      if (boldSize != px) TTF_SetFontSize(bold, px), boldSize = px;
      TTF_SetFontStyle(bold, TTF_STYLE_NORMAL);
      return bold;
    }
    // Plain and synthetic bold text share this font, so the style is set each time; otherwise a
    // bold string would leave the next plain one bold.
    if (size != px) TTF_SetFontSize(regular, px), size = px;
    TTF_SetFontStyle(regular, wantBold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL);
    return regular;
  }
  // With a charset the answer comes without opening the file; without one, the first question
  // opens the font.
  bool has(char32_t c) {
#ifndef SD_NO_FONTCONFIG
    if (charset) return FcCharSetHasChar(charset, c);
#endif
    return open() && TTF_GlyphIsProvided32(regular, c) != 0;
  }
  ~Face() {
    if (bold) TTF_CloseFont(bold);
    if (regular) TTF_CloseFont(regular);
  }
};

#ifdef SD_NO_FONTCONFIG
// A build with bundled fonts only (the browser's) has no fontconfig to ask.
struct FontSet::FcSet {
  std::unordered_map<char32_t, Face*> chosen;
};
#else
// fontconfig's own configuration and sorted font list; the faces point into it.
struct FontSet::FcSet {
  FcConfig* config = nullptr;
  FcFontSet* fonts = nullptr;
  std::unordered_map<char32_t, Face*> chosen;
  ~FcSet() {
    if (fonts) FcFontSetDestroy(fonts);
    if (config) FcConfigDestroy(config);
  }
};
#endif

namespace {

// A piece of a line, [begin, end) in code points, at one embedding level.
struct Piece {
  size_t begin, end;
  FriBidiLevel level;
};

// Splits the line where the level or `key` changes, then puts the pieces in visual order:
// from the highest level down to the lowest odd one, every sequence at that level or above
// is reversed.
template <class Key>
std::vector<Piece> visualPieces(const std::vector<char32_t>& cps, Key key) {
  // Pieces keep their text in logical order; only their sequence changes. Example: pieces A, B, C
  // at levels 0, 1, 2. The pass for level 2 reverses C alone, the pass for level 1 reverses B C,
  // and the result is A C B.
  std::vector<Piece> pieces;
  const size_t n = cps.size();
  if (n == 0) return pieces;
  std::vector<FriBidiCharType> types(n);
  std::vector<FriBidiBracketType> brackets(n);
  std::vector<FriBidiLevel> levels(n, 0);
  // Both types are 32-bit code points, so FriBidi can read the array in place.
  const auto* str = reinterpret_cast<const FriBidiChar*>(cps.data());
  const auto len = static_cast<FriBidiStrIndex>(n);
  fribidi_get_bidi_types(str, len, types.data());
  fribidi_get_bracket_types(str, len, types.data(), brackets.data());
  // No direction is imposed: the first strongly directional character decides the base, and a line
  // without one reads left to right.
  FriBidiParType base = FRIBIDI_PAR_ON;
  if (!fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), len, &base,
                                           levels.data()))
    std::fill(levels.begin(), levels.end(), 0);
  // `key` takes an index into the line. Comparing with the piece's first code point is enough,
  // since all in a piece share its level and key.
  for (size_t i = 0; i < n; ++i)
    if (pieces.empty() || levels[i] != pieces.back().level || key(i) != key(pieces.back().begin))
      pieces.push_back({i, i + 1, levels[i]});
    else
      pieces.back().end = i + 1;
  // Without an odd level, lowestOdd stays at 255, above any real level, so the loop below does not
  // run and a purely left-to-right line keeps its order.
  int top = 0, lowestOdd = 255;
  for (const Piece& p : pieces) {
    top = std::max(top, static_cast<int>(p.level));
    if (p.level % 2) lowestOdd = std::min(lowestOdd, static_cast<int>(p.level));
  }
  for (int lvl = top; lvl >= lowestOdd && lvl > 0; --lvl)
    for (size_t i = 0; i < pieces.size();) {
      if (pieces[i].level < lvl) {
        ++i;
        continue;
      }
      // [i, j) is the longest stretch at this level or above; it is reversed as a whole.
      size_t j = i;
      while (j < pieces.size() && pieces[j].level >= lvl) ++j;
      std::reverse(pieces.begin() + static_cast<std::ptrdiff_t>(i),
                   pieces.begin() + static_cast<std::ptrdiff_t>(j));
      i = j;
    }
  return pieces;
}

std::string textOf(const std::vector<char32_t>& cps, const Piece& p) {
  std::string out;
  for (size_t i = p.begin; i < p.end; ++i) utf8::append(out, cps[i]);
  return out;
}

// The ISO 15924 tag HarfBuzz gives the first letter with a script of its own ("Arab", "Latn").
std::string scriptOf(std::string_view text) {
  hb_unicode_funcs_t* uf = hb_unicode_funcs_get_default();
  // Stays "common" when the text holds only digits, spaces or punctuation.
  hb_script_t script = HB_SCRIPT_COMMON;
  for (char32_t c : utf8::decode(text)) {
    hb_script_t sc = hb_unicode_script(uf, c);
    if (sc != HB_SCRIPT_COMMON && sc != HB_SCRIPT_INHERITED && sc != HB_SCRIPT_UNKNOWN) {
      script = sc;
      break;
    }
  }
  // HarfBuzz writes four characters and no terminator; the zeroed fifth byte ends the string.
  char tag[5] = {};
  hb_tag_to_string(hb_script_to_iso15924_tag(script), tag);
  return tag;
}

}  // namespace

// The constant key means only a change of level cuts the line, so this works without any font
// loaded.
std::vector<DirectionRun> directionRuns(std::string_view line) {
  std::vector<char32_t> cps = utf8::decode(line);
  std::vector<DirectionRun> out;
  for (const Piece& p : visualPieces(cps, [](size_t) { return 0; }))
    out.push_back({textOf(cps, p), p.level % 2 == 1});
  return out;
}

bool FontSet::startTtf(engine::Log& log) {
  // Counted by SDL_ttf: each set starts it and stops it once, so sets can live side by side.
  if (TTF_Init() != 0) {
    log.notice(std::string("Text is off: SDL_ttf could not start (") + TTF_GetError() + ").");
    return false;
  }
  // Remembered so that the destructor stops SDL_ttf only if this set started it.
  ttfInit_ = true;
  return true;
}

#ifdef SD_NO_FONTCONFIG
FontSet::FontSet(engine::Log& log) : fc_(std::make_unique<FcSet>()) {
  if (startTtf(log)) reportFaces(log, "this build finds no installed fonts; give it font files");
}
#else
FontSet::FontSet(engine::Log& log) : fc_(std::make_unique<FcSet>()) {
  if (!startTtf(log)) return;
  // A configuration owned by this set, not fontconfig's shared current one, so the set also
  // destroys it.
  fc_->config = FcInitLoadConfigAndFonts();
  FcPattern* want = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif"));
  if (fc_->config && want) {
    // Both substitutions have to be done before the sort, which expects a completed pattern.
    FcConfigSubstitute(fc_->config, want, FcMatchPattern);
    FcDefaultSubstitute(want);
    FcResult result;
    // Trimmed: a font that adds no glyph to those before it is left out.
    fc_->fonts = FcFontSort(fc_->config, want, FcTrue, nullptr, &result);
  }
  if (want) FcPatternDestroy(want);
  for (int i = 0; fc_->fonts && i < fc_->fonts->nfont; ++i) {
    FcPattern* font = fc_->fonts->fonts[i];
    FcChar8 *file = nullptr, *format = nullptr, *family = nullptr;
    FcCharSet* charset = nullptr;
    FcBool scalable = FcFalse;
    if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch ||
        FcPatternGetCharSet(font, FC_CHARSET, 0, &charset) != FcResultMatch)
      continue;
    // SDL_ttf draws outline fonts; bitmap strikes would not scale.
    FcPatternGetBool(font, FC_SCALABLE, 0, &scalable);
    FcPatternGetString(font, FC_FONTFORMAT, 0, &format);
    // A font that names no format compares as an empty string and is left out.
    std::string fmt = format ? reinterpret_cast<const char*>(format) : "";
    if (!scalable || (fmt != "TrueType" && fmt != "CFF")) continue;
    auto face = std::make_unique<Face>();
    face->file = reinterpret_cast<const char*>(file);
    FcPatternGetInteger(font, FC_INDEX, 0, &face->index);
    // A borrowed pointer into the pattern, not a copy: the font list has to outlive the face.
    face->charset = charset;
    // The bold face of the same family, when the family has one.
    if (FcPatternGetString(font, FC_FAMILY, 0, &family) == FcResultMatch) {
      FcPattern* b = FcPatternCreate();
      FcPatternAddString(b, FC_FAMILY, family);
      FcPatternAddInteger(b, FC_WEIGHT, FC_WEIGHT_BOLD);
      FcPatternAddInteger(b, FC_SLANT, FC_SLANT_ROMAN);
      FcConfigSubstitute(fc_->config, b, FcMatchPattern);
      FcDefaultSubstitute(b);
      FcResult result;
      // A match is the nearest font, not necessarily a bold one or one of this family, so both are
      // checked before its file is taken.
      if (FcPattern* m = FcFontMatch(fc_->config, b, &result)) {
        FcChar8 *bfile = nullptr, *bfamily = nullptr;
        int weight = 0;
        if (FcPatternGetString(m, FC_FILE, 0, &bfile) == FcResultMatch &&
            FcPatternGetString(m, FC_FAMILY, 0, &bfamily) == FcResultMatch &&
            FcPatternGetInteger(m, FC_WEIGHT, 0, &weight) == FcResultMatch &&
            FcStrCmp(family, bfamily) == 0 && weight >= FC_WEIGHT_DEMIBOLD) {
          face->boldFile = reinterpret_cast<const char*>(bfile);
          FcPatternGetInteger(m, FC_INDEX, 0, &face->boldIndex);
        }
        FcPatternDestroy(m);
      }
      FcPatternDestroy(b);
    }
    // The first font is opened now: it is the fallback for every run and tells whether text
    // can be drawn at all. The others wait until a run needs them.
    if (faces_.empty() && !face->open()) {
      // The list is still empty, so the next candidate takes the same test; the face that ends up
      // first is one that opened.
      log.debug("font " + face->file + " did not open: " + TTF_GetError());
      continue;
    }
    faces_.push_back(std::move(face));
  }
  reportFaces(log, "fontconfig lists none that SDL_ttf can draw");
}
#endif

// Here fc_ stays null, so faceFor keeps no memo, and the faces have no charset and ask the font
// itself. The order of `files` sets the preference.
FontSet::FontSet(engine::Log& log, std::vector<fs::path> files) {
  if (!startTtf(log)) return;
  std::string where;
  for (const fs::path& f : files) {
    where += (where.empty() ? "" : ", ") + f.string();
    auto face = std::make_unique<Face>();
    face->file = f.string();
    std::string stem = f.stem().string();
    // "Sans-Regular.ttf" looks for "Sans-Bold.ttf" in the same folder.
    if (auto at = stem.rfind("-Regular"); at != std::string::npos) {
      fs::path bold = f.parent_path() / (stem.substr(0, at) + "-Bold" + f.extension().string());
      // With an error code, a path that can't be examined counts as absent instead of throwing.
      std::error_code ec;
      if (fs::is_regular_file(bold, ec)) face->boldFile = bold.string();
    }
    if (!face->open()) {
      log.debug("font " + face->file + " did not open: " + TTF_GetError());
      continue;
    }
    faces_.push_back(std::move(face));
  }
  reportFaces(log, "none of " + (where.empty() ? std::string("no files") : where) + " opened");
}

void FontSet::reportFaces(engine::Log& log, const std::string& why) {
  if (faces_.empty()) {
    log.notice("No usable fonts (" + why +
               "); text will not be drawn (install fonts-noto-core and fonts-dejavu-core).");
    return;
  }
  std::string names;
  for (const auto& f : faces_)
    names += (names.empty() ? "" : ", ") + fs::path(f->file).filename().string();
  log.debug("fonts: " + names);
}

// The order matters: faces close their fonts while SDL_ttf still runs, and they hold pointers into
// the fontconfig data that fc_ frees.
FontSet::~FontSet() {
  faces_.clear();
  fc_.reset();
  if (ttfInit_) TTF_Quit();
}

// The current face wins even if an earlier one in the list also has the character. A space after
// an Arabic word thus stays in the Arabic font when it has one, and the run isn't cut.
FontSet::Face* FontSet::faceFor(char32_t c, Face* current) {
  if (current && current->has(c)) return current;
  std::unordered_map<char32_t, Face*>* memo = fc_ ? &fc_->chosen : nullptr;
  if (memo)
    if (auto it = memo->find(c); it != memo->end()) return it->second ? it->second : current;
  Face* pick = nullptr;
  for (auto& f : faces_)
    if (f->has(c)) {
      pick = f.get();
      break;
    }
  // The scan does not depend on `current`, so its result can be reused in any context.
  if (memo) (*memo)[c] = pick;
  // No font has it: it stays with its neighbours and shows as their missing glyph.
  return pick ? pick : (current ? current : faces_.front().get());
}

std::vector<FontSet::Run> FontSet::runsOf(std::string_view line) {
  std::vector<Run> runs;
  if (faces_.empty()) return runs;
  std::vector<char32_t> cps = utf8::decode(line);
  std::vector<Face*> faceOf(cps.size());
  Face* current = nullptr;
  // Faces are chosen in reading order, before reordering, so the neighbour that influences the
  // choice is the one next to it in the text.
  for (size_t i = 0; i < cps.size(); ++i) faceOf[i] = current = faceFor(cps[i], current);
  for (const Piece& p : visualPieces(cps, [&](size_t i) { return faceOf[i]; }))
    runs.push_back({faceOf[p.begin], textOf(cps, p), p.level % 2 == 1});
  return runs;
}

// One entry per run in visual order, so a file can appear more than once; it is the regular file,
// whatever bold face exists.
std::vector<std::string> FontSet::fontsFor(std::string_view utf8) {
  std::vector<std::string> out;
  for (const Run& r : runsOf(utf8)) out.push_back(r.face->file);
  return out;
}

// Runs share a baseline. With ascents 20 and 26 and heights 25 and 36, the line has ascent 26 and
// descent 10, so it is 36 high and the first run starts at row 6. If nothing can be drawn, the
// bitmap stays empty with height 0.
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
    if (!f) continue;
    // Shaping follows the run's direction and script; Arabic needs both set to join.
    TTF_SetFontDirection(f, r.rtl ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
    TTF_SetFontScriptName(f, scriptOf(r.text).c_str());
    SDL_Color white{255, 255, 255, 255};
    // Only a line of a single run wraps; several runs are laid side by side in one row.
    SDL_Surface* s = (wrapWidth > 0 && runs.size() == 1)
                         ? TTF_RenderUTF8_Blended_Wrapped(f, r.text.c_str(), white,
                                                          static_cast<Uint32>(wrapWidth))
                         : TTF_RenderUTF8_Blended(f, r.text.c_str(), white);
    if (!s) continue;
    int asc = TTF_FontAscent(f);
    maxAscent = std::max(maxAscent, asc);
    // In a wrapped run the rows below the first count as descent: 90 high with ascent 24 gives 66.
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
    // In this format alpha is the top byte of each 32-bit pixel, whatever the byte order of the
    // machine. The text is drawn in white, so alpha alone carries the shape.
    SDL_Surface* conv = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    if (conv) {
      SDL_LockSurface(conv);
      int y0 = maxAscent - p.ascent;
      for (int y = 0; y < conv->h; ++y) {
        // Rows are found by pitch in bytes, since a surface may pad its rows.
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
    // Moves on even if the conversion failed, because the total width already includes this run.
    x0 += s->w;
    SDL_FreeSurface(s);
  }
  return out;
}

// Lines end at "\n" or "\r\n". A trailing newline adds an empty last line, and an empty text gives
// one line of width 0 and height px.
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
  // The widest line sets the width and the heights add up: 50x20 above 80x20 gives 80x40. Lines
  // start at the left, and the rest of a shorter one stays 0.
  for (const TextBitmap& b : lines) {
    out.width = std::max(out.width, b.width);
    out.height += b.height;
  }
  out.alpha.assign(static_cast<size_t>(out.width) * static_cast<size_t>(out.height), 0);
  int y = 0;
  for (const TextBitmap& b : lines) {
    // An empty line has height but no pixels, so the width check skips the copy and only y
    // advances.
    for (int r = 0; r < b.height && b.width > 0; ++r)
      std::copy_n(b.alpha.begin() + static_cast<ptrdiff_t>(r) * b.width, b.width,
                  out.alpha.begin() + static_cast<ptrdiff_t>(y + r) * out.width);
    y += b.height;
  }
  return out;
}

}  // namespace app::desktop
