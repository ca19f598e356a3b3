/*
 * Checks the order in which a world runs component callbacks, from waking a tree through
 * deactivation to destruction and scene clearing, and how instantiate copies a tree. Probes write
 * their callbacks into the world's journal and take() empties it, so an expected list holds what
 * ran since the previous take(). build() leaves an object dormant until wake(), while make() wakes
 * it at once. Stepping frames matters: started callbacks and requested destroys wait for it.
 * Compile-time checks at the end keep runtime internals out of reach.
 */
#include "core_fixture.h"

namespace sf::test {
namespace {

using Lines = std::vector<std::string>;

TEST_F(CoreTest, CreateEnableDisableDestroyRunInSceneOrder) {
  SceneObject& root = build("Root", {"a", "b"});
  build("Child", {"c"}, &root);
  root.wake();
  EXPECT_EQ(take(), (Lines{"a.created", "a.enabled", "b.created", "b.enabled", "c.created", "c.enabled"}));
  frames(1);
  // Waking runs created and enabled at once, but started waits for the first frame.
  EXPECT_EQ(take(), (Lines{"a.started", "b.started", "c.started"}));

  root.setActive(false);
  EXPECT_EQ(take(), (Lines{"a.disabled", "b.disabled", "c.disabled"}));
  root.setActive(true);
  EXPECT_EQ(take(), (Lines{"a.enabled", "b.enabled", "c.enabled"}));
  // This is b. Disabled on its own, it must not get a second disabled callback when the tree is
  // destroyed below.
  root.components()[1]->setEnabled(false);
  EXPECT_EQ(take(), (Lines{"b.disabled"}));

  world().destroy(root);
  EXPECT_TRUE(take().empty()) << "destroy waits for the end of the frame";
  EXPECT_EQ(world().find("/Root/Child"), root.findChild("Child"));
  frames(1);
  // Across the whole tree disabled comes before the first destroyed; b is missing from the first
  // part because it was already disabled.
  EXPECT_EQ(take(), (Lines{"a.disabled", "c.disabled", "a.destroyed", "b.destroyed", "c.destroyed"}));
  EXPECT_EQ(world().find("/Root"), nullptr);
  EXPECT_EQ(world().liveComponentCount(), 0u);
}

TEST_F(CoreTest, InactiveObjectWaitsForItsFirstActivation) {
  SceneObject& o = build("Sleeper", {"s"});
  // Deactivated before waking, so even created is held back until the first activation.
  o.setActive(false);
  o.wake();
  frames(2);
  EXPECT_TRUE(take().empty());
  o.setActive(true);
  frames(1);
  EXPECT_EQ(take(), (Lines{"s.created", "s.enabled", "s.started"}));
  // Never created: no destroyed callback either.
  SceneObject& never = build("Never", {"n"});
  never.setActive(false);
  never.wake();
  world().destroy(never);
  frames(1);
  EXPECT_TRUE(take().empty());
}

TEST_F(CoreTest, DestroyFromInsideCallbacks) {
  SceneObject& other = make("Other", {"o"});
  SceneObject& chained = make("Chained", {"x"});
  SceneObject& self = make("Self", {"s"});
  Ref<SceneObject> refSelf = &self, refOther = &other, refChained = &chained;
  frames(1);  // starts
  take();
  auto& sp = *self.getComponent<Probe>();
  sp.destroyOwnObjectOnUpdate = true;
  // Self's destroyed hook asks for Chained to go, so a destroy requested during the destroy pass
  // must still be carried out in that frame.
  sp.destroyOnDestroyed = &chained;
  other.getComponent<Probe>()->destroyOwnObjectOnUpdate = true;
  other.getComponent<Probe>()->destroyOnDestroyed = &self;  // a second destroy of Self
  frames(1);
  const Lines got = take();
  EXPECT_EQ(std::count(got.begin(), got.end(), "s.destroyed"), 1);
  EXPECT_EQ(std::count(got.begin(), got.end(), "o.destroyed"), 1);
  EXPECT_EQ(std::count(got.begin(), got.end(), "x.destroyed"), 1) << "destroyed inside destroyed()";
  EXPECT_FALSE(refSelf);
  EXPECT_FALSE(refOther);
  EXPECT_FALSE(refChained);
  frames(2);
  EXPECT_TRUE(take().empty());
}

TEST_F(CoreTest, DeactivatingInsideEnabledStopsTheRest) {
  SceneObject& root = build("Root", {"a"});
  build("Child", {"c"}, &root);
  // The hook turns the root off in the middle of its own wake, before the walk reaches Child, so c
  // gets no created callback.
  root.getComponent<Probe>()->deactivateOnEnabled = &root;
  root.wake();
  EXPECT_EQ(take(), (Lines{"a.created", "a.enabled", "a.disabled"}));
  EXPECT_FALSE(root.findChild("Child")->activeInHierarchy());
  frames(1);
  EXPECT_TRUE(take().empty()) << "nothing starts while inactive";
}

TEST_F(CoreTest, RefsReadEmptyOnceTheTargetIsDestroyed) {
  SceneObject& keep = make("Keep", {"k"});
  SceneObject& gone = make("Gone", {"g"});
  Ref<SceneObject> toGone = &gone;
  Ref<Probe> toGoneProbe = gone.getComponent<Probe>();
  Ref<Probe> toKeepProbe = keep.getComponent<Probe>();
  world().destroy(gone);
  // Destroying one component leaves its object alone: Keep is still found afterwards, without its
  // probe.
  world().destroy(*keep.getComponent<Probe>());
  EXPECT_TRUE(toGone) << "still there until the end of the frame";
  frames(1);
  EXPECT_FALSE(toGone);
  EXPECT_FALSE(toGoneProbe);
  EXPECT_FALSE(toKeepProbe);
  EXPECT_EQ(toGone.get(), nullptr);
  EXPECT_EQ(world().find("/Keep"), &keep);
  EXPECT_EQ(keep.getComponent<Probe>(), nullptr);
}

// Roots go last first, each whole before the next; what a destroyed hook
// leaves behind (a new root) goes too, and nothing of the cleared scene runs
// afterwards: no invoke, no routine.
TEST_F(CoreTest, ClearingASceneDestroysEveryRootAndWhatItsHooksLeave) {
  SceneObject& a = make("A", {"a"});
  SceneObject& b = make("B", {"b"});
  SceneObject& kept = make("Kept", {"k"});
  world().keepAcrossScenes(kept);
  auto& pa = *a.getComponent<Probe>();
  // Both probes note whether the other's object still exists when their own destroyed runs. B goes
  // first and sees A present; A then finds B gone.
  pa.watchOnDestroyed = &b;
  pa.spawnOnDestroyed = true;
  auto& pb = *b.getComponent<Probe>();
  pb.watchOnDestroyed = &a;
  auto& waiting = b.addComponent<Waiter>();
  auto& keptWaiter = kept.addComponent<Waiter>();
  // Delivers the started callbacks now, so that they stay out of the list compared below.
  frames(1);
  // One routine and one delayed call on either side: those of B and A must vanish with the scene,
  // while those on Kept go on.
  waiting.startRoutine(waiting.eachFrame());
  keptWaiter.startRoutine(keptWaiter.eachFrame());
  pa.invoke("ping", 0.5f);
  kept.getComponent<Probe>()->invoke("ping", 0.5f);
  take();

  world().clearScene(true);
  EXPECT_EQ(take(),
            (Lines{"b.disabled", "b.destroyed", "b.watch:present", "a.disabled", "a.destroyed",
                   "a.watch:gone", "late.created", "late.enabled", "late.disabled", "late.destroyed"}));
  ASSERT_EQ(world().roots().size(), 1u);
  EXPECT_EQ(world().roots()[0], &kept);
  EXPECT_EQ(world().find("/Late"), nullptr);
  // Kept's Probe and its Waiter.
  EXPECT_EQ(world().liveComponentCount(), 2u);
  EXPECT_EQ(world().routines().count(), 1u);
  frames(60);
  EXPECT_EQ(kept.getComponent<Probe>()->pings, 1);
  // The routine takes its first step inside startRoutine, so 60 frames bring the count past 60.
  EXPECT_GT(keptWaiter.frames, 60);
  EXPECT_EQ(world().scheduler().pending(), 0u);
}

TEST_F(CoreTest, DelayedDestroyFollowsScaledTime) {
  SceneObject& o = make("Later", {});
  Ref<SceneObject> r = &o;
  world().destroy(o, 0.5f);
  // With time stopped, a full second of frames must not use up any of the half second.
  world().time().timeScale = 0.0f;
  frames(60);
  EXPECT_TRUE(r);
  world().time().timeScale = 1.0f;
  // Half a second is 30 frames of 1/60 s; one more absorbs rounding.
  frames(31);
  EXPECT_FALSE(r);
}

TEST_F(CoreTest, InstantiateCopiesFieldsAndRemapsInnerReferences) {
  SceneObject& outside = make("Outside", {});
  SceneObject& root = build("Enemy", {"root"});
  SceneObject& body = build("Body", {"body"}, &root);
  root.setTag("Enemy");
  root.setLayer(3);
  body.transform().localPosition = Vec3{0, 1, 0};
  auto& h = root.addComponent<Holder>();
  h.count = 7;
  h.speed = 2.5f;
  h.text = "grunt";
  h.offset = Vec3{1, 2, 3};
  h.target = &body;
  h.probe = body.getComponent<Probe>();
  // One reference out of the tree, one to a child and one to the root itself; the last two must
  // move to the copy.
  h.list = {Ref<SceneObject>(&outside), Ref<SceneObject>(&body), Ref<SceneObject>(&root)};
  root.wake();
  take();

  SceneObject& copy = world().instantiate(root);
  EXPECT_EQ(take(), (Lines{"root.created", "root.enabled", "body.created", "body.enabled"}));
  SceneObject* copyBody = copy.findChild("Body");
  ASSERT_NE(copyBody, nullptr);
  ASSERT_NE(copyBody, &body);
  EXPECT_EQ(copy.tag(), "Enemy");
  EXPECT_EQ(copy.layer(), 3);
  EXPECT_EQ(copyBody->transform().localPosition, (Vec3{0, 1, 0}));
  const auto* ch = copy.getComponent<Holder>();
  ASSERT_NE(ch, nullptr);
  EXPECT_EQ(ch->count, 7);
  EXPECT_EQ(ch->speed, 2.5f);
  EXPECT_EQ(ch->text, "grunt");
  EXPECT_EQ(ch->offset, (Vec3{1, 2, 3}));
  EXPECT_EQ(ch->target.get(), copyBody);
  EXPECT_EQ(ch->probe.get(), copyBody->getComponent<Probe>());
  ASSERT_EQ(ch->list.size(), 3u);
  EXPECT_EQ(ch->list[0].get(), &outside) << "outside the copied tree: unchanged";
  EXPECT_EQ(ch->list[1].get(), copyBody);
  EXPECT_EQ(ch->list[2].get(), &copy);
  // The original is untouched.
  EXPECT_EQ(h.target.get(), &body);
  EXPECT_EQ(h.list[2].get(), &root);
}

TEST_F(CoreTest, InstantiateRemapsSceneEventTargetsAndArguments) {
  SceneObject& outside = make("Outside", {"outside"});
  SceneObject& root = build("Enemy", {"root"});
  SceneObject& body = build("Body", {"body"}, &root);
  auto& h = root.addComponent<Holder>();
  const ClassInfo* probe = registry_.find("Probe");
  ASSERT_NE(probe, nullptr);
  // inner points at the child with the root as its argument, both inside the copied tree. outer is
  // the same call with both ends outside it.
  SceneEvent::Call inner;
  inner.target = &body;
  inner.component = probe;
  inner.operation = probe->op("ping");
  inner.arg.kind = ValueKind::Object;
  inner.arg.o = &root;
  SceneEvent::Call outer = inner;
  outer.target = &outside;
  outer.arg.o = &outside;
  h.onHit.addCall(inner);
  h.onHit.addCall(outer);
  root.wake();

  SceneObject& copy = world().instantiate(root);
  const auto& calls = copy.getComponent<Holder>()->onHit.calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].target.get(), copy.findChild("Body"));
  EXPECT_EQ(calls[0].arg.o.get(), &copy);
  EXPECT_EQ(calls[1].target.get(), &outside) << "outside the copied tree: unchanged";
  EXPECT_EQ(calls[1].arg.o.get(), &outside);
  EXPECT_EQ(h.onHit.calls()[0].arg.o.get(), &root) << "the original keeps its own";
}

}  // namespace
}  // namespace sf::test

namespace sf::test {
namespace {

// The runtime's own levers are out of reach of components and scripts.
template <class C>
concept ReachesLifecycle = requires(C& c) {
  // Asked inside a requires-expression with a template parameter, an inaccessible member makes the
  // concept false instead of stopping the build. A name that does not exist gives false as well,
  // so a renamed member must be renamed here too.
  c.lifecycle();
};
template <class O>
concept ReachesTreeInternals = requires(O& o) {
  o.markTemplate();
  o.attachChild(o, 0);
};
template <class W>
concept ReachesWorldInternals = requires(W& w, Component& c) {
  w.componentAdded(c);
};
static_assert(!ReachesLifecycle<Component>);
static_assert(!ReachesTreeInternals<SceneObject>);
static_assert(!ReachesWorldInternals<World>);

}  // namespace
}  // namespace sf::test
