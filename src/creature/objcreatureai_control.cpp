// Who may order a creature, whether its will is its own, and the driver's per-tick status checks:
// the cut-scene pace, the dialogue pause, the two berserk stages, a puppet's hold on its master and
// the spells a creature can no longer hold.
#include <algorithm>
#include <cmath>

#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect.h"
#include "game/vangame.h"
#include "net/ckorvanmessage.h"
#include "net/cmessagecreature.h"
#include "object/cgameobjectarray.h"

namespace {

// Conversation actions: a creature running one never stands still for another's conversation.
// The announced id also names the two ids that start a conversation on another machine.
constexpr int16_t DIALOG_ACTIONS[] = {
    CAIAction::DIALOGUE,         CAIAction::STARTDIALOG, CAIAction::STARTDIALOGNOSET, 265, 266, 267,
    CAIAction::STARTDIALOGNONAME};
constexpr int16_t ANNOUNCED_DIALOG_ACTIONS[] = {293, 294};

bool OneOf(int16_t id, const int16_t* ids, size_t count) {
    for (size_t i = 0; i < count; ++i)
        if (ids[i] == id) return true;
    return false;
}

// Matched against both the current and the announced action in CheckDialogWait, so a creature that
// has only announced its departure already counts as leaving.
bool Escaping(int16_t id) { return id == CAIAction::ESCAPEAREA || id == CAIAction::ESCAPEAREADESTROY; }

bool WalkingUninterrupted(int16_t id) {
    return id == CAIAction::MOVETOPOINTNOINTERRUPT || id == CAIAction::MOVETOOBJECTNOINTERRUPT;
}

} // namespace

// Returns 1 when the creature takes orders and 0 at the first test that refuses. A nonzero
// allowRemote skips only the test that this machine controls the creature; the others still apply.
int CGameSprite::Orderable(int allowRemote) const {
    if (m_activeAI == 0 || m_activeImprisonment == 0) return 0;
    if (allowRemote == 0 && !ControlledHere()) return 0;
    const CDerivedStats& stats = GetActiveStats();
    const uint32_t state = stats.GetGeneralState();
    if ((state & STATE_DEAD) != 0 || m_nUnselectableCountdown > 0) return 0;
    const uint8_t allegiance = m_typeAI.m_enemyAlly;
    // Allegiances are compared as ordered numbers: a value above the cutoff is refused here,
    // before the charm test further down looks at the exact allegiance.
    if (allegiance > CAIObjectType::EA_GOODCUTOFF) return 0;
    if ((state & STATE_NO_ORDERS) != 0 || m_bMoraleFailure != 0) return 0;
    // Berserk alone does not take orders away. It needs m_bMoraleBerserk too, which
    // CheckBerserkActive sets and clears, so a berserk creature with that flag clear still obeys.
    if ((state & STATE_BERSERK) != 0 && m_bMoraleBerserk != 0) return 0;
    if ((state & STATE_SLEEPING) != 0) return 0;
    // A creature charmed by an enemy keeps a good allegiance for a while; only the player's own
    // charms give orders.
    if ((state & STATE_CHARMED) != 0 && allegiance != CAIObjectType::EA_CHARMED &&
        allegiance != CAIObjectType::EA_CONTROLED)
        return 0;
    // The two masks are joined, so a single bit from either is enough to refuse.
    if ((state & (STATE_HELD_BUSY | STATE_RANDOM_ACTING)) != 0) return 0;
    const CVanGame* game = Game();
    // While time is stopped, the creature named by m_timeStopCasterId falls through to the normal
    // answer. For another creature the immunity stat alone decides.
    if (game != nullptr && game->m_nTimeStop > 0 && game->m_timeStopCasterId != m_id)
        return stats.GetAtOffset(CDerivedStats::OFFSET_IMMUNETOTIMESTOP) != 0 ? 1 : 0;
    return 1;
}

// Narrower than Orderable: sleep, charm, death and allegiance play no part. Random acting or panic
// answers 1 at once, and berserk counts only together with m_bMoraleBerserk.
int CGameSprite::OutOfControl() const {
    const uint32_t state = GetActiveStats().GetGeneralState();
    if ((state & (STATE_RANDOM_ACTING | STATE_PANIC)) != 0) return 1;
    if ((state & STATE_BERSERK) != 0) return m_bMoraleBerserk != 0 ? 1 : 0;
    return 0;
}

