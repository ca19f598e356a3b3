#pragma once

#include "platform/component.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace sf {

// Simulated rewarded ads, outside the game proper. Each frame: when
// "RewardAdCallDB" is 1, no ad is showing and the internet is reachable, it
// takes the request (sets the key back to 0) and shows an ad (`panel` active;
// headless just the state). After watchSeconds of unscaled time, or
// finishAd(), it sets "finished" to 1. cancelAd() closes it without reward.
class AdService final : public Component {
 public:
  float watchSeconds = 5.0f;
  Ref<SceneObject> panel;  // full-screen ad panel, may be empty
  bool autoFinish = true;  // false: only finishAd() ends a watch with the reward

  bool showing = false;  // read only
  float watched = 0.0f;  // read only: unscaled seconds of the current ad
  int adsShown = 0;      // read only
  int adsFinished = 0;   // read only

  void finishAd();
  void cancelAd();

  void started() override;
  void update() override;
  static void reflect(ClassBuilder<AdService>& c);

 private:
  void close();
};

}  // namespace sf
