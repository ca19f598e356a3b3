#include "app/window/WindowApp.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui/backends/imgui_impl_opengl3.h>
#include <imgui/backends/imgui_impl_sdl.h>

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <memory>
#include <system_error>

#include "app/runner/game.h"
#include "app/runner/playtest_runner.h"
#include "app/runner/session_recorder.h"
#include "app/window/GlApi.h"
#include "app/window/GlRenderer.h"
#include "app/window/HudOverlay.h"
#include "app/window/LayoutReport.h"
#include "app/window/Pointer.h"
#include "app/window/SceneIndex.h"
#include "app/window/Screenshot.h"
#include "app/window/SdlAudio.h"
#include "app/window/TouchControls.h"
#include "app/window/UiFont.h"
#include "app/window/UiPainter.h"
#include "platform/audio.h"
#include "platform/browser_page.h"
#include "platform/figure.h"
#include "platform/packages/PlayerController.h"
#include "platform/scene_manager.h"
#include "platform/ui.h"
#include "platform/world.h"

#ifndef SF_GENERATED_AUDIO_DIR
#define SF_GENERATED_AUDIO_DIR ""
#endif

namespace sf {

namespace {

// The two mouse buttons have fixed ids in the same id space as SDL's fingers, so a left and a
// right drag are tracked as two pointers at once.
constexpr std::int64_t kMouse = -1;
constexpr std::int64_t kMouseOrbit = -2;  // right button: always orbits
// Replaces the measured frame time when a script drives or a session is recorded, so the steps do
// not depend on the display's rate.
constexpr float kScriptDt = 1.0f / 60.0f;

// Mouse, right mouse and up to ten fingers.
class Pointers {
 public:
  std::array<Pointer, 12>& all() { return slots_; }

  // A press of an id that still has a slot restarts that slot from a blank Pointer, owner
  // included. With all twelve slots taken the result is nullptr, and the later moves and release
  // of that contact find no slot and do nothing.
  Pointer* down(std::int64_t id, Vec2 pos) {
    Pointer* p = find(id);
    if (!p) p = free();
    if (!p) return nullptr;
    *p = Pointer{};
    p->id = id;
    p->active = true;
    p->pressed = true;
    p->pos = pos;
    return p;
  }
  void move(std::int64_t id, Vec2 pos) {
    if (Pointer* p = find(id)) {
      // Several motion events can arrive in one frame, so the movement is summed: going from x 10
      // to 14 and then to 19 leaves a delta of 9.
      p->delta += pos - p->pos;
      p->pos = pos;
    }
  }
  void up(std::int64_t id, Vec2 pos) {
    if (Pointer* p = find(id)) {
      p->delta += pos - p->pos;
      p->pos = pos;
      // The slot stays taken with released set until endFrame(), so the owner still sees the lift.
      // A tap that starts and ends within one frame has both pressed and released set.
      p->active = false;
      p->released = true;
    }
  }
  void releaseAll() {
    for (Pointer& p : slots_) {
      if (p.active) {
        p.active = false;
        p.released = true;
      }
    }
  }
  // After the frame: forget lifted contacts and this frame's edges.
  void endFrame() {
    for (Pointer& p : slots_) {
      // Only lifted contacts lose their slot. A held pointer keeps its id, owner, target and
      // position, and just its edges and movement are cleared.
      if (p.released && !p.active) p = Pointer{};
      p.pressed = false;
      p.released = false;
      p.delta = Vec2{0.0f};
    }
  }

