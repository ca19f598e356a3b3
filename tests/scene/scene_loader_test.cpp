/*
 * Loads YAML fixtures through the scene manager and checks what ends up in the world: field
 * values, template copies, included bases, error lines, and the frame in which a load takes
 * effect. Each test gets its own world, and SetUp reads the build list first, because the tests
 * pick most scenes by their index in it. Probe components serve as the measuring device: their
 * fields show what was wired, their journal shows the order of callbacks. Errors are matched by
 * file and line, so inserting a line in a fixture file shifts the numbers expected here.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "platform/render.h"
#include "platform/scene_manager.h"
#include "platform/world.h"
#include "support/game_world.h"

namespace sf::test {
namespace {

const std::filesystem::path kContent = std::filesystem::path(SF_TEST_FIXTURES) / "content";

// Only the content directory differs from the defaults. It has to be set before the world exists,
// since the config goes into GameWorld's constructor.
WorldConfig fixtureContent() {
  WorldConfig cfg;
  cfg.contentDir = kContent;
  return cfg;
}

// GameWorld is a base, so `world` is already built when SetUp runs.
struct Fixture : ::testing::Test, GameWorld {
  Fixture() : GameWorld(fixtureContent()) {}
  // A fatal failure here makes GoogleTest skip the test body, so no test goes on with indices into
  // a list that was not read.
  void SetUp() override { ASSERT_TRUE(world->scenes().loadBuildList(kContent)); }
  // The probes' journal as "callback /path", "created" with the target it saw.
  std::vector<std::string> lines() const {
    // The result is a copy: after another step it has to be fetched again to show new events.
    std::vector<std::string> out;
    for (const ProbeEvent& e : journal(*world)) {
      // Events without a path are given bare, such as "load requested, still here". Only "created"
      // carries the target, because that shows whether references were already resolved when the
      // callback ran.
      out.push_back(e.path.empty()        ? e.what
                    : e.what == "created" ? "created " + e.path + " target=" + e.target
                                          : e.what + " " + e.path);
    }
    return out;
  }
  // The path must lead to an object that carries a Probe. The checks are EXPECT because
  // GoogleTest's ASSERT macros need a function returning void.
  Probe& probe(std::string_view path) {
    SceneObject* o = world->find(path);
    EXPECT_NE(o, nullptr) << path;
    Probe* p = o ? o->getComponent<Probe>() : nullptr;
    EXPECT_NE(p, nullptr) << path;
    return *p;
  }
  // Searches the log of the whole test, not of the latest load. A part of a message is enough to
  // match.
  bool logged(const std::string& text) const { return world->log().contains(text); }
};

// Other tests rely on these positions: 0 is good, 1 second, 2 bad, 3 broken, 4 missing and 7
// bad_include. Reordering the fixture list breaks them.
TEST_F(Fixture, BuildListNamesAndIndices) {
  auto& s = world->scenes();
  EXPECT_EQ(s.buildCount(), 8);
  EXPECT_EQ(s.buildIndexOf("second"), 1);
  // A scene outside the build list has no index, yet extra_env can still be added by name, as the
  // additive tests do.
  EXPECT_EQ(s.buildIndexOf("extra_env"), -1);
  EXPECT_EQ(s.sceneName(0), "good");
  // An index past the end gives an empty name.
  EXPECT_EQ(s.sceneName(99), "");
}

TEST_F(Fixture, GoodFileFillsEveryKindOfField) {
  ASSERT_TRUE(world->scenes().loadScene(0));
  EXPECT_EQ(world->scenes().lastErrorCount(), 0);
  EXPECT_EQ(world->log().errorCount(), 0u);
  EXPECT_EQ(world->scenes().activeBuildIndex(), 0);

  SceneObject* ground = world->find("/Ground");
  ASSERT_NE(ground, nullptr);
  EXPECT_EQ(ground->tag(), "Floor");
  EXPECT_EQ(ground->layer(), 3);
  EXPECT_EQ(ground->transform().localPosition, Vec3(1, 2, 3));
  EXPECT_EQ(ground->transform().localScale, Vec3(2, 2, 2));
  // Compared with a tolerance because the angle goes through floating-point rotation maths.
  EXPECT_NEAR(ground->transform().localEulerAngles().y, 90.0f, 1e-3f);

  Probe& p = probe("/Ground");
  EXPECT_TRUE(p.flag);
  EXPECT_EQ(p.count, 7);
  EXPECT_FLOAT_EQ(p.speed, 2.5f);
  EXPECT_EQ(p.label, "hello");
  EXPECT_EQ(p.v2, Vec2(1, 2));
  EXPECT_EQ(p.v3, Vec3(1, 2, 3));
  EXPECT_EQ(p.colour, Color(0.1f, 0.2f, 0.3f, 0.4f));
  // The dot product of two unit quaternions is 1 when they are equal, so this compares the whole
  // rotation in one number.
  EXPECT_NEAR(glm::dot(p.turn, quatFromEuler({0, 90, 0})), 1.0f, 1e-5f);
  EXPECT_EQ(p.mode, Probe::Mode::C);
  // /Ground is created before /Other, so these references point forward and can only be resolved
  // once the later objects exist.
  EXPECT_EQ(p.target.get(), world->find("/Other/Kid"));
  EXPECT_EQ(p.peer.get(), &probe("/Other"));
  // The field has a component type, so it ends up at the MeshRenderer on /Crate1, not at the
  // object.
  EXPECT_EQ(p.part.get(), world->find("/Crate1")->getComponent<MeshRenderer>());
  EXPECT_EQ(p.ints, (std::vector<int>{1, 2, 3}));
  // The empty middle entry keeps its place: the list stays three long and the third entry does not
  // move up.
  ASSERT_EQ(p.objs.size(), 3u);
  EXPECT_EQ(p.objs[0].get(), ground);
  EXPECT_EQ(p.objs[1].get(), nullptr);
  EXPECT_EQ(p.objs[2].get(), world->find("/Other/Kid"));
  EXPECT_EQ(p.rec.a, 4);
  EXPECT_FLOAT_EQ(p.rec.b, 1.5f);
  EXPECT_EQ(p.rec.who.get(), world->find("/Other"));
  ASSERT_EQ(p.recs.size(), 2u);
  EXPECT_EQ(p.recs[1].who.get(), ground);
  // The field holds the template itself, not a copy, and a later lookup by name returns that same
  // object.
  EXPECT_EQ(p.prefab.get(), world->scenes().findTemplate("crate"));

  // The event: fixed int argument, the carried object, a fixed object, no argument.
  p.fire();
  Probe& other = probe("/Other");
  EXPECT_EQ(other.lastInt, 5);
  EXPECT_EQ(other.hits, 1);
  EXPECT_EQ(other.lastObj, "/Other/Kid");

  // Inactive and disabled entries stay so.
  SceneObject* kid = world->find("/Other/Kid");
  ASSERT_NE(kid, nullptr);
  // The object's active flag and the component's enabled flag are separate, and both are off here.
  EXPECT_FALSE(kid->activeSelf());
  EXPECT_FALSE(kid->getComponent<Probe>()->isEnabled());
}

TEST_F(Fixture, TemplateInstanceWithOverridesAndExtras) {
  ASSERT_TRUE(world->scenes().loadScene(0));
  SceneObject* crate = world->find("/Crate1");
  ASSERT_NE(crate, nullptr);
  EXPECT_TRUE(crate->activeInHierarchy());
  EXPECT_EQ(crate->transform().localPosition, Vec3(5, 0, 0));
  Probe& root = probe("/Crate1");
  Probe& lid = probe("/Crate1/Lid");
  // The override changes the copy only: 50 here, while the template's own count is still 1 at the
  // end of this test.
  EXPECT_EQ(root.count, 50);
  // References inside the template point into the copy.
  EXPECT_EQ(root.target.get(), world->find("/Crate1/Lid"));
  EXPECT_EQ(lid.peer.get(), &root);
  EXPECT_EQ(lid.label, "open");
  // A value overridden in the scene may point outside the template, here at a root of the scene.
  EXPECT_EQ(lid.target.get(), world->find("/Ground"));
  EXPECT_TRUE(world->find("/Crate1/Lid")->activeInHierarchy());
  EXPECT_NE(crate->getComponent<MeshRenderer>(), nullptr);
  EXPECT_NE(world->find("/Crate1/Extra"), nullptr);
  // Paths as written inside the template file work too; `active` overrides.
  ASSERT_NE(world->find("/Crate3/Lid"), nullptr);
  EXPECT_EQ(world->find("/Crate3/Lid")->getComponent<Probe>()->count, 9);
  EXPECT_FALSE(world->find("/Crate3")->activeSelf());
  // Lid is inactive through its parent: only the root's own flag was overridden.
  EXPECT_FALSE(world->find("/Crate3/Lid")->activeInHierarchy());

  // The template itself is untouched, never active and not a scene root.
  const SceneObject* t = world->scenes().findTemplate("crate");
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(t->isTemplate());
  EXPECT_FALSE(t->activeInHierarchy());
  EXPECT_EQ(t->getComponent<Probe>()->count, 1);
  EXPECT_EQ(t->getComponent<Probe>()->target.get(), t->findChild("Lid"));
  const auto& roots = world->roots();
  EXPECT_EQ(std::count(roots.begin(), roots.end(), t), 0);
  // A template's Probe must not turn up in a search by type, so the first hit is the first root's.
  EXPECT_EQ(world->findObjectOfType<Probe>(), &probe("/Ground"));
}

// No scene is loaded here: the template is fetched by name alone. The copy becomes active although
// its template never is, and its inner reference must lead to its own Lid.
TEST_F(Fixture, InstantiatedTemplateIsLive) {
  const SceneObject* t = world->scenes().findTemplate("crate");
  ASSERT_NE(t, nullptr);
  SceneObject& copy = world->instantiate(*t);
  EXPECT_TRUE(copy.activeInHierarchy());
  EXPECT_EQ(copy.getComponent<Probe>()->target.get(), copy.findChild("Lid"));
  ASSERT_NE(copy.findChild("Lid"), nullptr);
  EXPECT_TRUE(copy.findChild("Lid")->activeInHierarchy());
}

// "created" already shows the resolved target, which proves wiring comes first, and each object is
// enabled before the next is created. The search for "/Other/Kid " ends in a space so that it
// would catch "created /Other/Kid target=..." but not the first line, where that path is the
// target and ends the text.
TEST_F(Fixture, ReferencesAreWiredBeforeCallbacksInFileOrder) {
  ASSERT_TRUE(world->scenes().loadScene(0));
  auto j = lines();
  ASSERT_GE(j.size(), 4u);
  EXPECT_EQ(j[0], "created /Ground target=/Other/Kid");
  EXPECT_EQ(j[1], "enabled /Ground");
  EXPECT_EQ(j[2], "created /Other target=/Ground");
  EXPECT_EQ(j[3], "enabled /Other");
  // The disabled Kid probe on an inactive object runs nothing.
  for (const std::string& line : j) EXPECT_EQ(line.find("/Other/Kid "), std::string::npos) << line;
  // Loading alone does not start a component; "started" is looked for after the first frame.
  world->step(1.0f / 60.0f);
  j = lines();
  EXPECT_NE(std::find(j.begin(), j.end(), "started /Ground"), j.end());
}

// Every class of content error, with the line it is reported at.
TEST_F(Fixture, ContentErrorsNameFileAndLine) {
  // A content error costs only the faulty part, so the load still succeeds. A file that cannot be
  // parsed is refused instead.
  ASSERT_TRUE(world->scenes().loadScene(2));
  struct Case {
    int line;
    const char* text;
  };
  const Case cases[] = {
      {4, "expected a registered component type, got \"NoSuchThing\""},
      {6, "expected a field of Probe, got \"nosuchfield\""},
      {7, "expected an int for Probe.count, got \"abc\""},
      {8, "expected [x, y, z] for Probe.v3, got a list of 2"},
      {9, "expected an absolute path"},
      {10, "expected an object at path \"/Nowhere\""},
      {12, "expected an operation of Probe, got \"noSuchOp\""},
      {13, "expected an argument of type int for Probe.takeInt, got \"x\""},
      {14, "expected a registered component type, got \"Nope\""},
      {15, "expected an object at path \"/Missing\""},
      {16, "expected no argument for Probe.hit, got \"3\""},
      {18,
       "expected name, tag, layer, active, position, rotation, scale, components or children in an object, "
       "got \"bogus\""},
      {19, "expected a template in content/templates, got \"no_such_template\""},
      {23, "expected an enum value (an int) for Probe.mode, got \"1.5\""},
      {24, "expected true or false for Probe.flag, got \"maybe\""},
      {25, "expected a field of the record Probe.rec, got \"zz\""},
      {26, "expected a colour"},
      {27, "expected a text for Probe.label"},
      {31, "expected a path inside template crate, got \"NoLid\""},
      {34, "expected a MeshRenderer on \"Lid\" of template crate"},
      {36, "expected a layer 0..31, got \"99\""},
      {38, "expected a position [x, y, z], got a list of 3"},
      {42, "expected a registered component type after @, got \"Nope\""},
      {43, "expected \"/Crate2/Lid\" to carry a MeshRenderer of the field's type, got none"},
  };
  for (const Case& c : cases) {
    const std::string want = "scenes/bad.yaml:" + std::to_string(c.line) + ": " + c.text;
    EXPECT_TRUE(logged(want)) << want;
  }
  // The missing template file is reported once more, under its own name.
  EXPECT_TRUE(logged("templates/no_such_template.yaml:1: expected a readable content file"));
  // The count is exact, so an additional error fails the test too: 24 cases plus the second report
  // for the missing template make 25. It follows the table when a case is added.
  EXPECT_EQ(world->scenes().lastErrorCount(), static_cast<int>(std::size(cases)) + 1);
  // What was sound still loaded.
  EXPECT_NE(world->find("/A"), nullptr);
  // /A keeps its Probe even though some of the calls listed in its event were refused.
  EXPECT_NE(world->find("/A")->getComponent<Probe>(), nullptr);
  EXPECT_NE(world->find("/B"), nullptr);
  EXPECT_NE(world->find("/C"), nullptr);
  EXPECT_NE(world->find("/Crate2/Lid"), nullptr);
  // Calls with a wrong name or argument are dropped; one with an unknown
  // target stays empty and is skipped when the event runs.
  ASSERT_EQ(probe("/A").onHit.calls().size(), 1u);
  EXPECT_EQ(probe("/A").onHit.calls()[0].target.get(), nullptr);
  probe("/A").fire();
  EXPECT_EQ(probe("/A").hits, 0);
}

// A base's roots are the scene's, in file order, each amended as it is
// built; the scene's values replace the base's, appended calls follow them.
TEST_F(Fixture, IncludedBaseIsAmendedByTheScene) {
  ASSERT_TRUE(world->scenes().loadScene(6));
  EXPECT_EQ(world->scenes().lastErrorCount(), 0);
  std::vector<std::string> roots;
  for (const SceneObject* r : world->roots()) roots.push_back(r->name());
  // Compares the whole list, so a missing, additional or misplaced root fails.
  EXPECT_EQ(roots, (std::vector<std::string>{"First", "Hub", "Spoke", "Inner", "Last"}));
  SceneObject* hub = world->find("/Hub");
  ASSERT_NE(hub, nullptr);
  EXPECT_EQ(hub->transform().localPosition, Vec3(1, 2, 3));
  EXPECT_NE(world->find("/Hub/Added"), nullptr);
  EXPECT_NE(world->find("/Spoke/Lid"), nullptr);
  Probe& p = probe("/Hub");
  EXPECT_EQ(p.count, 5);
  // A list from the scene takes the place of the base's list; the two are not joined.
  ASSERT_EQ(p.objs.size(), 1u);
  EXPECT_EQ(p.objs[0].get(), world->find("/First"));
  // Events are different when appended to: call 0 is the base's, call 1 the scene's.
  ASSERT_EQ(p.onHit.calls().size(), 2u);
  EXPECT_EQ(p.onHit.calls()[0].target.get(), world->find("/Spoke"));
  EXPECT_EQ(p.onHit.calls()[1].target.get(), world->find("/First"));
  // A root of a base that the base includes is amended too.
  EXPECT_EQ(world->find("/Inner")->tag(), "Deep");
  EXPECT_EQ(probe("/Inner").label, "inner");
  EXPECT_EQ(probe("/Inner").target.get(), world->find("/First"));
}

TEST_F(Fixture, IncludeErrorsNameFileAndLine) {
  // Even a base that is not valid YAML does not stop the scene that includes it.
  ASSERT_TRUE(world->scenes().loadScene(7));
  // The file differs by case because a mistake is reported where it is written. The loop, for
  // example, is reported in loop_b, whose include leads back to loop_a.
  const struct {
    const char* file;
    int line;
    const char* text;
  } cases[] = {
      {"scenes/bad_include", 2, "expected a base in content/bases, got \"no_such_base\""},
      {"bases/loop_b", 2, "expected a base that does not include itself, got loop_a > loop_b > loop_a"},
      {"scenes/bad_include", 6, "expected a root of base rig, got \"Nobody\""},
      {"scenes/bad_include", 8,
       "expected tag, layer, active, position, rotation, scale, overrides, components or children in root "
       "Hub of base rig, got \"name\""},
      {"scenes/bad_include", 10, "expected append only on an event (a list of calls), got it on Probe.count"},
      {"bases/inner", 4, "expected an object at path \"/Nowhere\""},
      {"scenes/bad_include", 14, "expected append in Probe.onHit, got \"extra\""},
      {"scenes/bad_include", 15, "expected the name of a base in content/bases, got a list of 1"},
      {"bases/broken", 3, "expected valid YAML"},
      {"scenes/bad_include", 19,
       "expected name, tag, layer, active, position, rotation, scale, components or children in an object, "
       "got \"include\""},
  };
  for (const auto& c : cases) {
    const std::string want = std::string(c.file) + ".yaml:" + std::to_string(c.line) + ": " + c.text;
    EXPECT_TRUE(logged(want)) << want;
  }
  // The appended call still went in.
  EXPECT_EQ(probe("/A").onHit.calls().size(), 1u);
  EXPECT_NE(world->find("/Hub"), nullptr);
}

TEST_F(Fixture, UnparsableFileIsRefusedAndSceneKept) {
  // A sound scene goes first, so that there is something to keep when the next loads fail.
  ASSERT_TRUE(world->scenes().loadScene(1));
  EXPECT_FALSE(world->scenes().loadScene(3));
  EXPECT_TRUE(logged("scenes/broken.yaml:4: expected valid YAML"));
  EXPECT_NE(world->find("/Second"), nullptr);
  EXPECT_EQ(world->scenes().activeBuildIndex(), 1);

  EXPECT_FALSE(world->scenes().loadScene(4));
  EXPECT_TRUE(logged("scenes/missing.yaml:1: expected a readable content file"));
  // Index 17 lies beyond the eight entries.
  EXPECT_FALSE(world->scenes().loadScene(17));
  EXPECT_NE(world->find("/Second"), nullptr);
}

TEST_F(Fixture, AsyncLoadIsDoneOnALaterFrameAndSwitchesByItself) {
  ASSERT_TRUE(world->scenes().loadScene(1));
  // With game time stopped, the load must still advance, since it counts frames and not scaled
  // time.
  world->time().timeScale = 0.0f;
  auto h = world->scenes().loadSceneAsync(0);
  EXPECT_FALSE(h->isDone);
  EXPECT_FLOAT_EQ(h->progress, 0.0f);
  // The first step brings progress to 0.9 with the old scene still in place; the second one
  // switches and sets it to 1.
  world->step(1.0f / 60.0f);
  EXPECT_FALSE(h->isDone);
  EXPECT_FLOAT_EQ(h->progress, 0.9f);
  EXPECT_NE(world->find("/Second"), nullptr);
  world->step(1.0f / 60.0f);
  EXPECT_TRUE(h->isDone);
  EXPECT_FALSE(h->failed);
  EXPECT_FLOAT_EQ(h->progress, 1.0f);
  EXPECT_EQ(world->find("/Second"), nullptr);
  EXPECT_NE(world->find("/Ground"), nullptr);
  EXPECT_EQ(world->scenes().activeBuildIndex(), 0);
  EXPECT_FLOAT_EQ(world->time().timeScale, 0.0f);  // the game sets it, not the load
}

TEST_F(Fixture, AsyncLoadOfBrokenFileFailsAndKeepsScene) {
  ASSERT_TRUE(world->scenes().loadScene(1));
  auto h = world->scenes().loadSceneAsync(3);
  world->step(1.0f / 60.0f);
  world->step(1.0f / 60.0f);
  // A failed load is done as well, so `isDone` alone does not tell success: `failed` has to be
  // read with it.
  EXPECT_TRUE(h->isDone);
  EXPECT_TRUE(h->failed);
  EXPECT_NE(world->find("/Second"), nullptr);
}

TEST_F(Fixture, LoadDuringAFrameSwitchesAtItsEnd) {
  ASSERT_TRUE(world->scenes().loadScene(0));
  // Makes the probe ask for scene 1 from inside its update. The switch removes this probe, so no
  // reference to it may be used after the step.
  probe("/Ground").loadOnUpdate = 1;
  // Drops the lines written while loading, leaving only those of the coming frame.
  journal(*world).clear();
  world->step(1.0f / 60.0f);
  const auto j = lines();
  EXPECT_NE(std::find(j.begin(), j.end(), "load requested, still here"), j.end());
  // One step is enough here, unlike the asynchronous load, which needs two.
  EXPECT_EQ(world->find("/Ground"), nullptr);
  EXPECT_NE(world->find("/Second"), nullptr);
  EXPECT_EQ(world->scenes().activeBuildIndex(), 1);
}

TEST_F(Fixture, AdditiveFromACallbackJoinsAndCountsIntoTheLoad) {
  ASSERT_TRUE(world->scenes().loadScene(5));
  EXPECT_NE(world->find("/Level"), nullptr);
  ASSERT_NE(world->find("/BadEnv"), nullptr);
  EXPECT_TRUE(world->find("/BadEnv")->activeInHierarchy());
  EXPECT_TRUE(logged("scenes/bad_env.yaml:5: expected an int for Probe.count"));
  // The one error is in the added file, yet it counts towards the load that was running. The
  // active index also stays with the main scene.
  EXPECT_EQ(world->scenes().lastErrorCount(), 1);
  EXPECT_EQ(world->scenes().activeBuildIndex(), 5);
}

TEST_F(Fixture, AdditiveByListedNameOnly) {
  ASSERT_TRUE(world->scenes().loadScene(1));
  EXPECT_TRUE(world->scenes().loadAdditive("extra_env"));
  EXPECT_NE(world->find("/Second"), nullptr);
  // A reference in the added file can reach an object that was already in the world.
  EXPECT_EQ(probe("/Env").target.get(), world->find("/Second"));
  EXPECT_EQ(world->scenes().activeBuildIndex(), 1);
  // The name is looked up, not used as a path, so this is refused although it would lead to the
  // same file. Template names behave alike below.
  EXPECT_FALSE(world->scenes().loadAdditive("../scenes/extra_env"));
  EXPECT_FALSE(world->scenes().loadAdditive("unknown"));
  EXPECT_FALSE(world->scenes().loadAdditive(""));
  EXPECT_EQ(world->scenes().findTemplate("../scenes/good"), nullptr);
}

TEST_F(Fixture, UnloadAdditiveTakesOnlyWhatItBrought) {
  ASSERT_TRUE(world->scenes().loadScene(1));
  ASSERT_TRUE(world->scenes().loadAdditive("extra_env"));
  ASSERT_NE(world->find("/Env"), nullptr);
  EXPECT_FALSE(world->scenes().unloadAdditive("bad_env")) << "never loaded";
  EXPECT_TRUE(world->scenes().unloadAdditive("extra_env"));
  // The objects are checked only after a frame has passed since the unload.
  world->step(1.0f / 60.0f);
  EXPECT_EQ(world->find("/Env"), nullptr);
  EXPECT_NE(world->find("/Second"), nullptr);
  EXPECT_EQ(world->scenes().activeBuildIndex(), 1);
  EXPECT_FALSE(world->scenes().unloadAdditive("extra_env")) << "already gone";

  // Loaded again after a scene switch: the old load's objects are long gone.
  ASSERT_TRUE(world->scenes().loadAdditive("extra_env"));
  // Switching scenes also forgets what was added, so the unload after it finds nothing to take
  // away.
  ASSERT_TRUE(world->scenes().loadScene(1));
  EXPECT_FALSE(world->scenes().unloadAdditive("extra_env"));
}

}  // namespace
}  // namespace sf::test
