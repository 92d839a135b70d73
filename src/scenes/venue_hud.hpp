#pragma once
// The venue's screens: the countdown's labels and start lights, the names, balance and prize,
// the driver's gauges and pedals, the gearbox switch, the pause panel and the result panel.
// The cars and the race's scripts are venue.cpp's; this file lays out what the player sees and
// presses, and wires it to the scripts.
#include <vector>

#include "platform/core/scene.hpp"

namespace engine {
class PlayerDriver;
}

namespace game {
class startTimer;
class fihinish;
class opeScenee;
class Pause;
class buttonSound;
class baslaAracec;
class RaceRecorder;
class RaceHud;
class RaceWatchdog;
class RacePause;
class RaceResult;
class ResultAds;
class GearboxChoice;
}  // namespace game

namespace scenes {

// The race's scripts that the screens show or call.
struct RaceScripts {
  game::baslaAracec& setup;
  game::startTimer& timer;
  game::fihinish& finish;
  game::opeScenee& flow;
  game::Pause& pause;
  game::buttonSound& click;
  game::RaceRecorder& recorder;
  game::RaceHud& hud;
  game::RaceWatchdog& watchdog;
  game::RacePause& racePause;
  game::RaceResult& result;
  game::ResultAds& resultAds;
  game::GearboxChoice& gearbox;
  std::vector<engine::PlayerDriver*> drivers;  // every player car's, for the touch pedals
  engine::GameObject* bomSprit = nullptr;      // hidden by the finish
  engine::GameObject* marshal = nullptr;       // moved away by the finish
};

// Builds the race's canvas and sets the scripts' interface fields.
void buildRaceScreens(engine::Scene& scene, RaceScripts& race);

}  // namespace scenes