 private:
  Pointer* find(std::int64_t id) {
    for (Pointer& p : slots_) {
      // A contact lifted in this frame still counts as present; free() passes over such slots too,
      // so a new contact cannot overwrite a release nobody has handled yet.
      if ((p.active || p.released) && p.id == id) return &p;
    }
    return nullptr;
  }
  Pointer* free() {
    for (Pointer& p : slots_) {
      if (!p.active && !p.released) return &p;
    }
    return nullptr;
  }
  std::array<Pointer, 12> slots_{};
};

// The window's own services on a (new) world: real sound and outside links.
// Looping sources that already started on the null device start again here.
void attachDevices(World& world) {
  // The sources are listed and filtered before setAudio() replaces the device, while the old one
  // can still tell which loops were playing. One-shot sounds are not started again.
  std::vector<AudioSource*> sources;
  world.findObjectsOfType(sources);
  std::erase_if(sources, [](AudioSource* a) { return !a->loop || !a->isPlaying(); });
  world.device().setLaunchLinks(true);
  world.setAudio(
      std::make_unique<SdlAudio>(world.config().contentDir / "audio", SF_GENERATED_AUDIO_DIR, world.log()));
  // Set before the loops restart, so they begin at the listener's volume.
  world.audio().setMasterVolume(world.device().listenerVolume());
  for (AudioSource* a : sources) a->play();
}

// The last frame's layout and what stands under the player, for the checks
// that read screenshots: "window W H", "clear R G B" and "horizon R G B"
// (what shows where nothing was drawn), "player X Y ground 0|1", "covered BOX"
// (a panel over the player), "fault ...".
bool writeLayoutReport(const std::filesystem::path& file, const LayoutReport& layout, const SceneIndex& index,
                       const GlRenderer& renderer, const ReferenceFrame& frame) {
  std::ofstream out(file);
  out << "window " << layout.window.x << " " << layout.window.y << "\n";
  out << "scale " << frame.scale << "\n";
  auto colour = [&](const char* what, Vec4 c) {
    out << what << " " << static_cast<int>(c.x * 255.0f + 0.5f) << " "
        << static_cast<int>(c.y * 255.0f + 0.5f) << " " << static_cast<int>(c.z * 255.0f + 0.5f) << "\n";
  };
  colour("clear", renderer.clearColor());
  colour("horizon", renderer.horizonColor());
  if (const PlayerController* pc = index.player()) {
    const Vec3 feet = pc->transform().position();
    Vec2 at{-1.0f};
    const bool seen = renderer.worldToScreen(feet, at);
    out << "player " << (seen ? at.x : -1.0f) << " " << (seen ? at.y : -1.0f) << " ground "
        << (renderer.surfaceUnder(index, feet) ? 1 : 0) << "\n";
    // A panel over the fighter's chest, where a player looks for it.
    Vec2 chest{-1.0f};
    if (renderer.worldToScreen(feet + Vec3{0.0f, 1.2f, 0.0f}, chest)) {
      if (const LayoutReport::Box* b = layout.panelOver(chest)) out << "covered " << b->name << "\n";
    }
  }
  // The fight's framing: the player's box and how much of it scenery hides,
  // and the box of the enemy the player fights when one is in view.
  const GlRenderer::Framing& fr = renderer.framing();
  if (fr.player) {
    out << "player-box " << fr.playerMin.x << " " << fr.playerMin.y << " " << fr.playerMax.x << " "
        << fr.playerMax.y << " hidden " << fr.hidden << "\n";
    out << "faded " << fr.faded << "\n";
  }
  if (fr.opponent) {
    out << "opponent-box " << fr.opponentMin.x << " " << fr.opponentMin.y << " " << fr.opponentMax.x << " "
        << fr.opponentMax.y << "\n";
  } else {
    out << "opponent none\n";
  }
  for (const std::string& f : layout.faults()) out << "fault " << f << "\n";
  // Every box, so a test can touch what it names.
  for (const LayoutReport::Box& b : layout.boxes)
    out << "box " << b.min.x << " " << b.min.y << " " << b.max.x << " " << b.max.y << " " << b.name << "\n";
  return static_cast<bool>(out);
}

}  // namespace

// Everything a run keeps from one frame to the next.
struct WindowApp::State {
  SDL_Window* window = nullptr;
  SDL_GLContext gl = nullptr;
  bool sdl = false, imgui = false;
  ImFont* font = nullptr;
  double framePeriod = 1.0 / 60.0;

