/*
 * Turns a command line into one run of the program and its exit status. A single pass over the
 * arguments fills the options, a second check judges them in combination, and runCli then settles
 * what needs the build list, the script file or the environment. After that it takes the folder
 * lock, opens the save and hands the engine to the preference command, the headless runner or the
 * desktop front end. Its order matters: refusals come before the folder is touched, and the
 * store's last error is read after the engine has shut down. Both runners poll one process-wide
 * flag, set by the signal handler, to know when to stop.
 */
#include "app/cli.hpp"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <system_error>

#include "app/headless/parse_number.hpp"
#include "app/headless/runner.hpp"
#include "app/headless/script.hpp"
#include "app/headless/state_dump.hpp"
#include "game/state/keys.hpp"
#include "platform/core/engine.hpp"
#include "platform/store/folder_lock.hpp"

namespace app {

// ---- signals ----

namespace {
// The one piece of process-wide state: a signal handler can reach nothing else.
std::atomic<bool> gQuitSignal{false};
// A signal can interrupt a thread in the middle of an operation on the flag. With an atomic built
// on a lock, the handler could then wait forever for the thread it interrupted, so a platform
// without a lock-free bool must not compile.
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void onQuitSignal(int) {
  // Relaxed order is enough because the flag publishes no other data; a reader only needs to see
  // it turn true eventually.
  gQuitSignal.store(true, std::memory_order_relaxed);
}
}  // namespace

void installQuitSignals() {
  struct sigaction sa {};
  sa.sa_handler = onQuitSignal;
  sigemptyset(&sa.sa_mask);
  // The reset is per signal. After one SIGINT, another SIGINT ends the process at once, but a
  // first SIGTERM still reaches the handler and only sets the flag.
  sa.sa_flags = SA_RESETHAND;  // a second signal falls to the default: ends a stuck run
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
}

bool quitSignalled() {
  return gQuitSignal.load(std::memory_order_relaxed);
}
// Clears the flag only. A signal already delivered has fallen back to its default action, so
// installQuitSignals must be called again before that signal is caught once more.
void resetQuitSignal() {
  gQuitSignal.store(false);
}

// ---- parsing ----

std::string usage() {
  return "usage: sprintduel [--data-dir DIR] [--seed N] [--scene NAME|INDEX] [--size WxH]\n"
         "                  [--fullscreen] [--verbose] [--dev]\n"
         "       sprintduel --headless [--script FILE] [--frames N | --seconds S] [--dt S]\n"
         "                  [--dump-state FILE]\n"
         "       sprintduel --screenshot FILE [--frames N] [--script FILE]\n"
         "       sprintduel --bench-frames N\n"
         "       (window, --screenshot and --bench-frames also take --quality low|medium|high)\n"
         "       sprintduel [--data-dir DIR] prefs list | get KEY | set KEY int|float|string "
         "VALUE\n"
         "       sprintduel --help | --version\n"
         "\n"
         "  --data-dir DIR      the folder of the save (default $XDG_DATA_HOME/sprintduel,\n"
         "                      else ~/.local/share/sprintduel)\n"
         "  --seed N            seed of the random generator (default: from the clock)\n"
         "  --scene NAME|INDEX  the scene to start in (default: build index 0)\n"
         "  --size WxH          window or screen size in pixels (default 1280x720)\n"
         "  --fullscreen        play in full screen\n"
         "  --verbose           debug lines on stderr and in the log file too\n"
         "  --dev               testers' conveniences (+200 coins, unlocks without video)\n"
         "  --headless          run without a window, 1/60 s per frame unless --dt S (<= 1)\n"
         "  --script FILE       drive the headless run (or the frames of a screenshot) with a\n"
         "                      script, a file of at most 16 MB\n"
         "  --frames N          frames to run, up to 10^12 (headless: default as long as the\n"
         "                      script, or 1)\n"
         "  --seconds S         headless: run S seconds of frames\n"
         "  --dump-state FILE   headless: write the game's state as JSON when the run ends\n"
         "  --screenshot FILE   render the frames, save a PNG and exit\n"
         "  --bench-frames N    run N frames in a window and print the frame times; in a venue\n"
         "                      it drives the race (throttle from the green light) and stops\n"
         "                      3 s after the result screen, with figures per phase; the\n"
         "                      game is stepped 1/60 s a frame, so a --seed repeats a run\n"
         "  --quality LEVEL     low, medium or high drawing (default: low on a software\n"
         "                      renderer, high on a GPU and for screenshots)\n"
         "One game at a time per data folder; prefs set is refused while a game runs.\n"
         "Exit status: 0 done, 1 a script expectation failed, 2 bad usage, 3 the save or the\n"
         "data folder can't be used or another game holds it, or a content file (data/vehicles,\n"
         "data/venues) fails its check.\n";
}

namespace {

// Parser state for one argument list. It keeps a reference to the arguments, so the list must
// outlive it, and parseArgs fills the members by position, so their order matters. An empty error
// means success.
struct ArgParser {
  const std::vector<std::string>& args;
  CliOptions o;
  std::string error;
  std::vector<std::string> seen;

