// What conversations ask of a creature.
#include "creature/objcreature.h"

#include "video/QuVidPal.h"

uint32_t CGameSprite::GetNameColor() const {
    return CVidPalette::RANGE_COLORS[m_baseStats.m_colors[CCreatureFileHeader::COLOR_MAIN_CLOTH]];
}

int CGameSprite::GetDialogIndex(const CResRef& dialog) const {
    if (!dialog.IsValid()) return -1;
    if (m_dialog == dialog) return 0;
    if (m_secondDialog == dialog) return 1;
    return -1;
}
