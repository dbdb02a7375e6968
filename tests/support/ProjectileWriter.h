// A writer of projectile resources (type 1021) for the projectile tests, the fuzz seeds and the
// sample's projectiles: the header, the drawn part at 0x100 and the area part at 0x200, every
// field the engine reads set, every other byte 0; the result can be cut or padded to any size.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ByteWriter.h"

struct CProjectileFile {
    // Header.
    uint16_t kind = 2;
    uint16_t speed = 20;
    uint32_t behaviour = 0;
    std::string fireSound;
    std::string arrivalSound;
    std::string travelEffect;
    uint16_t sparkleColor = 0;
    uint16_t touchRange = 0;
    uint32_t extended = 0;
    uint32_t textRef = 0xFFFFFFFF;
    uint32_t color = 0;
    uint16_t colorSpeed = 0;
    uint16_t screenShake = 0;
    uint16_t ids[4] = {};
    std::string resRef1;
    std::string resRef2;
    uint32_t bounceCount = 0;
    // The drawn part.
    uint32_t bamFlags = 0;
    std::string animation;
    std::string shadow;
    uint8_t sequence = 0;
    uint8_t shadowSequence = 0;
    uint16_t lightIntensity = 0;
    int16_t lightWidth = 0;
    int16_t lightHeight = 0;
    std::string paletteBitmap;
    uint8_t rangeColors[7] = {};
    uint8_t smokePeriod = 0;
    uint8_t smokeColors[7] = {};
    uint8_t directions = 1;
    uint16_t smokeAnimation = 0;
    std::string trails[3];
    uint16_t trailPeriods[3] = {};
    uint32_t trailFlags = 0;
    // The area part (area flags with the ray count in the high word).
    uint32_t areaFlags = 0;
    uint16_t triggerRadius = 0;
    uint16_t explosionRadius = 0;
    std::string explosionSound;
    uint16_t frequency = 0;
    uint16_t fragmentAnimation = 0;
    uint16_t secondaryProjectile = 0;
    uint8_t repetitions = 0;
    uint8_t explosionEffect = 0;
    uint8_t explosionColor = 0;
    uint16_t explosionProjectile = 0;
    std::string explosionAnimation;
    uint16_t coneWidth = 0;
    uint16_t rayRotation = 0;
    std::string spreadAnimation;
    std::string edgeAnimation;
    std::string areaSound;
    uint32_t areaFlagsEx = 0;
    uint16_t diceCount = 0;
    uint16_t diceSides = 0;
    uint16_t granularity = 0;
    uint16_t granularityDivider = 0;
    // The size of the resource written: the whole 0x300 bytes, or cut or padded to this.
    size_t size = 0x300;

    std::vector<unsigned char> Build() const {
        CByteWriter w;
        w.Fixed("PRO ", 4).Fixed("V1.0", 4).U16(kind).U16(speed).U32(behaviour);
        w.Fixed(fireSound, 8).Fixed(arrivalSound, 8).Fixed(travelEffect, 8);
        w.U16(sparkleColor).U16(touchRange).U32(extended).U32(textRef).U32(color).U16(colorSpeed).U16(screenShake);
        for (uint16_t id : ids)
            w.U16(id);
        w.Fixed(resRef1, 8).Fixed(resRef2, 8).U32(bounceCount);
        w.Zeros(0x100 - w.Data().size());
        w.U32(bamFlags).Fixed(animation, 8).Fixed(shadow, 8).U8(sequence).U8(shadowSequence).U16(lightIntensity);
        w.U16(static_cast<uint16_t>(lightWidth)).U16(static_cast<uint16_t>(lightHeight)).Fixed(paletteBitmap, 8);
        for (uint8_t colour : rangeColors)
            w.U8(colour);
        w.U8(smokePeriod);
        for (uint8_t colour : smokeColors)
            w.U8(colour);
        w.U8(directions).U16(smokeAnimation);
        for (const std::string& trail : trails)
            w.Fixed(trail, 8);
        for (uint16_t period : trailPeriods)
            w.U16(period);
        w.U32(trailFlags);
        w.Zeros(0x200 - w.Data().size());
        w.U32(areaFlags).U16(triggerRadius).U16(explosionRadius).Fixed(explosionSound, 8);
        w.U16(frequency).U16(fragmentAnimation).U16(secondaryProjectile).U8(repetitions).U8(explosionEffect);
        w.U8(explosionColor).U8(0).U16(explosionProjectile).Fixed(explosionAnimation, 8).U16(coneWidth);
        w.U16(rayRotation).Fixed(spreadAnimation, 8).Fixed(edgeAnimation, 8).Fixed(areaSound, 8).U32(areaFlagsEx);
        w.U16(diceCount).U16(diceSides).U16(granularity).U16(granularityDivider);
        w.Zeros(0x300 - w.Data().size());
        std::vector<unsigned char> bytes = w.Data();
        bytes.resize(size, 0);
        return bytes;
    }
};
