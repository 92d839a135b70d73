/*
 * Reads this process's age and memory from Linux's /proc and turns a run's per-frame samples into
 * a text report. FrameReport::format() reduces the sample lists with percentile(), phase by phase
 * if any frame belonged to a race, then over the whole run. The /proc readers are independent of
 * it: the report holds age and memory as plain numbers.
 */
#include "app/desktop/frame_report.hpp"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>

namespace app::desktop {

// Sorts its own copy, so the caller's samples stay in frame order, which format() needs to pair
// them with phases. The rank is rounded up and held to 1..n: of 10 values, p = 50 takes the 5th
// smallest and p = 99 the 10th (9.9 rounded up).
double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  double rank = std::ceil(p / 100.0 * static_cast<double>(v.size()));
  size_t i = static_cast<size_t>(std::clamp(rank, 1.0, static_cast<double>(v.size()))) - 1;
  return v[i];
}

double residentMegabytes() {
  std::ifstream f("/proc/self/statm");
  long size = 0, resident = 0;
  if (!(f >> size >> resident)) return 0;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) /
         (1024.0 * 1024.0);
}

double msSinceProcessStart() {
  std::ifstream f("/proc/self/stat");
  std::string all((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  // The command name may hold spaces; the fields after it are counted from its closing ')'.
  size_t close = all.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream rest(all.substr(close + 2));
  std::string field;
  unsigned long long start = 0;
  // The text after the ')' starts at field 3, hence the count. Field 22 is the start time in clock
  // ticks since boot; if the line ends early, `start` stays 0 and the result is -1.
  for (int i = 3; i <= 22 && rest >> field; ++i)
    if (i == 22) start = std::stoull(field);
  if (!start) return -1;
  timespec now{};
  // The start time counts suspended time too, so it needs CLOCK_BOOTTIME; CLOCK_MONOTONIC stands
  // still during suspend.
  if (clock_gettime(CLOCK_BOOTTIME, &now) != 0) return -1;
  double nowMs = static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
  double startMs = static_cast<double>(start) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
  return nowMs - startMs;
}

const char* phaseName(Phase p) {
  switch (p) {
    case Phase::Countdown:
      return "countdown";
    case Phase::Race:
      return "race";
    case Phase::Result:
      return "result";
    case Phase::Run:
      break;
  }
  return "run";
}

std::string FrameReport::format() const {
  char buf[1024];
  double med = percentile(frameMs, 50), p99 = percentile(frameMs, 99);
  double emed = percentile(engineMs, 50), ep99 = percentile(engineMs, 99);
  std::snprintf(buf, sizeof buf,
                "frame-time report: %zu frames of scene \"%s\" at %dx%d, %s quality, 3D at %.2f "
                "scale (%s, %s)\n",
                frameMs.size(), scene.c_str(), width, height, quality.c_str(), renderScale,
                renderer.c_str(), driver.c_str());
  std::string out = buf;
  // A venue's race, phase by phase, when the run went through them.
  bool race = false;
  for (Phase p : phases) race = race || p != Phase::Run;
  if (race) {
    for (Phase p : {Phase::Countdown, Phase::Race, Phase::Result}) {
      std::vector<double> in;
      // Both lengths bound the loop: a frame without a phase is left out here but still counts in
      // the run's totals.
      for (size_t i = 0; i < frameMs.size() && i < phases.size(); ++i)
        if (phases[i] == p) in.push_back(frameMs[i]);
      if (in.empty()) {
        std::snprintf(buf, sizeof buf, "  %-24s not reached\n",
                      (std::string(phaseName(p)) + ":").c_str());
      } else {
        std::snprintf(buf, sizeof buf,
                      "  %-24s median %.2f ms, 99th percentile %.2f ms (%zu frames)\n",
                      (std::string(phaseName(p)) + ":").c_str(), percentile(in, 50),
                      percentile(in, 99), in.size());
      }
      out += buf;
    }
  }
  // Percentile 100 is the maximum. The engine's share compares medians, so 2 ms in a 16 ms frame
  // prints 12.5%.
  std::snprintf(buf, sizeof buf,
                "  frame time:              median %.2f ms, 99th percentile %.2f ms\n"
                "  engine and scripts:      median %.3f ms, 99th percentile %.3f ms (%.1f%% of "
                "the median frame)\n"
                "  draw calls of the 3D view: median %.0f, most %.0f\n"
                "  triangles of the 3D view: median %.0f, most %.0f\n"
                "  first interactive frame: %.0f ms after the process started\n"
                "  resident memory:         %.1f MB\n",
                med, p99, emed, ep99, med > 0 ? emed / med * 100.0 : 0.0, percentile(drawCalls, 50),
                percentile(drawCalls, 100), percentile(triangles, 50), percentile(triangles, 100),
                firstInteractiveMs, residentMb);
  out += buf;
  return out;
}

}  // namespace app::desktop
