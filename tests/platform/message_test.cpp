/*
 * Checks the ways one object calls others: sendMessage by operation name, SceneEvent and Signal,
 * plus the text a component's warning leaves in the log. Listeners are registered with an owner
 * object, which is also the key for removing them, and lists may change while a call is running.
 */
#include "core_fixture.h"
#include "platform/signal.h"

namespace sf::test {
namespace {

TEST_F(CoreTest, SendMessageReachesEveryComponentWithTheOperation) {
  SceneObject& o = make("O", {"a", "b"});
  o.addComponent<Holder>();  // has no "ping"
  Value arg;
  arg.kind = ValueKind::Int;
  arg.i = 4;
  // The result counts the components that took the call: both probes, not the Holder.
  EXPECT_EQ(world().sendMessage(o, "ping"), 2);
  EXPECT_EQ(world().sendMessage(o, "pingWith", arg), 2);
  EXPECT_EQ(world().sendMessage(o, "Vanish"), 0) << "no receiver is not an error";
  EXPECT_EQ(world().log().errorCount(), 0u);
  for (const auto& c : o.components()) {
    if (auto* p = dynamic_cast<Probe*>(c.get())) {
      EXPECT_EQ(p->pings, 1);
      EXPECT_EQ(p->lastInt, 4);
    }
  }
}

TEST_F(CoreTest, AWarningNamesTheComponentsClassAndObject) {
  SceneObject& parent = make("Rig", {});
  Probe& p = *make("Arm", {"p"}, &parent).getComponent<Probe>();
  p.warn("no target");
  p.warn("lost", Log::Level::Error);
  const auto& r = world().log().records();
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].text, "Probe on /Rig/Arm: no target");
  EXPECT_EQ(r[0].level, Log::Level::Warning);
  EXPECT_EQ(r[1].level, Log::Level::Error);
}

TEST_F(CoreTest, SceneEventListenersMayUnsubscribeAndSubscribeWhileRunning) {
  SceneObject& a = make("A", {});
  SceneObject& b = make("B", {});
  SceneObject& gone = make("Gone", {});
  SceneEvent e;
  std::vector<std::string> heard;
  e.addListener(a, [&](SceneObject*) {
    heard.push_back("a");
    e.removeListeners(a);  // itself, while it runs
  });
  e.addListener(gone, [&](SceneObject*) { heard.push_back("gone"); });
  e.addListener(b, [&](SceneObject* carried) {
    heard.push_back(carried ? "b:" + carried->name() : "b");
    e.addListener(b, [&](SceneObject*) { heard.push_back("b2"); });
  });
  world().destroy(gone);
  frames(1);
  e.invoke(&a);
  // a removes itself without making the rest miss a turn, and the listener of the destroyed object
  // is passed over. b adds b2, which still runs in this same invoke; the next invoke adds another,
  // hence b2 twice there.
  EXPECT_EQ(heard, (std::vector<std::string>{"a", "b:A", "b2"}));
  heard.clear();
  e.invoke();
  EXPECT_EQ(heard, (std::vector<std::string>{"b", "b2", "b2"}));
}

TEST_F(CoreTest, SignalListenerMayDisconnectItselfWhileRunning) {
  SceneObject& a = make("A", {});
  SceneObject& b = make("B", {});
  Signal<int> s;
  int sumA = 0, sumB = 0;
  s.connect(a, [&](int v) {
    sumA += v;
    s.disconnect(a);
  });
  s.connect(b, [&](int v) { sumB += v; });
  s.emit(2);
  s.emit(3);
  // A hears 2 and then leaves; B must hear both, 2 + 3 = 5.
  EXPECT_EQ(sumA, 2);
  EXPECT_EQ(sumB, 5);
}

}  // namespace
}  // namespace sf::test
