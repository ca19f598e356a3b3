/*
 * Reads timed camera poses and calls from a content file and plays them back against the world's
 * delta time. The parsed file is shared between players, while each player keeps its own playback
 * position, event receivers and saved camera state. Resolving comes first, at scene load or on
 * play; play then saves the camera and switches its controllers off, lateUpdate moves the camera
 * and fires due events, and finish gives everything back. The end of the file, a stop and
 * disabling the component all go through finish.
 */
#include "platform/packages/CutscenePlayer.h"

#include <algorithm>
#include <filesystem>
#include <unordered_map>

#include "platform/content_library.h"
#include "platform/content_reader.h"
#include "platform/content_tree.h"
#include "platform/packages/CameraController.h"
#include "platform/packages/CameraShaker.h"
#include "platform/render.h"
#include "platform/world.h"

namespace sf {

namespace {

// A cutscene file, read once per World and shared by every player naming it.
struct Cutscene {
  struct Pose {
    float time = 0.0f;
    Vec3 position{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  };
  // Holds the type and operation but not the receiving component: the file is shared, so each
  // player finds its own receivers in resolve.
  struct Event {
    float time = 0.0f;
    std::string target;  // empty: the player's own object
    int line = 0;
    const ClassInfo* component = nullptr;
    const OpInfo* op = nullptr;
    Value arg;
  };
  std::string label;
  float duration = 0.0f;
  std::vector<Pose> poses;
  std::vector<Event> events;
};

// Builds the cutscene entry by entry. A bad pose or event is reported and skipped while the rest
// is kept, and a document that is not a map gives an empty cutscene, not null.
std::shared_ptr<const Cutscene> readCutscene(ContentReader& in, const Registry& registry) {
  auto cs = std::make_shared<Cutscene>();
  cs->label = in.label();
  const ContentNode& doc = in.document();
  if (!doc.isMap()) {
    in.expected(doc, "a cutscene (a map with duration, poses and events)");
    return cs;
  }
  in.onlyKeys(doc, {"duration", "poses", "events"}, "a cutscene");
  if (const ContentNode d = doc["duration"]; d && !ContentReader::read(d, cs->duration)) {
    in.expected(d, "a duration in seconds");
  }
  for (const ContentNode& p : in.list(doc, "poses")) {
    if (!p.isMap()) {
      in.expected(p, "a pose {time, position, lookAt or rotation}");
      continue;
    }
    in.onlyKeys(p, {"time", "position", "lookAt", "rotation"}, "a pose");
    Cutscene::Pose pose;
    if (const ContentNode t = p["time"]; t && !ContentReader::read(t, pose.time)) {
      in.expected(t, "a time in seconds");
      continue;
    }
    // Read before lookAt, because the look direction is measured from this position. A pose
    // without a position stays at the origin.
    if (const ContentNode v = p["position"]; v && !in.vector3(v, "a position", pose.position)) continue;
    Vec3 v3{0.0f};
    // lookAt wins when both it and rotation are given. A point closer than 0.0001 to the position
    // gives no usable direction, so the pose keeps the identity rotation.
    if (const ContentNode v = p["lookAt"]) {
      if (!in.vector3(v, "a point to look at", v3)) continue;
      const Vec3 dir = v3 - pose.position;
      if (glm::length(dir) > 1e-4f) pose.rotation = lookRotation(glm::normalize(dir));
    } else if (const ContentNode r = p["rotation"]) {
      if (!in.vector3(r, "a rotation in Euler degrees", v3)) continue;
      pose.rotation = quatFromEuler(v3);
    }
    cs->poses.push_back(pose);
  }
  for (const ContentNode& e : in.list(doc, "events")) {
    if (!e.isMap()) {
      in.expected(e, "an event {time, target, component, op, arg}");
      continue;
    }
    in.onlyKeys(e, {"time", "target", "component", "op", "arg"}, "an event");
    Cutscene::Event ev;
    ev.line = in.lineOf(e);
    if (const ContentNode t = e["time"]; t && !ContentReader::read(t, ev.time)) {
      in.expected(t, "a time in seconds");
      continue;
    }
    if (const ContentNode t = e["target"]) {
      if (!t.isScalar() || t.text().empty() || t.text().front() != '/') {
        in.expected(t, "a target path \"/Root/Child\"");
        continue;
      }
      ev.target = t.text();
    }
    const ContentNode comp = e["component"];
    ev.component = comp && comp.isScalar() ? registry.find(comp.text()) : nullptr;
    if (!ev.component) {
      // A missing key has no node of its own to point at, so the error is placed on the whole
      // event.
      in.expected(comp ? comp : e, "a registered component type");
      continue;
    }
    const ContentNode op = e["op"];
    ev.op = op && op.isScalar() ? ev.component->op(op.text()) : nullptr;
    if (!ev.op) {
      in.expected(op ? op : e, "an operation of " + ev.component->name);
      continue;
    }
    if (const ContentNode a = e["arg"]) {
      if (!in.readArg(a, ev.op->arg, ev.component->name + "." + ev.op->name, ev.arg)) continue;
    }
    cs->events.push_back(std::move(ev));
  }
  // Playback walks both lists forward, so they must be in time order. The stable sort keeps
  // entries with equal times in file order.
  std::stable_sort(cs->poses.begin(), cs->poses.end(), [](auto& a, auto& b) { return a.time < b.time; });
  std::stable_sort(cs->events.begin(), cs->events.end(), [](auto& a, auto& b) { return a.time < b.time; });
  // The duration is stretched to the last pose or event, so none is cut off: duration 4 with an
  // event at 5 plays for 5 seconds.
  for (const auto& p : cs->poses) cs->duration = std::max(cs->duration, p.time);
  for (const auto& e : cs->events) cs->duration = std::max(cs->duration, e.time);
  return cs;
}

// Null when the name is not plain or the file cannot be read (reported once per World).
std::shared_ptr<const Cutscene> loadCutscene(World& world, const std::string& name) {
  return ContentLibrary::of(world).get<const Cutscene>(
      world, "cutscene", "cutscenes", name,
      [&](ContentReader& reader) { return readCutscene(reader, world.registry()); });
}

}  // namespace

struct CutscenePlayer::Data {
  std::shared_ptr<const Cutscene> scene;
  bool resolved = false;
  std::string resolvedName;
  // Per event: its target's component, found when the scene loaded.
  std::vector<Ref<Component>> receivers;
  // Playback.
  float time = 0.0f;
  std::size_t nextEvent = 0;
  Ref<SceneObject> cam;
  Vec3 savedPos{0.0f};
  Quat savedRot{1.0f, 0.0f, 0.0f, 0.0f};
  std::vector<RefBase> switchedOff;
};

CutscenePlayer::CutscenePlayer() : data_(std::make_unique<Data>()) {}
CutscenePlayer::~CutscenePlayer() = default;

void CutscenePlayer::loaded() { resolve(); }

// Works once per cutscene name and remembers failure too: a name that gave no scene returns false
// again without another load, until the name changes.
bool CutscenePlayer::resolve() {
  Data& d = *data_;
  if (d.resolved && d.resolvedName == cutscene) return d.scene != nullptr;
  d.resolved = true;
  d.resolvedName = cutscene;
  d.receivers.clear();
  d.scene = cutscene.empty() ? nullptr : loadCutscene(world(), cutscene);
  if (!d.scene) return false;
  for (const Cutscene::Event& e : d.scene->events) {
    SceneObject* t = e.target.empty() ? &object() : world().find(e.target);
    Component* c = t ? t->getComponent(*e.component) : nullptr;
    if (!c) {
      world().log().error(d.scene->label + ":" + std::to_string(e.line) + ": expected " +
                          (t ? "a " + e.component->name + " on " : std::string("an object at ")) + "\"" +
                          (e.target.empty() ? object().path() : e.target) + "\", got none");
    }
    // Added even when null, since lateUpdate finds the receiver by the event's index. An event
    // without a receiver is passed over there.
    d.receivers.emplace_back(c);
  }
  return true;
}

namespace {
// The cutscenes started in this scene and maybe still playing.
struct Playing {
  std::vector<Ref<CutscenePlayer>> list;
};
}  // namespace

bool CutscenePlayer::anyPlaying(World& world) {
  auto& list = world.sceneState<Playing>().list;
  // finish does not take a player off the list; ended and destroyed ones are dropped here, when
  // somebody asks.
  std::erase_if(list, [](const Ref<CutscenePlayer>& c) { return !c || !c->playing; });
  return !list.empty();
}

float CutscenePlayer::duration() const { return data_->scene ? data_->scene->duration : 0.0f; }

void CutscenePlayer::play() {
  // A restart first puts the camera back, otherwise the pose saved below would be one from the
  // middle of the cutscene.
  if (playing) stop();
  if (!resolve()) return;
  Data& d = *data_;
  d.time = 0.0f;
  d.nextEvent = 0;
  SceneObject* cam = camera.get();
  if (!cam) {
    std::vector<Camera*> cams;
    if (Camera* best = Camera::view(world(), cams)) cam = &best->object();
  }
  d.cam = cam;
  d.switchedOff.clear();
  if (cam) {
    d.savedPos = cam->transform().position();
    d.savedRot = cam->transform().rotation();
    // The cutscene owns the camera until it ends.
    for (const auto& comp : cam->components()) {
      auto* rig = dynamic_cast<CameraController*>(comp.get());
      // A controller that was already off is not recorded, so finish does not turn it on.
      if (!rig || !rig->isEnabled()) continue;
      rig->setEnabled(false);
      RefBase r;
      r.assign(rig);
      d.switchedOff.push_back(r);
    }
  }
  playing = true;
  world().sceneState<Playing>().list.push_back(this);
}

void CutscenePlayer::stop() {
  if (playing) finish();
}

void CutscenePlayer::finish() {
  Data& d = *data_;
  // Cleared first, so a stop() called from an onFinished handler does nothing. The event comes
  // last, when the camera and its controllers are already restored.
  playing = false;
  if (SceneObject* cam = d.cam.get()) {
    cam->transform().setPosition(d.savedPos);
    cam->transform().setRotation(d.savedRot);
  }
  for (RefBase& r : d.switchedOff) {
    // play puts only camera controllers in this list, which is what makes the cast to Component
    // valid. One destroyed meanwhile gives null and is skipped.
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
  const Cutscene& cs = *d.scene;
  if (SceneObject* cam = d.cam.get(); cam && !cs.poses.empty()) {
    const auto& ps = cs.poses;
    std::size_t i = 0;
    while (i + 1 < ps.size() && ps[i + 1].time <= d.time) ++i;
    Vec3 pos = ps[i].position;
    Quat rot = ps[i].rotation;
    // Before the first pose and after the last one the camera holds that pose. Between two, the
    // share of time is eased: with poses at 0 and 4, time 1 gives t = 0.25, eased to about 0.16.
    // Two poses at the same time make a cut, as the search above moves on to the later one.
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
  // A slow frame can fire several events, in order. playing is tested each time because a call may
  // stop this cutscene, and the index moves on before the call.
  while (playing && d.nextEvent < cs.events.size() && cs.events[d.nextEvent].time <= d.time) {
    const std::size_t i = d.nextEvent++;
    if (Component* c = d.receivers[i].get()) cs.events[i].op->call(*c, cs.events[i].arg);
  }
  // Tested after the events, so one placed exactly at the end still runs before the camera is
  // given back.
  if (playing && d.time >= cs.duration) finish();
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
