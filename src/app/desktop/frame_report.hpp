#pragma once
// The frame-time report of --bench-frames: how long frames take, in each phase of a race and
// over the run, how much of that is the engine and the scripts, how soon the first frame could
// take input, and memory.
#include <string>
#include <vector>

namespace app::desktop {

// What a frame showed: a venue's countdown, its race, its result screen, or any other scene.
enum class Phase { Run, Countdown, Race, Result };
const char* phaseName(Phase p);

struct FrameReport {
  std::vector<double> frameMs;     // whole frames: events, engine, sound, drawing, present
  std::vector<double> engineMs;    // engine.frame(): the simulation and the scripts
  std::vector<Phase> phases;       // one per frame
  double firstInteractiveMs = -1;  // from process start to the first frame shown
  double residentMb = 0;
  int width = 0, height = 0;
  float renderScale = 1;          // of the 3D view
  std::vector<double> drawCalls;  // of each frame's 3D view
  std::vector<double> triangles;  // of each frame's 3D view (and its shadow map)
  std::string renderer, driver, scene, quality;

  std::string format() const;
};

// The p-th percentile (0..100) of `v`, nearest rank; 0 for an empty list.
double percentile(std::vector<double> v, double p);
// Resident memory of this process, from /proc/self/statm; 0 where unknown.
double residentMegabytes();
// Milliseconds since this process started, from /proc/self/stat; -1 where unknown.
double msSinceProcessStart();

}  // namespace app::desktop
