#pragma once
// The resource folder's root set for as long as the object lives, then put back: tests that
// read their own data folders leave the next test the root it expects.

#include <filesystem>
#include <functional>
#include <string>

#include "engine/assets/asset_error.h"
#include "engine/assets/resources.h"

namespace testsupport {

class ScopedResourceRoot {
public:
    explicit ScopedResourceRoot(const std::filesystem::path& root) : previous_(engine::Resources::root()) {
        engine::Resources::setRoot(root);
    }
    ~ScopedResourceRoot() { engine::Resources::setRoot(previous_); }
    ScopedResourceRoot(const ScopedResourceRoot&) = delete;
    ScopedResourceRoot& operator=(const ScopedResourceRoot&) = delete;

private:
    std::filesystem::path previous_;
};

// The message of the AssetError that `load` throws, or "(loaded)".
inline std::string assetError(const std::function<void()>& load) {
    try {
        load();
    } catch (const engine::AssetError& e) {
        return e.what();
    }
    return "(loaded)";
}

}  // namespace testsupport
