#include "platform/packages/AdService.h"

#include "platform/prefs.h"
#include "platform/world.h"

namespace sf {

void AdService::finishAd() {}
void AdService::cancelAd() {}
void AdService::started() {}
void AdService::update() {}
void AdService::close() {}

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
