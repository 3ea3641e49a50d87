#include "engine/assets/resources.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace engine {

namespace fs = std::filesystem;

namespace {

fs::path& rootPath() {
    static fs::path root;
    return root;
}

// The parser's message starts with an internal tag ("[json.exception.parse_error.101] ") that
// tells an author nothing.
std::string parseProblem(const nlohmann::json::parse_error& e) {
    std::string text = e.what();
    const auto tagEnd = text.find("] ");
    return tagEnd == std::string::npos ? text : text.substr(tagEnd + 2);
}

std::vector<fs::path> jsonFilesSorted(const fs::path& dir) {
    std::error_code ec;
    if (!fs::exists(dir, ec)) throw AssetError(fmt::format("{}: resource folder not found", dir.string()));
    if (!fs::is_directory(dir, ec)) throw AssetError(fmt::format("{}: resource folder is not a directory", dir.string()));

    std::vector<fs::path> files;
    fs::directory_iterator it(dir, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const fs::path& p = it->path();
        if (p.extension() != ".json") continue;
        std::error_code fileEc;
        const bool regular = it->is_regular_file(fileEc);
        // A dangling link is an authoring mistake, not something to skip quietly.
        if (fileEc) throw AssetError(fmt::format("{}: cannot read: {}", p.string(), fileEc.message()));
        if (regular) files.push_back(p);
    }
    if (ec) throw AssetError(fmt::format("{}: cannot list resource folder: {}", dir.string(), ec.message()));
    // std::string compares as unsigned bytes, which is the order promised to callers.
    std::sort(files.begin(), files.end(),
              [](const fs::path& a, const fs::path& b) { return a.filename().string() < b.filename().string(); });
    return files;
}

nlohmann::json parseObject(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.is_open() || in.bad()) {
        throw AssetError(fmt::format("{}: cannot read: {}", file.string(), std::system_category().message(errno)));
    }
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        throw AssetError(fmt::format("{}: not valid JSON: {}", file.string(), parseProblem(e)));
    }
    if (!doc.is_object()) {
        throw AssetError(fmt::format("{}: expected a JSON object at top level, found {}", file.string(), doc.type_name()));
    }
    return doc;
}

}  // namespace

void Resources::setRoot(fs::path root) { rootPath() = std::move(root); }

const fs::path& Resources::root() { return rootPath(); }

void Resources::forEachFile(const std::string& folder, const FileVisitor& visit) {
    if (root().empty()) {
        throw AssetError(fmt::format("resource folder \"{}\": no resource root is set", folder));
    }
    for (const fs::path& file : jsonFilesSorted(root() / folder)) {
        const nlohmann::json doc = parseObject(file);
        try {
            visit(file.stem().string(), AssetReader(doc, file.string()));
        } catch (const AssetError&) {
            throw;
        } catch (const std::exception& e) {
            // A read() that trips over something the reader does not cover still has to say
            // which file it was reading.
            throw AssetError(fmt::format("{}: {}", file.string(), e.what()));
        }
    }
}

}  // namespace engine
