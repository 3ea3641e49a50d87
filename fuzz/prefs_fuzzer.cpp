// libFuzzer program for the prefs file; the body is shared with the regression test.
#include <cstddef>
#include <cstdint>

#include "engine/core/log.h"
#include "fuzz/fuzz_targets.h"

// Nearly every input is a corrupt file or holds entries that are not ints, and the store warns
// about each: on the console that buries libFuzzer's own lines. The warnings are still made,
// so the code that writes them is fuzzed too.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::log::setConsoleLevel(spdlog::level::off);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::fuzzPrefs(data, size);
    return 0;
}
