/*
 * Sorts a world's components into typed lists, so that the drawing passes can walk them without a
 * search. A refresh compares the world and its structure version with those of the last
 * collection, and on a difference empties and refills the lists in one go. Meshes are matched to
 * figures in a second pass, since the figure entries must be complete first. The lists hold plain
 * pointers, so after a structure change a refresh has to come before they are read.
 */
#include "app/window/SceneIndex.h"

#include <algorithm>

#include "platform/animator.h"
#include "platform/figure.h"
#include "platform/packages/AICharacter.h"
#include "platform/packages/AdService.h"
#include "platform/packages/Character.h"
#include "platform/packages/FloatingText.h"
#include "platform/packages/MarkerManager.h"
#include "platform/packages/PlayerController.h"
#include "platform/packages/SkyDome.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace sf {

namespace {

// The objects a figure holds when it names none.
bool isWeaponHolder(const SceneObject& o) {
  const std::string& n = o.name();
  return n == "Sword" || n == "Swords" || n == "Weapon" || n == "Weapons";
}

}  // namespace

SceneIndex::SceneIndex() {
  all_.reserve(8192);
  meshes.reserve(2048);
  emitters.reserve(128);
  figures.reserve(64);
  cameras.reserve(8);
  shadowCasters.reserve(64);
  characters.reserve(64);
  canvases.reserve(32);
}

PlayerController* SceneIndex::player() const { return active(players); }

Character* SceneIndex::playerCharacter() const {
  const PlayerController* pc = player();
  return pc ? characterOf(&pc->object()) : nullptr;
}

// A linear search; if an object had two characters, the first one collected would win.
Character* SceneIndex::characterOf(const SceneObject* object) const {
  for (Character* c : characters) {
    if (&c->object() == object) return c;
  }
  return nullptr;
}

// The null world alone makes the next refresh collect, even if a new world sits at the old address
// with an equal version.
void SceneIndex::forget() {
  world_ = nullptr;
  version_ = ~std::uint64_t{0};
}

bool SceneIndex::refresh(World& world) {
  if (world_ == &world && version_ == world.structureVersion()) return false;
  world_ = &world;
  version_ = world.structureVersion();
  ++generation_;

  all_.clear();
  world.findObjectsOfType(all_, true);
  meshes.clear();
  emitters.clear();
  labels.clear();
  figures.clear();
  cameras.clear();
  shadowCasters.clear();
  characters.clear();
  enemies.clear();
  canvases.clear();
  skies.clear();
  players.clear();
  markers.clear();
  popups.clear();
  ads.clear();
  std::vector<MeshRenderer*> renderers;
  for (Component* c : all_) {
    // The first type that fits takes the component, so a type derived from another one here must
    // be tested before it.
    if (auto* f = dynamic_cast<Figure*>(c)) {
      FigureEntry e{f, f->object().getComponent<Animator>(), f->object().getComponent<Character>(), {}};
      for (const auto& h : f->held) {
        if (SceneObject* o = h.get()) e.held.push_back(o);
      }
      // The name fallback looks at the figure's own list, not the entry's: a list with only null
      // handles is not empty, so no weapon is searched for among the direct children.
      if (f->held.empty()) {
        for (SceneObject* child : f->object().children()) {
          if (isWeaponHolder(*child)) e.held.push_back(child);
        }
      }
      figures.push_back(std::move(e));
    } else if (auto* r = dynamic_cast<MeshRenderer*>(c)) {
      renderers.push_back(r);
    } else if (auto* pe = dynamic_cast<ParticleEmitter*>(c)) {
      emitters.push_back(pe);
    } else if (auto* wl = dynamic_cast<WorldLabel*>(c)) {
      labels.push_back(wl);
    } else if (auto* cam = dynamic_cast<Camera*>(c)) {
      cameras.push_back(cam);
    } else if (auto* a = dynamic_cast<Animator*>(c)) {
      const SceneObject* p = a->object().parent();
      // Testing from the parent up leaves out an animator nested under another, which would count
      // the body twice.
      if (!p || !p->getComponentInParent<Animator>()) shadowCasters.push_back(a);
    } else if (auto* ch = dynamic_cast<Character*>(c)) {
      characters.push_back(ch);
      if (ch->object().compareTag("Enemy")) enemies.push_back({ch, ch->object().getComponent<AICharacter>()});
    } else if (auto* cv = dynamic_cast<Canvas*>(c)) {
      const SceneObject* p = cv->object().parent();
      if (!p || !p->getComponentInParent<Canvas>()) canvases.push_back(cv);
    } else if (auto* s = dynamic_cast<SkyDome*>(c)) {
      skies.push_back(s);
    } else if (auto* pc = dynamic_cast<PlayerController*>(c)) {
      players.push_back(pc);
    } else if (auto* m = dynamic_cast<MarkerManager*>(c)) {
      markers.push_back(m);
    } else if (auto* ft = dynamic_cast<FloatingText*>(c)) {
      popups.push_back(ft);
    } else if (auto* ad = dynamic_cast<AdService*>(c)) {
      ads.push_back(ad);
    }
  }

  // A mesh under a figure's held object goes into its hand.
  for (MeshRenderer* r : renderers) {
    Mesh m{r};
    if (const Figure* f = r->object().getComponentInParent<Figure>()) {
      // The outer loop stops once a figure is set, but the inner one runs on: if held objects are
      // nested, the last in the list that contains the mesh becomes the holder.
      for (std::size_t i = 0; i < figures.size() && m.figure < 0; ++i) {
        if (figures[i].figure != f) continue;
        for (const SceneObject* h : figures[i].held) {
          if (&r->object() == h || r->object().isChildOf(*h)) {
            m.figure = static_cast<int>(i);
            m.holder = h;
          }
        }
      }
    }
    meshes.push_back(m);
  }
  // Sort order, stable by creation among equals.
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
  return true;
}

}  // namespace sf
