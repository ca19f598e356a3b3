/*
 * Checks the survival powers and their pickups, the slow motion and the button cooldown, each with
 * a fixture that builds only the objects it needs. The tests call the same entry points as buttons
 * and triggers do, let frames pass and then read the scene back. In the slow-motion tests two
 * clocks matter: seconds() advances game time, which a scale of 0.2 makes five times slower than
 * the real time in which the delays are given.
 */
#include "platform/audio.h"
#include "powers/Cooldown.h"
#include "powers/TimeControlSO.h"
#include "powers/TimeControlTween.h"
#include "powers/powerActivationCollider.h"
#include "powers/survivalLevel.h"
#include "powers_fixture.h"

namespace sf::testing {
namespace {

// Counts how often its object was switched on.
class EnableCounter final : public Component {
 public:
  int count = 0;
  void enabled() override { ++count; }
};

class SurvivalPowersTest : public PowersWorld {
 protected:
  // The time power's parts: its object, a button built as the scenes build it.
  survivalLevel& level(int time, int dragon) {
    SceneObject& o = object("Survival");
    auto& s = o.addComponent<survivalLevel>();
    s.playerTimePowerCount = time;
    s.playerDragonPowerCount = dragon;
    s.timePowerText = &label("TimeCount");
    s.dragonPowerText = &label("DragonCount");
    SceneObject& power = object("TimePower");
    // Switched off before the counter is added, so the count starts at 0 and rises only when a use
    // shows the object.
    power.setActive(false);
    counter = &power.addComponent<EnableCounter>();
    s.playerTimePower = &power;
    SceneObject& b = object("TimeButton");
    b.addComponent<Button>();
    // Animator and Back both start off; using the power has to turn them on and lock the button.
    b.addComponent<Animator>().setEnabled(false);
    object("Back", &b).setActive(false);
    s.timeButton = &b;
    frames(1);
    return s;
  }
  // Set by level() and owned by the scene, so it is valid only until the scene is cleared.
  EnableCounter* counter = nullptr;
};

TEST_F(SurvivalPowersTest, UsingThePowerShowsItAndPutsTheButtonInItsUsedState) {
  auto& s = level(2, 0);
  SceneObject& b = *s.timeButton;
  s.useTimePower();
  EXPECT_EQ(s.playerTimePowerCount, 1);
  EXPECT_TRUE(s.playerTimePower->activeSelf());
  EXPECT_TRUE(b.getComponent<Animator>()->isEnabled());
  EXPECT_FALSE(b.getComponent<Button>()->interactable);
  EXPECT_TRUE(b.children()[0]->activeSelf());
  EXPECT_EQ(s.timePowerText->text, "1");
  // Still shown from the last use: it starts over, so the use is not lost.
  s.useTimePower();
  // Two uses, two switch-ons, although nobody hid the object in between: the second use has to
  // switch it off and on again.
  EXPECT_EQ(counter->count, 2);
  EXPECT_EQ(s.playerTimePowerCount, 0);
  // No uses are left, so the object must not restart.
  s.useTimePower();
  EXPECT_EQ(counter->count, 2);
  s.increaseTimePower();
  // Going from 0 to 1 also shows that the refused press did not take the count to -1, which would
  // give "0" here.
  EXPECT_EQ(s.timePowerText->text, "1");
  EXPECT_FALSE(b.getComponent<Button>()->interactable);  // a pickup leaves the button alone
  s.useDragonPower();                                    // no dragon uses, no dragon object: nothing
  EXPECT_EQ(s.playerDragonPowerCount, 0);
}

TEST_F(SurvivalPowersTest, HealFindsThePlayerWhenFirstNeeded) {
  auto& s = level(0, 0);
  // Nobody to heal yet. The failed search must not be final, since the next call has to find the
  // character.
  s.increaseHealth();
  EXPECT_EQ(logCount("no player character to heal"), 1u);
  SceneObject& p = character("Hero");  // the level activates the character later
  auto* ch = p.getComponent<Character>();
  ch->currentHealth = 30.0f;
  s.increaseHealth();
  EXPECT_EQ(ch->currentHealth, ch->maxHealth);
}

class SurvivalPickupTest : public SurvivalPowersTest {
 protected:
  powerActivationCollider& pickup(bool dragon, bool time, bool health) {
    SceneObject& o = object("Pickup");
    o.transform().localPosition = {50, 0, 0};  // out of reach: the test calls the entries
    o.addComponent<SphereCollider>().isTrigger = true;
    o.addComponent<AudioSource>().clip = "pickup_power";
    auto& p = o.addComponent<powerActivationCollider>();
    p.iAmDragonPower = dragon;
    p.iAmTimePower = time;
    p.iAmHealthIncrementor = health;
    frames(1);
    return p;
  }
};

TEST_F(SurvivalPickupTest, FirstFlagDecidesAndThePlayerTakesItOnce) {
  struct Case {
    bool dragon, time, health;
    int dragonCount, timeCount;
    bool healed;
  };
  // The flags are tried in the order dragon, time, health, and the first one set wins: with all
  // three set there is one dragon use, no time use and no healing. With none set nothing is
  // granted, yet the pickup is still taken, with its sound.
  for (Case c : {Case{true, true, true, 1, 0, false}, Case{false, true, true, 0, 1, false},
                 Case{false, false, true, 0, 0, true}, Case{false, false, false, 0, 0, false}}) {
    world->clearScene();
    // The list of played clips is compared as a whole below, so the entry of the previous case has
    // to go.
    world->audio().clearPlayed();
    auto& s = level(0, 0);
    SceneObject& hero = character("Hero");
    // 100 units from the pickup, so physics cannot take it before the test does.
    hero.transform().localPosition = {-50, 0, 0};
    auto* ch = hero.getComponent<Character>();
    ch->currentHealth = 40.0f;
    auto& p = pickup(c.dragon, c.time, c.health);
    p.triggerEnter(body("Stranger", "Enemy"));
    EXPECT_EQ(ch->currentHealth, 40.0f);
    p.triggerEnter(*hero.getComponent<BoxCollider>());
    p.triggerEnter(body("HeroLimb", "Player"));  // a second collider in the same step
    EXPECT_EQ(s.playerDragonPowerCount, c.dragonCount);
    EXPECT_EQ(s.playerTimePowerCount, c.timeCount);
    EXPECT_EQ(ch->currentHealth, c.healed ? ch->maxHealth : 40.0f);
    // One sound for three entries: neither the stranger nor the second collider plays it.
    EXPECT_EQ(world->audio().played(), std::vector<std::string>{"pickup_power"});
    frames(1);
    EXPECT_EQ(world->find("/Pickup"), nullptr);
  }
}

TEST_F(SurvivalPickupTest, WithoutASurvivalLevelAUseIsNotSpent) {
  auto& p = pickup(false, true, false);
  p.triggerEnter(body("Hero", "Player"));
  frames(1);
  // The pickup must survive a refused entry and stay usable; the entry after level() then gets the
  // use.
  EXPECT_NE(world->find("/Pickup"), nullptr);
  EXPECT_EQ(logCount("no survivalLevel in the scene"), 1u);
  auto& s = level(0, 0);
  p.triggerEnter(body("Hero2", "Player"));
  EXPECT_EQ(s.playerTimePowerCount, 1);
}

class TimeControlTest : public PowersWorld {
 protected:
  TimeControlSO& asset(float delay) {
    auto& t = object("TimeAsset").addComponent<TimeControlSO>();
    t._TimeDelay = delay;
    return t;
  }
  float scale() const { return world->time().timeScale; }
  // Counts the running slow-downs by the timer components found in the scene.
  int timers() {
    std::vector<TimeControlTween*> all;
    world->findObjectsOfType(all);
    return static_cast<int>(all.size());
  }
};

TEST_F(TimeControlTest, SlowsForTheDelayInRealTimeThenRemovesItsTimer) {
  auto& t = asset(1.0f);
  t.Trigger();
  EXPECT_FLOAT_EQ(scale(), 0.2f);
  EXPECT_EQ(timers(), 1);
  const double realStart = world->time().unscaledTime;
  while (scale() < 1.0f) frames(1);
  // The scale is only looked at once per frame, hence the tolerance.
  EXPECT_NEAR(world->time().unscaledTime - realStart, 1.0, 0.05);
  EXPECT_EQ(timers(), 1);  // kept one frame after the restore
  frames(2);
  EXPECT_EQ(timers(), 0);
}

TEST_F(TimeControlTest, DamageChoosesTheDelayAndLeavesTheAssetAsAuthored) {
  struct Case {
    int damage;
    double realSeconds;
  };
  // Up to and including 500 damage the slow-down lasts 0.4 s, from 501 on 0.7 s. The asset's own 3
  // s play no part once a hit object is passed.
  for (Case c : {Case{500, 0.4}, Case{501, 0.7}, Case{0, 0.4}}) {
    world->clearScene();
    // Each case starts at full speed, because the loop below takes a scale of 1 as the end of the
    // slow-down.
    world->time().timeScale = 1.0f;
    auto& t = asset(3.0f);
    SceneObject& hit = character("Hit");
    hit.getComponent<Character>()->lastDamage.damageValue = c.damage;
    t.Trigger(&hit);
    const double realStart = world->time().unscaledTime;
    while (scale() < 1.0f) frames(1);
    EXPECT_NEAR(world->time().unscaledTime - realStart, c.realSeconds, 0.04) << c.damage;
    // The chosen delay must not be written back, or the next trigger without a hit object would
    // use it.
    EXPECT_EQ(t._TimeDelay, 3.0f);
  }
  EXPECT_NEAR(TimeControlSO::delayForDamage(500), 0.4f, 1e-6);
  EXPECT_NEAR(TimeControlSO::delayForDamage(501), 0.7f, 1e-6);
}

TEST_F(TimeControlTest, OverlappingSlowDownsRestoreOnlyWhenTheLastEnds) {
  auto& t = asset(1.0f);
  t.Trigger();
  seconds(0.1);  // half of the first
  auto& longer = asset(2.0f);
  longer.Trigger();
  seconds(0.15);  // the first is over
  EXPECT_FLOAT_EQ(scale(), 0.2f);
  seconds(0.3);
  EXPECT_FLOAT_EQ(scale(), 1.0f);
}

// Stops time in its update, which runs before the routines of the same frame.
class TimeStopper final : public Component {
 public:
  // Game time at which to stop the clock; 0 means not armed.
  double at = 0.0;
  void update() override {
    if (at > 0.0 && world().time().time >= at) {
      world().time().timeScale = 0.0f;
      // Disarmed after one stop, so it does not stop time again, and the test can tell from the 0
      // that it fired.
      at = 0.0;
    }
  }
};

TEST_F(TimeControlTest, APanelThatStoppedTimeKeepsItStopped) {
  auto& t = asset(1.0f);
  // Triggered under a panel: time stays stopped, and resumes at full pace.
  world->time().timeScale = 0.0f;
  t.Trigger();
  frames(3);
  EXPECT_EQ(scale(), 0.0f);
  world->time().timeScale = 1.0f;
  frames(5);
  EXPECT_FLOAT_EQ(scale(), 1.0f);
  frames(15);
  EXPECT_EQ(timers(), 0);
  // A panel opening on the very frame the slow-down ends stays stopped.
  auto& stopper = object("Panel").addComponent<TimeStopper>();
  t.Trigger();
  // The 1 s delay is 0.2 s of game time at scale 0.2, so the panel stops the clock just as the
  // slow-down is due to end. Restoring the scale without looking at it first would start time
  // again under the panel.
  stopper.at = world->time().time + 0.2;
  frames(70);  // 1 s of real time
  // Shows that the stopper did fire, so the stopped clock below is its doing.
  EXPECT_EQ(stopper.at, 0.0);
  frames(3);
  EXPECT_EQ(scale(), 0.0f);
  EXPECT_EQ(timers(), 0);
}

TEST_F(TimeControlTest, TheCurveShapesTheChange) {
  auto& t = asset(1.0f);
  // The new scale is the old one plus the curve's end value times the distance to the target: 1 +
  // 1 * (0.2 - 1) = 0.2.
  t.ChangeTimescale(0.2f);  // unset curve: linear 0 to 1
  EXPECT_FLOAT_EQ(scale(), 0.2f);
  t._clip = {{0.0f, 0.0f}, {1.0f, 0.5f}};
  t.ChangeTimescale(1.0f);
  // Half of the way from 0.2 to 1: 0.2 + 0.5 * 0.8 = 0.6.
  EXPECT_FLOAT_EQ(scale(), 0.6f);
  t._clip = {{1.0f, 0.5f}, {0.0f, 0.0f}};  // keys out of order: still the end's value
  t.ChangeTimescale(0.2f);
  // From 0.6 half of the way to 0.2 gives 0.4. Taking the last key as stored, with value 0, would
  // leave the scale at 0.6.
  EXPECT_FLOAT_EQ(scale(), 0.4f);
  t._clip = {{0.0f, 0.0f}, {1.0f, 3.0f}};
  // 0.4 + 3 * (0 - 0.4) would be -0.8, and a time scale must not go below 0.
  t.ChangeTimescale(0.0f);  // an overshoot stops at 0
  EXPECT_FLOAT_EQ(scale(), 0.0f);
}

class CooldownTest : public PowersWorld {
 protected:
  Cooldown& cooldown(float wait) {
    SceneObject& btn = object("Special");
    btn.addComponent<Button>();
    // The fill image sits on the button object itself here; a later test swaps in a separate one.
    fill = &btn.addComponent<Image>();
    fill->fillAmount = 1.0f;
    SceneObject& back = object("Back", &btn);
    back.setActive(false);
    auto& c = object("Cooldown").addComponent<Cooldown>();
    c.cooldownIMG = fill;
    c.specialBtn = &btn;
    c.specialBack = &back;
    c.waitTime = wait;
    return c;
  }
  bool live(Cooldown& c) { return c.specialBtn->getComponent<Button>()->interactable; }
  Image* fill = nullptr;
};

// A wait of 0.5 locks the button for 5 s. At 4.9 s the fill is 4.9 / 5 = 0.98 and the button still
// locked, at 5.05 s it is free.
TEST_F(CooldownTest, LocksTheButtonForTenTimesTheWaitTimeEachTime) {
  auto& c = cooldown(0.5f);
  frames(1);
  EXPECT_TRUE(live(c));  // a full image at rest changes nothing
  // The second round starts with the image left full by the first, which must not pass for a
  // finished cooldown.
  for (int round = 0; round < 2; ++round) {
    c.cooldownYES();
    EXPECT_TRUE(c.coolingDown);
    EXPECT_FALSE(live(c));
    EXPECT_TRUE(c.specialBack->activeSelf());
    EXPECT_EQ(fill->fillAmount, 0.0f);
    seconds(4.9);
    EXPECT_FALSE(live(c));
    EXPECT_NEAR(fill->fillAmount, 0.98f, 0.01f);
    seconds(0.15);
    EXPECT_TRUE(live(c));
    EXPECT_FALSE(c.coolingDown);
    EXPECT_FALSE(c.specialBack->activeSelf());
  }
  // The image stays full; a lock set meanwhile by someone else holds.
  c.specialBtn->getComponent<Button>()->interactable = false;
  frames(3);
  EXPECT_FALSE(live(c));
}

TEST_F(CooldownTest, AFillImageOfItsOwnStartsEmptyEachTime) {
  auto& c = cooldown(0.5f);
  Image& own = object("Fill").addComponent<Image>();
  // If the fill were not emptied at the start, the cooldown would look finished at once and the
  // button would not be locked at 4.9 s.
  own.fillAmount = 1.0f;  // full from the last cooldown
  c.cooldownIMG = &own;
  c.cooldownYES();
  seconds(4.9);
  EXPECT_FALSE(live(c));
  seconds(0.15);
  EXPECT_TRUE(live(c));
}

TEST_F(CooldownTest, ANonPositiveWaitFinishesAtOnce) {
  // Neither value gives a span over which the fill could rise. Zero must not divide and a negative
  // wait must not run the fill backwards, or the button would stay locked.
  for (float wait : {0.0f, -2.0f}) {
    world->clearScene();
    auto& c = cooldown(wait);
    c.cooldownYES();
    frames(1);
    EXPECT_TRUE(live(c));
    EXPECT_EQ(fill->fillAmount, 1.0f);
  }
}

}  // namespace
}  // namespace sf::testing
