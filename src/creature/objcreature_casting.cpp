// What a creature does for the spell actions: facing, sequences, the casting sound, glow and
// effects.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>

#include "animation/objanimationmonster.h"
#include "app/Quorin.h"
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "audio/QuSound.h"
#include "creature/citem.h"
#include "creature/cspell.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect.h"
#include "game/vangame.h"
#include "net/cmessageai.h"
#include "net/cmessageareaobject.h"
#include "net/cmessagecreature.h"

namespace {

// The opcodes of the casting glows.
constexpr uint16_t OPCODE_CASTING_GLOW = 140;
constexpr uint16_t OPCODE_SPARKLE = 41;
// Casting animations 9..16 are the glows of the schools, with a casting sound each.
constexpr uint16_t GLOW_FIRST = 9;
constexpr uint16_t GLOW_LAST = 16;
// The sound channel of casting sounds.
constexpr int CASTING_SOUND_CHANNEL = 4;
// The automatic-speed switch of the casting glows.
constexpr int AUTOMATED_CASTING_GLOWS = 5;
// Effect flag of an effect handed to a group.
constexpr uint32_t EFFECT_FLAG_GROUP = 0x4;

// The two parameters of an item effect block.
void PutEffectParameters(Item_effect_st& block, int32_t first, int32_t second) {
    for (int i = 0; i < 4; ++i) {
        block.m_bytes[CGameEffect::ITEM_EFFECT_PARAM1 + i] =
            static_cast<uint8_t>(static_cast<uint32_t>(first) >> (8 * i));
        block.m_bytes[CGameEffect::ITEM_EFFECT_PARAM2 + i] =
            static_cast<uint8_t>(static_cast<uint32_t>(second) >> (8 * i));
    }
}

// The sparkle colour (first parameter) of the sparkle animations 17..34.
int32_t SparkleColour(uint16_t animation) {
    switch (animation) {
    case 17:
    case 19:
    case 26:
    case 28:
        return 2;
    case 18:
    case 27:
        return 1;
    case 20:
    case 29:
        return 4;
    case 21:
    case 30:
        return 5;
    case 22:
    case 31:
        return 11;
    case 23:
    case 32:
        return 6;
    case 24:
    case 33:
        return 7;
    case 25:
    case 34:
        return 8;
    default:
        return -1;
    }
}

} // namespace

int16_t CGameSprite::GetDirection(const CPoint& from, const CPoint& to) {
    // Wide: effect records can aim at any point, and 27 times a large distance overflows 32 bits.
    const int64_t dx = std::abs(static_cast<int64_t>(to.x) - from.x);
    const int64_t dy = std::abs(static_cast<int64_t>(to.y) - from.y);
    if (to.x == from.x) {
        if (to.y > from.y) return 0;
        if (to.y < from.y) return 8;
        return 0;
    }
    const bool west = to.x < from.x;
    const bool south = to.y >= from.y;
    // The sectors, most horizontal first; a point on a boundary takes the earlier sector.
    int sector;
    if (6 * dx >= 27 * dy)
        sector = 0;
    else if (16 * dx >= 27 * dy)
        sector = 1;
    else if (38 * dx >= 24 * dy)
        sector = 2;
    else if (38 * dx >= 7 * dy)
        sector = 3;
    else
        sector = 4;
    static constexpr int16_t WEST_SOUTH[] = {4, 3, 2, 1, 0};
    static constexpr int16_t WEST_NORTH[] = {4, 5, 6, 7, 8};
    static constexpr int16_t EAST_SOUTH[] = {12, 13, 14, 15, 0};
    static constexpr int16_t EAST_NORTH[] = {12, 11, 10, 9, 8};
    if (west) return south ? WEST_SOUTH[sector] : WEST_NORTH[sector];
    return south ? EAST_SOUTH[sector] : EAST_NORTH[sector];
}

int16_t CGameSprite::GetDirection(const CPoint& to) const {
    // Screen height to ground height, held to 32 bits for points far outside any area.
    const auto ground = [](int32_t y) {
        return static_cast<int32_t>(std::clamp<int64_t>(4 * static_cast<int64_t>(y) / 3, INT32_MIN, INT32_MAX));
    };
    const CPoint from(m_pos.x, ground(m_pos.y));
    const CPoint scaled(to.x, ground(to.y));
    if (from.x == scaled.x && from.y == scaled.y) return to == m_pos ? m_nNewDirection : 0;
    return GetDirection(from, scaled);
}

