// The wild surge: a cast replaced by one to a few rolls on the surge table, each one showing its
// line, maybe playing a random animation, firing the row's surge spell and letting the cast
// spell go off changed, redirected, twice or not at all.
#include <algorithm>
#include <array>
#include <cstdint>

#include "app/ckorvanquorin.h"
#include "area/careafile.h"
#include "area/cgamearea.h"
#include "area/cweather.h"
#include "core/ByteReader.h"
#include "creature/cspell.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect.h"
#include "effect/cgameeffectlist.h"
#include "fx/cvefvidcell.h"
#include "fx/cvisualeffect.h"
#include "game/vangame.h"
#include "net/cmessagecreature.h"
#include "net/cmessagevef.h"
#include "net/cmessageworld.h"
#include "object/cgameobjectarray.h"
#include "object/cwildsurge.h"
#include "rules/c2darray.h"
#include "rules/cabilitycells.h"
#include "screens/vanscreenworld.h"
#include "script/caiobjecttype.h"

namespace {

// The opcodes of spells a surge must not touch: raising the dead, finding a familiar, the
// secondary cast lists, contingencies and sequencers.
constexpr std::array<uint16_t, 7> PROTECTED_OPCODES = {32, 192, 214, 232, 234, 256, 257};
// WildSpell strips effects with this opcode from both the timed and the equipped list once per
// call, before the first roll.
constexpr int32_t OPCODE_FORCE_SURGE = 280;
constexpr uint16_t OPCODE_PLAY_ANIMATION = 215;
// The outcome of a normal cast, which a protected spell always takes.
constexpr int NORMAL_OUTCOME = 100;
// Both the row count and the upper bound of a roll: a roll of 100 or more falls to the normal
// cast, and a protected spell reads its message from row 99, the last one.
constexpr int OUTCOMES = 100;
constexpr int ANIMATION_SECONDS = 5;
// The weather outcome in an area without weather.
constexpr int ROLL_IN_PLACE_OF_WEATHER = 46;
// The animation effect's second parameter for an animation played at a point.
constexpr int32_t ANIMATION_AT_POINT = 2;
// Shown once after the last roll, however many rolls the cast took.
constexpr const char* CLOSING_EFFECT = "SPFLESHS";
constexpr const char* MISFIRE_SPELL = "SPWM109";
constexpr int32_t VISUAL_HEIGHT = 32;
constexpr uint16_t PROJECTILE_SELF = 155;
constexpr uint16_t PROJECTILE_ANYWHERE = 24;

// Each entry has the same chance, so a name listed several times, such as ICMAGICH, comes up more
// often. The declared size must match the list: a larger one would leave null pointers at the end
// for the draw to pick.
constexpr std::array<const char*, 139> ANIMATIONS = {
    "amcall",   "anfire",   "ICMAGICH", "callligh", "deathWRD", "enttest1", "firecold", "firenc01", "icarmor",
    "ICBLESAI", "ICCLKFR",  "icclkfr2", "ICCSWOUI", "ICFIRSDI", "ICFRACTI", "ICGLYPTI", "icinhit",  "icintrav",
    "ICMAGICH", "ICPRAYI",  "ICRAISEI", "icrmpar2", "ICRMPARI", "icspain",  "ICSTRENI", "ICWRATI",  "magres",
    "magres2",  "magres3",  "magres4",  "MINORGLB", "POISON",   "ICMAGICH", "PROJEND",  "shacid",   "shacid2",
    "spabjura", "spaltera", "spanisum", "SPARM2",   "SPARMOUR", "spattck1", "spattck2", "spbehbla", "ICMAGICH",
    "spbehray", "ICMAGICH", "ICMAGICH", "spboltgl", "spchlgt1", "spchlgt2", "spchlgt3", "spcloud1", "SPCLOUD2",
    "SPCLOUD3", "SPCOMEND", "SPCOMSTT", "SPCONFUS", "SPCONTIN", "SPCRTWPN", "Spdeath3", "spdimndr", "Spdispm2",
    "SPDISPMA", "spdivina", "spdusty2", "spelemnd", "spentang", "spfdawn",  "SPFEARE2", "SPFEAREF", "Spfinger",
    "spfirepi", "SPFIRESA", "Spfiresb", "SPFIRESR", "SPFIREST", "spfirsd2", "spflames", "spflasnc", "spflast2",
    "SpFlayer", "spflblad", "Spflesh2", "spfleshs", "spflmbld", "SPFLSRIN", "SPGFLSH1", "SPGREORB", "SPH1HI01",
    "sphanda2", "sphandat", "SPHealin", "SPHlHI02", "SPHLYBLS", "SPHOLY",   "SPHOLYMT", "spillus",  "spmagglo",
    "ICMAGICH", "ICMAGICH", "SPMETSW2", "spmetswa", "SPMINDAT", "spmonsum", "spnecro1", "SPNWCHRM", "SPPLANAR",
    "SPPOLYMP", "SPPORTAL", "SPPOWRRD", "SPPOWWRD", "SPproimg", "SPPROTEC", "SPRAISED", "sprmcurs", "SPROTECT",
    "spsarmor", "Spsdimpa", "spstones", "SPSTRENH", "spsturni", "spsumgte", "SPSUNRAY", "ICMAGICH", "ICMAGICH",
    "SPTRAPBB", "sptrusee", "spturni2", "SPUNHOLY", "SPWM104",  "spwood",   "spwrdfld", "TRGOOYAA", "TRGOOYBB",
    "TRSPEART", "TRVENTAA", "TRVENTBB", "WONDER",
};

// Where an outcome's surge spell goes.
enum class SurgeAt { NONE, CASTER, TARGET, TARGET_OR_RANDOM };
// What becomes of the cast spell.
enum class CastIs { LOST, NORMAL, AT_CASTER, NORMAL_AND_AT_CASTER, TWICE, AT_TARGET_OR_RANDOM, AT_RANDOM };

// What one roll does, as far as a table can say it. WildSpell reads these fields for the order of
// its work and may still change m_surge, as it does for roll 65.
struct COutcome {
    SurgeAt m_surge = SurgeAt::NONE;
    CastIs m_cast = CastIs::NORMAL;
    bool m_animation = true;
    // Further passes of WildSpell's loop that this outcome asks for, on top of those already
    // pending.
    int m_addedRolls = 0;
};

// The lists given to this in OutcomeOf share no number with each other or with the switch cases. A
// number put in two places would follow the first test that matches.
bool In(int roll, std::initializer_list<int> rolls) {
    return std::find(rolls.begin(), rolls.end(), roll) != rolls.end();
}

// The outcome of a roll 1..100 (100 the normal cast); the changes to the surge record and the
// actions of single outcomes are made by the caller.
COutcome OutcomeOf(int roll, bool multiplayer) {
    using S = SurgeAt;
    using C = CastIs;
    if (In(roll, {1, 2, 3, 4, 5, 7, 8, 14, 15, 16, 17, 20, 22, 27, 28, 32, 36, 37, 38, 40, 41, 42, 43, 47, 70, 92, 74}))
        return {S::CASTER, C::LOST, true, 0};
    if (In(roll, {10, 11, 19})) return {S::CASTER, C::LOST, false, 0};
    if (In(roll, {12, 23, 29, 30, 44, 45, 50, 54, 57, 59, 61, 62, 64, 87, 98, 25, 83, 84}))
        return {S::TARGET, C::LOST, true, 0};
    if (In(roll, {13, 18, 53, 66, 67, 69, 75, 77, 78, 79, 80, 81, 82, 85, 86, 89, 91, 93, 94, 95, 68, 72}))
        return {S::TARGET_OR_RANDOM, C::LOST, true, 0};
    if (In(roll, {26, 88})) return {S::TARGET_OR_RANDOM, C::LOST, false, 0};
    if (In(roll, {33, 71, 76})) return {S::TARGET, C::LOST, false, 0};
    // The outcomes that fire both spells: the row's surge spell first, then the cast spell as
    // aimed.
    if (In(roll, {52, 55})) return {S::TARGET, C::NORMAL, true, 0};
    switch (roll) {
    case 6:
        return {S::NONE, C::AT_CASTER, true, 0};
    // In a single-player game nothing is fired through the outcome; the caller runs SurgeMisfire
    // instead. In multiplayer the row's own spell lands on the caster.
    case 9:
        return multiplayer ? COutcome{S::CASTER, C::LOST, false, 0} : COutcome{S::NONE, C::LOST, false, 0};
    case 21:
        return {S::NONE, C::NORMAL_AND_AT_CASTER, false, 0};
    case 31:
        return {S::NONE, C::AT_CASTER, true, 0};
    // These do nothing but add two rolls. Roll 51 in an area without weather also ends up here,
    // through ROLL_IN_PLACE_OF_WEATHER.
    case 24:
    case 46:
        return {S::NONE, C::LOST, false, 2};
    // In multiplayer this acts like 35: the spell is cast as aimed, with the effects flag of the
    // surge record cleared. In a single-player game the row's spell goes to the target and the
    // cast is lost.
    case 34:
        return multiplayer ? COutcome{S::NONE, C::NORMAL, false, 0} : COutcome{S::TARGET, C::LOST, true, 0};
    case 35:
        return {S::NONE, C::NORMAL, false, 0};
    case 39:
        return {S::NONE, C::AT_TARGET_OR_RANDOM, true, 0};
    case 48:
        return {S::NONE, C::AT_RANDOM, true, 0};
    // The cast is lost, and what happens instead is done in WildSpell's switch: a rest for 49, new
    // weather for 51, another spell for 65.
    case 49:
    case 51:
    case 65:
        return {S::NONE, C::LOST, true, 0};
    case 63:
        return {S::NONE, C::LOST, true, 4};
    case 96:
        return {S::NONE, C::TWICE, true, 0};
    default:
        // 56, 58, 60, 73, 90, 97, 99 and the normal cast.
        return {S::NONE, C::NORMAL, true, 0};
    }
}

// Whether the outcome's work (its surge spell, its cast or its animation) lies on the caster.
bool GoesAtCaster(int roll, const COutcome& outcome) {
    // Rolls 49 and 73 make the caster rest, so their animation belongs on the caster although they
    // fire no surge spell. For 73 the cast spell itself still goes to its own target, since the
    // normal cast does not use this result.
    return outcome.m_surge == SurgeAt::CASTER || outcome.m_cast == CastIs::AT_CASTER || roll == 49 || roll == 73;
}

// Only the effects of the first ability are searched, and one protected opcode among them is
// enough. A spell without that ability counts as unprotected.
bool ProtectedSpell(CSpell& spell) {
    if (spell.GetAbility(0) == nullptr) return false;
    const CResSpell* res = spell.GetRes();
    for (int index = 0; index < res->GetAbilityEffectNo(0); ++index) {
        const Item_effect_st* block = res->GetAbilityEffect(0, index);
        if (block == nullptr) continue;
        // The opcode is the first 16-bit value of the effect block, so nothing past it needs to be
        // read.
        CByteReader reader(block->m_bytes, sizeof block->m_bytes);
        const uint16_t opcode = reader.U16();
        if (std::find(PROTECTED_OPCODES.begin(), PROTECTED_OPCODES.end(), opcode) != PROTECTED_OPCODES.end())
            return true;
    }
    return false;
}

// A draw of 0..n - 1.
int Draw(int n) { return static_cast<int>((static_cast<int64_t>(CGameSprite::Random() & 0x7FFF) * n) >> 15); }

// Bit 0 of an animation's flags word; 1 when its file cannot be read.
int32_t AnimationFlag(const CResRef& name) {
    // The cell is loaded only for its flag and belongs to this function, which must delete it. The
    // fallback of 1 keeps PlaySurgeAnimation from placing a copy at a point.
    CVEFVidCell* cell = CVEFVidCell::FromVVC(name);
    if (cell == nullptr) return 1;
    const int32_t flag = static_cast<int32_t>(cell->m_sequenceFlags & 1);
    delete cell;
    return flag;
}

bool Multiplayer() { return g_pKorvanQuorin != nullptr && g_pKorvanQuorin->m_cNetwork.m_bSessionOpen != 0; }

} // namespace

