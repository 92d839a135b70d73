#pragma once
// Venue choice and moving between the menu and the venues; every operation is a button's.
#include <cstdint>

#include "platform/core/object.hpp"

namespace game {

class opeScenee : public engine::Script {
 public:
  // A venue button: remembers its venue number; loads nothing.
  void menukaydet(int sahneAdi);
  // The open button: loads "v1".."v8" for a stored venue 1..8, otherwise stays.
  void sahneAc();
  // Reloads the current scene by its build index.
  void resStart();
  void openMenu();

 private:
  int32_t sahnesecimi = 0;  // never used by the code
  int32_t sahne = 0;        // the venue number last read by sahneAc
};

}  // namespace game
