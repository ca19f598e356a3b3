#include "app/window/WindowApp.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui/backends/imgui_impl_opengl3.h>
#include <imgui/backends/imgui_impl_sdl.h>

#define GL_GLEXT_PROTOTYPES 1
#include <SDL_opengl.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <memory>
#include <system_error>

#include "app/runner/game.h"
#include "app/runner/playtest_runner.h"
#include "app/runner/session_recorder.h"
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

constexpr std::int64_t kMouse = -1;
constexpr std::int64_t kMouseOrbit = -2;  // right button: always orbits
constexpr float kScriptDt = 1.0f / 60.0f;

// Mouse, right mouse and up to ten fingers.
class Pointers {
 public:
  std::array<Pointer, 12>& all() { return slots_; }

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
      p->delta += pos - p->pos;
      p->pos = pos;
    }
  }
  void up(std::int64_t id, Vec2 pos) {
    if (Pointer* p = find(id)) {
      p->delta += pos - p->pos;
      p->pos = pos;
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
      if (p.released && !p.active) p = Pointer{};
      p.pressed = false;
      p.released = false;
      p.delta = Vec2{0.0f};
    }
  }

 private:
  Pointer* find(std::int64_t id) {
    for (Pointer& p : slots_) {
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
  std::vector<AudioSource*> sources;
  world.findObjectsOfType(sources);
  std::erase_if(sources, [](AudioSource* a) { return !a->loop || !a->isPlaying(); });
  world.device().setLaunchLinks(true);
  world.setAudio(
      std::make_unique<SdlAudio>(world.config().contentDir / "audio", SF_GENERATED_AUDIO_DIR, world.log()));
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
  for (const std::string& f : layout.faults()) out << "fault " << f << "\n";
  return static_cast<bool>(out);
}

}  // namespace

int runWindow(const AppOptions& options) { return WindowApp(options).run(); }