// Works out the step per tick from m_pos towards m_posDest, as fixed-point values with EXACT_SCALE
// fraction bits. The move scale is baked into the result, so a change of scale or destination
// needs another call.
void CGameSprite::ComputeWalkingStep() {
    const int32_t dx = m_posDest.x - m_pos.x;
    const int32_t dy = m_posDest.y - m_pos.y;
    // Vertical pixels count 4/3 on the ground. Unsigned (and 64-bit below) so that a point from
    // a damaged path cannot overflow into undefined arithmetic.
    const auto udx = static_cast<uint32_t>(dx);
    const auto udy = static_cast<uint32_t>(dy);
    // Squared ground distance, with 16/9 being 4/3 squared. For dx 30 and dy 30 this gives 900 *
    // 16 / 9 + 900 = 2500, so d becomes 50.
    const uint32_t ground = udy * udy * 16u / 9u + udx * udx;
    const auto d = static_cast<int32_t>(std::sqrt(static_cast<double>(ground)) + 0.5);
    // The creature stands on its destination. Both steps become zero, and the divisions by d below
    // are never reached with a zero divisor.
    if (d == 0) {
        m_vExactX = 0;
        m_vExactY = 0;
        return;
    }
    // With no animation the scale is 0, which takes the slow branch and yields a zero step. The
    // 64-bit type also keeps the products with fineX and fineY wide.
    const int64_t s = m_animation != nullptr ? m_animation->GetMoveScale() : 0;
    // Multiplying by a power of two, rather than shifting left, keeps a negative offset well
    // defined.
    const int64_t fineX = static_cast<int64_t>(dx) * (int64_t{1} << EXACT_SCALE);
    // The vertical offset is stretched to ground units before scaling, so m_vExactY is in ground
    // units and not in screen pixels.
    const int64_t fineY = static_cast<int64_t>(dy) * 4 / 3 * (int64_t{1} << EXACT_SCALE);
    // A slow walker moves exactly s ground units per tick. With dx 30, dy 30, d 50 and s 5, the
    // step is 5 * 30 / 50 = 3 across and 5 * 40 / 50 = 4 down, a length of 5.
    if (s <= 8) {
        m_vExactX = static_cast<int32_t>(s * fineX / d);
        m_vExactY = static_cast<int32_t>(s * fineY / d);
    } else {
        // A fast walker takes whole steps that land on the point.
        const int64_t n = s > d ? 1 : (d + s / 2) / s;
        // Here n is the number of steps, rounded to nearest: d 50 and s 12 give (50 + 6) / 12 = 4.
        // The s > d case keeps n from reaching zero, as d 5 and s 12 would otherwise give 11 / 12
        // = 0 and a division by zero.
        m_vExactX = static_cast<int32_t>(fineX / n);
        m_vExactY = static_cast<int32_t>(fineY / n);
    }
}

// Swaps the creature's move scale for the cut-scene pace and back again. m_bCutSceneSpeed records
// that the swap is in force and that m_savedMoveScale holds the scale to restore.
void CGameSprite::CheckMoveForCutScenes() {
    if (m_animation == nullptr) return;
    uint8_t pace = CUTSCENE_MOVE_SCALE;
    if (!IsPartyMember()) {
        pace = m_animation->GetMoveScaleDefault();
        if (pace == 0) pace = CUTSCENE_MOVE_SCALE;
    }
    const CVanGame* game = Game();
    const bool cutScene = game != nullptr && game->m_cGameSave.m_inputMode == INPUT_MODE_CUTSCENE_DESTRUCTION;
    if (cutScene) {
        if (m_bCutSceneSpeed == 0) {
            // Saved only on entry. Saving on later ticks would store the cut-scene pace itself and
            // lose the creature's own scale.
            m_savedMoveScale = m_animation->GetMoveScale();
            m_bCutSceneSpeed = 1;
            m_animation->SetMoveScale(pace);
            if (pace != m_savedMoveScale) ComputeWalkingStep();
        } else if (m_animation->GetMoveScale() != pace) {
            // The scale was changed by something else during the cut scene. The pace is put back
            // and the step recomputed, since the old one may have been built from the other scale.
            m_animation->SetMoveScale(pace);
            ComputeWalkingStep();
        }
    } else if (m_bCutSceneSpeed != 0) {
        m_bCutSceneSpeed = 0;
        m_animation->SetMoveScale(m_savedMoveScale);
        // Speed effects were held off meanwhile: the next pass applies them again.
        m_bEffectsChanged = 1;
        if (pace != m_savedMoveScale) ComputeWalkingStep();
    }
}

