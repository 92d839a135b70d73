#pragma once
// The command line of sprintduel: parsing, usage, the prefs subcommands and the choice of
// front end. Everything reaches the outside through the streams and the build list given, so
// tests run it in-process with scenes of their own.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "app/desktop/desktop.hpp"
#include "platform/core/engine.hpp"

namespace engine {
class Engine;
}

namespace app {

// Exit statuses.
inline constexpr int kExitOk = 0;
inline constexpr int kExitExpectation = 1;  // a script's expectation failed (or prefs get: no key)
inline constexpr int kExitUsage = 2;
inline constexpr int kExitSave = 3;  // the save or the data folder can't be used, or is in use

// What a run and the save can hold; anything beyond is refused before anything runs.
inline constexpr int64_t kMaxFrames = 1'000'000'000'000;  // about 500 years at 60 frames a second
inline constexpr double kMaxDt = 1.0;                     // seconds per headless frame
inline constexpr size_t kMaxKeyBytes = 256;
inline constexpr size_t kMaxStringBytes = 64 * 1024;

struct CliOptions {
  enum class Mode { Play, Headless, Screenshot, Bench, Prefs, Help, Version };
  Mode mode = Mode::Play;

  std::optional<std::filesystem::path> dataDir;
  std::optional<uint64_t> seed;
  std::optional<std::string> scene;  // a name, or a build index in decimal
  std::optional<int> width, height;
  bool fullscreen = false;
  bool verbose = false;
  bool dev = false;  // testers' conveniences in the game

  // --headless
  std::string script;
  std::string dumpState;
  std::optional<int64_t> frames;  // also --screenshot
  std::optional<double> seconds;
  std::optional<double> dt;

  std::string screenshot;
  int benchFrames = 0;
  std::string quality;  // --quality: "low", "medium", "high"; empty picks by itself

  // prefs: {"list"}, {"get", KEY} or {"set", KEY, TYPE, VALUE}
  std::vector<std::string> prefs;
};

struct ParsedArgs {
  CliOptions options;
  std::string error;  // one line; empty when the arguments are good
};

// `args` without the program name.
ParsedArgs parseArgs(const std::vector<std::string>& args);
std::string usage();

// The data folder: --data-dir, else $XDG_DATA_HOME/sprintduel, else ~/.local/share/sprintduel.
// nullopt when none can be found (no HOME).
std::optional<std::filesystem::path> dataFolder(const CliOptions& options);

// Runs the desktop front end; empty in a build without one.
using DesktopRunner = std::function<int(engine::Engine&, const DesktopOptions&)>;

// The whole program. Returns the exit status.
int runCli(int argc, char** argv, std::ostream& out, std::ostream& err,
           const engine::BuildList& buildList, const DesktopRunner& desktop = {});
int runCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
           const engine::BuildList& buildList, const DesktopRunner& desktop = {});

// SIGINT and SIGTERM ask the running loop to stop, so the save is flushed on the way out. The
// handler only sets a flag; a second signal of the same kind ends the process at once.
void installQuitSignals();
bool quitSignalled();
void resetQuitSignal();  // for tests

}  // namespace app