int WindowApp::run() {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
    SDL_Log("could not start SDL: %s", SDL_GetError());
    return 1;
  }
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_Window* window = SDL_CreateWindow("Sword Fight", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        options_.windowWidth, options_.windowHeight,
                                        SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window) {
    SDL_Log("could not open a window: %s", SDL_GetError());
    SDL_Quit();
    return 1;
  }
  SDL_GLContext gl = SDL_GL_CreateContext(window);
  if (!gl) {
    SDL_Log("could not get an OpenGL 3.3 context: %s", SDL_GetError());
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 1;
  }
  SDL_GL_MakeCurrent(window, gl);
  if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
  SDL_DisplayMode mode{};
  const int hz =
      SDL_GetWindowDisplayMode(window, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate : 60;
  const double framePeriod = 1.0 / hz;

  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGui::GetIO().IniFilename = nullptr;
  ImGui_ImplSDL2_InitForOpenGL(window, gl);
  ImGui_ImplOpenGL3_Init("#version 330 core");
  ImFont* font = loadUiFont();

  int exitCode = 0;
  {
    // A recorded session starts from what the game boots with, at 1/60 s a frame.
    SessionRecorder recorder;
    const bool recording = !options_.record.empty();
    if (recording && !recorder.open(options_.record)) {
      std::fprintf(stderr, "--record: expected a file that can be written, got %s\n",
                   options_.record.string().c_str());
      exitCode = 2;
    }
    SessionRecorder* rec = recording ? &recorder : nullptr;
    std::unique_ptr<Game> game = makeGame(options_, [rec](Game& g) {
      if (rec) rec->begin(g);
    });
    World* world = &game->world();
    attachDevices(*world);
    const bool scripted = !options_.script.empty();
    PlaytestRunner runner;
    if (scripted && !runner.load(options_.script, *game)) {
      std::fprintf(stderr, "%s\n", runner.message().c_str());
      exitCode = runner.exitCode();
    }

    SceneIndex index;
    int launches = game->launches();
    GlRenderer renderer;
    if (exitCode == 0 && !renderer.init(*world, world->log())) exitCode = 1;
    UiPainter ui;
    ui.setFont(font);
    HudOverlay hud;
    hud.setFont(font);
    TouchControls controls;
    controls.setFont(font);
    Pointers pointers;
    ReferenceFrame frame;
    SDL_GameController* pad = nullptr;
    float volume = -1.0f;

    // --layout-report: every frame's boxes are kept; the last one is written.
    const bool reporting = !options_.layoutReport.empty();
    LayoutReport layout;
    double workTotal = 0.0, workMax = 0.0;
    Uint64 last = SDL_GetPerformanceCounter();
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    const Uint64 started = last;
    long frames = 0;
    bool running = exitCode == 0;
    while (running) {
      int winW = 0, winH = 0, drawW = 0, drawH = 0;
      SDL_GetWindowSize(window, &winW, &winH);
      SDL_GL_GetDrawableSize(window, &drawW, &drawH);
      frame.fit(winW, winH);

      SDL_Event e;
      while (SDL_PollEvent(&e)) {
        ImGui_ImplSDL2_ProcessEvent(&e);
        switch (e.type) {
          case SDL_QUIT:
            running = false;
            break;
          case SDL_WINDOWEVENT:
            // Presses that end outside the window would otherwise stay held.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) pointers.releaseAll();
            break;
          case SDL_KEYDOWN:
            if (!e.key.repeat && !scripted) controls.keyDown(e.key.keysym.scancode);
            break;
          case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            if (e.button.button == SDL_BUTTON_LEFT) pointers.down(kMouse, Vec2(e.button.x, e.button.y));
            if (e.button.button == SDL_BUTTON_RIGHT) {
              if (Pointer* p = pointers.down(kMouseOrbit, Vec2(e.button.x, e.button.y)))
                p->owner = Pointer::Owner::Orbit;
            }
            break;
          case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            if (e.button.button == SDL_BUTTON_LEFT) pointers.up(kMouse, Vec2(e.button.x, e.button.y));
            if (e.button.button == SDL_BUTTON_RIGHT) pointers.up(kMouseOrbit, Vec2(e.button.x, e.button.y));
            break;
          case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            pointers.move(kMouse, Vec2(e.motion.x, e.motion.y));
            pointers.move(kMouseOrbit, Vec2(e.motion.x, e.motion.y));
            break;
          case SDL_FINGERDOWN:
            pointers.down(
                static_cast<std::int64_t>(e.tfinger.fingerId),
                Vec2(e.tfinger.x * static_cast<float>(winW), e.tfinger.y * static_cast<float>(winH)));
            break;
          case SDL_FINGERMOTION:
            pointers.move(
                static_cast<std::int64_t>(e.tfinger.fingerId),
                Vec2(e.tfinger.x * static_cast<float>(winW), e.tfinger.y * static_cast<float>(winH)));
            break;
          case SDL_FINGERUP:
            pointers.up(static_cast<std::int64_t>(e.tfinger.fingerId),
                        Vec2(e.tfinger.x * static_cast<float>(winW), e.tfinger.y * static_cast<float>(winH)));
            break;
          case SDL_CONTROLLERDEVICEADDED:
            if (!pad) pad = SDL_GameControllerOpen(e.cdevice.which);
            break;
          case SDL_CONTROLLERDEVICEREMOVED:
            if (pad && SDL_GameControllerGetJoystick(pad) &&
                SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == e.cdevice.which) {
              SDL_GameControllerClose(pad);
              pad = nullptr;
            }
            break;
          default:
            break;
        }
      }
      if (!running) break;

      Uint64 now = SDL_GetPerformanceCounter();
      float dt = static_cast<float>(static_cast<double>(now - last) / freq);
      last = now;
      dt = std::clamp(dt, 0.0f, 0.1f);
      if (scripted || recording) dt = kScriptDt;

      // The script runs its commands up to the next wait; its end ends the run.
      bool step = true;
      if (scripted && runner.status() == PlaytestRunner::Status::Running) {
        PlaytestRunner::Status st = runner.tick(*game);
        if (game->launches() != launches) {  // relaunched: a new world, maybe at the old address
          launches = game->launches();
          index.forget();
          renderer.forgetWorld();
          world = &game->world();
          attachDevices(*world);
          volume = -1.0f;
        }
        if (st != PlaytestRunner::Status::Running) {
          step = false;
          running = false;
          if (st != PlaytestRunner::Status::Passed) std::fprintf(stderr, "%s\n", runner.message().c_str());
          exitCode = runner.exitCode();
        }
      }

      // Pointers that went down belong to what they landed on.
      index.refresh(*world);
      controls.refresh(*world, index, frame);
      for (Pointer& p : pointers.all()) {
        if (!p.pressed || p.owner != Pointer::Owner::None) continue;
        // In drawing order, topmost first.
        if (hud.hit(p.pos)) {
          p.owner = Pointer::Owner::Overlay;
        } else if (int h = ui.hit(p.pos); h != UiPainter::kNone) {
          p.owner = Pointer::Owner::Ui;  // a panel that only swallows the press has no target
          p.target = h;
        } else if (int c = controls.hit(p.pos, frame); c != -1) {
          p.owner = c == TouchControls::kStick ? Pointer::Owner::Stick : Pointer::Owner::Action;
          p.target = c;
        } else {
          p.owner = Pointer::Owner::Orbit;
        }
      }
      for (Pointer& p : pointers.all()) {
        if (p.owner == Pointer::Owner::Ui) ui.handle(p, rec);
        if (p.owner == Pointer::Owner::Overlay) hud.handle(index, p, rec);
      }
      // A script owns the input while it drives the game.
      if (!scripted) controls.apply(*world, pointers.all(), frame, pad, dt);

      if (step) {
        if (rec) rec->frame(*world);
        world->step(dt);
        ++frames;
      }

      if (float v = world->device().listenerVolume(); v != volume) {
        world->audio().setMasterVolume(v);
        volume = v;
      }
      index.refresh(*world);
      controls.refresh(*world, index, frame);
      const float shake = hud.update(*world, dt);

      renderer.draw(*world, index, drawW, drawH, winW, winH, shake);
      ImGui_ImplOpenGL3_NewFrame();
      ImGui_ImplSDL2_NewFrame();
      ImGui::NewFrame();
      ImDrawList& dl = *ImGui::GetBackgroundDrawList();
      // The controls lie under the scene's UI: a fade or a panel covers them.
      LayoutReport* report = reporting ? &layout : nullptr;
      if (report) layout.clear(Vec2{static_cast<float>(winW), static_cast<float>(winH)});
      hud.drawWorldLabels(index, renderer, dl, frame, report);
      controls.draw(dl, pointers.all(), frame, report);
      ui.draw(*world, index, dl, frame, report);
      hud.drawTop(index, dl, frame);
      ImGui::Render();
      ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
      pointers.endFrame();

      if (options_.frames >= 0 && frames >= options_.frames) running = false;
      if (!running && !options_.screenshot.empty()) {
        glFinish();
        if (!Screenshot::capture(options_.screenshot, drawW, drawH)) {
          world->log().error("could not write the screenshot " + options_.screenshot.string());
          if (exitCode == 0) exitCode = 1;
        }
      }
      SDL_GL_SwapWindow(window);
      // The frame's own work, drawing finished, without the wait for the display.
      glFinish();
      const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / freq;
      workTotal += spent;
      workMax = std::max(workMax, spent);
      // Where the swap does not wait for the display (no vsync, or a
      // virtual one), wait out the rest of the display's frame ourselves.
      if (!scripted && spent < framePeriod - 0.001) {
        SDL_Delay(static_cast<Uint32>((framePeriod - spent) * 1000.0));
      }
    }
    if (rec) rec->end(*world);
    if (frames > 0) {
      double secs = static_cast<double>(SDL_GetPerformanceCounter() - started) / freq;
      std::fprintf(stderr,
                   "window: %ld frames in %.2f s, %.2f ms a frame; work %.2f ms a frame, at most %.2f ms\n",
                   frames, secs, 1000.0 * secs / static_cast<double>(frames),
                   1000.0 * workTotal / static_cast<double>(frames), 1000.0 * workMax);
    }
    if (reporting && !writeLayoutReport(options_.layoutReport, layout, index, renderer, frame)) {
      world->log().error("could not write the layout report " + options_.layoutReport.string());
      if (exitCode == 0) exitCode = 1;
    }
    if (pad) SDL_GameControllerClose(pad);
    renderer.shutdown();
  }

  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext();
  SDL_GL_DeleteContext(gl);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return exitCode;
}

}  // namespace sf
