/*
 * Gathers frame timings and reports their medians and 99th percentiles as JSON. frameDone adds
 * samples, json ranks copies of them through quantile, and reset drops them while keeping the last
 * start and first-interactive times.
 */
#include "app/web/web_frame_stats.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/headless/state_dump.hpp"

namespace app::web {

void FrameStats::frameDone(double startMs, double endMs, int w, int h) {
  if (firstInteractiveMs < 0) firstInteractiveMs = endMs;
  // The first call has no earlier start to measure from, so it adds work time but no interval.
  if (lastStart >= 0) intervalMs.push_back(startMs - lastStart);
  workMs.push_back(endMs - startMs);
  lastStart = startMs;
  width = w;
  height = h;
}

void FrameStats::reset() {
  intervalMs.clear();
  workMs.clear();
}

double quantile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  // Ranks count from 1: ten samples at q = 0.99 give ceil(9.9) = 10, the largest. The clamp lifts
  // rank 0, from q = 0, to 1.
  size_t i = static_cast<size_t>(std::ceil(q * double(v.size())));
  return v[std::clamp<size_t>(i, 1, v.size()) - 1];
}

std::string FrameStats::json() const {
  char buf[512];
  std::snprintf(buf, sizeof buf,
                "{\"count\":%zu,\"medianMs\":%.2f,\"p99Ms\":%.2f,\"workMedianMs\":%.2f,"
                "\"workP99Ms\":%.2f,\"firstInteractiveMs\":%.1f,\"width\":%d,\"height\":%d,"
                "\"lowQuality\":%s,\"renderer\":",
                intervalMs.size(), quantile(intervalMs, 0.5), quantile(intervalMs, 0.99),
                quantile(workMs, 0.5), quantile(workMs, 0.99), firstInteractiveMs, width, height,
                lowQuality ? "true" : "false");
  // Appended outside buf, so a long renderer name can't be cut off.
  return std::string(buf) + jsonString(renderer) + "}";
}

}  // namespace app::web
