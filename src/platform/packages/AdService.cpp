/*
 * Simulates a reward ad by polling a request key while idle and counting time while one shows.
 * Prefs carry both the request and the result. Both endings go through close, but only finishAd
 * sets the result key.
 */
#include "platform/packages/AdService.h"

#include "platform/prefs.h"
#include "platform/world.h"

namespace sf {

namespace {
constexpr const char* kRequest = "RewardAdCallDB";
constexpr const char* kFinished = "finished";
}  // namespace

void AdService::started() {
  // An ad already showing keeps its panel.
  if (SceneObject* p = panel.get(); p && !showing) p->setActive(false);
}

void AdService::update() {
  if (showing) {
    // Unscaled time lets the ad run on while the game's time scale is zero.
    watched += world().time().unscaledDeltaTime;
    if (autoFinish && watched >= watchSeconds) finishAd();
    return;
  }
  Prefs& prefs = world().prefs();
  // An offline request stays in the prefs and is served once the internet is reachable.
  if (prefs.getInt(kRequest) != 1 || !world().device().internetReachable()) return;
  // Taking the request clears it, so one press shows one ad.
  prefs.setInt(kRequest, 0);
  showing = true;
  watched = 0.0f;
  ++adsShown;
  if (SceneObject* p = panel.get()) p->setActive(true);
  world().log().info("ad shown");
}

void AdService::finishAd() {
  // A second call, or one after a cancel, must not give the reward again.
  if (!showing) return;
  close();
  ++adsFinished;
  world().prefs().setInt(kFinished, 1);
  world().log().info("ad finished");
}

void AdService::cancelAd() {
  if (!showing) return;
  close();
  world().log().info("ad closed early");
}

void AdService::close() {
  showing = false;
  if (SceneObject* p = panel.get()) p->setActive(false);
}

void AdService::reflect(ClassBuilder<AdService>& c) {
  c.field("watchSeconds", &AdService::watchSeconds)
      .field("panel", &AdService::panel)
      .field("autoFinish", &AdService::autoFinish)
      .field("showing", &AdService::showing)
      .field("watched", &AdService::watched)
      .field("adsShown", &AdService::adsShown)
      .field("adsFinished", &AdService::adsFinished)
      .op("finishAd", &AdService::finishAd)
      .op("cancelAd", &AdService::cancelAd);
}

}  // namespace sf
