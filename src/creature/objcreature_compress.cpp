// A span of game time passing for a creature at once (rests, travel, an area revisited): its
// timers, intoxication, morale, pose, orders and schedule move on; a party member regroups
// behind its leader; a creature outside the party goes home and recovers after a long rest; old
// corpses and expired creatures leave.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "app/Quorin.h"
#include "app/ckorvanengine.h"
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect.h"
#include "effect/cgameeffect_hp.h"
#include "game/vangame.h"
#include "net/cmessagecreature.h"
#include "rules/cruletables.h"
#include "script/caitrigger.h"

namespace {

constexpr uint32_t SPAN_TIMERS_ONLY = 900; // a minute: only the timers move on
// Compared inclusively: a creature that is dead when the span is exactly one hour still lies there
// afterwards.
constexpr uint32_t SPAN_CORPSE = CTimerWorld::TIMESCALE_MSEC_PER_HOUR;
// The trigger a compressed span leaves for a creature that goes on resting.
constexpr int16_t TRIGGER_TIME_PASSED = 147;
constexpr int32_t HEAL_OPCODE = 17;
// The largest signed 32-bit value. LongRest passes it as the amount to heal, so it need not work
// out how many hit points are missing.
constexpr int32_t HEAL_FULL = 0x7FFFFFFF;
// Creature flag: the corpse stays however long it lies.
constexpr uint32_t FLAG_KEEP_CORPSE = 0x4;
// Either bit is enough: such a creature follows no schedule and gets no long rest.
constexpr uint32_t STATE_STILL = CGameSprite::STATE_DEAD | CGameSprite::STATE_PETRIFIED;

} // namespace

