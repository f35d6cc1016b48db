// The libFuzzer entry of one target; KQ_FUZZ_TARGET names its function.
#include "tests/fuzz/FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return kqfuzz::KQ_FUZZ_TARGET(data, size);
}