  // Returns false so that callers can write return fail(...) and unwind in one statement. The
  // first reason is kept, since a later one could only be a consequence of it.
  bool fail(std::string why) {
    if (error.empty()) error = std::move(why);
    return false;
  }

  // Records the bare flag without its value, so --seed=1 followed by --seed 2 counts as given
  // twice. The same list later answers has() and the checks on combinations.
  bool once(const std::string& flag) {
    for (auto& s : seen)
      if (s == flag) return fail(flag + " is given twice");
    seen.push_back(flag);
    return true;
  }

  bool parse() {
    for (size_t i = 0; i < args.size(); ++i) {
      const std::string& a = args[i];
      // The word is accepted once: after a first prefs command a second one falls through and is
      // reported as an unexpected argument. After --headless it still gets in here, so that mode()
      // can name the conflict.
      if (a == "prefs" && o.prefs.empty() && o.mode != CliOptions::Mode::Prefs) {
        if (!prefs(i)) return false;
        continue;
      }
      // The size test comes first because an argument may be an empty string. It also refuses a
      // lone dash.
      if (a.size() < 2 || a[0] != '-' || a == "--") return fail("unexpected argument '" + a + "'");
      std::string flag = a;
      std::optional<std::string> inlineValue;
      // Only long options can carry a value after an equals sign, and the split is at the first
      // one: --data-dir=a=b gives the value a=b. With --script= the value is present but empty,
      // which the option's own check refuses.
      if (size_t eq = a.find('='); a.rfind("--", 0) == 0 && eq != std::string::npos) {
        flag = a.substr(0, eq);
        inlineValue = a.substr(eq + 1);
      }
      auto value = [&](std::string& out) -> bool {
        if (inlineValue) {
          out = *inlineValue;
          return true;
        }
        // A following argument that starts with two dashes is taken for the next option, so
        // --script --dev complains about a missing value instead of opening a file called --dev. A
        // single dash passes: --seed -1 reaches the number check and gets its clearer message. A
        // value that really starts with two dashes needs the equals form.
        if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0)
          return fail(flag + " needs a value");
        // Moves the loop's own index, so the value is not parsed again as an argument.
        out = args[++i];
        return true;
      };
      auto noValue = [&]() -> bool {
        return inlineValue ? fail(flag + " takes no value") : once(flag);
      };
      std::string v;
      if (flag == "--help" || flag == "-h") {
        o.mode = CliOptions::Mode::Help;
        // Returning here also skips check(), so help is shown even after options that don't go
        // together. A mistake before --help has already ended the parse and is still reported.
        return true;  // the rest doesn't matter
      } else if (flag == "--version") {
        o.mode = CliOptions::Mode::Version;
        return true;
      } else if (flag == "--data-dir") {
        if (!once(flag) || !value(v)) return false;
        if (v.empty()) return fail("--data-dir needs a folder");
        o.dataDir = v;
      } else if (flag == "--seed") {
        if (!once(flag) || !value(v)) return false;
        auto n = parseInteger<uint64_t>(v);
        if (!n) return fail("--seed: '" + v + "' is not a whole number from 0 to 2^64-1");
        o.seed = *n;
      } else if (flag == "--scene") {
        if (!once(flag) || !value(v)) return false;
        if (v.empty()) return fail("--scene needs a scene name or build index");
        o.scene = v;
      } else if (flag == "--size") {
        if (!once(flag) || !value(v)) return false;
        size_t x = v.find('x');
        std::optional<int> w, h;
        // For 1280x720 the x is at index 4, so the parts are characters 0 to 3 and everything from
        // 5 on. Without an x both numbers stay empty and the test below refuses the text.
        if (x != std::string::npos) {
          w = parseInteger<int>(std::string_view(v).substr(0, x));
          h = parseInteger<int>(std::string_view(v).substr(x + 1));
        }
        constexpr int kMax = 16384;
        if (!w || !h || *w < 1 || *h < 1 || *w > kMax || *h > kMax)
          return fail("--size: '" + v + "' is not WIDTHxHEIGHT in pixels (1 to 16384 each)");
        // Width and height are set together or not at all; runCli relies on this when it tests
        // only the width.
        o.width = *w;
        o.height = *h;
      } else if (flag == "--fullscreen") {
        if (!noValue()) return false;
        o.fullscreen = true;
      } else if (flag == "--verbose") {
        if (!noValue()) return false;
        o.verbose = true;
      } else if (flag == "--dev") {
        if (!noValue()) return false;
        o.dev = true;
      } else if (flag == "--headless") {
        if (!noValue() || !mode(CliOptions::Mode::Headless, flag)) return false;
      } else if (flag == "--script") {
        if (!once(flag) || !value(v)) return false;
        if (v.empty()) return fail("--script needs a file");
        o.script = v;
      } else if (flag == "--dump-state") {
        if (!once(flag) || !value(v)) return false;
        if (v.empty()) return fail("--dump-state needs a file");
        o.dumpState = v;
      } else if (flag == "--frames") {
        if (!once(flag) || !value(v)) return false;
        auto n = parseInteger<int64_t>(v);
        // Zero frames pass here because a headless run may ask for none; check() is stricter for a
        // screenshot.
        if (!n || *n < 0 || *n > kMaxFrames)
          return fail("--frames: '" + v + "' is not a whole number from 0 to " +
                      std::to_string(kMaxFrames));
        o.frames = *n;
      } else if (flag == "--seconds") {
        if (!once(flag) || !value(v)) return false;
        auto s = parseFinite<double>(v);
        if (!s || *s < 0) return fail("--seconds: '" + v + "' is not a number of seconds >= 0");
        o.seconds = *s;
      } else if (flag == "--dt") {
        if (!once(flag) || !value(v)) return false;
        auto s = parseFinite<double>(v);
        if (!s || *s <= 0 || *s > kMaxDt)
          return fail("--dt: '" + v + "' is not a number of seconds > 0 and <= 1");
        o.dt = *s;
      } else if (flag == "--screenshot") {
        // The test for a repeated flag comes before mode(), so a second --screenshot is reported
        // as given twice and not as conflicting with itself.
        if (!once(flag) || !value(v) || !mode(CliOptions::Mode::Screenshot, flag)) return false;
        if (v.empty()) return fail("--screenshot needs a file");
        o.screenshot = v;
      } else if (flag == "--quality") {
        if (!once(flag) || !value(v)) return false;
        if (v != "low" && v != "medium" && v != "high")
          return fail("--quality: '" + v + "' is not low, medium or high");
        o.quality = v;
      } else if (flag == "--bench-frames") {
        if (!once(flag) || !value(v) || !mode(CliOptions::Mode::Bench, flag)) return false;
        auto n = parseInteger<int>(v);
        if (!n || *n < 1) return fail("--bench-frames: '" + v + "' is not a whole number >= 1");
        o.benchFrames = *n;
      } else {
        return fail("unknown option '" + flag + "'");
      }
    }
    // Combinations are judged only once every argument has been read, so the order of the options
    // makes no difference.
    return check();
  }

