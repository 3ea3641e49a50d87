#include "engine/anim/blend_space.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include <fmt/format.h>
#include <glm/geometric.hpp>

#include "engine/core/math.h"

namespace engine {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

float cross(glm::vec2 a, glm::vec2 b) { return a.x * b.y - a.y * b.x; }

float angularDistance(float a, float b) {
    const float d = std::abs(a - b);
    return d > kPi ? 2.0f * kPi - d : d;
}

}  // namespace

BlendSpace::BlendSpace(const std::vector<AnimMotion>& motions) {
    for (const AnimMotion& m : motions) {
        if (m.position == glm::vec2(0.0f)) {
            if (centre_) throw std::invalid_argument("two motions at the centre (0, 0)");
            centre_ = m.clip;
        } else {
            spokes_.push_back({math::atan2(m.position.y, m.position.x), m.position, m.clip});
        }
    }
    if (!centre_) throw std::invalid_argument("no motion at the centre (0, 0)");
    if (spokes_.empty()) throw std::invalid_argument("no motion away from the centre");
    std::stable_sort(spokes_.begin(), spokes_.end(), [](const Spoke& a, const Spoke& b) { return a.angle < b.angle; });
    for (std::size_t i = 1; i < spokes_.size(); ++i) {
        const glm::vec2 a = spokes_[i - 1].position;
        const glm::vec2 b = spokes_[i].position;
        if (spokes_[i].angle == spokes_[i - 1].angle)
            throw std::invalid_argument(fmt::format("motions at ({}, {}) and ({}, {}) share a direction", a.x, a.y, b.x, b.y));
    }
}

int BlendSpace::weigh(glm::vec2 p, Weights& out) const {
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || p == glm::vec2(0.0f)) {
        out[0] = {centre_, 1.0f};
        return 1;
    }
    const float angle = math::atan2(p.y, p.x);
    // The neighbours on either side of the point's direction, wrapping round the circle.
    const auto next = std::upper_bound(spokes_.begin(), spokes_.end(), angle,
                                       [](float a, const Spoke& s) { return a < s.angle; });
    const Spoke& b = next == spokes_.end() ? spokes_.front() : *next;
    const Spoke& a = next == spokes_.begin() ? spokes_.back() : *(next - 1);
    float gap = b.angle - a.angle;
    if (gap <= 0.0f) gap += 2.0f * kPi;

    float wa = 0.0f;
    float wb = 0.0f;
    if (&a != &b && gap < kPi) {
        // Barycentric weights of the triangle (centre, a, b): p = wa * a + wb * b.
        const float det = cross(a.position, b.position);
        wa = std::max(cross(p, b.position) / det, 0.0f);
        wb = std::max(cross(a.position, p) / det, 0.0f);
    } else {
        // A lone direction, or a gap of half a turn or more where the triangle folds over:
        // only the nearer direction plays, by how far the point reaches along it.
        const bool nearA = angularDistance(angle, a.angle) <= angularDistance(angle, b.angle);
        const glm::vec2 d = nearA ? a.position : b.position;
        (nearA ? wa : wb) = std::max(glm::dot(p, d) / glm::dot(d, d), 0.0f);
    }
    const float reach = wa + wb;
    if (reach > 1.0f) {
        wa /= reach;
        wb /= reach;
    }
    int n = 0;
    if (reach < 1.0f) out[n++] = {centre_, 1.0f - reach};
    if (wa > 0.0f) out[n++] = {a.clip, wa};
    if (wb > 0.0f) out[n++] = {b.clip, wb};
    return n;
}

}  // namespace engine
