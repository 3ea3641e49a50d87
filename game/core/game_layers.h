#pragma once
// GameLayers: the physics layers the game's templates put their objects on, and which of them
// touch. A pair the game never needs (two bullets, two radars, a bullet and a pickup) is turned
// away by the broad phase, so a crowded arena pays only for the contacts someone listens to.
// The program calls define() once at start-up with its physics world.

namespace engine {
class Physics;
}

class GameLayers {
public:
    // Every fighter's hit capsule: what bullets hit, radars see, area damage and target
    // searches query, and what pushes fighters apart.
    static constexpr const char* Attackable = "Attackable";
    // A squad member's target sphere, on a child of its fighter.
    static constexpr const char* Radar = "Radar";
    // The squad's pickup-collecting volume.
    static constexpr const char* CollectableRadar = "CollectableRadar";
    // A rifleman's bullet and a shotgunner's pellets: each hurts the first opponent it touches.
    static constexpr const char* Bullet = "Bullet";
    static constexpr const char* Pellet = "Pellet";
    // A bomb flies an arc and hurts by a query where it lands: its volume touches nothing.
    static constexpr const char* Bomb = "Bomb";
    // Experience pickups and chests, taken by the pickup volume.
    static constexpr const char* Pickup = "Pickup";
    // The recruit pickup, taken by a squad member's own capsule.
    static constexpr const char* RecruitPickup = "RecruitPickup";
    // The arena's floor and walls: they hold fighters back and nothing else.
    static constexpr const char* Ground = "Ground";

    // Names the layers (the same numbers on every call) and sets which of them touch in
    // `physics`. "Default" keeps touching everything, so an object no template placed on a
    // layer behaves as it would without the game.
    static void define(engine::Physics& physics);
};
