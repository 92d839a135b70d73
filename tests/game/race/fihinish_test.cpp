/*
 * Checks how a race is decided, by driving the finish script inside a complete miniature scene. A
 * test stores a balance and a prize, runs a frame or two so the scripts can start, then hands a
 * tagged collider straight to the trigger handler. Results are read back from the preference
 * store, the active flags of named objects, and the cars' bodies and engines. The first deciding
 * arrival settles the outcome, so readings are taken before it and compared with later ones.
 */
#include "game/race/fihinish.hpp"

#include <gtest/gtest.h>

#include "game/state/keys.hpp"
#include "race_venue.hpp"

namespace {

using race_fixture::Venue;
namespace keys = game::keys;

std::string textOf(Venue& v, const char* name) {
  return v.g.object(name).getComponent<engine::Text>()->text;
}

// A collider of the given tag reaching the finish.
void arrive(Venue& v, const char* tag) {
  // A fresh object is made per call, so repeated arrivals with one tag are separate colliders, not
  // one collider entering again.
  engine::GameObject& o = v.scene().createObject(std::string("visitor_") + tag);
  o.setTag(tag);
  auto& c = o.addComponent<engine::BoxCollider>();
  c.isTrigger = true;  // touches nothing else in the scene
  // Calling the handler directly makes the outcome visible as soon as this returns, with no
  // physics step or travel time involved.
  v.finish().onTriggerEnter(c);
}

// A snapshot by value, so figures taken before an arrival survive the changes that the arrival
// makes to the live rigidbodies.
struct Bodies {
  float playerDrag, playerMass, enemyDrag, enemyMass;
};
Bodies bodies(Venue& v) {
  auto* p = v.player()->getComponent<engine::Rigidbody>();
  auto* e = v.opponent()->getComponent<engine::Rigidbody>();
  return {p->drag, p->mass, e->drag, e->mass};
}

TEST(fihinish, ShowsPrizeAndBalanceAtStart) {
  Venue v;
  v.store().setFloat(keys::scor, 1000);
  v.store().setInt(keys::Randomprcie, 350);
  // The first frame has to restore normal speed, or a slow-motion setting would carry over into
  // the new race.
  v.g.engine.time().timeScale = 0.25f;  // left slowed by an earlier scene
  v.g.frames(1);
  EXPECT_EQ(v.g.engine.time().timeScale, 1);
  EXPECT_EQ(textOf(v, "priceCount"), "350");
  EXPECT_EQ(textOf(v, "scoreText"), "1000");
  EXPECT_FALSE(v.active("finish"));
  EXPECT_FALSE(v.active("pleasewait"));
  EXPECT_TRUE(v.active("isim"));
}

TEST(fihinish, PlayerFirstWinsOncePayingThePrizeOfThatMoment) {
  for (const char* tag : {"Player", "PlayerLog"}) {
    Venue v;
    v.store().setFloat(keys::scor, 1000);
    v.store().setInt(keys::Randomprcie, 350);
    v.g.frames(2);
    // Two frames in, the countdown has not yet started this engine. Without this call the later
    // check that it still runs could not tell a spared engine from one that was never on.
    v.opponentCar()->startEngine();  // as from 2.5 s before the end of the countdown
    Bodies before = bodies(v);
    arrive(v, tag);
    // The stored balance is 1000 and the prize 350, giving 1350 in the store and on the label.
    EXPECT_EQ(v.store().getFloat(keys::scor), 1350) << tag;
    EXPECT_EQ(textOf(v, "scoreText"), "1350");
    EXPECT_TRUE(v.active("finish"));
    EXPECT_TRUE(v.active("kazandin"));
    EXPECT_FALSE(v.active("kaybettin"));
    EXPECT_FALSE(v.active("isim"));
    EXPECT_FALSE(v.playerCar()->engineRunning());
    EXPECT_TRUE(v.opponentCar()->engineRunning());  // only the player's engine is killed
    EXPECT_EQ(v.g.engine.audio().listenerVolume(), 1);
    EXPECT_EQ(v.g.object("finishSound").getComponent<engine::AudioSource>()->playCount(), 1u);
    Bodies after = bodies(v);
    // Both cars are slowed, whoever won: drag grows by 0.6 and mass by 9000, added to what the
    // bodies had rather than replacing it.
    EXPECT_FLOAT_EQ(after.playerDrag, before.playerDrag + 0.6f);
    EXPECT_FLOAT_EQ(after.enemyDrag, before.enemyDrag + 0.6f);
    EXPECT_FLOAT_EQ(after.playerMass, before.playerMass + 9000);
    EXPECT_FLOAT_EQ(after.enemyMass, before.enemyMass + 9000);

    // Later arrivals change nothing.
    v.store().setInt(keys::Randomprcie, 999);
    // With 999 now stored as the prize, a second payout would show up as 2349.
    arrive(v, "Enemy");
    arrive(v, tag);
    v.g.frames(1);
    EXPECT_EQ(v.store().getFloat(keys::scor), 1350);
    EXPECT_FALSE(v.active("kaybettin"));
    Bodies later = bodies(v);
    EXPECT_FLOAT_EQ(later.playerMass, after.playerMass);
    EXPECT_FLOAT_EQ(later.enemyDrag, after.enemyDrag);
  }

  // The prize paid is the stored one at the win, not the one shown at start.
  Venue v;
  // No balance is stored in this venue, so the 500 expected below is the prize alone.
  v.store().setInt(keys::Randomprcie, 350);
  v.g.frames(2);
  v.store().setInt(keys::Randomprcie, 500);
  arrive(v, "Player");
  EXPECT_EQ(v.store().getFloat(keys::scor), 500);
  EXPECT_EQ(textOf(v, "priceCount"), "350");
}

TEST(fihinish, OpponentFirstLosesAndOnlyExactTagsDecide) {
  Venue v;
  v.store().setFloat(keys::scor, 1000);
  v.store().setInt(keys::Randomprcie, 350);
  v.g.frames(2);
  Bodies before = bodies(v);
  // The fixture puts "Enemya" on the opponent's root and "Enemy" on its collider child; only the
  // latter counts as a loss. The lower-case tags show that matching is case sensitive.
  for (const char* tag : {"Enemya", "Untagged", "player", "enemy"}) arrive(v, tag);
  EXPECT_FALSE(v.finish().decided());
  EXPECT_FALSE(v.active("finish"));

  arrive(v, "Enemy");
  EXPECT_TRUE(v.finish().decided());
  EXPECT_TRUE(v.active("finish"));
  EXPECT_TRUE(v.active("kaybettin"));
  EXPECT_FALSE(v.active("kazandin"));
  EXPECT_FALSE(v.active("isim"));
  // A loss leaves the player's engine on, unlike a win, which stops it.
  EXPECT_TRUE(v.playerCar()->engineRunning());
  EXPECT_EQ(v.store().getFloat(keys::scor), 1000);
  EXPECT_FLOAT_EQ(bodies(v).playerMass, before.playerMass + 9000);
  arrive(v, "Player");
  EXPECT_EQ(v.store().getFloat(keys::scor), 1000);
  EXPECT_FALSE(v.active("kazandin"));
  // Still a single increase after two arrivals; braking a second time would make it 18000.
  EXPECT_FLOAT_EQ(bodies(v).enemyMass, before.enemyMass + 9000);
}

TEST(fihinish, AfterTheFinishHoldsKontrollerAwayAndSilencesTheHighRevs) {
  Venue v;
  v.g.object("kontroller").transform().setPosition({1, 2, 3});
  v.g.frames(2);
  // Racing: left where the scene put it.
  EXPECT_EQ(v.g.object("kontroller").transform().position(), engine::Vec3(1, 2, 3));
  // A loss is enough here, since the clean-up under test belongs to any decided race. What follows
  // switches back on the things that the next frame must undo.
  arrive(v, "Enemy");
  v.g.object("bomSprit").setActive(true);
  v.g.object("kontroller").transform().setPosition({1, 2, 3});
  v.opponentCar()->highRevsSound()->play();
  v.playerCar()->highRevsSound()->play();
  v.g.frames(1);
  EXPECT_EQ(v.g.object("kontroller").transform().position(), engine::Vec3(-100, -100, -100));
  EXPECT_FALSE(v.opponentCar()->highRevsSound()->isPlaying());
  EXPECT_FALSE(v.playerCar()->highRevsSound()->isPlaying());
  EXPECT_FALSE(v.active("bomSprit"));
  // Put back again and again, it is moved away on every frame.
  for (int i = 0; i < 3; ++i) {
    // The gap of ten frames shows that the move is not limited to the moments just after the
    // decision.
    v.g.frames(10);
    v.g.object("kontroller").transform().setPosition({0, 0, 5});
    v.g.frames(1);
    EXPECT_EQ(v.g.object("kontroller").transform().position(), engine::Vec3(-100, -100, -100));
  }
}

TEST(fihinish, AdambulShowsPleaseWaitInAnyState) {
  Venue v;
  v.g.frames(1);
  v.finish().adambul();
  EXPECT_TRUE(v.active("pleasewait"));
  EXPECT_FALSE(v.active("isim"));
  EXPECT_FALSE(v.active("finish"));
  arrive(v, "Player");
  // Hidden by hand so that the second call has something to show again, this time with the result
  // already on screen.
  v.g.object("pleasewait").setActive(false);
  v.finish().adambul();
  EXPECT_TRUE(v.active("pleasewait"));
  EXPECT_TRUE(v.active("kazandin"));
}

TEST(fihinish, MissingCarsDoNotStopTheDecision) {
  // Without controllers the cars would lack rigidbodies too, and with both counts at zero there
  // are no cars to find at all. The frames after the arrival run the script's per-frame work in
  // that state as well.
  race_fixture::Options o;
  o.controllers = false;
  o.players = 0;
  o.opponents = 0;
  Venue v(o);
  v.store().setInt(keys::Randomprcie, 40);
  v.g.frames(2);
  arrive(v, "Player");
  v.g.frames(2);
  EXPECT_EQ(v.store().getFloat(keys::scor), 40);
  EXPECT_TRUE(v.active("kazandin"));
}

}  // namespace
