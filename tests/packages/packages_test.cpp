/*
 * These tests cover the gameplay components: health and death, stamina, blocking, melee input, AI
 * patrols, local clocks, cameras, tweens and ads. Nearly all follow one path: build objects in a
 * fresh world, write fields or inputs, step frames, then read the components' public state. Inputs
 * and directly written fields are generally given a frame to take effect, while calls such as
 * takeDamage and fire are checked at once. The easing table is the exception and needs no world.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "app/runner/registration.h"
#include "platform/animator.h"
#include "platform/packages/AICharacter.h"
#include "platform/packages/AdService.h"
#include "platform/packages/CameraShaker.h"
#include "platform/packages/Character.h"
#include "platform/packages/LocalClock.h"
#include "platform/packages/MarkerManager.h"
#include "platform/packages/MeleeInput.h"
#include "platform/packages/OrbitCamera.h"
#include "platform/packages/PlayerController.h"
#include "platform/packages/RangedWeapon.h"
#include "platform/packages/SimpleTargetSensor.h"
#include "platform/packages/Tween.h"
#include "platform/packages/WaypointArea.h"
#include "platform/physics.h"
#include "platform/prefs.h"
#include "platform/render.h"
#include "platform/world.h"
#include "support/test_world.h"

namespace sf {
namespace {

class PackagesTest : public ::testing::Test {
 protected:
  PackagesTest() {
    registerAll(registry_);
    world_ = test::makeWorld(registry_, WorldConfig{});
  }
  World& world() { return *world_; }
  // At the default step 60 frames make one second, which is how the waits in the tests are worked
  // out.
  void frames(int n, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < n; ++i) world_->step(dt);
  }
  SceneObject& ground() {
    SceneObject& g = world().createObject("Ground");
    // The box is 1 high and centred at -0.5, which puts its top at y = 0, the height the floor
    // checks count from.
    g.transform().localPosition = {0.0f, -0.5f, 0.0f};
    g.addComponent<BoxCollider>().size = {100.0f, 1.0f, 100.0f};
    return g;
  }
  // A character body with the parts its death switches off.
  SceneObject& fighter(const char* name) {
    SceneObject& o = world().createObject(name);
    o.addComponent<CapsuleCollider>().center = {0.0f, 0.9f, 0.0f};
    o.addComponent<Animator>();
    o.addComponent<Character>();
    o.addComponent<AICharacter>();
    return o;
  }

  Registry registry_;
  std::unique_ptr<World> world_;
};

TEST_F(PackagesTest, HealthWrittenToZeroOrBelowDiesOnceAndRevivesWhenRaised) {
  struct Case {
    float written;
    bool dies;
  };
  // Zero itself is lethal and 0.5 is not, so the limit lies at exactly 0 and a small remainder is
  // not rounded down.
  for (Case c : {Case{0.0f, true}, Case{-35.0f, true}, Case{0.5f, false}}) {
    SceneObject& o = fighter("Fighter");
    auto* ch = o.getComponent<Character>();
    auto* body = o.getComponent<CapsuleCollider>();
    auto* ai = o.getComponent<AICharacter>();
    int deaths = 0, revivals = 0;
    SceneObject* carried = nullptr;
    // The listeners hold references to locals of this pass, so the fighter they are bound to is
    // destroyed at the end of the pass, before the next one makes new counters.
    ch->onDeath.addListener(o, [&](SceneObject* dead) {
      ++deaths;
      carried = dead;
    });
    ch->onRevive.addListener(o, [&](SceneObject*) { ++revivals; });
    frames(2);

    ch->currentHealth = c.written;
    // Ten frames with health left at or below 0 would show a death that is raised again each
    // frame.
    frames(10);
    EXPECT_EQ(ch->isDead, c.dies) << c.written;
    EXPECT_EQ(deaths, c.dies ? 1 : 0) << c.written;
    EXPECT_EQ(body->isEnabled(), !c.dies);
    EXPECT_EQ(ai->isEnabled(), !c.dies);
    if (c.dies) {
      EXPECT_EQ(carried, &o);
      EXPECT_EQ(o.getComponent<Animator>()->currentState(), "Death1");
    }

    // Raising health revives only a character that had died: the 0.5 case gets the same write and
    // must raise no onRevive.
    ch->currentHealth = 100.0f;
    frames(2);
    EXPECT_FALSE(ch->isDead);
    EXPECT_EQ(revivals, c.dies ? 1 : 0);
    EXPECT_TRUE(body->isEnabled());
    EXPECT_TRUE(ai->isEnabled());
    if (c.dies) {
      EXPECT_EQ(o.getComponent<Animator>()->currentState(), "Idle");
    }
    EXPECT_EQ(deaths, c.dies ? 1 : 0);
    world().destroy(o);
    frames(1);
  }
}

TEST_F(PackagesTest, LethalDamageDiesAtOnceAtZeroAndADeadCharacterTakesNoMore) {
  SceneObject& o = fighter("Fighter");
  auto* ch = o.getComponent<Character>();
  int deaths = 0, received = 0;
  ch->onDeath.addListener(o, [&](SceneObject*) { ++deaths; });
  ch->damageReceived.connect(o, [&](const DamageRecord& r) { received += r.damageValue; });
  frames(1);
  DamageRecord hit;
  hit.damageValue = 60;
  // Health goes from 100 to 40 with the first blow and would reach -20 with the second, which the
  // character stops at 0. The third finds it dead and is not reported, so the damage received is
  // 120 and not 180.
  ch->takeDamage(hit, true);
  EXPECT_FALSE(ch->isDead);
  ch->takeDamage(hit, true);
  // No frame is stepped before this check: a lethal takeDamage must kill within the call, without
  // waiting for an update.
  EXPECT_TRUE(ch->isDead);
  EXPECT_EQ(deaths, 1);
  ch->takeDamage(hit, true);
  frames(5);
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(received, 120);
  EXPECT_FLOAT_EQ(ch->currentHealth, 0.0f);  // a lethal blow leaves no health below 0
  EXPECT_EQ(ch->lastDamage.damageValue, 60);
}

TEST_F(PackagesTest, ActionsCostStaminaThatComesBackAfterAPause) {
  SceneObject& o = world().createObject("Player");
  auto& ch = o.addComponent<Character>();
  ch.staminaRegenRate = 30.0f;
  ch.staminaRegenDelay = 1.0f;
  frames(1);
  // Spending 70 of 100 leaves 30. The next request for 40 is refused whole and takes nothing, so
  // the value stays at 30.
  EXPECT_TRUE(ch.spendStamina(70.0f));
  EXPECT_FALSE(ch.spendStamina(40.0f));
  EXPECT_FLOAT_EQ(ch.currentStamina, 30.0f);
  frames(30);  // still inside the delay
  EXPECT_FLOAT_EQ(ch.currentStamina, 30.0f);
  // 90 frames are 1.5 s since the spending. Less the delay of 1 s, that leaves 0.5 s at 30 per
  // second, so 30 + 15 = 45. The tolerance of 1 covers two frames of regeneration.
  frames(60);
  EXPECT_NEAR(ch.currentStamina, 45.0f, 1.0f);
  // Four more seconds would add 120, far more than is missing, so this checks that the refill
  // stops at the maximum.
  frames(240);
  EXPECT_FLOAT_EQ(ch.currentStamina, ch.maxStamina);
}

TEST_F(PackagesTest, BlockingTakesNoDamageButStillReports) {
  SceneObject& o = world().createObject("Player");
  o.addComponent<Animator>();
  auto& ch = o.addComponent<Character>();
  o.addComponent<MeleeInput>();
  int reports = 0;
  ch.damageReceived.connect(o, [&](const DamageRecord&) { ++reports; });
  frames(1);
  world().input().set(Input::Block, true);
  // The held button takes effect in a frame, so one is stepped between setting the input and the
  // blow.
  frames(1);
  DamageRecord hit;
  hit.damageValue = 30;
  // This hit names no sender, so it has no direction to judge, and the block must still stop it.
  ch.takeDamage(hit, true);
  EXPECT_FLOAT_EQ(ch.currentHealth, 100.0f);
  EXPECT_EQ(o.getComponent<Animator>()->currentState(), "Block1");
  world().input().set(Input::Block, false);
  frames(1);
  ch.takeDamage(hit, true);
  EXPECT_FLOAT_EQ(ch.currentHealth, 70.0f);
  // Both blows count, the blocked one too: listeners hear of a hit even when it costs no health.
  EXPECT_EQ(reports, 2);
}

// A block turns the blows that come at the fighter's front; one from the
// flank or the back lands in full.
TEST_F(PackagesTest, BlockCoversTheFrontOnly) {
  SceneObject& o = world().createObject("Player");
  o.addComponent<Animator>();
  auto& ch = o.addComponent<Character>();
  o.addComponent<MeleeInput>();
  SceneObject& foe = world().createObject("Foe");
  foe.addComponent<Character>();
  frames(1);
  world().input().set(Input::Block, true);
  frames(1);
  struct Case {
    Vec3 from;
    float healthAfter;
  };
  // The player faces +Z.
  for (const Case& c : {Case{{0, 0, 2}, 100.0f}, Case{{1.2f, 0, 1.6f}, 100.0f}, Case{{2, 0, 0}, 80.0f},
                        Case{{0, 0, -2}, 80.0f}, Case{{-1, 0, -1.5f}, 80.0f}}) {
    SCOPED_TRACE(testing::Message() << c.from.x << "," << c.from.z);
    // Health is restored for each case, so a result does not depend on the blows before it.
    ch.currentHealth = 100.0f;
    foe.transform().localPosition = c.from;
    DamageRecord hit;
    hit.damageValue = 20;
    hit.sender = &foe;
    ch.takeDamage(hit, false);
    EXPECT_FLOAT_EQ(ch.currentHealth, c.healthAfter);
    EXPECT_EQ(ch.lastDamage.blocked, c.healthAfter == 100.0f);
  }
}

TEST_F(PackagesTest, InputLockStopsAttacksUntilReleased) {
  SceneObject& o = world().createObject("Player");
  o.addComponent<Animator>();
  o.addComponent<Character>();
  auto& melee = o.addComponent<MeleeInput>();
  frames(1);
  // The lock has to hold for both ways in: the attack button and a direct call of attack().
  melee.lockInput = true;
  world().input().set(Input::Attack, true);
  frames(1);
  world().input().set(Input::Attack, false);
  melee.attack();
  frames(1);
  EXPECT_EQ(melee.attacksStarted, 0);
  EXPECT_FALSE(melee.isAttacking);

  melee.lockInput = false;
  world().input().set(Input::Attack, true);
  frames(1);
  world().input().set(Input::Attack, false);
  // Exactly one attack shows that the button press and the call made under the lock were dropped,
  // not kept until its release.
  EXPECT_EQ(melee.attacksStarted, 1);
  EXPECT_TRUE(melee.isAttacking);
  EXPECT_EQ(o.getComponent<Animator>()->currentState(), "Attack1");
}

// Hammering attack with the stick held: the presses early in a swing are let
// go instead of stacking a chain, and the fighter keeps stepping forward
// (at a walk) while he swings.
TEST_F(PackagesTest, MashingAttackNeitherChainsEveryPressNorRoots) {
  ground();
  SceneObject& o = world().createObject("Player");
  o.addComponent<Animator>();
  auto& ch = o.addComponent<Character>();
  auto& pc = o.addComponent<PlayerController>();
  auto& melee = o.addComponent<MeleeInput>();
  frames(2);
  const float z0 = o.transform().position().z;
  world().input().move = {0.0f, 1.0f};
  int presses = 0;
  for (int i = 0; i < 180; ++i) {
    // The button is down for one frame in six, so each tap is a fresh press: 30 of them in 180
    // frames.
    const bool tap = i % 6 == 0;
    world().input().set(Input::Attack, tap);
    presses += tap ? 1 : 0;
    // The state is read before and after the frame, so the speed limit is checked only where a
    // swing was running at both ends, not on the frame that starts or ends one.
    const bool swinging = melee.isAttacking;
    frames(1);
    if (swinging && melee.isAttacking) {
      EXPECT_LE(pc.speed, pc.walkSpeed);
    }
  }
  // 3 s of swings that end by themselves after 1.2 s: a few chained
  // attacks, not one for every press.
  EXPECT_GE(melee.attacksStarted, 2);
  EXPECT_LE(melee.attacksStarted, 4);
  EXPECT_LT(melee.attacksStarted, presses / 4);
  // The stick is held for 3 s, so the fighter must cover at least 80 percent of the distance a
  // steady walk would give.
  EXPECT_GT(o.transform().position().z - z0, 3.0f * pc.walkSpeed * 0.8f);
  EXPECT_GT(ch.currentStamina, 0.0f);
}

TEST_F(PackagesTest, PausedLocalClockFreezesAiMovementAndAnimator) {
  ground();
  SceneObject& route = world().createObject("Route");
  auto& area = route.addComponent<WaypointArea>();
  area.points = {{0.0f, 0.0f, 0.0f}, {10.0f, 0.0f, 0.0f}};
  // With no wait at the waypoints, standing still can only come from the clock.
  area.waitTime = 0.0f;
  SceneObject& o = fighter("Enemy");
  auto& clock = o.addComponent<LocalClock>();
  o.getComponent<AICharacter>()->waypointArea = &area;
  frames(30);
  float x0 = o.transform().position().x;
  EXPECT_GT(x0, 0.1f);

  clock.paused = true;
  // The pause gets two frames to take hold before the reference position is read; the 60 frames
  // after it must then change neither x nor y.
  frames(2);
  x0 = o.transform().position().x;
  float y0 = o.transform().position().y;
  frames(60);
  EXPECT_FLOAT_EQ(o.transform().position().x, x0);
  EXPECT_FLOAT_EQ(o.transform().position().y, y0);
  EXPECT_EQ(o.getComponent<Animator>()->clockScale(), 0.0f);

  clock.paused = false;
  frames(30);
  // Here x0 is still the position from the pause, so this measures only the movement since the
  // clock was released.
  EXPECT_GT(o.transform().position().x, x0 + 0.1f);
  EXPECT_EQ(o.getComponent<Animator>()->clockScale(), 1.0f);
}

TEST_F(PackagesTest, AnimatorsJoiningAPausedClockStayPaused) {
  SceneObject& o = fighter("Enemy");
  auto& clock = o.addComponent<LocalClock>();
  // Two ways to miss the moment of pausing: this child is inactive when the clock stops, and Late
  // is created only afterwards. Both must take the scale of 0 within a frame of joining, and
  // return to 1 with the rest.
  SceneObject& hidden = world().createObject("Hidden", &o);
  hidden.setActive(false);
  auto& hiddenAnim = hidden.addComponent<Animator>();
  clock.paused = true;
  frames(1);
  EXPECT_EQ(o.getComponent<Animator>()->clockScale(), 0.0f);
  SceneObject& late = world().createObject("Late", &o);
  auto& lateAnim = late.addComponent<Animator>();
  frames(1);
  EXPECT_EQ(lateAnim.clockScale(), 0.0f);
  hidden.setActive(true);
  frames(1);
  EXPECT_EQ(hiddenAnim.clockScale(), 0.0f);
  clock.paused = false;
  frames(1);
  EXPECT_EQ(lateAnim.clockScale(), 1.0f);
  EXPECT_EQ(hiddenAnim.clockScale(), 1.0f);
}

// A character that stands still does not probe the ground each frame, yet
// follows its floor when the floor goes or moves.
TEST_F(PackagesTest, StillCharacterFollowsItsFloor) {
  ground();
  SceneObject& crate = world().createObject("Crate");
  // The crate is 1 high and centred at 0.5, so its top is at 1. Lowered to 0.3 its top is at 0.8,
  // and once it is switched off the ground at 0 is next; these are the three heights checked
  // below.
  crate.transform().localPosition = {0.0f, 0.5f, 0.0f};
  crate.addComponent<BoxCollider>().size = {2.0f, 1.0f, 2.0f};
  SceneObject& o = fighter("Enemy");
  o.transform().localPosition = {0.0f, 1.0f, 0.0f};
  frames(30);
  EXPECT_NEAR(o.transform().position().y, 1.0f, 1e-4f);
  crate.transform().localPosition = {0.0f, 0.3f, 0.0f};
  frames(30);
  EXPECT_NEAR(o.transform().position().y, 0.8f, 1e-4f);
  crate.setActive(false);
  frames(60);
  EXPECT_NEAR(o.transform().position().y, 0.0f, 1e-4f);
}

// An enemy whose sensor looks for its own tag finds the others, never itself.
TEST_F(PackagesTest, SensorOnACharacterNeverTracksItsOwnBody) {
  ground();
  SceneObject* fighters[2];
  for (int i = 0; i < 2; ++i) {
    // Each fighter is put together dormant and woken once, after its tag, its body and its child
    // sensor are in place.
    SceneObject& o = world().createDormant(i == 0 ? "A" : "B");
    o.setTag("Enemy");
    o.transform().localPosition = {i * 3.0f, 0.0f, 0.0f};
    o.addComponent<CapsuleCollider>().center = {0.0f, 0.9f, 0.0f};
    o.addComponent<Animator>();
    o.addComponent<Character>();
    o.addComponent<AICharacter>().tagsToDetect = {"Enemy"};
    SceneObject& sensor = world().createDormant("Sensor", &o);
    sensor.transform().localPosition = {0.0f, 1.0f, 0.0f};
    sensor.addComponent<SphereCollider>().isTrigger = true;
    sensor.addComponent<SimpleTargetSensor>();
    o.wake();
    fighters[i] = &o;
  }
  frames(3);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    // Two bodies carry the tag "Enemy", so a count of 1 means that the sensor left out its owner;
    // the next check makes sure that the one it kept is the other fighter.
    EXPECT_EQ(fighters[i]->findChild("Sensor")->getComponent<SimpleTargetSensor>()->trackedCount, 1);
    EXPECT_EQ(fighters[i]->getComponent<AICharacter>()->target.get(), fighters[1 - i]);
  }
}

TEST_F(PackagesTest, AiStartsWhenActivatedAndFollowsAReplacedRoute) {
  ground();
  SceneObject& a = world().createObject("RouteA");
  a.addComponent<WaypointArea>().points = {{-10.0f, 0.0f, 0.0f}};
  SceneObject& b = world().createObject("RouteB");
  b.addComponent<WaypointArea>().points = {{0.0f, 0.0f, 10.0f}};
  SceneObject& o = fighter("Enemy");
  auto* ai = o.getComponent<AICharacter>();
  ai->waypointArea = a.getComponent<WaypointArea>();
  o.setActive(false);
  frames(30);
  // The route lies at x = -10, so an AI running while its object is inactive would have left 0
  // within this half second.
  EXPECT_FLOAT_EQ(o.transform().position().x, 0.0f);

  o.setActive(true);
  frames(60);
  EXPECT_EQ(ai->state, AICharacter::State::Patrol);
  EXPECT_LT(o.transform().position().x, -0.5f);

  // Only the pointer is replaced, with no call to restart the patrol. The first route leads along
  // -x and this one along +z, so progress in z can only come from the new route.
  ai->waypointArea = b.getComponent<WaypointArea>();
  Vec3 p = o.transform().position();
  frames(60);
  EXPECT_GT(o.transform().position().z, p.z + 0.5f);
}

// In a fight the camera turns, beyond the angle written to it, until the
// enemy hunting its target is in view; after the fight it turns back.
TEST_F(PackagesTest, OrbitCameraKeepsTheOpponentInViewAndTurnsBackAfter) {
  SceneObject& player = world().createObject("Player");
  player.addComponent<Character>();
  SceneObject& enemy = fighter("Enemy");
  enemy.transform().localPosition = {4.0f, 0.0f, 0.0f};  // at the player's side
  SceneObject& cam = world().createObject("Camera");
  auto& orbit = cam.addComponent<OrbitCamera>();
  orbit.target = &player;
  orbit.verticalAngle = 0.0f;
  orbit.height = 1.5f;
  orbit.distance = 4.0f;
  frames(1);
  // Gives the angle in degrees between the camera's view direction and the enemy, not a yes or no.
  // Heights are flattened out first, so the camera standing above the enemy's origin does not
  // count.
  auto inView = [&] {
    Vec3 d = enemy.transform().position() - cam.transform().position();
    d.y = 0.0f;
    Vec3 f = cam.transform().forward();
    f.y = 0.0f;
    return glm::degrees(std::acos(glm::dot(glm::normalize(d), glm::normalize(f))));
  };
  // The camera is 4 away from the player and the enemy 4 to the side, so the angle starts at about
  // 45 degrees.
  EXPECT_GT(inView(), 40.0f);
  auto* ai = enemy.getComponent<AICharacter>();
  ai->target = &player;
  // With no chase or circling speed the enemy stays where it is, so only the camera's turn can
  // bring it into view.
  ai->chaseSpeed = ai->circleSpeed = 0.0f;  // it stands, still hunting
  frames(120);
  EXPECT_EQ(orbit.opponent.get(), &enemy);
  EXPECT_LE(inView(), orbit.frameAngle + 1.0f);
  // The extra turn is kept apart from horizontalAngle, which stays as written and is what the
  // camera returns to once the opponent is dead.
  EXPECT_FLOAT_EQ(orbit.horizontalAngle, 0.0f);
  enemy.getComponent<Character>()->kill();
  frames(180);
  EXPECT_EQ(orbit.opponent.get(), nullptr);
  EXPECT_NEAR(cam.transform().forward().x, 0.0f, 0.02f);
}

TEST_F(PackagesTest, RangedWeaponRaisesEmptyClipWhenFiredDry) {
  SceneObject& o = world().createObject("Gun");
  auto& gun = o.addComponent<RangedWeapon>();
  gun.ammo = 2;
  // Without an interval the shots can follow one another within a single frame.
  gun.fireInterval = 0.0f;
  int empty = 0;
  gun.onEmptyClip.addListener(o, [&](SceneObject*) { ++empty; });
  frames(1);
  gun.fire();
  gun.fire();
  EXPECT_EQ(gun.ammo, 0);
  EXPECT_EQ(empty, 0);
  // The second shot empties the clip without raising the event; only a shot tried with nothing
  // left does.
  gun.fire();
  EXPECT_EQ(empty, 1);
  gun.reload();
  EXPECT_EQ(gun.ammo, 10);
  EXPECT_EQ(gun.reserveAmmo, 20);
}

TEST(TweenEase, Table) {
  using E = Tween::Ease;
  struct Case {
    E e;
    float t;
    float want;
  };
  // By hand: InQuad at 0.5 is 0.5 squared, 0.25, and OutQuad mirrors it to 0.75; InExpo at 0.5 is
  // 2 to the power -5, 0.03125. The Back and Elastic curves leave the range 0 to 1 on purpose, so
  // results must not be clamped. The time is: the last two rows pass 2 and -1 and get the end
  // values 1 and 0.
  const Case cases[] = {
      {E::Linear, 0.5f, 0.5f},          {E::InQuad, 0.5f, 0.25f},          {E::OutQuad, 0.5f, 0.75f},
      {E::InOutQuad, 0.25f, 0.125f},    {E::InOutQuad, 0.75f, 0.875f},     {E::InCubic, 0.5f, 0.125f},
      {E::OutCubic, 0.5f, 0.875f},      {E::InOutCubic, 0.25f, 0.0625f},   {E::InSine, 0.5f, 0.2928932f},
      {E::OutSine, 0.5f, 0.7071068f},   {E::InOutSine, 0.25f, 0.1464466f}, {E::InExpo, 0.5f, 0.03125f},
      {E::OutExpo, 0.5f, 0.96875f},     {E::InOutExpo, 0.25f, 0.015625f},  {E::InBack, 0.5f, -0.0876975f},
      {E::OutBack, 0.5f, 1.0876975f},   {E::InOutBack, 0.5f, 0.5f},        {E::InElastic, 0.5f, -0.015625f},
      {E::OutElastic, 0.5f, 1.015625f}, {E::InOutElastic, 0.5f, 0.5f},     {E::InQuad, 2.0f, 1.0f},
      {E::OutCubic, -1.0f, 0.0f},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(Tween::ease(c.e, c.t), c.want, 1e-5f) << static_cast<int>(c.e) << " at " << c.t;
  }
  // Each curve has to start at 0 and end at 1. The loop counts up to InOutElastic, so a curve
  // added after it in the enum would not be reached unless this bound moves too.
  for (int e = 0; e <= static_cast<int>(E::InOutElastic); ++e) {
    EXPECT_NEAR(Tween::ease(static_cast<E>(e), 0.0f), 0.0f, 1e-6f) << e;
    EXPECT_NEAR(Tween::ease(static_cast<E>(e), 1.0f), 1.0f, 1e-6f) << e;
  }
  // The eased share is 0.25, so the value is 10 + 0.25 * 10 = 12.5.
  EXPECT_FLOAT_EQ(Tween::value(10.0f, 20.0f, 0.5f, E::InQuad), 12.5f);
}

TEST_F(PackagesTest, AlphaFadeLoopsBackAndForth) {
  SceneObject& o = world().createObject("Glow");
  auto& r = o.addComponent<MeshRenderer>();
  r.color = {1.0f, 0.5f, 0.2f, 1.0f};
  // One leg takes 2 s: alpha falls from 1 to 0.2, climbs back to 1 by 4 s and starts down again.
  // The odd seconds lie halfway, at 0.6.
  Tween::fadeAlpha(r, 0.2f, 2.0f);
  const float at[] = {1.0f, 2.0f, 3.0f, 4.0f, 5.0f};
  const float want[] = {0.6f, 0.2f, 0.6f, 1.0f, 0.6f};
  float t = 0.0f;
  for (int i = 0; i < 5; ++i) {
    // The sum of 0.05 steps is not exact in floating point; the small slack keeps a sum just short
    // of the mark from adding one more step.
    while (t < at[i] - 1e-4f) {
      frames(1, 0.05f);
      t += 0.05f;
    }
    EXPECT_NEAR(r.color.w, want[i], 0.02f) << "at " << at[i];
  }
  // Only alpha may change; the red channel stands for the rest of the colour.
  EXPECT_FLOAT_EQ(r.color.x, 1.0f);
}

TEST_F(PackagesTest, ShakeFadesInThenDecaysToNothingTheSameEachTime) {
  SceneObject& a = world().createObject("CamA");
  SceneObject& b = world().createObject("CamB");
  auto& sa = a.addComponent<CameraShaker>();
  auto& sb = b.addComponent<CameraShaker>();
  frames(1);
  sa.shakeOnce(4.0f, 10.0f, 0.2f, 1.0f);
  sb.shakeOnce(4.0f, 10.0f, 0.2f, 1.0f);
  // Each axis can reach 4 * 0.15 = 0.6, so with all three at their limit the length is 0.6 times
  // the root of 3, about 1.04. The last factor allows for rounding.
  const float bound = 4.0f * 0.15f * std::sqrt(3.0f) * 1.001f;
  float early = 0.0f, late = 0.0f, peak = 0.0f;
  // 62 steps of 0.02 s are 1.24 s, just past the fade-in of 0.2 s and the decay of 1 s, so the
  // shake must be over and the offsets exactly 0. Both shakers are advanced by hand with equal
  // steps, which lets their offsets be compared for equality.
  for (int i = 1; i <= 62; ++i) {
    sa.advance(0.02f);
    sb.advance(0.02f);
    float m = glm::length(sa.positionOffset());
    EXPECT_EQ(sa.positionOffset(), sb.positionOffset());
    EXPECT_LE(m, bound);
    peak = std::max(peak, m);
    if (i <= 5) early = std::max(early, m);
    // These steps cover 1.0 to 1.18 s, the tail of the decay, where the offset must be under half
    // of its peak.
    if (i >= 50 && i < 60) late = std::max(late, m);
  }
  EXPECT_GT(peak, 0.05f);
  EXPECT_LT(late, peak * 0.5f);
  EXPECT_EQ(sa.activeShakes, 0);
  EXPECT_EQ(sa.positionOffset(), Vec3(0.0f));
  EXPECT_EQ(sa.rotationOffset(), Vec3(0.0f));
  (void)early;
}

// One choice of the camera in view, for everyone who asks: the active
// camera of the highest depth, the first of equals.
TEST_F(PackagesTest, CameraInViewIsTheFirstActiveOfTheHighestDepth) {
  auto camera = [&](const char* name, int depth) -> Camera& {
    SceneObject& o = world().createObject(name);
    Camera& c = o.addComponent<Camera>();
    c.depth = depth;
    o.addComponent<CameraShaker>();
    return c;
  };
  camera("Low", 0);
  Camera& first = camera("First", 2);
  camera("Second", 2);
  // The two deepest cameras are out of play, one by its component and one by its object, so either
  // would win if that kind of switch were ignored.
  camera("Off", 5).setEnabled(false);
  camera("Hidden", 7).object().setActive(false);
  MarkerManager& markers = world().createObject("Markers").addComponent<MarkerManager>();
  frames(1);
  std::vector<Camera*> scratch;
  EXPECT_EQ(Camera::view(world(), scratch), &first);
  EXPECT_EQ(markers.camera.get(), &first.object());
  EXPECT_EQ(CameraShaker::instance(world()), first.object().getComponent<CameraShaker>());
  first.setEnabled(false);
  // No frame is stepped after the switch, so the choice must be made anew on each call. The
  // remaining camera of depth 2 now wins over the one of depth 0.
  EXPECT_EQ(Camera::view(world(), scratch)->object().name(), "Second");
}

TEST_F(PackagesTest, AdRequestIsTakenShownAndRewardedThroughTheProfile) {
  SceneObject& o = world().createObject("Ads");
  auto& ads = o.addComponent<AdService>();
  // The profile is the channel for both directions: a 1 in "RewardAdCallDB" asks for an ad, and
  // "finished" becomes 1 when the reward is due.
  Prefs& prefs = world().prefs();
  frames(1);
  EXPECT_FALSE(ads.showing);

  // Watched to the end: reward even while the game's time is stopped.
  prefs.setInt("RewardAdCallDB", 1);
  world().time().timeScale = 0.0f;
  frames(1);
  EXPECT_TRUE(ads.showing);
  // The request is cleared as soon as the ad is taken, so one request cannot start a second ad.
  EXPECT_EQ(prefs.getInt("RewardAdCallDB"), 0);
  // After 4 s there is no reward yet; the 61 frames that follow carry the ad past 5 s, where it
  // has ended. This has to run on real time, as the time scale is 0.
  frames(60 * 4);
  EXPECT_EQ(prefs.getInt("finished"), 0);
  frames(61);
  EXPECT_FALSE(ads.showing);
  EXPECT_EQ(prefs.getInt("finished"), 1);
  world().time().timeScale = 1.0f;

  // Closed early: no reward. One request, one ad.
  prefs.setInt("finished", 0);
  prefs.setInt("RewardAdCallDB", 1);
  frames(1);
  ads.cancelAd();
  // 400 frames are longer than a whole ad, so a cancelled ad that went on counting would have paid
  // out by now.
  frames(400);
  EXPECT_EQ(prefs.getInt("finished"), 0);
  EXPECT_EQ(ads.adsShown, 2);

  // Offline: nothing shows, the request waits.
  world().device().setInternetReachable(false);
  prefs.setInt("RewardAdCallDB", 1);
  frames(10);
  EXPECT_FALSE(ads.showing);
  EXPECT_EQ(prefs.getInt("RewardAdCallDB"), 1);
  world().device().setInternetReachable(true);
  frames(1);
  EXPECT_TRUE(ads.showing);
  ads.finishAd();
  EXPECT_EQ(prefs.getInt("finished"), 1);
  // Three ads were shown but only the first and the last ended properly; the cancelled one is not
  // counted.
  EXPECT_EQ(ads.adsFinished, 2);
}

}  // namespace
}  // namespace sf
