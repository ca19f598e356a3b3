// An animator controller of any bytes, driven through each of its
// parameters and states for a few frames.
#include "fuzz_content.h"
#include "platform/animator.h"
#include "platform/animator_controller.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto& s = sf::fuzz::scratch();
  const std::string name = s.writeFresh("animators", data, size);
  if (s.loadScene("objects:\n  - name: Body\n    components:\n      - {type: Animator, controller: " + name +
                  "}\n")) {
    sf::World& world = s.world();
    // Loaded here too, for its parameter and state names; if it is null, nothing is driven.
    const auto controller = sf::AnimatorController::load(world, name);
    sf::SceneObject* body = world.find("/Body");
    sf::Animator* animator = body ? body->getComponent<sf::Animator>() : nullptr;
    world.step(sf::fuzz::kDt);
    if (controller && animator) {
      for (const auto& p : controller->params) {
        // Each parameter is set as a trigger and as a float whatever its declared type, so calls
        // of the wrong type are tried too.
        animator->setTrigger(p.name);
        animator->setFloat(p.name, 1.0f);
        world.step(sf::fuzz::kDt);
      }
      for (const auto& st : controller->states) {
        animator->play(st.name, 0.5f);
        world.step(0.25f);
      }
    }
  }
  // Also runs when the scene did not load, or the fresh file would stay behind.
  s.done();
  return 0;
}
