#pragma once

#include <string>

// Every key of the player's profile in the preference store. Values are
// ints unless noted; an absent key reads 0 (or 0.0).
namespace sf::keys {

inline constexpr const char* FirstTime = "FirstTime";  // presence only
inline constexpr const char* Cash = "cash";
inline constexpr const char* LevelsCleared = "levelsCleared";    // 1..8
inline constexpr const char* LoadLevel = "LoadLevel";            // build index to load
inline constexpr const char* PlayerSelected = "playerSelected";  // 0 first, else second
inline constexpr const char* Player1Purchased = "player1Purchased";
inline constexpr const char* Player2Purchased = "player2Purchased";
inline constexpr const char* Player1SwordBoughtPrefix = "player1SwordBought";  // + index
inline constexpr const char* Player2SwordBoughtPrefix = "player2SwordBought";  // + index
inline constexpr const char* Player1SwordSelected = "player1SwordSelected";
inline constexpr const char* Player2SwordSelected = "player2SwordSelected";
inline constexpr const char* Sound = "Sound";
inline constexpr const char* Vibrate = "vibrate";
inline constexpr const char* GraphicsValue = "graphicsValue";    // 0 low, 1 medium, 2 high
inline constexpr const char* GraphicsVal = "graphicsVal";        // in-level panel's own choice
inline constexpr const char* Finished = "finished";              // rewarded ad completed
inline constexpr const char* RewardAdCallDB = "RewardAdCallDB";  // ask for a rewarded ad
inline constexpr const char* KillsCount = "killsCount";
inline constexpr const char* HighKillsCount = "highKillsCount";
inline constexpr const char* NPCsave = "NPCsave";
inline constexpr const char* TrainingMode = "trainingMode";
inline constexpr const char* FumiUnlock = "fumiunlock";
inline constexpr const char* CharacterMenu = "characterMenu";
inline constexpr const char* CameraSettingInitiated = "CameraSettingInitiated";
// Camera presets, floats.
inline constexpr const char* DefaultAngleX = "defaultAngle.x";
inline constexpr const char* DefaultAngleY = "defaultAngle.y";
inline constexpr const char* DefaultHeight = "defaultHeight";
inline constexpr const char* DefaultDistance = "defaultDistance";
inline constexpr const char* DefaultAngleCombatY = "defaultAngleCombat.y";
inline constexpr const char* DefaultHeightCombat = "defaultHeightCombat";
inline constexpr const char* DefaultDistanceCombat = "defaultDistanceCombat";

// "player1SwordBought2": the prefix and the index in plain decimal.
inline std::string swordBought(int character, int index) {
  return std::string(character == 0 ? Player1SwordBoughtPrefix : Player2SwordBoughtPrefix) +
         std::to_string(index);
}

// Rewards and prices paid into "cash".
inline constexpr int kFirstRunCash = 1000;
inline constexpr int kLevelClearCash = 1000;
inline constexpr int kRewardedAdCash = 300;
inline constexpr int kIncreaseCash = 500;

}  // namespace sf::keys
