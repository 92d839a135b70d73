/*
 * Steps the engine with a fixed frame time until a frame limit, the end of the script, a quit
 * request or a failure stops it. The script gets its turn before each frame and also once more
 * when no frame may follow, so expectations after the last frame are still checked. The state dump
 * comes last, even after a failed run.
 */
#include "app/headless/runner.hpp"

#include <cmath>
#include <fstream>
#include <limits>
#include <ostream>

#include "app/headless/state_dump.hpp"
#include "platform/core/engine.hpp"

namespace app {

namespace {

bool writeFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out << text;
  // Flushed before the test, since a full disk may show up when the buffer is written out and the
  // destructor would hide it.
  out.flush();
  return static_cast<bool>(out);
}

}  // namespace

int runHeadless(engine::Engine& engine, const HeadlessOptions& options, std::ostream& err) {
  std::optional<headless::Program> loaded;
  const headless::Program* program = options.program ? &*options.program : nullptr;
  if (!program && !options.scriptPath.empty()) {
    loaded.emplace();
    std::string error;
    if (!headless::loadScript(options.scriptPath, *loaded, error, &engine.scenes().buildList())) {
      err << error << "\n";
      return 2;
    }
    program = &*loaded;
  }

  // -1: as long as the script.
  int64_t limit = program ? -1 : 1;
  if (options.frames) limit = *options.frames;
  if (options.seconds) {
    // The small subtraction absorbs rounding: a quotient a hair over 120 gives 120 frames, not
    // 121. The test !(n > 0) below also turns NaN into 0.
    double n = std::ceil(*options.seconds / options.dt - 1e-9);
    // The command line refuses more; a caller that asks anyway gets the most an int64 holds.
    limit = !(n > 0)      ? 0
            : n >= 9.2e18 ? std::numeric_limits<int64_t>::max()
                          : static_cast<int64_t>(n);
  }

  std::optional<headless::ScriptRun> run;
  if (program) run.emplace(engine, *program, options.dt);

  int status = 0;
  int64_t ran = 0;
  bool interrupted = false;  // by a signal, not by the game asking to quit
  for (;;) {
    interrupted = interrupted || (options.quitRequested && options.quitRequested());
    bool mayRun = !interrupted && !engine.quitRequested() && (limit < 0 || ran < limit);
    if (run) {
      auto st = run->beforeFrame(mayRun);
      if (st == headless::ScriptRun::Status::Failed) {
        err << run->error() << "\n";
        status = 1;
        break;
      }
      if (st == headless::ScriptRun::Status::Pending) {
        err << run->where() << ": not reached: the run "
            << (interrupted ? "was interrupted" : "ended") << " after " << ran << " frames\n";
        status = 1;
        break;
      }
      // With a frame limit the run goes on after the script until the limit is reached.
      if (st == headless::ScriptRun::Status::Finished && limit < 0) break;
    }
    if (!mayRun) {
      if (interrupted && status == 0) err << "sprintduel: interrupted after " << ran << " frames\n";
      break;
    }
    engine.frame(options.dt);
    ++ran;
  }

  if (!options.dumpPath.empty() && !writeFile(options.dumpPath, stateDump(engine))) {
    err << "sprintduel: cannot write the state dump " << options.dumpPath << "\n";
    // A script failure keeps its status 1 even when the dump fails too.
    if (status == 0) status = 2;
  }
  return status;
}

}  // namespace app
