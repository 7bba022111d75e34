// The libFuzzer entry of one target; VECTRIS_FUZZ_TARGET names the function it drives.
#include "fuzz/targets/FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzTargets::VECTRIS_FUZZ_TARGET(data, size);
    return 0;
}
