#pragma once
// DemoShots: the pictures a demo run leaves of what the bot played, each kept once: the fight
// well under way, a choice panel with all its cards in, and the result with its button grown.
// It only says when a frame is worth keeping and under which file; the program draws and saves it.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/autoplay.h"

class DemoShots {
public:
    // The fight is shot once this many enemies are about, this far into the level; or, should
    // the squad keep the field that clear, once the level is this old. A first look at the
    // fight, taken as soon as it may be, stands in should the level end before either.
    static constexpr int kFightEnemies = 45;
    static constexpr double kFightAfter = 30.0;
    static constexpr double kFightLatest = 120.0;
    // The choice at a level's very start shows an empty field; one from later shows the fight behind.
    static constexpr double kChoiceAfter = 10.0;

    // Makes `dir` when missing; throws std::runtime_error naming it when it cannot.
    explicit DemoShots(std::filesystem::path dir);

    // The file to save the frame that just ran into, if it is one to keep.
    std::optional<std::filesystem::path> due(const Autoplay& bot, double levelSeconds);
    // The pictures whose moment has not come (yet), by file name: "upgrade_panel.png".
    std::vector<std::string> notTaken() const;

private:
    std::filesystem::path dir_;
    bool firstLook_ = false;
    bool fight_ = false;
    bool choice_ = false;
    bool result_ = false;
};
