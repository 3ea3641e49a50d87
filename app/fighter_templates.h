#pragma once
// The fighters' templates, named by the cards: the three squad kinds, the enemy kinds and the
// chapters' bosses. Each is a rig of primitives with the fighter's hit capsule, body,
// navigation agent, animator and aim point; squad kinds carry their muzzle, shot sound and
// projectile pool. Kinds are told apart at a glance: squad members by uniform colour and
// weapon, enemies by build, colour and what grows on them. Needs the projectile templates
// registered first.

namespace engine {
class ClipLibrary;
}

namespace FighterTemplates {
void registerAll(const engine::ClipLibrary& clips);
}
