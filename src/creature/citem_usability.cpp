// Who may use an item, as the interface says it: the usable-by and not-usable-by lists built from
// the not-usable-by mask, the kit mask, the item-use table and the usability effects; the item's
// Lua table and its swing sounds.
#include <lua.hpp>

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "app/Quorin.h"
#include "app/QuorinLua.h"
#include "app/ckorvanengine.h"
#include "app/ckorvanquorin.h"
#include "creature/citem.h"
#include "effect/cgameeffect.h"
#include "game/vangame.h"

namespace {

constexpr uint32_t HEADING_NOT_USABLE = 15729866;
constexpr uint32_t HEADING_USABLE = 15729868;
constexpr uint32_t NOT_USABLE_BY_ANYBODY = 15729930;
constexpr uint32_t EVERY_BIT = 0xFFFFFFFFu;
constexpr uint32_t ALIGNMENT_BITS = 0x3F;
// These are exactly the seven bits used in RACES, 23 to 28 and 31. Keep the two in step, because
// allowed races are listed only when the mask hits one of them.
constexpr uint32_t RACE_BITS = 0x9F800000u;
constexpr int KIT_PLAIN_MAGE = 14;
constexpr int BIT_MAGE = 18;
constexpr uint16_t TYPE_BAG = 36;

// The bit must lie in 0 to 31, since shifting by a negative count is undefined; a kit gate of -1
// has to be ruled out before the call.
bool Has(uint32_t mask, int bit) { return (mask & (1u << bit)) != 0; }

CString Text(uint32_t strref) { return CKorvanEngine::FetchDialogString(strref); }

// The nine alignments in the order the lists name them, each with its law-axis and good-axis
// bits of the mask.
struct Alignment {
    uint32_t strref;
    // Bits 0, 4 and 5 are the law axis (chaotic, lawful, neutral), bits 1, 2 and 3 the good axis
    // (evil, good, neutral). An alignment is allowed when both of its bits are clear.
    int law;
    int good;
};
constexpr Alignment ALIGNMENTS[9] = {
    {15729543, 0, 2}, // chaotic good
    {15729542, 0, 1}, // chaotic evil
    {15729544, 0, 3}, // chaotic neutral
    {15729758, 5, 1}, // neutral evil
    {15729863, 5, 3}, // true neutral
    {15729721, 4, 1}, // lawful evil
    {15729759, 5, 2}, // neutral good
    {15729722, 4, 2}, // lawful good
    {15729723, 4, 3}, // lawful neutral
};
// Indexes into ALIGNMENTS, so the order here must match the order of that table.
enum { CG, CE, CN, NE, TN, LE, NG, LG, LN };
// The three alignments each alignment bit excludes, in the order they are listed.
constexpr int EXCLUDED_BY_BIT[6][3] = {
    {CG, CE, CN}, {CE, NE, LE}, {CG, NG, LG}, {CN, TN, LN}, {LG, LE, LN}, {NG, NE, TN},
};

struct ClassName {
    uint32_t strref;
    int bit;
};
constexpr uint32_t BARD = 15729475, CLERIC = 15729549, DRUID = 15729607, FIGHTER = 15729761, MAGE = 15729931,
                   MONK = 15729753, PALADIN = 15729773, RANGER = 15729790, SHAMAN = 15729966, THIEF = 15729855;
// Druid and shaman share bit 30, so the mask can only exclude or allow both together.
constexpr ClassName CLASSES[] = {{BARD, 6},  {CLERIC, 7},   {DRUID, 30},  {FIGHTER, 11}, {MAGE, 18},
                                 {MONK, 29}, {PALADIN, 20}, {RANGER, 21}, {SHAMAN, 30},  {THIEF, 22}};
constexpr ClassName RACES[] = {{15729609, 24}, {15729610, 23}, {15729650, 28}, {15729655, 31},
                               {15729656, 25}, {15729654, 26}, {15729664, 27}};

// A multi-class: its bit and its parts (class bits, with the mage part marked by BIT_MAGE).
struct MultiClass {
    int bit;
    std::initializer_list<int> parts;
};
const MultiClass MULTI_CLASSES[] = {
    {8, {7, 18}},  {9, {7, 22}},      {10, {7, 21}},      {12, {11, 30}}, {13, {11, 18}},
    {14, {11, 7}}, {15, {11, 18, 7}}, {16, {11, 18, 22}}, {17, {11, 22}}, {19, {18, 22}},
};

// Knows just the class bits that occur as parts in MULTI_CLASSES. A new part needs a case here,
// since any other bit gives string reference 0.
uint32_t ClassStrref(int bit) {
    switch (bit) {
    case 7:
        return CLERIC;
    case 11:
        return FIGHTER;
    case 18:
        return MAGE;
    case 21:
        return RANGER;
    case 22:
        return THIEF;
    case 30:
        return DRUID;
    default:
        return 0;
    }
}

// Kit names by kit bit, and the not-usable-by class bit that gates each (-1: none).
struct Kit {
    uint32_t strref;
    int gate;
};
// The position is the kit's bit number, so entries cannot be reordered. Bits 6 to 14 and 31 hang
// on the mage's class bit; bit 30 has no gate, so no class bit silences it.
constexpr Kit KITS[32] = {
    {15729689, 11}, {15729716, 11}, {15729699, 11}, {15729692, 20}, {15729697, 20}, {15729714, 20}, {15729700, 18},
    {15729701, 18}, {15729702, 18}, {15729703, 18}, {15729705, 18}, {15729706, 18}, {15729707, 18}, {15729708, 18},
    {15729704, 18}, {15729693, 21}, {15729711, 21}, {15729688, 21}, {15729686, 22}, {15729691, 22}, {15729712, 22},
    {15729690, 6},  {15729698, 6},  {15729710, 6},  {15729696, 7},  {15729694, 7},  {15729695, 7},  {15729713, 30},
    {15729709, 30}, {15729687, 30}, {15729474, -1}, {15729715, 18},
};

void Append(CString& list, const CString& text) {
    list += "\n";
    list += text;
}

CString Joined(const MultiClass& multi, const CString& mageName) {
    CString name;
    for (int part : multi.parts) {
        if (!name.IsEmpty()) name += " / ";
        name += part == BIT_MAGE ? mageName : Text(ClassStrref(part));
    }
    return name;
}

bool AnyPartExcluded(const MultiClass& multi, uint32_t mask) {
    return std::any_of(multi.parts.begin(), multi.parts.end(), [&](int part) { return Has(mask, part); });
}

bool AnyPartAllowed(const MultiClass& multi, uint32_t mask) {
    return std::any_of(multi.parts.begin(), multi.parts.end(), [&](int part) { return !Has(mask, part); });
}

// The mage part's name: the first mage kit a kit mask with the plain-mage bit leaves usable.
CString MageName(uint32_t kits) {
    if (!Has(kits, KIT_PLAIN_MAGE)) return Text(MAGE);
    // Bit 14 is missing because it is known to be set here. For a kit mask of 0x40C0 bits 6 and 7
    // are excluded as well, so the name comes from KITS[8].
    for (int bit : {6, 7, 8, 9, 10, 11, 12, 13, 31})
        if (!Has(kits, bit)) return Text(KITS[bit].strref);
    return Text(MAGE);
}

} // namespace

