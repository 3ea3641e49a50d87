#pragma once
// A copy of the shipped assets for one test, some of its data files patched: a level cut short
// (a small kill target), a fighter made tougher. Each edit is a JSON merge patch of the file
// named relative to the Resources folder.

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace testsupport {

using AssetEdits = std::vector<std::pair<std::string, nlohmann::json>>;

// Copies the build's assets to `to` with `edits` applied; returns `to`, for --assets.
inline std::filesystem::path copyAssets(const std::filesystem::path& to, const AssetEdits& edits) {
    std::filesystem::copy(RINGSQUAD_ASSETS_DIR, to, std::filesystem::copy_options::recursive);
    for (const auto& [file, patch] : edits) {
        const std::filesystem::path path = to / "Resources" / file;
        nlohmann::json doc = nlohmann::json::parse(std::ifstream(path));
        doc.merge_patch(patch);
        std::ofstream(path) << doc.dump();
    }
    return to;
}

// The shortest level worth playing: a kill target of 1, a rifleman who outlasts the first wave
// and a boss he shoots down in a few seconds.
inline AssetEdits shortLevel() {
    return {{"Values/chapterEnemy.json", {{"value", 2.1}}},
            {"SquadCards/Rifleman.json", {{"stats", {{"MaxHP", 5000}, {"Damage", 66}}}}},
            {"EnemyCards/BossWarlord.json", {{"stats", {{"MaxHP", 150}}}}}};
}

}  // namespace testsupport
