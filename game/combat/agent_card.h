#pragma once
// AgentCard: the data asset of one fighter kind: its authored stats (only ever read through
// AgentStats::Copy), the template a fighter of the kind is built from, and its projectile.

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/assets/template.h"
#include "engine/core/scene_object.h"
#include "game/combat/agent_stats.h"
#include "game/toolkit/nimbo_sco.h"

namespace engine {
class AssetReader;
}  // namespace engine

class AgentCard : public NimboSCO {
public:
    AgentStats stats;
    const engine::Template* prefab = nullptr;
    bool isRanged = false;  // a boss lobs bombs (true) or strikes (false)
    const engine::Template* projectilePrefab = nullptr;  // none: the kind fires no projectile of its own
    float projectileSpeed = 0.0f;  // world units per second of its bullets and bombs
    float projectileArcYMag = 0.0f;  // height factor of its bombs' arcs

    // Templates are named in the file and must be registered already.
    void read(const engine::AssetReader& reader);

    // A fighter of this kind: a copy of `prefab` at `pos`, unturned, under `parent` (none: the
    // scene root), its creation steps run there; the T on the copy's root (nullptr if none).
    template <class T>
    T* Instantiate(const glm::vec3& pos, engine::SceneObject* parent = nullptr) const {
        return prefab->instantiate(pos, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), parent).template getComponent<T>();
    }
};
