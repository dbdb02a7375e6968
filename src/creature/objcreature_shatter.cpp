// The body of a creature breaking apart at a messy death: its new picture and the flying pieces.
#include <algorithm>
#include <cstdlib>

#include "animation/objanimation.h"
#include "creature/cgamechunk.h"
#include "creature/objcreature.h"
#include "fx/cblood.h"

namespace {

constexpr uint16_t PICTURE_HEAP = 0x100;
constexpr uint16_t PICTURE_BLOOD = 0x230;
constexpr uint8_t COLOUR_GORE = 70;
constexpr uint8_t COLOUR_ICE = 71;
constexpr uint8_t COLOUR_STONE = 72;
constexpr uint16_t GORE_PIECES[] = {0x210, 0x200, 0x200, 0x220, 0x220, 0x240, 0x240};
constexpr int HIGHEST_PIECE = -452;
constexpr uint8_t PIECE_LIFE = 128;
constexpr uint8_t PIECE_FADE = 32;

int Draw() { return std::rand() & 0x7FFF; }

// One, two or three times the bounces left: how hard the body or a piece is thrown up.
int32_t Throw(uint8_t bounces) { return ((Draw() * 3 >> 15) + 1) * bounces; }

} // namespace

void CGameSprite::Shatter(uint8_t kind) {
    CRect frame;
    CPoint reference;
    if (m_animation != nullptr) m_animation->CalculateFxRect(frame, reference, m_posZ);
    const int height = reference.y;
    m_posZ = -(height / 2);
    m_bBouncing = 1;
    m_nVerticalSpeed = Throw(m_nBouncesLeft);
    if (m_pArea == nullptr) return;

    uint16_t picture = 0;
    uint8_t colour = 0;
    switch (kind) {
    case SHATTER_ICE:
        picture = PICTURE_HEAP;
        colour = COLOUR_ICE;
        break;
    case SHATTER_STONE:
    case SHATTER_DISINTEGRATE:
        picture = PICTURE_HEAP;
        colour = COLOUR_STONE;
        break;
    case SHATTER_GORE:
        picture = PICTURE_BLOOD;
        colour = COLOUR_GORE;
        break;
    default:
        return;
    }
    m_baseStats.m_animationType = picture;
    std::fill(std::begin(m_baseStats.m_colors), std::end(m_baseStats.m_colors), colour);
    delete m_animation.m_animation;
    m_animation = CGameAnimationType::SetAnimationType(picture, m_baseStats.m_colors, 0);

    int pieces = 0;
    if (kind == SHATTER_ICE || kind == SHATTER_STONE) pieces = (Draw() >> 11) + 10;
    if (kind == SHATTER_GORE) pieces = static_cast<int>(std::size(GORE_PIECES));
    for (int piece = 0; piece < pieces; ++piece) {
        const uint16_t id = kind == SHATTER_GORE ? GORE_PIECES[piece] : PICTURE_HEAP;
        const int32_t speed = Throw(m_nBouncesLeft);
        const int start = std::max(HIGHEST_PIECE, -(height / 5) - ((Draw() * ((3 * height) / 5)) >> 15));
        const int vy = ((Draw() * 7) >> 15) - 3;
        const int vx = ((Draw() * 7) >> 15) - 3;
        // The piece lives in the object table and the area's front list; one the table refuses
        // stands nowhere and is ours to delete.
        auto* chunk = new CGameChunk(id, m_baseStats.m_colors, CString(), m_pArea, m_pos, CPoint(vx, vy), start, speed,
                                     PIECE_LIFE, PIECE_FADE);
        if (chunk->m_id == -1) delete chunk;
    }
    if (kind == SHATTER_GORE) AddBlood(0, 0, CBlood::EXPLODING_DEATH);
}
