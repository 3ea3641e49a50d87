#pragma once
// Typed, field-named access to one JSON object of a data asset file. Every getter that finds
// a missing or wrongly typed value throws AssetError with a message of the form
//   <file>: field "<field>": <problem>
// where nested fields read as "weapon.damage" and array elements as "waves[2].count", so an
// author can find the mistake without a debugger.
//
// A reader refers to the parsed document; it is valid only during the load that made it.

#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class AssetReader {
public:
    // `object` must be a JSON object; `file` is used in messages only.
    AssetReader(const nlohmann::json& object, std::string file);

    const std::string& file() const { return file_; }
    bool has(const std::string& field) const;

    // Required fields.
    float getFloat(const std::string& field) const;
    // Integers; a number with a fractional part or outside the int range is an error.
    int getInt(const std::string& field) const;
    bool getBool(const std::string& field) const;
    std::string getString(const std::string& field) const;

    // Optional fields: `fallback` when absent; present but wrongly typed is still an error, so
    // a typo'd value is never silently replaced by the default.
    float getFloat(const std::string& field, float fallback) const;
    int getInt(const std::string& field, int fallback) const;
    bool getBool(const std::string& field, bool fallback) const;
    std::string getString(const std::string& field, const std::string& fallback) const;

    // Required arrays of one element type.
    std::vector<float> getFloats(const std::string& field) const;
    std::vector<int> getInts(const std::string& field) const;
    std::vector<std::string> getStrings(const std::string& field) const;

    // Nested objects and arrays of objects; their errors carry the full field path.
    AssetReader getObject(const std::string& field) const;
    std::vector<AssetReader> getObjects(const std::string& field) const;

    // For checks past the type (ranges, known names): throws AssetError about `field`.
    [[noreturn]] void fail(const std::string& field, const std::string& problem) const;

private:
    AssetReader(const nlohmann::json& object, std::string file, std::string prefix);

    const nlohmann::json& require(const std::string& field) const;
    const nlohmann::json& requireArray(const std::string& field) const;
    std::string fieldPath(const std::string& field) const;

    const nlohmann::json* object_;
    std::string file_;
    std::string prefix_;  // "" at top level, "weapon." or "waves[2]." when nested
};

}  // namespace engine
