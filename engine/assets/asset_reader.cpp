/*
 * Reads typed values out of a parsed JSON object and turns each mismatch into an AssetError whose
 * message carries the file name and the full path of the field. A getter looks its field up
 * through require or requireArray, then hands the value to the matching convert specialisation,
 * which checks type and range before casting. Nested objects become readers of their own, with a
 * longer path prefix, so errors deep in a document still name the whole path. Readers point into
 * the JSON document instead of copying it, so the document must outlive them and stay unmodified
 * while they are in use.
 */
#include "engine/assets/asset_reader.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/assets/asset_error.h"

namespace engine {

using nlohmann::json;

namespace {

// Expects the full path, prefix included. Being [[noreturn]], it lets a convert specialisation end
// in an error call without a return after it.
[[noreturn]] void fieldError(const std::string& file, const std::string& field, const std::string& problem) {
    throw AssetError(fmt::format("{}: field \"{}\": {}", file, field, problem));
}

// For a string where a float is wanted, the message ends in "expected a number, found string".
[[noreturn]] void typeError(const std::string& file, const std::string& field, const char* expected, const json& v) {
    fieldError(file, field, fmt::format("expected {}, found {}", expected, v.type_name()));
}

template <class T> T convert(const json& v, const std::string& file, const std::string& field);

template <> float convert<float>(const json& v, const std::string& file, const std::string& field) {
    if (!v.is_number()) typeError(file, field, "a number", v);
    const double d = v.get<double>();
    // Past the float range the value would turn into infinity and poison every sum it enters.
    if (std::abs(d) > static_cast<double>(std::numeric_limits<float>::max())) {
        // Prints the JSON value itself, since a float cast could not show it.
        fieldError(file, field, fmt::format("number {} is out of range", v.dump()));
    }
    return static_cast<float>(d);
}

template <> int convert<int>(const json& v, const std::string& file, const std::string& field) {
    if (!v.is_number()) typeError(file, field, "an integer", v);
    constexpr auto lo = std::numeric_limits<int>::min();
    constexpr auto hi = std::numeric_limits<int>::max();
    // The parser keeps large positive numbers as unsigned and anything with a dot or exponent
    // as floating point; each kind is range-checked in its own type. "10.0" or "1e3" is still
    // a whole number and is accepted.
    if (v.is_number_unsigned()) {
        // Unsigned has to be tested first, because is_number_integer is also true for unsigned
        // values: 18446744073709551615 read as int64 would become -1 and pass the range check.
        // Here it exceeds 2147483647 and drops to the range error at the end.
        if (v.get<std::uint64_t>() <= static_cast<std::uint64_t>(hi)) return static_cast<int>(v.get<std::uint64_t>());
    } else if (v.is_number_integer()) {
        const auto i = v.get<std::int64_t>();
        if (i >= lo && i <= hi) return static_cast<int>(i);
    } else {
        const double d = v.get<double>();
        // 2.5 stops here, while 1e10 is whole and goes on to fail the range check instead.
        if (std::trunc(d) != d) fieldError(file, field, fmt::format("expected an integer, found {}", v.dump()));
        if (d >= lo && d <= hi) return static_cast<int>(d);
    }
    fieldError(file, field, fmt::format("integer {} is out of range", v.dump()));
}

template <> bool convert<bool>(const json& v, const std::string& file, const std::string& field) {
    if (!v.is_boolean()) typeError(file, field, "a boolean", v);
    return v.get<bool>();
}

template <> std::string convert<std::string>(const json& v, const std::string& file, const std::string& field) {
    if (!v.is_string()) typeError(file, field, "a string", v);
    return v.get<std::string>();
}

// Takes the full path of the array and adds the index, so a bad third entry of "tags" is reported
// as "tags[2]". The first bad element throws and no partial result is returned; an empty array
// gives an empty vector.
template <class T>
std::vector<T> convertArray(const json& array, const std::string& file, const std::string& field) {
    std::vector<T> out;
    out.reserve(array.size());
    for (std::size_t i = 0; i < array.size(); ++i) {
        out.push_back(convert<T>(array[i], file, fmt::format("{}[{}]", field, i)));
    }
    return out;
}

}  // namespace

AssetReader::AssetReader(const json& object, std::string file) : AssetReader(object, std::move(file), "") {}

AssetReader::AssetReader(const json& object, std::string file, std::string prefix)
    : object_(&object), file_(std::move(file)), prefix_(std::move(prefix)) {}

std::string AssetReader::fieldPath(const std::string& field) const { return prefix_ + field; }

// True for a field that is present but null, so an explicit null does not select a fallback.
bool AssetReader::has(const std::string& field) const { return object_->contains(field); }

// The reference points into the document; nothing is copied.
const json& AssetReader::require(const std::string& field) const {
    auto it = object_->find(field);
    if (it == object_->end()) fail(field, "missing");
    return *it;
}

const json& AssetReader::requireArray(const std::string& field) const {
    const json& v = require(field);
    if (!v.is_array()) typeError(file_, fieldPath(field), "an array", v);
    return v;
}

// Takes the name relative to this object and adds the prefix itself; passing a full path would
// double the prefix.
void AssetReader::fail(const std::string& field, const std::string& problem) const {
    fieldError(file_, fieldPath(field), problem);
}

float AssetReader::getFloat(const std::string& field) const { return convert<float>(require(field), file_, fieldPath(field)); }
int AssetReader::getInt(const std::string& field) const { return convert<int>(require(field), file_, fieldPath(field)); }
bool AssetReader::getBool(const std::string& field) const { return convert<bool>(require(field), file_, fieldPath(field)); }
std::string AssetReader::getString(const std::string& field) const {
    return convert<std::string>(require(field), file_, fieldPath(field));
}

// The fallback covers only an absent field: one of the wrong type or out of range still throws.
// The fallback itself is returned unchecked.
float AssetReader::getFloat(const std::string& field, float fallback) const { return has(field) ? getFloat(field) : fallback; }
int AssetReader::getInt(const std::string& field, int fallback) const { return has(field) ? getInt(field) : fallback; }
bool AssetReader::getBool(const std::string& field, bool fallback) const { return has(field) ? getBool(field) : fallback; }
std::string AssetReader::getString(const std::string& field, const std::string& fallback) const {
    return has(field) ? getString(field) : fallback;
}

std::vector<float> AssetReader::getFloats(const std::string& field) const {
    return convertArray<float>(requireArray(field), file_, fieldPath(field));
}
std::vector<int> AssetReader::getInts(const std::string& field) const {
    return convertArray<int>(requireArray(field), file_, fieldPath(field));
}
std::vector<std::string> AssetReader::getStrings(const std::string& field) const {
    return convertArray<std::string>(requireArray(field), file_, fieldPath(field));
}

AssetReader AssetReader::getObject(const std::string& field) const {
    const json& v = require(field);
    if (!v.is_object()) typeError(file_, fieldPath(field), "an object", v);
    // The trailing dot makes fieldPath a plain concatenation: "speed" inside "stats" becomes
    // "stats.speed".
    return AssetReader(v, file_, fieldPath(field) + ".");
}

std::vector<AssetReader> AssetReader::getObjects(const std::string& field) const {
    const json& array = requireArray(field);
    std::vector<AssetReader> out;
    out.reserve(array.size());
    for (std::size_t i = 0; i < array.size(); ++i) {
        // Already a full path, so it goes to typeError as it is. With "waves" at the root, the
        // second element's "count" is reported as "waves[1].count".
        const std::string element = fmt::format("{}[{}]", fieldPath(field), i);
        if (!array[i].is_object()) typeError(file_, element, "an object", array[i]);
        out.push_back(AssetReader(array[i], file_, element + "."));
    }
    return out;
}

}  // namespace engine