  bool mode(CliOptions::Mode m, const std::string& flag) {
    // Play is the default and stands for no mode chosen yet. The first mode flag claims it, and a
    // second is refused by name: --headless --screenshot a.png says that --screenshot can't be
    // combined with --headless.
    if (o.mode != CliOptions::Mode::Play)
      return fail(flag + " can't be combined with " + modeFlag(o.mode));
    o.mode = m;
    return true;
  }

  static std::string modeFlag(CliOptions::Mode m) {
    switch (m) {
      case CliOptions::Mode::Headless:
        return "--headless";
      case CliOptions::Mode::Screenshot:
        return "--screenshot";
      case CliOptions::Mode::Bench:
        return "--bench-frames";
      case CliOptions::Mode::Prefs:
        return "prefs";
      default:
        return "";
    }
  }

  // prefs SUB ARGS...: the arguments are taken as they are, even when they start with "--".
  bool prefs(size_t& i) {
    if (!mode(CliOptions::Mode::Prefs, "prefs")) return false;
    if (i + 1 >= args.size()) return fail("prefs needs list, get KEY or set KEY TYPE VALUE");
    const std::string& sub = args[++i];
    // The number of arguments still to come. On success the list therefore holds 1 entry for list,
    // 2 for get and 4 for set, and prefsCommand and checkPrefsSet index it on that promise without
    // testing its size.
    size_t wanted;
    if (sub == "list")
      wanted = 0;
    else if (sub == "get")
      wanted = 1;
    else if (sub == "set")
      wanted = 3;
    else
      return fail("prefs: unknown command '" + sub + "' (list, get or set)");
    o.prefs.push_back(sub);
    for (size_t k = 0; k < wanted; ++k) {
      if (i + 1 >= args.size())
        return fail(sub == "get" ? "prefs get needs KEY" : "prefs set needs KEY TYPE VALUE");
      o.prefs.push_back(args[++i]);
    }
    return true;
  }

