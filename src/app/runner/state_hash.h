#pragma once

#include <cstdint>

namespace sf {

class World;

// A fingerprint of the scene: every object's name, active flag and pose, and
// every reflected field of its components, in tree order. Two runs of the
// same scene and seed give the same value.
std::uint64_t stateHash(const World& world);

}  // namespace sf
