#pragma once
// The finish trigger: the first car collider in it decides the race once; a win pays the prize.
#include "platform/core/object.hpp"

namespace engine {
class VehicleController;
class Text;
class AudioSource;
}  // namespace engine

namespace game {

class fihinish : public engine::Script {
 private:
  engine::VehicleController* uprageCarsf = nullptr;
  engine::VehicleController* uprageCarEnemysf = nullptr;

 public:
  engine::GameObject* player = nullptr;
  engine::GameObject* enemy = nullptr;
  engine::GameObject* finish = nullptr;
  engine::GameObject* kontroller = nullptr;
  engine::GameObject* bomSprit = nullptr;
  engine::GameObject* kazandin = nullptr;
  engine::GameObject* kaybettin = nullptr;
  engine::GameObject* pleasewait = nullptr;
  engine::GameObject* isim = nullptr;
  engine::GameObject* boxfinish = nullptr;  // declared by the game, never used

 private:
  int carpti = 0;
  int randomprcie = 0;
  int kanvaskapat = 0;

 public:
  engine::Text* priceCount = nullptr;
  engine::Text* scoreText = nullptr;

 private:
  float score = 0;
  float timeLeft = 2;  // declared by the game, never read
  int sayla = 0;       // set at the finish, never read

 public:
  engine::AudioSource* audiosrc = nullptr;

  void start() override;
  void update() override;
  void onTriggerEnter(engine::Collider& other) override;
  void adambul();

  bool decided() const { return carpti == 1; }

 private:
  void slowBoth();
};

}  // namespace game
