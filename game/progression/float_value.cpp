#include "game/progression/float_value.h"

#include <algorithm>
#include <memory>
#include <vector>

#include <fmt/format.h>

#include "engine/assets/asset_error.h"
#include "engine/assets/asset_reader.h"
#include "engine/assets/resources.h"

namespace {

constexpr const char* kFolder = "Values";

// In file-name order, as the folder gives them: a name is found by halves.
std::unique_ptr<std::vector<std::unique_ptr<FloatValue>>>& loaded() {
    static std::unique_ptr<std::vector<std::unique_ptr<FloatValue>>> values;
    return values;
}

}  // namespace

void FloatValue::read(const engine::AssetReader& reader) { value = reader.getFloat("value"); }

const FloatValue& FloatValue::Named(const std::string& name) {
    auto& values = loaded();
    if (!values)
        values = std::make_unique<std::vector<std::unique_ptr<FloatValue>>>(engine::Resources::loadAll<FloatValue>(kFolder));
    const auto at = std::lower_bound(values->begin(), values->end(), name,
                                     [](const std::unique_ptr<FloatValue>& v, const std::string& n) { return v->name < n; });
    if (at == values->end() || (*at)->name != name)
        throw engine::AssetError(
            fmt::format("{}: no value called \"{}\" (expected {}.json)", (engine::Resources::root() / kFolder).string(), name, name));
    return **at;
}

void FloatValue::ForgetCatalogue() { loaded().reset(); }
