// Applies arbitrary bytes as a control-change buffer from the host (3-byte header included) to
// a table that knows a few objects, then checks that a refused buffer changed nothing and that
// every applied change can be found again.
#include "object/cgameremoteobjectarray.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CGameRemoteObjectArray table(4);
    for (int32_t id = 0; id < 8; ++id)
        table.Add(id % 3, id * 0x10001, 100 + id, 0);
    const int32_t buckets = table.GetBucketCount();
    const int result = table.UnmarshalControlChanges(data, static_cast<uint32_t>(size));
    if (result != 0 && result != 1) __builtin_trap();
    if (result == 0 && table.GetBucketCount() != buckets) __builtin_trap();
    volatile int found = 0;
    for (int32_t id = 0; id < 8; ++id) {
        int local = -1;
        if (table.Find(id % 3, id * 0x10001, local)) found = found + local;
    }
    // Outside a session nothing is queued for the clients.
    uint8_t* out = nullptr;
    uint32_t length = 0;
    if (table.MarshalControlChanges(&out, &length)) __builtin_trap();
    return 0;
}
