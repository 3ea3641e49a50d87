#pragma once
// GameSettings: what the player sets in the pause menu (sound volume, screen shake, damage
// numbers), kept in the preferences beside the chapter reached, read at the start of every
// level and saved at once on every change, so closing the app keeps it.
//
// A stored value this build cannot use (not a number, or out of range: a hand-edited or
// damaged file) is read as its default, with one warning line naming the file and the key;
// the next change writes a good value over it.

class GameSettings {
public:
    static constexpr const char* kSoundVolumeKey = "SoundVolume";
    static constexpr const char* kScreenShakeKey = "ScreenShake";      // 1 on, 0 off
    static constexpr const char* kDamageNumbersKey = "DamageNumbers";  // 1 on, 0 off
    static constexpr int kMaxVolume = 100;  // per cent
    static constexpr int kVolumeStep = 20;

    int soundVolume = kMaxVolume;
    bool screenShake = true;
    bool damageNumbers = true;

    // From the current preferences store.
    static GameSettings Load();
    // Into the current store and onto disk. A disk that refuses is reported by the store; the
    // settings then hold for this run.
    void Save() const;
    // To the master volume of what is heard, the follow camera and the damage numbers.
    void Apply() const;
};
