/*
 * Puts summoned creatures into an area and takes them out again. A summon checks its limits, finds
 * an open square, makes the creature, sets its side, places it with a visual and then hangs a
 * timed unsummon on it. The single summon and the table-driven ones share the static helpers of
 * CGameEffectSummon, and the table-driven ones loop over Draw, placement and Settle while the
 * count in m_param1 lasts. Placement has to come before the steps that read the creature's
 * position. An effect that returns without setting m_done is still waiting to do its work.
 */
#include "effect/cgameeffect_summon.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

#include "animation/objanimation.h"
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "area/cpathsearch.h"
#include "creature/ccreaturefile.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect_newcreature.h"
#include "fx/cprojectile.h"
#include "fx/cvisualeffect.h"
#include "game/vangame.h"
#include "net/cmessageai.h"
#include "net/cmessageareaobject.h"
#include "net/cmessagecreature.h"
#include "net/cmessagevef.h"
#include "object/cgameobjectarray.h"
#include "rules/c2darray.h"
#include "rules/cruletables.h"

namespace {

// An effect of the opcode with the timing and duration, as an item's block would make it.
CGameEffect* Timed(int32_t opcode, uint32_t timing, int32_t duration) {
    // The block is raw bytes, so timing (16 bits) and duration (32 bits) are copied in at their
    // offsets after the clear, which would otherwise wipe them. Points and ids go in as -1;
    // callers fill in the ones they need on the returned effect, which can be null.
    Item_effect_st block;
    CGameEffect::ClearItemEffect(&block, static_cast<uint16_t>(opcode));
    const auto timingWord = static_cast<uint16_t>(timing);
    std::memcpy(block.m_bytes + CGameEffect::ITEM_EFFECT_TIMING, &timingWord, sizeof timingWord);
    std::memcpy(block.m_bytes + CGameEffect::ITEM_EFFECT_DURATION, &duration, sizeof duration);
    return CGameEffect::DecodeEffect(&block, CPoint(-1, -1), -1, CPoint(-1, -1), -1);
}

// Each row is name, delay, stun. The stun is 3 to 5 ticks longer than the delay in every row, so
// the creature is still held when its flash plays.
constexpr CGameEffectSummon::CVisualTiming VISUALS[] = {
    {"SPPLANAR", 23, 28}, {"SPPORTAL", 15, 20}, {"SPRAISED", 43, 48}, {"SPMONSUM", 23, 28},
    {"SPANISUM", 25, 30}, {"SPWOOD", 40, 45},   {"SPSUMGTE", 85, 90}, {"SPSUMPLn", 7, 10},
    {"SPSUMDPL", 7, 10},  {"SPSUMP", 22, 25},   {"SPSpEV", 6, 9},
};

// The five fixed summoning tables, by parameter 2 (0..4 the source's side, 5..9 the other side).
const C2DArray* FixedTable(const CRuleTables& rules, int32_t which) {
    // The remainder folds both sides onto the same tables: 2 and 7 both give the third monster
    // table. The side itself is worked out in ChooseTable, which passes only 0 to 9.
    switch (which % 5) {
    case 0:
        return &rules.m_monsterSummon1;
    case 1:
        return &rules.m_monsterSummon2;
    case 2:
        return &rules.m_monsterSummon3;
    case 3:
        return &rules.m_animalSummon1;
    default:
        return &rules.m_animalSummon2;
    }
}

} // namespace

CGameEffectSummon::CVisualTiming CGameEffectSummon::VisualTiming(const CResRef& visual) {
    const CString name = visual.GetResRefStr();
    // The match ignores case, so the mixed-case names in the table are found however the resource
    // is spelled. A miss returns zeros, which ApplyVisualEffect takes as no flash and a hold that
    // expires at the current time.
    for (const CVisualTiming& timing : VISUALS)
        if (strcasecmp(name, timing.name) == 0) return timing;
    return {"", 0, 0};
}

