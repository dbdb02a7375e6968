// The colour a creature's outline is drawn in: its side, its selection and its morale, white
// while it talks, and the grey or sepia look of a stopped time or a toned area over it all.
#include "animation/objanimation.h"

#include <cstdlib>

#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "video/QuVidPal.h"

namespace {

// The input modes of a conversation: the creature at the centre of the view talks.
constexpr uint32_t INPUT_MODE_DIALOG = 0x182;
constexpr uint32_t INPUT_MODE_DIALOG_LOCKED = 0x502;
// Both limits are inclusive distances to either side of the centre, which makes a box of 31 by 23
// positions.
constexpr int32_t CENTRE_REACH_X = 15;
constexpr int32_t CENTRE_REACH_Y = 11;
// An unselectable party member with this flag keeps its own colour.
constexpr int32_t UNSELECTABLE_KEEPS_COLOUR = 0x4;
constexpr uint32_t OPAQUE = 0xFF000000;

// Colours hold red in the lowest byte, then green, then blue. Rgb(255, 0, 0) is thus 0xFF0000FF.
uint32_t Channel(uint32_t colour, int shift) { return (colour >> shift) & 0xFF; }
uint32_t Rgb(uint32_t red, uint32_t green, uint32_t blue) { return OPAQUE | red | green << 8 | blue << 16; }

bool InCombat(const CGameArea* area) {
    // Either counter is enough: battle music beyond its dead zone after the song, or a running
    // combat count.
    return area != nullptr && (area->m_battleSongCounter > CGameArea::BATTLE_SONG_COUNTER_POST_SONG_DEAD_ZONE ||
                               area->m_combatCounter > 0);
}

// The speaker is found by position alone: in a dialogue mode, any creature close enough to the
// middle of the view passes.
bool AtConversationCentre(const CGameSprite& sprite, const CVanGame& game) {
    const uint32_t mode = game.m_cGameSave.m_inputMode;
    if ((mode != INPUT_MODE_DIALOG && mode != INPUT_MODE_DIALOG_LOCKED) || sprite.m_pArea == nullptr) return false;
    const CVantorix& view = sprite.m_pArea->m_cVantorix;
    int32_t x = 0;
    int32_t y = 0;
    view.GetViewPosition(x, y);
    const int32_t centreX = x + view.m_rectViewPort.Width() / 2;
    const int32_t centreY = y + view.m_rectViewPort.Height() / 2;
    return std::abs(sprite.m_pos.x - centreX) <= CENTRE_REACH_X && std::abs(sprite.m_pos.y - centreY) <= CENTRE_REACH_Y;
}

// The colour of the creature's side and state, before the time tones.
uint32_t SideColor(const CGameSprite& sprite, const CVanGame* game) {
    // The order of the tests decides the colour. Morale comes before side, and the sides with a
    // colour of their own come before the numeric range that would otherwise claim them.
    const uint8_t side = sprite.m_liveTypeAI.m_enemyAlly;
    const uint32_t state = sprite.GetActiveStats().GetGeneralState();
    // Panic is enough by itself, but the berserk state counts only together with the morale
    // berserk flag.
    const bool blocked = sprite.m_bMoraleFailure != 0 || (state & CGameSprite::STATE_PANIC) != 0 ||
                         ((state & CGameSprite::STATE_BERSERK) != 0 && sprite.m_bMoraleBerserk != 0);
    if (blocked) return CGameAnimationType::PC_MORALE_FAILURE_COLOR;
    if (side <= CAIObjectType::EA_GOODCUTOFF) {
        if (side == CAIObjectType::EA_GOODBUTBLUE) return CGameAnimationType::NEUTRAL_COLOR;
        if (side == CAIObjectType::EA_GOODBUTRED) return CGameAnimationType::ENEMY_COLOR;
        // Plain means the standard colours rather than the creature's main cloth colour: when the
        // option is off, or in combat with a combat UI setting above 1.
        const bool plain = game == nullptr || game->m_options.m_bColorCircles == 0 ||
                           (InCombat(sprite.m_pArea) && game->m_options.m_nCombatUI > 1);
        const uint32_t personal =
            CVidPalette::RANGE_COLORS[sprite.m_baseStats.m_colors[CCreatureFileHeader::COLOR_MAIN_CLOTH]];
        if (sprite.m_bSelected != 0) {
            if (plain) return CGameAnimationType::PC_SELECTED_COLOR;
            // Mixes 70 percent of the channel with 30 percent white, 765 being 3 * 255. A channel
            // of 100 becomes 146, and 255 stays 255, so no channel can spill into the next.
            const auto lighten = [personal](int shift) { return (7 * Channel(personal, shift) + 765) / 10; };
            return Rgb(lighten(0), lighten(8), lighten(16));
        }
        // In multiplayer, a creature of another player's counts as not controlled.
        const bool foreign = g_pKorvanQuorin != nullptr && g_pKorvanQuorin->IsMultiplayer() &&
                             sprite.m_remotePlayerID != g_pKorvanQuorin->m_cNetwork.m_idLocalPlayer;
        if (foreign ||
            (sprite.m_nUnselectableCountdown != 0 && (sprite.m_unselectableFlags & UNSELECTABLE_KEEPS_COLOUR) == 0))
            return CGameAnimationType::PC_NONECONTROLED_COLOR;
        if (plain) {
            const int correction = game != nullptr ? static_cast<int>(game->m_options.m_nBrightnessCorrection) : 0;
            // Brightness correction darkens the green: 5 gives 93, and from 19 on the result would
            // be negative and is held at 0.
            const int green = 128 - 7 * correction;
            return OPAQUE + (static_cast<uint32_t>(green > 0 ? green : 0) << 8);
        }
        const auto darken = [personal](int shift) {
            // The fraction is cut off, so a channel of 101 becomes 80.
            return static_cast<uint32_t>(static_cast<float>(Channel(personal, shift)) * 0.8f);
        };
        return Rgb(darken(0), darken(8), darken(16));
    }
    if (side == CAIObjectType::EA_ARENAPC) return CGameAnimationType::PC_NONECONTROLED_COLOR;
    if (side < CAIObjectType::EA_EVILCUTOFF) return CGameAnimationType::NEUTRAL_COLOR;
    if (side == CAIObjectType::EA_EVILBUTGREEN) return CGameAnimationType::PC_COLOR;
    if (side == CAIObjectType::EA_EVILBUTBLUE) return CGameAnimationType::NEUTRAL_COLOR;
    return CGameAnimationType::ENEMY_COLOR;
}

} // namespace

