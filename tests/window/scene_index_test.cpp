// The window's index of the scene: collected once, again only when
// components come and go or objects change parent; weapons go into the
// hands of the figure that holds them.
// Built only with the window (SF_WINDOW).
#ifdef SF_WINDOW_TESTS
#include <gtest/gtest.h>

#include "app/window/GlRenderer.h"
#include "app/window/SceneIndex.h"
#include "platform/figure.h"
#include "platform/render.h"
#include "platform/world.h"
#include "support/game_world.h"

namespace sf {
namespace {

// Builds a few meshes in and around one figure and checks what refresh gathers from them. Refresh
// returns true when it collected anew and false when it kept its lists. A mesh's figure is a
// position in index.figures, or -1 when no figure holds it. SetUp steps the world but does not
// refresh, so the first refresh in each test has to collect.
class SceneIndexTest : public test::GameTest {
 protected:
  void SetUp() override {
    fighter = &world->createObject("Fighter");
    fighter->addComponent<Figure>();
    // Sword hangs directly on the fighter and Blade one level down under Swords, so both ways of
    // carrying a weapon are covered.
    mesh(world->createObject("Sword", fighter));
    SceneObject& swords = world->createObject("Swords", fighter);
    mesh(world->createObject("Blade", &swords));
    mesh(world->createObject("FireEffect", fighter));
    mesh(world->createObject("Crate"));
    world->step(1.0f / 60.0f);
  }
  static void mesh(SceneObject& o) { o.addComponent<MeshRenderer>(); }
  // Gives the first mesh whose object has this name, or null. It reads names through the renderer
  // pointers, so refresh after destroying an object before calling it, and do not keep the result
  // across a refresh.
  const SceneIndex::Mesh* find(const char* name) const {
    for (const auto& m : index.meshes) {
      if (m.renderer->object().name() == name) return &m;
    }
    return nullptr;
  }

  SceneObject* fighter = nullptr;
  SceneIndex index;
};

TEST_F(SceneIndexTest, HeldWeaponsGoToTheFiguresHand) {
  ASSERT_TRUE(index.refresh(*world));
  ASSERT_EQ(index.figures.size(), 1u);
  EXPECT_EQ(index.figures[0].held.size(), 2u);
  ASSERT_NE(find("Sword"), nullptr);
  EXPECT_EQ(find("Sword")->figure, 0);
  EXPECT_EQ(find("Blade")->figure, 0);
  // The holder is the group directly under the fighter, not the blade itself.
  EXPECT_EQ(find("Blade")->holder, fighter->findChild("Swords"));
  EXPECT_EQ(find("FireEffect")->figure, -1) << "effects stay where the scene puts them";
  EXPECT_EQ(find("Crate")->figure, -1);
}

TEST_F(SceneIndexTest, NamedHeldObjectsReplaceTheDefault) {
  SceneObject& staff = world->createObject("Staff", fighter);
  mesh(staff);
  // Once the list names Staff, Sword is no longer picked up by default and drops to -1.
  fighter->getComponent<Figure>()->held = {Ref<SceneObject>(&staff)};
  world->step(1.0f / 60.0f);
  ASSERT_TRUE(index.refresh(*world));
  EXPECT_EQ(find("Staff")->figure, 0);
  EXPECT_EQ(find("Sword")->figure, -1);
}

TEST_F(SceneIndexTest, CollectsAgainOnlyWhenComponentsComeAndGo) {
  ASSERT_TRUE(index.refresh(*world));
  world->step(1.0f / 60.0f);
  EXPECT_FALSE(index.refresh(*world)) << "nothing changed";
  fighter->findChild("FireEffect")->setActive(false);
  world->step(1.0f / 60.0f);
  EXPECT_FALSE(index.refresh(*world)) << "switching objects on and off is read each frame";

  // No step follows, so a new component has to be noticed at once.
  mesh(world->createObject("Barrel"));
  EXPECT_TRUE(index.refresh(*world));
  EXPECT_NE(find("Barrel"), nullptr);

  world->destroy(*world->find("/Crate"));
  world->step(1.0f / 60.0f);
  EXPECT_TRUE(index.refresh(*world));
  EXPECT_EQ(find("Crate"), nullptr);

  // Only the parent changes here; no component is added or removed, yet the index must collect
  // again.
  world->find("/Barrel")->setParent(fighter->findChild("Swords"));
  EXPECT_TRUE(index.refresh(*world));
  EXPECT_EQ(find("Barrel")->figure, 0) << "a weapon handed over goes into the hand";
}

TEST_F(SceneIndexTest, ANewWorldIsCollectedAfresh) {
  ASSERT_TRUE(index.refresh(*world));
  // The index points at renderers of the old world, so it lets go before renew replaces that
  // world. SetUp is not run again, which is why both lists end up empty although refresh returns
  // true.
  index.forget();
  renew();
  EXPECT_TRUE(index.refresh(*world));
  EXPECT_TRUE(index.meshes.empty());
  EXPECT_TRUE(index.figures.empty());
}

// A wide collider under a small slab is no ground to see: only a drawn,
// solid surface counts under a fighter's feet.
TEST_F(SceneIndexTest, GroundUnderAFighterIsWhatIsDrawn) {
  SceneObject& ground = world->createObject("Ground");
  // The slab is 1 m high and centred at -0.5, so its top lies at y = 0, the height of the points
  // asked about. It reaches 0.5 m each way: 0.2 and 0.3 are on it, 30 is not.
  ground.transform().localPosition = {0.0f, -0.5f, 0.0f};
  MeshRenderer& slab = ground.addComponent<MeshRenderer>();
  ASSERT_TRUE(index.refresh(*world));
  GlRenderer renderer;  // no context needed to ask
  EXPECT_TRUE(renderer.surfaceUnder(index, {0.2f, 0.0f, 0.3f}));
  EXPECT_FALSE(renderer.surfaceUnder(index, {30.0f, 0.0f, 30.0f})) << "a 1 m slab";
  // Scaled by 120 it reaches 60 m each way and takes in 30. The index is not refreshed, so scale
  // and, below, colour must be read at the time of asking.
  ground.transform().localScale = {120.0f, 1.0f, 120.0f};
  EXPECT_TRUE(renderer.surfaceUnder(index, {30.0f, 0.0f, 30.0f}));
  slab.color.w = 0.0f;
  EXPECT_FALSE(renderer.surfaceUnder(index, {30.0f, 0.0f, 30.0f})) << "an invisible mesh";
}

}  // namespace
}  // namespace sf
#endif
