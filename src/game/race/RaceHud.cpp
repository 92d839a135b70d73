/*
 * Reads the player's vehicle controller every frame and turns its state into texts, bar widths,
 * marker positions and colours. start hides the ratings and places the heat danger zone; update
 * finds the cars by tag, refreshes the gauges, and then handles the start lights and the two
 * ratings. Launches and upshifts are noticed by comparing the controller's running counts with the
 * counts remembered here, so each event is rated once. A rating's show time doubles as its state,
 * with -1 meaning that none is up.
 */
#include "game/race/RaceHud.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/race/RaceRecorder.hpp"
#include "game/race/baslaAracec.hpp"
#include "game/race/startTimer.hpp"
#include "platform/core/time.hpp"
#include "platform/ui/ui.hpp"
#include "platform/vehicle/player_driver.hpp"
#include "platform/vehicle/vehicle_controller.hpp"

namespace game {

namespace {

constexpr engine::Vec4 kOff{0.16f, 0.16f, 0.18f, 1};
constexpr engine::Vec4 kAmber{1, 0.72f, 0.1f, 1};
constexpr engine::Vec4 kGreen{0.2f, 0.95f, 0.35f, 1};
constexpr engine::Vec4 kShift{0.2f, 0.6f, 1, 1};

// Rounds to the nearest whole number rather than cutting off, so 99.6 shows as 100.
std::string whole(float v) {
  return std::to_string(static_cast<int>(std::lround(v)));
}

// Sets a bar's width; the clamp keeps a value beyond the scale from drawing outside the track.
void fill(engine::RectTransform* r, float width, float share) {
  if (r) r->sizeDelta.x = width * engine::clamp01(share);
}
// Moves a mark along the bar instead of resizing it, with the same clamp.
void at(engine::RectTransform* r, float width, float share) {
  if (r) r->anchoredPosition.x = width * engine::clamp01(share);
}

bool on(const engine::GameObject* o) {
  return o && o->activeInHierarchy();
}

}  // namespace

// Works on the relative distance from the best revs. With a best of 6000, 6150 is 2.5% off and
// perfect, 6400 is 6.7% off and good, and 5000 is early. A best of 0 or less counts as 100% off,
// which also avoids dividing by zero.
ShiftRating rateShift(float rpm, float best) {
  const float off = best > 0 ? std::abs(rpm - best) / best : 1;
  if (off <= 0.03f) return ShiftRating::Perfect;
  if (off <= 0.08f) return ShiftRating::Good;
  return rpm < best ? ShiftRating::Early : ShiftRating::Late;
}

const char* shiftRatingText(ShiftRating r) {
  switch (r) {
    case ShiftRating::Perfect:
      return "Perfect shift!";
    case ShiftRating::Good:
      return "Good shift";
    case ShiftRating::Early:
      return "Early shift";
    default:
      return "Late shift";
  }
}

// The scale ends 25 above the threshold, and never below 125: a threshold of 120 gives 145, while
// 80 or no setup gives 125. This keeps it above heatLow, so the divisions by their difference
// hold.
float RaceHud::heatHigh() const {
  int t = setup ? setup->threshold() : 0;
  return static_cast<float>(std::max(t, 100)) + 25;
}

void RaceHud::start() {
  if (launchRating) launchRating->gameObject().setActive(false);
  if (shiftRating) shiftRating->gameObject().setActive(false);
  setActive(startLights, false);
  if (heatDanger && setup) {
    // The engine may blow from the car's threshold on.
    float from = (static_cast<float>(setup->threshold()) - heatLow()) / (heatHigh() - heatLow());
    // With a threshold of 120 the scale runs from 50 to 145, so the zone starts at 70/95 of the
    // bar: about 147 of 200, leaving 53 for its width.
    heatDanger->anchoredPosition.x = heatBarWidth * engine::clamp01(from);
    heatDanger->sizeDelta.x = heatBarWidth * (1 - engine::clamp01(from));
  }
}

void RaceHud::update() {
  // The position at the moment the car is found becomes its start line, so progress is measured
  // from there.
  if (!car_ || !car_->activeInHierarchy()) {
    car_ = findWithTag("PlayerLog");
    if (car_) carLine_ = car_->transform().position();
  }
  if (!rival_ || !rival_->activeInHierarchy()) {
    rival_ = findWithTag("Enemya");
    if (rival_) rivalLine_ = rival_->transform().position();
  }
  auto* c = engine::componentOf<engine::VehicleController>(car_);
  // Without a player car to read, every gauge keeps its last state.
  if (!c) return;
  const float trackLength = recorder ? recorder->trackLength : 0;
  auto progress = [&](engine::RectTransform* m, engine::GameObject* o, engine::Vec3 line) {
    if (!m || !o || trackLength <= 0) return;
    // Only travel along the car's forward axis counts; sideways drift adds nothing.
    float d = glm::dot(o->transform().position() - line, o->transform().forward());
    m->anchoredPosition.x = progressWidth * engine::clamp01(d / trackLength);
  };
  progress(playerMarker, car_, carLine_);
  progress(opponentMarker, rival_, rivalLine_);
  const float now = static_cast<float>(time().timeSinceSceneLoad);
  // The floor of 1 keeps the rev shares finite when the spec has no limit set.
  const float limiter = std::max(c->spec.maxRpm, 1.0f);
  const float share = c->rpm() / limiter;

  if (speed) speed->text = whole(c->speedKmh());
  if (gear) gear->text = c->shifting() ? "-" : std::to_string(c->gear());
  if (rpm) rpm->text = whole(c->rpm()) + " rpm";
  fill(revFill, barWidth, share);
  // The top gear has no change up left, so the shift mark and the light stay off there.
  const bool top = c->gear() >= c->gearCount();
  const float best = c->bestShiftRpmOf(c->gear());
  at(shiftMark, barWidth, best / limiter);
  if (shiftMark) shiftMark->gameObject().setActive(!top);
  if (shiftLight) shiftLight->color = !top && c->rpm() >= best ? kShift : kOff;
  // Creeping up to the barrier counts as a move off too; only one after the green is the start.
  if (greenLaunches_ < 0 && countdown && countdown->ended()) greenLaunches_ = c->lastLaunch().count;
  // After the green, a launch raises the count for good, so a car that stops again down the track
  // doesn't bring the launch zone back.
  const bool atLine =
      c->atRest() && (greenLaunches_ < 0 || c->lastLaunch().count == greenLaunches_);
  if (launchZone) {
    launchZone->gameObject().setActive(atLine);
    // bestFrom and bestTo are used as shares of the rev bar, so the zone lines up with revFill.
    launchZone->anchoredPosition.x = barWidth * c->launchModel.bestFrom;
    launchZone->sizeDelta.x = barWidth * (c->launchModel.bestTo - c->launchModel.bestFrom);
  }

  const float h = c->engineHeat();
  if (heat) heat->text = "Heat " + whole(h);
  fill(heatFill, heatBarWidth, (h - heatLow()) / (heatHigh() - heatLow()));
  if (heatFill)
    if (auto* img = heatFill->gameObject().getComponent<engine::Image>()) {
      // Fades from green at 60 to red at 25 below the top of the scale. With a top of 145, a heat
      // of 90 gives t = 0.5 and the colour 0.6, 0.5, 0.2.
      float t = engine::clamp01((h - 60) / std::max(heatHigh() - 25 - 60, 1.0f));
      img->color = {0.2f + 0.8f * t, 0.8f - 0.6f * t, 0.2f, 1};
    }

  setActive(nitroGroup, c->nitrous);
  fill(nitroFill, nitroBarWidth,
       c->spec.nitrousTank > 0 ? c->nitrousLeft() / c->spec.nitrousTank : 0);
  if (nitrous) nitrous->text = c->nitrousBurning() ? "NITRO!" : "N2O";

  // The start lights: the countdown's three lamps as ambers, the green when the barrier goes.
  if (countdown) {
    const float left = countdown->remaining();
    // The lamps appear for the last three seconds and stay until 1.5 seconds past zero, so the
    // green can be seen.
    setActive(startLights, left <= 3 && left > -1.5f);
    const std::array<bool, 4> lit{on(countdown->y1), on(countdown->y2), on(countdown->y3),
                                  countdown->ended()};
    for (size_t i = 0; i < lights.size(); ++i)
      if (lights[i]) lights[i]->color = lit[i] ? (i == 3 ? kGreen : kAmber) : kOff;
  }

  // How the car got away, once it has.
  if (!launchDone_ && greenLaunches_ >= 0 && c->lastLaunch().count > greenLaunches_) {
    // Only the first launch after the green is rated; later ones leave the text alone.
    launchDone_ = true;
    if (launchRating) {
      switch (c->lastLaunch().kind) {
        case engine::LaunchKind::Best:
          launchRating->text = "Perfect launch!";
          break;
        case engine::LaunchKind::Bog:
          launchRating->text = "Bogged down";
          break;
        case engine::LaunchKind::Wheelspin:
          launchRating->text = "Wheelspin!";
          break;
        default:
          launchRating->text = "Good launch";
      }
      launchRating->gameObject().setActive(true);
      launchShown_ = now;
    }
  }
  if (launchRating && launchShown_ >= 0 && now - launchShown_ > ratingTime) {
    launchRating->gameObject().setActive(false);
    launchShown_ = -1;
  }

  // Each change up of the manual gearbox, rated against the best revs of the gear it left.
  auto* driver = engine::componentOf<engine::PlayerDriver>(car_);
  const auto& up = c->lastUpshift();
  // The first reading is a baseline, so changes made before it aren't rated.
  if (shifts_ < 0) shifts_ = up.count;
  if (up.count != shifts_) {
    // Taken over in automatic too; otherwise switching to manual would rate an old change.
    shifts_ = up.count;
    if (shiftRating && driver && driver->manualGearbox) {
      ShiftRating r = rateShift(up.rpm, c->bestShiftRpmOf(up.fromGear));
      shiftRating->text = shiftRatingText(r);
      shiftRating->color = r == ShiftRating::Perfect ? kGreen
                           : r == ShiftRating::Good  ? engine::Vec4{0.6f, 0.9f, 0.4f, 1}
                                                     : kAmber;
      shiftRating->gameObject().setActive(true);
      shiftShown_ = now;
    }
  }
  // A new change up restarts this timer, as it overwrites shiftShown_.
  if (shiftRating && shiftShown_ >= 0 && now - shiftShown_ > ratingTime) {
    shiftRating->gameObject().setActive(false);
    shiftShown_ = -1;
  }
}

}  // namespace game