  // A recorded session starts from what the game boots with, at 1/60 s a frame.
  SessionRecorder recorder;
  SessionRecorder* rec = nullptr;
  bool recording = false, scripted = false, reporting = false;
  std::unique_ptr<Game> game;
  World* world = nullptr;
  PlaytestRunner runner;
  int launches = 0;

  SceneIndex index;
  GlRenderer renderer;
  UiPainter ui;
  HudOverlay hud;
  TouchControls controls;
  Pointers pointers;
  ReferenceFrame frame;
  SDL_GameController* pad = nullptr;
  float volume = -1.0f;
  // --layout-report: every frame's boxes are kept; the last one is written.
  LayoutReport layout;

  // The page's requests: a script beside the input, a layout report.
  std::unique_ptr<PlaytestRunner> pageScript;
  std::string pagePosition;
  std::filesystem::path pageReport;

  int winW = 0, winH = 0, drawW = 0, drawH = 0;
  double freq = 1.0;
  Uint64 last = 0, started = 0, frameStart = 0;
  double workTotal = 0.0, workMax = 0.0;
  long frames = 0;
  bool running = false;
  int exitCode = 0;
};

WindowApp::WindowApp(AppOptions options) : options_(std::move(options)), s_(std::make_unique<State>()) {}

WindowApp::~WindowApp() = default;

#ifdef __EMSCRIPTEN__
// The browser calls a frame on each of its animation frames; main() never
// returns, and the app lives as long as the page.
int runWindow(const AppOptions& options) { return (new WindowApp(options))->run(); }

int WindowApp::run() {
  if (!start()) {
    page::cannotStart();
    return finish();
  }
  page::started(this);
  emscripten_set_main_loop_arg(
      [](void* app) {
        auto& self = *static_cast<WindowApp*>(app);
        if (!self.frame()) {
          emscripten_cancel_main_loop();
          self.finish();
        } else if (self.s_->frames == 1) {
          page::firstFrame();
        }
      },
      this, 0, true);
  return 0;
}
#else
int runWindow(const AppOptions& options) { return WindowApp(options).run(); }

int WindowApp::run() {
  if (start()) {
    while (frame()) {
      // Where the swap does not wait for the display (no vsync, or a
      // virtual one), wait out the rest of the display's frame ourselves.
      const double spent = static_cast<double>(SDL_GetPerformanceCounter() - s_->frameStart) / s_->freq;
      if (!s_->scripted && spent < s_->framePeriod - 0.001) {
        SDL_Delay(static_cast<Uint32>((s_->framePeriod - spent) * 1000.0));
      }
    }
  }
  return finish();
}
#endif

bool WindowApp::start() {
  State& s = *s_;
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
    SDL_Log("could not start SDL: %s", SDL_GetError());
    s.exitCode = 1;
    return false;
  }
  s.sdl = true;
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  requestGlContext();
  s.window = SDL_CreateWindow("Sword Fight", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              options_.windowWidth, options_.windowHeight,
                              SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!s.window) {
    SDL_Log("could not open a window: %s", SDL_GetError());
    s.exitCode = 1;
    return false;
  }
  s.gl = SDL_GL_CreateContext(s.window);
  if (!s.gl) {
    SDL_Log("could not get the " SF_GL_NAME " context: %s", SDL_GetError());
    s.exitCode = 1;
    return false;
  }
  SDL_GL_MakeCurrent(s.window, s.gl);
#ifndef __EMSCRIPTEN__  // the browser shows a frame when its callback returns
  if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
#endif
  SDL_DisplayMode mode{};
  const int hz =
      SDL_GetWindowDisplayMode(s.window, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate : 60;
  s.framePeriod = 1.0 / hz;

  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGui::GetIO().IniFilename = nullptr;
  ImGui_ImplSDL2_InitForOpenGL(s.window, s.gl);
  ImGui_ImplOpenGL3_Init(SF_GLSL_VERSION);
  s.imgui = true;
  s.font = loadUiFont();
  // Built now, not in the first frame: the font's texture and the UI's shaders.
  ImGui_ImplOpenGL3_CreateDeviceObjects();

  s.recording = !options_.record.empty();
  if (s.recording && !s.recorder.open(options_.record)) {
    std::fprintf(stderr, "--record: expected a file that can be written, got %s\n",
                 options_.record.string().c_str());
    s.exitCode = 2;
  }
  s.rec = s.recording ? &s.recorder : nullptr;
  s.game = makeGame(options_, [rec = s.rec](Game& g) {
    if (rec) rec->begin(g);
  });
  s.world = &s.game->world();
  attachDevices(*s.world);
  s.scripted = !options_.script.empty();
  if (s.scripted && !s.runner.load(options_.script, *s.game)) {
    std::fprintf(stderr, "%s\n", s.runner.message().c_str());
    s.exitCode = s.runner.exitCode();
  }
  s.launches = s.game->launches();
  if (s.exitCode == 0 && !s.renderer.init(*s.world, s.world->log())) s.exitCode = 1;
  s.ui.setFont(s.font);
  s.hud.setFont(s.font);
  s.controls.setFont(s.font);
  s.reporting = !options_.layoutReport.empty();
  s.freq = static_cast<double>(SDL_GetPerformanceFrequency());
  s.last = s.started = SDL_GetPerformanceCounter();
  s.running = s.exitCode == 0;
  return s.running;
}

// SDL's events as the game's pointers, keys and pad.
void WindowApp::translate(const SDL_Event& e) {
  State& s = *s_;
  ImGui_ImplSDL2_ProcessEvent(&e);
  const auto finger = [&](const SDL_TouchFingerEvent& f) {
    return Vec2(f.x * static_cast<float>(s.winW), f.y * static_cast<float>(s.winH));
  };
  switch (e.type) {
    case SDL_QUIT:
      s.running = false;
      break;
    case SDL_WINDOWEVENT:
      // Presses that end outside the window would otherwise stay held.
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) s.pointers.releaseAll();
      break;
    case SDL_KEYDOWN:
      if (!e.key.repeat && !s.scripted) s.controls.keyDown(e.key.keysym.scancode);
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      if (e.button.button == SDL_BUTTON_LEFT) s.pointers.down(kMouse, Vec2(e.button.x, e.button.y));
      if (e.button.button == SDL_BUTTON_RIGHT) {
        if (Pointer* p = s.pointers.down(kMouseOrbit, Vec2(e.button.x, e.button.y)))
          p->owner = Pointer::Owner::Orbit;
      }
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      if (e.button.button == SDL_BUTTON_LEFT) s.pointers.up(kMouse, Vec2(e.button.x, e.button.y));
      if (e.button.button == SDL_BUTTON_RIGHT) s.pointers.up(kMouseOrbit, Vec2(e.button.x, e.button.y));
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      s.pointers.move(kMouse, Vec2(e.motion.x, e.motion.y));
      s.pointers.move(kMouseOrbit, Vec2(e.motion.x, e.motion.y));
      break;
    case SDL_FINGERDOWN:
      s.pointers.down(static_cast<std::int64_t>(e.tfinger.fingerId), finger(e.tfinger));
      break;
    case SDL_FINGERMOTION:
      s.pointers.move(static_cast<std::int64_t>(e.tfinger.fingerId), finger(e.tfinger));
      break;
    case SDL_FINGERUP:
      s.pointers.up(static_cast<std::int64_t>(e.tfinger.fingerId), finger(e.tfinger));
      break;
    case SDL_CONTROLLERDEVICEADDED:
      if (!s.pad) s.pad = SDL_GameControllerOpen(e.cdevice.which);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (s.pad && SDL_GameControllerGetJoystick(s.pad) &&
          SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(s.pad)) == e.cdevice.which) {
        SDL_GameControllerClose(s.pad);
        s.pad = nullptr;
      }
      break;
    default:
      break;
  }
}

