#include "animation/objanimation.h"

int32_t CGameAnimationType::MIRROR_BAM = 0;
