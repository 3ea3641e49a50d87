#pragma once
// ChapterData: the data asset of one chapter: its ground, the kinds of enemy its waves draw
// from and the boss that enters at the kill target. Every chapter of the "ChapterDatas" resource
// folder is read once per program run, in file-name order, which is the play order: the stored
// chapter index picks by position, so name the files to sort as they are played
// (Chapter01_..., Chapter02_...).
//
// In the file: "groundMat" is a "#RRGGBB" colour, "enemies" a non-empty list of enemy card
// names, "boss" one enemy card name, "materials" an optional list of "#RRGGBB" colours. A chapter
// with nothing to send or no boss could never be won, so either stops the load.

#include <memory>
#include <vector>

#include "game/toolkit/named_assets.h"
#include "game/toolkit/nimbo_sco.h"

namespace engine {
class AssetReader;
class Material;
}  // namespace engine
class EnemyCard;

class ChapterData : public NimboSCO, public NamedAssets<ChapterData> {
public:
    static constexpr const char* kFolder = "ChapterDatas";
    static constexpr const char* kWhat = "chapter";

    std::shared_ptr<engine::Material> groundMat;  // the arena floor's look (shader Ground)
    std::vector<const EnemyCard*> enemies;        // each wave draws its enemies from these, uniformly
    std::vector<std::shared_ptr<engine::Material>> materials;  // carried for the scene's dressing
    const EnemyCard* boss = nullptr;

    // Every chapter in play order; an empty folder is an AssetError naming it, since the
    // stored index must pick one.
    static const std::vector<std::unique_ptr<ChapterData>>& GetAll();

    // The enemy cards are found by name in their own folder, which is read first if need be.
    void read(const engine::AssetReader& reader);
};