// Returns false exactly on the two paths that have called RemoveFromArea, and true whenever the
// creature stays. The steps run from timers to body to orders to place, and a span of up to
// SPAN_TIMERS_ONLY stops after the timers.
bool CGameSprite::CompressTime(uint32_t ticks) {
    CGameAIBase::CompressTime(ticks);
    // The countdown may end below zero; nothing here clamps it or acts on it.
    m_weaponExpiryCountdown -= static_cast<int32_t>(ticks);
    if (ticks <= SPAN_TIMERS_ONLY) return true;
    CVanGame* game = Game();
    const uint32_t now = game != nullptr ? game->m_worldTimer.m_gameTime : 0;
    // Expiry is tested before the costlier steps, since a creature that leaves needs none of them.
    // A removal time equal to the present has not yet passed.
    if (m_removalTime < now) {
        RemoveFromArea();
        return false;
    }

    if (game != nullptr) {
        int rate = 0, recovery = 0, cap = 0;
        game->m_ruleTables.GetIntoxicationInfo(
            static_cast<unsigned char>(GetActiveStats().GetAtOffset(CDerivedStats::OFFSET_CON)), rate, recovery, cap);
        // Only whole hours sober the creature. With a recovery of 10, two and a half hours take 30
        // down to 10. Four hours would give -10, which the signed 64-bit value can hold until the
        // clamp makes it 0.
        const int64_t sober = static_cast<int64_t>(m_baseStats.m_intoxication) -
                              static_cast<int64_t>(ticks / CTimerWorld::TIMESCALE_MSEC_PER_HOUR) * recovery;
        m_baseStats.m_intoxication = static_cast<uint8_t>(std::clamp<int64_t>(sober, 0, 255));
    }
    // The parameter is an int, so a longer span is cut to INT32_MAX instead of turning negative.
    HandlePersistantEffects(static_cast<int>(std::min<uint32_t>(ticks, INT32_MAX)));
    m_bEffectsChanged = 1;
    m_spriteEffect = 0;

    const int32_t recovery = GetActiveStats().GetAtOffset(CDerivedStats::OFFSET_MORALERECOVERYTIME);
    // A recovery time of zero restores morale at once, and keeps the division below from dividing
    // by zero.
    if (recovery == 0) {
        m_baseStats.m_morale = MORALE_BASE;
    } else {
        // One step per recovery time, counted over half the span. With a recovery of 10 and a span
        // of 100 times TIMESCALE_MSEC_PER_SEC, 50 / 10 gives 5 steps. Morale moves 5 points
        // towards MORALE_BASE from either side and stops there.
        const int64_t steps = (ticks / 2) / (static_cast<int64_t>(recovery) * CTimerWorld::TIMESCALE_MSEC_PER_SEC);
        const int64_t morale = m_baseStats.m_morale;
        if (morale > MORALE_BASE)
            m_baseStats.m_morale = static_cast<uint8_t>(std::max<int64_t>(MORALE_BASE, morale - steps));
        else if (morale < MORALE_BASE)
            m_baseStats.m_morale = static_cast<uint8_t>(std::min<int64_t>(MORALE_BASE, morale + steps));
    }

    // A hop in the air lands.
    if (m_posZ < 0 || m_nHopHeight < 0) {
        m_posZ = 0;
        m_nHopHeight = 0;
        m_nHopBounces = 0;
        m_animationRunning = 0;
    }
    // Read after the persistent effects have run. This same value decides about the corpse and the
    // long rest at the end.
    const uint32_t state = GetActiveStats().GetGeneralState();
    // A turn under way is finished at once, but a petrified creature keeps the facing it has.
    if ((state & STATE_PETRIFIED) == 0) {
        m_nDirection = m_nNewDirection;
        if (m_animation != nullptr) m_animation->ChangeDirection(m_nDirection);
    }
    // A death under way ends in the lying pose and falling asleep is shown as completed. Any other
    // sequence, such as a walk, gives way to standing ready.
    if (m_nSequence == SEQ_DIE || m_nSequence == SEQ_TWITCH) {
        SetSequence(SEQ_TWITCH);
    } else if (m_nSequence == SEQ_SLEEP) {
        if (m_animation != nullptr) m_animation->ToEndOfSequence();
    } else {
        SetSequence(SEQ_READY);
    }

    // Orders go first because they drop the old path; the schedule, the regrouping and the long
    // rest may each jump the creature elsewhere.
    CompressOrders();
    CompressSchedule(now);

    // Party members leave here, so neither the corpse removal nor LongRest below reaches them.
    if (m_bGlobal != 0) {
        CompressPartyMember();
        return true;
    }
    // Only a creature dead for a span of more than an hour gets past this test. A living one
    // returns here after any span, resting first if the span was longer than TIME_RESTING.
    if (ticks <= SPAN_CORPSE || (state & STATE_DEAD) == 0) {
        if (ticks > static_cast<uint32_t>(CRuleTables::TIME_RESTING) && (state & STATE_STILL) == 0) LongRest();
        return true;
    }
    if ((m_baseStats.m_flags & FLAG_KEEP_CORPSE) != 0) return true;
    RemoveFromArea();
    return false;
}

// Does nothing during a cutscene, in a dialog or while the current action is handed over.
// Otherwise it wipes all orders and puts back just the REST orders found as the current action or
// at the head of the queue.
void CGameSprite::CompressOrders() {
    const CVanGame* game = Game();
    if (game != nullptr && game->m_bInCutSceneMode != 0) return;
    if (m_bInDialog != 0 || (m_curAction.m_flags & CAIAction::FLAG_HANDED_OVER) != 0) return;
    const CAITrigger passed(TRIGGER_TIME_PASSED, 0);
    // An idle creature fetches its next action first, so that the tests below see what it was
    // about to do.
    if (m_curAction.m_actionId == CAIAction::NO_ACTION) {
        CAIAction next;
        SetCurrAction(GetNextAction(next));
    }
    // Both actions are copied by value, because they are still needed after ClearAI. With an empty
    // queue the second is a default action, and the queued flag keeps it from being looked at.
    const CAIAction current(m_curAction);
    const bool queued = !m_queuedActions.IsEmpty();
    const CAIAction first = queued ? CAIAction(*m_queuedActions.GetHead()) : CAIAction();
    ClearAI(1);
    DropPath();
    DropSearchRequest();
    // A resting creature is still resting after the span; every other order is forgotten.
    if (current.m_actionId == CAIAction::REST) {
        AddAction(current);
        SetTrigger(passed);
    }
    // Tested apart from the current action, so two REST orders in a row are both added again, in
    // their old order.
    if (queued && first.m_actionId == CAIAction::REST) {
        AddAction(first);
        SetTrigger(passed);
    }
}

