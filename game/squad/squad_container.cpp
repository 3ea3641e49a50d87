/*
 * Moves the player's squad, tracks who is in it and runs its upgrades. Creation subscribes to the
 * joystick and the hub and copies each kind's stats; start then makes the first member, which
 * needs those copies. Stick input moves the navigation agent and is passed on to the members
 * through onMove. Joining and death update squadsList and cardsList, and these decide which
 * upgrades a request may offer. The chosen offer comes back to change either containerStats or one
 * kind's slot.
 */
#include "game/squad/squad_container.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/nav/nav_agent.h"
#include "game/core/event_manager.h"
#include "game/core/game_manager.h"
#include "game/progression/upgrade.h"
#include "game/squad/squad.h"
#include "game/squad/squad_card.h"
#include "game/toolkit/nimbo_engine.h"
#include "game/toolkit/nimbo_joystick.h"
#include "game/ui/cam_stick_control.h"

namespace {

constexpr float kNewMemberOffset = 0.1f;  // from the centre, so members never start inside each other
constexpr int kOffers = 3;

bool lists(const Upgrade& upgrade, SquadType type) {
    return std::find(upgrade.effectingHeroes.begin(), upgrade.effectingHeroes.end(), type) != upgrade.effectingHeroes.end();
}

}  // namespace

void SquadContainer::onCreate() {
    instance = this;
    mT = &transform();
    Pos = mT->position();
    // Each level's camera starts over the squad, not where the last level's squad ended up.
    CamStickControl::AimPos = Pos;
    NimboJoystick::onDeltaJoystick_Normalized.add<&SquadContainer::onDeltaJoystick_Normalized>(this);
    NimboJoystick::onDragEnd.add<&SquadContainer::onDragEnd>(this);
    EventManager::onUpgradeRequest.add<&SquadContainer::onUpgradeRequest>(this);
    EventManager::onUpgradeSelected.add<&SquadContainer::onUpgradeSelected>(this);
    EventManager::onNewSquadSelected.add<&SquadContainer::onNewSquadSelected>(this);
    EventManager::onSquadDie.add<&SquadContainer::onSquadDie>(this);
    // Copies, because the cards stay loaded for the whole program run and one level's upgrades
    // must not carry over into the next.
    for (const SquadCard* card : SquadCard::GetAll()) statsBySquadType[static_cast<std::size_t>(card->heroType)] = card->stats.Copy();
}

void SquadContainer::onStart() {
    onNewSquadSelected(mainHero);
    // A separate copy from the kind's slot, so a squad-wide upgrade leaves the members' own stats
    // alone, and the reverse.
    if (mainHero) containerStats = mainHero->stats.Copy();
    mAgent = object().getComponent<engine::NavAgent>();
    if (mAgent) mAgent->setEnabled(true);
}

void SquadContainer::onDestroy() {
    // The joystick's events outlive the level; the hub's are emptied with it.
    NimboJoystick::onDeltaJoystick_Normalized.remove<&SquadContainer::onDeltaJoystick_Normalized>(this);
    NimboJoystick::onDragEnd.remove<&SquadContainer::onDragEnd>(this);
}

void SquadContainer::onFixedUpdate() {
    if (Squad* leader = TargetHero()) Pos = leader->GetPos();
}

// A negative value turns into a huge slot number and fails the same bound check; a slot no card
// has filled gives nullptr too.
AgentStats* SquadContainer::GetStatsByType(SquadType type) {
    const auto slot = static_cast<std::size_t>(type);
    if (slot >= statsBySquadType.size() || !statsBySquadType[slot]) return nullptr;
    return &*statsBySquadType[slot];
}

void SquadContainer::onDeltaJoystick_Normalized(glm::vec2 delta) {
    if (GameManager::isFinished() || GameManager::isPaused()) return;
    glm::vec3 v{delta.x, 0.0f, delta.y};
    // Only the stick's direction counts, not how far it is pushed.
    if (glm::dot(v, v) > 0.0f) v = glm::normalize(v);
    // A stick at (0.3, 0.4) becomes (0.6, 0, 0.8); at speed 5 and a frame of 0.02 the offset is
    // (0.06, 0, 0.08).
    deltaMoveVector = v * engine::Engine::get().time().deltaTime() * containerStats.MovementSpeed;
    if (mAgent) mAgent->move(deltaMoveVector);
    CamStickControl::AimPos = mT->position();
    onMove.raise(deltaMoveVector, containerStats.MovementSpeed);
}

