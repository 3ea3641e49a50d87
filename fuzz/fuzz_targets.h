#pragma once
// The bodies of the fuzz targets: each takes one input as the bytes of a file a player or an
// author can edit, and reads it the way the game does. Loading errors the readers promise
// (AssetError, a corrupt prefs file moved aside) are expected outcomes; a crash, a sanitizer
// report, an exception the reader does not promise, or a broken promise about what is kept
// is a finding, and the function aborts with a line saying which.
//
// The same functions back the libFuzzer programs (fuzz/*_fuzzer.cpp) and the regression test
// that replays every input under tests/data/fuzz/<target>/, so an input the fuzzer found
// becomes a test by copying the file there.
//
// Files are written into one scratch folder per process, made on first use under $TMPDIR
// when it is set, otherwise /dev/shm (a prefs save flushes to disk, which on a RAM file
// system costs microseconds instead of milliseconds), otherwise the system temp folder; it
// is removed when the process exits normally.

#include <cstddef>
#include <cstdint>

namespace fuzz {

// One JSON text as the only file of a resource folder, loaded through Resources::loadAll with
// a data asset that tries every getter of AssetReader on a few field names.
void fuzzDataAsset(const std::uint8_t* data, std::size_t size);

// The bytes of prefs.json: loaded, read, one key set, saved and loaded again; what read back
// as an int before the save reads back the same after it.
void fuzzPrefs(const std::uint8_t* data, std::size_t size);

// The bytes of a .ttf file, baked with Font::fromBytes and asked for metrics and kerning.
void fuzzFont(const std::uint8_t* data, std::size_t size);

// A command line: the input split at NUL bytes into arguments, read as the program reads its
// own. Help or a refusal with a message is an expected outcome; what is accepted must be a run
// the program can make.
void fuzzCommandLine(const std::uint8_t* data, std::size_t size);

struct Target {
    const char* name;  // the folder of its inputs, and the program name without "_fuzzer"
    void (*run)(const std::uint8_t* data, std::size_t size);
};

inline constexpr Target kTargets[] = {
    {"data_asset", fuzzDataAsset},
    {"prefs", fuzzPrefs},
    {"font", fuzzFont},
    {"command_line", fuzzCommandLine},
};

}  // namespace fuzz
