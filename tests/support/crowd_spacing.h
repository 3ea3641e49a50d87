#pragma once
// How a crowd of enemies round the squad stands, for the crowd test and the horde benchmark:
// the median, over the enemies within `near` of the squad, of the distance to the nearest other
// enemy over the sum of the two radii. Bodies that keep apart stand near 1; a crowd squeezing
// through itself falls towards 0. Neighbours are looked for among the enemies a little farther
// out, which holds every nearest neighbour of a crowd that stands together.

#include <algorithm>
#include <cstddef>
#include <limits>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "game/combat/enemy.h"
#include "game/squad/squad_container.h"

namespace testsupport {

inline double nearestNeighbourRatio(const std::vector<Enemy*>& crowd, float near) {
    const auto radius = [](Enemy& e) { return e.triggerCol()->radius() * e.transform().localScale().x; };
    const auto from = [](Enemy& e) { return glm::distance(e.GetPos(), SquadContainer::Pos); };
    std::vector<Enemy*> around;
    for (Enemy* e : crowd)
        if (from(*e) <= near + 3.0f) around.push_back(e);
    std::vector<double> ratios;
    for (Enemy* e : around) {
        if (from(*e) > near) continue;
        double best = std::numeric_limits<double>::max(), ratio = 0.0;
        for (Enemy* other : around) {
            if (other == e) continue;
            const double d = glm::distance(e->GetPos(), other->GetPos());
            if (d < best) {
                best = d;
                ratio = d / (radius(*e) + radius(*other));
            }
        }
        ratios.push_back(ratio);
    }
    if (ratios.empty()) return 0.0;
    std::nth_element(ratios.begin(), ratios.begin() + static_cast<std::ptrdiff_t>(ratios.size() / 2), ratios.end());
    return ratios[ratios.size() / 2];
}

}  // namespace testsupport
