#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <set>
#include <vector>

#include "combat/BodyHealthLink.h"
#include "marker_fixture.h"
#include "platform/packages/Character.h"

namespace sf::test {
namespace {

struct DamageCase {
  const char* what;
  int start;
  int damage;
  int health;
  bool hurt;
  int deaths;
};

void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.what; }

class HealthDamage : public MarkerTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(HealthDamage, LeavesHealthAndReacts) {
  const DamageCase& c = GetParam();
  Tarn_Main_Health& h = body("Body", c.start);
  frames(1);
  h.ApplyDamage(c.damage);
  EXPECT_EQ(h._health, c.health);
  EXPECT_EQ(h._hurtLegacyAnimation->clip == "Hurt1", c.hurt);
  EXPECT_EQ(played("hurt"), c.hurt ? 1 : 0);
  EXPECT_EQ(h.object().getComponent<Probe>()->deaths, c.deaths);
  EXPECT_EQ(played("death"), c.deaths);
}

INSTANTIATE_TEST_SUITE_P(
    Table, HealthDamage,
    ::testing::Values(DamageCase{"a blow of 0 still hurts", 50, 0, 50, true, 0},
                      DamageCase{"a blow that leaves health", 50, 20, 30, true, 0},
                      DamageCase{"exactly the health kills", 50, 50, 0, false, 1},
                      DamageCase{"more than the health stops at 0", 50, 80, 0, false, 1},
                      DamageCase{"a body left at 0 dies at its first blow", 0, 5, 0, false, 1},
                      DamageCase{"a body left at 0 dies at a blow of 0", 0, 0, 0, false, 1},
                      DamageCase{"a negative blow heals and hurts", 10, -5, 15, true, 0},
                      DamageCase{"a negative blow revives", 0, -5, 5, true, 0},
                      DamageCase{"no overflow upwards", INT_MAX, INT_MIN, INT_MAX, true, 0},
                      DamageCase{"no overflow downwards", 5, INT_MAX, 0, false, 1}),
    [](const auto& info) {
      std::string name = info.param.what;
      for (char& ch : name) {
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return name;
    });

TEST_F(MarkerTest, DeathStepsRunOncePerDeathAndAgainAfterARevival) {
  Tarn_Main_Health& h = body("Body", 10);
  SceneObject& corpse = templateNamed("Corpse");
  h._SpawnOnDeath = &corpse;
  const Vec3 where{2, 0, 5};
  const Quat facing = quatFromEuler({0, 90, 0});
  h.transform().setPosition(where);
  h.transform().setRotation(facing);
  frames(1);
  h.ApplyDamage(10);
  h.ApplyDamage(10);  // a blow at the corpse
  h.ApplyDamage(0);
  frames(1);
  auto* probe = h.object().getComponent<Probe>();
  EXPECT_EQ(probe->deaths, 1);
  ASSERT_EQ(copiesOf("Corpse"), 1);
  // The copy lies where the body stood, turned as it was.
  for (SceneObject* r : world->roots()) {
    if (r->name() != "Corpse" || r == &corpse) continue;
    EXPECT_NEAR(glm::distance(r->transform().position(), where), 0.0f, 1e-5f);
    EXPECT_NEAR(std::abs(glm::dot(r->transform().rotation(), facing)), 1.0f, 1e-5f);
  }
  EXPECT_EQ(played("death"), 1);
  h.ApplyDamage(-3);
  h.ApplyDamage(5);
  frames(1);
  EXPECT_EQ(probe->deaths, 2);
  EXPECT_EQ(copiesOf("Corpse"), 2);
}

// A body whose health was never set dies at its first blow, and only once.
TEST_F(MarkerTest, ABodyLeftAtZeroDiesOnce) {
  Tarn_Main_Health& h = body("Body", 0);
  h._SpawnOnDeath = &templateNamed("Corpse");
  frames(1);
  h.ApplyDamage(0);
  h.ApplyDamage(0);
  h.ApplyDamage(7);
  frames(1);
  EXPECT_EQ(h.object().getComponent<Probe>()->deaths, 1);
  EXPECT_EQ(copiesOf("Corpse"), 1);
  EXPECT_EQ(played("death"), 1);
}

TEST_F(MarkerTest, DeathRemovesTheListedPartsAfterTheirDelays) {
  Tarn_Main_Health& h = body("Body", 1);
  SceneObject& owner = h.object();
  Component& soon = owner.addComponent<Animation>();
  SceneObject& banner = world->createObject("Banner");
  SceneObject& helmet = world->createObject("Helmet");
  h._destroyComponent3 = &soon;
  h._destroyComp3Delay = 0.5f;
  h._destroyObject1 = &banner;
  h._destroyObj1Delay = 0.0f;
  h._destroyObject5 = &helmet;
  h._destroyObj5Delay = 1.0f;
  h._destroyOnDeath = true;
  h._destroyDelay = 2.0f;
  const Ref<Component> soonRef = &soon;
  const Ref<SceneObject> helmetRef = &helmet, bannerRef = &banner, ownerRef = &owner;
  frames(1);
  h.ApplyDamage(1);
  frames(1);
  EXPECT_FALSE(bannerRef);
  EXPECT_TRUE(soonRef);
  frames(30);
  EXPECT_FALSE(soonRef);
  EXPECT_TRUE(helmetRef);
  frames(30);
  EXPECT_FALSE(helmetRef);
  EXPECT_TRUE(ownerRef);
  frames(62);
  EXPECT_FALSE(ownerRef);
}

// The random-variant pattern, as hurt reactions show it: counts above 5 roll
// silent numbers, counts below 1 roll nothing, and the animator and the legacy
// animation play the same number.
TEST_F(MarkerTest, VariantRollsStayInTheirSlots) {
  struct Case {
    int count;
    std::set<int> rolls;
  };
  for (const Case& c : {Case{3, {1, 2, 3}}, Case{7, {1, 2, 3, 4, 5, 6, 7}}, Case{0, {0}}, Case{-2, {0}}}) {
    Tarn_Main_Health& h = body("Body", 1000000);
    h._numberOfHurtAnimations = c.count;
    frames(1);
    std::set<int> rolls;
    for (int i = 0; i < 300; ++i) {
      const int plays = h._hurtLegacyAnimation->plays;
      h.ApplyDamage(1);
      const int roll = h._HurtAnim_Randomisation;
      rolls.insert(roll);
      const bool plain = roll >= 1 && roll <= 5;
      ASSERT_EQ(h._hurtLegacyAnimation->plays, plays + (plain ? 1 : 0)) << c.count << " roll " << roll;
      if (plain) {
        const std::string state = "Hurt" + std::to_string(roll);
        ASSERT_EQ(h._hurtLegacyAnimation->clip, state);
        ASSERT_EQ(h._hurtAnimator->currentState(), state);
      }
    }
    EXPECT_EQ(rolls, c.rolls) << "count " << c.count;
  }
  // The widest count rolls over its whole range without overflowing.
  Tarn_Main_Health& wide = body("Wide", 1000000);
  wide._numberOfHurtAnimations = wide._numberOfHurtSounds = INT_MAX;
  frames(1);
  int highest = 0;
  for (int i = 0; i < 20; ++i) {
    wide.ApplyDamage(1);
    ASSERT_GE(wide._HurtAnim_Randomisation, 1);
    ASSERT_GE(wide._HurtSound_Randomisation, 1);
    highest = std::max(highest, wide._HurtAnim_Randomisation);
  }
  EXPECT_GT(highest, 5);
}

TEST_F(MarkerTest, BloodFacesAlongTheBladeAndOnlyOnALivingBody) {
  Tarn_Main_Health& h = body("Body", 10);
  SceneObject& blood = templateNamed("Blood");
  h.Blood = &blood;
  frames(1);
  h.Bloodflood({0, 0, -1}, {0, 0, 0});
  ASSERT_TRUE(h._Blood_Instance);
  EXPECT_NEAR(glm::distance(h._Blood_Instance->transform().forward(), Vec3(0, 0, 1)), 0.0f, 1e-4f);
  EXPECT_EQ(h._Blood_Instance->transform().position(), Vec3(0));
  h._health = 0;
  h._Blood_Instance = nullptr;
  h.Bloodflood({0, 0, -1}, {0, 0, 0});
  EXPECT_FALSE(h._Blood_Instance);
}

TEST_F(MarkerTest, LimbWithoutHealthLogsOnceAndSwitchesOff) {
  Tarn_Main_Health& h = body("Body", 10);
  Tarn_Limb_Hitbox& orphan = limb(h, "Arm", {0, 0, 0});
  orphan.MainHealth = nullptr;
  Tarn_Limb_Hitbox& kept = limb(h, "Leg", {2, 0, 0});
  kept.DisableColliderOnDeath = false;
  Tarn_Limb_Hitbox& lost = limb(h, "Head", {4, 0, 0});
  frames(2);
  EXPECT_TRUE(
      world->log().contains("Excuse me, but it looks like the object called Arm is missing it's Main "
                            "Health parent! Please, assign it before we can continue!"));
  EXPECT_FALSE(orphan.isEnabled());
  EXPECT_FALSE(orphan.object().getComponent<BoxCollider>()->isEnabled());
  EXPECT_TRUE(kept.isEnabled());
  // The health dies: limbs go off, except the collider of the one told to keep it.
  h.ApplyDamage(10);
  frames(1);
  EXPECT_FALSE(kept.isEnabled());
  EXPECT_TRUE(kept.object().getComponent<BoxCollider>()->isEnabled());
  EXPECT_FALSE(lost.object().getComponent<BoxCollider>()->isEnabled());
  // A health that goes away mid-game: no crash, the limb switches off, one error.
  Tarn_Main_Health& other = body("Other", 10);
  Tarn_Limb_Hitbox& late = limb(other, "Tail", {6, 0, 0});
  late.object().setParent(nullptr);
  frames(1);
  world->destroy(other.object());
  frames(2);
  EXPECT_FALSE(late.isEnabled());
  EXPECT_FALSE(late.object().getComponent<BoxCollider>()->isEnabled());
  EXPECT_TRUE(world->log().contains("object called Tail is missing"));
}

TEST_F(MarkerTest, ShieldGoesDownWithItsOwnerAndStaysDown) {
  Tarn_Main_Health& h = body("Body", 10);
  Tarn_Shield& s = shield(h, {0, 0, 0});
  Collider& c = *s._shieldCollider1;
  frames(1);
  s.DisableShieldCollider();
  EXPECT_FALSE(c.isEnabled());
  s.EnableShieldCollider();
  EXPECT_TRUE(c.isEnabled());
  h.ApplyDamage(10);
  frames(1);
  EXPECT_FALSE(c.isEnabled());
  EXPECT_FALSE(s.isEnabled());
  s.EnableShieldCollider();  // a corpse never blocks
  EXPECT_FALSE(c.isEnabled());
  // A shield whose owner is gone counts its owner as dead.
  Tarn_Main_Health& g = body("Guard", 10);
  Tarn_Shield& orphan = shield(g, {3, 0, 0});
  orphan.object().setParent(nullptr);
  frames(1);
  world->destroy(g.object());
  frames(2);
  EXPECT_FALSE(orphan.isEnabled());
  EXPECT_FALSE(orphan._shieldCollider1->isEnabled());
}

TEST_F(MarkerTest, BackSpotFoundByNameInItsOwnFighterFirst) {
  // Two copies of one fighter, each with a spot of the same name.
  Tarn_Main_Health& a = body("A", 10);
  Tarn_Main_Health& b = body("B", 10);
  Tarn_Shield& sa = shield(a, {0, 0, 0});
  Tarn_Shield& sb = shield(b, {3, 0, 0});
  SceneObject& spotA = world->createObject("Behind", &a.object());
  SceneObject& spotB = world->createObject("Behind", &b.object());
  sa.RemotelyFindShieldBackSpot = "Behind";
  sb.RemotelyFindShieldBackSpot = "Behind";
  Tarn_Main_Health& c = body("C", 10);
  Tarn_Shield& sc = shield(c, {6, 0, 0});
  SceneObject* scenesOwn = sc._ShieldBackSpot.get();
  sc.RemotelyFindShieldBackSpot = "Nowhere";
  Tarn_Main_Health& d = body("D", 10);
  Tarn_Shield& sd = shield(d, {9, 0, 0});
  sd.RemotelyFindShieldBackSpot = " ";
  SceneObject* blank = sd._ShieldBackSpot.get();
  frames(1);
  EXPECT_EQ(sa._ShieldBackSpot.get(), &spotA);
  EXPECT_EQ(sb._ShieldBackSpot.get(), &spotB);
  EXPECT_EQ(sc._ShieldBackSpot.get(), scenesOwn);
  EXPECT_TRUE(world->log().contains("no object called \"Nowhere\""));
  EXPECT_EQ(sd._ShieldBackSpot.get(), blank);
}

// A fighter's marker health and character health move together: a marker
// death is the character's death (so its death event counts the kill once),
// a respawn brings the body back with its limbs and shield, and a power that
// writes the character's health reaches the body too.
TEST_F(MarkerTest, HealthLinkKeepsBodyAndCharacterInStep) {
  Tarn_Main_Health& h = body("Fighter", 60);
  SceneObject& fighter = h.object();
  Character& ch = fighter.addComponent<Character>();
  ch.maxHealth = ch.currentHealth = 60.0f;
  ch.invulnerable = true;
  fighter.addComponent<BodyHealthLink>();
  Tarn_Limb_Hitbox& arm = limb(h, "Arm", {0, 0, 0});
  Tarn_Shield& s = shield(h, {3, 0, 0});
  int deaths = 0;
  std::vector<DamageRecord> records;
  frames(1);
  ch.onDeath.addListener(ch, [&](SceneObject*) { ++deaths; });
  ch.damageReceived.connect(ch, [&](const DamageRecord& r) {
    // The character already has the body's health when it hears of the blow.
    EXPECT_EQ(ch.currentHealth, static_cast<float>(h._health));
    records.push_back(r);
  });
  // A blade's blow: the blood at the hit point, then the damage.
  h.Bloodflood({0, 1, -1}, {0, 1.2f, -0.3f});
  h.ApplyDamage(25);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].damageValue, 25);
  EXPECT_EQ(records[0].hitPosition, Vec3(0, 1.2f, -0.3f));
  EXPECT_FALSE(records[0].blocked);
  frames(1);
  EXPECT_EQ(ch.currentHealth, 35.0f);
  // The killing blow is reported, a blow on the corpse is not.
  h.ApplyDamage(40);
  h.ApplyDamage(10);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[1].damageValue, 40);
  EXPECT_EQ(records[1].hitPosition, fighter.transform().position());
  frames(2);
  EXPECT_TRUE(ch.isDead);
  EXPECT_EQ(deaths, 1);
  EXPECT_FALSE(arm.isEnabled());
  EXPECT_FALSE(s.isEnabled());
  // The respawn writes the character's health.
  ch.currentHealth = ch.maxHealth;
  frames(2);
  EXPECT_FALSE(ch.isDead);
  EXPECT_EQ(h._health, 60);
  EXPECT_TRUE(arm.isEnabled());
  EXPECT_TRUE(arm.object().getComponent<BoxCollider>()->isEnabled());
  EXPECT_TRUE(s.isEnabled());
  // A power burns the character down.
  ch.currentHealth = 0.0f;
  frames(2);
  EXPECT_EQ(h._health, 0);
  EXPECT_TRUE(ch.isDead);
  EXPECT_EQ(deaths, 2);
  // A negative blow heals the body: the character and the limbs come back.
  h.ApplyDamage(-20);
  frames(2);
  EXPECT_FALSE(ch.isDead);
  EXPECT_EQ(ch.currentHealth, 20.0f);
  EXPECT_TRUE(arm.isEnabled());
  // Writes to the character's health and heals are no blows.
  EXPECT_EQ(records.size(), 2u);
}

}  // namespace
}  // namespace sf::test
