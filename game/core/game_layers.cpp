/*
 * Names the physics layers and sets which of them touch, from two tables: one numbers the layers
 * by position, the other lists the touching pairs. Every pair of game layers is first switched off
 * and then the listed ones on, so the order of the two passes matters.
 */
#include "game/core/game_layers.h"

#include <array>
#include <utility>

#include "engine/physics/layers.h"
#include "engine/physics/physics.h"

namespace {

// In the order of their layer numbers, from 1 on (0 is "Default").
constexpr std::array kLayers{GameLayers::Attackable, GameLayers::Radar,  GameLayers::CollectableRadar,
                             GameLayers::Bullet,     GameLayers::Pellet, GameLayers::Bomb,
                             GameLayers::Pickup,     GameLayers::RecruitPickup, GameLayers::Ground};

// Every pair of game layers that touches; all others do not.
constexpr std::array<std::pair<const char*, const char*>, 7> kTouching{{
    {GameLayers::Attackable, GameLayers::Attackable},
    {GameLayers::Attackable, GameLayers::Radar},
    {GameLayers::Attackable, GameLayers::Bullet},
    {GameLayers::Attackable, GameLayers::Pellet},
    {GameLayers::Attackable, GameLayers::RecruitPickup},
    {GameLayers::Attackable, GameLayers::Ground},
    {GameLayers::CollectableRadar, GameLayers::Pickup},
}};

}  // namespace

void GameLayers::define(engine::Physics& physics) {
    // Index 0 becomes layer 1, so Attackable is 1 and Ground is 9. Names come first because the
    // lookups below need them.
    for (std::size_t i = 0; i < kLayers.size(); ++i) engine::Layers::define(static_cast<int>(i) + 1, kLayers[i]);
    // Pairs with "Default" are not visited and keep their setting.
    for (const char* a : kLayers)
        for (const char* b : kLayers)
            physics.setLayersTouch(engine::Layers::nameToLayer(a), engine::Layers::nameToLayer(b), false);
    for (const auto& [a, b] : kTouching)
        physics.setLayersTouch(engine::Layers::nameToLayer(a), engine::Layers::nameToLayer(b), true);
}
