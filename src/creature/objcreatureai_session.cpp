// The AI driver's steps that depend on the session around the creature: the party sent to the
// arena's home area, the cursor item a reloaded multiplayer creature hands to the inventory
// screen, the fatigue that the time since the last rest brings, and the once-per-100 clock of
// the modal states.
#include "animation/objanimation.h"
#include "app/Quorin.h"
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "creature/citem.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect.h"
#include "game/vangame.h"
#include "net/cmessageai.h"
#include "net/cmessagecreature.h"
#include "net/cmessagetext.h"
#include "rules/cruletables.h"
#include "screens/vanscreeninventory.h"
#include "screens/vanscreenworld.h"

namespace {

// The machine states in which fatigue keeps quiet and moves no rest time.
bool QuietMode(uint32_t mode) {
    return mode == CGameSprite::INPUT_MODE_QUIET_A || mode == CGameSprite::INPUT_MODE_QUIET_B ||
           mode == CGameSprite::INPUT_MODE_NO_ENCUMBRANCE || mode == CGameSprite::INPUT_MODE_QUIET_C;
}

} // namespace

// Each call sends this creature on its way if it is a party member other than the protagonist and
// stands in some area other than the gathering one. Arriving there ends the requests, because the
// area check then returns early.
void CGameSprite::GatherPartyInArena() {
    if (CQuorin::ENGINE_MODE != 1 || g_pKorvanQuorin == nullptr) return;
    const CScreenWorld* world = g_pKorvanQuorin->GetEngineWorld();
    CVanGame* game = Game();
    if (world == nullptr || game == nullptr || world->m_bGatherParty == 0 ||
        world->m_nGatherAttempts > CScreenWorld::GATHER_ATTEMPTS - 1)
        return;
    if (game->GetProtagonist() == m_id || !IsPartyMember() || m_pArea == nullptr ||
        m_pArea->m_resRef == CResRef(CScreenWorld::GATHER_AREA))
        return;
    CAIAction leave;
    leave.m_actionId = CAIAction::LEAVEAREALUA;
    // The mask leaves 0 to 32767 and the shift turns that into 0 to 15: a roll of 20000 gives 9.
    leave.m_int1 = (rand() & 0x7FFF) >> 11;
    leave.m_string1 = CScreenWorld::GATHER_AREA;
    leave.m_point = CPoint(GATHER_POINT_X, GATHER_POINT_Y);
    leave.m_flags |= 0x1;
    Post(new CMessageAddAction(leave, m_id, m_id));
}

// The held item passes to the inventory screen once per creature. The flag is set after the screen
// has been found, so a call made without a screen changes nothing and a later one can still
// succeed.
void CGameSprite::HandOverCursorItem() {
    if (m_equipment.m_heldItem == nullptr || m_bCursorItemHanded != 0 || !InMultiplayerSession() || !ControlledHere())
        return;
    CScreenInventory* inventory = g_pKorvanQuorin->GetEngineInventory();
    if (inventory == nullptr) return;
    m_bCursorItemHanded = 1;
    // The screen's previous item is deleted before its pointer is overwritten, and the creature's
    // pointer is cleared afterwards, so that the item has one owner.
    delete inventory->m_pTempItem;
    inventory->m_pTempItem = m_equipment.m_heldItem;
    m_equipment.m_heldItem = nullptr;
}

