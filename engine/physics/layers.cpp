/*
 * Keeps one process-wide table of 32 names, indexed by layer number, and finds a name by scanning
 * it. Names stay unique because define() looks a name up before storing it, so a lookup has at
 * most one answer.
 */
#include "engine/physics/layers.h"

#include <array>

#include "engine/core/log.h"

namespace engine {

namespace {
std::array<std::string, Layers::kCount>& names() {
    // Built on first call, so static initialisers elsewhere can use it.
    static std::array<std::string, Layers::kCount> table = [] {
        std::array<std::string, Layers::kCount> t;
        t[0] = "Default";
        return t;
    }();
    return table;
}
}  // namespace

bool Layers::define(int layer, std::string_view name) {
    if (layer < 0 || layer >= kCount || name.empty()) {
        log::warn("Layers: cannot name layer {} '{}': layers are 0..{} and need a name", layer, name, kCount - 1);
        return false;
    }
    const int existing = nameToLayer(name);
    // Giving a layer the name it already has passes.
    if (existing >= 0 && existing != layer) {
        log::warn("Layers: cannot name layer {} '{}': layer {} has that name", layer, name, existing);
        return false;
    }
    names()[static_cast<std::size_t>(layer)] = std::string(name);
    return true;
}

int Layers::nameToLayer(std::string_view name) {
    // Unnamed slots hold empty strings, so an empty name would otherwise match one.
    if (name.empty()) return -1;
    const auto& table = names();
    for (int i = 0; i < kCount; ++i)
        if (table[static_cast<std::size_t>(i)] == name) return i;
    return -1;
}

const std::string& Layers::layerToName(int layer) {
    static const std::string none;
    return layer >= 0 && layer < kCount ? names()[static_cast<std::size_t>(layer)] : none;
}

std::uint32_t Layers::maskOf(std::string_view name) {
    const int layer = nameToLayer(name);
    if (layer < 0) {
        log::warn("Layers: no layer named '{}'", name);
        return 0;
    }
    // Unsigned, so layer 31 gives 0x80000000 without signed overflow.
    return 1u << layer;
}

}  // namespace engine
