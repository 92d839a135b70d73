#pragma once
// Frame times as the player sees them in the page: the time from one main-loop callback to the
// next (the browser's frame), and the time spent inside the callback.
#include <string>
#include <vector>

namespace app::web {

struct FrameStats {
  std::vector<double> intervalMs;  // since the previous callback's start
  std::vector<double> workMs;      // inside the callback
  double lastStart = -1;
  double firstInteractiveMs = -1;  // from the page's navigation start to the first frame drawn
  int width = 0, height = 0;
  std::string renderer;
  bool lowQuality = false;

  void frameDone(double startMs, double endMs, int w, int h);
  void reset();
  // {"count","medianMs","p99Ms","workMedianMs","firstInteractiveMs","width","height",...}
  std::string json() const;
};

// The q-quantile (0..1) of `v`, nearest rank; 0 for none.
double quantile(std::vector<double> v, double q);

}  // namespace app::web
