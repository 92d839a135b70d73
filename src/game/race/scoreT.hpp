#pragma once
// Shows the coin balance once, on the label under the object named "score".
#include "platform/core/object.hpp"

namespace engine {
class Text;
}

namespace game {

class scoreT : public engine::Script {
 public:
  engine::Text* scoreText = nullptr;

 private:
  float score = 0;

 public:
  void start() override;
  void update() override {}
};

}  // namespace game