// A script relaunched the game: a new world, maybe at the old address.
void WindowApp::relaunched() {
  State& s = *s_;
  s.launches = s.game->launches();
  s.index.forget();
  s.renderer.forgetWorld();
  s.world = &s.game->world();
  attachDevices(*s.world);
  s.volume = -1.0f;
}

bool WindowApp::frame() {
  State& s = *s_;
  if (!s.running) return false;
  SDL_GetWindowSize(s.window, &s.winW, &s.winH);
  SDL_GL_GetDrawableSize(s.window, &s.drawW, &s.drawH);
  s.frame.fit(s.winW, s.winH);

  SDL_Event e;
  while (SDL_PollEvent(&e)) translate(e);
  if (!s.running) return false;

  const Uint64 now = SDL_GetPerformanceCounter();
  s.frameStart = now;
  float dt = static_cast<float>(static_cast<double>(now - s.last) / s.freq);
  s.last = now;
  dt = std::clamp(dt, 0.0f, 0.1f);
  if (s.scripted || s.recording) dt = kScriptDt;

  // The script runs its commands up to the next wait; its end ends the run.
  bool step = true;
  if (s.scripted && s.runner.status() == PlaytestRunner::Status::Running) {
    const PlaytestRunner::Status st = s.runner.tick(*s.game);
    if (s.game->launches() != s.launches) relaunched();
    if (st != PlaytestRunner::Status::Running) {
      step = false;
      s.running = false;
      if (st != PlaytestRunner::Status::Passed) std::fprintf(stderr, "%s\n", s.runner.message().c_str());
      s.exitCode = s.runner.exitCode();
    }
  }

  if (s.pageScript && s.pageScript->status() == PlaytestRunner::Status::Running) {
    s.pageScript->tick(*s.game);
    if (s.game->launches() != s.launches) relaunched();
  }

  // Pointers that went down belong to what they landed on.
  World& world = *s.world;
  s.index.refresh(world);
  s.controls.refresh(world, s.index, s.frame);
  for (Pointer& p : s.pointers.all()) {
    if (!p.pressed || p.owner != Pointer::Owner::None) continue;
    // In drawing order, topmost first.
    if (s.hud.hit(p.pos)) {
      p.owner = Pointer::Owner::Overlay;
    } else if (int h = s.ui.hit(p.pos); h != UiPainter::kNone) {
      p.owner = Pointer::Owner::Ui;  // a panel that only swallows the press has no target
      p.target = h;
    } else if (int c = s.controls.hit(p.pos, s.frame); c != -1) {
      p.owner = c == TouchControls::kStick ? Pointer::Owner::Stick : Pointer::Owner::Action;
      p.target = c;
    } else {
      p.owner = Pointer::Owner::Orbit;
    }
  }
  for (Pointer& p : s.pointers.all()) {
    if (p.owner == Pointer::Owner::Ui) s.ui.handle(p, s.rec);
    if (p.owner == Pointer::Owner::Overlay) s.hud.handle(s.index, p, s.rec);
  }
  // A script owns the input while it drives the game.
  if (!s.scripted) s.controls.apply(world, s.pointers.all(), s.frame, s.pad, dt);

  if (step) {
    if (s.rec) s.rec->frame(world);
    world.step(dt);
    ++s.frames;
  }

  if (float v = world.device().listenerVolume(); v != s.volume) {
    world.audio().setMasterVolume(v);
    s.volume = v;
  }
  s.index.refresh(world);
  s.controls.refresh(world, s.index, s.frame);
  const float shake = s.hud.update(world, dt);
  s.renderer.draw(world, s.index, s.drawW, s.drawH, s.winW, s.winH, shake);
  draw();
  if (!s.pageReport.empty()) {
    if (!writeLayoutReport(s.pageReport, s.layout, s.index, s.renderer, s.frame))
      world.log().error("could not write the layout report " + s.pageReport.string());
    s.pageReport.clear();
  }

  if (options_.frames >= 0 && s.frames >= options_.frames) s.running = false;
  if (!s.running && !options_.screenshot.empty()) {
    glFinish();
    if (!Screenshot::capture(options_.screenshot, s.drawW, s.drawH)) {
      world.log().error("could not write the screenshot " + options_.screenshot.string());
      if (s.exitCode == 0) s.exitCode = 1;
    }
  }
  SDL_GL_SwapWindow(s.window);
#ifndef __EMSCRIPTEN__
  // The frame's own work, drawing finished, without the wait for the display.
  // The browser draws after the frame's callback; waiting there would stall it.
  glFinish();
#endif
  const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / s.freq;
  s.workTotal += spent;
  s.workMax = std::max(s.workMax, spent);
  return s.running;
}

