/*
 * Writes a played session as a playtest script. begin() puts down the starting profile, scene and
 * seed; the event methods then queue command lines in pending_, and frame(), called once a frame,
 * adds input changes and writes the queue behind a count of the frames that went by since the last
 * write. end() closes the script with a hash of the final state. Without an open file, begin(),
 * frame() and end() do nothing.
 */
#include "app/runner/session_recorder.h"

#include <cmath>

#include "app/runner/game.h"
#include "app/runner/state_hash.h"
#include "platform/number_text.h"
#include "platform/prefs.h"
#include "platform/scene_manager.h"
#include "platform/world.h"

namespace sf {

namespace {

// Exactly the float written, read back by the runner; a float keeps its point
// so that `pref` stores it as a float again.
std::string number(float v) {
  // -0.0 compares equal to 0.0, so only the sign bit tells them apart.
  if (v == 0.0f && std::signbit(v)) return "-0.0";
  std::string s = shortestDecimal(v);
  if (std::isfinite(v) && s.find('.') == std::string::npos) s += ".0";
  return s;
}

bool plainWord(std::string_view s) {
  return !s.empty() && s.find_first_of(" \t\r\n\"#") == std::string_view::npos;
}

std::string inQuotes(std::string_view s) {
  std::string q = "\"";
  for (char c : s) {
    // The escapes are those the script's tokenizer undoes: a"b is written as "a\"b".
    if (c == '"' || c == '\\') q += '\\';
    q += c;
  }
  return q + "\"";
}

}  // namespace

SessionRecorder::~SessionRecorder() {
  // Only a recording that never reached end() is still open here; it gets no hash line, and lines
  // still queued are lost.
  if (out_) std::fclose(out_);
}

bool SessionRecorder::open(const std::filesystem::path& file) {
  file_ = file;
  out_ = std::fopen(file.c_str(), "w");
  return out_ != nullptr;
}

void SessionRecorder::line(const std::string& text) {
  pending_ += text;
  pending_ += '\n';
}

std::string SessionRecorder::pathOf(const SceneObject& o) {
  const std::string p = o.path();
  // A sibling of the same name earlier in the tree would take its place.
  if (o.world().find(p) != &o) line("# " + p + " names an earlier object of the same name too");
  return inQuotes(p);
}

void SessionRecorder::begin(Game& game) {
  if (!out_) return;
  World& w = game.world();
  int first = game.firstScene();
  if (first < 0) first = 0;
  std::fprintf(out_, "# Recorded with --record: scene %d (%s), seed %llu. Replays headless.\n", first,
               w.scenes().sceneName(first).c_str(), static_cast<unsigned long long>(game.options().seed));
  // The profile the session started from.
  std::fputs("clear-profile\n", out_);
  for (const Prefs::Item& item : w.prefs().items()) {
    if (!plainWord(item.key)) {
      std::fprintf(out_, "# the profile key %s is not recorded\n", inQuotes(item.key).c_str());
      continue;
    }
    const std::string value = item.isFloat ? number(item.f) : std::to_string(item.i);
    std::fprintf(out_, "pref %s %s\n", item.key.c_str(), value.c_str());
  }
  // Comes after the pref lines, so the profile is in place before the scene is started again with
  // the same seed.
  std::fprintf(out_, "relaunch %d %llu\n", first, static_cast<unsigned long long>(game.options().seed));
  std::fflush(out_);
  // Starting from an empty input makes the first frame() record actions that are already held
  // down.
  last_ = Input{};
}

void SessionRecorder::click(const SceneObject& control) { line("click " + pathOf(control)); }
void SessionRecorder::press(const SceneObject& button) { line("press " + pathOf(button)); }
void SessionRecorder::release(const SceneObject& button) { line("release " + pathOf(button)); }
void SessionRecorder::slide(const SceneObject& slider, float value) {
  line("slide " + pathOf(slider) + " " + number(value));
}
void SessionRecorder::call(const SceneObject& target, std::string_view component, std::string_view op,
                           std::string_view arg) {
  std::string text = "call " + pathOf(target);
  for (std::string_view word : {component, op, arg}) {
    // Empty parts are left out, so a call without an argument ends after the operation.
    if (word.empty()) continue;
    text += ' ';
    text += word;
  }
  line(text);
}
void SessionRecorder::cancelAd() { line("ad cancel"); }

void SessionRecorder::frame(World& world) {
  if (!out_) return;
  const Input& in = world.input();
  for (int a = 0; a < Input::kActionCount; ++a) {
    if (in.held[a] != last_.held[a]) {
      line(std::string("input ") + inputActionName(a) + (in.held[a] ? " down" : " up"));
    }
  }
  if (in.move != last_.move) line("move " + number(in.move.x) + " " + number(in.move.y));
  // Unlike move, look is not compared with the last frame: it is written for each frame in which
  // it is not zero.
  if (in.look != Vec2{0.0f}) line("look " + number(in.look.x) + " " + number(in.look.y));
  last_ = in;
  if (!pending_.empty()) {
    // The quiet frames came before the queued lines, so their count goes first. Input on frame 1
    // and again on frame 4 gives "frames 3" between the two.
    if (idle_ > 0) std::fprintf(out_, "frames %ld\n", idle_);
    std::fputs(pending_.c_str(), out_);
    pending_.clear();
    idle_ = 0;
    std::fflush(out_);  // what led up to a crash is kept
  }
  // The frame just recorded counts too, since its own step must pass before later lines.
  ++idle_;
}

void SessionRecorder::end(const World& world) {
  if (!out_) return;
  if (!pending_.empty()) std::fputs(pending_.c_str(), out_);
  pending_.clear();
  if (idle_ > 0) std::fprintf(out_, "frames %ld\n", idle_);
  idle_ = 0;
  std::fprintf(out_, "expect-hash 0x%llx\n", static_cast<unsigned long long>(stateHash(world)));
  std::fclose(out_);
  // Cleared so that a second end() or the destructor does not close the file again.
  out_ = nullptr;
}

}  // namespace sf
