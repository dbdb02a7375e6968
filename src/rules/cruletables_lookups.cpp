// Plain lookups of one or a few cells: item sounds and slots, item-use texts, banter timing,
// animation speeds, default colours, store markups and rumours, item and race features,
// contingencies, and the path-search and fog settings of areas.
#include "rules/cruletables.h"

#include <algorithm>
#include <climits>

#include "app/QuPlatform.h"
#include "app/ckorvanengine.h"
#include "area/cpathsearch.h"
#include "creature/citem.h"
#include "creature/objcreature.h"
#include "rules/cruletables_parts.h"
#include "screens/vanscreenworld.h"
#include "script/caiobjecttype.h"

using namespace RuleParts;

namespace {

const char* const TAKE_SOUND = "TAKESOUND";
const char* const DROP_SOUND = "DROPSOUND";
const char* const SLOT = "SLOT";
const char* const SPEED = "SPEED";
const char* const LIMIT = "LIMIT";
const char* const FREQUENCY = "FREQUENCY";
const char* const PROBABILITY = "PROBABILITY";
const char* const REPLAY_DELAY = "REPLAYDELAY";
const char* const SPECIAL_PROBABILITY = "SPECIALPROBABILITY";
constexpr int MAX_RUMOR_CHANCE = 100;
// The fog settings that -1 (or a negative alpha) leaves to the engine.
constexpr int DEFAULT_FOG_CONTRAST = 85;
constexpr unsigned int DEFAULT_FOG_COLOR = 0xFFFFFF;
constexpr float DEFAULT_FOG_ALPHA = 0.85f;

// A banter timing, or the world screen's current setting when the table gives 0 or less.
int BanterTiming(const C2DArray& table, const char* row, int current) {
    // Text that is no number reads as 0 and so also keeps the current setting. A table can
    // therefore not set a timing to 0.
    const int value = Number(table.GetAt(CRuleTables::VALUE, row));
    return value > 0 ? value : current;
}

// A colour of the fog from three components; white when any of them is -1.
unsigned int FogColor(const C2DArray& table, const CString& area, const char* red, const char* green,
                      const char* blue) {
    const int r = Number(table.GetAt(red, area));
    const int g = Number(table.GetAt(green, area));
    const int b = Number(table.GetAt(blue, area));
    // A single -1 gives up the whole colour, even if the other two components are set.
    if (r == -1 || g == -1 || b == -1) return DEFAULT_FOG_COLOR;
    // Red goes in the lowest byte: 255, 128 and 0 give 0x0080FF. The masks keep a component that
    // is out of range from spilling into its neighbours, so 256 counts as 0.
    return (static_cast<unsigned int>(r) & 0xFF) | (static_cast<unsigned int>(g) & 0xFF) << 8 |
           (static_cast<unsigned int>(b) & 0xFF) << 16;
}

} // namespace

CResRef CRuleTables::GetItemTakeSound(int itemType) const {
    return CResRef(m_itemType.GetAt(TAKE_SOUND, Key(itemType)));
}

CResRef CRuleTables::GetItemDropSound(int itemType) const {
    return CResRef(m_itemType.GetAt(DROP_SOUND, Key(itemType)));
}

// Text without a number gives 0 here, which looks the same as a real slot 0. FindItemTypeSlot
// tells the two apart.
int CRuleTables::GetItemTypeSlot(int itemType) const { return Number(m_itemType.GetAt(SLOT, Key(itemType))); }

int CRuleTables::FindItemTypeSlot(int itemType) const {
    // The -1 is returned whenever the cell holds no readable decimal number.
    int32_t slot = -1;
    return CRuleCell::ReadDecimal(m_itemType.GetAt(SLOT, Key(itemType)), slot) ? slot : -1;
}

// Finds the row by the item it names. The row name returned is the key that the GetItemUse methods
// below take as their argument. The rows are walked in order and the first match wins, so a second
// row for the same item is not found this way. No match gives an empty name.
CString CRuleTables::FindItemUseRow(const CResRef& item) const {
    for (int row = 0; row < m_itemUse.m_rowCount; ++row) {
        const CString& name = m_itemUse.m_rowNames[row];
        if (CResRef(m_itemUse.GetAt(ITEM_USE_ITEM, name)) == item) return name;
    }
    return CString();
}

CString CRuleTables::GetItemUseUser(CString item) const { return m_itemUse.GetAt(ITEM_USE_USER, item); }

