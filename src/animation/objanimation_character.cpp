// The paper-doll character: construction from the description or the built-in row, the
// [character] section read and written, the names of the paper-doll pictures, and the four equip
// operations that rebind the body and its layers.
#include "animation/objanimationcharacter.h"
#include "animation/objanimationdescription.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "app/Quorin.h"
#include "app/ckorvanquorin.h"
#include "game/vangame.h"
#include "video/font.h"

namespace {

// Reads the decimal digits at the start of a description value, so "12abc" gives 12 and text
// without leading digits gives 0. The two range checks matter where long is wider than 32 bits:
// there 3000000000 comes back from strtol intact and is cut to INT32_MAX instead of wrapping
// negative in the cast.
int32_t Number(const CString& value) {
    const long number = strtol(value, nullptr, 10);
    if (number > INT32_MAX) return INT32_MAX;
    if (number < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(number);
}

// Guards the index: an empty value yields the zero byte, so element 0 of an empty string is not
// read.
char FirstCharacter(const CString& value) { return value.IsEmpty() ? '\0' : value[0]; }

} // namespace

// Overwrites one character in place and ignores a position outside the string, so callers can pass
// the fixed positions 1 and 3 without checking the length first.
void CGameAnimationTypeCharacter::PutLetter(CString& name, int index, char letter) {
    // A described prefix may be shorter than the built-in four letters; it keeps its own text.
    if (index >= 0 && index < name.GetLength()) name.SetAt(index, letter);
}

// The order of the steps matters. The description or the built-in row has to settle the name parts
// before any file name is built from them, and the sequence and extend direction have to be set
// before the closing ChangeDirection call.
CGameAnimationTypeCharacter::CGameAnimationTypeCharacter(uint16_t id, const uint8_t* colors, uint16_t facing)
    : m_currentVidCell(&m_g1VidCellBase), m_currentVidCellBase(&m_g1VidCellBase) {
    m_animationID = id;
    // The mask keeps the facing in 0 to 15, the range that Cycle() relies on when it subtracts
    // from 16.
    m_currentBamDirection = static_cast<int16_t>(facing & 0xF);
    m_moveScaleDefault = m_moveScaleCurrent = CQuorin::ENGINE_MODE != 0 ? 9 : 8;
    SetNeckOffsets(0, 10, -10, 10, -10, 0, -10, -10, 0, -10, 10, -10, 10, 0, 10, 10);
    // The built-in row is used just when the description could not be read, so its values do not
    // overwrite described ones.
    if (!Unmarshal(CResRef(DescriptionName(id)))) ApplyBuiltInRow(id);
    TakeAnimationSpeed(id);
    // A sound name that is already valid is kept; otherwise the sounds go by the body's own
    // resource name. This must follow the two loading steps, which fill m_resRef.
    if (!m_soundRef.IsValid()) m_soundRef = CResRef(m_resRef);
    CalculateEllipseRect();
    // Body files are named prefix, armour code, group code. With "CHMB" and armour code '1' the G1
    // cell gets "CHMB1G1".
    const CString body = m_resRef + CString(m_armorCode, 1);
    m_g1VidCellBase.SetResRef(CResRef(body + "G1"));
    m_caVidCellBase.SetResRef(CResRef(body + "CA"));
    m_a1VidCellBase.SetResRef(CResRef(body + "A1"));
    m_a3VidCellBase.SetResRef(CResRef(body + "A3"));
    m_a5VidCellBase.SetResRef(CResRef(body + "A5"));
    m_currentVidCell = m_currentVidCellBase = &m_g1VidCellBase;
    // Without false colour the body cells get no palette here and m_palette stays unfilled by this
    // constructor.
    if (m_bFalseColor != 0) {
        FillPalette(m_palette, colors, {0, 1, 2, 3, 4, 5, 6});
        for (CVidCell* cell :
             {&m_g1VidCellBase, &m_caVidCellBase, &m_a1VidCellBase, &m_a3VidCellBase, &m_a5VidCellBase})
            cell->SetPalette(m_palette);
    }
    // The starting style matches the A1, A3 and A5 files bound to the body above. A later helmet
    // or shield call reads this field to choose its own files, so the two have to agree.
    m_weaponAttackType = MELEE_1H_ATTACK;
    for (Layer kind : {Layer::WEAPON, Layer::SHIELD, Layer::HELMET}) {
        const CLayer layer = LayerOf(kind);
        // The weapon and shield layers have no CA cell, hence the null test. Each cell is given
        // its layer's palette once here; later equip calls refill that same palette in place and
        // do not hand it out again.
        for (CVidCell* cell : {layer.g1, layer.ca, layer.a1, layer.a3, layer.a5})
            if (cell != nullptr) cell->SetPalette(*layer.palette);
        ClearLayer(layer);
    }
    m_currentBamSequence = SEQ_READY1H_BAM;
    m_extendDirection = EXTEND_DIRECTION;
    ChangeDirection(static_cast<int16_t>(facing & 0xF));
}

// Splits the id into three fields: bits 8 to 11 choose the group, a non-zero value in bits 4 to 7
// means female, and bits 0 to 3 choose the row. For example 0x0110 is group 0x100, female, row 0,
// which gives the name "CHFB" and the height code "WQN".
void CGameAnimationTypeCharacter::ApplyBuiltInRow(uint16_t id) {
    const uint16_t group = id & 0x0F00;
    const uint16_t row = id & 0x000F;
    const bool female = (id & 0x00F0) != 0;
    const char sex = female ? 'F' : 'M';
    // These two settings depend on the row number alone and are made before the group is looked
    // at, so they also hold for ids that end in the fallback below.
    if (row == 0 || row == 1 || row == 5) {
        m_sndWalkFreq = 5;
    } else {
        m_sndWalkFreq = 4;
        m_sndDeath = "FAL_01B";
    }
    char letter = 'B';
    // Rows above 5 have no entry in any group; some groups narrow this further in the switch.
    bool defined = row <= 5;
    switch (group) {
    case 0x000:
        letter = 'B';
        m_resRefArmorBase = 'B';
        m_resRefArmorSpecific = 'C';
        m_armorMaxCode = '4';
        m_bEquipHelmet = 1;
        break;
    case 0x100:
        letter = 'B';
        m_resRefArmorBase = 'B';
        m_resRefArmorSpecific = 'F';
        m_armorMaxCode = '4';
        m_bEquipHelmet = 1;
        break;
    case 0x200:
        letter = 'W';
        m_resRefArmorBase = m_resRefArmorSpecific = 'W';
        m_armorMaxCode = '4';
        m_bEquipHelmet = 1;
        // Row 3 is left out for this group, so an id such as 0x0203 takes the fallback name
        // instead of "CIMW".
        defined = row <= 5 && row != 3;
        break;
    case 0x300:
        letter = 'T';
        m_resRefArmorBase = m_resRefArmorSpecific = 'T';
        m_armorMaxCode = '4';
        m_bEquipHelmet = 0;
        break;
    default: // 0x500
        letter = 'M';
        m_resRefArmorBase = m_resRefArmorSpecific = 'M';
        m_armorMaxCode = '1';
        m_bEquipHelmet = 1;
        // Just row 0 exists in this group, and being the default case it also catches every group
        // value not listed above.
        defined = row == 0;
        break;
    }
    if (defined) {
        const CString x(letter, 1);
        const CString s(sex, 1);
        // Only rows 0 and 5 use this sex-dependent code; the other rows have one height code for
        // both sexes.
        const char* tall = female ? "WQN" : "WQL";
        switch (row) {
        case 0:
            m_resRef = "CH" + s + x;
            m_resRefPaperdoll = m_resRef;
            m_heightCode = tall;
            break;
        case 1:
            m_resRef = "CE" + s + x;
            m_resRefPaperdoll = m_resRef;
            m_heightCode = "WQM";
            break;
        case 2:
            m_resRef = "CD" + s + x;
            m_resRefPaperdoll = m_resRef;
            m_heightCode = "WQS";
            break;
        case 3:
            m_resRef = "CI" + s + x;
            m_resRefPaperdoll = m_resRef;
            m_heightCode = "WQS";
            // The separate shield height code is used for the paper-doll picture in
            // GetAnimationResRef. The shield files that EquipShield binds still go by
            // m_heightCode.
            if (!female) m_heightCodeShield = "WQH";
            break;
        case 4:
            // The animation files and the paper-doll picture part ways in this row: a male of
            // letter 'B' is animated from "CDMB" but pictured from "CGMB", and a female from
            // "CIFB" and "CGFB".
            m_resRef = female ? "CIF" + x : "CDM" + x;
            m_resRefPaperdoll = "CG" + s + x;
            m_heightCode = "WQS";
            m_heightCodeShield = "WQH";
            break;
        default: // 5
            m_resRef = "CH" + s + x;
            m_resRefPaperdoll = "CO" + s + x;
            m_heightCode = tall;
            break;
        }
        // All built-in rows share one height code between weapons and helmets; a separate helmet
        // code can come only from a description.
        m_heightCodeHelmet = m_heightCode;
        m_bSplitBams = 1;
        return;
    }
    // No row of its own: the rule tables may know the id; they never do, so the fallback applies.
    int places[19] = {};
    CVanGame* game = Game();
    if (game != nullptr && game->m_ruleTables.GetExtraAnimation(
                               id, &places[0], &places[1], &places[2], &places[3], &places[4], &places[5], &places[6],
                               &places[7], &places[8], &places[9], &places[10], &places[11], &places[12], &places[13],
                               &places[14], &places[15], &places[16], &places[17], &places[18]) != 0)
        return;
    // The fallback replaces the names, the top armour level and the specific letter. The base
    // armour letter and the helmet permission keep what the group switch gave them.
    m_resRef = m_resRefPaperdoll = "CHMB";
    m_heightCode = m_heightCodeHelmet = "WQL";
    m_armorMaxCode = '4';
    m_resRefArmorSpecific = 'F';
    m_bSplitBams = 1;
}

// Reads the [character] section through a callback that gets each key, its four-letter prefix and
// its value. The result tells the constructor whether the built-in row is still needed. A key that
// matches no branch is ignored.
bool CGameAnimationTypeCharacter::Unmarshal(const CResRef& name) {
    bool specificGiven = false;
    // These defaults have to be in place before the keys are handled, otherwise they would
    // overwrite described values.
    const auto found = [this] {
        // Without these keys a description has the base letter throughout and armour level 1 only.
        m_armorMaxCode = '1';
        m_resRefArmorSpecific = m_resRefArmorBase;
    };
    return animdescription::ReadSection(
        *this, name, "character",
        [&](const CString& key, uint32_t prefix, const CString& value) {
            if (prefix == SWITCHSTRING("doub")) {
                m_bDoubleBlit = Number(value);
            } else if (prefix == SWITCHSTRING("hide")) {
                m_bHideWeapons = Number(value);
            } else if (prefix == SWITCHSTRING("dete")) {
                m_bDetectedByInfravision = static_cast<uint8_t>(Number(value));
            } else if (prefix == SWITCHSTRING("spli")) {
                m_bSplitBams = Number(value);
            } else if (prefix == SWITCHSTRING("equi")) {
                m_bEquipHelmet = Number(value);
            } else if (prefix == SWITCHSTRING("armo")) {
                m_armorMaxCode = FirstCharacter(value);
            } else if (prefix == SWITCHSTRING("fals")) {
                m_bFalseColor = Number(value);
            } else if (prefix == SWITCHSTRING("can_")) {
                m_bCanLieDown = static_cast<uint8_t>(Number(value));
            } else if (prefix == SWITCHSTRING("heig")) {
                // Three keys share this prefix, so the whole key has to be compared. The same goes
                // for the "resr" branch.
                if (strcmp(key, "height_code_shield") == 0)
                    m_heightCodeShield = value;
                else if (strcmp(key, "height_code_helmet") == 0)
                    m_heightCodeHelmet = value;
                else if (strcmp(key, "height_code") == 0)
                    m_heightCode = value;
            } else if (prefix == SWITCHSTRING("resr")) {
                if (strcmp(key, "resref_paperdoll") == 0) {
                    m_resRefPaperdoll = value;
                } else if (strcmp(key, "resref_armor_base") == 0) {
                    m_resRefArmorBase = FirstCharacter(value);
                    // The specific letter follows the base letter until it is given itself, so the
                    // two keys may come in either order. With specific=C read first and base=B
                    // second, the flag keeps C; without it the second key would reset the letter
                    // to B.
                    if (!specificGiven) m_resRefArmorSpecific = m_resRefArmorBase;
                } else if (strcmp(key, "resref_armor_specific") == 0) {
                    m_resRefArmorSpecific = FirstCharacter(value);
                    specificGiven = true;
                } else if (strcmp(key, "resref") == 0) {
                    m_resRef = value;
                }
            }
        },
        found);
}

// Puts the base class's text in front of this class's section and passes the joined text on
// through HandOut. The base text is a separate heap buffer that this method has to free.
void CGameAnimationTypeCharacter::Marshal(uint8_t** text, uint32_t* length) {
    uint8_t* general = nullptr;
    uint32_t generalLength = 0;
    CGameAnimationType::Marshal(&general, &generalLength);
    char buffer[CLASS_TEXT_SIZE];
    int written = snprintf(
        buffer, sizeof(buffer),
        "%s\n[character]\narmor_max_code=%c\ncan_lie_down=%d\ndetected_by_infravision=%d\ndouble_blit=%d\n"
        "equip_helmet=%d\nsplit_bams=%d\nfalse_color=%d\nheight_code=%s\nheight_code_helmet=%s\n"
        "height_code_shield=%s\nresref=%s\nresref_paperdoll=%s\nresref_armor_base=%c\nresref_armor_specific=%c\n",
        reinterpret_cast<const char*>(general), m_armorMaxCode, m_bCanLieDown, m_bDetectedByInfravision, m_bDoubleBlit,
        m_bEquipHelmet, m_bSplitBams, m_bFalseColor, static_cast<const char*>(m_heightCode),
        static_cast<const char*>(m_heightCodeHelmet), static_cast<const char*>(m_heightCodeShield),
        static_cast<const char*>(m_resRef), static_cast<const char*>(m_resRefPaperdoll), m_resRefArmorBase,
        m_resRefArmorSpecific);
    // The buffer was read by the %s above, so it can be released only after the formatting.
    free(general);
    if (written < 0) written = 0;
    // snprintf returns the length the full text would have had, which can exceed the buffer.
    // Clamping to one less than the size leaves out the terminator and keeps HandOut from reading
    // past the end.
    if (written >= static_cast<int>(sizeof(buffer))) written = static_cast<int>(sizeof(buffer)) - 1;
    HandOut(buffer, written, text, length);
}

// Builds the name of the inventory picture for one layer. The output is emptied first, so an
// unequipped layer, a body without helmet support or an unknown layer number all give an empty
// name.
void CGameAnimationTypeCharacter::GetAnimationResRef(CString& out, uint8_t layer) {
    out = CString();
    switch (layer) {
    case RANGE_BODY:
        out = m_resRefPaperdoll + CString(m_armorCode, 1);
        // The fourth letter is the specific one at every armour level, unlike the animation files,
        // where EquipArmor uses it for the top level alone. With "CHMB", code '2' and specific
        // letter 'C' the picture is "CHMC2".
        PutLetter(out, 3, m_resRefArmorSpecific);
        break;
    case RANGE_WEAPON:
        if (m_currentVidCellWeapon == nullptr) return;
        out = m_heightCode + m_weaponCode;
        // Pictures differ from animation files in the second letter: height code "WQL" with item
        // code "AX" becomes "WPLAX".
        PutLetter(out, 1, 'P');
        break;
    case RANGE_SHIELD:
        if (m_currentVidCellShield == nullptr) return;
        // An empty shield height code means the shield has none of its own and shares the weapons'
        // code.
        out = (m_heightCodeShield.IsEmpty() ? m_heightCode : m_heightCodeShield) + m_shieldCode;
        PutLetter(out, 1, 'P');
        break;
    case RANGE_HELMET:
        if (m_bEquipHelmet == 0 || m_currentVidCellHelmet == nullptr) return;
        out = m_heightCode + m_helmetCode;
        PutLetter(out, 1, 'P');
        break;
    default:
        break;
    }
}

// -- The layers.

CGameAnimationTypeCharacter::CLayer CGameAnimationTypeCharacter::LayerOf(Layer layer) {
    switch (layer) {
    case Layer::BODY:
        return {&m_g1VidCellBase, &m_caVidCellBase,  &m_a1VidCellBase,      &m_a3VidCellBase,
                &m_a5VidCellBase, &m_currentVidCell, &m_currentVidCellBase, &m_palette};
    case Layer::WEAPON:
        // A weapon has no CA cell. Code that walks a layer's cells has to test for null, and only
        // the body and helmet may have their CA file bound.
        return {&m_g1VidCellWeaponBase,      nullptr,
                &m_a1VidCellWeaponBase,      &m_a3VidCellWeaponBase,
                &m_a5VidCellWeaponBase,      &m_currentVidCellWeapon,
                &m_currentVidCellWeaponBase, &m_paletteWeapon};
    case Layer::SHIELD:
        return {&m_g1VidCellShieldBase,      nullptr,
                &m_a1VidCellShieldBase,      &m_a3VidCellShieldBase,
                &m_a5VidCellShieldBase,      &m_currentVidCellShield,
                &m_currentVidCellShieldBase, &m_paletteShield};
    default:
        return {&m_g1VidCellHelmetBase, &m_caVidCellHelmetBase,  &m_a1VidCellHelmetBase,      &m_a3VidCellHelmetBase,
                &m_a5VidCellHelmetBase, &m_currentVidCellHelmet, &m_currentVidCellHelmetBase, &m_paletteHelmet};
    }
}

// A null a3 or a5 leaves that cell's earlier file name in place. The a1 code is required and is
// not tested.
void CGameAnimationTypeCharacter::BindAttackCodes(const CLayer& layer, const CString& prefix, const char* a1,
                                                  const char* a3, const char* a5) {
    layer.a1->SetResRef(CResRef(prefix + a1));
    if (a3 != nullptr) layer.a3->SetResRef(CResRef(prefix + a3));
    if (a5 != nullptr) layer.a5->SetResRef(CResRef(prefix + a5));
}

// Turns an attack style into the file codes for the three attack cells. The ranged styles have one
// file each and load it into the a1 cell. A style that matches no branch leaves all three cells as
// they are.
void CGameAnimationTypeCharacter::BindAttackFiles(const CLayer& layer, const CString& prefix, uint8_t style) {
    // The two plain melee styles are compared as whole values before the bit test, and the ranged
    // ones after it. A new ranged value must therefore share no bit with MELEE_1HLR_MASK, or it
    // would be given the A7, A8 and A9 files.
    if (style == MELEE_1H_ATTACK)
        BindAttackCodes(layer, prefix, "A1", "A3", "A5");
    else if (style == MELEE_2H_ATTACK)
        BindAttackCodes(layer, prefix, "A2", "A4", "A6");
    else if ((style & MELEE_1HLR_MASK) != 0)
        BindAttackCodes(layer, prefix, "A7", "A8", "A9");
    else if (style == RANGE_BOW)
        BindAttackCodes(layer, prefix, "SA", nullptr, nullptr);
    else if (style == RANGE_XBOW)
        BindAttackCodes(layer, prefix, "SX", nullptr, nullptr);
    else if (style == RANGE_SLING)
        BindAttackCodes(layer, prefix, "SS", nullptr, nullptr);
}

// Sets just the listed ranges and leaves the others as they were. The colour array is indexed by
// range number, not by position in the list, so it needs an entry for the highest range listed. A
// null array stands for colour 0 throughout.
void CGameAnimationTypeCharacter::FillPalette(CVidPalette& palette, const uint8_t* colours,
                                              std::initializer_list<uint16_t> ranges) {
    // The returned reference may be to this bitmap, so it has to live until the loop is done.
    CVidBitmap spare;
    CVidBitmap& gradients = CVanGame::RangeGradients(spare);
    for (uint16_t range : ranges)
        palette.SetRange(range, colours != nullptr ? colours[range] : 0, gradients);
}

// Each sequence takes nine cycles, one for each facing from 0 to 8. Facing 3 in sequence 2 gives 9
// * 2 + 3 = 21.
uint16_t CGameAnimationTypeCharacter::Cycle() const {
    // The remaining facings reuse the drawn ones mirrored: facing 12 becomes 16 - 12 = 4, so in
    // sequence 2 the cycle is 22.
    const int facing = IsMirroring() ? 16 - m_currentBamDirection : m_currentBamDirection;
    return static_cast<uint16_t>(9 * m_currentBamSequence + facing);
}

// The shared last step for weapon, shield and helmet: it names the G1 file, makes that cell
// current, repaints the layer and brings it in step with the body. The attack files are the
// caller's task.
void CGameAnimationTypeCharacter::AttachLayer(const CLayer& layer, const CString& prefix, const uint8_t* colours) {
    layer.g1->SetResRef(CResRef(prefix + "G1"));
    *layer.chosen = *layer.drawn = layer.g1;
    FillPalette(*layer.palette, colours, {0, 1, 2, 3, 4, 5, 6});
    layer.g1->SequenceSet(Cycle());
    // Starting from the body's frame keeps the new item in time with an animation that is already
    // running.
    layer.g1->m_currentFrame = m_currentVidCell->m_currentFrame;
}

// Clears the colour effects on ranges 5, 4 and 0 of a layer, whose RANGE_ constant is the base to
// which the range number is added. These are the same three ranges that EquipArmor repaints.
void CGameAnimationTypeCharacter::ClearLayerEffects(uint8_t group) {
    ClearColorEffects(static_cast<uint8_t>(group + 5));
    ClearColorEffects(static_cast<uint8_t>(group + 4));
    ClearColorEffects(static_cast<uint8_t>(group + 0));
}

// -- Equipping.

void CGameAnimationTypeCharacter::EquipArmor(char level, uint8_t* colours) {
    // A level above the maximum is refused before anything changes. Levels are digit characters,
    // so with a maximum of '4' a '5' is turned down. The casts make the comparison signed whatever
    // the sign of plain char on the platform.
    if (static_cast<signed char>(level) > static_cast<signed char>(m_armorMaxCode)) return;
    // The change stays in m_resRef, which the weapon calls read later to name body files. In group
    // 0x000 level '4' turns "CHMB" into "CHMC", and going back to level '2' restores the 'B'.
    PutLetter(m_resRef, 3, level == m_armorMaxCode ? m_resRefArmorSpecific : m_resRefArmorBase);
    ClearLayerEffects(RANGE_BODY);
    m_armorCode = level;
    const CString body = m_resRef + CString(level, 1);
    CString general = body + "G1";
    // The split code goes on the G1 name alone: "CHMB2G1" with code '1' becomes "CHMB2G11", which
    // fills the eight characters of a resource name.
    if (m_splitCode != 0) general += CString(m_splitCode, 1);
    m_g1VidCellBase.SetResRef(CResRef(general));
    m_caVidCellBase.SetResRef(CResRef(body + "CA"));
    // The style held now decides which attack files the new armour needs, so changing armour does
    // not disturb the weapon stance.
    BindAttackFiles(LayerOf(Layer::BODY), body, m_weaponAttackType);
    // Armour brings new colours for these three ranges only; the others keep the character's own
    // colours.
    FillPalette(m_palette, colours, {4, 5, 0});
}

// Does nothing at all for a body that cannot wear a helmet. The code is stored even when empty,
// because the weapon calls build helmet names from it. m_bHideWeapons is not consulted here.
void CGameAnimationTypeCharacter::EquipHelmet(const CString& code, uint8_t* colours) {
    if (m_bEquipHelmet == 0) return;
    ClearLayerEffects(RANGE_HELMET);
    m_helmetCode = code;
    const CLayer helmet = LayerOf(Layer::HELMET);
    if (code.IsEmpty()) {
        ClearLayer(helmet);
        return;
    }
    const CString prefix = m_heightCodeHelmet + code;
    helmet.ca->SetResRef(CResRef(prefix + "CA"));
    BindAttackFiles(helmet, prefix, m_weaponAttackType);
    AttachLayer(helmet, prefix, colours);
}

// The same layer also carries off-hand weapons, which EquipOffHWeapon puts in m_shieldCode.
void CGameAnimationTypeCharacter::EquipShield(const CString& code, uint8_t* colours) {
    ClearLayerEffects(RANGE_SHIELD);
    m_shieldCode = code;
    const CLayer shield = LayerOf(Layer::SHIELD);
    if (code.IsEmpty() || m_bHideWeapons != 0) {
        ClearLayer(shield);
        return;
    }
    const CString prefix = m_heightCode + code;
    // Under any other style the shield's attack cells keep their earlier names, while the G1 file
    // is still bound and shown.
    if (m_weaponAttackType == MELEE_1H_ATTACK || m_weaponAttackType == RANGE_SLING)
        BindAttackFiles(shield, prefix, m_weaponAttackType);
    AttachLayer(shield, prefix, colours);
}

// The six weights choose the style: 0 to 2 are melee, 3 is bow, 4 is crossbow and 5 is sling. The
// first group with a non-zero entry wins, so {100, 0, 0, 50, 0, 0} counts as melee. Body and
// helmet are rebound together with the weapon because each style has its own files for them.
void CGameAnimationTypeCharacter::EquipWeapon(const CString& code, uint8_t* colours, uint32_t itemFlags,
                                              const uint16_t* attackWeights) {
    if (attackWeights == nullptr) return;
    const CLayer body = LayerOf(Layer::BODY);
    const CLayer weapon = LayerOf(Layer::WEAPON);
    const CLayer shield = LayerOf(Layer::SHIELD);
    const CLayer helmet = LayerOf(Layer::HELMET);
    const CString bodyPrefix = m_resRef + CString(m_armorCode, 1);
    const CString weaponPrefix = m_heightCode + code;
    const CString helmetPrefix = m_heightCodeHelmet + m_helmetCode;
    if (attackWeights[0] != 0 || attackWeights[1] != 0 || attackWeights[2] != 0) {
        // The off-hand flag is tested before the two-handed ones and sends the item to the shield
        // layer. Both one-handed routines do their own clearing and attaching, hence the early
        // returns.
        if ((itemFlags & ITEM_OFF_HAND) != 0) {
            EquipOffHWeapon(code, colours);
            return;
        }
        if ((itemFlags & (ITEM_TWO_HANDED | ITEM_TWO_HANDED_ALSO)) == 0) {
            Equip1HWeapon(code, colours);
            return;
        }
        m_weaponCode = code;
        m_weaponAttackType = MELEE_2H_ATTACK;
        BindAttackFiles(body, bodyPrefix, MELEE_2H_ATTACK);
        if (!code.IsEmpty()) BindAttackFiles(weapon, weaponPrefix, MELEE_2H_ATTACK);
        // The helmet's code may be empty, so its files are rebound only while that layer has a
        // current cell.
        if (m_currentVidCellHelmetBase != nullptr) BindAttackFiles(helmet, helmetPrefix, MELEE_2H_ATTACK);
    } else if (attackWeights[3] != 0 || attackWeights[4] != 0) {
        const uint8_t style = attackWeights[3] != 0 ? RANGE_BOW : RANGE_XBOW;
        m_weaponCode = code;
        m_weaponAttackType = style;
        BindAttackFiles(body, bodyPrefix, style);
        BindAttackFiles(weapon, weaponPrefix, style);
        if (m_currentVidCellHelmetBase != nullptr) BindAttackFiles(helmet, helmetPrefix, style);
    } else if (attackWeights[5] != 0) {
        m_weaponCode = code;
        m_weaponAttackType = RANGE_SLING;
        BindAttackFiles(body, bodyPrefix, RANGE_SLING);
        if (!code.IsEmpty()) BindAttackFiles(weapon, weaponPrefix, RANGE_SLING);
        if (m_currentVidCellShieldBase != nullptr) BindAttackFiles(shield, m_heightCode + m_shieldCode, RANGE_SLING);
        if (m_currentVidCellHelmetBase != nullptr) BindAttackFiles(helmet, helmetPrefix, RANGE_SLING);
    } else {
        return; // no animation values: nothing changes
    }
    ClearLayerEffects(RANGE_WEAPON);
    // A hidden or empty weapon still sets the stance above: the body keeps the right attack files
    // though the weapon itself is not drawn.
    if (code.IsEmpty() || m_bHideWeapons != 0) {
        ClearLayer(weapon);
        return;
    }
    m_bWeaponLeftHand = (itemFlags & ITEM_LEFT_HAND) != 0 ? 1 : 0;
    AttachLayer(weapon, weaponPrefix, colours);
}

// Chooses between fighting with one weapon and with one in each hand, going by what the shield
// layer holds and by the style left by the previous equip call. The style therefore has to be read
// before it is replaced.
void CGameAnimationTypeCharacter::Equip1HWeapon(const CString& code, const uint8_t* colours) {
    ClearLayerEffects(RANGE_WEAPON);
    m_weaponCode = code;
    const CLayer weapon = LayerOf(Layer::WEAPON);
    const CString weaponPrefix = m_heightCode + code;
    const bool shield = m_currentVidCellShield != nullptr;
    // Body and helmet need no rebinding in this branch: EquipOffHWeapon already bound them for
    // MELEE_BOTH_HANDS.
    if (shield && (m_weaponAttackType & MELEE_1HL_ATTACK) == MELEE_1HL_ATTACK) {
        // The shield layer holds an off-hand weapon: a weapon in each hand.
        m_weaponAttackType = MELEE_BOTH_HANDS;
        if (!code.IsEmpty()) BindAttackFiles(weapon, weaponPrefix, MELEE_BOTH_HANDS);
    } else {
        // A shield carried with a sling has the sling file in its a1 cell, so it has to go back to
        // the one-handed set.
        if (shield && m_weaponAttackType == RANGE_SLING)
            BindAttackFiles(LayerOf(Layer::SHIELD), m_heightCode + m_shieldCode, MELEE_1H_ATTACK);
        m_weaponAttackType = MELEE_1H_ATTACK;
        BindAttackFiles(LayerOf(Layer::BODY), m_resRef + CString(m_armorCode, 1), MELEE_1H_ATTACK);
        if (!code.IsEmpty()) BindAttackFiles(weapon, weaponPrefix, MELEE_1H_ATTACK);
        if (m_currentVidCellHelmetBase != nullptr)
            BindAttackFiles(LayerOf(Layer::HELMET), m_heightCodeHelmet + m_helmetCode, MELEE_1H_ATTACK);
    }
    if (code.IsEmpty() || m_bHideWeapons != 0)
        ClearLayer(weapon);
    else
        AttachLayer(weapon, weaponPrefix, colours);
}

// Puts a weapon into the shield layer, or takes it out again when the code is empty or weapons are
// hidden.
void CGameAnimationTypeCharacter::EquipOffHWeapon(const CString& code, const uint8_t* colours) {
    ClearLayerEffects(RANGE_SHIELD);
    m_shieldCode = code;
    const CLayer body = LayerOf(Layer::BODY);
    const CLayer weapon = LayerOf(Layer::WEAPON);
    const CLayer shield = LayerOf(Layer::SHIELD);
    const CLayer helmet = LayerOf(Layer::HELMET);
    const CString bodyPrefix = m_resRef + CString(m_armorCode, 1);
    const CString helmetPrefix = m_heightCodeHelmet + m_helmetCode;
    if (code.IsEmpty() || m_bHideWeapons != 0) {
        // With the off hand empty, body, main weapon and helmet all return to the one-handed
        // files; otherwise they would keep the two-weapon set.
        m_weaponAttackType = MELEE_1H_ATTACK;
        BindAttackFiles(body, bodyPrefix, MELEE_1H_ATTACK);
        if (!m_weaponCode.IsEmpty()) BindAttackFiles(weapon, m_heightCode + m_weaponCode, MELEE_1H_ATTACK);
        if (m_currentVidCellHelmetBase != nullptr) BindAttackFiles(helmet, helmetPrefix, MELEE_1H_ATTACK);
        ClearLayer(shield);
        return;
    }
    // Both hands count as armed only if a main weapon is held in a one-handed style. After a bow
    // or two-handed weapon, or with no weapon code, the style becomes left hand only.
    if (!m_weaponCode.IsEmpty() &&
        (m_weaponAttackType == MELEE_1H_ATTACK || (m_weaponAttackType & MELEE_1HR_ATTACK) == MELEE_1HR_ATTACK)) {
        m_weaponAttackType = MELEE_BOTH_HANDS;
        BindAttackFiles(weapon, m_heightCode + m_weaponCode, MELEE_BOTH_HANDS);
    } else {
        m_weaponAttackType = MELEE_1HL_ATTACK;
    }
    const CString prefix = m_heightCode + code;
    // The body uses the MELEE_BOTH_HANDS files even when the style was just set to
    // MELEE_1HL_ATTACK, so a single off-hand weapon needs no set of its own.
    BindAttackFiles(body, bodyPrefix, MELEE_BOTH_HANDS);
    BindAttackFiles(shield, prefix, MELEE_BOTH_HANDS);
    if (m_currentVidCellHelmetBase != nullptr) BindAttackFiles(helmet, helmetPrefix, MELEE_BOTH_HANDS);
    AttachLayer(shield, prefix, colours);
}
