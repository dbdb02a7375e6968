// The resource types and sequence numbers the animation tests name, shared so the test files
// that use them can be compiled together.
#pragma once

#include <cstdint>

inline constexpr int BAM_TYPE = 1000;
inline constexpr int INI_TYPE = 2050;

inline constexpr int16_t SEQ_ATTACK = 0, SEQ_AWAKE = 1, SEQ_CAST = 2, SEQ_CONJURE = 3, SEQ_DAMAGE = 4, SEQ_DIE = 5,
                         SEQ_HEAD_TURN = 6, SEQ_READY = 7, SEQ_SHOOT = 8, SEQ_TWITCH = 9, SEQ_WALK = 10,
                         SEQ_ATTACK_SLASH = 11, SEQ_ATTACK_BACKSLASH = 12, SEQ_ATTACK_JAB = 13, SEQ_EMERGE = 14,
                         SEQ_HIDE = 15, SEQ_SLEEP = 16;
