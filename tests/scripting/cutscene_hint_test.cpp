/*
 * Drives triggers, cutscene starters and hints by calling their methods directly with tagged
 * bodies, so no physical contact is needed. Objects are built in code with the helpers of
 * ScriptWorld, and seconds() or frames() moves the world on where a delay is involved. The
 * cutscene tests watch one CutscenePlayer and the active flags of listed objects. The HintMini
 * tests watch the world's time scale, which the component sets to 0 and back to 1.
 */
#include "level/shooterGameController.h"
#include "platform/packages/CutscenePlayer.h"
#include "platform/ui.h"
#include "scripting/HintMini.h"
#include "scripting/HintTrigger.h"
#include "scripting/LockIconManager.h"
#include "scripting/MyCutSceneTrigger.h"
#include "scripting/ProxyCutsceneEnable.h"
#include "scripting_fixture.h"

namespace sf::testing {
namespace {

class CutsceneAndHints : public ScriptWorld {
 protected:
  // Makes the player without starting it; in these tests it begins to play only through the
  // component under test.
  CutscenePlayer& cutscene() {
    auto& c = object("Cutscene").addComponent<CutscenePlayer>();
    c.cutscene = "level2_gate";
    return c;
  }
};

TEST_F(CutsceneAndHints, CutsceneTriggerPlaysAndSwitchesAtEachPlayerEntry) {
  CutscenePlayer& scene = cutscene();
  int finished = 0;
  scene.onFinished.addListener(scene.object(), [&](SceneObject*) { ++finished; });
  SceneObject& both = object("Both");
  SceneObject& on = object("On");
  SceneObject& off = object("Off");
  on.setActive(false);
  auto& t = object("Zone").addComponent<MyCutSceneTrigger>();
  t.IsCutscenePlay = true;
  t.anyObjectON = true;
  t.anyObjectOFF = true;
  t.CutsceneObject = &scene;
  // The null entry has to be skipped, and the object both stands in both lists to show which list
  // is applied last.
  t.OnObjectList = {&on, nullptr, &both};
  t.OffObjectList = {&both, &off};
  Collider& hero = body("Hero", "Player");

  // Only the Player tag counts: the guard neither starts the cutscene nor switches an object.
  t.triggerEnter(body("Guard", "Enemy"));
  EXPECT_FALSE(scene.isPlaying());
  EXPECT_FALSE(on.activeSelf());

  t.triggerEnter(hero);
  EXPECT_TRUE(scene.isPlaying());
  EXPECT_TRUE(on.activeSelf());
  EXPECT_FALSE(off.activeSelf());
  EXPECT_FALSE(both.activeSelf());  // the off list comes last
  // A tenth of a second past the cutscene's own length, so that onFinished has run.
  seconds(scene.duration() + 0.1);
  EXPECT_EQ(finished, 1);

  // Not disarmed: the next entry plays it again.
  off.setActive(true);
  t.triggerEnter(hero);
  EXPECT_TRUE(scene.isPlaying());
  // off was switched back on by hand, so finding it inactive shows that the lists were applied a
  // second time.
  EXPECT_FALSE(off.activeSelf());
  // Still playing: tearing the world down finishes it, after `finished` is gone.
  scene.onFinished.removeListeners(scene.object());
}

TEST_F(CutsceneAndHints, CutsceneTriggerWithoutCutsceneOnlySwitches) {
  CutscenePlayer& scene = cutscene();
  SceneObject& on = object("On");
  on.setActive(false);
  auto& t = object("Zone").addComponent<MyCutSceneTrigger>();
  // IsCutscenePlay is left at its default: setting the reference alone does not make the trigger
  // play it.
  t.CutsceneObject = &scene;
  t.anyObjectON = true;
  t.OnObjectList = {&on};
  t.triggerEnter(body("Hero", "Player"));
  EXPECT_FALSE(scene.isPlaying());
  EXPECT_TRUE(on.activeSelf());
}

TEST_F(CutsceneAndHints, ProxyPlaysThenOpensTwoSecondsLater) {
  CutscenePlayer& scene = cutscene();
  SceneObject& dest = object("Dest");
  dest.setActive(false);
  auto& p = object("Proxy").addComponent<ProxyCutsceneEnable>();
  p.CutsceneObject = &scene;
  p.DestOBJ = &dest;
  p.ProxyInstance();
  EXPECT_TRUE(scene.isPlaying());
  // The waits add up to 1.9 s and then 2.1 s, one on each side of the two-second delay.
  seconds(1.9);
  EXPECT_FALSE(dest.activeSelf());
  seconds(0.2);
  EXPECT_TRUE(dest.activeSelf());
}

TEST_F(CutsceneAndHints, HintFollowsThePlayerInAndOut) {
  SceneObject& hint = object("Hint");
  hint.setActive(false);
  auto& h = object("Zone").addComponent<HintTrigger>();
  h.Hint = &hint;
  Collider& hero = body("Hero", "Player");
  h.triggerEnter(body("Guard", "Enemy"));
  EXPECT_FALSE(hint.activeSelf());
  h.triggerEnter(hero);
  EXPECT_TRUE(hint.activeSelf());
  h.triggerExit(hero);
  EXPECT_FALSE(hint.activeSelf());
  hint.setActive(true);  // shown by other means: leaving still hides it
  h.triggerExit(hero);
  EXPECT_FALSE(hint.activeSelf());
}

TEST_F(CutsceneAndHints, LockIconIsUsableOnlyInsideAndStaysInView) {
  SceneObject& icon = object("Lock");
  Button& b = icon.addComponent<Button>();
  // Starts as false so that a wrong reaction to the guard would show.
  b.interactable = false;
  auto& l = object("Zone").addComponent<LockIconManager>();
  l.LockICON = &icon;
  Collider& hero = body("Hero", "Player");
  l.triggerEnter(body("Guard", "Enemy"));
  EXPECT_FALSE(b.interactable);
  l.triggerEnter(hero);
  EXPECT_TRUE(b.interactable);
  l.triggerExit(hero);
  EXPECT_FALSE(b.interactable);
  // Leaving takes away only the button's interactable flag; the icon object itself is never
  // hidden.
  EXPECT_TRUE(icon.activeSelf());
}

TEST_F(CutsceneAndHints, HintMiniPausesAfterItsDelayAndResumes) {
  world->time().timeScale = 0.5f;  // a slow motion before the hint
  SceneObject& hint = object("Hint");
  auto& mini = hint.addComponent<HintMini>();
  // The scale is still 0.5 after this wait and 0 within the next 20 frames, so the delay ends
  // shortly after 2.4 s.
  seconds(2.4);
  EXPECT_FLOAT_EQ(world->time().timeScale, 0.5f);
  frames(20);  // time stops: count frames, not seconds
  EXPECT_FLOAT_EQ(world->time().timeScale, 0.0f);
  // resume() writes 1 and does not restore the 0.5 that held before the pause.
  mini.resume();
  EXPECT_FLOAT_EQ(world->time().timeScale, 1.0f);  // the slow motion is over
}

TEST_F(CutsceneAndHints, HintMiniLeftBeforeItsDelayFreezesNothing) {
  SceneObject& hint = object("Hint");
  hint.addComponent<HintMini>();
  // One frame runs first, so that the delay is under way when the object is hidden.
  frames(1);
  hint.setActive(false);
  // Well past the delay, which in the test above ran out soon after 2.4 s.
  seconds(3.0);
  EXPECT_FLOAT_EQ(world->time().timeScale, 1.0f);
}

TEST_F(CutsceneAndHints, HintMiniResumeLeavesThePauseMenuAlone) {
  auto& game = object("Game").addComponent<shooterGameController>();
  auto& mini = object("Hint").addComponent<HintMini>();
  frames(1);
  using State = shooterGameController::GameState;
  // In these three states the stopped time belongs to the game's own screens, so resume() has to
  // leave the scale at 0.
  for (State s : {State::isPause, State::isLevelClear, State::isGameOver}) {
    game.currentState = s;
    world->time().timeScale = 0.0f;
    mini.resume();
    EXPECT_FLOAT_EQ(world->time().timeScale, 0.0f) << static_cast<int>(s);
  }
  // The scale is still 0 from the last pass of the loop, so the 1 below is the work of resume().
  game.currentState = State::isGamePlay;
  mini.resume();
  EXPECT_FLOAT_EQ(world->time().timeScale, 1.0f);
}

}  // namespace
}  // namespace sf::testing
