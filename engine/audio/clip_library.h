#pragma once
// ClipLibrary: the program's named clips, synthesized once at start-up and looked up by name
// while scenes are built (never per frame). A library for a run that makes no sound holds
// silent clips of the same lengths (see AudioClip).

#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/clip_recipe.h"

namespace engine {

class ClipLibrary {
public:
    ClipLibrary() = default;
    explicit ClipLibrary(const std::vector<ClipRecipe>& recipes, bool heard = true);

    // The engine's own sounds (see standard_clips.h).
    static ClipLibrary standard(bool heard = true);

    // Synthesizes the recipe (a silent clip for a library that is not heard); a recipe named
    // like a clip already here replaces that clip (sources already playing the old one keep it
    // until they stop).
    void add(const ClipRecipe& recipe);

    // The clip called `name`; none (with an error logged) when the library has no such clip,
    // so a misspelt name is found at start-up and the game runs on without that sound.
    AudioClipPtr get(const std::string& name) const;
    const std::vector<AudioClipPtr>& clips() const { return clips_; }

private:
    std::vector<AudioClipPtr> clips_;
    bool heard_ = true;
};

}  // namespace engine