int CRuleTables::GetItemUseString(CString item) const { return Number(m_itemUse.GetAt(ITEM_USE_STRREF, item)); }

int CRuleTables::GetItemUseFlag(CString item) const { return Number(m_itemUse.GetAt(ITEM_USE_FLAG, item)); }

CString CRuleTables::GetItemUseUserName(CString item) const {
    const int name = Number(m_itemUse.GetAt(ITEM_USE_USERNAME, item));
    // Only a positive number is taken as a string reference. Anything else, text included, falls
    // back to the plain user cell, which is returned without a lookup in the string table.
    if (name > 0) return CKorvanEngine::FetchDialogString(static_cast<unsigned int>(name));
    return m_itemUse.GetAt(ITEM_USE_USER, item);
}

// This and the three methods after it read the table on every call and fall back to the world
// screen's value at that moment, so a change to either shows at once.
int CRuleTables::GetBanterFrequency() const {
    return BanterTiming(m_banterTimings, FREQUENCY, CScreenWorld::INTERACTION_FREQUENCY);
}

int CRuleTables::GetBanterProbability() const {
    return BanterTiming(m_banterTimings, PROBABILITY, CScreenWorld::INTERACTION_PROBABILITY);
}

int CRuleTables::GetBanterReplayDelay() const {
    return BanterTiming(m_banterTimings, REPLAY_DELAY, CScreenWorld::INTERACTION_REPLY_DELAY);
}

int CRuleTables::GetBanterSpecialProbability() const {
    return BanterTiming(m_banterTimings, SPECIAL_PROBABILITY, CScreenWorld::INTERACTION_SPECIALPROBABILITY);
}

int CRuleTables::GetAnimationSpeed(unsigned short animationId, int defaultSpeed) const {
    const CString& cell = m_extraAnimationSpeeds.GetAt(SPEED, Key(animationId));
    // The comparison is on the text of the cell, so a row that spells out the table's default
    // value is treated like a missing one and gives the caller's speed.
    if (cell == m_extraAnimationSpeeds.m_defaultValue) return defaultSpeed;
    return Number(cell);
}

CString CRuleTables::GetMonkFist(int level) const {
    // Rows count from 0, so level 1 reads row 0. The subtraction is done in 64 bits because
    // INT_MIN - 1 would overflow an int.
    return m_monkFistStats.GetAtPoint(CPoint(0, static_cast<int>(std::max<int64_t>(int64_t{level} - 1, INT_MIN))));
}

int CRuleTables::GetSummonLimit(CString name) const { return ReadSummonLimit(m_summonLimit, name); }

int32_t CRuleTables::ReadSummonLimit(const C2DArray& table, const CString& row) {
    return Number(table.GetAt(LIMIT, row));
}

CString CRuleTables::GetAchievement(CString name) const {
    // The platform picks the column, so one row can hold a different name of the same achievement
    // for each platform.
    return m_achievements.GetAt(CPlatform::GetAchievementName(), name);
}

void CRuleTables::GetDefaultColours(CGameSprite* sprite) const {
    if (sprite == nullptr) return;
    const CAIObjectType& type = sprite->m_liveTypeAI;
    // The kit takes part in the key, so a kit may have colours of its own; skin and hair go by
    // race alone.
    const CString classKey = GetClassString(type.GetClass(), sprite->GetKit());
    const CString raceKey = GetRaceString(type.m_race);
    // These two tables lie the other way round from most lookups here: the class or race is the
    // column and the coloured part is the row. The last member is the index written in the
    // creature's colour array.
    const struct {
        const C2DArray* table;
        const CString* column;
        const char* row;
        int color;
    } colors[] = {
        {&m_classColours, &classKey, "METAL", CCreatureFileHeader::COLOR_METAL},
        {&m_classColours, &classKey, "MINOR_CLOTH", CCreatureFileHeader::COLOR_MINOR_CLOTH},
        {&m_classColours, &classKey, "MAIN_CLOTH", CCreatureFileHeader::COLOR_MAIN_CLOTH},
        {&m_raceColours, &raceKey, "SKIN", CCreatureFileHeader::COLOR_SKIN},
        {&m_classColours, &classKey, "LEATHER", CCreatureFileHeader::COLOR_LEATHER},
        {&m_classColours, &classKey, "ARMOR", CCreatureFileHeader::COLOR_ARMOR},
        {&m_raceColours, &raceKey, "HAIR", CCreatureFileHeader::COLOR_HAIR},
    };
    // Writes to the base statistics and replaces whatever colours were there. The number is cut to
    // a byte, and a cell without a number gives colour 0.
    for (const auto& color : colors)
        sprite->m_baseStats.m_colors[color.color] =
            static_cast<uint8_t>(Number(color.table->GetAt(*color.column, color.row)));
}

