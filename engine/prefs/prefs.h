#pragma once
// Preferences: small integer settings and progress (such as the chapter reached) kept between
// runs in one JSON object file, `prefs.json`, under the user's data directory.
//
// A save never leaves a half-written file behind: the text goes to `prefs.json.tmp`, is
// flushed to disk and then renamed over the old file, so a crash or a full disk keeps either
// the old or the new content whole; the file keeps its permission bits. The temporary is made
// anew for each save: one that a killed run left is removed when the store is opened, and
// anything else in its place (a link, a FIFO, another user's file) makes the save fail. A file that cannot be
// read or understood (also one nested far deeper than any store writes) is moved aside to
// `prefs.json.corrupt`, or `prefs.json.corrupt.1`, `.2`... when that is taken (for a human to
// look at, and out of reach of the next save), and the store starts empty, so a bad file never
// stops the game. Entries this build does not understand (not integers) are kept as they are
// and written back on save. A number past what a double holds (1e400) is no reason to lose the
// file: it reads as the largest double of its sign, a bad value of its key and nothing more.
//
// Game code reads preferences from static places, so there is one process-wide current store
// (`Prefs::current()`); the program installs the one for its data directory at start-up and
// tests install their own.

#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace engine {

// `$XDG_DATA_HOME/ringsquad` when that is set to an absolute path, otherwise
// `$HOME/.local/share/ringsquad` (the home directory comes from the user database when HOME is
// unset). Empty when no home directory can be found at all.
std::filesystem::path defaultDataDir();

class Prefs {
public:
    // The store writes an object of settings one level deep; what an older or newer build left
    // inside an entry is kept, so some room is allowed. A file nested deeper (the store's own
    // object counts as one level) is no file of ours and is treated as corrupt: writing it out
    // again would recurse once per level.
    static constexpr int kMaxNesting = 32;
    // The file's text as the store parses it: every number too large for a double (1e400, or a
    // 400-digit integer) written as the largest double of its sign, a bad value of its key
    // rather than a reason for the parser to refuse the whole file.
    static std::string withHugeNumbersBounded(const std::string& text);

    // An in-memory store with no file: reads and writes work, save() reports failure.
    Prefs();
    // Reads `dir/prefs.json` if it exists; a missing file is an empty store.
    explicit Prefs(std::filesystem::path dir);
    ~Prefs();
    Prefs(Prefs&&) noexcept;
    Prefs& operator=(Prefs&&) noexcept;
    Prefs(const Prefs&) = delete;
    Prefs& operator=(const Prefs&) = delete;

    // `fallback` when the key is absent or its value is not an integer that fits an int.
    int getInt(const std::string& key, int fallback = 0) const;
    void setInt(const std::string& key, int value);
    // True for any stored value, integer or not.
    bool hasKey(const std::string& key) const;

    // Writes the whole store to disk (creating the directory if needed). On failure logs one
    // error naming the path and the OS error, leaves the previous file as it was and returns
    // false; never throws.
    bool save();

    const std::filesystem::path& dir() const { return dir_; }
    // `dir/prefs.json`, or empty for an in-memory store.
    std::filesystem::path file() const;

    // The store game code reads; an in-memory store until one is installed.
    static Prefs& current();
    // Installs `prefs` as the current store (the caller keeps it alive while installed);
    // nullptr puts the built-in in-memory store back.
    static void setCurrent(Prefs* prefs);

private:
    void load();

    std::filesystem::path dir_;
    std::unique_ptr<nlohmann::json> values_;  // always a JSON object
    mutable std::set<std::string> warnedKeys_;  // so a bad entry read every frame warns once
};

}  // namespace engine
