// The libFuzzer program of one target, named at build time by KV3_FUZZ_TARGET.
#include <cstdio>
#include <cstdlib>

#include "foundation/GLog.h"
#include "fuzz/FuzzTarget.h"

// libvorbis keeps about 5.7 KB for some damaged Ogg Vorbis streams that
// libsndfile refuses in sf_open_virtual (those whose header pages pass their
// checksum): left out of the campaigns' leak reports by that one function,
// or the sounds campaign would stop at its first such input.
extern "C" const char* __lsan_default_suppressions() { return "leak:vorbis_info_init\n"; }

namespace {
const KV3::fuzz::FuzzTarget* g_target = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_target = KV3::fuzz::FindFuzzTarget(KV3_FUZZ_TARGET);
    if (!g_target) {
        std::fprintf(stderr, "no fuzz target named %s\n", KV3_FUZZ_TARGET);
        std::abort();
    }
    KV3::fuzz::FuzzSetUp();
    // Log lines go nowhere: no file can be made below /dev/null, and a line
    // that cannot be written is dropped.
    KV3::GLog_SetDirectory(u"/dev/null");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    KV3::fuzz::FuzzFeed(*g_target, data, size);
    return 0;
}
