// libFuzzer program for data assets; the body is shared with the regression test.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::fuzzDataAsset(data, size);
    return 0;
}
