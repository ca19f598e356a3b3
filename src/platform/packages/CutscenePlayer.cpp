#include "platform/packages/CutscenePlayer.h"

#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <filesystem>

#include "platform/packages/CameraController.h"
#include "platform/packages/CameraShaker.h"
#include "platform/render.h"
#include "platform/world.h"

namespace sf {

struct CutscenePlayer::Data {
  struct Pose {
    float time = 0.0f;
    Vec3 position{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  };
  struct Event {
    float time = 0.0f;
    std::string target;
    const ClassInfo* component = nullptr;
    const OpInfo* op = nullptr;
    Arg arg;
  };
  bool loaded = false;
  bool failed = false;
  std::string loadedName;
  float duration = 0.0f;
  std::vector<Pose> poses;
  std::vector<Event> events;
  // Playback.
  float time = 0.0f;
  std::size_t nextEvent = 0;
  Ref<SceneObject> cam;
  Vec3 savedPos{0.0f};
  Quat savedRot{1.0f, 0.0f, 0.0f, 0.0f};
  std::vector<RefBase> switchedOff;
  std::vector<Ref<SceneObject>> targets;  // per event, found when playing starts
};

CutscenePlayer::CutscenePlayer() : data_(std::make_unique<Data>()) {}
CutscenePlayer::~CutscenePlayer() = default;

namespace {
bool safeName(const std::string& n) {
  if (n.empty() || n.size() > 64) return false;
  return std::all_of(n.begin(), n.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
  });
}

Vec3 vec3Of(const YAML::Node& n) {
  if (!n.IsSequence() || n.size() != 3) throw YAML::RepresentationException(n.Mark(), "expected [x, y, z]");
  return {n[0].as<float>(), n[1].as<float>(), n[2].as<float>()};
}

Arg argOf(const YAML::Node& n) {
  Arg a;
  std::string s = n.Scalar();
  if (s == "true" || s == "false") {
    a.kind = ArgKind::Bool;
    a.b = s == "true";
    return a;
  }
  try {
    std::size_t used = 0;
    int i = std::stoi(s, &used);
    if (used == s.size()) {
      a.kind = ArgKind::Int;
      a.i = i;
      a.f = static_cast<float>(i);
      return a;
    }
    float f = std::stof(s, &used);
    if (used == s.size()) {
      a.kind = ArgKind::Float;
      a.f = f;
      a.i = static_cast<int>(f);
      return a;
    }
  } catch (const std::exception&) {
  }
  a.kind = ArgKind::String;
  a.s = s;
  return a;
}
}  // namespace

bool CutscenePlayer::load() {
  Data& d = *data_;
  if (d.loaded && d.loadedName == cutscene) return true;
  if (d.failed && d.loadedName == cutscene) return false;
  d.loaded = false;
  d.failed = true;
  d.loadedName = cutscene;
  d.poses.clear();
  d.events.clear();
  d.duration = 0.0f;
  if (!safeName(cutscene)) {
    world().log().error("cutscene: bad name \"" + cutscene + "\" on " + object().path());
    return false;
  }
  std::filesystem::path file = world().config().contentDir / "cutscenes" / (cutscene + ".yaml");
  std::string where = "content/cutscenes/" + cutscene + ".yaml";
  try {
    YAML::Node root = YAML::LoadFile(file.string());
    if (root["duration"]) d.duration = root["duration"].as<float>();
    for (const YAML::Node& p : root["poses"]) {
      Data::Pose pose;
      pose.time = p["time"].as<float>(0.0f);
      if (p["position"]) pose.position = vec3Of(p["position"]);
      if (p["lookAt"]) {
        Vec3 dir = vec3Of(p["lookAt"]) - pose.position;
        if (glm::length(dir) > 1e-4f) pose.rotation = lookRotation(glm::normalize(dir));
      } else if (p["rotation"]) {
        pose.rotation = quatFromEuler(vec3Of(p["rotation"]));
      }
      d.poses.push_back(pose);
    }
    for (const YAML::Node& e : root["events"]) {
      Data::Event ev;
      int line = e.Mark().line + 1;
      ev.time = e["time"].as<float>(0.0f);
      ev.target = e["target"].as<std::string>("");
      std::string comp = e["component"].as<std::string>("");
      std::string op = e["op"].as<std::string>("");
      ev.component = world().registry().find(comp);
      if (!ev.component) {
        world().log().error(where + ":" + std::to_string(line) + ": unknown component \"" + comp + "\"");
        continue;
      }
      ev.op = ev.component->op(op);
      if (!ev.op) {
        world().log().error(where + ":" + std::to_string(line) + ": " + comp + " has no operation \"" + op +
                            "\"");
        continue;
      }
      if (e["arg"]) ev.arg = argOf(e["arg"]);
      d.events.push_back(std::move(ev));
    }
  } catch (const YAML::Exception& ex) {
    world().log().error(where + ":" + std::to_string(ex.mark.line + 1) + ": " + ex.msg);
    d.poses.clear();
    d.events.clear();
    return false;
  }
  std::stable_sort(d.poses.begin(), d.poses.end(), [](auto& a, auto& b) { return a.time < b.time; });
  std::stable_sort(d.events.begin(), d.events.end(), [](auto& a, auto& b) { return a.time < b.time; });
  for (const auto& p : d.poses) d.duration = std::max(d.duration, p.time);
  for (const auto& e : d.events) d.duration = std::max(d.duration, e.time);
  d.loaded = true;
  d.failed = false;
  return true;
}

float CutscenePlayer::duration() const { return data_->duration; }

void CutscenePlayer::play() {
  if (playing) stop();
  if (!load()) return;
  Data& d = *data_;
  d.time = 0.0f;
  d.nextEvent = 0;
  SceneObject* cam = camera.get();
  if (!cam) {
    std::vector<Camera*> cams;
    world().findObjectsOfType(cams);
    Camera* best = nullptr;
    for (Camera* c : cams) {
      if (!best || c->depth > best->depth) best = c;
    }
    if (best) cam = &best->object();
  }
  d.cam = cam;
  d.switchedOff.clear();
  d.targets.clear();
  for (const Data::Event& e : d.events) {
    SceneObject* t = e.target.empty() ? &object() : world().find(e.target);
    if (!t) world().log().warning("cutscene " + cutscene + ": no object " + e.target);
    d.targets.emplace_back(t);
  }
  if (cam) {
    d.savedPos = cam->transform().position();
    d.savedRot = cam->transform().rotation();
    // The cutscene owns the camera until it ends.
    for (const auto& comp : cam->components()) {
      auto* rig = dynamic_cast<CameraController*>(comp.get());
      if (!rig || !rig->isEnabled()) continue;
      rig->setEnabled(false);
      RefBase r;
      r.assign(rig);
      d.switchedOff.push_back(r);
    }
  }
  playing = true;
}

void CutscenePlayer::stop() {
  if (playing) finish();
}

void CutscenePlayer::finish() {
  Data& d = *data_;
  playing = false;
  if (SceneObject* cam = d.cam.get()) {
    cam->transform().setPosition(d.savedPos);
    cam->transform().setRotation(d.savedRot);
  }
  for (RefBase& r : d.switchedOff) {
    if (auto* c = static_cast<Component*>(r.object())) c->setEnabled(true);
  }
  d.switchedOff.clear();
  d.cam = nullptr;
  onFinished.invoke(&object());
}

void CutscenePlayer::started() {
  if (playOnStart) play();
}

void CutscenePlayer::lateUpdate() {
  if (!playing) return;
  Data& d = *data_;
  d.time += world().time().deltaTime;
  if (SceneObject* cam = d.cam.get(); cam && !d.poses.empty()) {
    const auto& ps = d.poses;
    std::size_t i = 0;
    while (i + 1 < ps.size() && ps[i + 1].time <= d.time) ++i;
    Vec3 pos = ps[i].position;
    Quat rot = ps[i].rotation;
    if (i + 1 < ps.size() && d.time > ps[i].time) {
      float span = ps[i + 1].time - ps[i].time;
      float t = span > 0.0f ? std::clamp((d.time - ps[i].time) / span, 0.0f, 1.0f) : 1.0f;
      t = t * t * (3.0f - 2.0f * t);
      pos = glm::mix(ps[i].position, ps[i + 1].position, t);
      rot = glm::slerp(ps[i].rotation, ps[i + 1].rotation, t);
    }
    cam->transform().setPosition(pos);
    cam->transform().setRotation(rot);
    CameraShaker::placedFresh(*cam);
  }
  while (playing && d.nextEvent < d.events.size() && d.events[d.nextEvent].time <= d.time) {
    std::size_t i = d.nextEvent++;
    const Data::Event& e = d.events[i];
    SceneObject* target = d.targets[i].get();
    if (!target) continue;
    if (Component* c = target->getComponent(*e.component)) e.op->call(*c, e.arg);
  }
  if (playing && d.time >= d.duration) finish();
}

void CutscenePlayer::disabled() {
  if (playing) finish();
}

void CutscenePlayer::reflect(ClassBuilder<CutscenePlayer>& c) {
  c.field("cutscene", &CutscenePlayer::cutscene)
      .field("camera", &CutscenePlayer::camera)
      .field("playOnStart", &CutscenePlayer::playOnStart)
      .field("skippable", &CutscenePlayer::skippable)
      .field("onFinished", &CutscenePlayer::onFinished)
      .field("playing", &CutscenePlayer::playing)
      .op("play", &CutscenePlayer::play)
      .op("stop", &CutscenePlayer::stop);
}

}  // namespace sf
