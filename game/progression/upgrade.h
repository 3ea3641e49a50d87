#pragma once
// Upgrade: the data asset of one kind of stat upgrade, and the catalogue of all of them, read
// from the "Upgrades" resource folder once per program run.
//
// The catalogue keeps every asset in ascending kind order (two assets of one kind both stay,
// side by side) and a table by kind, where of two assets of one kind the one loaded later wins.
// A folder with no upgrade, or a file that does not read as one, stops the load with one message
// naming the file and the field; nothing is kept of a load that failed.

#include <string>
#include <vector>

#include "game/progression/upgrade_type.h"
#include "game/squad/squad_type.h"
#include "game/toolkit/asset_catalogue.h"
#include "game/toolkit/nimbo_sco.h"

namespace engine {
class AssetReader;
}

class Upgrade : public NimboSCO, public Catalogued<Upgrade, UpgradeType, kUpgradeTypeCount> {
public:
    UpgradeType upgradeType = UpgradeType::Health;
    std::string title;  // shown on the offer button; may be empty
    float upgradeDifference = 0.0f;  // one pick's change, as a fraction: 0.1 is a tenth
    std::string upgradeIcon;  // the name of the sprite on the offer button
    // Whom it concerns: None, the squad's shared stats; All, any member; else members of these kinds.
    std::vector<SquadType> effectingHeroes;

    void read(const engine::AssetReader& reader);

    static constexpr const char* kFolder = "Upgrades";
    static constexpr const char* kNone = "no upgrade to offer";
    UpgradeType kind() const { return upgradeType; }
};