// Returns 1 if the creature should stand still for a conversation. Otherwise it clears
// m_nDialogWait and returns 0, so a wait that is broken off starts again from zero.
int CGameSprite::CheckDialogWait() {
    const int16_t current = m_curAction.m_actionId;
    const int16_t announced = m_nAnnouncedActionId;
    const size_t dialogs = sizeof(DIALOG_ACTIONS) / sizeof(DIALOG_ACTIONS[0]);
    const size_t announcedDialogs = sizeof(ANNOUNCED_DIALOG_ACTIONS) / sizeof(ANNOUNCED_DIALOG_ACTIONS[0]);
    // The announced action is tested beside the current one, so a creature about to leave, talk or
    // walk uninterrupted is exempt before that action becomes its current one.
    const bool busy = m_bEscapingArea == 1 || Escaping(current) || Escaping(announced) ||
                      OneOf(current, DIALOG_ACTIONS, dialogs) || OneOf(announced, DIALOG_ACTIONS, dialogs) ||
                      OneOf(announced, ANNOUNCED_DIALOG_ACTIONS, announcedDialogs) || WalkingUninterrupted(current) ||
                      WalkingUninterrupted(announced);
    if (!busy && (AllowSpecialStates() != 0 || m_bInDialog != 0)) return 1;
    m_nDialogWait = 0;
    return 0;
}

void CGameSprite::CheckForBerserkStage2() {
    // Spreads the work: a creature gets through once in STATUS_CHECK_PERIOD counts, at a point
    // fixed by its id, so creatures with neighbouring ids check on different ticks.
    if (static_cast<uint32_t>(m_nAIUpdateCount) % STATUS_CHECK_PERIOD !=
        static_cast<uint32_t>(m_id) % STATUS_CHECK_PERIOD)
        return;
    const CDerivedStats& stats = GetActiveStats();
    // Needs stage one present and stage two absent. The second test keeps further copies from
    // being added while the stage is running.
    if (stats.GetAtOffset(CDerivedStats::OFFSET_BERSERKSTAGE1) == 0 ||
        stats.GetAtOffset(CDerivedStats::OFFSET_BERSERKSTAGE2) != 0)
        return;
    Item_effect_st block;
    CGameEffect::ClearItemEffect(&block, OPCODE_BERSERK_STAGE2);
    CGameEffect* effect = CGameEffect::DecodeEffect(&block, CPoint(-1, -1), -1, CPoint(-1, -1), -1);
    if (effect == nullptr) return;
    effect->m_param2 = 1;
    effect->m_timing = CGameEffect::EFFECTTYPE_EXPIRE;
    // An expiring effect's duration is the world time at which it ends: the stage lasts from now.
    const CVanGame* game = Game();
    const uint32_t now = game != nullptr ? game->m_worldTimer.m_gameTime : 0;
    effect->m_duration = static_cast<int32_t>(now + BERSERK_STAGE2_TICKS);
    AddEffect(effect, EFFECT_LIST_TIMED, 1, 1);
}

