/*
 * Turns recipes into shared, read-only clips and finds them by a linear search on their names. The
 * constructor passes its recipes through add() in order, so of two with the same name the later
 * one stays, in the earlier one's place.
 */
#include "engine/audio/clip_library.h"

#include <algorithm>
#include <memory>

#include "engine/audio/standard_clips.h"
#include "engine/core/log.h"

namespace engine {

ClipLibrary::ClipLibrary(const std::vector<ClipRecipe>& recipes, bool heard) : heard_(heard) {
    for (const ClipRecipe& r : recipes) add(r);
}

ClipLibrary ClipLibrary::standard(bool heard) { return ClipLibrary(standardClipRecipes(), heard); }

void ClipLibrary::add(const ClipRecipe& recipe) {
    auto clip = std::make_shared<const AudioClip>(heard_ ? synthesize(recipe) : silentClip(recipe));
    auto same = std::find_if(clips_.begin(), clips_.end(), [&](const AudioClipPtr& c) { return c->name() == recipe.name; });
    // Only the pointer in the list is replaced; the old clip itself is not altered.
    if (same != clips_.end()) *same = std::move(clip);
    else clips_.push_back(std::move(clip));
}

AudioClipPtr ClipLibrary::get(const std::string& name) const {
    for (const AudioClipPtr& c : clips_)
        if (c->name() == name) return c;
    log::error("audio: no clip named '{}'", name);
    return nullptr;
}

}  // namespace engine