// Works in two stages: first the talking or side colour, then the tone of a stopped time or a
// sepia area over it. Without a sprite the talking colour is returned.
uint32_t CGameAnimationType::HighlightColor(CGameSprite* sprite) {
    if (sprite == nullptr) return TALKING_COLOR;
    const CVanGame* game = Game();
    uint32_t colour = 0;
    if ((game != nullptr && AtConversationCentre(*sprite, *game)) || sprite->m_nTalkingCounter > 0)
        colour = TALKING_COLOR;
    else
        colour = SideColor(*sprite, game);
    // The one who stopped time and creatures immune to it keep their colour, and this exempts them
    // from the sepia tone as well.
    if (game == nullptr || sprite->m_id == game->m_timeStopCasterId ||
        sprite->GetActiveStats().m_statBlock.m_immuneToTimeStop != 0)
        return colour;
    // Three channels are summed but divided by four, so the grey is darker than the average: white
    // gives 765 >> 2 = 191, the highest possible value.
    const uint32_t grey = (Channel(colour, 0) + Channel(colour, 8) + Channel(colour, 16)) >> 2;
    // The multiplication copies the grey into all three channels, 191 becoming 0xBFBFBF. A stopped
    // time takes precedence over sepia.
    if (game->m_nTimeStop > 0) return OPAQUE + grey * 0x010101;
    if (game->m_nSepiaToneCounter > 0) {
        // Sepia raises red and lowers blue: grey 191 gives 212, 191, 159. Greys of 32 or less end
        // with no blue instead of wrapping around.
        const uint32_t red = grey + 21 < 255 ? grey + 21 : 255;
        const uint32_t blue = grey > 32 ? grey - 32 : 0;
        return Rgb(red, grey, blue);
    }
    return colour;
}