// Decides m_bMoraleBerserk, which Orderable and OutOfControl read. The tests above the period
// check act on every call; the search for an enemy runs only once per period, and the last answer
// stands in between.
void CGameSprite::CheckBerserkActive() {
    if (AllowSpecialStates() == 0) {
        m_bMoraleBerserk = 0;
        return;
    }
    // Stage two sets the flag without looking for an enemy, so this must come before the search,
    // which would clear it when nobody is near.
    if (GetActiveStats().GetAtOffset(CDerivedStats::OFFSET_BERSERKSTAGE2) != 0) {
        m_bMoraleBerserk = 1;
        return;
    }
    if (m_pArea == nullptr) {
        m_bMoraleBerserk = 0;
        return;
    }
    if (static_cast<uint32_t>(m_nAIUpdateCount) % STATUS_CHECK_PERIOD !=
        static_cast<uint32_t>(m_id) % STATUS_CHECK_PERIOD)
        return;
    if (GetVertListType() != CGameObject::LIST_FRONT) {
        m_bMoraleBerserk = 0;
        return;
    }
    const CAIObjectType enemies = GetAIType()->GetEnemyOf();
    const int32_t enemy = m_pArea->GetNearest(m_id, enemies, GetVisualRange(), GetTerrainTable(), 1,
                                              GetCanSeeInvisible() ? 1 : 0, 0, 0, 1);
    m_bMoraleBerserk = enemy != -1 ? 1 : 0;
}

// Runs on the puppet but writes mostly to its master. The puppet's own stats name the master and
// the type of hold, and the effects are written into the master's m_derivedStats anew on each
// call.
void CGameSprite::CheckPuppetMaster() {
    const CDerivedStats& stats = GetActiveStats();
    const int32_t masterId = stats.GetAtOffset(CDerivedStats::OFFSET_PUPPETMASTERID);
    if (masterId == -1) return;
    CGameObject* object = nullptr;
    if (CGameObjectArray::GetShare(masterId, &object) != CGameObjectArray::SUCCESS || object == nullptr) return;
    SuggestPuppetControl(*object);
    if (object->GetObjectType() != TYPE_SPRITE) return;
    auto* master = static_cast<CGameSprite*>(object);
    CDerivedStats& masterStats = master->m_derivedStats;
    // A dead puppet clears its type from the master, marks itself for removal and has the master's
    // effects applied again. Returning here keeps the hold below from being renewed.
    if ((stats.GetGeneralState() & STATE_DEAD) != 0) {
        masterStats.SetAtOffset(CDerivedStats::OFFSET_PUPPETTYPE, 0);
        m_bRemoveSelf = 1;
        master->m_bEffectsChanged = 1;
        return;
    }
    const int32_t type = stats.GetAtOffset(CDerivedStats::OFFSET_PUPPETMASTERTYPE);
    masterStats.SetAtOffset(CDerivedStats::OFFSET_PUPPETTYPE, type);
    if (type == PUPPET_MASTER_HIDDEN) {
        // The image message is posted only when the master is not yet shown as invisible or its
        // overlay changed. Without this test a message would go out on every call. The state bit
        // below is set regardless.
        if (master->m_bInvisibilityShown == 0 || master->m_bOverlayChanged != 0)
            Post(new CMessageVisualEffect(CMessageVisualEffect::KIND_IMAGE, 1, master->m_id, master->m_id));
        masterStats.SetGeneralState(masterStats.GetGeneralState() | STATE_IMPROVED_INVISIBLE);
        master->m_bInvisibilityShown = 1;
    } else if (type == PUPPET_MASTER_HELD) {
        masterStats.SetAtOffset(CDerivedStats::OFFSET_PUPPETID, m_id);
        if (master->m_bDisturbed != 0) {
            // A blow breaks the master's concentration: the puppet goes, the master is free.
            m_bRemoveSelf = 1;
            master->m_bEffectsChanged = 1;
        } else {
            masterStats.SetGeneralState(masterStats.GetGeneralState() | STATE_HELPLESS);
            masterStats.SetAtOffset(CDerivedStats::OFFSET_HELD, 1);
            master->AddPortraitIcon(PORTRAIT_ICON_PUPPET_HELD);
        }
    }
}

