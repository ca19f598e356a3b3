// What the game tells a screen, worked out from the rules headless: the
// cues, the targets left, the stealth alert and the buttons keys press.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "enemies/trainingLevel.h"
#include "hud/HudPresenter.h"
#include "level/levelController.h"
#include "platform/audio.h"
#include "platform/packages/Character.h"
#include "platform/packages/MeleeInput.h"
#include "platform/packages/PlayerController.h"
#include "platform/physics.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "powers/PowerKeys.h"
#include "scripting/OnEnterExitEvent.h"
#include "support/game_world.h"

namespace sf {
namespace {

// Sets up a player who can fight and move, then reads the presentation that the world works out in
// each step. Nothing here opens a window or draws.
class HudPresenterTest : public test::GameTest {
 protected:
  void SetUp() override {
    SceneObject& player = world->createObject("Player");
    character = &player.addComponent<Character>();
    player.addComponent<PlayerController>();
    melee = &player.addComponent<MeleeInput>();
    step();
  }
  // Returns a reference to the world's own presentation, so a later step can change what it shows.
  // Copy the result, as the alert test does, if it must outlast the next step.
  const Presentation& step() {
    world->step(1.0f / 60.0f);
    return world->presentation();
  }
  // Counts over the whole list of played clips, not only the last step, so the expected numbers
  // add up within a test.
  long played(const char* clip) const {
    const auto& p = world->audio().played();
    return std::count(p.begin(), p.end(), clip);
  }