// The screen-space layers over the scene.
void WindowApp::draw() {
  State& s = *s_;
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  // Two frames within one tick of a coarse clock (a browser's, rounded for
  // privacy) take no time; ImGui refuses a frame of none.
  ImGuiIO& io = ImGui::GetIO();
  io.DeltaTime = std::max(io.DeltaTime, 1e-4f);
  ImGui::NewFrame();
  ImDrawList& dl = *ImGui::GetBackgroundDrawList();
  // The controls lie under the scene's UI: a fade or a panel covers them.
  LayoutReport* report = s.reporting || !s.pageReport.empty() ? &s.layout : nullptr;
  if (report) s.layout.clear(Vec2{static_cast<float>(s.winW), static_cast<float>(s.winH)});
  s.hud.drawWorldLabels(s.index, s.renderer, dl, s.frame, report);
  s.controls.draw(dl, s.pointers.all(), s.frame, report);
  s.ui.draw(*s.world, s.index, dl, s.frame, report);
  s.hud.drawTop(s.index, dl, s.frame);
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
  s.pointers.endFrame();
}

long WindowApp::framesDrawn() const { return s_->frames; }

double WindowApp::workSeconds() const { return s_->workTotal; }

void WindowApp::reportNextFrame(std::filesystem::path file) { s_->pageReport = std::move(file); }

