#include "platform/packages/CutscenePlayer.h"

#include "platform/world.h"

namespace sf {

struct CutscenePlayer::Data {};

CutscenePlayer::CutscenePlayer() = default;
CutscenePlayer::~CutscenePlayer() = default;
void CutscenePlayer::play() {}
void CutscenePlayer::stop() {}
float CutscenePlayer::duration() const { return 0.0f; }
void CutscenePlayer::started() {}
void CutscenePlayer::lateUpdate() {}
void CutscenePlayer::disabled() {}
bool CutscenePlayer::load() { return false; }
void CutscenePlayer::finish() {}

void CutscenePlayer::reflect(ClassBuilder<CutscenePlayer>& c) {
  c.field("cutscene", &CutscenePlayer::cutscene)
      .field("camera", &CutscenePlayer::camera)
      .field("playOnStart", &CutscenePlayer::playOnStart)
      .field("skippable", &CutscenePlayer::skippable)
      .field("onFinished", &CutscenePlayer::onFinished)
      .op("play", &CutscenePlayer::play)
      .op("stop", &CutscenePlayer::stop);
}

}  // namespace sf