  Character* character = nullptr;
  MeleeInput* melee = nullptr;
};

TEST_F(HudPresenterTest, ARefusedAttackIsACueHeardWithoutAWindow) {
  character->currentStamina = 0.0f;
  // Without this, stamina could grow back during the steps and the second attack might be
  // accepted.
  character->staminaRegenRate = 0.0f;
  melee->attack();
  EXPECT_EQ(step().refused, 1u);
  EXPECT_EQ(played("no_stamina"), 1);
  // The cue is a running count, not a flag that is reset. A step without a new refusal leaves it
  // at 1, and a reader notices a cue by the number having grown.
  EXPECT_EQ(step().refused, 1u) << "one refusal, one cue";
  melee->attack();
  EXPECT_EQ(step().refused, 2u);
  EXPECT_EQ(played("no_stamina"), 2);
}

TEST_F(HudPresenterTest, LostHealthIsAHurtCueUnlessThePlayerFell) {
  character->currentHealth -= 10.0f;
  EXPECT_EQ(step().hurt, 1u);
  EXPECT_EQ(step().hurt, 1u);
  // Health is lost here too, but the count stays at 1 because the blow is fatal. The same step
  // marks the character as dead.
  character->currentHealth = 0.0f;
  EXPECT_EQ(step().hurt, 1u) << "the blow that fells is no flash";
  EXPECT_TRUE(character->isDead);
}

// The training level's goal is progress on screen too, as a mission's targets are.
TEST_F(HudPresenterTest, TheTrainingGoalShowsTheFightersLeft) {
  EXPECT_EQ(world->presentation().objective, "") << "no kill goal, no line";
  auto& goal = world->createObject("Training").addComponent<trainingLevel>();
  goal.numberOfEnemiesToKill = 2;
  EXPECT_EQ(step().objective, "Targets 2/2");
  goal.enemyIsKilled();
  EXPECT_EQ(step().objective, "Targets 1/2");
  goal.enemyIsKilled();
  // A third kill against a goal of two: the number left stops at 0 and does not go below it.
  goal.enemyIsKilled();
  EXPECT_EQ(step().objective, "All targets down");
  EXPECT_EQ(world->presentation().targetsLeft, 0);
}

// A mission counts down from the most it asked for, rounding a part target up.
TEST_F(HudPresenterTest, AMissionsTargetsCountDownFromItsFirstCount) {
  auto& level = world->createObject("Rules").addComponent<levelController>();
  level.isKillsLimited = true;
  // Part of a target counts as a whole one, so 2.5 is shown as 3. That first count remains the
  // total when the number left falls to 1.
  level.enemiesToKill = 2.5f;
  EXPECT_EQ(step().objective, "Targets 3/3");
  level.enemiesToKill = 1.0f;
  const Presentation& view = step();
  EXPECT_EQ(view.objective, "Targets 1/3");
  EXPECT_EQ(view.targetsLeft, 1);
  EXPECT_EQ(view.targetsTotal, 3);
  level.isKillsLimited = false;
  // -1 means that there is no kill goal at all, as distinct from 0, which means that all targets
  // are down.
  EXPECT_EQ(step().targetsLeft, -1);
}

TEST_F(HudPresenterTest, TheAlertRisesAsThePlayerNearsAWatchingGuard) {
  auto& level = world->createObject("Rules").addComponent<levelController>();
  level.isStealthMission = true;
  SceneObject& zone = world->createObject("SightZone");
  zone.transform().setPosition(Vec3{20.0f, 0.0f, 0.0f});
  // The zone's edge is 18 units from the player at the start. At x = 17 he is 3 from the centre
  // and still 1 outside the edge, so the alert has to rise before he enters.
  zone.addComponent<SphereCollider>().radius = 2.0f;
  SceneEvent::Call spotted;
  spotted.target = &level.object();
  spotted.component = registry.find("levelController");
  // The operation is looked up on the component found just above, so the component must be set
  // first.
  spotted.operation = spotted.component->op("playerEnteredInEnemyCheckRadius");
  zone.addComponent<OnEnterExitEvent>().onEnter.addCall(spotted);
  // Copied on purpose, since the steps below update the world's presentation.
  Presentation view = step();
  EXPECT_TRUE(view.stealth);
  EXPECT_EQ(view.sightZones.size(), 1u);
  EXPECT_EQ(view.alert, 0.0f) << "far from the guard";
  character->transform().setPosition(Vec3{17.0f, 0.0f, 0.0f});
  // Sixty steps give the alert one second to climb past 0.5.
  for (int i = 0; i < 60; ++i) step();
  EXPECT_GT(world->presentation().alert, 0.5f);
}

// Esc presses the pause button; a level's power keys press its power
// buttons, and it needs no power circles of ours then.
TEST_F(HudPresenterTest, KeysNameTheButtonsTheyPress) {
  SceneObject& ui = world->createObject("UI");
  auto& pause = world->createObject("Pause", &ui).addComponent<Button>();
  // The call names a component and an operation but has no target. That is enough here, as the
  // test never presses the button and only asks which key it is paired with.
  SceneEvent::Call call;
  call.component = registry.find("shooterGameController");
  call.operation = call.component->op("pauseGame");
  pause.onClick.addCall(call);
  auto& keys = world->createObject("Keys", &ui).addComponent<PowerKeys>();
  EXPECT_EQ(step().powerButtons, 3) << "a power level without buttons of its own";
  auto& snow = world->createObject("Snow", &ui).addComponent<Button>();
  keys.buttons = {&snow};
  world->createObject("Fire", &ui).addComponent<Button>();  // the list is collected again
  const Presentation& view = step();
  // Fire has no pause call and is not in the key list, so two buttons remain: the pause button
  // first, then the listed power buttons, of which the first answers to Power1. The size check
  // protects the indexes below.
  ASSERT_EQ(view.keyedButtons.size(), 2u);
  EXPECT_EQ(view.keyedButtons[0].button.get(), &pause);
  EXPECT_EQ(view.keyedButtons[0].action, Input::Pause);
  EXPECT_EQ(view.keyedButtons[1].button.get(), &snow);
  EXPECT_EQ(view.keyedButtons[1].action, Input::Power1);
  // Falls from 3 to 0 once the level has a power button of its own, or the screen would offer the
  // powers twice.
  EXPECT_EQ(view.powerButtons, 0);
}

}  // namespace
}  // namespace sf