void SquadContainer::onDragEnd() {
    deltaMoveVector = glm::vec3(0.0f);
    onStop.raise();
}

void SquadContainer::onNewSquadSelected(SquadCard* newCard) {
    if (!newCard) return;
    const glm::vec3 at = mT->position() + kNewMemberOffset * NimboEngine::RandomV3_XZ();
    Squad* member = newCard->Instantiate(at, this, &object());
    if (!member) return;
    squadsList.push_back(member);
    if (std::find(cardsList.begin(), cardsList.end(), newCard) == cardsList.end()) cardsList.push_back(newCard);
}

void SquadContainer::onSquadDie(Squad* squad) {
    // Out of the list first, so the search below for another holder of its card does not find the
    // dead member itself.
    std::erase(squadsList, squad);
    if (squadsList.empty()) {
        EventManager::Fire_onPause(true);
        EventManager::Fire_onLevelCompleted(false);
    }
    const SquadCard* card = squad->squadCard();
    const bool cardStays =
        std::any_of(squadsList.begin(), squadsList.end(), [card](const Squad* s) { return s->squadCard() == card; });
    if (cardStays) return;
    std::erase(cardsList, card);
    // Its body stays where it fell while the squad walks on.
    squad->object().setParent(nullptr, true);
}

void SquadContainer::onUpgradeRequest() {
    std::vector<Upgrade*> candidates;
    for (Upgrade* u : Upgrade::GetAll()) {
        const bool forSomeMember = std::any_of(cardsList.begin(), cardsList.end(),
                                               [u](const SquadCard* c) { return lists(*u, c->heroType); });
        // cardsList holds only cards with a living member, so an upgrade for bombers alone is not
        // offered to a squad without one.
        if (lists(*u, SquadType::All) || lists(*u, SquadType::None) || forSomeMember) candidates.push_back(u);
    }
    engine::Random& random = engine::Engine::get().random();
    std::vector<UpgradeInfo> offers;
    std::vector<Squad*> gathered;
    for (int i = 0; i < kOffers && !candidates.empty(); ++i) {
        const auto pick = static_cast<std::size_t>(random.range(0, static_cast<int>(candidates.size())));
        UpgradeInfo offer;
        offer.upgrade = candidates[pick];
        // Taken out once drawn, so no asset appears twice in one request; two candidates give two
        // offers, not three.
        candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(pick));
        const Upgrade& upgrade = *offer.upgrade;
        // None is tested first, so an upgrade listing it is squad-wide whatever else it lists.
        // heroCard stays null, which onUpgradeSelected takes as the sign to change containerStats.
        if (lists(upgrade, SquadType::None)) {
            containerStats.SetUpgradeDescription(offer);
        } else {
            gathered.clear();
            for (Squad* s : squadsList)
                if (lists(upgrade, SquadType::All) || lists(upgrade, s->squadCard()->heroType)) gathered.push_back(s);
            if (!gathered.empty()) {
                // The draw is over members, not kinds: with three riflemen and one bomber, an
                // upgrade for All has three chances in four of going to the riflemen.
                Squad* chosen = gathered[static_cast<std::size_t>(random.range(0, static_cast<int>(gathered.size())))];
                offer.heroCard = chosen->squadCard();
                chosen->agentStats()->SetUpgradeDescription(offer);
            }
        }
        offers.push_back(std::move(offer));
    }
    EventManager::Fire_onUpgradeInfosReady(offers);
}

void SquadContainer::onUpgradeSelected(UpgradeInfo upgradeInfo) {
    if (!upgradeInfo.upgrade) return;
    if (!upgradeInfo.heroCard) {
        containerStats.Upgrade(*upgradeInfo.upgrade);
        return;
    }
    // The slot is shared, so the pick improves the living members of the kind and those who join
    // later.
    if (AgentStats* stats = GetStatsByType(upgradeInfo.heroCard->heroType)) stats->Upgrade(*upgradeInfo.upgrade);
}