int CRuleTables::GetExtraAnimation(unsigned short, int*, int*, int*, int*, int*, int*, int*, int*, int*, int*, int*,
                                   int*, int*, int*, int*, int*, int*, int*, int*) const {
    return 0;
}

int CRuleTables::GetDonateRumorChance(unsigned int amount) const {
    // The factor is the percent chance that each unit of the donation buys, kept in the table's
    // first cell.
    const int factor = m_donateRumor.GetAtLong(CPoint(0, 0));
    // In 64 bits: a large donation times the factor would wrap in 32 and could turn a fortune
    // into no chance at all.
    const int64_t chance = static_cast<int64_t>(amount) * factor;
    // A donation of 50 with a factor of 3 gives 150 and is held to 100. The lower bound only
    // protects the cast, so a negative factor yields a negative chance.
    return static_cast<int>(std::clamp<int64_t>(chance, INT_MIN, MAX_RUMOR_CHANCE));
}

int CRuleTables::GetBountyChance(short number) const { return Number(m_bountyChance.GetAt(VALUE, Key(number))); }

void CRuleTables::AdjustStoreMarkup(unsigned char charisma, short reputation, unsigned int& markup) const {
    // Scores count from 1 and columns from 0, so a charisma of 18 reads column 17 of the first
    // row. A score outside the table gets the default value.
    auto modifier = [](const C2DArray& table, int score) {
        if (score < 1 || score - 1 >= table.m_columnCount || table.m_rowCount < 1) return Number(table.m_defaultValue);
        return table.GetAtLong(CPoint(score - 1, 0));
    };
    // The sum is unsigned, but a negative modifier still subtracts through wrap-around as long as
    // the total is not below zero: 100 and -5 give 95.
    const unsigned int sum = static_cast<unsigned int>(modifier(m_reputationStoreMod, reputation)) +
                             static_cast<unsigned int>(modifier(m_charismaStoreMod, charisma));
    // The sum is a percentage of the markup handed in, and multiplying first keeps the fraction:
    // 95 * 150 / 100 = 142, while 95 / 100 taken first would be 0.
    markup = sum * markup / 100;
}

unsigned int CRuleTables::GetItemAbilityDescription(const CResRef& item, int abilityIndex) const {
    // Columns are named from 1, so ability 0 reads column "1". The 64-bit addition keeps the
    // largest index from overflowing.
    return static_cast<unsigned int>(Number(m_tooltips.GetAt(Key(int64_t{abilityIndex} + 1), item.GetResRefStr())));
}

unsigned int CRuleTables::GetReputationDescription(short reputation) const {
    // The reputation is the row number as it stands, without the step down by 1 that
    // AdjustStoreMarkup takes.
    return static_cast<unsigned int>(m_reputationDescription.GetAtLong(CPoint(0, reputation)));
}

void CRuleTables::GetIntoxicationInfo(unsigned char constitution, int& rate, int& recovery, int& cap) const {
    // A constitution of 1 reads the first row.
    const int row = constitution - 1;
    rate = m_intoxication.GetAtLong(CPoint(INTOXICATION_COLUMN_INTOXICATIONRATE, row));
    recovery = m_intoxication.GetAtLong(CPoint(INTOXICATION_COLUMN_RECOVERYRATE, row));
    cap = m_intoxication.GetAtLong(CPoint(INTOXICATION_COLUMN_INTOXICATIONCAP, row));
}

int CRuleTables::IsItemExclusive(CItem* item) const {
    if (item == nullptr) return 0;
    return Number(m_exclusiveItems.GetAt(VALUE, item->GetResRef().GetResRefStr()));
}

int CRuleTables::GetSpecialItemPriority(const CResRef& item, int mask) const {
    for (int row = 0; row < m_specialItems.m_rowCount; ++row) {
        // The position in the table is the priority, so moving a row changes the results. The
        // first row that names the item decides: its row number if it shares a bit with the mask,
        // otherwise 0. The first row itself also gives 0, while -1 means the item is not listed.
        if (item != m_specialItems.m_rowNames[row]) continue;
        return (mask & m_specialItems.GetAtLong(CPoint(0, row))) != 0 ? row : 0;
    }
    return -1;
}

