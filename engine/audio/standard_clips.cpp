#include "engine/audio/standard_clips.h"

#include <array>
#include <cmath>

namespace engine {

namespace {

float note(int midi) { return 440.0f * std::pow(2.0f, static_cast<float>(midi - 69) / 12.0f); }

Tone tone(Wave wave, float start, float length, float fromHz, float toHz, float gain, float decay,
          float attack = 0.003f) {
    return Tone{wave, start, length, fromHz, toHz, gain, attack, decay};
}

// The level's music: eight-second phrases of four bars at 120 beats a minute (a bass, a kick
// and hats, an arpeggio and a soft lead), verses and choruses in a form of eight phrases
// played three times: a bit over three minutes, as long as most levels. It plays once, so a
// level that outlasts it goes on in silence.
ClipRecipe music() {
    constexpr float kBeat = 0.5f;
    constexpr float kPhrase = 16 * kBeat;
    struct Chord {
        int bass;
        std::array<int, 3> arp;
    };
    struct Note {
        float beat;   // from the phrase's start
        float beats;  // how long
        int midi;
    };
    using Chords = std::array<Chord, 4>;
    using Tune = std::array<Note, 14>;
    // A minor, F, C, G, the tune on top: chord notes on the beats, a passing note into the
    // next, and the last bar's B leading back to the A the phrase starts on.
    constexpr Chords kVerse{{{45, {69, 72, 76}}, {41, {65, 69, 72}}, {48, {67, 72, 76}}, {43, {67, 71, 74}}}};
    constexpr Tune kVerseTune{{
        {0.0f, 1.0f, 69}, {1.0f, 1.0f, 72}, {2.0f, 1.5f, 76}, {3.5f, 0.5f, 74},    // A minor
        {4.0f, 2.0f, 72}, {6.0f, 1.0f, 69}, {7.0f, 1.0f, 72},                      // F
        {8.0f, 1.0f, 67}, {9.0f, 1.0f, 72}, {10.0f, 1.0f, 76}, {11.0f, 1.0f, 79},  // C
        {12.0f, 1.5f, 74}, {13.5f, 0.5f, 72}, {14.0f, 2.0f, 71},                   // G
    }};
    // F, G, E minor, A minor: a rise that answers the verse.
    constexpr Chords kChorus{{{41, {65, 69, 72}}, {43, {67, 71, 74}}, {40, {64, 67, 71}}, {45, {69, 72, 76}}}};
    constexpr Tune kChorusTune{{
        {0.0f, 1.0f, 72}, {1.0f, 1.0f, 74}, {2.0f, 2.0f, 77},                      // F
        {4.0f, 1.0f, 74}, {5.0f, 1.0f, 71}, {6.0f, 1.5f, 67}, {7.5f, 0.5f, 69},    // G
        {8.0f, 1.0f, 71}, {9.0f, 1.0f, 72}, {10.0f, 2.0f, 76},                     // E minor
        {12.0f, 1.5f, 76}, {13.5f, 0.5f, 74}, {14.0f, 1.0f, 72}, {15.0f, 1.0f, 71},  // A minor
    }};
    constexpr std::array<int, 8> kArpOrder{0, 1, 2, 1, 0, 1, 2, 1};

    struct Phrase {
        const Chords* chords;
        const Tune* tune;  // none: the phrase has no lead
        bool drums;
        int lift;  // semitones the lead is raised by
    };
    const std::array<Phrase, 8> form{{{&kVerse, &kVerseTune, true, 0},
                                      {&kVerse, &kVerseTune, true, 0},
                                      {&kChorus, &kChorusTune, true, 0},
                                      {&kChorus, &kChorusTune, true, 0},
                                      {&kVerse, &kVerseTune, true, 12},
                                      {&kChorus, nullptr, false, 0},
                                      {&kChorus, &kChorusTune, true, 12},
                                      {&kVerse, &kVerseTune, true, 0}}};
    constexpr int kRounds = 3;

    ClipRecipe r{"music", kRounds * form.size() * kPhrase, 22050, 7, {}};
    for (int round = 0; round < kRounds; ++round)
        for (std::size_t i = 0; i < form.size(); ++i) {
            const Phrase& phrase = form[i];
            const float phraseStart = static_cast<float>(round * form.size() + i) * kPhrase;
            for (std::size_t bar = 0; bar < phrase.chords->size(); ++bar) {
                const float barStart = phraseStart + static_cast<float>(bar) * 4.0f * kBeat;
                const Chord& chord = (*phrase.chords)[bar];
                for (int beat = 0; beat < 4; ++beat) {
                    const float t = barStart + static_cast<float>(beat) * kBeat;
                    r.tones.push_back(tone(Wave::Triangle, t, 0.45f, note(chord.bass), note(chord.bass), 0.6f, 1.0f, 0.01f));
                    if (!phrase.drums) continue;
                    if (beat % 2 == 0) r.tones.push_back(tone(Wave::Sine, t, 0.15f, 120.0f, 45.0f, 0.7f, 2.0f));
                    r.tones.push_back(tone(Wave::Noise, t + kBeat / 2.0f, 0.04f, 9000.0f, 7000.0f, 0.3f, 4.0f, 0.001f));
                }
                for (std::size_t eighth = 0; eighth < kArpOrder.size(); ++eighth) {
                    const float t = barStart + static_cast<float>(eighth) * kBeat / 2.0f;
                    const float hz = note(chord.arp[static_cast<std::size_t>(kArpOrder[eighth])]);
                    r.tones.push_back(tone(Wave::Square, t, 0.2f, hz, hz, 0.12f, 2.0f));
                }
            }
            if (!phrase.tune) continue;
            for (const Note& n : *phrase.tune) {
                const float hz = note(n.midi + phrase.lift);
                r.tones.push_back(tone(Wave::Triangle, phraseStart + n.beat * kBeat, n.beats * kBeat * 0.92f, hz, hz,
                                       0.3f, 1.0f, 0.015f));
            }
        }
    return r;
}

}  // namespace

std::vector<ClipRecipe> standardClipRecipes() {
    std::vector<ClipRecipe> recipes;
    recipes.push_back({"shot", 0.18f, 22050, 1,
                       {tone(Wave::Square, 0.0f, 0.12f, 900.0f, 180.0f, 0.5f, 3.0f, 0.001f),
                        tone(Wave::Noise, 0.0f, 0.18f, 6000.0f, 800.0f, 0.7f, 4.0f, 0.001f)}});
    recipes.push_back({"pellet", 0.12f, 22050, 2,
                       {tone(Wave::Noise, 0.0f, 0.08f, 8000.0f, 2000.0f, 0.8f, 3.0f, 0.001f),
                        tone(Wave::Sine, 0.0f, 0.05f, 1400.0f, 600.0f, 0.3f, 2.0f, 0.001f)}});
    recipes.push_back({"explosion", 1.0f, 22050, 3,
                       {tone(Wave::Noise, 0.0f, 1.0f, 3000.0f, 120.0f, 1.0f, 2.5f, 0.002f),
                        tone(Wave::Sine, 0.0f, 0.6f, 90.0f, 35.0f, 0.9f, 2.0f),
                        tone(Wave::Noise, 0.0f, 0.15f, 9000.0f, 1500.0f, 0.4f, 3.0f, 0.001f)}});
    recipes.push_back({"hit", 0.1f, 22050, 8,
                       {tone(Wave::Noise, 0.0f, 0.07f, 2500.0f, 400.0f, 0.8f, 3.0f, 0.001f),
                        tone(Wave::Sine, 0.0f, 0.08f, 220.0f, 90.0f, 0.6f, 2.5f, 0.001f)}});
    recipes.push_back({"pickup", 0.25f, 22050, 4,
                       {tone(Wave::Sine, 0.0f, 0.09f, note(81), note(81), 0.6f, 1.5f),
                        tone(Wave::Sine, 0.08f, 0.17f, note(88), note(88), 0.6f, 2.0f),
                        tone(Wave::Triangle, 0.08f, 0.17f, note(100), note(100), 0.15f, 3.0f)}});
    recipes.push_back({"levelUp", 0.9f, 22050, 5,
                       {tone(Wave::Triangle, 0.00f, 0.3f, note(72), note(72), 0.5f, 1.5f),
                        tone(Wave::Triangle, 0.12f, 0.3f, note(76), note(76), 0.5f, 1.5f),
                        tone(Wave::Triangle, 0.24f, 0.3f, note(79), note(79), 0.5f, 1.5f),
                        tone(Wave::Triangle, 0.36f, 0.54f, note(84), note(84), 0.6f, 1.2f),
                        tone(Wave::Square, 0.36f, 0.54f, note(60), note(60), 0.12f, 1.0f, 0.02f)}});
    recipes.push_back({"button", 0.06f, 22050, 6,
                       {tone(Wave::Sine, 0.0f, 0.05f, 1200.0f, 900.0f, 0.7f, 2.0f, 0.001f),
                        tone(Wave::Triangle, 0.0f, 0.03f, 2400.0f, 2400.0f, 0.15f, 3.0f, 0.001f)}});
    // A recruit pickup appearing: a bright rising call over a soft shimmer, unlike the gem's
    // short blip, so a player who does not look there still hears that one is near.
    recipes.push_back({"recruit", 0.6f, 22050, 9,
                       {tone(Wave::Square, 0.00f, 0.16f, note(67), note(67), 0.25f, 1.2f, 0.01f),
                        tone(Wave::Square, 0.14f, 0.42f, note(74), note(79), 0.25f, 1.5f, 0.01f),
                        tone(Wave::Triangle, 0.00f, 0.56f, note(91), note(98), 0.12f, 2.0f, 0.02f)}});
    recipes.push_back(music());
    return recipes;
}

}  // namespace engine
