#pragma once
// EnemyCard: the data asset of one enemy kind (or a boss): a fighter card with the tints its
// stronger copies wear, read from the "EnemyCards" resource folder once per program run and
// found by name (EnemyCard::Named).
//
// In the file, "materials" is an optional list of "#RRGGBB" colours, the weakest power level
// first; each becomes a lit, opaque material shared by every enemy of that kind and level.

#include <memory>
#include <vector>

#include "game/combat/agent_card.h"
#include "game/toolkit/named_assets.h"

namespace engine {
class Material;
}

class EnemyCard : public AgentCard, public NamedAssets<EnemyCard> {
public:
    static constexpr const char* kFolder = "EnemyCards";
    static constexpr const char* kWhat = "enemy card";

    // Tints by power level, entry 0 the weakest; none: enemies keep their template's look.
    std::vector<std::shared_ptr<engine::Material>> materials;

    void read(const engine::AssetReader& reader);
};
