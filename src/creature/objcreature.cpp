#include "creature/objcreature.h"

uint32_t CGameSprite::EXPERIENCE_STARTING = 89000;
uint32_t CGameSprite::EXPERIENCE_CAP = 161000;
uint32_t CGameSprite::EXPERIENCE_STARTING25 = 2500000;
uint32_t CGameSprite::EXPERIENCE_CAP_KV2 = 2950000;