void CGameEffectSummon::ApplyVisualEffect(const CResRef& visual, const CPoint& cell, CGameSprite* creature,
                                          CGameArea* area) {
    if (area == nullptr || creature == nullptr) return;
    if (visual == CResRef()) {
        CProjectile* projectile = CProjectile::DecodeProjectile(PROJECTILE_NO_VISUAL, creature);
        CGameAIBase::Post(new CMessageFireProjectile(projectile->m_projectileType, creature->m_id, CPoint(0, 0),
                                                     PROJECTILE_NO_VISUAL_HEIGHT, creature->m_id, creature->m_id));
        projectile->Fire(area, creature->m_id, creature->m_id, CPoint(0, 0), 0, 0);
        return;
    }
    const CVisualTiming timing = VisualTiming(visual);
    // The time is read once so that hold and flash count from the same tick: SPWOOD at time 1000
    // flashes at 1040 and releases the creature at 1045.
    const uint32_t now = WorldTime();
    if (CGameEffect* hold = Timed(OPCODE_SUMMON_DISABLE, EFFECTTYPE_EXPIRE, static_cast<int32_t>(now) + timing.stun)) {
        hold->m_param2 = 1;
        hold->m_sourcePoint = creature->m_pos;
        hold->m_sourceId = creature->m_id;
        hold->m_targetId = -1;
        creature->AddEffect(hold, CGameAIBase::EFFECT_LIST_TIMED, 1, 0);
    }
    if (timing.delay != 0) {
        if (CGameEffect* flash = Timed(OPCODE_VISUAL_EFFECT, EFFECTTYPE_STARTEDDELAYPERMANENT,
                                       static_cast<int32_t>(now) + timing.delay)) {
            flash->m_resource = CResRef(FLASH);
            flash->m_sourcePoint = creature->m_pos;
            flash->m_sourceId = creature->m_id;
            flash->m_targetId = -1;
            creature->AddEffect(flash, CGameAIBase::EFFECT_LIST_TIMED, 1, 0);
        }
    }
    ApplyVisualEffectArea(visual,
                          CPoint(cell.x * CPathSearch::GRID_SQUARE_SIZEX, cell.y * CPathSearch::GRID_SQUARE_SIZEY),
                          creature, area);
}

void CGameEffectSummon::ApplyVisualEffectArea(const CResRef& visual, const CPoint& point, CGameSprite* creature,
                                              CGameArea* area) {
    if (area == nullptr || creature == nullptr) return;
    // Load works on a local copy, while the message sends the caller's untouched point to the
    // other machines.
    CPoint at = point;
    CVisualEffect::Load(visual.GetResRefStr(), area, at, creature->m_id, at, VISUAL_HEIGHT, 0, -1);
    CGameAIBase::Post(new CMessageStartVEF(visual, area->m_resRef.GetResRefStr(), point, point, VISUAL_HEIGHT,
                                           creature->m_id, creature->m_id));
}

CGameEffect* CGameEffectSummon::Copy() { return CopyAs<CGameEffectSummon>(0); }

bool CGameEffectSummon::IsLimited(CGameSprite* summoner) {
    const CVanGame* game = Game();
    if (summoner == nullptr || game == nullptr) return false;
    return game->GetCharacterPortraitNum(summoner->m_id) != -1 ||
           summoner->GetActiveStats().GetAtOffset(CDerivedStats::OFFSET_PUPPETMASTERID) != -1;
}

bool CGameEffectSummon::LimitRefuses(CGameSprite* summoner, const CResRef& resource, bool both) {
    const CVanGame* game = Game();
    if (summoner == nullptr || game == nullptr) return false;
    const CRuleTables& rules = game->m_ruleTables;
    bool refused = false;
    const CString name = resource.GetResRefStr();
    bool celestial = false;
    // Celestials are recognised by these four resource names alone, ignoring case; any other name
    // is checked against the normal limit only.
    for (const char* kind : {"DEVAGOOD", "DEVAEVIL", "PLANGOOD", "PLANEVIL"})
        celestial = celestial || strcasecmp(name, kind) == 0;
    // The comparison is made before the new creature exists, so a count equal to the limit already
    // refuses: with a limit of 1 and one celestial present, the next is turned down.
    if (celestial && game->GetNumSummonedDiva() >= rules.GetSummonLimit(LIMIT_CELESTIAL)) {
        summoner->FeedBack(CGameSprite::FEEDBACK_TOOMANYSUMMONED, FEEDBACK_CELESTIAL, 0, 0, 0xFFFFFFFF, 0, CString());
        refused = true;
        // Without both, a single refusal gives a single feedback line. With both, control falls
        // through and the summoner may be told of the two limits in one call.
        if (!both) return true;
    }
    if (game->GetNumSummoned() >= rules.GetSummonLimit(LIMIT_NORMAL)) {
        summoner->FeedBack(CGameSprite::FEEDBACK_TOOMANYSUMMONED, FEEDBACK_NORMAL, 0, 0, 0xFFFFFFFF, 0, CString());
        refused = true;
    }
    return refused;
}