bool WindowApp::startScript(std::string_view text) {
  State& s = *s_;
  s.pageScript = std::make_unique<PlaytestRunner>();
  return s.pageScript->loadText(text, "page script", *s.game);
}

int WindowApp::scriptResult() const { return s_->pageScript ? s_->pageScript->exitCode() : -1; }

const std::string& WindowApp::scriptMessage() const {
  static const std::string none;
  return s_->pageScript ? s_->pageScript->message() : none;
}

const std::string& WindowApp::playerPosition() {
  State& s = *s_;
  s.pagePosition.clear();
  if (const PlayerController* pc = s.index.player()) {
    const Vec3 p = pc->transform().position();
    s.pagePosition = std::to_string(p.x) + " " + std::to_string(p.y) + " " + std::to_string(p.z);
  }
  return s.pagePosition;
}

int WindowApp::finish() {
  State& s = *s_;
  if (s.world) {
    if (s.rec) s.rec->end(*s.world);
    if (s.frames > 0) {
      const double secs = static_cast<double>(SDL_GetPerformanceCounter() - s.started) / s.freq;
      std::fprintf(stderr,
                   "window: %ld frames in %.2f s, %.2f ms a frame; work %.2f ms a frame, at most %.2f ms\n",
                   s.frames, secs, 1000.0 * secs / static_cast<double>(s.frames),
                   1000.0 * s.workTotal / static_cast<double>(s.frames), 1000.0 * s.workMax);
    }
    if (s.reporting && !writeLayoutReport(options_.layoutReport, s.layout, s.index, s.renderer, s.frame)) {
      s.world->log().error("could not write the layout report " + options_.layoutReport.string());
      if (s.exitCode == 0) s.exitCode = 1;
    }
    if (s.pad) SDL_GameControllerClose(s.pad);
    s.pad = nullptr;
    s.renderer.shutdown();
    s.world = nullptr;
    s.game.reset();
  }
  if (s.imgui) {
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    s.imgui = false;
  }
  if (s.gl) SDL_GL_DeleteContext(s.gl);
  if (s.window) SDL_DestroyWindow(s.window);
  s.gl = nullptr;
  s.window = nullptr;
  if (s.sdl) SDL_Quit();
  s.sdl = false;
  return s.exitCode;
}

}  // namespace sf
