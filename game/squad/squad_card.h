#pragma once
// SquadCard: the data asset of one squad member kind, with what the squadmate choice shows of
// it, and the catalogue of all of them, read from the "SquadCards" resource folder once per
// program run: sorted by kind (Rifleman, Bomber, Shotgun) and in a table by kind, where of two
// cards of one kind the one loaded later wins.

#include <string>
#include <vector>

#include "game/combat/agent_card.h"
#include "game/squad/squad_type.h"
#include "game/toolkit/asset_catalogue.h"

class Squad;
class SquadContainer;

class SquadCard : public AgentCard, public Catalogued<SquadCard, SquadType, kSquadTypeCount> {
public:
    SquadType heroType = SquadType::Rifleman;  // a member kind: Rifleman, Bomber or Shotgun
    std::string title;
    std::string description;
    std::string icon;  // the name of the sprite on the choice button

    void read(const engine::AssetReader& reader);

    using AgentCard::Instantiate;
    // A live member of this kind in `container`'s squad: a copy of the template at `pos`,
    // unturned, under `parent`, activated; nullptr when the template carries no squad member.
    Squad* Instantiate(const glm::vec3& pos, SquadContainer* container, engine::SceneObject* parent);

    // The card of the squad's first member, a rifleman: every level starts with one. A folder
    // without one stops the load with an AssetError naming the folder and the missing kind.
    static SquadCard& FirstMember();

    static constexpr const char* kFolder = "SquadCards";
    static constexpr const char* kNone = "no squad card";
    SquadType kind() const { return heroType; }
};
