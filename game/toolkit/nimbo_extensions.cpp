/*
 * Logs a missing clone source under its demangled type name; the Clone template that calls it
 * builds the default object.
 */
#include "game/toolkit/nimbo_extensions.h"

#include <cstdlib>
#include <memory>
#include <string>

#include <cxxabi.h>

#include "engine/core/log.h"

namespace {
// The type as written in the game's code ("ChapterData"), not its mangled form.
std::string readableName(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle allocates its result with malloc, so it must be released with free, not
    // delete.
    std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     &std::free);
    // A failed demangle falls back to the raw type.name().
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}
}  // namespace

void NimboExtensions::LogMissingCloneSource(const std::type_info& type) {
    const std::string name = readableName(type);
    engine::log::error("Clone: the source {} data asset is missing; returning a default {}", name, name);
}
