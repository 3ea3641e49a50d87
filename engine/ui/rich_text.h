#pragma once
// Rich text: label text with colour mark-up, split into runs of one colour each.
//
//   <color=#RRGGBB>  <color=#RRGGBBAA>  <color=name>  ...  </color>
//
// Names: red, green, blue, yellow, white, black, orange, cyan, magenta, grey/gray, purple,
// lightblue; names, tag words and hex digits in any case. Tags nest: </color> goes back to
// the colour outside. A tag left open colours the rest of the text. Anything else in angle
// brackets (an unknown tag, a bad colour, a </color> with nothing open, a '<' never closed)
// is plain text and shows as written, so no text can break a label.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec4.hpp>

namespace engine {

struct TextRun {
    std::string text;
    std::optional<glm::vec4> color;  // none: the label's own colour

    bool operator==(const TextRun&) const = default;
};

std::vector<TextRun> parseRichText(std::string_view markup);

// A mark-up colour value (#RRGGBB, #RRGGBBAA or a name); none when it is not one.
std::optional<glm::vec4> parseColor(std::string_view value);

}  // namespace engine