  bool check() {
    using M = CliOptions::Mode;
    bool headless = o.mode == M::Headless;
    if (o.frames && o.seconds) return fail("--frames and --seconds can't be combined");
    // Compared as doubles, before anything is turned into a frame count. --seconds 10 --dt 0.5 is
    // 20 frames; a tiny step can push the quotient to infinity, which is also over the limit. The
    // step can't be zero, as --dt refuses that.
    if (o.seconds && *o.seconds / o.dt.value_or(1.0 / 60.0) > double(kMaxFrames))
      return fail("--seconds: " + formatSeconds(*o.seconds) +
                  " s is more frames than a run can hold (" + std::to_string(kMaxFrames) + ")");
    // Only the options that choose the save or the logging make sense here. The early return keeps
    // the mode checks below from having to allow for prefs.
    if (o.mode == M::Prefs) {
      for (auto& s : seen)
        if (s != "--data-dir" && s != "--verbose") return fail(s + " doesn't apply to prefs");
      return true;
    }
    for (const char* f : {"--dump-state", "--seconds", "--dt"})
      if (!headless && has(f)) return fail(std::string(f) + " needs --headless");
    if (has("--script") && !headless && o.mode != M::Screenshot)
      return fail("--script needs --headless or --screenshot");
    if (o.frames && !headless && o.mode != M::Screenshot)
      return fail("--frames needs --headless or --screenshot");
    // The upper bound also keeps the count within an int, to which runCli narrows it for the
    // desktop front end.
    if (o.mode == M::Screenshot && o.frames && (*o.frames < 1 || *o.frames > 1000000))
      return fail("--frames: a screenshot needs 1 to 1000000 frames");
    if (o.fullscreen && headless) return fail("--fullscreen needs a window, not --headless");
    if (has("--quality") && headless) return fail("--quality needs a window, not --headless");
    return true;
  }

  static std::string formatSeconds(double s) {
    char buf[32];
    // The short form keeps a huge value readable: 1e15 prints as 1e+15 and not as a long row of
    // digits with six decimals.
    std::snprintf(buf, sizeof buf, "%g", s);
    return buf;
  }

