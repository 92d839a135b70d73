/*
 * Turns a text script into a list of commands and plays it against the engine. Parsing checks the
 * whole script first, so a malformed line stops the run before any frame. ScriptRun then keeps a
 * position (pc_) and a step within the current command. The caller asks beforeFrame() ahead of
 * each frame, which feeds in one step of input and answers Ready; expectations take no frame and
 * are checked between frames.
 */
#include "app/headless/script.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "app/headless/parse_number.hpp"
#include "app/headless/state_dump.hpp"
#include "platform/ads/ad_service.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/scene.hpp"
#include "platform/ui/ui.hpp"

namespace app::headless {

namespace {

bool isSpace(char c) {
  // No newline here, because parseScript has already split on it; the carriage return makes
  // Windows line ends vanish in trim().
  return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
  return s;
}

// Walks one line word by word.
class Cursor {
 public:
  explicit Cursor(std::string_view line) : s_(line) {}

  bool atEnd() {
    skipSpace();
    return s_.empty();
  }
  // The next word, unquoted; nullopt at the end of the line. Sets `bad` on a broken quote.
  std::optional<std::string> word() {
    skipSpace();
    if (s_.empty()) return std::nullopt;
    // An empty pair of quotes gives an empty word, which differs from the nullopt of a missing
    // one.
    if (s_.front() == '"') return quoted();
    size_t n = 0;
    while (n < s_.size() && !isSpace(s_[n])) ++n;
    std::string w(s_.substr(0, n));
    s_.remove_prefix(n);
    return w;
  }
  // The rest of the line, trimmed; a rest that is one quoted string is unquoted.
  std::optional<std::string> rest() {
    skipSpace();
    if (s_.empty()) return std::nullopt;
    if (s_.front() == '"') {
      // Tried as one quoted string first. For "Go" now, quoted() succeeds but text follows, so the
      // view is restored and the whole rest is returned with its quotes. A broken quote is an
      // error instead.
      std::string_view keep = s_;
      auto q = quoted();
      if (q && atEnd()) return q;
      if (!bad.empty()) return std::nullopt;
      s_ = keep;  // a quote that opens a longer text is part of it
    }
    std::string r(trim(s_));
    s_ = {};
    return r;
  }

  std::string bad;  // why the line is malformed, if it is

 private:
  void skipSpace() {
    while (!s_.empty() && isSpace(s_.front())) s_.remove_prefix(1);
  }
  std::optional<std::string> quoted() {
    std::string out;
    size_t i = 1;
    for (; i < s_.size(); ++i) {
      char c = s_[i];
      if (c == '"') break;
      // A backslash escapes just a quote or another backslash; before any other character it stays
      // in the text, so \n remains two characters.
      if (c == '\\' && i + 1 < s_.size() && (s_[i + 1] == '"' || s_[i + 1] == '\\')) c = s_[++i];
      out += c;
    }
    if (i >= s_.size()) {
      bad = "unterminated quote";
      s_ = {};
      return std::nullopt;
    }
    s_.remove_prefix(i + 1);
    // Catches "Go"x, where it would be unclear whether one word or two was meant.
    if (!s_.empty() && !isSpace(s_.front())) {
      bad = "text right after a closing quote";
      s_ = {};
      return std::nullopt;
    }
    return out;
  }

  std::string_view s_;
};

struct LineParser {
  // The readers below return false on failure, so a chain with && stops at the first bad argument.
  // `what` names the argument in the message, as in "click: missing NAME".
  Cursor cur;
  std::string verb;
  std::string error;

