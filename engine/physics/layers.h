#pragma once
// Layers: the program's table of physics layer names. A scene object's layer is a number
// (0..31); queries filter by a bit mask of layers. The game names its layers by string, so it
// defines them once at start-up and builds masks from names. Layer 0 is "Default".
// An object on a layer outside 0..31 matches no mask.

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

class Layers {
public:
    static constexpr int kCount = 32;
    static constexpr std::uint32_t kAll = 0xFFFFFFFFu;

    // Names `layer`. Refused (with a log line) for a layer outside 0..31, an empty name, or a
    // name another layer already has. Renaming a layer is allowed.
    static bool define(int layer, std::string_view name);

    // -1 when no layer has that name.
    static int nameToLayer(std::string_view name);
    // Empty when the layer has no name.
    static const std::string& layerToName(int layer);

    // The mask of the named layers; an unknown name adds nothing and is logged.
    template <class... Names>
    static std::uint32_t mask(const Names&... names) {
        return (0u | ... | maskOf(std::string_view(names)));
    }
    static bool inMask(int layer, std::uint32_t mask) {
        return layer >= 0 && layer < kCount && (mask >> layer & 1u) != 0;
    }

private:
    static std::uint32_t maskOf(std::string_view name);
};

}  // namespace engine
