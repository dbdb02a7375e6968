// The detection, revelation and area-sight opcodes.
#include "effect/cgameeffect_detect.h"

#include <SDL.h>

#include "app/ckorvanengine.h"
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "area/cgamespawning.h"
#include "core/QuDimm.h"
#include "creature/objcreature.h"
#include "effect/cgameeffectlist.h"
#include "game/vangame.h"
#include "net/cmessagecreature.h"
#include "net/cmessagetext.h"
#include "net/cmessageworld.h"
#include "screens/vanscreenworld.h"

namespace {

// The three values of the second parameter that ApplySkill understands; the other opcodes here
// read that parameter in their own way.
constexpr int32_t MODE_ADD = 0;
constexpr int32_t MODE_SET = 1;
constexpr int32_t MODE_PERCENT = 2;
constexpr uint16_t COLOR_PULSE = 50;
constexpr uint32_t PULSE_GREEN = 0xFF00;
const char* const MAGIC_SOUND = "EFF_M35A";

// The ticks the effect has still to run (0 once it is due).
int32_t Remaining(const CGameEffect& effect) {
    // The end time is read as unsigned and widened to 64 bits, so a late end time doesn't turn
    // negative and an overdue one doesn't wrap. With an end of 1000 at time 1200 the difference is
    // -200, which the next line turns into 0.
    const auto left = static_cast<int64_t>(static_cast<uint32_t>(effect.m_duration)) - WorldTime();
    return left > 0 ? static_cast<int32_t>(left) : 0;
}

// A colour pulse of period 30 in the given colour, added to the creature's timed list.
void Pulse(CGameSprite& creature, uint32_t colour, const CPoint& sourcePoint, int sourceId, const CPoint& targetPoint) {
    // The pulse is built as an item effect block and decoded, so it becomes an ordinary effect of
    // its opcode. The block is cleared with the opcode first and only then given its parameters.
    Item_effect_st block;
    CGameEffect::ClearItemEffect(&block, COLOR_PULSE);
    CGameEffect::PutItemEffectWord(&block, CGameEffect::ITEM_EFFECT_PARAM1, colour);
    // The period sits in the upper half of the word: 0x1E0000 is 0x1E, or 30, shifted up by 16
    // bits.
    CGameEffect::PutItemEffectWord(&block, CGameEffect::ITEM_EFFECT_PARAM2, CGameEffectDetectAlignment::PULSE_PERIOD);
    CGameEffect* pulse = CGameEffect::DecodeEffect(&block, sourcePoint, sourceId, targetPoint, -1);
    // When decoding yields nothing the creature simply gets no pulse; the callers still go on to
    // play their sound.
    if (pulse != nullptr) creature.AddEffect(pulse, CGameAIBase::EFFECT_LIST_TIMED, 0, 1);
}

// Sends a line that is still a string number, under the creature's name. Text that has to be put
// together first can't go this way, which is why tracking posts its last line itself.
void ShowLine(CGameSprite& creature, int32_t text, uint32_t colour) {
    CGameAIBase::Post(new CMessageDisplayTextRef(static_cast<int32_t>(creature.GetNameRef()), text,
                                                 creature.GetNameColor(), colour, -1, 0, 0, 0, creature.m_id,
                                                 creature.m_id));
}

// Bit 0x1 of an effect's flags marks it as dispellable. One hit is enough, so the walk stops
// there; an empty list gives false.
bool HasDispellable(CGameEffectList& list) {
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
        if ((list.GetNext(pos)->m_flags & 0x1) != 0) return true;
    return false;
}

// The skill opcodes' shared body: the statistic, its more-than-permanent bonus and base byte.
int ApplySkill(CGameEffect& effect, CGameSprite* creature, short id, short lasting, uint8_t base) {
    if (creature == nullptr) return 1;
    // Sign-extends the low half and drops the upper one: 0x0000FFFB counts as -5. Only the
    // more-than-permanent sum below uses the whole parameter.
    const auto low16 = static_cast<int32_t>(static_cast<int16_t>(static_cast<uint16_t>(effect.m_param1)));
    CDerivedStats& active = creature->m_derivedStats;
    CDerivedStats& bonus = creature->m_bonusStats;
    switch (effect.m_param2) {
    // Additions go to the bonus statistics, so several effects sum up instead of replacing each
    // other. The more-than-permanent sum has a slot of its own and is done unsigned, because
    // signed overflow would be undefined.
    case MODE_ADD:
        if (effect.m_timing == CGameEffect::EFFECTTYPE_MORETHANPERMANENT)
            bonus.SetAtOffset(lasting, static_cast<int32_t>(static_cast<uint32_t>(bonus.GetAtOffset(lasting)) +
                                                            static_cast<uint32_t>(effect.m_param1)));
        else
            bonus.SetAtOffset(id, bonus.GetAtOffset(id) + low16);
        break;
    case MODE_SET:
        // Only the low byte survives, so 300 (0x12C) sets 44. The value replaces what is there, so
        // the last such effect applied wins.
        active.SetAtOffset(id, static_cast<uint8_t>(effect.m_param1));
        break;
    case MODE_PERCENT:
        // Multiplies before dividing, or any percentage below 100 would come out as 0. The
        // division truncates: 50 percent of a base of 25 gives 12. The largest product, 32767 *
        // 255, still fits 32 bits.
        active.SetAtOffset(id, low16 * base / 100);
        break;
    default:
        break;
    }
    // The done flag is never touched here, so the effect stays on the creature, even with an
    // unknown mode.
    return 1;
}

// What detect alignment matches and shows for one value of its second parameter. That parameter
// indexes the table directly, so the order of the rows is part of the effect's data format.
struct CAlignmentRow {
    uint8_t alignments[3];
    uint32_t colour;
    const char* sound;
    int32_t text;
};

// Evil, neutral, good.
constexpr CAlignmentRow ALIGNMENT_ROWS[] = {
    {{CAIObjectType::LAWFUL_EVIL, CAIObjectType::NEUTRAL_EVIL, CAIObjectType::CHAOTIC_EVIL},
     0xFF00,
     "EFF_M35A",
     0xF00021},
    {{CAIObjectType::LAWFUL_NEUTRAL, CAIObjectType::NEUTRAL, CAIObjectType::CHAOTIC_NEUTRAL},
     0xFF800000,
     "EFF_M37",
     0xF00024},
    {{CAIObjectType::LAWFUL_GOOD, CAIObjectType::NEUTRAL_GOOD, CAIObjectType::CHAOTIC_GOOD},
     0xFF0000,
     "ACT_08",
     0xF00022},
};

// Without a game the level is 0, so each bit test fails and no optional line is shown.
uint32_t EffectTextLevel() {
    const CVanGame* game = Game();
    return game != nullptr ? game->m_options.m_nEffectTextLevel : 0;
}

} // namespace

