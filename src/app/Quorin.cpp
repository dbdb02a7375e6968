#include "app/Quorin.h"

#include "core/QuDataTypes.h"

CQuorin* g_pQuorin = nullptr;

CQuorin::CQuorin() {}

CQuorin::~CQuorin() {}

CRes* CQuorin::AllocResObject(int type) {
    // Each engine-read type gets its reader class here as those classes arrive; until
    // then every type is served by the base, which accepts any bytes.
    switch (type) {
    case 1:    // bmp
    case 4:    // wav
    case 5:    // wfx
    case 6:    // plt
    case 1000: // bam
    case 1003: // tis
    case 1004: // mos
    case 1028: // pvrz
    case 1029: // glsl
    case 1034: // ttf
    case 1035: // png
    default:
        return new CRes();
    }
}