// Draws once among the objects in help range. The result is null without an area, with nobody in
// range, when the drawn object cannot be shared, or when it is not a CGameAIBase; there is no
// second draw, so callers must handle null.
CGameAIBase* CGameSprite::RandomSurgeTarget() {
    if (m_pArea == nullptr) return nullptr;
    CList<int32_t, int32_t> found;
    m_pArea->GetAllInRange(m_pos, CAIObjectType::ANYONE, GetHelpRange(), GetVisibleTerrainTable(), found, 0, 0);
    if (found.IsEmpty()) return nullptr;
    // The empty list is ruled out above, so the index lies within it: with 4 objects found, Draw
    // gives 0 to 3.
    POSITION pos = found.FindIndex(Draw(found.GetCount()));
    CGameObject* object = nullptr;
    if (pos == nullptr || CGameObjectArray::GetShare(found.GetAt(pos), &object) != CGameObjectArray::SUCCESS)
        return nullptr;
    return dynamic_cast<CGameAIBase*>(object);
}

// The caster gets the animation in every case. When the outcome lies elsewhere, a copy also goes
// to the target, or, with no target and a clear flag, to the point.
void CGameSprite::PlaySurgeAnimation(CGameAIBase* target, const CPoint& point, bool atCaster) {
    const CResRef name(ANIMATIONS[static_cast<size_t>(Draw(static_cast<int>(ANIMATIONS.size())))]);
    const int32_t flag = AnimationFlag(name);
    Item_effect_st block;
    CGameEffect::ClearItemEffect(&block, OPCODE_PLAY_ANIMATION);
    CGameEffect* effect = CGameEffect::DecodeEffect(&block, m_pos, m_id, CPoint(-1, -1), -1);
    if (effect == nullptr) return;
    effect->m_timing = CGameEffect::EFFECTTYPE_TIME;
    effect->m_duration = ANIMATION_SECONDS;
    effect->m_resource = name;
    effect->m_param2 = flag;
    effect->m_sourcePoint = m_pos;
    effect->m_sourceId = m_id;
    if (!atCaster && target != nullptr) {
        // Each receiver needs an effect object of its own, because the one built above is handed
        // to the caster's list at the end.
        CGameEffect* copy = effect->Copy();
        if (copy != nullptr) Post(new CMessageAddEffect(copy, CMessage::SEND, 0, m_id, target->m_id));
    }
    // With the flag set and no target, no copy is placed at the point and the animation plays on
    // the caster alone.
    if (!atCaster && target == nullptr && (flag & 1) == 0) {
        if (CGameEffect* copy = effect->Copy()) {
            copy->m_param2 = ANIMATION_AT_POINT;
            copy->m_targetPoint = point;
            AddEffect(copy, EFFECT_LIST_TIMED, 0, 1);
        }
    }
    AddEffect(effect, EFFECT_LIST_TIMED, 0, 1);
}

