#pragma once
// Catalogued<T>: the catalogue of a kind of data asset, every asset of one resource folder read
// once per program run: sorted by kind (equal kinds in load order, side by side) and in a table
// with a slot per kind, where of two assets of one kind the one loaded later keeps the slot.
//
// T derives from Catalogued<T, Kind, Kinds> and gives `static constexpr const char* kFolder`,
// `kNone` (what an empty folder lacks, for its message) and `Kind kind() const`. The load is all
// or nothing: a file that does not read, or a folder with no asset at all, throws the
// AssetError naming it, and nothing is kept; the next call tries again.

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include <fmt/format.h>

#include "engine/assets/asset_error.h"
#include "engine/assets/resources.h"

template <class T, class Kind, std::size_t Kinds>
class Catalogued {
public:
    // Every asset, in ascending kind order; loaded on the first call, the same array after.
    static const std::vector<T*>& GetAll() {
        std::unique_ptr<Catalogue>& loaded = catalogue();
        if (!loaded) loaded = load();
        return loaded->sorted;
    }
    // The asset of that kind, or nullptr when there is none.
    static T* GetByType(Kind kind) {
        GetAll();
        const auto slot = static_cast<std::size_t>(kind);
        return slot < Kinds ? catalogue()->byKind[slot] : nullptr;
    }
    // 1 when x's kind is the greater, -1 when it is the smaller, 0 for the same kind.
    static int Compare(const T& x, const T& y) {
        if (x.kind() > y.kind()) return 1;
        if (x.kind() < y.kind()) return -1;
        return 0;
    }
    // Drops the catalogue, so the next call loads it again: for tests, which read their own
    // resource folders.
    static void ForgetCatalogue() { catalogue().reset(); }

private:
    struct Catalogue {
        std::vector<std::unique_ptr<T>> assets;
        std::vector<T*> sorted;
        std::array<T*, Kinds> byKind{};
    };

    static std::unique_ptr<Catalogue>& catalogue() {
        static std::unique_ptr<Catalogue> loaded;
        return loaded;
    }

    static std::unique_ptr<Catalogue> load() {
        auto fresh = std::make_unique<Catalogue>();
        fresh->assets = engine::Resources::loadAll<T>(T::kFolder);
        if (fresh->assets.empty())
            throw engine::AssetError(fmt::format("{}: {}", (engine::Resources::root() / T::kFolder).string(), T::kNone));
        for (const auto& asset : fresh->assets) {
            fresh->byKind[static_cast<std::size_t>(asset->kind())] = asset.get();
            fresh->sorted.push_back(asset.get());
        }
        std::stable_sort(fresh->sorted.begin(), fresh->sorted.end(), [](const T* x, const T* y) { return Compare(*x, *y) < 0; });
        return fresh;
    }
};
