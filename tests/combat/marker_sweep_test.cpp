#include "combat/Tarn_Weapon_Animation_Events.h"
#include "combat/WeaponSwing.h"
#include "marker_fixture.h"
#include "platform/render.h"

namespace sf::test {
namespace {

// Positions on either side of a plate across z = 0 (the attacker is at -z).
constexpr Vec3 kFront{0, 0, -0.5f};
constexpr Vec3 kBehind{0, 0, 0.5f};
Vec3 at(float x, Vec3 p) { return p + Vec3(x, 0, 0); }

TEST_F(MarkerTest, MarkerThatDidNotMoveHitsNothing) {
  Tarn_Main_Health& h = body("Body", 50);
  limb(h, "Plate", {0, 0, 0});
  Tarn_Marker_Manager& m = weapon(1);
  frames(1);
  swing(m, {{0, 0, 0}}, {{0, 0, 0}});
  EXPECT_EQ(h._health, 50);
  swing(m, {kFront}, {kBehind});
  EXPECT_EQ(h._health, 40);
}

// The order of the markers decides between a body and its own shield hit in
// one frame; a limb of a shield's owner hit after the block leaves the block
// standing and the owner unhurt.
TEST_F(MarkerTest, BodyAndItsShieldInOneFrame) {
  struct Case {
    const char* what;
    bool shieldFirst;
    int health;
    int blocks;
  };
  for (const Case& c : {Case{"body first: damaged, shield ignored", false, 40, 0},
                        Case{"shield first: blocked, body spared", true, 50, 1}}) {
    SCOPED_TRACE(c.what);
    world->clearScene();
    marker.clear();
    world->audio().clearPlayed();
    Tarn_Main_Health& h = body("Body", 50);
    limb(h, "Arm", {3, 0, 0});
    shield(h, {0, 0, 0});
    Tarn_Marker_Manager& m = weapon(2);
    frames(1);
    const Vec3 shieldFrom = kFront, shieldTo = at(0, {0, 0, -0.05f});
    const Vec3 armFrom = at(3, kFront), armTo = at(3, kBehind);
    if (c.shieldFirst) {
      swing(m, {shieldFrom, armFrom}, {shieldTo, armTo});
    } else {
      swing(m, {armFrom, shieldFrom}, {armTo, shieldTo});
    }
    EXPECT_EQ(h._health, c.health);
    EXPECT_EQ(played("block"), c.blocks);
    EXPECT_EQ(played("clang"), c.blocks);
    EXPECT_EQ(h._shield->_BlockAnim_Randomisation, c.blocks);
  }
}

// The facing test: the shield blocks while its back spot is farther from the
// attacker's origin than a front spot; ties and a turned back let the blow in.
TEST_F(MarkerTest, ShieldBlocksOnlyWhenItFacesTheOrigin) {
  struct Case {
    const char* what;
    Vec3 back;
    bool advanced;
    bool blocks;
  };
  for (const Case& c :
       {Case{"facing", {0, 0, 0.5f}, true, true}, Case{"turned away", {0, 0, -0.6f}, true, false},
        Case{"edge on: a tie", {0, 0, -0.1f}, true, false},
        Case{"no facing test", {0, 0, -0.6f}, false, true},
        Case{"no origin: blocks as without the test", {0, 0, -0.6f}, true, true}}) {
    SCOPED_TRACE(c.what);
    world->clearScene();
    marker.clear();
    world->audio().clearPlayed();
    Tarn_Main_Health& h = body("Body", 50);
    Tarn_Shield& s = shield(h, {0, 0, 0});
    s._ShieldBackSpot->transform().localPosition = c.back;
    // The centre spot alone decides: the edge spots lie far off.
    s._ShieldEdgeSpot1->transform().localPosition = {40, 0, -0.1f};
    s._ShieldEdgeSpot2->transform().localPosition = {-40, 0, -0.1f};
    Tarn_Marker_Manager& m = weapon(1);
    m._AdvancedShieldDetection = c.advanced;
    if (std::string_view(c.what).starts_with("no origin")) m._advShieldDetectionOrigin = nullptr;
    frames(1);
    swing(m, {kFront}, {{0, 0, -0.05f}});
    EXPECT_EQ(played("block") == 1, c.blocks);
  }
}

TEST_F(MarkerTest, ALoweredShieldOrADeadOwnersShieldDoesNotBlock) {
  Tarn_Main_Health& h = body("Body", 50);
  Tarn_Shield& s = shield(h, {0, 0, 0});
  limb(h, "Chest", {0, 0, 0.4f});
  Tarn_Marker_Manager& m = weapon(1);
  frames(1);
  s.DisableShieldCollider();  // lowered: the blade reaches the chest behind it
  swing(m, {kFront}, {{0, 0, 0.6f}});
  EXPECT_EQ(h._health, 40);
  EXPECT_EQ(played("block"), 0);
  s.EnableShieldCollider();
  s.setEnabled(false);  // its own death test has not run yet
  h._health = 0;
  swing(m, {kFront}, {{0, 0, -0.05f}});
  EXPECT_EQ(played("block"), 0);
  EXPECT_EQ(played("clang"), 0);
}

TEST_F(MarkerTest, BlockWithDisableOnBlockEndsTheSwingBeforeAnyDamage) {
  Tarn_Main_Health& guard = body("Guard", 50);
  shield(guard, {0, 0, 0});
  Tarn_Main_Health& other = body("Other", 50);
  limb(other, "Plate", {3, 0, 0});
  Tarn_Marker_Manager& m = weapon(2);
  m.StaggerOnShieldHit = true;
  m._disableMarkersOnBlock = true;
  frames(1);
  swing(m, {kFront, at(3, kFront)}, {{0, 0, -0.05f}, at(3, kBehind)});
  EXPECT_EQ(other._health, 50);
  EXPECT_FALSE(m._markersAreEnabled);
  EXPECT_EQ(m._staggerLegacyAnimation->plays, 1);
  EXPECT_TRUE(m._Used_Targets.empty());
}

TEST_F(MarkerTest, WallsSoundOncePerFrameAndSparkAtEachPoint) {
  box("WallA", {0, 0, 0}, {1, 1, 0.2f}, "Untagged");
  box("WallB", {3, 0, 0}, {1, 1, 0.2f}, "Untagged");
  // Tagged as a shield but with no shield on it: a wall, reported once.
  box("Crate", {6, 0, 0}, {1, 1, 0.2f}, "Shield");
  Tarn_Main_Health& g = body("Guard", 50);
  shield(g, {9, 0, 0});
  SceneObject& sparks = templateNamed("Sparks");
  Tarn_Marker_Manager& m = weapon(4);
  m._wallHitSparks = &sparks;
  m.StaggerOnShieldHit = m.StaggerOnWallHit = true;
  frames(1);
  swing(m, {kFront, at(3, kFront), at(6, kFront), at(9, kFront)},
        {kBehind, at(3, kBehind), at(6, kBehind), at(9, {0, 0, -0.05f})});
  EXPECT_EQ(played("wall"), 1);
  EXPECT_EQ(copiesOf("Sparks"), 4);
  // The last copy, at the shield, faces the blade's parent.
  ASSERT_TRUE(m._missSparks);
  const Vec3 toBlade =
      glm::normalize(m.object().transform().position() - m._missSparks->transform().position());
  EXPECT_NEAR(glm::distance(m._missSparks->transform().forward(), toBlade), 0.0f, 1e-4f);
  EXPECT_EQ(m._staggerLegacyAnimation->plays, 2);  // a shield and a wall: two staggers
  EXPECT_TRUE(world->log().contains("Crate is tagged \"Shield\" but carries no Tarn_Shield"));
  // Each wall once per swing; the same walls in a new swing ring again.
  cut({kFront, at(3, kFront), at(6, kFront), at(9, kFront)});
  EXPECT_EQ(played("wall"), 1);
  swing(m, {kBehind, at(3, kBehind), at(6, kBehind), at(9, kFront)},
        {kFront, at(3, kFront), at(6, kFront), at(9, kFront)});
  EXPECT_EQ(played("wall"), 2);
}

TEST_F(MarkerTest, ContinuousDamageForgetsTargetsAtItsInterval) {
  Tarn_Main_Health& h = body("Body", 100);
  limb(h, "Plate", {0, 0, 0});
  Tarn_Marker_Manager& m = weapon(1);
  m.ContinuousDamage = true;
  m.ContinuousDamageInterval = 0.01f;  // shorter than a frame: at most one blow a frame
  frames(1);
  swing(m, {kFront}, {kBehind});
  for (int i = 0; i < 5; ++i) cut({i % 2 ? kBehind : kFront});
  EXPECT_EQ(h._health, 40);
  EXPECT_EQ(m._ContinuousDamage_Timer, 0.0f);
}

TEST_F(MarkerTest, StaggerSentBackToItselfStaggersOnce) {
  Tarn_Marker_Manager& m = weapon(1);
  auto& relay = attacker->addComponent<Tarn_Weapon_Animation_Events>();
  relay.MarkerManager = &m;
  auto& listener = attacker->addComponent<Probe>();
  m._sendStaggerMessage = attacker;
  m._staggerAnimator = &attacker->addComponent<Animator>();
  frames(1);
  relay.Stagger();
  EXPECT_EQ(m._staggerLegacyAnimation->plays, 1);
  EXPECT_EQ(listener.staggers, 1);
  EXPECT_EQ(m._staggerAnimator->currentState(), "Stagger");
  m._staggerAnimator->setBool("Stagger", true);
  relay.CancelStagger();
  EXPECT_FALSE(m._staggerAnimator->getBool("Stagger"));
}

TEST_F(MarkerTest, SetUpSkipsBareChildrenAndFindsItsOriginByName) {
  Tarn_Marker_Manager& early = weapon(2);
  world->createObject("Trim", &early.object());  // no marker on it
  early._advShieldDetectionOrigin = nullptr;
  early._advShieldDetectionSearch = "Eye";
  world->createObject("Eye");                               // in the scene
  SceneObject& own = world->createObject("Eye", attacker);  // in its own fighter: this one
  auto& look = marker[0]->addComponent<MeshRenderer>();
  early.EnableMarkers();  // before its start: no markers yet, nothing happens
  early.ClearTargets();
  // A failed lookup keeps the origin the scene set.
  SceneObject& axe = world->createObject("Axe");
  auto& kept = axe.addComponent<Tarn_Marker_Manager>();
  kept._advShieldDetectionOrigin = &axe;
  kept._advShieldDetectionSearch = "Nobody";
  frames(1);
  EXPECT_FALSE(look.isEnabled());  // markers are never seen in play
  EXPECT_EQ(kept._advShieldDetectionOrigin.get(), &axe);
  EXPECT_FALSE(world->log().contains("but Axe has"));
  EXPECT_EQ(early._markers.size(), 3u);
  EXPECT_FALSE(early._markers[2]);
  EXPECT_TRUE(world->log().contains("1 child(ren) of /Attacker/Weapon carry no Tarn_Marker"));
  EXPECT_EQ(early._advShieldDetectionOrigin.get(), &own);
  EXPECT_FALSE(world->log().contains("I am terribly sorry"));
  // Nothing to find by that name: the error, word for word.
  SceneObject& w2 = world->createObject("Spear");
  auto& lost = w2.addComponent<Tarn_Marker_Manager>();
  lost._advShieldDetectionSearch = "Nobody";
  frames(1);
  EXPECT_FALSE(lost._advShieldDetectionOrigin);
  EXPECT_TRUE(world->log().contains(
      "I am terribly sorry, but Spear has Advanced Shield Detection ON, but it's Origin is not specified. "
      "Please specify the Origin or turn off the Advanced Shield Detection!"));
}

// However many markers and limbs meet a body in one frame, it takes one
// blow, with one hit sound, one blood copy of each kind; limbs enter the swing.
TEST_F(MarkerTest, OneBlowPerBodyWhateverMeetsItInAFrame) {
  struct Case {
    const char* what;
    Vec3 second;  // where the second limb stands, or none at the first's place
  };
  for (const Case& c : {Case{"two limbs", {3, 0, 0}}, Case{"one limb, two markers", {0, 0, 0}}}) {
    SCOPED_TRACE(c.what);
    world->clearScene();
    marker.clear();
    templates.clear();
    world->audio().clearPlayed();
    Tarn_Main_Health& h = body("Body", 50);
    h.Blood = &templateNamed("Blood");
    Tarn_Limb_Hitbox& first = limb(h, "Arm", {0, 0, 0});
    const bool two = c.second != Vec3(0);
    Tarn_Limb_Hitbox* second = two ? &limb(h, "Leg", c.second) : nullptr;
    Tarn_Marker_Manager& m = weapon(2);
    m.Blood = &templateNamed("Cut");
    frames(1);
    const Vec3 x2 = two ? c.second : Vec3(0.2f, 0, 0);
    swing(m, {kFront, kFront + x2}, {kBehind, kBehind + x2});
    EXPECT_EQ(h._health, 40);
    EXPECT_EQ(played("flesh"), 1);
    EXPECT_EQ(copiesOf("Blood"), 1);
    EXPECT_EQ(copiesOf("Cut"), 1);
    auto used = [&](const Component* limbOf) {
      return std::any_of(m._Used_Targets.begin(), m._Used_Targets.end(),
                         [&](const Ref<SceneObject>& r) { return r.get() == &limbOf->object(); });
    };
    EXPECT_TRUE(used(&first));
    if (second) {
      EXPECT_TRUE(used(second));
    }
  }
}

// The blow that kills still bleeds; a corpse whose limb keeps its collider
// takes the blade's cut but no blood of its own and no second death.
TEST_F(MarkerTest, TheKillingBlowBleedsAndACorpseDoesNot) {
  Tarn_Main_Health& h = body("Body", 10);
  limb(h, "Plate", {0, 0, 0}).DisableColliderOnDeath = false;
  h.Blood = &templateNamed("Blood");
  Tarn_Marker_Manager& m = weapon(1);
  m.Blood = &templateNamed("Cut");
  frames(1);
  swing(m, {kFront}, {kBehind});
  EXPECT_EQ(h._health, 0);
  EXPECT_EQ(copiesOf("Blood"), 1);
  swing(m, {kBehind}, {kFront});
  EXPECT_EQ(copiesOf("Blood"), 1);
  EXPECT_EQ(copiesOf("Cut"), 2);
  EXPECT_EQ(h.object().getComponent<Probe>()->deaths, 1);
}

// Each shield reacts once in a swing however many others block after it; the
// shield of an owner already cut in the swing does not block.
TEST_F(MarkerTest, ShieldsReactOncePerSwingAndNotForAnOwnerAlreadyCut) {
  Tarn_Main_Health& a = body("A", 50);
  shield(a, {0, 0, 0});
  Tarn_Main_Health& b = body("B", 50);
  shield(b, {3, 0, 0});
  Tarn_Marker_Manager& m = weapon(2);
  frames(1);
  const Vec3 face{0, 0, -0.05f};
  swing(m, {kFront, at(3, kFront)}, {face, at(3, kFront)});
  cut({face, at(3, face)});
  EXPECT_EQ(played("block"), 2);
  EXPECT_EQ(played("clang"), 2);

  world->clearScene();
  marker.clear();
  world->audio().clearPlayed();
  Tarn_Main_Health& owner = body("Owner", 50);
  limb(owner, "Arm", {3, 0, 0});
  shield(owner, {0, 0, 0});
  owner._shield = nullptr;  // the body does not name it: only its owner link tells
  Tarn_Marker_Manager& w = weapon(2);
  frames(1);
  swing(w, {kFront, at(3, kFront)}, {kFront, at(3, kBehind)});
  cut({face, at(3, kBehind)});
  EXPECT_EQ(owner._health, 40);
  EXPECT_EQ(played("block"), 0);
  EXPECT_EQ(played("clang"), 0);
}

// A weapon is live from its start unless told to wait, and then damages a
// body once for as long as no new swing starts; putting the weapon away
// ends its swing unless told otherwise.
TEST_F(MarkerTest, StartActivationAndPuttingTheWeaponAway) {
  struct Case {
    const char* what;
    bool startActivated;
    bool offWhenPutAway;
    int health;
  };
  for (const Case& c :
       {Case{"live from the start", true, true, 40}, Case{"waits for a swing", false, true, 50},
        Case{"stays live when put away", true, false, 40}}) {
    SCOPED_TRACE(c.what);
    world->clearScene();
    marker.clear();
    Tarn_Main_Health& h = body("Body", 50);
    limb(h, "Plate", {0, 0, 0});
    Tarn_Marker_Manager& m = weapon(1);
    m._startActivated = c.startActivated;
    m.DisableMarkersOnObjectDisable = c.offWhenPutAway;
    place({kFront});
    frames(1);
    for (int i = 0; i < 6; ++i) cut({i % 2 ? kFront : kBehind});
    EXPECT_EQ(h._health, c.health);
    m.object().setActive(false);
    EXPECT_EQ(m._markersAreEnabled, c.startActivated && !c.offWhenPutAway);
  }
}

// The sword sweeps through its arc while the attack plays; an attack cut
// short ends the swing, so the blade cannot cut on its way back to rest.
TEST_F(MarkerTest, SwingFollowsTheAttackAndEndsWhenItIsCutShort) {
  Tarn_Marker_Manager& m = weapon(1);
  auto& animator = attacker->addComponent<Animator>();
  auto& swing = m.object().addComponent<WeaponSwing>();
  WeaponSwing::Arc arc;
  arc.state = "Attack1";
  arc.from = {0, 90, 0};
  arc.to = {0, -90, 0};
  swing.arcs.push_back(arc);
  frames(1);
  animator.play("Attack1", 0.5f);
  m.EnableMarkers();
  frames(1);
  EXPECT_NEAR(glm::length(m.object().transform().forward() - kForward), 0.0f, 0.1f);  // mid-cut: ahead
  EXPECT_TRUE(m._markersAreEnabled);
  animator.play("Hurt1");
  frames(1);
  EXPECT_FALSE(m._markersAreEnabled);
  EXPECT_EQ(m.object().transform().localRotation, Quat(1, 0, 0, 0));
}

TEST_F(MarkerTest, RelayOnAnEmptySlotIgnoresItsEventsAndSaysSoOnce) {
  Tarn_Marker_Manager& m = weapon(1);
  auto& relay = attacker->addComponent<Tarn_Weapon_Animation_Events>();
  relay.MarkerManager = &m;
  relay.Weapon1MarkerManger = &m;
  frames(1);
  relay.SetWeapon2MarkerManager();  // empty slot; the old swing ends
  EXPECT_FALSE(m._markersAreEnabled);
  relay.EnableMarkers();
  relay.ClearTargets();
  relay.EnableShieldCollider();
  relay.DisableShieldCollider();
  EXPECT_FALSE(m._markersAreEnabled);
  auto said = [&](std::string_view text) {
    int n = 0;
    for (const Log::Record& r : world->log().records()) n += r.text.find(text) != std::string::npos;
    return n;
  };
  EXPECT_EQ(said("no current marker manager"), 1);
  EXPECT_EQ(said("no Shield"), 1);
  relay.SetWeapon1MarkerManager();
  relay.EnableMarkers();
  EXPECT_TRUE(m._markersAreEnabled);
  relay.SetWeapon1MarkerManager();  // the weapon already in hand: its swing ends
  EXPECT_FALSE(m._markersAreEnabled);
}

}  // namespace
}  // namespace sf::test
