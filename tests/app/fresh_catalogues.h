#pragma once
// The game's catalogues are read once per program run; a test that plays its own copy of the
// data forgets them when it starts and again when it ends, so neither it nor the next test
// plays what another test read.

#include "game/combat/enemy_card.h"
#include "game/progression/chapter_data.h"
#include "game/progression/float_value.h"
#include "game/progression/upgrade.h"
#include "game/squad/squad_card.h"

namespace apptest {

class FreshCatalogues {
public:
    FreshCatalogues() { forget(); }
    ~FreshCatalogues() { forget(); }
    FreshCatalogues(const FreshCatalogues&) = delete;
    FreshCatalogues& operator=(const FreshCatalogues&) = delete;

private:
    static void forget() {
        SquadCard::ForgetCatalogue();
        EnemyCard::ForgetCatalogue();
        ChapterData::ForgetCatalogue();
        FloatValue::ForgetCatalogue();
        Upgrade::ForgetCatalogue();
    }
};

}  // namespace apptest
