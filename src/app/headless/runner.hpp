#pragma once
// Runs the game without a window: fixed frame time, an optional script, an optional state dump.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>

#include "app/headless/script.hpp"

namespace engine {
class Engine;
}

namespace app {

struct HeadlessOptions {
  double dt = 1.0 / 60.0;         // seconds per frame
  std::optional<int64_t> frames;  // run this many frames
  std::optional<double> seconds;  // or this long (rounded up to whole frames)
  std::string scriptPath;         // parsed here unless `program` is given
  std::optional<headless::Program> program;
  std::string dumpPath;                 // the state dump, written after the run when set
  std::function<bool()> quitRequested;  // checked before every frame (signals)
};

// How long a run lasts: --frames N frames, or --seconds S worth of frames; with neither, as
// long as the script, or one frame without a script. A run that ends before its script is a
// failure (exit status 1) naming the line it stopped at. Returns the exit status: 0 done,
// 1 an expectation or a script line failed, 2 the script is malformed or the dump can't be
// written. Messages go to `err`.
int runHeadless(engine::Engine& engine, const HeadlessOptions& options, std::ostream& err);

}  // namespace app
