#pragma once
// The resource folder: authored data assets as JSON files under `<assets>/Resources/<folder>/`,
// one asset per file, named after the file.
//
// Loading is all-or-nothing. A file that does not parse, is not a JSON object, lacks a required
// field or has a wrongly typed one stops the load with an AssetError whose message names the
// file, the field and the problem, e.g.
//   assets/Resources/SquadCards/rifleman.json: field "projectileSpeed": expected a number, found string
// and no partly filled catalogue is ever returned. A missing folder is an error too, and so is
// a `*.json` name that is no regular file (a directory, a FIFO, a link to a device); an empty
// folder is an empty catalogue. The program's top level catches AssetError, prints its one
// message and exits non-zero: a game running on half its data would fail later and far from
// the cause.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/assets/asset_error.h"
#include "engine/assets/asset_reader.h"
#include "engine/assets/data_asset.h"

namespace engine {

class Resources {
public:
    // The directory that holds the per-kind folders, i.e. `<assets>/Resources`.
    static void setRoot(std::filesystem::path root);
    static const std::filesystem::path& root();

    // One T per `*.json` file of `root()/folder`, in file-name byte order (so the catalogue
    // order never depends on the file system). T is default-constructible, derives from
    // DataAsset and has `void read(const AssetReader&)`; `name` is set from the file name
    // (without `.json`) before read() runs. Throws AssetError.
    template <class T> static std::vector<std::unique_ptr<T>> loadAll(const std::string& folder) {
        static_assert(std::is_base_of_v<DataAsset, T>, "data assets derive from engine::DataAsset");
        std::vector<std::unique_ptr<T>> assets;
        forEachFile(folder, [&assets](const std::string& name, const AssetReader& reader) {
            auto asset = std::make_unique<T>();
            asset->name = name;
            asset->read(reader);
            assets.push_back(std::move(asset));
        });
        return assets;
    }

private:
    using FileVisitor = std::function<void(const std::string& name, const AssetReader& reader)>;
    // Parses each file of the folder in order and hands it to `visit`; any failure, including
    // one raised inside `visit`, ends the walk with an AssetError naming the file.
    static void forEachFile(const std::string& folder, const FileVisitor& visit);
};

}  // namespace engine
