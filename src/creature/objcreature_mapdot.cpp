// The creature as the area map shows it: a small ellipse in the colour of its side, selection
// and controller, the picked character blinking.
#include <algorithm>

#include "app/ckorvanengine.h"
#include "app/ckorvanquorin.h"
#include "creature/cobjectmarker.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "screens/vanscreenmap.h"
#include "video/QuVidPal.h"
#include "video/QuVideo.h"

namespace {

// Works out a creature's map colour and draws its dot. RenderToMapScreen drives the rest: it
// converts the world position to map coordinates, takes a colour from GetMapScreenColor and a size
// from MapDotAxes, then hands both to the video mode. GetMapScreenColor passes its result through
// BlinkColor when the creature's portrait is the picked one, with the engine's frame counter as
// the clock. The global engine pointers may be null, so they are tested before use.
CKorvanEngine* ActiveScreen() {
    return g_pKorvanQuorin != nullptr ? dynamic_cast<CKorvanEngine*>(g_pKorvanQuorin->GetActiveEngine()) : nullptr;
}

} // namespace

// Each channel runs through four equal quarters: from 0 up to its own value, on to 255, back to
// its value, then down to 0. A channel of 100 stands at 177 halfway through the second quarter
// (100 + 155 / 2). Bits above the low 24 are dropped. The period must be at least 4, because a
// quarter of it is the divisor.
uint32_t CGameSprite::BlinkColor(uint32_t colour, uint32_t counter) {
    constexpr uint32_t period = CMarker::PICKED_FLASH_PERIOD;
    constexpr uint32_t quarter = period / 4;
    const uint32_t t = counter % period;
    const auto channel = [t](uint32_t c) -> uint32_t {
        if (t < quarter) return c * t / quarter;
        if (t < period / 2) return c + (255 - c) * (t - quarter) / quarter;
        if (t < 3 * quarter) return 255 - (255 - c) * (t - period / 2) / quarter;
        return c - c * (t - 3 * quarter) / quarter;
    };
    return (channel(colour & 0xFF) & 0xFF) | (channel((colour >> 8) & 0xFF) & 0xFF) << 8 |
           (channel((colour >> 16) & 0xFF) & 0xFF) << 16;
}

uint32_t CGameSprite::GetMapScreenColor() {
    const CVanGame* game = Game();
    // A portrait of -1 means there is none; both later comparisons exclude it, so a screen that
    // also reports -1 cannot match.
    const int portrait = game != nullptr ? game->GetCharacterPortraitNum(m_id) : -1;
    CKorvanEngine* screen = ActiveScreen();
    const bool chosen = screen != nullptr && portrait != -1 && portrait == screen->GetSelectedCharacter(0);
    uint32_t colour = CMarker::NEUTRAL_COLOR;
    switch (m_typeAI.m_enemyAlly) {
    case CAIObjectType::EA_PC:
    case CAIObjectType::EA_FAMILIAR:
    case CAIObjectType::EA_ALLY:
    case CAIObjectType::EA_CHARMED:
    case CAIObjectType::EA_CONTROLED:
    case CAIObjectType::EA_GOODCUTOFF:
        // Morale failure outranks both controller and selection, so a panicking creature looks the
        // same whether chosen or not.
        if (m_bMoraleFailure != 0)
            colour = CMarker::PC_MORALE_FAILURE_COLOR;
        else if (IsForeignPlayers() || m_nUnselectableCountdown != 0)
            colour = chosen ? CMarker::PC_NONECONTROLED_SELECTED_COLOR : CMarker::PC_NONECONTROLED_COLOR;
        else
            colour = chosen ? CMarker::PC_SELECTED_COLOR : CMarker::PC_COLOR;
        break;
    case CAIObjectType::EA_ENEMY:
    case CAIObjectType::EA_CHARMEDPC:
        colour = CMarker::ENEMY_COLOR;
        break;
    default:
        break;
    }
    // Applied last, so the blink modulates whichever side colour was chosen, neutral and enemy
    // included.
    if (screen != nullptr && portrait != -1 && portrait == screen->GetPickedCharacter() && g_pKorvanQuorin != nullptr)
        colour = BlinkColor(colour, g_pKorvanQuorin->m_nFrameCount);
    return colour;
}

// The width term is held at 3 or more before scaling, and the shift rounds down first, so both
// results are multiples of 4. A space of 3 gives 12 by 8; a space of 7 gives 20 by 20.
CSize CGameSprite::MapDotAxes(int32_t personalSpace) {
    return CSize(4 * std::max(3, personalSpace - 2), 4 * ((3 * personalSpace) >> 2));
}

void CGameSprite::RenderToMapScreen(const CRect& mapRect, const CPoint& position) {
    const CVanGame* game = Game();
    if (game != nullptr && game->m_cGameSave.m_bDeathmatch != 0 && IsForeignPlayers()) return;
    CVidMode* mode = g_pQuorin != nullptr ? g_pQuorin->GetVidMode() : nullptr;
    if (mode == nullptr || g_pKorvanQuorin == nullptr) return;
    const CScreenMap* map = g_pKorvanQuorin->m_pEngineMap;
    const CPoint onMap = map != nullptr ? map->WorldToMap(position) : position;
    // The centre is made relative to the map rectangle because the clip below starts at 0,0; the
    // two must share that origin.
    const CPoint centre(onMap.x - mapRect.left, onMap.y - mapRect.top);
    const CRect clip(0, 0, mapRect.Width(), mapRect.Height());
    uint32_t colour = mode->ApplyBrightnessContrast(GetMapScreenColor());
    // This option replaces the colour computed above, so side, selection and blink no longer show.
    if (game != nullptr && game->m_options.m_bColorCircles != 0) {
        const uint32_t personal =
            CVidPalette::RANGE_COLORS[m_baseStats.m_colors[CCreatureFileHeader::COLOR_MAIN_CLOTH]];
        // The cap keeps a channel inside its byte when the three are packed: 100 becomes 150,
        // while 200 would be 300 and stops at 255.
        const auto brighter = [](uint32_t c) { return std::min<uint32_t>(255, static_cast<uint32_t>(c * 1.5)); };
        colour =
            brighter(personal & 0xFF) | brighter((personal >> 8) & 0xFF) << 8 | brighter((personal >> 16) & 0xFF) << 16;
    }
    mode->BKRenderEllipse(centre, MapDotAxes(GetPersonalSpace()), clip, colour);
}
