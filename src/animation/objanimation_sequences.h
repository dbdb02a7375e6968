#pragma once

#include <cstdint>

// The sequences an animation plays, by the numbers creatures, scripts and saved games use.
inline constexpr int16_t SEQ_ATTACK = 0, SEQ_AWAKE = 1, SEQ_CAST = 2, SEQ_CONJURE = 3, SEQ_DAMAGE = 4, SEQ_DIE = 5,
                         SEQ_HEAD_TURN = 6, SEQ_READY = 7, SEQ_SHOOT = 8, SEQ_TWITCH = 9, SEQ_WALK = 10,
                         SEQ_ATTACK_SLASH = 11, SEQ_ATTACK_BACKSLASH = 12, SEQ_ATTACK_JAB = 13, SEQ_EMERGE = 14,
                         SEQ_HIDE = 15, SEQ_SLEEP = 16;