void CGameSprite::CompressSchedule(uint32_t now) {
    if ((GetActiveStats().GetGeneralState() & STATE_STILL) != 0) return;
    // Each hour has one bit: if ScheduleHour gives 9, bit 9 (0x200) of m_schedule decides.
    const bool scheduled = (m_schedule >> ScheduleHour(now) & 1u) != 0;
    if (m_activeAI == 0 || m_activeImprisonment == 0) return;
    // Read once, before m_active changes, so that lifting, placing and the jump all go by the same
    // list.
    const uint8_t list = GetVertListType();
    if (m_active != 0 && !scheduled) {
        // The footprint is lifted while the creature is still active and placed once it is active
        // again.
        LiftFootprint(list);
        m_active = 0;
    } else if (m_active == 0 && scheduled) {
        m_active = 1;
        PlaceFootprint(list);
        const bool sleeping = (GetActiveStats().GetGeneralState() & STATE_SLEEPING) != 0;
        if (m_pArea != nullptr && (list == LIST_FRONT || (list == LIST_BACK && sleeping)))
            JumpToPoint(m_pos, 1, 0, 0, 0);
    }
}

// First refreshes the status of a member that has a portrait slot, then moves the member or
// familiar to its place in the formation around the leader.
void CGameSprite::CompressPartyMember() {
    CVanGame* game = Game();
    if (game == nullptr) return;
    const bool multiplayer = InMultiplayerSession();
    const int32_t leaderId =
        multiplayer ? game->GetProtagonist() : (game->m_nCharacters > 0 ? game->m_characterPortraits[0] : -1);
    // In multiplayer the leader is the protagonist and slots follow the fixed order; otherwise the
    // first portrait leads and slots follow the portraits. Leader and follower must use the same
    // numbering, or their offsets would not fit together.
    auto slotOf = [game, multiplayer](int32_t id) {
        return multiplayer ? game->GetFixedOrderCharacterPortraitNum(id) : game->GetCharacterPortraitNum(id);
    };
    int slot = slotOf(m_id);
    if (slot != -1) {
        ProcessEffectList(1);
        if (g_pKorvanQuorin != nullptr) {
            if (auto* engine = dynamic_cast<CKorvanEngine*>(g_pKorvanQuorin->GetActiveEngine()))
                engine->UpdateCharacterStatus(m_id);
        }
        if (multiplayer && ControlledHere()) Post(new CMessageSpriteUpdate(this, m_id, m_id));
    }
    if (game->m_lstFamiliars.Find(m_id) != nullptr) {
        // A familiar stands in its master's place.
        slot = game->GetFixedOrderCharacterPortraitNum(game->GetProtagonist());
        if (slot == -1) return;
    } else if (slot == -1) {
        return;
    }
    CGameSprite* leader = FindByHandle(leaderId);
    // The leader is the fixed point of the formation and does not move. A follower in another
    // area, or one that cannot take orders, stays put as well.
    if (leader == nullptr || leader == this || m_pArea == nullptr || !Orderable(0) || leader->m_pArea != m_pArea)
        return;
    if ((m_pArea->m_header.m_areaType & CAreaFileHeader::TYPE_OUTDOOR) == 0) return;
    const int16_t formation = multiplayer ? CAIGroup::FORMATION_2BY3 : game->m_cGameSave.m_curFormation;
    // Sixteen facings share the circle, and adding 8 turns the leader's facing half round. Facing
    // 4 gives 12 * 360 / 16 = 270; facing 12 gives 450, which the remainder brings back to 90.
    const int16_t angle = static_cast<int16_t>(((leader->m_nNewDirection + 8) * 360 / 16) % 360);
    int count = 0;
    CPoint* offsets = game->m_group.GetOffsets(formation, angle, 1, &count);
    const int leaderSlot = slotOf(leaderId);
    const CPoint leaderOffset = leaderSlot >= 0 && leaderSlot < count ? offsets[leaderSlot] : CPoint(0, 0);
    const CPoint ownOffset = slot >= 0 && slot < count ? offsets[slot] : CPoint(0, 0);
    // The array belongs to this method; both offsets were copied by value before it goes.
    delete[] offsets;
    const CPoint leaderCell = CellOf(leader->m_pos);
    // Taking away the leader's own offset anchors the formation where the leader stands. With the
    // leader in column 50, a leader offset of 2 cells and an own offset of 5, the target column is
    // 53.
    const CPoint target(
        leaderCell.x - leaderOffset.x / CAIGroup::OFFSET_MULTIPLIER + ownOffset.x / CAIGroup::OFFSET_MULTIPLIER,
        leaderCell.y - leaderOffset.y / CAIGroup::OFFSET_MULTIPLIER + ownOffset.y / CAIGroup::OFFSET_MULTIPLIER);
    const uint8_t size = GetPersonalSpace();
    auto openPoint = [this, size](const CPoint& cell) {
        const CPoint open = m_pArea->m_searchBitmap.GetNearestOpenSquare(cell, GetTerrainTable(), size, -1);
        // Turns a search cell of 16 by 12 into the point at its centre: cell (10, 10) becomes
        // (168, 126).
        return CPoint(open.x * 16 + 8, open.y * 12 + 6);
    };
    const uint8_t reach = static_cast<uint8_t>(size + 2);
    CPoint point = openPoint(target);
    // If the formation place cannot be walked to from the leader, the open cell nearest the leader
    // is tried. If that fails too, the creature stays where it is.
    if (m_pArea->CheckWalkable(leader->m_pos, point, GetVisibleTerrainTable(), reach, 1) == 0) {
        point = openPoint(leaderCell);
        if (m_pArea->CheckWalkable(leader->m_pos, point, GetVisibleTerrainTable(), reach, 1) == 0) return;
    }
    JumpToPoint(point, 1, 0, 0, 0);
}

