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

using json = nlohmann::json;

// The library's messages start with an internal tag ("[json.exception.parse_error.101] ") that
// tells an author nothing.
std::string withoutTag(const std::string& text) {
    const auto tagEnd = text.find("] ");
    return tagEnd == std::string::npos ? text : text.substr(tagEnd + 2);
}

// Builds the document as the library's own parser would, but knows at every moment which
// field it is in, so a value the parser cannot hold (a number past the range of a double) is
// reported against that field, in the form the asset reader uses ("waves[2].count").
class DocumentBuilder final : public nlohmann::json_sax<json> {
public:
    json document;
    std::string problem;  // set when parsing stopped

    bool null() override { return add(nullptr); }
    bool boolean(bool value) override { return add(value); }
    bool number_integer(number_integer_t value) override { return add(value); }
    bool number_unsigned(number_unsigned_t value) override { return add(value); }
    bool number_float(number_float_t value, const string_t&) override { return add(value); }
    bool string(string_t& value) override { return add(std::move(value)); }
    bool binary(binary_t& value) override { return add(std::move(value)); }
    bool start_object(std::size_t) override { return open(json::object()); }
    bool key(string_t& name) override {
        open_.back().key = std::move(name);
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(json::array()); }
    bool end_array() override { return close(); }

    bool parse_error(std::size_t, const std::string& token, const json::exception& e) override {
        const std::string field = fieldPath();
        if (e.id == 406 && !field.empty()) problem = fmt::format("field \"{}\": number {} is out of range", field, token);
        else problem = fmt::format("not valid JSON: {}", withoutTag(e.what()));
        return false;
    }

private:
    struct Open {
        json* value;
        std::string key;  // of the member being read, in an object
    };

    // Places `value` where the parser is: the document itself, the next array element or the
    // member under the last key. Returns where it went.
    json* place(json value) {
        if (open_.empty()) {
            document = std::move(value);
            return &document;
        }
        json& container = *open_.back().value;
        if (container.is_array()) {
            container.push_back(std::move(value));
            return &container.back();
        }
        json& member = container[open_.back().key];
        member = std::move(value);
        return &member;
    }
    bool add(json value) {
        place(std::move(value));
        return true;
    }
    // A container's elements live in its parent, which takes no new element while the
    // container is open, so the pointer stays valid until it closes.
    bool open(json container) {
        open_.push_back({place(std::move(container)), {}});
        return true;
    }
    bool close() {
        open_.pop_back();
        return true;
    }

    std::string fieldPath() const {
        std::string path;
        for (std::size_t i = 0; i < open_.size(); ++i) {
            const Open& o = open_[i];
            // An open container inside is already the array's last element; a plain value
            // being read is not in it yet.
            const bool inner = i + 1 < open_.size();
            if (o.value->is_array()) path += fmt::format("[{}]", o.value->size() - (inner ? 1 : 0));
            else path += (path.empty() ? "" : ".") + o.key;
        }
        return path;
    }

    std::vector<Open> open_;
};

const char* typeName(fs::file_type type) {
    switch (type) {
    case fs::file_type::directory: return "a directory";
    case fs::file_type::fifo: return "a FIFO";
    case fs::file_type::character: return "a character device";
    case fs::file_type::block: return "a block device";
    case fs::file_type::socket: return "a socket";
    default: return "of an unknown kind";
    }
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
        const fs::file_type type = it->status(fileEc).type();
        // A dangling link is an authoring mistake, not something to skip quietly.
        if (fileEc) throw AssetError(fmt::format("{}: cannot read: {}", p.string(), fileEc.message()));
        // Nor is anything else that is not a file: skipped, it would leave the catalogue short of
        // an asset without a word, and read, a FIFO waits for a writer for ever and a device
        // such as /dev/zero never ends.
        if (type != fs::file_type::regular)
            throw AssetError(fmt::format("{}: not a regular file but {}", p.string(), typeName(type)));
        files.push_back(p);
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
    DocumentBuilder builder;
    if (!json::sax_parse(text, &builder)) throw AssetError(fmt::format("{}: {}", file.string(), builder.problem));
    nlohmann::json& doc = builder.document;
    if (!doc.is_object()) {
        throw AssetError(fmt::format("{}: expected a JSON object at top level, found {}", file.string(), doc.type_name()));
    }
    return std::move(doc);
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