  bool has(const std::string& flag) const {
    for (auto& s : seen)
      if (s == flag) return true;
    return false;
  }
};

std::string typeHint(engine::PrefType t) {
  switch (t) {
    case engine::PrefType::Int:
      return "a whole number from -2147483648 to 2147483647";
    case engine::PrefType::Float:
      return "a finite number";
    case engine::PrefType::String:
      return "text";
  }
  return {};
}

// One field of a `prefs list` line: a backslash and control characters are escaped, so a
// stored tab or newline can't pass for the line's own.
std::string listEscaped(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char ch : s) {
    // With a signed char, the bytes of UTF-8 letters would be negative and pass the test for
    // control characters below; unsigned, they are 0x80 or more and are copied unchanged.
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        // Two hex digits, high half first: byte 0x1b gives 1 and 11, written as \x1b.
        if (c < 0x20 || c == 0x7f) {
          static constexpr char kHex[] = "0123456789abcdef";
          out += "\\x";
          out += kHex[c >> 4];
          out += kHex[c & 15];
        } else {
          out += ch;
        }
    }
  }
  return out;
}

int prefsCommand(engine::Engine& engine, const std::vector<std::string>& p, std::ostream& out,
                 std::ostream& err) {
  engine::PrefStore& store = engine.store();
  if (p[0] == "list") {
    for (const auto& [key, value] : store.entries())
      out << listEscaped(key) << '\t' << engine::typeName(engine::typeOf(value)) << '\t'
          << listEscaped(prefText(value)) << '\n';
    return kExitOk;
  }
  if (p[0] == "get") {
    // An empty result is a key with nothing to show, and it exits with the status of a failed
    // expectation, so a shell script can tell it from bad usage.
    auto text = prefDisplay(store, p[1]);
    if (!text) {
      err << "sprintduel: no preference '" << p[1]
          << "': it is not stored and is not a key of the game\n";
      return kExitExpectation;
    }
    out << *text << '\n';
    return kExitOk;
  }
  // set KEY TYPE VALUE; the arguments were checked before the save was opened.
  const std::string& key = p[1];
  const std::string& value = p[3];
  // The optionals are dereferenced without a test, which holds only because runCli has passed the
  // same arguments through checkPrefsSet. A failed write is not seen here; runCli asks the store
  // for it after the shutdown.
  switch (*engine::parseTypeName(p[2])) {
    case engine::PrefType::Int:
      store.setInt(key, *parseInteger<int32_t>(value));
      break;
    case engine::PrefType::Float:
      store.setFloat(key, *parseFinite<float>(value));
      break;
    case engine::PrefType::String:
      store.setString(key, value);
      break;
  }
  return kExitOk;
}

// The reason `prefs get` or `prefs set` arguments are refused, or empty.
std::string checkPrefsSet(const std::vector<std::string>& p, std::ostream& err) {
  if (p[0] == "get" && p[1].size() > kMaxKeyBytes)
    return "prefs get: the key is " + std::to_string(p[1].size()) + " bytes, over the limit of " +
           std::to_string(kMaxKeyBytes);
  if (p[0] != "set") return {};
  const std::string& key = p[1];
  if (key.empty()) return "prefs set: the key is empty";
  if (key.size() > kMaxKeyBytes)
    return "prefs set: the key is " + std::to_string(key.size()) + " bytes, over the limit of " +
           std::to_string(kMaxKeyBytes);
  auto type = engine::parseTypeName(p[2]);
  if (!type) return "prefs set: unknown type '" + p[2] + "' (int, float or string)";
  const std::string& v = p[3];
  bool ok = *type == engine::PrefType::String ||
            (*type == engine::PrefType::Int && parseInteger<int32_t>(v)) ||
            (*type == engine::PrefType::Float && parseFinite<float>(v));
  if (*type == engine::PrefType::String && v.size() > kMaxStringBytes)
    return "prefs set: the value is " + std::to_string(v.size()) +
           " bytes, over the limit of 65536 for a string";
  if (!ok)
    return "prefs set: '" + v + "' is not " + engine::typeName(*type) + " (" + typeHint(*type) +
           ")";
  // A warning only: the value is still stored with the type given, since the returned reason stays
  // empty.
  if (auto known = game::keys::typeOf(key); known && *known != *type)
    err << "sprintduel: note: the game reads " << key << " as " << engine::typeName(*known) << "\n";
  return {};
}

