#pragma once

#include <cstdint>
#include <vector>

#include "platform/component.h"

namespace sf {

class World;
class Component;
class SceneObject;
class MeshRenderer;
class ParticleEmitter;
class WorldLabel;
class Camera;
class Figure;
class Animator;
class Character;
class Canvas;
class SkyDome;
class PlayerController;
class MarkerManager;
class FloatingText;
class AdService;
class AICharacter;

// The components the window draws and reads, collected once whenever the
// world's components come and go (or its objects change parent), active or
// not; the passes test isActiveAndEnabled() each frame, and never search the
// world or test types in the frame loop.
class SceneIndex {
 public:
  SceneIndex();
  // Collects again after a change; true when it did.
  bool refresh(World& world);
  // Before a world is replaced by another (which may reuse its address).
  void forget();
  // Bumped by every collection, for views derived from the index.
  std::uint64_t generation() const { return generation_; }

  struct FigureEntry {
    Figure* figure;
    Animator* animator;    // on the figure's object, may be null
    Character* character;  // may be null
    std::vector<SceneObject*> held;
  };
  struct Mesh {
    MeshRenderer* renderer;
    int figure = -1;                      // the figure whose hand holds it, else -1
    const SceneObject* holder = nullptr;  // the held object it hangs under
  };

  std::vector<Mesh> meshes;
  std::vector<ParticleEmitter*> emitters;
  std::vector<WorldLabel*> labels;
  std::vector<FigureEntry> figures;
  std::vector<Camera*> cameras;
  std::vector<Animator*> shadowCasters;  // animators of figures and characters, one a body
  std::vector<Character*> characters;
  struct Enemy {
    Character* character;
    AICharacter* ai;  // may be null
  };
  std::vector<Enemy> enemies;     // characters tagged "Enemy"
  std::vector<Canvas*> canvases;  // top-level ones, by sort order then creation
  std::vector<SkyDome*> skies;
  std::vector<PlayerController*> players;
  std::vector<MarkerManager*> markers;
  std::vector<FloatingText*> popups;
  std::vector<AdService*> ads;

  // The first active one of a list, or nullptr.
  template <class T>
  static T* active(const std::vector<T*>& list);

  // The player controller in play, or nullptr, and its character.
  PlayerController* player() const;
  Character* playerCharacter() const;
  // The character on an object, or nullptr.
  Character* characterOf(const SceneObject* object) const;

 private:
  const World* world_ = nullptr;
  std::uint64_t version_ = ~std::uint64_t{0};
  std::uint64_t generation_ = 0;
  std::vector<Component*> all_;
};

template <class T>
T* SceneIndex::active(const std::vector<T*>& list) {
  for (T* c : list) {
    if (static_cast<const Component*>(c)->isActiveAndEnabled()) return c;
  }
  return nullptr;
}

}  // namespace sf
