#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

namespace sf {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;
// RGBA, each 0..1.
using Color = glm::vec4;

// Y is up, Z is forward, X is right (left-handed like most game engines).
inline constexpr Vec3 kUp{0.0f, 1.0f, 0.0f};
inline constexpr Vec3 kForward{0.0f, 0.0f, 1.0f};
inline constexpr Vec3 kRight{1.0f, 0.0f, 0.0f};

// Euler angles in degrees, applied Z, then X, then Y.
Quat quatFromEuler(Vec3 degrees);
Vec3 eulerFromQuat(Quat q);
// Rotation that looks along `forward` with `up` as close to up as possible.
Quat lookRotation(Vec3 forward, Vec3 up = kUp);

float moveTowards(float current, float target, float maxDelta);
Vec3 moveTowards(Vec3 current, Vec3 target, float maxDelta);
float lerpAngle(float a, float b, float t);

}  // namespace sf