CGameEffect* CGameEffectSummon::MakeExpiry(int32_t duration) {
    // Converts an absolute tick into whole seconds, dropping the rest: duration 1000 at time 700
    // leaves 300 / 15 = 20. One tick past expiry, the unsigned difference is 0xFFFFFFFF and the
    // result 286331153.
    const uint32_t left = (static_cast<uint32_t>(duration) - WorldTime()) / 15;
    CGameEffect* expiry = Timed(CGameEffectUnsummon::OPCODE, EFFECTTYPE_DELAYPERMANENT, static_cast<int32_t>(left));
    // This is the value CGameEffectUnsummon::DisplayString looks for before it shows the text.
    if (expiry != nullptr) expiry->m_param1 = 1;
    return expiry;
}

void CGameEffectSummon::MakeAlly(CGameSprite* creature, bool clearWorth) {
    // Only the base value is cleared here. Settle charges the count by the active experience
    // statistic, which this line does not write.
    if (clearWorth) creature->m_baseStats.m_xpValue = 0;
    if (CVanGame* game = Game()) game->AddCharacterToAllies(creature->m_id);
    CGameEffectNewCreature::SetAllegiance(creature, CAIObjectType::EA_ALLY);
}

void CGameEffectSummon::PlaceAtCell(CGameSprite* creature, CGameArea* area, const CPoint& cell, const CResRef& visual) {
    // The creature must have its place before the visual starts, because ApplyVisualEffect copies
    // creature->m_pos into the effects it adds.
    creature->AddToArea(area, CGameEffectNewCreature::CellCorner(cell), 0, CGameEffectNewCreature::ListType(creature));
    ApplyVisualEffect(visual, cell, creature, area);
}

CPoint CGameEffectSummon::CellOf(const CPoint& point) {
    // Integer division drops the offset inside the cell, so multiplying back gives the cell's
    // corner and not the original point.
    return CPoint(point.x / CPathSearch::GRID_SQUARE_SIZEX, point.y / CPathSearch::GRID_SQUARE_SIZEY);
}

// The shift leaves the top four bits of the 15-bit draw: 20000 >> 11 is 9, and the largest draw,
// 32767, gives 15.
int16_t CGameEffectSummon::RandomFacing() { return static_cast<int16_t>(((rand() & 0x7FFF) >> 11) & 15); }

int CGameEffectSummon::ApplyEffect(CGameSprite* summoner) {
    CGameArea* area = summoner != nullptr ? summoner->m_pArea : nullptr;
    // Returning without m_done keeps the effect waiting until the summoner stands in an area.
    if (area == nullptr) return 1;
    const bool limited = IsLimited(summoner);
    if (limited && LimitRefuses(summoner, m_resource, false)) {
        m_done = 1;
        return 1;
    }
    // The expiry is made before the creature, so each later path must either delete it or hand it
    // to the creature.
    CGameEffect* expiry = MakeExpiry(m_duration);
    // Both modes place the creature beside the summoner, but MODE_BESIDE_KEEP matches neither side
    // branch below, so the creature keeps the allegiance it was made with.
    const bool beside = m_param2 == MODE_BESIDE || m_param2 == MODE_BESIDE_KEEP;
    const CPoint point = beside ? summoner->m_pos : m_targetPoint;
    // The search uses the summoner's terrain table and personal space, since the creature has not
    // been made yet.
    const CPoint open = area->m_searchBitmap.GetNearestOpenSquare(CellOf(point), summoner->GetTerrainTable(),
                                                                  summoner->GetPersonalSpace(), -1);
    CGameSprite* creature = CGameEffectNewCreature::Make(m_resource);
    if (creature == nullptr) {
        // Tried again on the next pass: the creature may become available.
        delete expiry;
        return 1;
    }
    // An allegiance strictly between the two cutoffs is neither good nor evil, and then no mode
    // changes the creature's side.
    const uint8_t side = summoner->GetAIType()->m_enemyAlly;
    const bool good = side <= CAIObjectType::EA_GOODCUTOFF;
    const bool evil = side >= CAIObjectType::EA_EVILCUTOFF;
    if (m_param2 == 0 || m_param2 == 1 || m_param2 == MODE_BESIDE) {
        if (good) MakeAlly(creature, true);
        if (evil) CGameEffectNewCreature::SetAllegiance(creature, CAIObjectType::EA_ENEMY);
    } else if (m_param2 == MODE_OPPOSITE) {
        // The creature turns on a good summoner; an evil one's is on the party's side but not listed.
        if (good) CGameEffectNewCreature::SetAllegiance(creature, CAIObjectType::EA_ENEMY);
        // SetAllegiance is used instead of MakeAlly, so the creature stays off the allies list and
        // keeps its experience value.
        if (evil) CGameEffectNewCreature::SetAllegiance(creature, CAIObjectType::EA_ALLY);
    }
    PlaceAtCell(creature, area, open, m_resource2);
    if (m_timing == EFFECTTYPE_PERMANENT || expiry == nullptr) {
        delete expiry;
    } else {
        expiry->m_targetId = creature->m_id;
        creature->AddEffect(expiry, CGameAIBase::EFFECT_LIST_TIMED, 1, 0);
    }
    if (m_special == 1) {
        // The direction is taken from the creature's position, so this must stay after
        // PlaceAtCell.
        creature->SetFacing(summoner->GetDirection(creature->m_pos));
    } else {
        creature->SetSequence(CGameSprite::SEQ_AWAKE);
        creature->SetFacing(RandomFacing());
    }
    CGameAIBase::Post(new CMessageSetTrigger(CAITrigger(TRIGGER_SUMMONED, *summoner->GetAIType(), 0), summoner->m_id,
                                             creature->m_id));
    // This visual plays at the target point even when the creature was placed beside the summoner.
    if (m_resource3 != CResRef()) ApplyVisualEffectArea(m_resource3, m_targetPoint, creature, area);
    m_done = 1;
    return 1;
}

