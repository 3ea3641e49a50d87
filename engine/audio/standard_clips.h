#pragma once
// The engine's built-in sounds, as recipes: a rifle "shot", shotgun "pellet", "explosion", a
// bullet's "hit", "pickup", "levelUp" fanfare, UI "button" click, the call of a "recruit"
// pickup appearing and an 8-second "music" loop (120 beats a minute, four bars of A minor, F, C
// and G: bass, drums, an arpeggio and a tune on top, whose notes all end inside the clip, so it
// repeats without a seam).

#include <vector>

#include "engine/audio/clip_recipe.h"

namespace engine {

std::vector<ClipRecipe> standardClipRecipes();

}  // namespace engine
