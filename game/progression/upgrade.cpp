#include "game/progression/upgrade.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/assets/asset_error.h"
#include "engine/assets/asset_reader.h"
#include "engine/assets/resources.h"

namespace {
constexpr const char* kFolder = "Upgrades";
}  // namespace

void Upgrade::read(const engine::AssetReader& reader) {
    upgradeType = kUpgradeTypeNames.read(reader, "upgradeType");
    title = reader.getString("title", "");
    upgradeDifference = reader.getFloat("upgradeDifference");
    upgradeIcon = reader.getString("upgradeIcon");
    const std::vector<std::string> heroes = reader.getStrings("effectingHeroes");
    effectingHeroes.clear();
    for (std::size_t i = 0; i < heroes.size(); ++i)
        effectingHeroes.push_back(kSquadTypeNames.check(reader, fmt::format("effectingHeroes[{}]", i), heroes[i]));
}

std::unique_ptr<Upgrade::Catalogue>& Upgrade::catalogue() {
    static std::unique_ptr<Catalogue> loaded;
    return loaded;
}

const std::vector<Upgrade*>& Upgrade::GetAll() {
    std::unique_ptr<Catalogue>& loaded = catalogue();
    if (loaded) return loaded->cards_sorted;
    auto fresh = std::make_unique<Catalogue>();
    fresh->assets = engine::Resources::loadAll<Upgrade>(kFolder);
    if (fresh->assets.empty())
        throw engine::AssetError(fmt::format("{}: no upgrade to offer", (engine::Resources::root() / kFolder).string()));
    for (const auto& asset : fresh->assets) {
        fresh->cards_by_type[static_cast<std::size_t>(asset->upgradeType)] = asset.get();
        fresh->cards_sorted.push_back(asset.get());
    }
    std::stable_sort(fresh->cards_sorted.begin(), fresh->cards_sorted.end(),
                     [](const Upgrade* x, const Upgrade* y) { return Compare(*x, *y) < 0; });
    loaded = std::move(fresh);
    return loaded->cards_sorted;
}

Upgrade* Upgrade::GetByType(UpgradeType upgradeType) {
    GetAll();
    const auto i = static_cast<std::size_t>(upgradeType);
    return i < kUpgradeTypeCount ? catalogue()->cards_by_type[i] : nullptr;
}

int Upgrade::Compare(const Upgrade& x, const Upgrade& y) {
    if (x.upgradeType > y.upgradeType) return 1;
    if (x.upgradeType < y.upgradeType) return -1;
    return 0;
}

void Upgrade::ForgetCatalogue() { catalogue().reset(); }
