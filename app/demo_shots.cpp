/*
 * Matches what the bot sees against one flag per picture and hands back a file path at most once
 * per flag. A flag is set as the path is returned, before the caller has saved anything, so a
 * failed save does not bring that moment back. The flags last for the whole run, not one level.
 */
#include "app/demo_shots.h"

#include <stdexcept>
#include <system_error>

#include <fmt/format.h>

#include "game/progression/chapter_manager.h"

namespace fs = std::filesystem;

DemoShots::DemoShots(fs::path dir) : dir_(std::move(dir)) {
    std::error_code ec;
    fs::create_directories(dir_, ec);
    if (ec || !fs::is_directory(dir_))
        throw std::runtime_error(fmt::format("screenshot folder {} cannot be made: {}", dir_.string(),
                                             ec ? ec.message() : "a file is in the way"));
}

std::optional<fs::path> DemoShots::due(const Autoplay& bot, double levelSeconds) {
    switch (bot.sight()) {
    case Autoplay::Sight::Fight: {
        if (fight_ || levelSeconds < kFightAfter) return std::nullopt;
        const ChapterManager* chapter = ChapterManager::instance.get();
        const bool crowded = chapter && chapter->EnemiesAlive() >= kFightEnemies;
        // With 20 enemies at 30 s this gives the first look; with 45 at 50 s the else branch
        // returns the same path, so the later save replaces the earlier.
        if (!crowded && levelSeconds < kFightLatest) {
            // A first look once the fight is under way, so that a level lost early leaves one
            // too; a crowded moment, or the latest, takes its place.
            if (firstLook_) return std::nullopt;
            firstLook_ = true;
        } else {
            fight_ = true;
        }
        return dir_ / "fight.png";
    }
    case Autoplay::Sight::Choice:
        if (choice_ || !bot.choiceReady() || levelSeconds < kChoiceAfter) return std::nullopt;
        choice_ = true;
        return dir_ / "upgrade_panel.png";
    case Autoplay::Sight::Result:
        if (result_ || !bot.resultReady()) return std::nullopt;
        result_ = true;
        return dir_ / "result.png";
    case Autoplay::Sight::Nothing:
        break;
    }
    return std::nullopt;
}

std::vector<std::string> DemoShots::notTaken() const {
    std::vector<std::string> names;
    // A fight already crowded at 30 s sets fight_ and leaves firstLook_ false, so either flag
    // counts.
    if (!firstLook_ && !fight_) names.emplace_back("fight.png");
    if (!choice_) names.emplace_back("upgrade_panel.png");
    if (!result_) names.emplace_back("result.png");
    return names;
}
