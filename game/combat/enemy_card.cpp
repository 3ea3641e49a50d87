/*
 * Fills an enemy card from its asset, the common fighter fields first, then the tints.
 */
#include "game/combat/enemy_card.h"

#include "engine/render/material.h"
#include "game/toolkit/hex_materials.h"

void EnemyCard::read(const engine::AssetReader& reader) {
    AgentCard::read(reader);
    materials = readHexMaterials(reader, "materials", engine::Shader::Lit);
}