int CRuleTables::GetRaceFeatures(int race, int mask) const {
    // A race outside a byte gets the empty key; casting it would wrap 256 to race 0 and read that
    // race's features.
    const CString key = race >= 0 && race <= 255 ? GetRaceString(static_cast<unsigned char>(race)) : CString();
    // The result is the set of matching bits, not a plain 0 or 1.
    return mask & Number(m_raceFeatures.GetAt(VALUE, key));
}

bool CRuleTables::GetContingencyCondition(unsigned int& strref, unsigned int& description, short index) const {
    return ReadContingencyCells(m_contingencyConditions, strref, description, index);
}

bool CRuleTables::GetContingencyTarget(unsigned int& strref, unsigned int& description, short index) const {
    return ReadContingencyCells(m_contingencyTargets, strref, description, index);
}

bool CRuleTables::ReadContingencyCells(const C2DArray& table, unsigned int& strref, unsigned int& description,
                                       short index) {
    // Both outputs are written even when the answer is false, so a caller has to check the result
    // before using them. A row counts only if neither reference is 0 or 0xFFFFFFFF: 500 with -1
    // fails.
    strref = CRuleCell::Unsigned(table.GetAtPoint(CPoint(0, index)));
    description = CRuleCell::Unsigned(table.GetAtPoint(CPoint(1, index)));
    return strref != 0 && description != 0 && strref != 0xFFFFFFFF && description != 0xFFFFFFFF;
}

int CRuleTables::GetAreaCreatureNodeCount(CString area) const {
    const int nodes = Number(m_areaCreatureNodes.GetAt(VALUE, area));
    // Only 0 selects the path search's own limit; any other number is passed on as it is.
    return nodes != 0 ? nodes : CSearchRequest::MAXNODES;
}

int CRuleTables::GetWedFogAreaSettings(CString area, int* contrast, unsigned int* inner, unsigned int* outer,
                                       float* alpha, int* seconds) const {
    const C2DArray& table = m_fogAreaSettings;
    // Each output may be null and is then neither read nor written. The answer is 1 for every
    // area, because each setting has a value of its own to fall back on or is taken straight from
    // its cell.
    if (contrast != nullptr) {
        const int value = Number(table.GetAt("CONTRAST", area));
        *contrast = value == -1 ? DEFAULT_FOG_CONTRAST : value;
    }
    if (inner != nullptr) *inner = FogColor(table, area, "INNER_RED", "INNER_GREEN", "INNER_BLUE");
    if (outer != nullptr) *outer = FogColor(table, area, "OUTER_RED", "OUTER_GREEN", "OUTER_BLUE");
    if (alpha != nullptr) {
        const float value = CRuleCell::Float(table.GetAt("ALPHA", area));
        *alpha = value < 0 ? DEFAULT_FOG_ALPHA : value;
    }
    if (seconds != nullptr) *seconds = Number(table.GetAt("PRE_DISPERSE_SECONDS", area));
    return 1;
}

// Reads the fog point of an area, where a -1 in any of the first four columns means there is none
// and gives 0.
int CRuleTables::GetWedFogPointSettings(CString area, int* amount, int* duration, CPoint* position, float* u,
                                        float* v) const {
    const C2DArray& table = m_fogPointSettings;
    // The outputs and the column names are matched by index, so the two lists must keep the same
    // order and length.
    int32_t* outputs[] = {amount, duration, position != nullptr ? &position->x : nullptr,
                          position != nullptr ? &position->y : nullptr};
    const char* columns[] = {"AMOUNT", "DURATION", "X", "Y"};
    for (int i = 0; i < 4; ++i) {
        // The cell is read even for a null output, because a -1 in it still decides the answer.
        const int value = Number(table.GetAt(columns[i], area));
        // The value is stored before the test, so after a 0 the earlier outputs, and the one that
        // held -1, have already changed. The caller's u and v are then left alone.
        if (outputs[i] != nullptr) *outputs[i] = value;
        if (value == -1) return 0;
    }
    if (u != nullptr) *u = CRuleCell::Float(table.GetAt("U_VEC", area));
    if (v != nullptr) *v = CRuleCell::Float(table.GetAt("V_VEC", area));
    return 1;
}
