// One libFuzzer program per target: GLINT_FUZZ_TARGET names the body (fuzz_targets.h).
#include "fuzz/fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return glint::fuzz::GLINT_FUZZ_TARGET(data, size);
}