// Each pass of the loop makes one roll and carries it through: outcome, message, animation,
// changes to the surge record, then the spells. The forcedSurge argument matters only for a wild
// mage, whose level is then added to the roll.
void CGameSprite::WildSpell(CSpell* spell, CGameAIBase* target, const CPoint& point, int forcedSurge) {
    if (spell == nullptr) return;
    m_timedEffects.RemoveOneOfType(this, OPCODE_FORCE_SURGE, nullptr, -1, CResRef());
    m_equippedEffects.RemoveOneOfType(this, OPCODE_FORCE_SURGE, nullptr, -1, CResRef());
    const CVanGame* game = Game();
    const C2DArray* table = game != nullptr ? &game->m_ruleTables.m_wildmagic : nullptr;
    // Decided once for all passes. A protected spell draws no roll and keeps the normal outcome,
    // which adds no rolls, so its loop runs once.
    const bool untouchable = ProtectedSpell(*spell);
    const bool multiplayer = Multiplayer();
    const CResRef castSpell = spell->GetResRef();
    const bool wildMage = (static_cast<uint32_t>(GetKitMask()) & KIT_WILDMAGE) != 0;

    bool first = true;
    int pending = 0;
    do {
        // A fresh record for each pass, so that a change such as a halved duration does not carry
        // over to the next roll.
        CWildSurge surge;
        int roll = NORMAL_OUTCOME;
        if (!untouchable) {
            // Scales the 15-bit draw to 1..100: 0 gives 1, 16384 gives 409600 >> 13 = 50 and so
            // 51, and 32767 gives 99 and so 100. The modifiers below can still push the roll out
            // of that range.
            roll = static_cast<int>((static_cast<uint32_t>(Random() & 0x7FFF) * 25) >> 13) + 1;
            roll += GetActiveStats().GetAtOffset(CDerivedStats::OFFSET_SURGEMOD);
            if (wildMage && forcedSurge != 0)
                roll += std::max<int>(1, GetActiveStats().GetWizardLevelCast(m_typeAI.GetClass()));
            // A preset surge number replaces the whole roll, modifiers included, but only on the
            // first pass; added rolls are drawn as usual. The number is halved, so 42 and 43 both
            // give outcome 21, and 1 gives 0, which becomes the normal cast.
            if (first && CWildSurge::m_curSurgeNum != 0) roll = CWildSurge::m_curSurgeNum / 2;
        }
        first = false;
        // The message comes from the row rolled, even one outside the table (its default).
        const int messageRow = untouchable ? OUTCOMES - 1 : roll - 1;
        // Rolls that are too low turn into the normal cast just as those that are too high do;
        // neither is moved to the nearest row. A roll of 104 thus reads its message from row 103
        // but acts as 100.
        if (roll <= 0 || roll >= OUTCOMES) roll = NORMAL_OUTCOME;
        COutcome outcome = OutcomeOf(roll, multiplayer);
        CResRef surgeSpell;
        uint32_t message = 0;
        if (table != nullptr) CAbilityCells::ReadSurgeRow(*table, messageRow, surgeSpell, message);
        const bool outdoors = m_pArea != nullptr && (m_pArea->m_header.m_areaType & CAreaFileHeader::TYPE_OUTDOOR) != 0;
        // Only the outcome and the row change here; roll stays 51. The switch below therefore
        // still enters case 51, where the same outdoors test keeps the weather as it is.
        if (roll == 51 && !outdoors) {
            // Without weather to change it is a roll of 46, message and all.
            outcome = OutcomeOf(ROLL_IN_PLACE_OF_WEATHER, multiplayer);
            if (table != nullptr)
                CAbilityCells::ReadSurgeRow(*table, ROLL_IN_PLACE_OF_WEATHER - 1, surgeSpell, message);
        }
        // Added rolls pile up: a 63 leaves four passes to go, and a 24 among them adds two more.
        pending += outcome.m_addedRolls;

        // A random creature stands in only for outcomes that allow it and only when the cast had
        // no target. For the others aimed stays null, and the spells go to the point.
        CGameAIBase* aimed = target;
        if (aimed == nullptr &&
            (outcome.m_surge == SurgeAt::TARGET_OR_RANDOM || outcome.m_cast == CastIs::AT_TARGET_OR_RANDOM))
            aimed = RandomSurgeTarget();
        CGameAIBase* randomTarget = nullptr;
        // Here the order is the other way round: a random creature comes first, and the cast's own
        // target is used only when none is found.
        if (outcome.m_cast == CastIs::AT_RANDOM) {
            randomTarget = RandomSurgeTarget();
            if (randomTarget == nullptr) randomTarget = target;
        }

        FeedBack(FEEDBACK_WILDSURGE_TEXT, 0, 0, 0, message, 0, CString());

        const bool atCaster = GoesAtCaster(roll, outcome);
        CGameAIBase* outcomeTarget = atCaster ? this : aimed;
        const CPoint outcomePoint = atCaster ? m_pos : point;
        if (outcome.m_animation) PlaySurgeAnimation(outcomeTarget, outcomePoint, atCaster);

        // The spell of the row the outcome stands for (a missing cell names none); outcomes
        // without one fire none.
        if (outcome.m_surge == SurgeAt::NONE) surgeSpell = CResRef();
        // These changes must come before the spells are fired, because both the surge spell and
        // the cast spell are given this same record.
        switch (roll) {
        case 6:
        case 90:
            surge.m_projectileOverride = PROJECTILE_SELF;
            surge.m_selfOnProjectile = 1;
            break;
        case 9:
            if (!multiplayer) SurgeMisfire();
            break;
        case 21:
        case 31:
        case 68:
        case 72:
        case 83:
        case 84:
            // For 21 and 31 the flag goes along with the cast spell, for the other four with the
            // row's surge spell.
            surge.m_anyoneFlag = 1;
            break;
        case 25:
            if (m_pArea != nullptr)
                Post(new CMessageExploreArea(CString(m_pArea->m_resRef.GetResRefStr()), m_id, m_id));
            break;
        case 34:
        case 35:
            if (multiplayer || roll == 35) surge.m_effectsFlag = 0;
            break;
        case 39:
            surge.m_projectileOverride = PROJECTILE_ANYWHERE;
            surge.m_anyoneFlag = 1;
            surge.m_selfOnProjectile = 1;
            break;
        case 48:
            surge.m_anyoneFlag = 1;
            surge.m_selfOnProjectile = 1;
            break;
        case 49:
        case 73:
            // The rest comes before any firing, so with 73 the caster rests first and then casts
            // normally; with 49 the cast is lost.
            Rest(1, 0);
            break;
        case 51:
            // The outdoors flag already implies an area, so only the application, the world screen
            // and the game need checking. Snow and rain are equally likely.
            if (outdoors && g_pKorvanQuorin != nullptr && g_pKorvanQuorin->m_pEngineWorld != nullptr && game != nullptr)
                g_pKorvanQuorin->m_pEngineWorld->m_weather.SetCurrentWeather(
                    m_pArea, game->m_worldTimer.m_gameTime,
                    static_cast<uint8_t>(Draw(2) == 0 ? CWeather::KIND_SNOW : CWeather::KIND_RAIN));
            break;
        case 56:
            // This outcome and 58, 60, 97 and 99 keep the normal cast and fire no surge spell, so
            // their change to the record acts on the cast spell.
            surge.m_durationPercent = 50;
            break;
        case 58:
            surge.m_speedPercent = 50;
            break;
        case 60:
            surge.m_saveBonus = -50;
            break;
        // Swaps the cast spell for one whose number has the same hundreds. The first part keeps
        // the hundreds and the draw adds 1 to 10: from 2317, a draw of 16384 gives 2300 + 1 + 5 =
        // 2306.
        case 65: {
            CString name = castSpell.GetResRefStr();
            const int number = EncodeSpell(name, spell->GetLevel());
            CString chosen;
            DecodeSpell((number / 100) * 100 + 1 +
                            static_cast<int>((static_cast<uint32_t>(Random() & 0x7FFF) * 5) >> 14),
                        chosen);
            surgeSpell = CResRef(chosen);
            // The outcome came with no surge spell, so the name was cleared before the switch.
            // Both the name and this place must be set here, or the spell chosen would not be
            // fired below.
            outcome.m_surge = SurgeAt::TARGET;
            surge.m_anyoneFlag = 1;
            surge.m_selfOnProjectile = 1;
            break;
        }
        case 74:
            surge.m_selfOnProjectile = 1;
            break;
        case 97:
            surge.m_saveBonus = 4;
            break;
        case 99:
            surge.m_casterLevelPercent = 200;
            break;
        default:
            break;
        }

        // A target takes precedence and the point is then ignored; the point serves only when
        // there is no target. An invalid name fires nothing, which covers rows without a spell.
        const auto fire = [&](const CResRef& name, CGameAIBase* at, const CPoint& where) {
            if (!name.IsValid()) return;
            if (at != nullptr)
                FireSpell(name, at, 0, 0xFFFFFFFF, &surge, 0, 0);
            else
                FireSpellPoint(name, where, 0, 0xFFFFFFFF, &surge, 0, 0);
        };
        // The surge spell goes before the cast spell, which matters for 52 and 55, where both are
        // fired.
        if (outcome.m_surge != SurgeAt::NONE) fire(surgeSpell, outcomeTarget, outcomePoint);
        switch (outcome.m_cast) {
        case CastIs::NORMAL:
        case CastIs::AT_TARGET_OR_RANDOM:
            fire(castSpell, aimed, point);
            break;
        case CastIs::AT_CASTER:
            fire(castSpell, this, m_pos);
            break;
        case CastIs::NORMAL_AND_AT_CASTER:
            fire(castSpell, aimed, point);
            fire(castSpell, this, m_pos);
            break;
        case CastIs::TWICE:
            fire(castSpell, aimed, point);
            fire(castSpell, aimed, point);
            break;
        case CastIs::AT_RANDOM:
            // If neither a random creature nor a target was found, this null sends the spell to
            // the point.
            fire(castSpell, randomTarget, point);
            break;
        case CastIs::LOST:
            break;
        }
    } while (pending-- > 0);

    if (m_pArea != nullptr) {
        CPoint at = m_pos;
        CVisualEffect::Load(CString(CLOSING_EFFECT), m_pArea, at, m_id, m_pos, VISUAL_HEIGHT, 0, -1);
        Post(new CMessageStartVEF(CResRef(CLOSING_EFFECT), CString(m_pArea->m_resRef.GetResRefStr()), m_pos, m_pos,
                                  VISUAL_HEIGHT, m_id, m_id));
    }
}