void CGameSprite::SuggestPuppetControl(const CGameObject& master) {
    CKorvanQuorin* app = g_pKorvanQuorin;
    if (app == nullptr || !app->IsMultiplayer() || master.m_remotePlayerID == app->m_cNetwork.m_idLocalPlayer) return;
    const CVanGame* game = Game();
    // The two portrait lookups serve different ends: this one only tests that the master has a
    // portrait, while the fixed-order number below indexes the controller table and is therefore
    // range-checked.
    if (game == nullptr || game->GetCharacterPortraitNum(master.m_id) == -1) return;
    const int slot = game->GetFixedOrderCharacterPortraitNum(master.m_id);
    if (slot < 0 || slot >= CMultiplayerSettings::MAX_CHARACTERS) return;
    // The master's player is offered the puppet.
    app->m_cKorvanMessage.ObjectControlSuggestion(game->m_multiplayerSettings.m_characterControllers[slot], m_id);
}

int CGameSprite::GetMageCapacity(int level) const {
    if (level < 0 || level >= CDerivedStats::MEMORIZATION_MAGE_LEVELS) return 0;
    // One table holds both books, priest levels first, so mage level 0 sits at index
    // MEMORIZATION_PRIEST_LEVELS. Levels count from zero, and one out of range has no capacity.
    return m_derivedStats.m_memorization[CDerivedStats::MEMORIZATION_PRIEST_LEVELS + level].m_count;
}

int CGameSprite::GetPriestCapacity(int level) const {
    if (level < 0 || level >= CDerivedStats::MEMORIZATION_PRIEST_LEVELS) return 0;
    return m_derivedStats.m_memorization[level].m_count;
}

// Brings memorized spells down to the current capacity, level by level. Sorcerers and shamans go
// by counts in their own book; the other entries stay in the list and only lose the lowest flag
// bit.
void CGameSprite::CheckSpellLoss() {
    static constexpr uint16_t PRIEST_BOOK = 0;
    static constexpr uint16_t MAGE_BOOK = 1;
    const uint8_t classId = GetAIType()->GetClass();
    const CResRef anySpell;
    for (int level = 0; level < MAGE_LEVELS; ++level) {
        const int capacity = GetMageCapacity(level);
        if (classId == CAIObjectType::C_SORCERER) {
            // These calls number levels from one, hence level + 1. Only one decrement is requested
            // per level and call, so a larger excess takes several calls to work off.
            if (capacity < SorcererSpellCount(level + 1, anySpell)) SorcererSpellDecrement(level + 1, anySpell, 1);
            continue;
        }
        const int count = m_memorizedSpells[SpellLevelIndex(MAGE_BOOK, static_cast<uint16_t>(level))].GetCount();
        // Walks back from the last entry, so the earliest ones are kept: with 5 entries and
        // capacity 3, indices 4 and 3 are cleared and 0 to 2 stay.
        for (int index = count - 1; index >= capacity && index >= 0; --index)
            if (CCreatureFileMemorizedSpell* entry = GetMemorizedSpellMage(level, index)) entry->m_flags &= ~0x1u;
    }
    for (int level = 0; level < PRIEST_LEVELS; ++level) {
        const int capacity = GetPriestCapacity(level);
        if (classId == CAIObjectType::C_SHAMAN) {
            if (capacity < ShamanSpellCount(level + 1, anySpell)) ShamanSpellDecrement(level + 1, anySpell, 1);
            continue;
        }
        const int count = m_memorizedSpells[SpellLevelIndex(PRIEST_BOOK, static_cast<uint16_t>(level))].GetCount();
        for (int index = count - 1; index >= capacity && index >= 0; --index)
            if (CCreatureFileMemorizedSpell* entry = GetMemorizedSpellPriest(level, index)) entry->m_flags &= ~0x1u;
    }
}

// Adding an icon already listed does nothing, so CheckPuppetMaster can ask for the same one on
// every call without filling the list.
void CGameSprite::AddPortraitIcon(int32_t icon) {
    if (!IsOnPortraitIconList(icon)) m_portraitIcons.push_back(icon);
}

void CGameSprite::RemovePortraitIcon(int32_t icon) {
    m_portraitIcons.erase(std::remove(m_portraitIcons.begin(), m_portraitIcons.end(), icon), m_portraitIcons.end());
}

bool CGameSprite::IsOnPortraitIconList(int32_t icon) const {
    for (const int32_t shown : m_portraitIcons)
        if (shown == icon) return true;
    return false;
}