void CGameSprite::LongRest() {
    // m_destination is the place to go home to; a creature already there skips the jump and the
    // recount.
    if (m_pArea != nullptr && m_pos != m_destination) {
        m_flyDuration = 0.0;
        m_flyElapsed = 1.0;
        JumpToPoint(m_destination, 1, 0, 0, 0);
        m_nVisibleCountdown = 0;
        // The flags record whether this creature is part of the area's counts, so it is subtracted
        // once at most. CheckIfVisible then judges it afresh at its new place.
        if (m_bCountedVisible != 0) {
            m_bCountedVisible = 0;
            if (m_pArea->m_nVisibleCreatureCount > 0) --m_pArea->m_nVisibleCreatureCount;
        }
        if (m_bSightedAsEnemy != 0) {
            m_bSightedAsEnemy = 0;
            if (m_pArea->m_nSightedEnemyCount > 0) --m_pArea->m_nSightedEnemyCount;
        }
        CheckIfVisible();
    }
    // The healing is posted as an effect message, not written into the hit points here.
    if (m_baseStats.m_hitPoints != GetActiveStats().GetAtOffset(CDerivedStats::OFFSET_MAXHITPOINTS)) {
        auto* heal = new CGameEffectHeal();
        std::memcpy(heal->m_version, "EFF V2.0", 8);
        heal->m_opcode = HEAL_OPCODE;
        heal->m_probabilityUpper = 100;
        heal->m_probabilityLower = 0;
        heal->m_param1 = HEAL_FULL;
        Post(new CMessageAddEffect(heal, CMessage::SEND, 1, m_id, m_id));
    }
    // The memorised spells come back: as many per level as may be memorised, every innate one.
    for (int index = 0; index < SPELL_LEVELS; ++index) {
        const bool innate = index >= PRIEST_LEVELS + MAGE_LEVELS;
        const int allowed = m_memorization[index] != nullptr ? m_memorization[index]->m_count : 0;
        int restored = 0;
        for (POSITION pos = m_memorizedSpells[index].GetHeadPosition(); pos != nullptr;) {
            CCreatureFileMemorizedSpell* spell = m_memorizedSpells[index].GetNext(pos);
            // With 3 allowed and 5 listed, the first three get the flag and the others stay as
            // they are. A spell that already has the flag uses up one of the three.
            if (!innate && restored >= allowed) break;
            spell->m_flags |= 0x1;
            ++restored;
        }
    }
}
