/*
 * Checks how the object tree affects poses, activation and lookups. Tests build small trees with
 * make(), which wakes the objects at once, then move or deactivate a node and read the result
 * without stepping a frame, so these changes have to take effect immediately. Callback order is
 * read from the shared journal through take(), which also empties it.
 */
#include "core_fixture.h"

namespace sf::test {
namespace {

using Lines = std::vector<std::string>;

// Compares with a tolerance, because a pose that passed through the parent's rotation and back
// carries float rounding.
void expectNear(Vec3 a, Vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST_F(CoreTest, ReparentKeepsTheWorldPoseOrTheLocalOne) {
  SceneObject& parent = make("Parent", {});
  parent.transform().localPosition = Vec3{10, 0, 0};
  parent.transform().setLocalEulerAngles(Vec3{0, 90, 0});
  SceneObject& a = make("A", {});
  SceneObject& b = make("B", {});
  a.transform().localPosition = Vec3{1, 2, 3};
  b.transform().localPosition = Vec3{1, 2, 3};

  a.setParent(&parent);
  expectNear(a.transform().position(), Vec3{1, 2, 3});
  // With false the local numbers stay and the world position moves. The expected point comes from
  // the parent's own transformPoint, so the test does not fix the direction of rotation.
  b.setParent(&parent, false);
  expectNear(b.transform().localPosition, Vec3{1, 2, 3});
  expectNear(b.transform().position(), parent.transform().transformPoint(Vec3{1, 2, 3}));
  EXPECT_EQ(world().find("/Parent/A"), &a);
  EXPECT_EQ(world().roots().size(), 1u);

  parent.setParent(&a);  // would be a cycle: refused
  EXPECT_EQ(parent.parent(), nullptr);
  a.setParent(nullptr);
  EXPECT_EQ(world().roots().size(), 2u);
  expectNear(a.transform().position(), Vec3{1, 2, 3});
}

TEST_F(CoreTest, ReparentUnderAnInactiveObjectDisablesIt) {
  SceneObject& off = make("Off", {});
  off.setActive(false);
  SceneObject& o = make("O", {"o"});
  take();
  // The object's own flag stays on and just the inherited state changes. That is why moving it
  // back to the root enables it again, with no second created.
  o.setParent(&off);
  EXPECT_EQ(take(), (Lines{"o.disabled"}));
  EXPECT_FALSE(o.activeInHierarchy());
  EXPECT_TRUE(o.activeSelf());
  o.setParent(nullptr);
  EXPECT_EQ(take(), (Lines{"o.enabled"}));
}

TEST_F(CoreTest, LookupsSkipInactiveObjectsUnlessAsked) {
  SceneObject& root = make("Root", {"root"});
  SceneObject& mid = make("Mid", {}, &root);
  SceneObject& leaf = make("Leaf", {}, &mid);
  leaf.addComponent<Holder>();
  leaf.setTag("Player");
  EXPECT_EQ(root.getComponentInChildren<Holder>(), leaf.getComponent<Holder>());
  EXPECT_EQ(leaf.getComponentInParent<Probe>(), root.getComponent<Probe>());
  EXPECT_EQ(world().findWithTag("Player"), &leaf);
  EXPECT_EQ(world().find("Leaf"), &leaf);
  EXPECT_EQ(world().findObjectOfType<Holder>(), leaf.getComponent<Holder>());

  // Leaf's own flag is still on; it drops out of the lookups because its parent is off. Passing
  // true, or naming the full path, still reaches it.
  mid.setActive(false);
  EXPECT_EQ(root.getComponentInChildren<Holder>(), nullptr);
  EXPECT_EQ(root.getComponentInChildren<Holder>(true), leaf.getComponent<Holder>());
  EXPECT_EQ(world().findWithTag("Player"), nullptr);
  EXPECT_EQ(world().find("Leaf"), nullptr);
  EXPECT_EQ(world().find("/Root/Mid/Leaf"), &leaf) << "a path finds inactive objects too";
  EXPECT_EQ(world().findObjectOfType<Holder>(), nullptr);
  EXPECT_EQ(world().findObjectOfType<Holder>(true), leaf.getComponent<Holder>());
}

}  // namespace
}  // namespace sf::test
