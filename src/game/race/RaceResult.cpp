/*
 * Polls until the recorder has settled and the result panel is visible, then fills the labels and
 * both speed plots in one pass. That pass combines the recorder's figures with the watchdog's
 * verdict and the finish line's win object, and writes the race count and any new personal best to
 * the store. The helpers format numbers, skip labels that are not wired and sample the traces for
 * the plots.
 */
#include "game/race/RaceResult.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "game/race/RaceRecorder.hpp"
#include "game/race/RaceWatchdog.hpp"
#include "game/race/baslaAracec.hpp"
#include "game/race/fihinish.hpp"
#include "game/race/race_keys.hpp"
#include "game/state/keys.hpp"
#include "platform/core/engine.hpp"
#include "platform/store/pref_store.hpp"
#include "platform/ui/ui.hpp"

namespace game {

namespace {

std::string fixed(float v, int decimals, const char* unit) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.*f%s", decimals, static_cast<double>(v), unit);
  return buf;
}
// A negative figure means not reached, so -1 gives "-" while 12.3456 gives "12.346 s".
std::string seconds(float v) {
  return v < 0 ? "-" : fixed(v, 3, " s");
}
void set(engine::Text* t, std::string s) {
  if (t) t->text = std::move(s);
}
const char* launchText(engine::LaunchKind k) {
  switch (k) {
    case engine::LaunchKind::Best:
      return "perfect";
    case engine::LaunchKind::Good:
      return "good";
    case engine::LaunchKind::Bog:
      return "bogged down";
    case engine::LaunchKind::Wheelspin:
      return "wheelspin";
    default:
      return "-";
  }
}

// Speed at time t of a trace (the nearest sample at or before it).
float speedAt(const std::vector<TraceSample>& trace, float t) {
  // Finds the first sample later than t, so the trace must be in time order. With samples at 0,
  // 0.02 and 0.04, t = 0.03 stops at 0.04 and the speed at 0.02 is returned.
  auto it = std::upper_bound(trace.begin(), trace.end(), t,
                             [](float x, const TraceSample& s) { return x < s.time; });
  // A time before the first sample takes that sample's speed.
  if (it == trace.begin()) return trace.empty() ? 0 : trace.front().speedKmh;
  return std::prev(it)->speedKmh;
}

void plot(const std::vector<engine::RectTransform*>& dots, const std::vector<TraceSample>& trace,
          float span, float top, float w, float h) {
  const size_t n = dots.size();
  for (size_t i = 0; i < n; ++i) {
    if (!dots[i]) continue;
    // Each dot stands for the middle of its slice of the span. With 10 dots, a span of 20 s and a
    // width of 400, dot 0 has share 0.05: it samples t = 1 s and sits at x = 20.
    const float share = (static_cast<float>(i) + 0.5f) / static_cast<float>(n);
    const float v = trace.empty() ? 0 : speedAt(trace, share * span);
    dots[i]->anchoredPosition = {share * w, h * std::clamp(v / top, 0.0f, 1.0f)};
    dots[i]->gameObject().setActive(!trace.empty());
  }
}

}  // namespace

void RaceResult::update() {
  if (!shown_ && recorder && recorder->settled() && resultPanel && resultPanel->activeInHierarchy())
    show();
}

void RaceResult::show() {
  // Set at once, so that later frames don't count the same race again.
  shown_ = true;
  const bool noWinner = watchdog && watchdog->noWinner();
  const bool won =
      !noWinner && finishLine && finishLine->kazandin && finishLine->kazandin->activeSelf();
  const RaceFigures& p = recorder->player();
  const RaceFigures& o = recorder->opponent();
  // Without a winner both times are dropped, whatever the recorder holds, which also rules out a
  // margin and a new best.
  float pt = noWinner ? -1 : p.raceTime, ot = noWinner ? -1 : o.raceTime;
  // Two noses in the same physics step: the finish's decision stands.
  if (pt >= 0 && ot >= 0) {
    // The loser's time is raised to the winner's where needed: a win in 12.34 against 12.32 shows
    // 12.34 for both and a margin of zero.
    if (won) ot = std::max(ot, pt);
    if (!won) pt = std::max(pt, ot);
  }
  set(playerTime, pt < 0 ? "did not finish" : seconds(pt));
  set(opponentTime, ot < 0 ? "did not finish" : seconds(ot));
  set(margin, pt >= 0 && ot >= 0 ? seconds(std::abs(ot - pt)) : "-");
  set(prize, won ? "+" + std::to_string(store().getInt(keys::Randomprcie)) : "No prize");

  set(reaction, p.launched ? seconds(p.reactionTime) : "-");
  std::string l = launchText(p.launch);
  if (p.launch != engine::LaunchKind::None) l += " (" + fixed(p.launchRevs * 100, 0, "%)");
  set(launch, l);
  set(zeroTo100, seconds(p.zeroTo100));
  // A strip shorter than 402.336 m has no quarter mile, so its own length, finish time and finish
  // speed fill those labels.
  const bool quarter = recorder->trackLength >= RaceRecorder::kQuarterMile;
  set(distanceTitle, quarter ? "Quarter mile" : fixed(recorder->trackLength, 0, " m"));
  const float et = quarter ? p.quarterMileTime : p.finishTime;
  const float trap = quarter ? p.quarterMileSpeed : p.finishSpeed;
  set(distanceTime, noWinner ? "-" : seconds(et));
  set(trapSpeed, et < 0 || noWinner ? "-" : fixed(trap, 0, " km/h"));
  set(topSpeed, fixed(p.topSpeed, 0, " km/h"));
  set(peakHeat, fixed(p.peakHeat, 0, ""));

  // Races run, for the result screen's advertising; and the personal best.
  store().setInt(race_keys::racesRun, store().getInt(race_keys::racesRun) + 1);
  // The set-up's index is preferred because it has already fallen back to 0 for a vehicle the
  // scene doesn't have.
  const int vehicle = setup ? setup->secildi : store().getInt(keys::secili);
  const std::string key = race_keys::best(sceneManager().activeSceneName(), vehicle);
  const float old = store().getFloat(key);
  // A missing time is -1 and never counts; a stored value of zero or less means there is no best
  // yet.
  if (pt > 0 && (old <= 0 || pt < old)) {
    store().setFloat(key, pt);
    newBest_ = true;
    set(best, old > 0 ? "New best! " + seconds(pt) + " (was " + seconds(old) + ")"
                      : "New best! " + seconds(pt));
  } else {
    set(best, old > 0 ? "Best here: " + seconds(old) : "");
  }

  // Both speeds up to the moment the result showed.
  float span = 1, top = 0;
  for (const RaceFigures* f : {&p, &o})
    if (!f->trace.empty()) {
      span = std::max(span, f->trace.back().time);
      for (const TraceSample& s : f->trace) top = std::max(top, s.speedKmh);
    }
  // Rounds the axis up to a multiple of 50, so 183 km/h gives 200. The minimum of 50 keeps plot
  // from dividing by zero when nothing moved.
  top = std::max(50.0f, std::ceil(top / 50) * 50);
  plot(playerPlot, p.trace, span, top, plotWidth, plotHeight);
  plot(opponentPlot, o.trace, span, top, plotWidth, plotHeight);
  set(plotScale, fixed(top, 0, " km/h"));
  set(plotTime, fixed(span, 1, " s"));
}

}  // namespace game
