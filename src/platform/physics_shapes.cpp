#include "platform/physics_shapes.h"

#include <cmath>
#include <limits>

namespace sf::shapes {

namespace {
float maxAbs(float x, float y) { return std::max(std::fabs(x), std::fabs(y)); }
}  // namespace

Prim makePrim(const Collider& c, const Mat4& m) {
  Prim p;
  p.kind = c.shape();
  const Vec3 sx(m[0]), sy(m[1]), sz(m[2]);
  const Vec3 scale(glm::length(sx), glm::length(sy), glm::length(sz));
  // A sphere's turn is nothing to its shape.
  if (p.kind != Collider::Shape::Sphere) {
    glm::mat3 basis(scale.x > 0 ? sx / scale.x : kRight, scale.y > 0 ? sy / scale.y : kUp,
                    scale.z > 0 ? sz / scale.z : kForward);
    p.rot = glm::normalize(glm::quat_cast(basis));
  }
  p.a = Vec3(m * Vec4(c.center, 1.0f));
  switch (p.kind) {
    case Collider::Shape::Box: {
      const auto& box = static_cast<const BoxCollider&>(c);
      p.half = glm::abs(box.size) * scale * 0.5f;
      break;
    }
    case Collider::Shape::Sphere: {
      const auto& s = static_cast<const SphereCollider&>(c);
      p.r = std::fabs(s.radius) * std::max(scale.x, std::max(scale.y, scale.z));
      break;
    }
    case Collider::Shape::Capsule: {
      const auto& cap = static_cast<const CapsuleCollider&>(c);
      p.r = std::fabs(cap.radius) * maxAbs(scale.x, scale.z);
      const float halfSeg = std::max(0.0f, std::fabs(cap.height) * scale.y * 0.5f - p.r);
      const Vec3 up = p.rot * kUp;
      const Vec3 mid = p.a;
      p.a = mid - up * halfSeg;
      p.b = mid + up * halfSeg;
      break;
    }
  }
  return p;
}

void primBounds(const Prim& p, Vec3& lo, Vec3& hi) {
  switch (p.kind) {
    case Collider::Shape::Sphere:
      lo = p.a - Vec3(p.r);
      hi = p.a + Vec3(p.r);
      break;
    case Collider::Shape::Capsule:
      lo = glm::min(p.a, p.b) - Vec3(p.r);
      hi = glm::max(p.a, p.b) + Vec3(p.r);
      break;
    case Collider::Shape::Box: {
      const glm::mat3 r = glm::mat3_cast(p.rot);
      Vec3 ext(0.0f);
      for (int i = 0; i < 3; ++i) ext += glm::abs(r[i]) * p.half[i];
      lo = p.a - ext;
      hi = p.a + ext;
      break;
    }
  }
}

float segmentDistance2(Vec3 p1, Vec3 q1, Vec3 p2, Vec3 q2) {
  const Vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
  const float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
  constexpr float eps = 1e-12f;
  float s = 0.0f, t = 0.0f;
  if (a <= eps && e <= eps) {
    // both points
  } else if (a <= eps) {
    t = std::clamp(f / e, 0.0f, 1.0f);
  } else {
    const float c = glm::dot(d1, r);
    if (e <= eps) {
      s = std::clamp(-c / a, 0.0f, 1.0f);
    } else {
      const float b = glm::dot(d1, d2);
      const float denom = a * e - b * b;
      s = denom > eps ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
      t = (b * s + f) / e;
      if (t < 0.0f) {
        t = 0.0f;
        s = std::clamp(-c / a, 0.0f, 1.0f);
      } else if (t > 1.0f) {
        t = 1.0f;
        s = std::clamp((b - c) / a, 0.0f, 1.0f);
      }
    }
  }
  const Vec3 d = (p1 + d1 * s) - (p2 + d2 * t);
  return glm::dot(d, d);
}

float pointBoxDistance2(Vec3 p, const Prim& box) {
  const Vec3 local = glm::inverse(box.rot) * (p - box.a);
  const Vec3 q = glm::clamp(local, -box.half, box.half);
  const Vec3 d = local - q;
  return glm::dot(d, d);
}

bool analyticOverlap(const Prim& x, const Prim& y, bool& known, float& gap) {
  using S = Collider::Shape;
  known = true;
  const Prim* p = &x;
  const Prim* q = &y;
  if (q->kind == S::Sphere && p->kind != S::Sphere) std::swap(p, q);
  if (p->kind == S::Sphere) {
    const float rr = p->r + q->r;
    switch (q->kind) {
      case S::Sphere: {
        const Vec3 d = p->a - q->a;
        const float d2 = glm::dot(d, d);
        gap = std::sqrt(d2) - rr;
        return d2 <= rr * rr;
      }
      case S::Capsule: {
        const Vec3 d = p->a - closestOnSegment(p->a, q->a, q->b);
        const float d2 = glm::dot(d, d);
        gap = std::sqrt(d2) - rr;
        return d2 <= rr * rr;
      }
      case S::Box: {
        const float d2 = pointBoxDistance2(p->a, *q);
        // A centre inside the box has to leave it and go a radius further.
        gap = d2 > 0.0f ? std::sqrt(d2) - p->r : -p->r;
        return d2 <= p->r * p->r;
      }
    }
  }
  if (p->kind == S::Capsule && q->kind == S::Capsule) {
    const float rr = p->r + q->r;
    const float d2 = segmentDistance2(p->a, p->b, q->a, q->b);
    gap = std::sqrt(d2) - rr;
    return d2 <= rr * rr;
  }
  known = false;
  gap = 0.0f;
  return false;
}

float travel(const Prim& was, const Prim& now) {
  switch (now.kind) {
    case Collider::Shape::Sphere:
      return glm::length(now.a - was.a);
    case Collider::Shape::Capsule:
      return std::max(glm::length(now.a - was.a), glm::length(now.b - was.b));
    case Collider::Shape::Box: {
      // The turn moves a corner by at most the basis change times the half diagonal.
      const glm::mat3 d = glm::mat3_cast(now.rot) - glm::mat3_cast(was.rot);
      const float turn = std::sqrt(glm::dot(d[0], d[0]) + glm::dot(d[1], d[1]) + glm::dot(d[2], d[2]));
      return glm::length(now.a - was.a) + turn * glm::length(now.half);
    }
  }
  return std::numeric_limits<float>::infinity();
}

bool raySphere(Vec3 o, Vec3 d, Vec3 c, float r, float& t) {
  const Vec3 oc = o - c;
  const float cc = glm::dot(oc, oc) - r * r;
  if (cc < 0.0f) return false;
  const float b = glm::dot(oc, d);
  const float h = b * b - cc;
  if (h < 0.0f || b > 0.0f) return false;
  t = -b - std::sqrt(h);
  return true;
}

bool rayPrim(const Prim& p, Vec3 o, Vec3 d, float& t, Vec3& normal) {
  switch (p.kind) {
    case Collider::Shape::Sphere:
      if (!raySphere(o, d, p.a, p.r, t)) return false;
      normal = glm::normalize(o + d * t - p.a);
      return true;
    case Collider::Shape::Capsule: {
      const Vec3 q = closestOnSegment(o, p.a, p.b);
      if (glm::dot(o - q, o - q) < p.r * p.r) return false;
      bool any = false;
      float best = 0.0f;
      // The body: a cylinder about the segment, between its end planes.
      const Vec3 ba = p.b - p.a, oa = o - p.a;
      const float baba = glm::dot(ba, ba), bard = glm::dot(ba, d), baoa = glm::dot(ba, oa);
      const float a = baba - bard * bard;
      if (baba > 1e-12f && a > 1e-8f * baba) {
        const float b = baba * glm::dot(d, oa) - baoa * bard;
        const float c = baba * glm::dot(oa, oa) - baoa * baoa - p.r * p.r * baba;
        const float h = b * b - a * c;
        if (h >= 0.0f) {
          const float tb = (-b - std::sqrt(h)) / a;
          const float y = baoa + tb * bard;
          if (tb >= 0.0f && y > 0.0f && y < baba) {
            any = true;
            best = tb;
          }
        }
      }
      for (const Vec3& end : {p.a, p.b}) {
        float te = 0.0f;
        if (raySphere(o, d, end, p.r, te) && (!any || te < best)) {
          any = true;
          best = te;
        }
      }
      if (!any) return false;
      t = best;
      normal = glm::normalize(o + d * t - closestOnSegment(o + d * t, p.a, p.b));
      return true;
    }
    case Collider::Shape::Box: {
      const Quat inv = glm::inverse(p.rot);
      const Vec3 lo = inv * (o - p.a), ld = inv * d;
      if (glm::all(glm::lessThan(glm::abs(lo), p.half))) return false;
      float enter = 0.0f, leave = std::numeric_limits<float>::infinity();
      int axis = -1;
      for (int i = 0; i < 3; ++i) {
        if (std::fabs(ld[i]) < 1e-12f) {
          if (std::fabs(lo[i]) > p.half[i]) return false;
          continue;
        }
        float t0 = (-p.half[i] - lo[i]) / ld[i], t1 = (p.half[i] - lo[i]) / ld[i];
        if (t0 > t1) std::swap(t0, t1);
        if (t0 > enter) {
          enter = t0;
          axis = i;
        }
        leave = std::min(leave, t1);
        if (enter > leave) return false;
      }
      if (axis < 0) return false;
      t = enter;
      Vec3 n(0.0f);
      n[axis] = ld[axis] > 0.0f ? -1.0f : 1.0f;
      normal = p.rot * n;
      return true;
    }
  }
  return false;
}

namespace {

// A shape that is the same at every height within [y0, y1] seen from above:
// a point (grown by `r`) or a rectangle about `c` with level axes u and v.
struct Prism {
  float y0 = 0.0f, y1 = 0.0f, r = 0.0f;
  glm::vec2 c{0.0f}, u{1.0f, 0.0f}, v{0.0f, 1.0f}, half{0.0f};
  bool rect = false;
};

bool prismOf(const Prim& p, Prism& out) {
  constexpr float kLevel = 1e-6f;  // how far off upright an axis may be, as a sine
  switch (p.kind) {
    case Collider::Shape::Sphere:
      out.y0 = out.y1 = p.a.y;
      out.c = {p.a.x, p.a.z};
      out.r = p.r;
      return true;
    case Collider::Shape::Capsule: {
      const Vec3 ab = p.b - p.a;
      const float slack = kLevel * std::fabs(ab.y);
      if (std::fabs(ab.x) > slack || std::fabs(ab.z) > slack) return false;
      out.y0 = std::min(p.a.y, p.b.y);
      out.y1 = std::max(p.a.y, p.b.y);
      out.c = {(p.a.x + p.b.x) * 0.5f, (p.a.z + p.b.z) * 0.5f};
      out.r = p.r;
      return true;
    }
    case Collider::Shape::Box: {
      const glm::mat3 m = glm::mat3_cast(p.rot);
      for (int k = 0; k < 3; ++k) {
        if (std::fabs(m[k].y) < 1.0f - kLevel) continue;
        const int i = (k + 1) % 3, j = (k + 2) % 3;
        out.y0 = p.a.y - p.half[k];
        out.y1 = p.a.y + p.half[k];
        out.c = {p.a.x, p.a.z};
        out.u = glm::normalize(glm::vec2(m[i].x, m[i].z));
        out.v = glm::normalize(glm::vec2(m[j].x, m[j].z));
        out.half = {p.half[i], p.half[j]};
        out.r = 0.0f;
        out.rect = true;
        return true;
      }
      return false;
    }
  }
  return false;
}

// A ray from `o` along the unit `d` against a circle: the first crossing, if
// it starts outside.
bool rayCircle(glm::vec2 o, glm::vec2 d, glm::vec2 c, float r, float& t) {
  const glm::vec2 m = o - c;
  const float b = glm::dot(m, d), cc = glm::dot(m, m) - r * r;
  const float h = b * b - cc;
  if (h < 0.0f || b > 0.0f) return false;
  t = -b - std::sqrt(h);
  return true;
}

}  // namespace

bool sweepUpright(const Prim& p, Vec3 bottom, float length, float r, Vec3 dir, float maxT, SweepHit& out) {
  out = SweepHit{};
  Prism q;
  if (!prismOf(p, q)) return false;
  const float top = bottom.y + length;
  const float above = bottom.y - q.y1, below = q.y0 - top;  // > 0: the mover is above, below
  const float dy = std::max(0.0f, std::max(above, below));
  const float reach = r + q.r;
  if (dy >= reach) return true;
  const float flat = std::sqrt(reach * reach - dy * dy);  // how near seen from above they touch
  // Seen from above, in the shape's frame: a point moving along d against a
  // circle of radius `flat` or a rectangle rounded by it.
  const glm::vec2 rel(bottom.x - q.c.x, bottom.z - q.c.y), d2(dir.x, dir.z);
  const glm::vec2 o(glm::dot(rel, q.u), glm::dot(rel, q.v)), d(glm::dot(d2, q.u), glm::dot(d2, q.v));
  const glm::vec2 start = glm::clamp(o, -q.half, q.half);
  const glm::vec2 gap = o - start;
  float t = 0.0f;
  glm::vec2 near = start;  // the nearest point of the core where they touch
  if (glm::dot(gap, gap) <= flat * flat) {
    // Touching or inside: out along the gap, or along the nearest side when
    // the centre line is within the core. Only a move further in stops: one
    // along the surface (a slide, off by rounding) passes, or two movers
    // that sank into each other within a step could only stand.
    glm::vec2 n = gap;
    if (glm::dot(n, n) <= 1e-12f) {
      const glm::vec2 room = q.half - glm::abs(o);
      n = room.x < room.y ? glm::vec2(o.x < 0.0f ? -1.0f : 1.0f, 0.0f)
                          : glm::vec2(0.0f, o.y < 0.0f ? -1.0f : 1.0f);
      if (!q.rect) n = glm::vec2(1.0f, 0.0f);
    }
    constexpr float kAlong = 1e-3f;  // the cosine below which a move runs along the surface
    if (glm::dot(glm::normalize(n), d) > -kAlong) return true;
  } else if (!q.rect) {
    if (!rayCircle(o, d, {0.0f, 0.0f}, flat, t) || t > maxT) return true;
    near = {0.0f, 0.0f};
  } else {
    // The rectangle grown by `flat`, then its corners rounded.
    float enter = 0.0f, leave = maxT;
    int axis = -1;
    for (int i = 0; i < 2; ++i) {
      const float h = q.half[i] + flat;
      if (std::fabs(d[i]) < 1e-12f) {
        if (std::fabs(o[i]) > h) return true;
        continue;
      }
      float t0 = (-h - o[i]) / d[i], t1 = (h - o[i]) / d[i];
      if (t0 > t1) std::swap(t0, t1);
      if (t0 > enter) {
        enter = t0;
        axis = i;
      }
      leave = std::min(leave, t1);
      if (enter > leave) return true;
    }
    // Starting within the grown rectangle but apart: by a corner.
    const glm::vec2 at = o + d * enter;
    if (axis >= 0 && std::fabs(at[1 - axis]) <= q.half[1 - axis]) {
      t = enter;
      near = glm::clamp(at, -q.half, q.half);
    } else {
      const glm::vec2 corner(at.x < 0.0f ? -q.half.x : q.half.x, at.y < 0.0f ? -q.half.y : q.half.y);
      if (!rayCircle(o, d, corner, flat, t) || t > maxT) return true;
      near = corner;
    }
  }
  out.hit = true;
  out.t = t;
  // Back to the world: the mover's and the shape's nearest points.
  const glm::vec2 at = o + d * t;
  glm::vec2 side = at - near;
  const float apart = glm::length(side);  // seen from above
  side = apart > 1e-6f ? side / apart : -d;
  const glm::vec2 w = side.x * q.u + side.y * q.v;
  const glm::vec2 nearWorld = q.c + near.x * q.u + near.y * q.v;
  float y;
  Vec3 n;
  if (above > 0.0f) {
    y = q.y1;
    n = glm::normalize(Vec3(w.x * apart, above, w.y * apart));
  } else if (below > 0.0f) {
    y = q.y0;
    n = glm::normalize(Vec3(w.x * apart, -below, w.y * apart));
  } else {
    y = (std::max(bottom.y, q.y0) + std::min(top, q.y1)) * 0.5f;
    n = Vec3(w.x, 0.0f, w.y);
  }
  out.normal = n;
  out.point = Vec3(nearWorld.x, y, nearWorld.y) + n * q.r;
  return true;
}

}  // namespace sf::shapes
