#pragma once
// Two small scenes of the command-line tests' own, standing in for the game's:
//   0 "menu": a name field, a save button that greets and stores the name, a play button that
//             loads "race", an inactive object, and a watcher that records keys and touches;
//   1 "race": a counter text updated every frame.
#include <string>

#include "platform/core/engine.hpp"
#include "platform/core/scene.hpp"
#include "platform/ui/ui.hpp"

namespace cli_fixture {

// Writes what the player did into the store, so tests can read it back like any pref.
class Watcher : public engine::Script {
 public:
  void update() override {
    auto& in = input();
    if (in.getKeyDown(engine::Key::Space))
      store().setInt("spaceDowns", store().getInt("spaceDowns") + 1);
    if (in.getKey(engine::Key::Space))
      store().setInt("spaceHeldFrames", store().getInt("spaceHeldFrames") + 1);
    for (const auto& t : in.touches()) {
      if (t.phase == engine::TouchPhase::Began)
        store().setInt("touchBegan", store().getInt("touchBegan") + 1);
      if (t.phase == engine::TouchPhase::Moved)
        store().setInt("touchMoved", store().getInt("touchMoved") + 1);
      if (t.phase == engine::TouchPhase::Ended) {
        store().setFloat("touchEndX", t.position.x);
        store().setFloat("touchEndY", t.position.y);
      }
    }
  }
};

class Counter : public engine::Script {
 public:
  engine::Text* label = nullptr;
  void update() override { label->text = "frame " + std::to_string(++n_); }

 private:
  int n_ = 0;
};

inline engine::GameObject& uiObject(engine::Scene& s, const std::string& name, engine::Vec2 pos,
                                    engine::Vec2 size) {
  engine::GameObject& o = s.createObject(name);
  auto& rt = o.addComponent<engine::RectTransform>();
  rt.place({0, 0}, pos, size);
  rt.pivot = {0, 0};
  return o;
}

inline void buildMenu(engine::Scene& s) {
  engine::GameObject& title = uiObject(s, "Title", {0, 600}, {1280, 100});
  title.addComponent<engine::Text>().text = "Sprint Duel";
  title.setTag("Finish");

  // Canvas 100..400 x 100..160; at 1280x720 canvas and screen pixels are the same.
  engine::GameObject& fieldObj = uiObject(s, "NameField", {100, 100}, {300, 60});
  auto& field = fieldObj.addComponent<engine::InputField>();
  field.characterLimit = 8;
  engine::GameObject& placeholder = s.createObject("Placeholder", &fieldObj);
  placeholder.addComponent<engine::Text>().text = "Your name";

  // The greeting's text sits on a child.
  engine::GameObject& greeting = s.createObject("Greeting");
  greeting.transform().setPosition({1.5f, -2, 3});
  engine::GameObject& greetingText = s.createObject("GreetingText", &greeting);
  auto& greet = greetingText.addComponent<engine::Text>();

  engine::GameObject& save = uiObject(s, "SaveButton", {500, 100}, {200, 60});
  save.addComponent<engine::Button>().addListener([&s, &field, &greet] {
    s.store().setString("User0", field.text);
    greet.text = "Merhaba " + field.text;
  });

  engine::GameObject& play = uiObject(s, "PlayButton", {800, 100}, {200, 60});
  play.addComponent<engine::Button>().addListener([&s] {
    s.store().setInt("played", 1);
    s.sceneManager().loadScene("race");
  });

  s.createObject("Secret").setActive(false);
  s.createObject("Watcher").addComponent<Watcher>();
}

inline void buildRace(engine::Scene& s) {
  engine::GameObject& counter = s.createObject("Counter");
  auto& text = counter.addComponent<engine::Text>();
  counter.addComponent<Counter>().label = &text;
}

inline engine::BuildList buildList() {
  engine::BuildList list;
  list.add("menu", buildMenu);
  list.add("race", buildRace);
  return list;
}

}  // namespace cli_fixture