// Fills up to three lists, each entry led by its own line break so that a list can follow a
// heading directly, and picks one of them at the end.
CString CItem::GetUsabilityText() const {
    const uint32_t mask = GetNotUsableBy();
    const uint32_t kits = GetNotUsableBy2();
    const CVanGame* game = Game();
    const CString name = GetResRef().GetResRefStr();
    const int use = game != nullptr ? game->m_ruleTables.GetItemUseFlag(name) : 0;
    auto userText = [&] {
        CString text = Text(HEADING_USABLE);
        Append(text, game != nullptr ? game->m_ruleTables.GetItemUseUserName(name) : CString());
        return text;
    };
    CString notUsable, usable, only;
    const bool namedUser = (use & 3) != 0;
    // A named user together with any restriction settles the answer at once. With both masks 0 the
    // effects below may still speak, and the user's name is shown only if they yield nothing.
    if (namedUser && (mask != 0 || kits != 0)) return userText();
    if (!namedUser) {
        if (mask == EVERY_BIT) {
            CString text = Text(HEADING_NOT_USABLE);
            Append(text, Text(NOT_USABLE_BY_ANYBODY));
            return text;
        }
        if (mask != 0) {
            // An alignment can be excluded on both axes. Mask 0x3 lists chaotic good, evil and
            // neutral for bit 0, then neutral evil and lawful evil for bit 1, without repeating
            // chaotic evil.
            bool listed[9] = {};
            for (int bit = 0; bit < 6; ++bit) {
                if (!Has(mask, bit)) continue;
                for (int alignment : EXCLUDED_BY_BIT[bit]) {
                    if (listed[alignment]) continue;
                    listed[alignment] = true;
                    Append(notUsable, Text(ALIGNMENTS[alignment].strref));
                }
            }
            for (const ClassName& cls : CLASSES)
                if (Has(mask, cls.bit)) Append(notUsable, Text(cls.strref));
            const CString plainMage = Text(MAGE);
            // A multi-class is named as excluded only while one of its parts is allowed. Bits 11,
            // 13 and 18 give fighter and mage alone; bits 11 and 13 without 18 add the fighter /
            // mage pair.
            for (const MultiClass& multi : MULTI_CLASSES)
                if (Has(mask, multi.bit) && AnyPartAllowed(multi, mask)) Append(notUsable, Joined(multi, plainMage));
            for (const ClassName& race : RACES)
                if (Has(mask, race.bit)) Append(notUsable, Text(race.strref));

            // Allowed alignments are listed only when some are excluded. Mask 0x2 leaves the six
            // whose good-axis bit is not 1.
            if ((mask & ALIGNMENT_BITS) != 0)
                for (const Alignment& alignment : ALIGNMENTS)
                    if (!Has(mask, alignment.law) && !Has(mask, alignment.good)) Append(usable, Text(alignment.strref));
            // The mage is held back because the kit mask also decides whether it is listed; its
            // entry comes from the loop below.
            for (const ClassName& cls : CLASSES)
                if (cls.bit != BIT_MAGE && !Has(mask, cls.bit)) Append(usable, Text(cls.strref));
            const CString mageName = MageName(kits);
            for (const MultiClass& multi : MULTI_CLASSES) {
                if (multi.bit == 19 && !Has(mask, BIT_MAGE) && !Has(kits, KIT_PLAIN_MAGE))
                    Append(usable, plainMage); // the mage alone comes just before mage / thief
                if (Has(mask, multi.bit)) continue;
                // The two-part classes with a mage are listed whenever their bit is clear, under
                // the kit-aware name. The others, three-part ones included, need an excluded part,
                // since the allowed single classes would otherwise imply them.
                const bool namedMage = multi.bit == 8 || multi.bit == 13 || multi.bit == 19;
                if (namedMage)
                    Append(usable, Joined(multi, mageName));
                else if (AnyPartExcluded(multi, mask))
                    Append(usable, Joined(multi, plainMage));
            }
            if ((mask & RACE_BITS) != 0)
                for (const ClassName& race : RACES)
                    if (!Has(mask, race.bit)) Append(usable, Text(race.strref));
        }
        if (kits != 0) {
            // A kit whose class is already excluded stays out of both lists: with class bit 18
            // set, no mage kit is mentioned.
            auto gated = [&](int bit) { return KITS[bit].gate >= 0 && Has(mask, KITS[bit].gate); };
            if (Has(kits, KIT_PLAIN_MAGE) && !gated(KIT_PLAIN_MAGE))
                Append(notUsable, Text(KITS[KIT_PLAIN_MAGE].strref));
            for (int bit = 0; bit < 32; ++bit)
                if (bit != KIT_PLAIN_MAGE && Has(kits, bit) && !gated(bit)) Append(notUsable, Text(KITS[bit].strref));
            for (int bit = 0; bit < 32; ++bit)
                if (bit != KIT_PLAIN_MAGE && !Has(kits, bit) && !gated(bit)) Append(usable, Text(KITS[bit].strref));
        }
    }
    for (POSITION pos = m_usabilityList.GetHeadPosition(); pos != nullptr;) {
        const CGameEffect* effect = m_usabilityList.GetNext(pos);
        if (effect->m_special == 0) continue;
        // Power 1 marks a sole user, and one such entry outranks all other lists; with any other
        // power the text joins the excluded users.
        Append(effect->m_power == 1 ? only : notUsable, Text(static_cast<uint32_t>(effect->m_special)));
    }
    if (!only.IsEmpty()) return Text(HEADING_USABLE) + only;
    // Lengths are characters of text, not entries: 40 against 60 shows the excluded list, and a
    // tie goes to the allowed one. Any usability effect forces the excluded list, because the
    // allowed one takes no account of effects.
    if (!notUsable.IsEmpty() && (notUsable.GetLength() < usable.GetLength() || !m_usabilityList.IsEmpty()))
        return Text(HEADING_NOT_USABLE) + notUsable;
    if (!usable.IsEmpty()) return Text(HEADING_USABLE) + usable;
    if (namedUser) return userText();
    return CString();
}

