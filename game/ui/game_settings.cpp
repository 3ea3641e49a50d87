#include "game/ui/game_settings.h"

#include "engine/audio/audio_listener.h"
#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "game/ui/cam_stick_control.h"
#include "game/ui/damage_text_panel.h"

namespace {

// The stored `key` when it lies in [lowest, highest], else `fallback`: absent quietly, anything
// else with a warning (the store itself warns of a value that is no int).
int readInRange(const engine::Prefs& prefs, const char* key, int lowest, int highest, int fallback) {
    const int stored = prefs.getInt(key, fallback);
    if (stored >= lowest && stored <= highest) return stored;
    engine::log::warn("preferences {}: \"{}\" is {}, not from {} to {}; using {}", prefs.file().string(), key, stored,
                      lowest, highest, fallback);
    return fallback;
}

bool readSwitch(const engine::Prefs& prefs, const char* key, bool fallback) {
    return readInRange(prefs, key, 0, 1, fallback ? 1 : 0) == 1;
}

}  // namespace

GameSettings GameSettings::Load() {
    const engine::Prefs& prefs = engine::Prefs::current();
    // What is not stored, or stored out of range, stays as a new player has it.
    GameSettings s;
    s.soundVolume = readInRange(prefs, kSoundVolumeKey, 0, kMaxVolume, s.soundVolume);
    s.screenShake = readSwitch(prefs, kScreenShakeKey, s.screenShake);
    s.damageNumbers = readSwitch(prefs, kDamageNumbersKey, s.damageNumbers);
    return s;
}

void GameSettings::Save() const {
    engine::Prefs& prefs = engine::Prefs::current();
    prefs.setInt(kSoundVolumeKey, soundVolume);
    prefs.setInt(kScreenShakeKey, screenShake ? 1 : 0);
    prefs.setInt(kDamageNumbersKey, damageNumbers ? 1 : 0);
    prefs.save();
}

void GameSettings::Apply() const {
    engine::AudioListener::setVolume(static_cast<float>(soundVolume) / static_cast<float>(kMaxVolume));
    CamStickControl::shakeEnabled = screenShake;
    DamageTextPanel::numbersShown = damageNumbers;
}