// Each class needs its own override because CopyAs must be given the concrete type. A new class
// whose Copy is declared in the header needs a line in this list, or the program won't link.
#define QU_DETECT_COPY(NAME)                                                                                           \
    CGameEffect* NAME::Copy() { return CopyAs<NAME>(0); }

QU_DETECT_COPY(CGameEffectDither)
QU_DETECT_COPY(CGameEffectAuraCleansing)
QU_DETECT_COPY(CGameEffectExplore)
QU_DETECT_COPY(CGameEffectDisableCircle)
QU_DETECT_COPY(CGameEffectDetectAlignment)
QU_DETECT_COPY(CGameEffectShowArea)
QU_DETECT_COPY(CGameEffectShowCreatures)
QU_DETECT_COPY(CGameEffectKnock)
QU_DETECT_COPY(CGameEffectIdentify)
QU_DETECT_COPY(CGameEffectDetectTraps)
QU_DETECT_COPY(CGameEffectRevealMagic)
QU_DETECT_COPY(CGameEffectClairvoyance)
QU_DETECT_COPY(CGameEffectCleanAir)
QU_DETECT_COPY(CGameEffectHideInShadows)
QU_DETECT_COPY(CGameEffectDetectIllusion)
QU_DETECT_COPY(CGameEffectTracking)
QU_DETECT_COPY(CGameEffectChangeWeather)

#undef QU_DETECT_COPY

int CGameEffectDither::ApplyEffect(CGameSprite* creature) {
    // Not marked done, so the flag is written again each time the effect is applied. The same
    // holds for the three flag opcodes that follow.
    if (creature != nullptr) creature->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_IDENTIFYMODE, 1);
    return 1;
}

int CGameEffectAuraCleansing::ApplyEffect(CGameSprite* creature) {
    // Unlike its neighbours this stores the parameter as it is, so a later effect with 0 switches
    // the statistic off again.
    if (creature != nullptr) creature->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_AURACLEANSING, m_param2);
    return 1;
}

int CGameEffectExplore::ApplyEffect(CGameSprite* creature) {
    if (creature != nullptr) creature->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_EXPLORE, 1);
    return 1;
}

int CGameEffectDisableCircle::ApplyEffect(CGameSprite* creature) {
    if (creature != nullptr) creature->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_DISABLECIRCLE, 1);
    return 1;
}

