#pragma once

#include <cmath>

#include "platform/math.h"
#include "platform/transform.h"

namespace sf::rig {

// Heading of a direction about the world vertical, degrees; 0 along +Z.
inline float yawOf(Vec3 direction) { return glm::degrees(std::atan2(direction.x, direction.z)); }
inline float yawOf(const Transform& t) { return yawOf(t.forward()); }

// `v` turned by `yaw` degrees about the world vertical.
inline Vec3 turned(float yaw, Vec3 v) { return glm::angleAxis(glm::radians(yaw), kUp) * v; }

inline float fraction(float t) { return glm::clamp(t, 0.0f, 1.0f); }

}  // namespace sf::rig
