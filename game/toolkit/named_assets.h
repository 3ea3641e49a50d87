#pragma once
// NamedAssets<T>: every asset of one resource folder, read once per program run and found by
// name. T derives from NamedAssets<T> and gives `static constexpr const char* kFolder` and
// `kWhat` (what one asset is called in the message for a missing name).
//
// A name with no file is an AssetError naming the folder and the name: the component asking
// cannot run without its asset, and the author learns which file to add.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/assets/asset_error.h"
#include "engine/assets/resources.h"

template <class T>
class NamedAssets {
public:
    // Every asset of the folder, in file-name order; read on the first call, the same array after.
    static const std::vector<std::unique_ptr<T>>& All() {
        auto& assets = loaded();
        if (!assets) assets = std::make_unique<std::vector<std::unique_ptr<T>>>(engine::Resources::loadAll<T>(T::kFolder));
        return *assets;
    }
    // The asset of that name, or nullptr when the folder has none: for a reader that names the
    // field it came from when the name is wrong.
    static const T* Find(const std::string& name) {
        const auto& assets = All();
        // In file-name order, as the folder gives them: a name is found by halves.
        const auto at = std::lower_bound(assets.begin(), assets.end(), name,
                                         [](const std::unique_ptr<T>& a, const std::string& n) { return a->name < n; });
        return at == assets.end() || (*at)->name != name ? nullptr : at->get();
    }
    // The asset of that name; the same object on every call.
    static const T& Named(const std::string& name) {
        const T* found = Find(name);
        if (!found)
            throw engine::AssetError(fmt::format("{}: no {} called \"{}\" (expected {}.json)",
                                                 (engine::Resources::root() / T::kFolder).string(), T::kWhat, name, name));
        return *found;
    }
    // Drops what was read, so the next call reads the folder again: for tests, which read their
    // own resource folders.
    static void ForgetCatalogue() { loaded().reset(); }

private:
    static std::unique_ptr<std::vector<std::unique_ptr<T>>>& loaded() {
        static std::unique_ptr<std::vector<std::unique_ptr<T>>> assets;
        return assets;
    }
};
