#pragma once
// NimboExtensions: stateless helpers for data assets and flag enumerations.
//
// GetFlags needs the declared members of an enumeration, which C++ cannot list by itself: an
// enumeration opts in with a constexpr function found next to it by argument lookup,
//     constexpr std::array<Side, 4> EnumMembers(Side) { return {Side::None, ...}; }
// listing every declared name once.

#include <algorithm>
#include <array>
#include <concepts>
#include <cstddef>
#include <iterator>
#include <memory>
#include <type_traits>
#include <typeinfo>

#include "engine/assets/data_asset.h"
#include "engine/core/ref.h"

template <class E>
concept FlagEnum = std::is_enum_v<E> && requires { EnumMembers(E{}); };

namespace nimbo_detail {
template <FlagEnum E>
using FlagBits = std::make_unsigned_t<std::underlying_type_t<E>>;

// Sorted once, at compile time, so walking the flags of a value never sorts or allocates.
template <FlagEnum E>
constexpr auto sortedMembers() {
    auto members = EnumMembers(E{});
    std::sort(members.begin(), members.end(),
              [](E a, E b) { return static_cast<FlagBits<E>>(a) < static_cast<FlagBits<E>>(b); });
    return members;
}
}  // namespace nimbo_detail

class NimboExtensions {
public:
    NimboExtensions() = delete;

    // A caller-owned copy of `asset` with all its fields and its name. A missing asset (none,
    // or destroyed) is logged as an error and gives a default T instead.
    template <class T>
        requires std::derived_from<T, engine::DataAsset> && std::copy_constructible<T> && std::default_initializable<T>
    static std::unique_ptr<T> Clone(const T* asset) {
        if (!asset || !asset->isAlive()) {
            LogMissingCloneSource(typeid(T));
            return std::make_unique<T>();
        }
        auto copy = std::make_unique<T>(*asset);
        copy->name = asset->name;
        return copy;
    }
    template <class T>
    static std::unique_ptr<T> Clone(const engine::Ref<T>& asset) {
        return Clone<T>(asset.get());
    }

    // The declared members m of E, in ascending unsigned order, with (input & m) == m: a zero
    // member always, a combined member only when all of its bits are set. Produced one at a time
    // as the sequence is walked.
    template <FlagEnum E>
    class Flags {
        using Bits = nimbo_detail::FlagBits<E>;
        static constexpr Bits bits(E e) { return static_cast<Bits>(e); }
        static constexpr auto kMembers = nimbo_detail::sortedMembers<E>();

    public:
        class iterator {
        public:
            using iterator_category = std::forward_iterator_tag;
            using value_type = E;
            using difference_type = std::ptrdiff_t;
            using pointer = const E*;
            using reference = const E&;

            iterator() = default;
            reference operator*() const { return *at_; }
            iterator& operator++() {
                ++at_;
                skip();
                return *this;
            }
            iterator operator++(int) {
                iterator before = *this;
                ++*this;
                return before;
            }
            bool operator==(const iterator& o) const { return at_ == o.at_; }

        private:
            friend class Flags;
            iterator(const E* at, Bits input) : at_(at), input_(input) { skip(); }
            void skip() {
                while (at_ != kMembers.data() + kMembers.size() && (input_ & bits(*at_)) != bits(*at_)) ++at_;
            }

            const E* at_ = nullptr;
            Bits input_ = 0;
        };

        explicit Flags(E input) : input_(bits(input)) {}
        iterator begin() const { return iterator(kMembers.data(), input_); }
        iterator end() const { return iterator(kMembers.data() + kMembers.size(), input_); }

    private:
        Bits input_;
    };

    template <FlagEnum E>
    static Flags<E> GetFlags(E input) {
        return Flags<E>(input);
    }

private:
    static void LogMissingCloneSource(const std::type_info& type);
};
