// libFuzzer program for the command line; the body is shared with the regression test.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::fuzzCommandLine(data, size);
    return 0;
}
