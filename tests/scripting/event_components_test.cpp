/*
 * Tests components that turn a trigger contact, an enable or disable, or a direct call into a
 * SceneEvent. Listeners that count or note an order are attached to the events, and the cause is
 * then produced by hand. Some events also get a call made with call(), which names its component
 * and operation by text and so depends on the registered names.
 */
#include "scripting/OnEnableEvent.h"
#include "scripting/OnEnterExitEvent.h"
#include "scripting/cueEvents.h"
#include "scripting/onObjectEnable.h"
#include "scripting_fixture.h"

namespace sf::testing {
namespace {

class EventComponents : public ScriptWorld {};

// The listener keeps n by reference, so n has to outlive it or the listener must be cleared first.
// The result is always 0 and the callers here ignore it.
int counter(SceneEvent& e, const Object& owner, int& n) {
  e.addListener(owner, [&n](SceneObject*) { ++n; });
  return 0;
}

TEST_F(EventComponents, EnterExitFiresOnlyForItsTag) {
  struct Case {
    const char* tagToDetect;
    const char* bodyTag;
    int fires;
  };
  const Case cases[] = {
      {"Player", "Player", 1}, {"Player", "Enemy", 0}, {"Enemy", "Enemy", 1}, {"Enemy", "Player", 0}};
  // Each row pairs a wanted tag with a body's tag: equal tags give one enter and one exit,
  // different tags give none.
  for (const Case& c : cases) {
    SceneObject& t = object("Trigger");
    auto& ev = t.addComponent<OnEnterExitEvent>();
    ev.tagToDetect = c.tagToDetect;
    int enters = 0, exits = 0;
    counter(ev.onEnter, t, enters);
    counter(ev.onExit, t, exits);
    Collider& b = body("Body", c.bodyTag);
    ev.triggerEnter(b);
    ev.triggerExit(b);
    EXPECT_EQ(enters, c.fires) << c.tagToDetect << " / " << c.bodyTag;
    EXPECT_EQ(exits, c.fires) << c.tagToDetect << " / " << c.bodyTag;
  }
}

TEST_F(EventComponents, EnterExitCountsNothing) {
  SceneObject& t = object("Trigger");
  auto& ev = t.addComponent<OnEnterExitEvent>();
  EXPECT_EQ(ev.tagToDetect, "Player");
  int enters = 0;
  counter(ev.onEnter, t, enters);
  ev.triggerEnter(body("A", "Player"));
  ev.triggerEnter(body("B", "Player"));
  // A component that reported only the first body inside would give 1 here; this one fires for
  // each entry.
  EXPECT_EQ(enters, 2);
}

TEST_F(EventComponents, OnEnableEventRunsAndLogsEachEnable) {
  SceneObject& o = object("Thing");
  // Off first, so that no enable comes before the call is added and each pass of the loop is a
  // real change from off to on.
  o.setActive(false);
  auto& ev = o.addComponent<OnEnableEvent>();
  SceneObject& cueObj = object("Cue");
  auto& cue = cueObj.addComponent<cueEvents>();
  int cued = 0;
  counter(cue.activate, cueObj, cued);
  ev.onEnableEvent.addCall(call(cueObj, "cueEvents", "callCueEvent"));
  for (int i = 0; i < 3; ++i) {
    o.setActive(true);
    o.setActive(false);
  }
  EXPECT_EQ(cued, 3);
  EXPECT_EQ(logCount("calling on enable event "), 3u);
}

TEST_F(EventComponents, ObjectEnableRunsBothWaysWithoutLog) {
  SceneObject& o = object("Thing");
  o.setActive(false);
  auto& ev = o.addComponent<onObjectEnable>();
  int on = 0, off = 0;
  counter(ev.onEnable, o, on);
  counter(ev.onDisable, o, off);
  o.setActive(true);
  o.setActive(false);
  o.setActive(true);
  // On, off, on makes two enables and one disable.
  EXPECT_EQ(on, 2);
  EXPECT_EQ(off, 1);
  EXPECT_EQ(logCount("calling on enable event"), 0u);
  ev.onDisable.clearListeners();  // the counters end with this test, the object later
}

TEST_F(EventComponents, CueRunsItsCallsInOrder) {
  SceneObject& o = object("Cue");
  auto& cue = o.addComponent<cueEvents>();
  SceneObject& a = object("A");
  SceneObject& b = object("B");
  b.setActive(false);
  // Switch b off through the list, after a second cue switched it on.
  auto& second = a.addComponent<cueEvents>();
  second.activate.addListener(a, [&b](SceneObject*) { b.setActive(true); });
  // This call leads to the second cue, whose own listener switches b on. The listener added next
  // to the same event then notes the state of b.
  cue.activate.addCall(call(a, "cueEvents", "callCueEvent"));
  std::vector<std::string> order;
  cue.activate.addListener(o, [&](SceneObject*) { order.push_back(b.activeSelf() ? "after" : "before"); });
  cue.callCueEvent();
  ASSERT_EQ(order.size(), 1u);
  // Finding b already on means that the listed call, with the event nested inside it, had finished
  // before the listener ran.
  EXPECT_EQ(order[0], "after");
}

}  // namespace
}  // namespace sf::testing
