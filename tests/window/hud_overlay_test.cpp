// The HUD's cues, read from the game's presentation: the hurt flash whatever
// the vibration setting, the shake only with a vibration and the cue of an
// attack refused for want of stamina.
// Built only with the window (SF_WINDOW).
#ifdef SF_WINDOW_TESTS
#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>

#include "app/window/GlRenderer.h"
#include "app/window/HudOverlay.h"
#include "app/window/LayoutReport.h"
#include "app/window/SceneIndex.h"
#include "platform/audio.h"
#include "platform/packages/Character.h"
#include "platform/packages/MeleeInput.h"
#include "platform/packages/PlayerController.h"
#include "platform/prefs.h"
#include "platform/world.h"
#include "profile/Profile.h"
#include "profile/ProfileKeys.h"
#include "support/game_world.h"

namespace sf {
namespace {

class HudOverlayTest : public test::GameTest {
 protected:
  void SetUp() override {
    SceneObject& player = world->createObject("Player");
    character = &player.addComponent<Character>();
    player.addComponent<PlayerController>();
    melee = &player.addComponent<MeleeInput>();
    step();
  }
  float step() {
    world->step(1.0f / 60.0f);
    index.refresh(*world);
    return hud.update(*world, 1.0f / 60.0f);
  }
  bool played(const char* clip) const {
    const auto& p = world->audio().played();
    return std::find(p.begin(), p.end(), clip) != p.end();
  }

  Character* character = nullptr;
  MeleeInput* melee = nullptr;
  SceneIndex index;
  HudOverlay hud;
};

TEST_F(HudOverlayTest, AHitFlashesWithVibrationOffAndOnlyAVibrationShakes) {
  world->prefs().setInt(keys::Vibrate, 0);
  character->currentHealth -= 10.0f;
  EXPECT_EQ(step(), 0.0f) << "no shake without the setting";
  EXPECT_GT(hud.hurt(), 0.0f) << "the flash does not wait for the setting";

  world->prefs().setInt(keys::Vibrate, 1);
  ASSERT_TRUE(Profile::vibrate(*world));
  EXPECT_GT(step(), 0.0f);
  for (int i = 0; i < 40; ++i) step();
  EXPECT_EQ(hud.hurt(), 0.0f);
  EXPECT_EQ(step(), 0.0f);
}

TEST_F(HudOverlayTest, AnAttackWithoutStaminaIsRefusedWithACue) {
  character->currentStamina = 0.0f;
  character->staminaRegenRate = 0.0f;
  melee->attack();
  EXPECT_EQ(melee->attacksRefused, 1);
  EXPECT_EQ(melee->attacksStarted, 0);
  step();
  EXPECT_GT(hud.tired(), 0.0f);
  EXPECT_TRUE(played("no_stamina"));
}

// A practice yard has no level's game controller; its fighter still sees
// health and stamina.
TEST_F(HudOverlayTest, AYardWithoutALevelShowsThePlayersBars) {
  ImGui::CreateContext();
  ImGui::GetIO().IniFilename = nullptr;
  ImGui::GetIO().DisplaySize = ImVec2(1280.0f, 720.0f);
  ImGui::GetIO().Fonts->Build();
  ImGui::NewFrame();
  ReferenceFrame frame;
  frame.fit(1280, 720);
  GlRenderer renderer;  // no context: projects nothing
  LayoutReport report;
  report.clear(Vec2{1280.0f, 720.0f});
  hud.drawWorldLabels(index, renderer, *ImGui::GetBackgroundDrawList(), frame, &report);
  ImGui::EndFrame();
  ImGui::DestroyContext();
  std::vector<std::string> names;
  for (const LayoutReport::Box& b : report.boxes) names.push_back(b.name);
  EXPECT_NE(std::find(names.begin(), names.end(), "hud Health"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "hud Stamina"), names.end());
}

}  // namespace
}  // namespace sf
#endif  // SF_WINDOW_TESTS