  bool failWith(std::string why) {
    // The first reason is kept, since later failures tend to follow from it.
    if (error.empty()) error = std::move(why);
    return false;
  }
  bool word(std::string& out, const char* what) {
    auto w = cur.word();
    // A broken quote also yields no word, so its own message goes before "missing".
    if (!w) return failWith(!cur.bad.empty() ? cur.bad : verb + ": missing " + what);
    out = std::move(*w);
    return true;
  }
  bool rest(std::string& out, const char* what) {
    auto r = cur.rest();
    if (!r) return failWith(!cur.bad.empty() ? cur.bad : verb + ": missing " + what);
    out = std::move(*r);
    return true;
  }
  bool seconds(double& out, const char* what) {
    std::string w;
    if (!word(w, what)) return false;
    auto v = parseFinite<double>(w);
    if (!v || *v < 0 || *v > kMaxScriptSeconds)
      return failWith(verb + ": " + what + " must be a number of seconds from 0 to 1e9, got '" + w +
                      "'");
    out = *v;
    return true;
  }
  bool pixel(float& out, const char* what) {
    std::string w;
    if (!word(w, what)) return false;
    // Any finite number passes, negative ones and points off the screen included.
    auto v = parseFinite<float>(w);
    if (!v) return failWith(verb + ": " + what + " must be a number, got '" + w + "'");
    out = *v;
    return true;
  }
  bool key(engine::Key& out) {
    std::string w;
    if (!word(w, "KEY")) return false;
    out = engine::keyFromName(w);
    if (out == engine::Key::Unknown) return failWith(verb + ": unknown key '" + w + "'");
    return true;
  }
  bool end() {
    // Some branches record an error without returning, such as a bad count for "frames". Asking
    // for earlier errors here makes the line fail all the same.
    if (!error.empty()) return false;
    if (!cur.atEnd()) return failWith(verb + ": too many arguments");
    return true;
  }
};

bool parseLine(std::string_view line, Command& c, std::string& error,
               const engine::BuildList* scenes) {
  LineParser p{Cursor(line), {}, {}};
  auto verb = p.cur.word();
  // The caller passes a trimmed line that isn't empty, so a missing first word means a broken
  // quote.
  if (!verb) {
    error = p.cur.bad;
    return false;
  }
  p.verb = *verb;
  const std::string& v = p.verb;
  bool ok = false;
  if (v == "wait") {
    c.op = Op::Wait;
    ok = p.seconds(c.seconds, "SECONDS") && p.end();
  } else if (v == "frames") {
    c.op = Op::Frames;
    std::string w;
    if (p.word(w, "N")) {
      auto n = parseInteger<int64_t>(w);
      if (!n || *n < 0 || *n > kMaxScriptFrames)
        p.failWith("frames: N must be a whole number from 0 to " +
                   std::to_string(kMaxScriptFrames) + ", got '" + w + "'");
      else
        c.count = *n;
    }
    ok = p.end();
  } else if (v == "click") {
    c.op = Op::Click;
    ok = p.word(c.name, "NAME") && p.end();
  } else if (v == "tap") {
    c.op = Op::Tap;
    ok = p.pixel(c.from.x, "X") && p.pixel(c.from.y, "Y") && p.end();
    c.to = c.from;
  } else if (v == "drag") {
    c.op = Op::Drag;
    ok = p.pixel(c.from.x, "X1") && p.pixel(c.from.y, "Y1") && p.pixel(c.to.x, "X2") &&
         p.pixel(c.to.y, "Y2") && p.seconds(c.seconds, "SECONDS") && p.end();
  } else if (v == "type") {
    c.op = Op::Type;
    // Takes the rest of the line, so spaces between words need no quotes. Spaces at either end do:
    // type " hi " keeps them.
    ok = p.rest(c.text, "TEXT") && p.end();
  } else if (v == "key") {
    std::string dir;
    if (p.word(dir, "down|up")) {
      if (dir == "down")
        c.op = Op::KeyDown;
      else if (dir == "up")
        c.op = Op::KeyUp;
      else
        p.failWith("key: expected down or up, got '" + dir + "'");
    }
    // After a wrong direction the key isn't read, and the direction's error stands.
    ok = p.error.empty() && p.key(c.key) && p.end();
  } else if (v == "hold") {
    c.op = Op::Hold;
    ok = p.key(c.key) && p.seconds(c.seconds, "SECONDS") && p.end();
  } else if (v == "ad") {
    std::string what;
    if (p.word(what, "finish|close")) {
      if (what == "finish")
        c.op = Op::AdFinish;
      else if (what == "close")
        c.op = Op::AdClose;
      else
        p.failWith("ad: expected finish or close, got '" + what + "'");
    }
    ok = p.end();
  } else if (v == "scene") {
    c.op = Op::Scene;
    ok = p.word(c.name, "NAME") && p.end();
    // With a build list a mistyped scene name fails at parse time; without one it shows when the
    // step runs.
    if (ok && scenes && scenes->indexOf(c.name) < 0)
      ok = p.failWith("scene: no scene named '" + c.name + "' in the build list");
  } else if (v == "expect") {
    std::string what;
    if (p.word(what, "active|inactive|text|pref|scene")) {
      if (what == "active" || what == "inactive") {
        c.op = what == "active" ? Op::ExpectActive : Op::ExpectInactive;
        ok = p.word(c.name, "NAME") && p.end();
      } else if (what == "text") {
        c.op = Op::ExpectText;
        // A name with spaces needs quotes, as in expect text "Best Time" 1:02, while the expected
        // text runs to the end of the line.
        ok = p.word(c.name, "NAME") && p.rest(c.text, "TEXT") && p.end();
      } else if (what == "pref") {
        c.op = Op::ExpectPref;
        ok = p.word(c.name, "KEY") && p.rest(c.text, "VALUE") && p.end();
      } else if (what == "scene") {
        c.op = Op::ExpectScene;
        ok = p.word(c.name, "NAME") && p.end();
      } else {
        p.failWith("expect: expected active, inactive, text, pref or scene, got '" + what + "'");
      }
    }
  } else {
    p.failWith("unknown command '" + v + "'");
  }
  if (!ok) error = p.error.empty() ? "malformed line" : p.error;
  return ok;
}

std::string quote(std::string_view s) {
  // For messages; quotes inside the text aren't escaped, so this is no inverse of the parser.
  return "\"" + std::string(s) + "\"";
}

}  // namespace

bool parseScript(std::string_view text, const std::string& file, Program& out, std::string& error,
                 const engine::BuildList* scenes) {
  out.file = file;
  // The result is all or nothing: an earlier content is dropped here, and a bad line empties the
  // list again.
  out.commands.clear();
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // a byte-order mark
  int lineNo = 0;
  size_t pos = 0;
  for (;;) {
    size_t nl = text.find('\n', pos);
    std::string_view line = text.substr(pos, nl == std::string_view::npos ? nl : nl - pos);
    // Blank lines and comments count as well, so the number matches what an editor shows.
    ++lineNo;
    std::string_view t = trim(line);
    // A # starts a comment at the beginning of a line and nowhere else: type #1 types "#1".
    if (!t.empty() && t.front() != '#') {
      Command c;
      c.line = lineNo;
      std::string why;
      if (!parseLine(t, c, why, scenes)) {
        error = file + ":" + std::to_string(lineNo) + ": " + why;
        out.commands.clear();
        return false;
      }
      out.commands.push_back(std::move(c));
    }
    // Tested after the line is handled, so a last line without a newline still counts.
    if (nl == std::string_view::npos) break;
    pos = nl + 1;
  }
  return true;
}

bool loadScript(const std::string& path, Program& out, std::string& error,
                const engine::BuildList* scenes) {
  // Only a regular file has an end to read to: a folder reads as nothing, a device forever.
  std::error_code ec;
  const auto st = std::filesystem::status(path, ec);
  // A missing file can show as an error code or as a status of not found, so both are tested.
  if (ec || !std::filesystem::exists(st)) {
    error = path + ": cannot read the script: " + (ec ? ec.message() : "no such file");
    return false;
  }
  if (std::filesystem::is_directory(st)) {
    error = path + ": the script is a folder, not a file";
    return false;
  }
  if (!std::filesystem::is_regular_file(st)) {
    error = path + ": the script is not a regular file (a device, pipe or socket)";
    return false;
  }
  const auto size = std::filesystem::file_size(path, ec);
  // When the size can't be had the read below goes ahead, and its own limit applies.
  if (!ec && size > kMaxScriptBytes) {
    error = path + ": the script is " + std::to_string(size) +
            " bytes, over the limit of 16 MB (16777216 bytes)";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot read the script";
    return false;
  }
  // At most one byte over the limit, should the file grow while it is read.
  std::string text(kMaxScriptBytes + 1, '\0');
  in.read(text.data(), std::streamsize(text.size()));
  // Asking for more than the file holds sets the end and fail bits in the normal case, so just
  // bad() tells of a real read error. gcount() then gives the true length.
  if (in.bad()) {
    error = path + ": cannot read the script";
    return false;
  }
  text.resize(size_t(in.gcount()));
  if (text.size() > kMaxScriptBytes) {
    error = path + ": the script is over the limit of 16 MB (16777216 bytes)";
    return false;
  }
  return parseScript(text, path, out, error, scenes);
}

// ---- running ----

ScriptRun::ScriptRun(engine::Engine& engine, const Program& program, double dt)
    : engine_(engine), program_(program), dt_(dt) {}

int64_t ScriptRun::framesFor(double seconds) const {
  // Rounds up to whole frames: at 1/60 s per frame, 0.5 s is 30 frames and 0.51 s (30.6) is 31.
  // The tiny subtraction keeps a rounding error from adding a frame. The cap below keeps the cast
  // within int64.
  double n = std::ceil(seconds / dt_ - 1e-9);
  if (n <= 0) return 0;
  if (n > 1e15) return static_cast<int64_t>(1e15);
  return static_cast<int64_t>(n);
}

int64_t ScriptRun::stepsOf(const Command& c) const {
  // The number of frames a command takes, one step before each. applyStep() tells press, move and
  // release apart by these counts, so both must change together.
  switch (c.op) {
    case Op::Wait:
      return framesFor(c.seconds);
    case Op::Frames:
      return c.count;
    case Op::Tap:
      return 2;  // press, release
    case Op::Drag:
      // A drag of 0.5 s at 1/60 takes 30 + 2 = 32 steps. One of 0 s still gets one move, so the
      // finger reaches its target before the release.
      return std::max<int64_t>(1, framesFor(c.seconds)) + 2;  // press, moves, release
    case Op::Hold:
      return std::max<int64_t>(1, framesFor(c.seconds)) + 1;  // down, held, up
    case Op::ExpectActive:
    case Op::ExpectInactive:
    case Op::ExpectText:
    case Op::ExpectPref:
    case Op::ExpectScene:
      return 0;
    default:
      return 1;
  }
}

std::string ScriptRun::where() const {
  // Past the last command there is no line to name, so it gives 0.
  int line = pc_ < program_.commands.size() ? program_.commands[pc_].line : 0;
  return program_.file + ":" + std::to_string(line);
}

bool ScriptRun::fail(const Command& c, const std::string& what) {
  // Returns false so that a step or a check can fail in one statement, with the script's line in
  // front of the message.
  error_ = program_.file + ":" + std::to_string(c.line) + ": " + what;
  return false;
}

ScriptRun::Status ScriptRun::beforeFrame(bool mayRun) {
  while (pc_ < program_.commands.size()) {
    const Command& c = program_.commands[pc_];
    int64_t steps = stepsOf(c);
    if (steps == 0 && step_ == 0) {
      // Also reached by "wait 0" and "frames 0", which pass unchecked. The comparison relies on
      // the expectations standing last in Op.
      if (c.op >= Op::ExpectActive && !check(c)) return Status::Failed;
      ++pc_;
      continue;
    }
    if (step_ < steps) {
      // Nothing has advanced yet, so where() names the command that was not reached.
      if (!mayRun) return Status::Pending;
      if (!applyStep(c, step_)) return Status::Failed;
      ++step_;
      // The command is left on the following call, not here. After a tap, the first two calls
      // press and release, and an expectation on the next line is checked on the third, once the
      // frame with the release has run.
      return Status::Ready;
    }
    ++pc_;
    step_ = 0;
  }
  return Status::Finished;
}

bool ScriptRun::applyStep(const Command& c, int64_t step) {
  engine::Input& in = engine_.input();
  constexpr int kFinger = 0;
  switch (c.op) {
    case Op::Wait:
    case Op::Frames:
      return true;
    case Op::Click: {
      engine::Scene* scene = engine_.activeScene();
      if (!scene) return fail(c, "click " + c.name + ": no scene is loaded");
      for (const auto& obj : scene->objects()) {
        // Several objects may share a name. Inactive ones and those without a usable button are
        // passed over until one fits.
        if (obj->name() != c.name || !obj->activeInHierarchy()) continue;
        if (auto* b = obj->getComponent<engine::Button>(); b && b->isActiveAndEnabled()) {
          engine_.ui().queueClick(*b);
          return true;
        }
      }
      // A field is focused the way a press on it would.
      for (const auto& obj : scene->objects()) {
        if (obj->name() != c.name || !obj->activeInHierarchy()) continue;
        if (auto* f = obj->getComponent<engine::InputField>(); f && f->isActiveAndEnabled()) {
          // Focus is exclusive, so the other fields of the scene lose it.
          for (engine::InputField* other : scene->componentsOf<engine::InputField>())
            other->focused = other == f;
          return true;
        }
      }
      return fail(c, "click " + c.name + ": no active button named " + quote(c.name));
    }
    case Op::Tap:
      // Step 0 presses and step 1 releases at the same point.
      in.touch(kFinger, c.from, step == 0);
      return true;
    case Op::Drag: {
      int64_t moves = stepsOf(c) - 2;
      if (step == 0) {
        in.touch(kFinger, c.from, true);
      } else if (step <= moves) {
        // With 30 moves, step 1 is 1/30 of the way and step 30 exactly at the target; step 31 then
        // releases there.
        float t = static_cast<float>(static_cast<double>(step) / static_cast<double>(moves));
        in.touch(kFinger, c.from + (c.to - c.from) * t, true);
      } else {
        in.touch(kFinger, c.to, false);
      }
      return true;
    }
    case Op::Type:
      in.text(c.text);
      return true;
    case Op::KeyDown:
    case Op::KeyUp:
      in.key(c.key, c.op == Op::KeyDown);
      return true;
    case Op::Hold:
      // Nothing is sent in between, so the key stays down. stepsOf() gives at least 2, which keeps
      // press and release in separate frames.
      if (step == 0) in.key(c.key, true);
      if (step == stepsOf(c) - 1) in.key(c.key, false);
      return true;
    case Op::AdFinish:
    case Op::AdClose:
      // Checked first so that a script out of step with the ads fails here with a clear message.
      if (engine_.ads().overlay().kind == engine::ads::Overlay::Kind::None)
        return fail(c, "ad: no advertisement is showing");
      if (c.op == Op::AdFinish)
        engine_.ads().finishOverlay();
      else
        engine_.ads().closeOverlay();
      return true;
    case Op::Scene:
      if (!engine_.scenes().loadScene(c.name))
        return fail(c, "scene: no scene named " + quote(c.name));
      return true;
    default:
      return true;
  }
}

bool ScriptRun::check(const Command& c) {
  engine::Scene* scene = engine_.activeScene();
  switch (c.op) {
    case Op::ExpectActive:
    case Op::ExpectInactive: {
      bool wantActive = c.op == Op::ExpectActive;
      const char* want = wantActive ? "active" : "inactive";
      // findAny() is asked about existence and find() about being active. An object that doesn't
      // exist fails "expect inactive" too, which catches mistyped names.
      if (!scene || !scene->findAny(c.name))
        return fail(c,
                    "expected " + c.name + " " + want + ", got no object named " + quote(c.name));
      bool active = scene->find(c.name) != nullptr;
      if (active != wantActive)
        return fail(
            c, "expected " + c.name + " " + want + ", got " + (active ? "active" : "inactive"));
      return true;
    }
    case Op::ExpectText: {
      engine::GameObject* obj = scene ? scene->find(c.name) : nullptr;
      // An active object is preferred; an inactive one of that name still has a text to compare.
      if (!obj && scene) obj = scene->findAny(c.name);
      if (!obj)
        return fail(c, "expected text " + quote(c.text) + " on " + c.name +
                           ", got no object named " + quote(c.name));
      const std::string* text = nullptr;
      // An input field counts by what was typed, not by its placeholder. Otherwise the text may
      // sit on a child, such as a button's label.
      if (auto* f = obj->getComponent<engine::InputField>())
        text = &f->text;
      else if (auto* t = obj->getComponentInChildren<engine::Text>(true))
        text = &t->text;
      if (!text)
        return fail(c, "expected text " + quote(c.text) + " on " + c.name + ", got no text");
      if (*text != c.text)
        return fail(c,
                    "expected text " + quote(c.text) + " on " + c.name + ", got " + quote(*text));
      return true;
    }
    case Op::ExpectPref: {
      auto got = prefDisplay(engine_.store(), c.name);
      if (!got)
        return fail(c, "expected pref " + c.name + " " + quote(c.text) +
                           ", got no such key (not stored and not a key of the game)");
      // Compared as text in the form prefDisplay() gives, so a number must be written the same way
      // in the script.
      if (*got != c.text)
        return fail(c, "expected pref " + c.name + " " + quote(c.text) + ", got " + quote(*got));
      return true;
    }
    case Op::ExpectScene: {
      std::string name = engine_.scenes().activeSceneName();
      if (name != c.name)
        return fail(c, "expected scene " + quote(c.name) + ", got " + quote(name));
      return true;
    }
    default:
      return true;
  }
}

}  // namespace app::headless
