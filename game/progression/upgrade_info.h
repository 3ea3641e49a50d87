#pragma once
// One upgrade offer, from the code that builds it to the panel that shows it and back.
// Copied whenever it is passed.

#include <string>

class Upgrade;
class SquadCard;

struct UpgradeInfo {
    Upgrade* upgrade = nullptr;
    SquadCard* heroCard = nullptr;
    std::string description;
    int level = 0;
};