void CGameSprite::PlayCastingSound(const CResRef& name, bool stopFirst) {
    if (stopFirst) m_sndCasting.Stop();
    m_sndCasting.SetChannel(CASTING_SOUND_CHANNEL, reinterpret_cast<uintptr_t>(m_pArea));
    m_sndCasting.SetResRef(name, 1, 1);
    m_sndCasting.Play(m_pos.x, m_pos.y, 0, 0);
    Post(new CMessagePlaySoundRef(name, CASTING_SOUND_CHANNEL, 1, m_id, m_id));
}

void CGameSprite::ApplyCastingEffect(CSpell* spell, const Spell_ability_st* ability, const CPoint& point) {
    if (spell == nullptr || ability == nullptr) return;
    const int32_t time = GetActiveStats().GetCastingTime(CSpell::AbilityCastingTime(ability));
    const uint16_t animation = spell->GetAnimationType();
    const CString sound = CastingSoundName(time, m_baseStats.m_sex, spell->GetCasterType(), animation);
    if (time > 0 && !sound.IsEmpty()) PlayCastingSound(CResRef(sound), false);

    // The glow lasts the casting time and four ticks more.
    Item_effect_st block;
    bool glows = true;
    if (animation >= GLOW_FIRST && animation <= GLOW_LAST) {
        CGameEffect::ClearItemEffect(&block, OPCODE_CASTING_GLOW);
        PutEffectParameters(block, 0, animation);
    } else if (const int32_t colour = SparkleColour(animation); colour != -1) {
        CGameEffect::ClearItemEffect(&block, OPCODE_SPARKLE);
        PutEffectParameters(block, colour, 3);
    } else {
        glows = false;
    }
    const CVanGame* game = Game();
    const bool invisible = (GetActiveStats().GetGeneralState() & STATE_INVISIBLE) != 0;
    // The glows are among the effects the session turns off while the game runs slowly.
    const bool disabled = game != nullptr && (game->m_options.m_automatedState[AUTOMATED_CASTING_GLOWS] != 0 ||
                                              game->m_options.m_bDisableCastingGlows != 0);
    if (glows && !invisible && !disabled) {
        CGameEffect* glow = CGameEffect::DecodeEffect(&block, point, m_id, CPoint(-1, -1), -1);
        if (glow != nullptr) {
            const uint32_t now = game != nullptr ? game->m_worldTimer.m_gameTime : 0;
            glow->m_timing = CGameEffect::EFFECTTYPE_EXPIRE;
            glow->m_duration = static_cast<int32_t>(now + 10 * static_cast<uint32_t>(std::max(time, 0)) + 4);
            Post(new CMessageAddEffect(glow, CMessage::SEND, 0, m_id, m_id));
        }
    }

    for (int index = 0; index < spell->GetCastingEffectNo(); ++index) {
        CGameEffect* effect = spell->GetCastingEffect(index);
        if (effect == nullptr) continue;
        effect->m_sourcePoint = m_pos;
        effect->m_targetPoint = m_pos;
        effect->m_sourceId = m_id;
        effect->m_targetId = m_id;
        DeliverCastingEffect(effect);
    }
}

void CGameSprite::DeliverCastingEffect(CGameEffect* effect) {
    CVanGame* game = Game();
    CGameArea* area = m_pArea;
    switch (effect->m_target) {
    case 1:
    case 9:
        Post(new CMessageAddEffect(effect, CMessage::SEND, 0, m_id, m_id));
        return;
    case 3:
        effect->m_flags |= EFFECT_FLAG_GROUP;
        ApplyEffectToParty(effect);
        break;
    case 4:
    case 5:
    case 8:
        effect->m_flags |= EFFECT_FLAG_GROUP;
        if (area != nullptr)
            area->ApplyEffect(effect, effect->m_target == 5 ? 1 : 0, 0, 0, effect->m_target == 8 ? this : nullptr);
        break;
    case 6:
    case 7:
        effect->m_flags |= EFFECT_FLAG_GROUP;
        if (effect->m_target == 6 && game != nullptr && game->GetCharacterPortraitNum(m_id) != -1)
            ApplyEffectToParty(effect);
        else if (area != nullptr)
            area->ApplyEffect(effect, 0, 1, GetAIType()->m_specifics, nullptr);
        break;
    default:
        break;
    }
    delete effect;
}

void CGameSprite::ApplyCastingEffectPost(CSpell* spell, const Spell_ability_st* ability) {
    if (spell == nullptr || ability == nullptr) return;
    PlayCastingSound(spell->GetCastingSound(), true);
}
