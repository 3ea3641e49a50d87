/*
 * Plays a squad against a fixed pack. onStart recruits the members and spawns the enemies; each
 * onUpdate then finds the nearest living enemy, pushes the joystick towards it or lets go, and
 * announces the result once a side is gone. Enemies are kept as Refs and checked at each search,
 * since one may be gone or dead by then.
 */
#include "app/duel_driver.h"

#include <array>
#include <limits>

#include <glm/geometric.hpp>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/ui/label.h"
#include "game/combat/enemy.h"
#include "game/combat/enemy_card.h"
#include "game/squad/squad_card.h"
#include "game/squad/squad_container.h"

namespace {

constexpr float kCloseEnough = 7.0f;  // the squad stops short of its nearest enemy by this much

struct Placed {
    const char* card;
    glm::vec3 at;
};
constexpr std::array kPack{Placed{"Grunt", {-4.0f, 0.0f, 10.0f}},  Placed{"Grunt", {0.0f, 0.0f, 11.0f}},
                           Placed{"Grunt", {4.0f, 0.0f, 10.0f}},   Placed{"Runner", {-7.0f, 0.0f, 13.0f}},
                           Placed{"Runner", {7.0f, 0.0f, 13.0f}},  Placed{"Brute", {0.0f, 0.0f, 15.0f}},
                           Placed{"Spiker", {-3.0f, 0.0f, 14.0f}}, Placed{"Spiker", {3.0f, 0.0f, 14.0f}},
                           Placed{"BossMortar", {0.0f, 0.0f, 19.0f}}};

}  // namespace

void DuelDriver::onStart() {
    // The container brings its first member itself; one more of that kind and two of each other.
    const std::vector<SquadCard*>& cards = SquadCard::GetAll();
    // With 3 cards, i runs from 1 to 5 and picks cards 1, 2, 0, 1, 2. With no cards the loop does
    // not run, so the remainder never divides by zero.
    for (std::size_t i = 1; i < cards.size() * 2; ++i) squad->onNewSquadSelected(cards[i % cards.size()]);
    for (const Placed& p : kPack) {
        const EnemyCard& card = EnemyCard::Named(p.card);
        Enemy* enemy = card.Instantiate<Enemy>(p.at);
        if (!enemy) continue;
        enemy->transform().setRotation(engine::lookRotation({0.0f, 0.0f, -1.0f}));
        enemy->Activate(&card, 1, nullptr);
        enemies_.emplace_back(*enemy);
    }
}

Enemy* DuelDriver::nearestEnemy() const {
    Enemy* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (const engine::Ref<Enemy>& ref : enemies_) {
        Enemy* e = ref.get();
        if (!e || e->IsDeath()) continue;
        const glm::vec3 d = e->GetPos() - SquadContainer::Pos;
        // Squared distances sort like distances, which saves the square root.
        if (const float dd = glm::dot(d, d); dd < bestDistance) {
            bestDistance = dd;
            best = e;
        }
    }
    return best;
}

void DuelDriver::onUpdate() {
    Enemy* enemy = nearestEnemy();
    const bool squadStands = !squad->squadsList.empty();
    const glm::vec3 v = enemy ? enemy->GetPos() - SquadContainer::Pos : glm::vec3(0.0f);
    if (squadStands && enemy && glm::length(v) > kCloseEnough) {
        squad->onDeltaJoystick_Normalized(glm::vec2(v.x, v.z));
        steering_ = true;
    } else if (steering_) {
        // Sent once, on the change from steering to standing, also when a side has just fallen;
        // steering_ keeps it from repeating every frame.
        squad->onDragEnd();
        steering_ = false;
    }
    if (decided_ || !result || (squadStands && enemy)) return;
    decided_ = true;
    // Should both sides be gone in the same frame, squadStands is false and the enemies win.
    result->setText(squadStands ? "SQUAD WINS" : "ENEMIES WIN");
}
