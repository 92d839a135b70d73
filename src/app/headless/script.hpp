#pragma once
// The headless script language: one command a line, run in order between frames.
//
//   wait SECONDS | frames N | click NAME | tap X Y | drag X1 Y1 X2 Y2 SECONDS | type TEXT
//   key down|up KEY | hold KEY SECONDS | ad finish|close | scene NAME
//   expect active|inactive NAME | expect text NAME TEXT | expect pref KEY VALUE
//   expect scene NAME
//
// A NAME is one word, or a double-quoted string with \" and \\ escapes. TEXT and VALUE are the
// rest of the line, trimmed, and may be quoted the same way to keep spaces or to be empty.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.hpp"
#include "platform/input/input.hpp"

namespace engine {
class Engine;
class BuildList;
}  // namespace engine

namespace app::headless {

enum class Op {
  Wait,
  Frames,
  Click,
  Tap,
  Drag,
  Type,
  KeyDown,
  KeyUp,
  Hold,
  AdFinish,
  AdClose,
  Scene,
  ExpectActive,
  ExpectInactive,
  ExpectText,
  ExpectPref,
  ExpectScene,
};

struct Command {
  Op op = Op::Frames;
  int line = 0;
  std::string name;  // object, scene or key name
  std::string text;  // typed text, expected text or value
  engine::Vec2 from{0, 0};
  engine::Vec2 to{0, 0};
  double seconds = 0;
  int64_t count = 0;  // frames
  engine::Key key = engine::Key::Unknown;
};

// What one script can ask for; more is a malformed script, refused before anything runs.
inline constexpr size_t kMaxScriptBytes = 16u << 20;
inline constexpr int64_t kMaxScriptFrames = 1'000'000'000'000;
inline constexpr double kMaxScriptSeconds = 1e9;

struct Program {
  std::string file;  // as given, for messages
  std::vector<Command> commands;
};

// Parses the whole text. On a malformed line returns false with `error` = "FILE:LINE: reason".
// With a build list, `scene` lines naming a scene that is not in it are malformed too.
bool parseScript(std::string_view text, const std::string& file, Program& out, std::string& error,
                 const engine::BuildList* scenes = nullptr);
// Reads and parses a file; a file that can't be read is an error too ("FILE: reason").
bool loadScript(const std::string& path, Program& out, std::string& error,
                const engine::BuildList* scenes = nullptr);

// Runs a program against an engine, one step before each frame. Commands that act (click, tap,
// type, key, ad, scene) each take effect in the frame that follows them; `expect` lines check
// the state left by the frames so far and take no frame.
class ScriptRun {
 public:
  ScriptRun(engine::Engine& engine, const Program& program, double dt);

  enum class Status {
    Ready,     // a step was applied; run one frame
    Finished,  // every line is done
    Pending,   // a line needs a frame, but none may run
    Failed,    // see error()
  };
  // Called before each frame. With mayRun false nothing that needs a frame is applied, but
  // `expect` lines reached are still checked.
  Status beforeFrame(bool mayRun = true);

  const std::string& error() const { return error_; }  // "FILE:LINE: ..."
  // The line the run stands at ("FILE:LINE"), for messages about an unfinished script.
  std::string where() const;

 private:
  int64_t stepsOf(const Command& c) const;
  bool applyStep(const Command& c, int64_t step);  // false on a failure at run time
  bool check(const Command& c);                    // an expect line; false when it fails
  int64_t framesFor(double seconds) const;
  bool fail(const Command& c, const std::string& what);

  engine::Engine& engine_;
  const Program& program_;
  double dt_;
  size_t pc_ = 0;
  int64_t step_ = 0;
  std::string error_;
};

}  // namespace app::headless
