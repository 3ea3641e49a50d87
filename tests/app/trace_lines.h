#pragma once
// A run's trace read back for tests that play levels through the program: every line parsed,
// and the raises of one event picked out.

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace apptest {

inline std::vector<nlohmann::json> traceLines(const std::string& file) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

// The lines raising `event`, in the trace's order.
inline std::vector<nlohmann::json> raised(const std::vector<nlohmann::json>& lines, const std::string& event) {
    std::vector<nlohmann::json> out;
    for (const nlohmann::json& l : lines)
        if (l.value("ev", "") == event) out.push_back(l);
    return out;
}

}  // namespace apptest
