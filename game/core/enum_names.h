#pragma once
// The names of an enumeration whose values run 0, 1, 2, ...: data files write a kind by its
// name ("AttackInterval"), and a name no kind has is refused by whoever reads it.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "engine/assets/asset_reader.h"

template <class E, std::size_t N>
struct EnumNames {
    std::array<std::string_view, N> names;

    // Empty for a value outside the enumeration.
    constexpr std::string_view of(E value) const {
        const auto i = static_cast<std::size_t>(value);
        return i < N ? names[i] : std::string_view();
    }
    constexpr std::optional<E> named(std::string_view name) const {
        for (std::size_t i = 0; i < N; ++i)
            if (names[i] == name) return static_cast<E>(i);
        return std::nullopt;
    }
    // The value a data file names in `field`; a name no value has is the file's error.
    E read(const engine::AssetReader& reader, const std::string& field) const { return check(reader, field, reader.getString(field)); }
    // The value of `name`, read from `field`, or the file's error.
    E check(const engine::AssetReader& reader, const std::string& field, std::string_view name) const {
        if (const std::optional<E> value = named(name)) return *value;
        reader.fail(field, fmt::format("\"{}\" is none of {}", name, fmt::join(names, ", ")));
    }
};
