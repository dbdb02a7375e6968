// The creature object CGameSprite. For now it holds the experience limits of new characters,
// which the game session takes from its start-area table (CVanGame::SetStartArea2DA); the
// creature itself arrives with the creature core. Main thread only.
#pragma once

#include <cstdint>

class CGameSprite {
  public:
    // The experience a new character starts with, and the most it may gain, in the main
    // campaign and in the expansion. Program-wide; the start-area table replaces them.
    static uint32_t EXPERIENCE_STARTING;
    static uint32_t EXPERIENCE_CAP;
    static uint32_t EXPERIENCE_STARTING25;
    static uint32_t EXPERIENCE_CAP_KV2;
};