int CGameEffectDetectAlignment::ApplyEffect(CGameSprite* creature) {
    // Set before the checks, so a missing creature or a bad parameter ends the effect too.
    m_done = 1;
    // The range check guards the table index below; just 0, 1 and 2 have a row.
    if (creature == nullptr || m_param2 < 0 || m_param2 > 2) return 1;
    const CAlignmentRow& row = ALIGNMENT_ROWS[m_param2];
    const uint8_t alignment = creature->GetAIType()->m_alignment;
    bool matches = false;
    for (uint8_t candidate : row.alignments)
        matches = matches || candidate == alignment;
    if (!matches) return 1;
    // The pulse carries no source: both points are (-1, -1) and the source id is -1. Reveal magic,
    // by contrast, names the creature itself.
    Pulse(*creature, row.colour, CPoint(-1, -1), -1, CPoint(-1, -1));
    PlaySound(CResRef(row.sound), creature);
    // Only the text depends on the player's option; the pulse and the sound have already happened
    // by now.
    if ((EffectTextLevel() & TEXT_LEVEL_DETECTION) != 0) ShowLine(*creature, row.text, TEXT_COLOR);
    return 1;
}

int CGameEffectShowArea::ApplyEffect(CGameSprite* creature) {
    // Ends even when the creature is in no area, so the exploration is lost then rather than put
    // off as with clairvoyance.
    m_done = 1;
    if (creature != nullptr && creature->m_pArea != nullptr)
        CGameAIBase::Post(
            new CMessageExploreArea(creature->m_pArea->m_resRef.GetResRefStr(), creature->m_id, creature->m_id));
    return 1;
}

int CGameEffectShowCreatures::ApplyEffect(CGameSprite*) { return 1; }

int CGameEffectKnock::ApplyEffect(CGameSprite*) {
    m_done = 1;
    return 1;
}

int CGameEffectIdentify::ApplyEffect(CGameSprite*) {
    m_done = 1;
    return 1;
}

int CGameEffectDetectTraps::ApplyEffect(CGameSprite*) {
    m_done = 1;
    return 1;
}

int CGameEffectRevealMagic::ApplyEffect(CGameSprite* creature) {
    m_done = 1;
    if (creature == nullptr) return 1;
    // Equipped effects count as well, so a creature whose only dispellable effect comes from an
    // item still pulses.
    if (!HasDispellable(creature->m_timedEffects) && !HasDispellable(creature->m_equippedEffects)) return 1;
    Pulse(*creature, PULSE_GREEN, creature->m_pos, creature->m_id, m_targetPoint);
    PlaySound(CResRef(MAGIC_SOUND), creature);
    return 1;
}

int CGameEffectClairvoyance::ApplyEffect(CGameSprite* creature) {
    // Returns before the done flag is set, so the effect is kept and tries again until the
    // creature is in an area.
    if (creature == nullptr || creature->m_pArea == nullptr) return 1;
    // The time left is worked out at this moment, so waiting for an area shortens the view: of 500
    // ticks with 200 spent waiting, 300 remain.
    creature->m_pArea->AddClairvoyanceObject(creature, Remaining(*this), static_cast<uint8_t>(m_param2));
    m_done = 1;
    return 1;
}

int CGameEffectCleanAir::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr || creature->m_pArea == nullptr) return 1;
    // Set ahead of the name check, so a refused name ends the effect instead of being logged again
    // on each pass.
    m_done = 1;
    // An empty resource cleans with the area's own list; a name the resource manager would
    // refuse cleans nothing.
    if (m_resource.IsValid() && !dimmIsSafeResourceName(m_resource.GetResRefStr())) {
        SDL_Log("Clean air: \"%s\" is no table name", static_cast<const char*>(m_resource.GetResRefStr()));
        return 1;
    }
    CGameAIBase::Post(new CMessageCleanAir(creature->m_pArea->m_resRef, m_resource, -1, -1));
    return 1;
}

int CGameEffectHideInShadows::ApplyEffect(CGameSprite* creature) {
    // The base byte is read before ApplySkill can test the creature for null, so the test is
    // needed here as well.
    return ApplySkill(*this, creature, CDerivedStats::OFFSET_HIDEINSHADOWS, CDerivedStats::OFFSET_HIDEINSHADOWSMTPBONUS,
                      creature != nullptr ? creature->m_baseStats.m_hideInShadowsBase : 0);
}