CGameEffectRandomSummon::CGameEffectRandomSummon(const CGameEffectBase& record) {
    // The cast assigns only the record part; whatever CGameEffect adds to it keeps its default
    // state.
    static_cast<CGameEffectBase&>(*this) = record;
}

const C2DArray* CGameEffectRandomSummon::ChooseTable(C2DArray& named, bool& opposite, bool presetAllowed) {
    const CVanGame* game = Game();
    if (game == nullptr) return nullptr;
    const CRuleTables& rules = game->m_ruleTables;
    const C2DArray* table = nullptr;
    opposite = false;
    // With special 0 the count is m_param1 exactly as stored, with no dice. A parameter 2 outside
    // 0 to 9 falls back to the first monster table on the source's own side; 7 means the third
    // monster table on the opposite side.
    if (m_special == 0) {
        table = m_param2 >= 0 && m_param2 <= 9 ? FixedTable(rules, m_param2) : &rules.m_monsterSummon1;
        opposite = m_param2 >= 5 && m_param2 <= 9;
    } else {
        table = rules.GetSummoningTable(m_param2);
        // The mark is cleared with the first roll, because m_param1 is both the result and the
        // running count: a second roll would add dice to what is left.
        if (m_firstApplication != 0) {
            m_firstApplication = 0;
            if (presetAllowed && (m_special & SPECIAL_PRESET_COUNT) != 0) {
                m_param1 = m_casterLevel;
            } else {
                int64_t count = m_param1;
                // Dice add to the stored count. For size 6, a draw of 20000 gives 1 + (120000 >>
                // 15) = 4, and the range is 1 to 6; a size of 0 or less makes each die add 1. The
                // sum is kept in 64 bits and clamped afterwards so that it cannot wrap.
                for (int32_t die = 0; die < m_diceCount && die < MAX_DICE; ++die)
                    count += 1 + ((static_cast<int64_t>(rand() & 0x7FFF) * std::max(0, m_diceSize)) >> 15);
                m_param1 = static_cast<int32_t>(std::clamp<int64_t>(count, INT32_MIN, INT32_MAX));
            }
        }
    }
    // A named table replaces only the table; the side and count settled above still hold. The
    // result then points into the caller's object, which must outlive every use of it.
    if (m_resource != CResRef()) {
        named.Load(m_resource);
        table = &named;
    }
    return table;
}