// The start scene's build index, or -1 when the build list has no such scene.
int startScene(const CliOptions& o, const engine::BuildList& list) {
  if (!o.scene) return list.size() > 0 ? 0 : -1;
  // Text that parses as a number is always an index, never a name. With three scenes, 2 is the
  // last valid index and 3 gives -1.
  if (auto n = parseInteger<int>(*o.scene)) return *n >= 0 && *n < list.size() ? *n : -1;
  return list.indexOf(*o.scene);
}

uint64_t clockSeed() {
  auto now = std::chrono::high_resolution_clock::now().time_since_epoch();
  uint64_t x = static_cast<uint64_t>(now.count());
  // splitmix64, so that runs started close together get unrelated seeds
  x += 0x9e3779b97f4a7c15ULL;
  // Shifting, xoring and multiplying by an odd number can each be undone in 64 bits, so different
  // clock counts never end in the same seed. The unsigned products wrap by definition.
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
  return x ^ (x >> 31);
}

int usageError(std::ostream& err, const std::string& why) {
  err << "sprintduel: " << why << "\n" << usage();
  return kExitUsage;
}

}  // namespace

ParsedArgs parseArgs(const std::vector<std::string>& args) {
  ArgParser p{args, {}, {}, {}};
  // The returned bool is dropped because the error text says the same: it is empty exactly when
  // the parse succeeded.
  p.parse();
  return {std::move(p.o), std::move(p.error)};
}

// The first source that applies wins: the option, then an absolute XDG_DATA_HOME, then a non-empty
// HOME. The path is only composed here, not created or tested.
std::optional<std::filesystem::path> dataFolder(const CliOptions& options) {
  if (options.dataDir) return *options.dataDir;
  // XDG: a relative value is to be ignored.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
    return std::filesystem::path(xdg) / "sprintduel";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local" / "share" / "sprintduel";
  return std::nullopt;
}

int runCli(int argc, char** argv, std::ostream& out, std::ostream& err,
           const engine::BuildList& buildList, const DesktopRunner& desktop) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return runCli(args, out, err, buildList, desktop);
}

int runCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
           const engine::BuildList& buildList, const DesktopRunner& desktop) {
  using M = CliOptions::Mode;
  ParsedArgs parsed = parseArgs(args);
  if (!parsed.error.empty()) return usageError(err, parsed.error);
  const CliOptions& o = parsed.options;
  if (o.mode == M::Help) {
    out << usage();
    return kExitOk;
  }
  if (o.mode == M::Version) {
    out << "sprintduel " << SD_VERSION << "\n";
    return kExitOk;
  }

  // Everything that can be refused is refused before the save is touched.
  if (o.mode == M::Prefs) {
    if (std::string why = checkPrefsSet(o.prefs, err); !why.empty()) return usageError(err, why);
  }
  int scene = -1;
  // A prefs command loads no scene, so it works even with an empty build list.
  if (o.mode != M::Prefs) {
    scene = startScene(o, buildList);
    if (scene < 0)
      return usageError(err, o.scene ? "no scene '" + *o.scene + "' in the build list"
                                     : std::string("the build list is empty"));
  }
  std::optional<headless::Program> program;
  if ((o.mode == M::Headless || o.mode == M::Screenshot) && !o.script.empty()) {
    program.emplace();
    std::string error;
    if (!headless::loadScript(o.script, *program, error, &buildList)) {
      err << error << "\n";
      return kExitUsage;
    }
  }
  bool windowed = o.mode == M::Play || o.mode == M::Screenshot || o.mode == M::Bench;
  if (windowed && !desktop) {
    err << "sprintduel: this build has no desktop front end (try --headless)\n";
    return kExitUsage;
  }
  auto dir = dataFolder(o);
  if (!dir) {
    err << "sprintduel: no data folder: HOME is not set; give --data-dir DIR\n";
    return kExitSave;
  }

  engine::EngineOptions eo;
  eo.seed = o.seed ? *o.seed : clockSeed();
  eo.verbose = o.verbose;
  eo.devTools = o.dev;
  if (o.width) {
    eo.screenWidth = *o.width;
    eo.screenHeight = *o.height;
  }
  int status = kExitOk;
  try {
    // Everything but reading the save holds the folder: a second game, or a prefs set while a
    // game runs, would overwrite the other's keys.
    engine::FolderLock lock;
    // Listing and reading go without the lock, so they still work beside a running game. The first
    // entry of prefs exists whenever the mode is Prefs, as the parser stores it before it
    // succeeds.
    if (o.mode != M::Prefs || o.prefs[0] == "set") {
      try {
        lock = engine::FolderLock::take(*dir);
      } catch (const engine::FolderBusy& busy) {
        err << "sprintduel: " << busy.what()
            << (o.mode == M::Prefs ? "; prefs set writes nothing while a game runs (prefs get and "
                                     "prefs list still work)\n"
                                   : "; one game at a time can use it\n");
        return kExitSave;
      }
    }
    // Declared after the lock, the engine is destroyed before it, also when an exception leaves
    // this block, so the folder stays held until the engine is gone.
    engine::Engine engine(buildList, eo);
    engine.openSave(*dir);
    if (!o.seed) engine.log().debug("seed " + std::to_string(eo.seed));  // to replay the run

    if (o.mode == M::Prefs) {
      status = prefsCommand(engine, o.prefs, out, err);
    } else {
      engine.loadSceneNow(scene);
      if (o.mode == M::Headless) {
        HeadlessOptions h;
        if (o.dt) h.dt = *o.dt;
        h.frames = o.frames;
        h.seconds = o.seconds;
        // Moved out, because the desktop branch that also reads the program can't run in the same
        // call.
        h.program = std::move(program);
        h.dumpPath = o.dumpState;
        h.quitRequested = quitSignalled;
        status = runHeadless(engine, h, err);
      } else {
        DesktopOptions d;
        if (o.width) {
          d.width = *o.width;
          d.height = *o.height;
        }
        d.fullscreen = o.fullscreen;
        d.screenshotPath = o.screenshot;
        // Zero stands for no --frames given. Only a screenshot can bring a count this far, and
        // check() has held it between 1 and 1000000.
        d.frames = o.frames ? static_cast<int>(*o.frames) : 0;
        d.benchFrames = o.benchFrames;
        d.quality = o.quality;
        d.programCacheDir = (*dir / "program-cache").string();
        d.quitRequested = quitSignalled;
        // A script drives the frames before the picture as it would a headless run; the
        // picture is taken only if every line of it has passed.
        std::optional<headless::ScriptRun> run;
        bool scriptFailed = false;
        if (program) {
          // The step is fixed because --dt is accepted only for headless runs. The callback below
          // refers to locals of this branch, so it may be called only while the desktop call
          // lasts.
          run.emplace(engine, *program, 1.0 / 60.0);
          d.beforeFrame = [&run, &scriptFailed, &err] {
            auto st = run->beforeFrame();
            // Only a failure stops the frames; a script that has reached its end lets the
            // remaining ones run.
            if (st != headless::ScriptRun::Status::Failed) return true;
            err << run->error() << "\n";
            scriptFailed = true;
            return false;
          };
        }
        status = desktop(engine, d);
        // A failure reported by the front end itself keeps its own status; the script's failure
        // replaces only a success.
        if (scriptFailed && status == kExitOk) status = kExitExpectation;
      }
    }
    // The shutdown must come before the question below, since a write error may turn up only while
    // the last changes are being saved. Such an error outranks the run's result: a failed
    // expectation, status 1, then ends as 3.
    engine.shutdown();
    if (std::string e = engine.store().lastError(); !e.empty()) {
      err << "sprintduel: the save in " << dir->string() << " could not be written: " << e << "\n";
      return kExitSave;
    }
  } catch (const engine::StoreError& e) {
    err << "sprintduel: " << e.what() << "\n";
    return kExitSave;
  } catch (const std::filesystem::filesystem_error& e) {
    err << "sprintduel: the data folder " << dir->string() << " can't be used: " << e.what()
        << "\n";
    return kExitSave;
  }
  return status;
}

}  // namespace app
