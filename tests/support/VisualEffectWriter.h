// Writers of visual effect files: VEF scores (two lists of 224-byte components) and VVC
// animation descriptions (the fields an effect animation reads, the rest 0).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ByteWriter.h"

struct CVefComponent {
    int32_t start = 0;
    int32_t interval = 0;
    uint32_t kind = 1; // 1 animation, 2 visual effect, else a sound
    std::string name;
    uint32_t flags = 0;
};

// List A then list B behind the 24-byte header.
inline std::vector<unsigned char> WriteVef(const std::vector<CVefComponent>& listA,
                                           const std::vector<CVefComponent>& listB = {}) {
    CByteWriter out;
    const uint32_t offsetA = 0x18;
    const uint32_t offsetB = offsetA + static_cast<uint32_t>(listA.size()) * 224;
    out.Fixed("VEF ", 4).Fixed("V2.0", 4).U32(offsetA).U32(static_cast<uint32_t>(listA.size()));
    out.U32(offsetB).U32(static_cast<uint32_t>(listB.size()));
    for (const auto* list : {&listA, &listB})
        for (const CVefComponent& c : *list)
            out.I32(c.start).U32(0).I32(c.interval).U32(c.kind).Fixed(c.name, 8).U32(c.flags).Zeros(224 - 0x1C);
    return out.Data();
}

struct CVvcFile {
    std::string bam;
    uint32_t sequenceFlags = 0;
    int32_t offsetX = 0, offsetY = 0;
    int32_t frameRate = 15;
    int32_t height = 0;
    int32_t duration = 0;
    int32_t firstSequence = 1;
};

inline std::vector<unsigned char> WriteVvc(const CVvcFile& file) {
    CByteWriter out;
    out.Fixed("VVC ", 4).Fixed("V1.0", 4).Fixed(file.bam, 8).Zeros(8).U32(0).U32(0).U32(file.sequenceFlags).U32(0);
    out.I32(file.offsetX).I32(file.offsetY).U32(0).I32(file.frameRate).I32(1).I32(0).U32(0).Zeros(8);
    out.I32(file.height).Zeros(12).I32(file.duration).Zeros(8).I32(file.firstSequence);
    out.Zeros(492 - out.Size());
    return out.Data();
}