CGameSprite* CGameEffectRandomSummon::Draw(const C2DArray& table) {
    // Scales a 15-bit draw to a row from 0 to m_rowCount - 1: with 10 rows, 20000 gives 200000 >>
    // 15 = 6. The caller must have checked that the table has rows.
    const int row = static_cast<int>((static_cast<int64_t>(rand() & 0x7FFF) * table.m_rowCount) >> 15);
    // Column 0 names the creature, columns 1 and 2 the visuals. A visual taken here stays in the
    // record, so later draws reuse it instead of their own row's, even if this row's creature
    // cannot be made.
    if (m_resource2 == CResRef()) m_resource2 = CResRef(table.GetAtPoint(CPoint(1, row)));
    if (m_resource3 == CResRef()) m_resource3 = CResRef(table.GetAtPoint(CPoint(2, row)));
    return CGameEffectNewCreature::Make(CResRef(table.GetAtPoint(CPoint(0, row))));
}

void CGameEffectRandomSummon::Settle(CGameSprite* creature, bool countsOne, CGameAIBase* source) {
    // A creature worth nothing still counts one, so that a count by worth always ends.
    const int32_t worth = countsOne ? 1 : std::max(1, creature->GetActiveStats().GetAtOffset(CDerivedStats::OFFSET_XP));
    // Subtracts without overflow by stopping at INT32_MIN. A count of 10 with creatures worth 4
    // runs 6, 2, -2, so three are made before the caller sees a value below 1.
    m_param1 = m_param1 > INT32_MIN + worth ? m_param1 - worth : INT32_MIN;
    if (m_timing != EFFECTTYPE_PERMANENT) {
        if (CGameEffect* expiry = CGameEffectSummon::MakeExpiry(m_duration)) {
            expiry->m_targetId = creature->m_id;
            creature->AddEffect(expiry, CGameAIBase::EFFECT_LIST_TIMED, 1, 0);
        }
    }
    creature->SetFacing(CGameEffectSummon::RandomFacing());
    CGameAIBase::Post(
        new CMessageSetTrigger(CAITrigger(TRIGGER_SUMMONED, *source->GetAIType(), 0), source->m_id, creature->m_id));
}

void CGameEffectRandomSummon::PostDoneSound(int32_t sourceId) {
    // Forced: the machine running the summon hears it as well as the others.
    auto* sound = new CMessagePlaySoundRef(CResRef(SOUND_DONE), 14, 1, sourceId, sourceId);
    sound->m_forced = 1;
    CGameAIBase::Post(sound);
}

int CGameEffectRandomSummon::ApplyEffect(CGameSprite* summoner) {
    CGameArea* area = summoner != nullptr ? summoner->m_pArea : nullptr;
    if (area == nullptr) return 1;
    const bool limited = CGameEffectSummon::IsLimited(summoner);
    if (limited && CGameEffectSummon::LimitRefuses(summoner, m_resource, false)) {
        m_done = 1;
        return 1;
    }
    // Declared outside the loop because the table pointer may refer to it for every draw.
    C2DArray named;
    bool opposite = false;
    const C2DArray* table = ChooseTable(named, opposite, true);
    const uint8_t side = summoner->GetAIType()->m_enemyAlly;
    const bool good = side <= CAIObjectType::EA_GOODCUTOFF;
    const bool evil = side >= CAIObjectType::EA_EVILCUTOFF;
    // The opposite tables swap the two sides: a good summoner with parameter 2 of 7 gets enemies.
    // A summoner that is neither good nor evil sets neither flag, and the creatures keep their own
    // allegiance.
    const bool ally = opposite ? evil : good;
    const bool enemy = opposite ? good : evil;
    const CPoint target = CGameEffectSummon::CellOf(m_targetPoint);

    CGameSprite* last = nullptr;
    int failed = 0;
    int made = 0;
    // Besides the count and the limits, the loop ends after too many failed draws in a row or at
    // the creature cap. A success resets the failure count, so scattered bad rows do not stop the
    // summon.
    while (table != nullptr && table->m_rowCount > 0 && failed < MAX_FAILED_DRAWS && made < MAX_CREATURES) {
        CGameSprite* creature = Draw(*table);
        if (creature == nullptr) {
            ++failed;
            continue;
        }
        // The square is searched again for each creature, so each placement follows the search map
        // as it stands then.
        const CPoint open = area->m_searchBitmap.GetNearestOpenSquare(target, summoner->GetTerrainTable(),
                                                                      summoner->GetPersonalSpace(), -1);
        failed = 0;
        ++made;
        last = creature;
        if (ally) CGameEffectSummon::MakeAlly(creature, true);
        if (enemy) CGameEffectNewCreature::SetAllegiance(creature, CAIObjectType::EA_ENEMY);
        CGameEffectSummon::PlaceAtCell(creature, area, open, m_resource2);
        // Only special 1 charges one per creature here; special 2, for example, charges by
        // experience, whereas ApplyEffectNoSprite charges one for any special but 0.
        Settle(creature, m_special == 1, summoner);
        // The count is tested after a creature is placed, so a starting count of 0 still yields
        // one.
        if (m_param1 < 1) break;
        // Checked only when another creature is wanted, so a finished summon gives no needless
        // feedback. MakeAlly has already run, so allies made in this loop are on the list.
        if (limited && CGameEffectSummon::LimitRefuses(summoner, m_resource, true)) break;
    }
    // Draw may have filled m_resource3 from the table, so the sound plays only if neither record
    // nor table named a visual. If nothing was made, last is null and the visual call does
    // nothing.
    if (m_resource3 == CResRef()) {
        PostDoneSound(summoner->m_id);
    } else {
        CGameEffectSummon::ApplyVisualEffectArea(m_resource3, m_targetPoint, last, area);
    }
    m_done = 1;
    return 1;
}