// Compares the fatigue due since the last rest with the stored value. A lower stored value is
// raised by an effect, a higher one moves the rest time back, and equal values need nothing.
void CGameSprite::CheckFatigue() {
    CVanGame* game = Game();
    if (game == nullptr || !IsPartyMember()) return;
    // The id shifts the turn on which a creature is checked, so members with different remainders
    // do this work on different updates. The unsigned casts keep both remainders from being
    // negative.
    if (static_cast<uint32_t>(m_nAIUpdateCount) % FATIGUE_PERIOD != static_cast<uint32_t>(m_id) % FATIGUE_PERIOD)
        return;
    const uint32_t now = game->m_worldTimer.m_gameTime;
    const uint32_t units = (now - m_nLastRestTime) / TICKS_PER_FATIGUE_UNIT;
    const int64_t bonus = game->m_ruleTables.GetConFatigueBonus(
        static_cast<unsigned char>(GetActiveStats().GetAtOffset(CDerivedStats::OFFSET_CON)));
    // Signed 64-bit arithmetic lets a bonus exceed the units without wrapping: 3 units with a
    // bonus of 5 give 0, and 9 units give 4.
    const int64_t level = std::max<int64_t>(0, static_cast<int64_t>(units) - bonus);
    const int64_t stored = m_baseStats.m_fatigue;
    const uint32_t mode = game->m_cGameSave.m_inputMode;

    if (stored < level) {
        Item_effect_st block;
        CGameEffect::ClearItemEffect(&block, static_cast<uint16_t>(OPCODE_FATIGUE));
        CGameEffect* fatigue = CGameEffect::DecodeEffect(&block, m_pos, m_id, CPoint(-1, -1), -1);
        if (fatigue == nullptr) return;
        // This is the new level itself, not the increase: a stored 2 and a level of 4 send 4.
        fatigue->m_param1 = static_cast<int32_t>(std::min<int64_t>(level, INT32_MAX));
        fatigue->m_param2 = 1;
        fatigue->m_timing = CGameEffect::EFFECTTYPE_PERMANENT;
        // Immune to fatigue: no luck penalty, icon or line either.
        if (GetActiveStats().m_cImmunitiesEffect.OnList(fatigue) != 0) {
            delete fatigue;
            return;
        }
        Post(new CMessageAddEffect(fatigue, CMessage::SEND, 0, m_id, m_id));
        // The level is capped at 255 for the table lookup, while the effect above keeps the full
        // value.
        const int32_t penalty = game->m_ruleTables.m_fatigueModifiers.GetAtLong(
            CPoint(0, static_cast<int32_t>(std::min<int64_t>(level, 255))));
        m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_LUCK,
                                   m_derivedStats.GetAtOffset(CDerivedStats::OFFSET_LUCK) + penalty);
        if (penalty != 0) {
            // The icon also marks that the player has been told, so the feedback line is not
            // repeated while it is on the list.
            if (!QuietMode(mode) && !IsOnPortraitIconList(PORTRAIT_ICON_FATIGUED)) {
                AddPortraitIcon(PORTRAIT_ICON_FATIGUED);
                FeedBack(FEEDBACK_FATIGUED, 0, 0, 0, 0xFFFFFFFF, 0, CString());
            }
            if (level > TIRED_LEVEL) SayTired();
        } else if (level > TIRED_LEVEL && !QuietMode(mode)) {
            SayTired();
        }
    } else if (stored > level) {
        // An effect raised the stored fatigue: the rest time moves back to match it.
        if (QuietMode(mode)) return;
        // A stored 6 against a computed 4 puts the last rest six units before now. With a bonus of
        // 0 the next check then starts from 6 and finds the two equal.
        m_nLastRestTime = now - static_cast<uint32_t>(stored) * TICKS_PER_FATIGUE_UNIT;
        if (stored > TIRED_LEVEL) SayTired();
    }
}

// While the world screen blocks banter or has an interaction pending, the line is dropped and not
// kept for later. Having no world screen does not hold it back.
void CGameSprite::SayTired() {
    const CScreenWorld* world = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetEngineWorld() : nullptr;
    if (world != nullptr &&
        (world->m_nBanterBlockTime > 0 || world->m_bBanterBlockFlag != 0 || world->m_nPendingInteraction > 0))
        return;
    Post(new CMessagePlaySound(1, 1, SOUND_TIRED, m_id, m_id));
}