int CGameEffectDetectIllusion::ApplyEffect(CGameSprite* creature) {
    return ApplySkill(*this, creature, CDerivedStats::OFFSET_DETECTILLUSIONS,
                      CDerivedStats::OFFSET_DETECTILLUSIONSMTPBONUS,
                      creature != nullptr ? creature->m_baseStats.m_detectIllusion : 0);
}

int CGameEffectTracking::ApplyEffect(CGameSprite* creature) {
    m_done = 1;
    if (creature == nullptr || creature->m_pArea == nullptr) return 1;
    CGameArea* area = creature->m_pArea;
    // Signed 16 bits: 0x10020 gives a range of 32, and a low half of 0x8000 or more gives a
    // negative one.
    const auto range = static_cast<int16_t>(static_cast<uint16_t>(m_param1));
    // Taken once, so all creatures and spawn points found get the same countdown.
    const int32_t left = Remaining(*this);
    CList<int32_t, int32_t> found;
    area->GetAllInRange(creature->m_pos, CAIObjectType::ANYONE, range, creature->GetVisibleTerrainTable(), found, 1, 1);
    for (POSITION pos = found.GetHeadPosition(); pos != nullptr;) {
        CGameObject* object = nullptr;
        // The search returns ids, not pointers. An id that no longer resolves, or that belongs to
        // something other than a creature, is skipped.
        if (CGameObjectArray::GetShare(found.GetNext(pos), &object) != CGameObjectArray::SUCCESS || object == nullptr ||
            object->GetObjectType() != CGameObject::TYPE_SPRITE)
            continue;
        auto* tracked = static_cast<CGameSprite*>(object);
        // An immune creature is left as it is; a countdown it already has isn't cleared.
        if (tracked->GetActiveStats().GetAtOffset(CDerivedStats::OFFSET_IMMUNETORACKING) == 0)
            tracked->m_nTrackingTicks = left;
    }
    // A second search, through another method, finds the spawn points and uses the same list. The
    // loop below tests the type again, so a creature's id in the list does no harm.
    area->GetAllInRangeBack(creature->m_pos, CAIObjectType::ANYONE, range, creature->GetVisibleTerrainTable(), found, 1,
                            0, 1);
    for (POSITION pos = found.GetHeadPosition(); pos != nullptr;) {
        CGameObject* object = nullptr;
        if (CGameObjectArray::GetShare(found.GetNext(pos), &object) != CGameObjectArray::SUCCESS || object == nullptr ||
            object->GetObjectType() != CGameObject::TYPE_SPAWNING)
            continue;
        static_cast<CGameSpawning*>(object)->m_nTrackingCountdown = left;
    }

    // From here on it is only about text. The countdowns are already set, so the early returns
    // cost no more than the line.
    const CVanGame* game = Game();
    if (game == nullptr) return 1;
    int32_t text = -1;
    bool verbatim = false;
    if (!CRuleTables::ReadTrackingText(game->m_ruleTables.m_tracking, area->m_resRef.GetResRefStr(), text, verbatim))
        return 1;
    if (verbatim) {
        ShowLine(*creature, text, TEXT_COLOR);
        return 1;
    }
    // The token must be filled before the line below is fetched, since that line names <CREATURE>.
    // A row of 1234 puts the text of string 1234 there.
    if (g_pKorvanQuorin != nullptr)
        g_pKorvanQuorin->m_cTlkTable.m_tokens[CVanGame::TOKEN_CREATURE] =
            CKorvanEngine::FetchString(static_cast<uint32_t>(text));
    const CString line = CKorvanEngine::FetchString(TRACKING_LINE);
    // This message carries the finished text, because a bare string number would lose the name
    // just filled in.
    CGameAIBase::Post(new CMessageDisplayText(creature->GetName(0), line, creature->GetNameColor(), TEXT_COLOR, -1, 0,
                                              0, creature->m_id, creature->m_id));
    return 1;
}

int CGameEffectChangeWeather::ApplyEffect(CGameSprite*) {
    CVanGame* game = Game();
    // The area comes from the game's current view, not from the creature, which is ignored; a null
    // creature makes no difference here.
    CGameArea* area = game != nullptr ? game->GetVisibleArea() : nullptr;
    // Weather falls only on outdoor areas.
    if (area == nullptr || (area->m_header.m_areaType & CAreaFileHeader::TYPE_OUTDOOR) == 0) return 1;
    CScreenWorld* world = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetEngineWorld() : nullptr;
    // Not marked done, so each application sets the weather again, and a change made by something
    // else in between is overridden.
    if (world != nullptr) world->m_weather.SetCurrentWeather(area, WorldTime(), static_cast<uint8_t>(m_param1));
    return 1;
}