// Picks a random point in the current view, turns the creatures in help range towards it and fires
// the misfire spell there. The point depends on the view, not on where the caster stands.
void CGameSprite::SurgeMisfire() {
    if (m_pArea == nullptr) return;
    int32_t x = 0;
    int32_t y = 0;
    m_pArea->m_cVantorix.GetViewPosition(x, y);
    const CRect& view = m_pArea->m_cVantorix.m_rectViewPort;
    // Draw stays below its argument, so the point lies inside the view: a width of 640 adds 0 to
    // 639.
    const CPoint aim(x + Draw(view.Width()), y + Draw(view.Height()));
    CList<int32_t, int32_t> near;
    m_pArea->GetAllInRange(m_pos, CAIObjectType::ANYONE, GetHelpRange(), GetVisibleTerrainTable(), near, 0, 0);
    for (POSITION pos = near.GetHeadPosition(); pos != nullptr;) {
        // GetNext moves the position on before the body runs, so the continue below still goes on
        // to the next object.
        const int32_t id = near.GetNext(pos);
        CGameObject* object = nullptr;
        if (CGameObjectArray::GetShare(id, &object) != CGameObjectArray::SUCCESS) continue;
        if (object->GetObjectType() == CGameObject::TYPE_SPRITE) Post(new CMessageSetDirection(aim, m_id, id));
    }
    // No surge record is passed, so nothing the current roll set changes this spell.
    FireSpellPoint(CResRef(MISFIRE_SPELL), aim, 0, 0xFFFFFFFF, nullptr, 0, 1);
}
