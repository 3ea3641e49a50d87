#pragma once
// AudioSource: plays one clip from its scene object's position.
//
// Distance: up to minDistance the source is heard at its full volume; farther out the volume
// falls as minDistance / distance (the logarithmic rolloff of game engines) and stops falling
// at maxDistance. spatialBlend 0 plays the clip flat (2D: no distance, no direction), 1 fully
// positional; values between scale the rolloff.
//
// Playback time is kept for every source in scaled game time × pitch, so isPlaying() and
// time() behave alike with or without a sound device: a 1 s clip at pitch 2 ends after
// 0.5 s of game time, and a time scale of 0 holds it. When a device plays the sound, they
// report what the device plays instead (it plays in real time).

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"

namespace engine {

class Audio;

class AudioSource final : public Component {
public:
    AudioSource() = default;
    ~AudioSource() override;

    // Changing the clip stops the source.
    const AudioClipPtr& clip() const { return clip_; }
    void setClip(AudioClipPtr clip);

    // 0..1; out-of-range values are clamped (not a number counts as 0).
    float volume() const { return volume_; }
    void setVolume(float volume);
    // Playback rate: 2 plays an octave up in half the time. No reverse playback, so values
    // below 0 (and not a number) read back as 0, which holds the sound where it is.
    float pitch() const { return pitch_; }
    void setPitch(float pitch);
    // Negative values (and not a number) read back as 0. A maxDistance below minDistance
    // acts as minDistance.
    float minDistance() const { return minDistance_; }
    void setMinDistance(float distance);
    float maxDistance() const { return maxDistance_; }
    void setMaxDistance(float distance);
    float spatialBlend() const { return spatialBlend_; }
    void setSpatialBlend(float blend);

    // Plays the clip every time the source is switched on (its object activated, or the
    // source enabled): an impact effect that sounds as it shows.
    bool playOnEnable = false;

    // Plays the clip from its start, restarting it if it already plays. Without a clip, or on
    // a disabled source or inactive object, nothing plays (the last two with a warning).
    void play();
    void stop();
    bool isPlaying() const;
    // Seconds into the clip; 0 when not playing.
    float time() const;

protected:
    void onEnable() override;
    void onDisable() override;

private:
    friend class Audio;

    double trackedTime() const;
    void pushSettings();

    AudioClipPtr clip_;
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    float minDistance_ = 1.0f;
    float maxDistance_ = 500.0f;
    float spatialBlend_ = 0.0f;

    bool playing_ = false;
    double startedAt_ = 0.0;  // game time when the tracked position was `offset_`
    double offset_ = 0.0;     // clip seconds
    int voice_ = -1;          // the device's voice playing this source, if any
};

}  // namespace engine
