// Every loader of the game's data fed damaged copies of the files the game ships: cut short,
// values of the wrong type, numbers past any range, NaN. Each copy either loads or stops with
// one AssetError naming the file; none crashes, and nothing else escapes a loader.

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/fighter_templates.h"
#include "app/projectile_templates.h"
#include "engine/assets/asset_error.h"
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/audio/clip_library.h"
#include "game/combat/enemy_card.h"
#include "game/progression/chapter_data.h"
#include "game/progression/collectable_manager.h"
#include "game/progression/float_value.h"
#include "game/progression/player_level_manager.h"
#include "game/progression/upgrade.h"
#include "game/squad/squad_card.h"
#include "tests/support/damaged_json.h"
#include "tests/support/resource_root.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;
using json = testsupport::OrderedJson;

using testsupport::readFile;

namespace {

struct Loader {
    const char* folder;
    std::function<void(const std::string& file)> load;  // the loader's whole catalogue
    const char* needs = nullptr;  // a folder the files name assets of, copied whole from the shipped one
};

const Loader kLoaders[] = {
    {"Upgrades", [](const std::string&) { Upgrade::ForgetCatalogue(); Upgrade::GetAll(); }},
    {"SquadCards", [](const std::string&) { SquadCard::ForgetCatalogue(); SquadCard::GetAll(); }},
    {"EnemyCards", [](const std::string& file) { EnemyCard::ForgetCatalogue(); EnemyCard::Named(fs::path(file).stem().string()); }},
    {"Values", [](const std::string& file) {
         FloatValue::ForgetCatalogue();
         const std::string name = fs::path(file).stem().string();
         const FloatValue& value = FloatValue::Named(name);
         // And as the component that reads it checks it at its creation.
         if (name == "expPerEnemy") PlayerLevelManager::CheckTuning(value);
         if (name == "squadProviderTime") CollectableManager::CheckTuning(value);
     }},
    {"ChapterDatas", [](const std::string&) { EnemyCard::ForgetCatalogue(); ChapterData::ForgetCatalogue(); ChapterData::GetAll(); },
     "EnemyCards"},
};

// Each value of the document replaced, in turn, by each of the wrong ones.
std::vector<std::string> wrongValueCopies(const json& doc) {
    const std::vector<std::string> wrong = {"null", "\"text\"", "true", "[]", "{}", "-1", "0", "1e400", "-1e400", "1e39",
                                            "3000000000", "NaN"};
    std::vector<std::string> copies;
    const json flat = doc.flatten();
    for (const auto& [pointer, value] : flat.items()) {
        for (const std::string& w : wrong) copies.push_back(testsupport::withRawValue(flat, pointer, w));
    }
    return copies;
}

std::vector<std::string> damagedCopies(const std::string& text) {
    std::vector<std::string> copies;
    for (std::size_t cut = 0; cut < text.size(); cut += std::max<std::size_t>(1, text.size() / 16)) copies.push_back(text.substr(0, cut));
    const json doc = json::parse(text);
    const std::vector<std::string> wrong = wrongValueCopies(doc);
    copies.insert(copies.end(), wrong.begin(), wrong.end());
    return copies;
}

TEST(DamagedAssets, EveryLoaderRefusesADamagedShippedFileWithOneMessageNamingIt) {
    // The cards name the game's templates: with them registered, a copy that still reads
    // right loads all the way.
    const engine::ClipLibrary clips = engine::ClipLibrary::standard();
    ProjectileTemplates::registerAll(clips);
    FighterTemplates::registerAll(clips);
    const fs::path shipped = fs::path(RINGSQUAD_ASSETS_DIR) / "Resources";
    testsupport::TempDir temp{"ringsquad-damaged"};
    const testsupport::ScopedResourceRoot root(temp.path());
    int tried = 0;
    for (const Loader& loader : kLoaders) {
        if (!fs::is_directory(shipped / loader.folder)) continue;  // nothing of that kind shipped yet
        if (loader.needs) {
            fs::remove_all(temp / loader.needs);
            fs::copy(shipped / loader.needs, temp / loader.needs);
        }
        for (const auto& entry : fs::directory_iterator(shipped / loader.folder)) {
            const std::string text = readFile(entry.path());
            for (const std::string& damaged : damagedCopies(text)) {
                SCOPED_TRACE(entry.path().filename().string() + ": " + damaged);
                fs::remove_all(temp / loader.folder);
                fs::create_directories(temp / loader.folder);
                const fs::path file = temp / loader.folder / entry.path().filename();
                std::ofstream(file, std::ios::binary) << damaged;
                ++tried;
                try {
                    loader.load(file.string());
                } catch (const engine::AssetError& e) {
                    EXPECT_THAT(e.what(), testing::StartsWith(file.string() + ": ")) << e.what();
                    EXPECT_EQ(std::string(e.what()).find('\n'), std::string::npos);
                }
            }
        }
    }
    EXPECT_GT(tried, 100);
    Upgrade::ForgetCatalogue();
    SquadCard::ForgetCatalogue();
    EnemyCard::ForgetCatalogue();
    FloatValue::ForgetCatalogue();
    ChapterData::ForgetCatalogue();
}

}  // namespace
