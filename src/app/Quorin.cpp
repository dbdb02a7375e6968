#include "app/Quorin.h"

#include "core/QuDataTypes.h"
#include "core/QuResText.h"

CQuorin* g_pQuorin = nullptr;

CQuorin::CQuorin() { g_pQuorin = this; }

CQuorin::~CQuorin() {
    if (g_pQuorin == this) g_pQuorin = nullptr;
}

CRes* CQuorin::AllocResObject(int type) {
    // The media types the engine itself reads. Image, sound and font readers join this
    // switch as they arrive; until then those types are served by the base, which
    // accepts any bytes.
    switch (type) {
    case 5: // wfx
        return new CResBinary();
    case 1029: // glsl
        return new CResText();
    case 1:    // bmp
    case 4:    // wav
    case 6:    // plt
    case 1000: // bam
    case 1003: // tis
    case 1004: // mos
    case 1028: // pvrz
    case 1034: // ttf
    case 1035: // png
    default:
        return new CRes();
    }
}
