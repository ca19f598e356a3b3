/*
 * Loads the menu scene from the build list and checks what its data must get right, where the
 * wiring is not done by the test. One test follows the buttons from the character screen to the
 * sword screen, one compares the shop's colours with those in a level, and one measures the
 * notices. Each test has to load scene 0 itself, since the fixture only supplies the configuration
 * and the build list. Objects are found by their path, so renaming or moving one in the scene
 * breaks the lookups here.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "frontend/MainMenuScript.h"
#include "platform/figure.h"
#include "platform/prefs.h"
#include "platform/render.h"
#include "platform/scene_manager.h"
#include "platform/world.h"
#include "profile/ProfileKeys.h"
#include "support/game_world.h"

namespace sf {
namespace {

// The shipped menu scene: every reference resolves and the buttons reach the menu.
class MenuSceneTest : public test::GameTest {
 protected:
  MenuSceneTest() : GameTest(test::shippedConfig()) { world->scenes().loadBuildList(test::shippedContent()); }
  void frame(int n = 1) {
    for (int i = 0; i < n; ++i) world->step(1.0f / 60.0f);
  }
  // Goes through the button component, so the scene's own wiring and the button's interactable
  // state are tested too. A failed assertion ends only this helper, not the test that called it,
  // so the path in the message tells which press went wrong.
  void click(const char* path) {
    SceneObject* o = world->find(path);
    ASSERT_NE(o, nullptr) << path;
    ASSERT_TRUE(o->getComponent<Button>()->click()) << path;
  }
};

TEST_F(MenuSceneTest, LoadsCleanAndWiresEveryScreen) {
  ASSERT_TRUE(world->scenes().loadScene(0));
  // A scene can load and still contain errors, so the count is checked apart from the result of
  // loadScene().
  EXPECT_EQ(world->scenes().lastErrorCount(), 0);
  EXPECT_EQ(world->log().errorCount(), 0u);
  frame();
  auto* m = world->findObjectOfType<MainMenuScript>();
  ASSERT_NE(m, nullptr);
  // Sword data and stage models are joined by index, so lists of unequal length would leave a
  // sword without its model or a model without data.
  EXPECT_EQ(m->spPlayer1.size(), m->player1Swords.size());
  EXPECT_EQ(m->spPlayer2.size(), m->player2Swords.size());
  for (const auto& sp : m->spPlayer1) EXPECT_TRUE(sp.swordImage);
  for (const auto& sp : m->spPlayer2) EXPECT_TRUE(sp.swordImage);
  EXPECT_GE(m->levelLocks.size(), 8u);
  EXPECT_GE(m->levelObjectives.size(), 8u);
  // One less than the locks is enough: the last unlocked level keeps its mark, so reaching level 8
  // hides only seven.
  EXPECT_GE(m->levelUnclearedIndicator.size(), 7u);
  EXPECT_TRUE(m->loadingImage && m->graphicControlSlider && m->playerSelectionPlayButton && m->cashLeftText);
  // The scene stores plain numbers for these modes. Reordering the build list without changing the
  // numbers in the scene would start the wrong level, and these three checks catch it.
  EXPECT_EQ(m->practiselevelNum, world->scenes().buildIndexOf("practise"));
  EXPECT_EQ(m->survivalLevelNum, world->scenes().buildIndexOf("survival"));
  EXPECT_EQ(m->zombieLevelNum, world->scenes().buildIndexOf("zombie"));

  click("/CharacterCanvas/GoOn");
  click("/PlayCanvas/Play");
  click("/ModeCanvas/Story");
  EXPECT_EQ(m->currentState, MainMenuScript::MainMenuState::LevelSelectionScreen);
  // On a new profile only level 1 is open. No frame runs after the press on Story, so level 2 must
  // already be locked when the screen appears.
  EXPECT_FALSE(world->find("/LevelCanvas/Level2")->getComponent<Button>()->interactable);
  click("/LevelCanvas/Level1");
  EXPECT_EQ(world->prefs().getInt(keys::LoadLevel), 1);
  EXPECT_EQ(world->find("/SwordCanvas/Name")->getComponent<Text>()->text, "Bamboo Blade");
}

// The shop must show each fighter and sword in the colours the levels give them.
TEST_F(MenuSceneTest, FightersAndSwordsWearTheirLevelColours) {
  auto meshColour = [&](const std::string& path) {
    SceneObject* o = world->find(path);
    EXPECT_NE(o, nullptr) << path;
    auto* mesh = o ? o->getComponent<MeshRenderer>() : nullptr;
    EXPECT_NE(mesh, nullptr) << path;
    // A component of -1 lies outside the range of real colours, so a missing mesh cannot pass for
    // a match. The lambda returns a value and so cannot use the fatal assertions, which is why it
    // goes on after a failure and checks for null itself.
    return mesh ? mesh->color : Color{-1.0f};
  };
  auto figure = [&](const std::string& path) {
    SceneObject* o = world->find(path);
    const Figure* f = o ? o->getComponent<Figure>() : nullptr;
    EXPECT_NE(f, nullptr) << path;
    return f ? std::pair(f->look, f->tint) : std::pair(std::string("none"), Color{-1.0f});
  };
  // What one fighter looks like in the shop: the look and tint of the figure, then the colours of
  // the sword models and of their pictures, both in sword order.
  struct Look {
    std::pair<std::string, Color> figure;
    std::vector<Color> models, pictures;
  };
  auto menuLook = [&](int p) {
    const std::string stage = "/Stage/Player" + std::to_string(p);
    Look look{figure(stage), {}, {}};
    // Fighters count from 1 and swords from 0 in these paths: the third sword of fighter 2 is
    // Sword2 on the stage and P2S2 among the pictures.
    for (int i = 0; i < 4; ++i) {
      look.models.push_back(meshColour(stage + "/Swords/Sword" + std::to_string(i)));
      const std::string picture =
          "/SwordCanvas/Showcase/Pictures/P" + std::to_string(p) + "S" + std::to_string(i);
      SceneObject* o = world->find(picture);
      EXPECT_NE(o, nullptr) << picture;
      look.pictures.push_back(o && o->getComponent<Image>() ? o->getComponent<Image>()->color : Color{-1.0f});
    }
    return look;
  };
  ASSERT_TRUE(world->scenes().loadScene(0));
  // Both looks are copied as values before the level is loaded, so the comparison does not need
  // the menu's objects to exist any longer.
  const Look menu[2] = {menuLook(1), menuLook(2)};
  ASSERT_TRUE(world->scenes().loadScene(world->scenes().buildIndexOf("level1")));
  for (int p = 1; p <= 2; ++p) {
    const std::string root = "/Player" + std::to_string(p);
    const Look& m = menu[p - 1];
    EXPECT_EQ(m.figure.first, figure(root).first) << root;
    EXPECT_EQ(m.figure.second, figure(root).second) << root;
    for (int i = 0; i < 4; ++i) {
      // In a level the coloured mesh sits two steps below the sword, while in the menu the sword
      // object carries it itself.
      const Color blade = meshColour(root + "/Swords/Sword" + std::to_string(i) + "/Blade/Mesh");
      EXPECT_EQ(m.models[static_cast<std::size_t>(i)], blade) << root << " sword " << i;
      EXPECT_EQ(m.pictures[static_cast<std::size_t>(i)], blade) << root << " picture " << i;
    }
  }
}

// Notices dim the whole screen, so presses behind them are caught, and keep
// clear of the fighter's info panel.
TEST_F(MenuSceneTest, NoticesDimTheScreenAndKeepClearOfThePanels) {
  ASSERT_TRUE(world->scenes().loadScene(0));
  auto image = [&](const std::string& path) {
    SceneObject* o = world->find(path);
    EXPECT_NE(o, nullptr) << path;
    return o ? o->getComponent<Image>() : nullptr;
  };
  auto apart = [](const Image& a, const Image& b) {
    // The distance between the centres less half of both sizes, on each axis. With centres 300
    // apart and widths of 200 and 300 the gap is 300 - 250 = 50. A gap on one axis is enough, and
    // touching edges count as apart. Both positions must be measured from the same point for this
    // to hold.
    const Vec2 gap = glm::abs(a.anchoredPosition - b.anchoredPosition) - (a.size + b.size) * 0.5f;
    return gap.x >= 0.0f || gap.y >= 0.0f;
  };
  for (const char* notice :
       {"/CharacterCanvas/NotEnoughCash", "/CharacterCanvas/NoAd", "/SwordCanvas/NoCash"}) {
    const Image* backdrop = image(notice);
    ASSERT_NE(backdrop, nullptr) << notice;
    // Stretched over the whole window, whatever its shape.
    EXPECT_EQ(backdrop->anchorMin, Vec2(0.0f)) << notice;
    EXPECT_EQ(backdrop->anchorMax, Vec2(1.0f)) << notice;
    // With the anchors at opposite corners the size is only what is added to the stretched area,
    // so 0 means an exact fit.
    EXPECT_EQ(backdrop->size, Vec2(0.0f)) << notice;
    // The backdrop must be strong enough to be seen, yet let the screen behind it show through.
    EXPECT_GT(backdrop->color.w, 0.05f) << notice;
    EXPECT_LT(backdrop->color.w, 1.0f) << notice;
    // Has to be fatal, because the loop below dereferences the boxes of the character screen
    // without a check of its own.
    ASSERT_NE(image(std::string(notice) + "/Box"), nullptr) << notice;
  }
  // Only the notices of the character screen are compared, since the fighters' panels are on that
  // canvas.
  for (const char* notice : {"/CharacterCanvas/NotEnoughCash/Box", "/CharacterCanvas/NoAd/Box"}) {
    for (const char* panel : {"/CharacterCanvas/Panel1", "/CharacterCanvas/Panel2"}) {
      EXPECT_TRUE(apart(*image(notice), *image(panel))) << notice << " over " << panel;
    }
  }
}

}  // namespace
}  // namespace sf
