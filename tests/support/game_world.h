#pragma once

// A test world with every component of the game registered and the game's
// presenter installed, as the game builds its own.
#include <gtest/gtest.h>

#include "app/runner/registration.h"
#include "hud/HudPresenter.h"
#include "support/test_world.h"

namespace sf::test {

class GameWorld : public TestWorld {
 public:
  explicit GameWorld(WorldConfig config = {}) {
    registerAll(registry);
    renew(std::move(config));
  }

 protected:
  void prepare(World& w) override { w.setPresenter(std::make_unique<HudPresenter>()); }
};

// The same as a test fixture.
class GameTest : public ::testing::Test, public GameWorld {
 protected:
  explicit GameTest(WorldConfig config = {}) : GameWorld(std::move(config)) {}
};

}  // namespace sf::test
