#pragma once
// The entry scene: the name form on the first start, otherwise the loading screen and the menu.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/object.hpp"

namespace engine {
class InputField;
}

namespace game {

class giris : public engine::Script {
 public:
  engine::InputField* Username_textBox = nullptr;
  engine::InputField* Password_textBox = nullptr;  // never read

 private:
  int32_t usersCount = 0;
  int32_t speed = 1;
  // The stored names, in index order; a huge count is not an allocation of that size.
  std::vector<std::string> userNames;
  std::string ismim;  // never used

 public:
  engine::GameObject* loadingSecreen = nullptr;
  engine::GameObject* well = nullptr;

  void start() override;
  void update() override;
  // The form's confirm button.
  void SaveUserName();
};

}  // namespace game
