#include "core_fixture.h"

namespace sf::test {
namespace {

TEST_F(CoreTest, SendMessageReachesEveryComponentWithTheOperation) {
  SceneObject& o = make("O", {"a", "b"});
  o.addComponent<Holder>();  // has no "ping"
  Arg arg;
  arg.kind = ArgKind::Int;
  arg.i = 4;
  EXPECT_EQ(world().sendMessage(o, "ping"), 2);
  EXPECT_EQ(world().sendMessage(o, "pingWith", arg), 2);
  EXPECT_EQ(world().sendMessage(o, "Death"), 0) << "no receiver is not an error";
  EXPECT_EQ(world().log().errorCount(), 0u);
  for (const auto& c : o.components()) {
    if (auto* p = dynamic_cast<Probe*>(c.get())) {
      EXPECT_EQ(p->pings, 1);
      EXPECT_EQ(p->lastArg, 4);
    }
  }
}

}  // namespace
}  // namespace sf::test