int CGameEffectRandomSummon::ApplyEffectNoSprite(CGameAIBase* source) {
    CVanGame* game = Game();
    // Unlike the creature version, a source without an area ends the effect at once instead of
    // waiting.
    if (source == nullptr || source->m_pArea == nullptr || game == nullptr) {
        m_done = 1;
        return 1;
    }
    CGameArea* area = source->m_pArea;
    C2DArray named;
    bool opposite = false;
    // The preset count is not allowed here, so a special with that bit set still rolls the dice.
    const C2DArray* table = ChooseTable(named, opposite, false);
    // A creature source takes its own side; anything else counts as evil.
    const uint8_t side = source->GetObjectType() == CGameObject::TYPE_SPRITE ? source->GetAIType()->m_enemyAlly
                                                                             : CAIObjectType::EA_ENEMY;
    const bool good = side <= CAIObjectType::EA_GOODCUTOFF;
    const bool evil = side >= CAIObjectType::EA_EVILCUTOFF;
    const bool ally = opposite ? evil : good;
    const bool enemy = opposite ? good : evil;
    const CPoint target = CGameEffectSummon::CellOf(m_targetPoint);

    int failed = 0;
    int made = 0;
    while (table != nullptr && table->m_rowCount > 0 && failed < MAX_FAILED_DRAWS && made < MAX_CREATURES) {
        CGameSprite* creature = Draw(*table);
        if (creature == nullptr) {
            ++failed;
            continue;
        }
        failed = 0;
        ++made;
        const CPoint open =
            area->m_searchBitmap.GetNearestOpenSquare(target, source->GetTerrainTable(), PERSONAL_SPACE, -1);
        // Passing false leaves the creature's experience value in place.
        if (ally) CGameEffectSummon::MakeAlly(creature, false);
        if (enemy) CGameEffectNewCreature::SetAllegiance(creature, CAIObjectType::EA_ENEMY);
        CGameEffectSummon::PlaceAtCell(creature, area, open, m_resource2);
        Settle(creature, m_special != 0, source);
        if (m_param1 < 1) break;
    }
    PostDoneSound(source->m_id);
    m_done = 1;
    return 1;
}

CGameEffect* CGameEffectUnsummon::Copy() { return CopyAs<CGameEffectUnsummon>(0); }

int CGameEffectUnsummon::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) return 1;
    if (creature->IsPartyMember()) {
        // The effect ends for a party member only while it is in an area; until then it stays
        // listed and does nothing.
        if (creature->m_pArea != nullptr) m_done = 1;
        return 1;
    }
    CGameArea* area = creature->m_pArea;
    if (area == nullptr) return 1;
    const CResRef visual = m_resource != CResRef() ? m_resource : CResRef(DEFAULT_VISUAL);
    // The visual needs the creature's position, id and area, so it is started before the creature
    // is marked for removal.
    CGameEffectSummon::ApplyVisualEffectArea(visual, creature->m_pos, creature, area);
    // The creature is marked rather than deleted because this effect is still being applied to it.
    creature->m_bRemoveSelf = 1;
    m_done = 1;
    return 1;
}

void CGameEffectUnsummon::DisplayString(CGameSprite* creature) {
    if (m_param1 == 1) CGameEffect::DisplayString(creature);
}
