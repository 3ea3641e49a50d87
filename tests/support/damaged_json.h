#pragma once
// Damaged copies of a data file's text, as an editor or a full disk leaves them: cut short, or
// one value written as something else, even text no JSON library writes ("NaN", "1e400").

#include <string>

#include <nlohmann/json.hpp>

namespace testsupport {

// In the file's own order of fields, so a copy reads like the file it came from.
using OrderedJson = nlohmann::ordered_json;

// The document `flat` (a flattened one) with the value at `pointer` written as `raw`.
inline std::string withRawValue(const OrderedJson& flat, const std::string& pointer, const std::string& raw) {
    OrderedJson copy = flat;
    copy[pointer] = "@RAW@";
    std::string text = copy.unflatten().dump();
    text.replace(text.find("\"@RAW@\""), 7, raw);
    return text;
}

// `text` with its first value (in file order, nested ones included) of another type: a number
// where there was text, text where there was anything else.
inline std::string firstValueOfTheWrongType(const std::string& text) {
    const OrderedJson flat = OrderedJson::parse(text).flatten();
    const auto first = flat.items().begin();
    return withRawValue(flat, first.key(), first.value().is_string() ? "7" : "\"text\"");
}

}  // namespace testsupport