// Each value is pushed above the table and stored through index -2, which pops it, so exactly one
// table remains. Without a Lua state nothing is pushed and the caller finds no table.
void CItem::PushToLua(int noDescription) const {
    lua_State* L = g_lua;
    if (L == nullptr) return;
    const bool identified = (m_flags & FLAG_IDENTIFIED) != 0;
    const bool stacks = GetMaxStackable() > 1;
    lua_newtable(L);
    lua_pushstring(L, CKorvanEngine::FetchString(GetGenericName()));
    lua_setfield(L, -2, "name");
    lua_pushstring(L, GetItemIcon().GetResRefStr());
    lua_setfield(L, -2, "icon");
    lua_pushinteger(L, stacks ? m_useCount1 : 0);
    lua_setfield(L, -2, "count");
    lua_pushstring(L, GetResRef().GetResRefStr());
    lua_setfield(L, -2, "res");
    const uint16_t charges =
        CItemAbilityFields::Of(GetAbility(0) != nullptr ? *GetAbility(0) : Item_ability_st{}).m_charges;
    // A count of 1000 is never shown, and engine mode 2 also hides a single charge. Stacks report
    // their pieces as count instead, so at most one of count and usages is above 0.
    const bool shown = identified && !stacks && GetMaxUsageCount(0) != 0 && charges != 1000 &&
                       (CQuorin::ENGINE_MODE != 2 || charges >= 2);
    lua_pushinteger(L, shown ? m_useCount1 : 0);
    lua_setfield(L, -2, "usages");
    CString description;
    if (noDescription == 0)
        description.Format("%s\n\n%s", static_cast<const char*>(CKorvanEngine::FetchString(GetDescription())),
                           static_cast<const char*>(GetUsabilityText()));
    lua_pushstring(L, description);
    lua_setfield(L, -2, "description");
    lua_pushstring(L, GetDescriptionPicture().GetResRefStr());
    lua_setfield(L, -2, "descPicture");
    // Pushed as the integer 1 or 0, not as a boolean. Lua treats 0 as true, so scripts have to
    // compare the number.
    lua_pushinteger(L, m_flags & FLAG_IDENTIFIED);
    lua_setfield(L, -2, "identified");
    const CVanGame* game = Game();
    lua_pushstring(L, game != nullptr ? game->GetItemTint(this).GetResRefStr() : CString());
    lua_setfield(L, -2, "tint");
    lua_pushinteger(L, GetItemType() == TYPE_BAG ? 1 : 0);
    lua_setfield(L, -2, "isBag");
}

