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

// Every field of the 492-byte VVC; the bytes the engine does not read stay 0.
struct CVvcFile {
    std::string bam;
    std::string secondBam;
    uint32_t displayFlags = 0;
    uint32_t sequenceFlags = 0;
    int32_t offsetX = 0, offsetY = 0;
    uint32_t offsetFlags = 0;
    int32_t frameRate = 15;
    int32_t directionCount = 1;
    int32_t sequenceDirection = 0;
    uint32_t facingMode = 0;
    std::string paletteBitmap;
    int32_t height = 0;
    int32_t lightWidth = 0, lightHeight = 0;
    uint32_t lightBrightness = 0;
    int32_t duration = 0;
    int32_t firstSequence = 1;
    int32_t middleSequence = 0;
    int32_t currentSequence = 0;
    std::string startSound;
    std::string loopSound;
    std::string alphaBam;
    int32_t endSequence = 0;
    std::string endSound;
};

inline std::vector<unsigned char> WriteVvc(const CVvcFile& file) {
    CByteWriter out;
    out.Fixed("VVC ", 4).Fixed("V1.0", 4).Fixed(file.bam, 8).Fixed(file.secondBam, 8);
    out.U32(file.displayFlags).U32(0).U32(file.sequenceFlags).U32(0);
    out.I32(file.offsetX).I32(file.offsetY).U32(file.offsetFlags).I32(file.frameRate);
    out.I32(file.directionCount).I32(file.sequenceDirection).U32(file.facingMode).Fixed(file.paletteBitmap, 8);
    out.I32(file.height).I32(file.lightWidth).I32(file.lightHeight).U32(file.lightBrightness).I32(file.duration);
    out.Zeros(8).I32(file.firstSequence).I32(file.middleSequence).I32(file.currentSequence).U32(0);
    out.Fixed(file.startSound, 8).Fixed(file.loopSound, 8).Fixed(file.alphaBam, 8).I32(file.endSequence);
    out.Fixed(file.endSound, 8);
    out.Zeros(492 - out.Size());
    return out.Data();
}