// Runs once per 100 ticks, shifted by the id: creature 250 acts at ticks 50, 150, 250 and so on.
void CGameSprite::CheckModal() {
    if (m_nNormalizedTicks % 100 != static_cast<uint32_t>(m_id) % 100) return;
    // The period is counted before the checks below, so it advances even when a blocking state or
    // stopped time keeps the modal action from running.
    ++m_nModalPeriods;
    if ((GetActiveStats().GetGeneralState() & MODAL_BLOCKING_STATES) != 0) return;
    // Stopped time holds back everyone except its caster and creatures immune to it.
    const CVanGame* game = Game();
    if (game != nullptr && game->m_nTimeStop > 0 && game->m_timeStopCasterId != m_id &&
        GetActiveStats().GetAtOffset(CDerivedStats::OFFSET_IMMUNETOTIMESTOP) == 0)
        return;
    // Party members notice secret doors whatever they keep up.
    if (IsPartyMember()) NoticeSecretDoors();
    switch (m_nModalState) {
    case MODAL_BATTLESONG:
    case MODAL_SONG:
        SingBattleSong();
        break;
    case MODAL_FIND_TRAPS:
        SearchForTraps();
        break;
    case MODAL_STEALTH:
        KeepStealth();
        break;
    case MODAL_TURN_UNDEAD:
        TurnUndead();
        break;
    default:
        break;
    }
}

// -- What the effect pass tells the other machines.

void CGameSprite::TakeAnimation(uint16_t animationId) {
    // Equipment comes off while the old animation is still in place and goes back on once the new
    // one exists, so this call must enclose the whole exchange.
    UnequipAll(1);
    // Flying creatures leave no footprint on the search map. The old animation has to be asked
    // before it is deleted, and the new one decides for itself below, so a change between walking
    // and flying keeps removal and entry paired.
    const bool standing = m_pArea != nullptr && (m_animation == nullptr || m_animation->GetListType() != LIST_FLIGHT);
    if (standing) RemoveObjectSearch();
    delete m_animation;
    m_animation =
        CGameAnimationType::SetAnimationType(animationId, m_baseStats.m_colors, static_cast<uint16_t>(m_nDirection));
    if (m_pArea != nullptr && m_animation != nullptr && m_animation->GetListType() != LIST_FLIGHT) AddObjectSearch(0);
    EquipAll(1);
    if (m_pArea != nullptr) JumpToPoint(m_pos, 1, 1, 0, 0);
}

// Asking for the state the creature is already in changes nothing, so it is neither entered twice
// nor removed when absent.
void CGameSprite::MoveOnVisibilityMap(bool onMap) {
    if (m_pArea == nullptr) return;
    const bool there = m_pArea->m_visibility.IsCharacterIdOnMap(m_id);
    if (!onMap) {
        if (there) LeaveSight(m_pArea);
        return;
    }
    if (there) return;
    // Records the position at which the creature is entered on the visibility map; the same value
    // is passed to AddCharacter.
    m_posVisibility = m_pos;
    m_pArea->m_visibility.AddCharacter(m_posVisibility, m_id, GetVisibleTerrainTable(), m_visualRange,
                                       m_visibilityData);
    if (IsPartyMember()) TakePartyShare(m_pArea);
}

int16_t CGameSprite::GetTurnUndeadLevel() const {
    const CDerivedStats& stats = GetActiveStats();
    const uint8_t classId = m_typeAI.m_class;
    // A paladin turns as if two levels lower, but not below 0: level 7 gives 5 and level 1 gives
    // 0. Other classes use their priest level.
    if (classId == CAIObjectType::C_PALADIN)
        return static_cast<int16_t>(std::max(0, static_cast<int>(stats.GetLevel(classId, classId)) - 2));
    return static_cast<int16_t>(stats.GetPriestLevel(classId));
}

// The multiplier comes from the rule tables by type, derived stats and kit; without a game it is
// 0.
int16_t CGameSprite::GetBackstabDamageMultiplier() {
    const CVanGame* game = Game();
    if (game == nullptr) return 0;
    return static_cast<int16_t>(
        game->m_ruleTables.GetBackstabMultiplier(m_typeAI, m_derivedStats, m_baseStats.GetKit()));
}

int16_t CGameSprite::GetLayOnHandsAmount() {
    const CVanGame* game = Game();
    if (game == nullptr) return 0;
    // The active stats are const here, and the cast lets them be passed to the rule table's
    // parameter.
    return static_cast<int16_t>(
        game->m_ruleTables.GetLayOnHandsAmount(m_typeAI, const_cast<CDerivedStats&>(GetActiveStats())));
}