// Cases that choose a pair of names leave the switch for the shared assignment at the end; the
// others return early, so a null name never gets there. Without a resource the sounds stay as they
// were.
void CItem::DecodeUseSound() {
    if (!Demand()) return;
    const uint16_t type = GetItemType();
    const char* first = nullptr;
    const char* second = nullptr;
    switch (type) {
    case 5:
    case 15:
        first = "SWI_02A";
        second = "SWI_02B";
        break;
    case 16:
    case 17:
    case 19:
    case 21:
    case 25:
    case 28:
        first = "SWI_01A";
        second = "SWI_01B";
        break;
    case 27:
    case 31:
        first = "SWI_03A";
        second = "SWI_03B";
        break;
    case 20:
    case 26:
    case 30:
        first = "SWI_04A";
        second = "SWI_04B";
        break;
    case 14:
    case 18:
    case 24:
        first = "SWI_05A";
        second = "SWI_05B";
        break;
    case 29:
        first = "SWI_06A";
        second = "SWI_06B";
        break;
    case 22:
    case 23:
        first = "SWI_07A";
        second = "SWI_07B";
        break;
    case 9:
        // The second slot is not touched; the count of 1 marks it as unused.
        m_useSound[0].SetResRef(CResRef("ACT_02"), 1, 1);
        m_nUseSounds = 1;
        return;
    default:
        // Containers, potions, jewellery and the like swing nothing; the other kinds keep theirs.
        if (type <= 12 || type == TYPE_BAG) m_nUseSounds = 0;
        return;
    }
    m_useSound[0].SetResRef(CResRef(first), 1, 1);
    m_useSound[1].SetResRef(CResRef(second), 1, 1);
    m_nUseSounds = 2;
}
