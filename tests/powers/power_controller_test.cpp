/*
 * Runs the player's three powers and their pickups in a small simulated scene, and checks whose
 * effects are used, when each step of a power happens and how long input stays locked.
 * controller() builds two characters and the controller, then the tests press buttons by calling
 * the activate methods and move time on with seconds() and frames(). The chosen character is read
 * from the playerSelected pref at start, so a test sets it before the first frame. The pickup
 * tests reuse that scene and call triggerEnter directly, because the pickup stands far from the
 * characters.
 */
#include "powers/powerColliders.h"
#include "powers/powerController.h"
#include "powers_fixture.h"

namespace sf::testing {
namespace {

class PowerControllerTest : public PowersWorld {
 protected:
  // Both characters listed; counts as given; started on the first frame.
  powerController& controller(int snow, int fire, int shuriken, int listed = 2) {
    p1 = &character("P1");
    p2 = &character("P2");
    SceneObject& o = object("Powers");
    auto& pc = o.addComponent<powerController>();
    SceneObject* chars[] = {p1, p2};
    // Both characters exist whatever the value of listed, which only limits how many get a record.
    // It must not exceed 2, the size of chars.
    for (int i = 0; i < listed; ++i) {
      powerController::playerClass rec;
      rec.player = chars[i];
      rec.snowPower = &effect(*chars[i], 0);
      rec.firePower = &effect(*chars[i], 1);
      rec.shurikenPower = &effect(*chars[i], 2);
      pc.players.push_back(rec);
    }
    pc.snowPowerUsageValue = snow;
    pc.firePowerUsageValue = fire;
    pc.shurikentPowerUsageValue = shuriken;
    pc.snowPowerButton = &button("SnowButton");
    pc.firePowerButton = &button("FireButton");
    pc.shurikenPowerButton = &button("ShurikenButton");
    pc.snowPowerText = &label("SnowCount");
    pc.firePowerText = &label("FireCount");
    pc.shurikenPowerText = &label("ShurikenCount");
    // Everything above has to be assigned by now, since start reads the counts in this frame to
    // set up buttons and labels.
    frames(1);
    return pc;
  }
  // Set again by controller() or by the test itself; after clearScene() the old values must not be
  // used.
  SceneObject* p1 = nullptr;
  SceneObject* p2 = nullptr;
};

TEST_F(PowerControllerTest, StartTakesTheChosenCharactersObjects) {
  struct Case {
    int selected;
    int listed;
    int expectIndex;  // -1: the scene's own references stay
  };
  // Only 0 picks the first record, while 1, 7 and -1 all pick the second. With a single record
  // listed, 1 finds none, so the scene's own reference stays, just as with an empty list.
  for (Case c :
       {Case{0, 2, 0}, Case{1, 2, 1}, Case{7, 2, 1}, Case{-1, 2, 1}, Case{1, 1, -1}, Case{0, 0, -1}}) {
    SCOPED_TRACE(::testing::Message() << "playerSelected " << c.selected << ", listed " << c.listed);
    world->clearScene();
    pref("playerSelected", c.selected);
    SceneObject& own = object("SceneOwn");
    // The scene's references are set before start; only a listed record replaces them.
    p1 = &character("P1");
    p2 = &character("P2");
    SceneObject& o = object("Powers");
    auto& pc = o.addComponent<powerController>();
    SceneObject* chars[] = {p1, p2};
    for (int i = 0; i < c.listed; ++i) {
      pc.players.push_back({chars[i], &effect(*chars[i], 0), &effect(*chars[i], 1), &effect(*chars[i], 2)});
    }
    pc.playerSelected = &own;
    pc.snowPowerUsageValue = 0;
    pc.firePowerUsageValue = 2;
    // The shuriken button and label are left unset in this test, so start also has to get through
    // without them.
    pc.snowPowerButton = &button("SnowButton");
    pc.firePowerButton = &button("FireButton");
    pc.snowPowerText = &label("SnowCount");
    pc.firePowerText = &label("FireCount");
    // Compared as a difference, so entries logged by earlier cases do not matter: one more for a
    // missing record, none otherwise.
    const std::size_t warnings = logCount("no players entry");
    frames(1);
    SceneObject* expected = c.expectIndex < 0 ? &own : chars[c.expectIndex];
    EXPECT_EQ(pc.playerSelected.get(), expected);
    if (c.expectIndex >= 0) {
      EXPECT_EQ(pc.firePower.get(), &effect(*chars[c.expectIndex], 1));
    }
    EXPECT_EQ(logCount("no players entry"), warnings + (c.expectIndex < 0 ? 1 : 0));
    // Buttons and labels are set up either way.
    EXPECT_FALSE(pc.snowPowerButton->interactable);
    EXPECT_FALSE(pc.snowPowerText->isEnabled());
    EXPECT_TRUE(pc.firePowerButton->interactable);
    EXPECT_TRUE(pc.firePowerText->isEnabled());
    EXPECT_EQ(pc.firePowerText->text, "2");
  }
}

// The checks sit 0.05 s to either side of the steps at 2 s and 4 s: 1.95 and 2.05 for the sphere
// going on and the animator bool going off, 3.95 and 4.05 for the end, when the effect hides and
// input is released.
TEST_F(PowerControllerTest, SnowRunsItsTimeline) {
  auto& pc = controller(1, 0, 0);
  // A known text, so the later check shows that the press did not rewrite it although the count
  // had already dropped to 0.
  pc.snowPowerText->text = "1";
  SceneObject& snow = effect(*p1, 0);
  pc.activateSnowPower();
  EXPECT_TRUE(snow.activeSelf());
  EXPECT_EQ(pc.snowPowerUsageValue, 0);
  EXPECT_TRUE(locked(*p1));
  EXPECT_TRUE(animBool(*p1, "snowPower"));
  EXPECT_FALSE(pc.snowPowerButton->interactable);
  EXPECT_FALSE(sphereOn(snow));
  seconds(1.95);
  EXPECT_FALSE(sphereOn(snow));
  seconds(0.1);
  EXPECT_TRUE(sphereOn(snow));
  EXPECT_FALSE(animBool(*p1, "snowPower"));
  EXPECT_EQ(pc.snowPowerText->text, "1");  // the old count until the end
  EXPECT_TRUE(pc.snowPowerText->isEnabled());
  seconds(1.9);
  EXPECT_TRUE(snow.activeSelf());
  seconds(0.1);
  EXPECT_FALSE(sphereOn(snow));
  EXPECT_FALSE(snow.activeSelf());
  EXPECT_FALSE(locked(*p1));
  EXPECT_FALSE(pc.snowPowerButton->interactable);
  EXPECT_FALSE(pc.snowPowerText->isEnabled());
  // The effect must stay hidden: with the count at 0 a press starts nothing, even though no
  // sequence is running any more.
  pc.activateSnowPower();  // no uses left
  EXPECT_FALSE(snow.activeSelf());
}

TEST_F(PowerControllerTest, FireRunsItsTimelineOnTheSecondCharacter) {
  pref("playerSelected", 1);
  auto& pc = controller(0, 2, 0);
  SceneObject& fire = effect(*p2, 1);
  pc.activateFirePower();
  EXPECT_TRUE(fire.activeSelf());
  EXPECT_TRUE(animBool(*p2, "firePower"));
  EXPECT_TRUE(locked(*p2));
  // Only the selected character is locked; the other one keeps its input.
  EXPECT_FALSE(locked(*p1));
  // Fire drops its animator bool before its sphere goes on: at 1.45 s the bool is off and the
  // sphere still off, at 2.05 s the sphere is on, and at 4.05 s all is over.
  seconds(1.45);
  EXPECT_FALSE(animBool(*p2, "firePower"));
  EXPECT_FALSE(sphereOn(fire));
  seconds(0.6);
  EXPECT_TRUE(sphereOn(fire));
  seconds(2.0);
  EXPECT_FALSE(fire.activeSelf());
  EXPECT_FALSE(locked(*p2));
  // One of the two uses is left, so the button comes back, unlike in the snow test, where the last
  // use was spent.
  EXPECT_TRUE(pc.firePowerButton->interactable);
  EXPECT_EQ(pc.firePowerText->text, "1");
}

TEST_F(PowerControllerTest, ShurikenShowsItsCountAtOnceAndIgnoresPressesWhileRunning) {
  auto& pc = controller(0, 0, 2);
  SceneObject& star = effect(*p1, 2);
  pc.activateShurikenPower();
  EXPECT_TRUE(star.activeSelf());
  EXPECT_TRUE(animBool(*p1, "shurikenPower"));
  EXPECT_EQ(pc.shurikenPowerText->text, "1");
  EXPECT_FALSE(pc.shurikenPowerButton->interactable);
  seconds(1.0);
  // Only 1 s into the sequence, so this press must not spend the second use.
  pc.activateShurikenPower();
  EXPECT_EQ(pc.shurikentPowerUsageValue, 1);
  // Now 3.05 s after the first press: the animation is over, but the lock lasts until the effect
  // hides, checked at 5.05 s.
  seconds(2.05);
  EXPECT_FALSE(animBool(*p1, "shurikenPower"));
  EXPECT_TRUE(locked(*p1));
  seconds(2.0);
  EXPECT_FALSE(star.activeSelf());
  EXPECT_FALSE(locked(*p1));
  EXPECT_TRUE(pc.shurikenPowerButton->interactable);
  pc.activateShurikenPower();
  // The last use hides the label at the press, whereas snow keeps its label until the sequence
  // ends.
  EXPECT_FALSE(pc.shurikenPowerText->isEnabled());
  seconds(5.1);
  EXPECT_FALSE(pc.shurikenPowerButton->interactable);
}

// Snow is pressed at 0 s, shuriken at 1 s and fire at 4.2 s, so at every moment up to 8.2 s at
// least one is running. A power that ends must not release the lock while another still needs it;
// the checks come at 4.2, 6.2 and 8.3 s.
TEST_F(PowerControllerTest, InputStaysLockedWhileAnyPowerRuns) {
  auto& pc = controller(1, 1, 1);
  pc.activateSnowPower();
  seconds(1.0);
  pc.activateShurikenPower();
  seconds(3.2);  // snow over at 4 s, shuriken runs to 6 s
  EXPECT_FALSE(pc.snowRunning());
  EXPECT_TRUE(locked(*p1));
  pc.activateFirePower();
  seconds(2.0);  // shuriken over, fire runs to 8.2 s
  EXPECT_FALSE(pc.shurikenRunning());
  EXPECT_TRUE(locked(*p1));
  seconds(2.1);
  EXPECT_FALSE(locked(*p1));
}

TEST_F(PowerControllerTest, PickupWhileRunningRaisesTheCountWithoutOverlap) {
  auto& pc = controller(1, 0, 0);
  pc.snowPowerText->text = "1";
  pc.activateSnowPower();
  seconds(1.0);
  // The press took the count from 1 to 0 and the pickup brings it back to 1, but the button must
  // wait for the running sequence, or a second one would overlap it.
  pc.incrementSnowPower();
  EXPECT_EQ(pc.snowPowerUsageValue, 1);
  EXPECT_FALSE(pc.snowPowerButton->interactable);
  EXPECT_EQ(pc.snowPowerText->text, "1");
  pc.activateSnowPower();  // ignored: the sequence is still running
  EXPECT_EQ(pc.snowPowerUsageValue, 1);
  // 4.1 s after the press, just past the end: the use picked up on the way now makes the button
  // live.
  seconds(3.1);
  EXPECT_FALSE(effect(*p1, 0).activeSelf());
  EXPECT_TRUE(pc.snowPowerButton->interactable);
  EXPECT_EQ(pc.snowPowerText->text, "1");
  EXPECT_TRUE(pc.snowPowerText->isEnabled());
}

TEST_F(PowerControllerTest, APickupRevivesAnEmptyPower) {
  auto& pc = controller(0, 0, 0);
  EXPECT_FALSE(pc.firePowerButton->interactable);
  EXPECT_FALSE(pc.firePowerText->isEnabled());
  // No sequence is running, so button and label come back at once instead of at an end step.
  pc.incrementFirePower();
  EXPECT_TRUE(pc.firePowerButton->interactable);
  EXPECT_TRUE(pc.firePowerText->isEnabled());
  EXPECT_EQ(pc.firePowerText->text, "1");
}

class PowerPickupTest : public PowerControllerTest {
 protected:
  // Several flags may be set together; the test below sets shuriken and fire to see that only the
  // first of them is granted.
  powerColliders& pickup(bool shuriken, bool fire, bool snow) {
    SceneObject& o = object("Pickup");
    o.transform().localPosition = {50, 0, 0};  // out of reach: the test calls the entries
    o.addComponent<SphereCollider>().isTrigger = true;
    auto& p = o.addComponent<powerColliders>();
    p.shurikenPower = shuriken;
    p.firePower = fire;
    p.snowPower = snow;
    frames(1);
    return p;
  }
};

TEST_F(PowerPickupTest, GrantsOneUseOnceToThePlayer) {
  auto& pc = controller(0, 0, 0);
  auto& p = pickup(true, true, false);
  Collider& stranger = body("Stranger", "Enemy");
  p.triggerEnter(stranger);
  // callOnce stays true while the use is still to be had, so a collider without the player's tag
  // must not clear it.
  EXPECT_TRUE(p.callOnce);
  Collider& a = *p1->getComponent<BoxCollider>();
  Collider& b = body("PlayerLimb", "Player");
  p.triggerEnter(a);
  p.triggerEnter(b);  // a second collider of the player in the same step
  EXPECT_EQ(pc.shurikentPowerUsageValue, 1);
  EXPECT_EQ(pc.firePowerUsageValue, 0);
  // Removal is checked after a frame. Until then the pickup can still be entered, which is why it
  // has to remember that its use is gone.
  frames(1);
  EXPECT_EQ(world->find("/Pickup"), nullptr);
}

TEST_F(PowerPickupTest, WithoutAControllerNothingIsGrantedAndThePickupStays) {
  auto& p = pickup(false, false, true);
  p.triggerEnter(body("Hero", "Player"));
  frames(1);
  // A failed grant must leave callOnce set, otherwise the entry further down could not succeed.
  EXPECT_TRUE(p.callOnce);
  EXPECT_NE(world->find("/Pickup"), nullptr);
  EXPECT_EQ(logCount("no powerController in the scene"), 1u);
  auto& pc = controller(0, 0, 0);  // a controller found at the next entry
  p.triggerEnter(body("Hero2", "Player"));
  EXPECT_EQ(pc.snowPowerUsageValue, 1);
}

}  // namespace
}  // namespace sf::testing
