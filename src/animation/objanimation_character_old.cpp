// The paper doll of the older layout: construction from the description or the built-in row, the
// [character_old] section read and written, the naming of every layer's group files, and the four
// equip operations that rebind the body and its layers.
#include "animation/objanimationdescription.h"
#include <climits>
#include <cstdio>
#include <cstring>

#include "animation/objanimationcharacterold.h"
#include "app/Quorin.h"
#include "app/ckorvanquorin.h"
#include "game/vangame.h"
#include "video/font.h"

namespace {

// Text without leading digits reads as 0. Values outside 32 bits are pinned to the nearest limit,
// so a too large setting does not change sign when narrowed.
int32_t Number(const CString& value) {
    const long number = strtol(value, nullptr, 10);
    if (number > INT32_MAX) return INT32_MAX;
    if (number < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(number);
}

using O = CGameAnimationTypeCharacterOld;

// Indexed by Group, so the strings have to stay in the order of that enumeration, the same order
// in which LayerOf lists the cells.
const char* const GROUP_CODES[O::GROUPS] = {"G1", "W2", "CA", "A1", "A3", "A5"};

} // namespace

// Looks at bits 8 to 11 alone: 0x0000 to 0x0300 and 0x0500 pass, while 0x0400 and everything from
// 0x0600 up do not. Higher bits are dropped, so 0x6110 counts as 0x0100 and passes.
bool CGameAnimationTypeCharacterOld::NewSupport(uint16_t id) {
    const uint16_t h = id & 0x0F00;
    return h <= 0x300 || h == 0x500;
}

// Loads the settings first, then names the files, then hands out palettes, and picks the direction
// last. Naming reads m_resRef, m_resRefShadow and m_armorCode through Prefix, so it cannot come
// before the loading steps.
CGameAnimationTypeCharacterOld::CGameAnimationTypeCharacterOld(uint16_t id, const uint8_t* colors, uint16_t facing)
    : m_currentVidCell(&m_g1VidCellBase), m_currentVidCellBase(&m_g1VidCellBase),
      m_currentVidCellExtend(&m_g1VidCellExtend), m_currentVidCellShadow(&m_g1VidCellShadowBase),
      m_currentVidCellShadowBase(&m_g1VidCellShadowBase), m_currentVidCellShadowExtend(&m_g1VidCellShadowExtend) {
    m_animationID = id;
    m_currentBamDirection = static_cast<int16_t>(facing & 0xF);
    m_moveScaleDefault = m_moveScaleCurrent = CQuorin::ENGINE_MODE != 0 ? 9 : 8;
    SetNeckOffsets(0, 10, -10, 10, -10, 0, -10, -10, 0, -10, 10, -10, 10, 0, 10, 10);
    const uint16_t n = id & 0x000F;
    // These are starting values, set before the description is read so that it or the built-in row
    // can replace them. For id 0x0402 the walk frequency is first 4 and then 5 from its table row.
    if (n == 0 || n == 1 || n == 5) {
        m_sndWalkFreq = 5;
    } else {
        m_sndDeath = "FAL_01B";
        m_sndWalkFreq = 4;
    }
    if (!Unmarshal(CResRef(DescriptionName(id)))) ApplyBuiltInRow(id);
    TakeAnimationSpeed(id);
    CalculateEllipseRect();
    // Every body and shadow group gets its file at once. Weapon, shield and helmet have no item
    // code yet and are named when something is equipped.
    for (int group = G1; group < GROUPS; ++group) {
        NameGroup(Layer::BODY, static_cast<Group>(group), GROUP_CODES[group]);
        NameGroup(Layer::SHADOW, static_cast<Group>(group), GROUP_CODES[group]);
    }
    const CLayer body = LayerOf(Layer::BODY);
    // The shadow layer has no palette and is left out here and in the loop below.
    if (m_bFalseColor != 0) {
        FillPalette(m_palette, colors, {0, 1, 2, 3, 4, 5, 6});
        CVidCell* cells[2 * GROUPS];
        for (int i = 0, count = ColourCells(body, cells); i < count; ++i)
            cells[i]->SetPalette(m_palette);
    }
    for (Layer kind : {Layer::WEAPON, Layer::SHIELD, Layer::HELMET}) {
        const CLayer layer = LayerOf(kind);
        CVidCell* cells[2 * GROUPS];
        for (int i = 0, count = ColourCells(layer, cells); i < count; ++i)
            cells[i]->SetPalette(*layer.palette);
        // The item layers start empty, but their cells already hold the layer palette, so
        // equipping needs only to refill it.
        ClearLayer(layer);
    }
    m_currentVidCell = m_currentVidCellBase = &m_g1VidCellBase;
    m_currentVidCellExtend = &m_g1VidCellExtend;
    m_currentVidCellShadow = m_currentVidCellShadowBase = &m_g1VidCellShadowBase;
    m_currentVidCellShadowExtend = &m_g1VidCellShadowExtend;
    // All three one-handed bits are set to match the A1, A3 and A5 files just bound. NameSlots
    // reads these bits when armour or a helmet is put on before any weapon.
    m_weaponAttackType = MELEE_1H_ATTACK1 | MELEE_1H_ATTACK2 | MELEE_1H_ATTACK3;
    m_currentBamSequence = SEQ_READY1H_BAM;
    m_extendDirection = EXTEND_DIRECTION;
    ChangeDirection(static_cast<int16_t>(facing & 0xF));
}

void CGameAnimationTypeCharacterOld::ApplyBuiltInRow(uint16_t id) {
    const uint16_t h = id & 0x0F00;
    const uint16_t n = id & 0x000F;
    // The bound on n protects the table index: the seven rows answer to 0 through 6.
    if (h == 0x400 && n <= 6) {
        static const struct {
            const char* resRef;
            const char* height;
            const char* shadow; // null: keep
            int falseColor, equipHelmet, canLieDown, infravision, blood, chunks, space, walkFreq;
        } ROWS[7] = {
            {"UVSR", "WPM", "CSHD", -1, -1, -1, -1, -1, -1, -1, 5},
            {"UQLN", "WPL", nullptr, 0, 0, -1, -1, -1, -1, -1, 4},
            {"CMNK", "WPM", nullptr, -1, 0, -1, -1, -1, -1, -1, 5},
            {"MSKL", "WPM", nullptr, -1, -1, -1, 0, 37, 255, -1, 5},
            {"UDVK", "WPL", "SSHD", 0, 0, 0, -1, -1, 255, -1, 5},
            {"MDGU", "WPL", nullptr, -1, -1, -1, 0, 34, 255, -1, 5},
            {"MDGU", "WPL", nullptr, -1, -1, -1, 0, 34, 255, 7, 5},
        };
        // A value of -1, or a null shadow, means that the member keeps what it had. Row 3, for
        // instance, sets infravision to 0, blood to 37 and chunks to 255 and leaves false colour
        // and helmet alone. A new row must use -1 rather than 0 for "unchanged", since 0 is a real
        // setting.
        const auto& row = ROWS[n];
        m_resRef = row.resRef;
        m_heightCode = m_heightCodeHelmet = row.height;
        if (row.shadow != nullptr) m_resRefShadow = row.shadow;
        if (row.falseColor >= 0) m_bFalseColor = row.falseColor;
        if (row.equipHelmet >= 0) m_bEquipHelmet = row.equipHelmet;
        if (row.canLieDown >= 0) m_bCanLieDown = static_cast<uint8_t>(row.canLieDown);
        if (row.infravision >= 0) m_bDetectedByInfravision = static_cast<uint8_t>(row.infravision);
        if (row.blood >= 0) m_colorBlood = static_cast<uint8_t>(row.blood);
        if (row.chunks >= 0) m_colorChunks = static_cast<uint8_t>(row.chunks);
        if (row.space >= 0) m_personalSpace = static_cast<uint8_t>(row.space);
        // Assigned without a test, so each row must carry a real walk frequency.
        m_sndWalkFreq = row.walkFreq;
        // Level '1' is the highest for every row, and EquipArmor refuses anything above it.
        m_armorMaxCode = '1';
        if (!m_soundRef.IsValid()) m_soundRef = CResRef(m_resRef);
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
    // These are the same settings as table row 4, applied to ids outside the table.
    m_resRef = "UDVK";
    m_heightCode = m_heightCodeHelmet = "WPL";
    m_resRefShadow = "SSHD";
    m_bFalseColor = 0;
    m_bEquipHelmet = 0;
    m_bCanLieDown = 0;
    m_colorChunks = 255;
    m_sndWalkFreq = 5;
    m_armorMaxCode = '1';
}

// Branches on the first four letters of the key, so any key with a known start is accepted by that
// branch. Members without a key in the section keep the values they had before.
bool CGameAnimationTypeCharacterOld::Unmarshal(const CResRef& name) {
    return animdescription::ReadSection(*this, name, "character_old",
                                        [&](const CString& key, uint32_t prefix, const CString& value) {
                                            if (prefix == SWITCHSTRING("armo")) {
                                                // An empty value leaves the level as it was rather than a level of the
                                                // zero byte.
                                                if (!value.IsEmpty()) m_armorMaxCode = value[0];
                                            } else if (prefix == SWITCHSTRING("can_")) {
                                                m_bCanLieDown = static_cast<uint8_t>(Number(value));
                                            } else if (prefix == SWITCHSTRING("dete")) {
                                                m_bDetectedByInfravision = static_cast<uint8_t>(Number(value));
                                            } else if (prefix == SWITCHSTRING("equi")) {
                                                m_bEquipHelmet = Number(value);
                                            } else if (prefix == SWITCHSTRING("fals")) {
                                                m_bFalseColor = Number(value);
                                            } else if (prefix == SWITCHSTRING("heig")) {
                                                const char* text = key;
                                                if (strstr(text, "height_code") != nullptr) {
                                                    // In "height_code_helmet" the characters from index
                                                    // 10 are "e_he", which tells it from the plain key.
                                                    // The length test comes first so that four
                                                    // characters exist there: "height_code" has 11 and
                                                    // goes to the other branch.
                                                    if (key.GetLength() >= 14 && strncmp(text + 10, "e_he", 4) == 0)
                                                        m_heightCodeHelmet = value;
                                                    else
                                                        m_heightCode = value;
                                                }
                                            } else if (prefix == SWITCHSTRING("hide")) {
                                                m_bHideWeapons = Number(value);
                                            } else if (prefix == SWITCHSTRING("resr")) {
                                                m_resRef = value;
                                            } else if (prefix == SWITCHSTRING("shad")) {
                                                m_resRefShadow = value;
                                            }
                                        });
}

// Formats the base class's text followed by this class's section into a local buffer and lets
// HandOut pass it to the caller through the two out parameters.
void CGameAnimationTypeCharacterOld::Marshal(uint8_t** text, uint32_t* length) {
    uint8_t* general = nullptr;
    uint32_t generalLength = 0;
    CGameAnimationType::Marshal(&general, &generalLength);
    char buffer[CLASS_TEXT_SIZE];
    int written =
        snprintf(buffer, sizeof(buffer),
                 "%s\n[character_old]\narmor_max_code=%c\ncan_lie_down=%d\ndetected_by_infravision=%d\n"
                 "equip_helmet=%d\nfalse_color=%d\nheight_code=%s\nheight_code_helmet=%s\nresref=%s\n",
                 reinterpret_cast<const char*>(general), m_armorMaxCode, m_bCanLieDown, m_bDetectedByInfravision,
                 m_bEquipHelmet, m_bFalseColor, static_cast<const char*>(m_heightCode),
                 static_cast<const char*>(m_heightCodeHelmet), static_cast<const char*>(m_resRef));
    // Allocated by the base class call and printed above, so it is freed here, after its last use.
    free(general);
    // A formatting error is reported as a negative number and becomes an empty text. A result as
    // large as the buffer or larger means the text was cut, and the length is reduced to what was
    // really stored, without the terminator.
    if (written < 0) written = 0;
    if (written >= static_cast<int>(sizeof(buffer))) written = static_cast<int>(sizeof(buffer)) - 1;
    HandOut(buffer, written, text, length);
}

// -- The layers.

CGameAnimationTypeCharacterOld::CLayer CGameAnimationTypeCharacterOld::LayerOf(Layer layer) {
    switch (layer) {
    case Layer::BODY:
        return {{&m_g1VidCellBase, &m_w2VidCellBase, &m_caVidCellBase, &m_a1VidCellBase, &m_a3VidCellBase,
                 &m_a5VidCellBase},
                {&m_g1VidCellExtend, &m_w2VidCellExtend, &m_caVidCellExtend, &m_a1VidCellExtend, &m_a3VidCellExtend,
                 &m_a5VidCellExtend},
                &m_currentVidCell,
                &m_currentVidCellBase,
                &m_currentVidCellExtend,
                &m_palette};
    case Layer::SHADOW:
        return {{&m_g1VidCellShadowBase, &m_w2VidCellShadowBase, &m_caVidCellShadowBase, &m_a1VidCellShadowBase,
                 &m_a3VidCellShadowBase, &m_a5VidCellShadowBase},
                {&m_g1VidCellShadowExtend, &m_w2VidCellShadowExtend, &m_caVidCellShadowExtend, &m_a1VidCellShadowExtend,
                 &m_a3VidCellShadowExtend, &m_a5VidCellShadowExtend},
                &m_currentVidCellShadow,
                &m_currentVidCellShadowBase,
                &m_currentVidCellShadowExtend,
                nullptr};
    // The null in the CA place stands in both arrays. NameGroup tests only the base cell before it
    // uses the extend cell, so the two lists must have their gaps at the same positions.
    case Layer::WEAPON:
        return {{&m_g1VidCellWeaponBase, &m_w2VidCellWeaponBase, nullptr, &m_a1VidCellWeaponBase,
                 &m_a3VidCellWeaponBase, &m_a5VidCellWeaponBase},
                {&m_g1VidCellWeaponExtend, &m_w2VidCellWeaponExtend, nullptr, &m_a1VidCellWeaponExtend,
                 &m_a3VidCellWeaponExtend, &m_a5VidCellWeaponExtend},
                &m_currentVidCellWeapon,
                &m_currentVidCellWeaponBase,
                &m_currentVidCellWeaponExtend,
                &m_paletteWeapon};
    case Layer::SHIELD:
        return {{&m_g1VidCellShieldBase, &m_w2VidCellShieldBase, nullptr, &m_a1VidCellShieldBase,
                 &m_a3VidCellShieldBase, &m_a5VidCellShieldBase},
                {&m_g1VidCellShieldExtend, &m_w2VidCellShieldExtend, nullptr, &m_a1VidCellShieldExtend,
                 &m_a3VidCellShieldExtend, &m_a5VidCellShieldExtend},
                &m_currentVidCellShield,
                &m_currentVidCellShieldBase,
                &m_currentVidCellShieldExtend,
                &m_paletteShield};
    default:
        return {{&m_g1VidCellHelmetBase, &m_w2VidCellHelmetBase, &m_caVidCellHelmetBase, &m_a1VidCellHelmetBase,
                 &m_a3VidCellHelmetBase, &m_a5VidCellHelmetBase},
                {&m_g1VidCellHelmetExtend, &m_w2VidCellHelmetExtend, &m_caVidCellHelmetExtend, &m_a1VidCellHelmetExtend,
                 &m_a3VidCellHelmetExtend, &m_a5VidCellHelmetExtend},
                &m_currentVidCellHelmet,
                &m_currentVidCellHelmetBase,
                &m_currentVidCellHelmetExtend,
                &m_paletteHelmet};
    }
}

// Tells whether a layer is being worn, judged by its current cell. Body and shadow are there for
// every character and count as present.
bool CGameAnimationTypeCharacterOld::Present(Layer layer) const {
    switch (layer) {
    case Layer::WEAPON:
        return m_currentVidCellWeapon != nullptr;
    case Layer::SHIELD:
        return m_currentVidCellShield != nullptr;
    case Layer::HELMET:
        return m_currentVidCellHelmet != nullptr;
    default:
        return true;
    }
}

// Reads the members as they are now, so an equip method has to store the new code before it names
// any file; otherwise the old item's files would be bound again.
CString CGameAnimationTypeCharacterOld::Prefix(Layer layer) const {
    switch (layer) {
    case Layer::BODY:
        return m_resRef + CString(m_armorCode, 1);
    case Layer::SHADOW:
        // The shadow's name carries no armour code, which is why EquipArmor does not need to
        // rename it.
        return m_resRefShadow;
    case Layer::WEAPON:
        return m_heightCode + m_weaponCode;
    case Layer::SHIELD:
        return m_heightCode + m_shieldCode;
    default:
        // Helmet files use their own height code, which a description can set apart from the
        // weapons' one.
        return m_heightCodeHelmet + m_helmetCode;
    }
}

// Collects the cells that are to share a layer's palette, skipping gaps, and returns how many were
// written. A group adds at most two cells, so an array of twice GROUPS is large enough.
int CGameAnimationTypeCharacterOld::ColourCells(const CLayer& layer, CVidCell* (&out)[2 * GROUPS]) {
    int count = 0;
    for (int group = G1; group < GROUPS; ++group) {
        if (layer.base[group] != nullptr) out[count++] = layer.base[group];
        // With mirroring on, the extend cells are not drawn as a separate picture by AttachLayer
        // and get no palette.
        if (MIRROR_BAM == 0 && layer.extend[group] != nullptr) out[count++] = layer.extend[group];
    }
    return count;
}

// Binds one group's files to a layer. The group says which cells are filled and the code which
// file goes in, and the two may differ: a two-handed swing puts file "A2" into group A1.
void CGameAnimationTypeCharacterOld::NameGroup(Layer layer, Group group, const char* code) {
    const CLayer cells = LayerOf(layer);
    // Weapon and shield have no CA cells, so asking for that group is harmless and does nothing.
    if (cells.base[group] == nullptr) return;
    // The resource name keeps the first 8 characters of a longer prefix and code.
    const CString name = Prefix(layer) + code;
    cells.base[group]->SetResRef(CResRef(name));
    // Without mirroring the second half of the facings has its own file: "UVSR1G1" goes with
    // "UVSR1G1E". With mirroring only the shadow has a second file, as in "CSHDG1X", and other
    // layers' extend cells are left unnamed.
    if (MIRROR_BAM == 0)
        cells.extend[group]->SetResRef(CResRef(name + "E"));
    else if (layer == Layer::SHADOW)
        cells.extend[group]->SetResRef(CResRef(name + "X"));
}

// Names the attack cells of one layer to suit the weapon now in hand, for armour, helmet or shield
// put on after it. With shieldRows set, the bow, crossbow and two-handed files are passed over,
// and the cells keep their names.
void CGameAnimationTypeCharacterOld::NameSlots(Layer layer, bool shieldRows) {
    const uint8_t kinds = m_weaponAttackType;
    // The ranged kinds are compared as whole values and return before the bit tests, so they are
    // not mistaken for a mix of melee bits.
    if (kinds == RANGE_BOW || kinds == RANGE_XBOW) {
        if (!shieldRows) NameGroup(layer, A1, kinds == RANGE_BOW ? "SA" : "SX");
        return;
    }
    if (kinds == RANGE_SLING) {
        // The sling has no file code of its own in this layout and uses the ordinary one-handed
        // "A1".
        NameGroup(layer, A1, "A1");
        return;
    }
    // Several melee bits can be set together. Cells whose bit is clear keep the file they had.
    if ((kinds & MELEE_1H_ATTACK1) != 0) NameGroup(layer, A1, "A1");
    if ((kinds & MELEE_1H_ATTACK2) != 0) NameGroup(layer, A3, "A3");
    if ((kinds & MELEE_1H_ATTACK3) != 0) NameGroup(layer, A5, "A5");
    if (shieldRows) return;
    if ((kinds & MELEE_2H_ATTACK1) != 0) NameGroup(layer, A1, "A2");
    if ((kinds & MELEE_2H_ATTACK2) != 0) NameGroup(layer, A3, "A4");
    if ((kinds & MELEE_2H_ATTACK3) != 0) NameGroup(layer, A5, "A6");
}

// Colours are looked up by range number, and ranges that are not listed stay untouched. A null
// array gives colour 0 to each listed range.
void CGameAnimationTypeCharacterOld::FillPalette(CVidPalette& palette, const uint8_t* colours,
                                                 std::initializer_list<uint16_t> ranges) {
    CVidBitmap spare;
    CVidBitmap& gradients = CVanGame::RangeGradients(spare);
    for (uint16_t range : ranges)
        palette.SetRange(range, colours != nullptr ? colours[range] : 0, gradients);
}

// Makes a layer visible in the pose the body is in. Its files must have been named already, and
// the layer must have a palette, so Layer::SHADOW cannot be passed.
void CGameAnimationTypeCharacterOld::AttachLayer(Layer kind, const uint8_t* colours) {
    const CLayer layer = LayerOf(kind);
    // A body that stands on its W2 cells gets a W2 item cell, and in any other state the item
    // starts on G1. The equip methods therefore name both groups before they come here.
    const Group group = m_currentVidCellBase == &m_w2VidCellBase ? W2 : G1;
    *layer.chosenBase = layer.base[group];
    *layer.chosenExtend = layer.extend[group];
    FillPalette(*layer.palette, colours, {0, 1, 2, 3, 4, 5, 6});
    // Sixteen facings share eight cycles in pairs, so facing 10 in sequence 2 gives 8 * 2 + 10 / 2
    // = 21. Without mirroring, facings past the extend direction come from the extend cell under
    // that same number.
    const int facing = m_currentBamDirection;
    int cycleFacing = facing;
    if (MIRROR_BAM == 0) {
        *layer.current = facing > m_extendDirection ? *layer.chosenExtend : *layer.chosenBase;
    } else {
        *layer.current = *layer.chosenBase;
        // Mirroring maps the far side back onto drawn facings. Standing at facing 12 gives 17 - 12
        // = 5 and cycle 2, and facing 13 gives 4 and also cycle 2. While walking, 13 gives 16 - 13
        // = 3 and cycle 1.
        if (facing > m_extendDirection) cycleFacing = (Walking() ? 16 : 17) - facing;
    }
    (*layer.current)->SequenceSet(static_cast<uint16_t>(8 * m_currentBamSequence + cycleFacing / 2));
    (*layer.current)->m_currentFrame = m_currentVidCell->m_currentFrame;
}

// Takes the layer's RANGE_ constant and clears the colour effects at offsets 5, 4 and 0 from it,
// so that effects on the old item do not carry over to the new one.
void CGameAnimationTypeCharacterOld::ClearLayerEffects(uint8_t group) {
    ClearColorEffects(static_cast<uint8_t>(group + 5));
    ClearColorEffects(static_cast<uint8_t>(group + 4));
    ClearColorEffects(static_cast<uint8_t>(group + 0));
}

// -- Equipping.

void CGameAnimationTypeCharacterOld::EquipWeapon(const CString& code, uint8_t* colours, uint32_t itemFlags,
                                                 const uint16_t* attackWeights) {
    // The array needs six entries: three melee weights followed by bow, crossbow and sling. A null
    // array leaves the character unchanged.
    if (attackWeights == nullptr) return;
    // The kinds are built up afresh from the weights. If all six are zero the field stays 0, the
    // attack cells keep their files, and a later NameSlots call names nothing.
    m_weaponAttackType = 0;
    const bool twoHanded = (itemFlags & ITEM_TWO_HANDED) != 0;
    // The weapon's slots take the new code's files.
    m_weaponCode = code;
    static const char* const ONE_HANDED[3] = {"A1", "A3", "A5"};
    static const char* const TWO_HANDED[3] = {"A2", "A4", "A6"};
    static const Group SLOTS[3] = {A1, A3, A5};
    for (int kind = 0; kind < 3; ++kind) {
        if (attackWeights[kind] == 0) continue;
        // The shift relies on the three attack constants being neighbouring bits. One-handed
        // weights {50, 0, 50} set the first and third bits and rename cells A1 and A5, while A3
        // keeps its file.
        m_weaponAttackType |= static_cast<uint8_t>((twoHanded ? MELEE_2H_ATTACK1 : MELEE_1H_ATTACK1) << kind);
        const char* slotCode = twoHanded ? TWO_HANDED[kind] : ONE_HANDED[kind];
        NameGroup(Layer::BODY, SLOTS[kind], slotCode);
        NameGroup(Layer::SHADOW, SLOTS[kind], slotCode);
        // With an empty code the name would consist of the height code and the group alone, so the
        // weapon cells are left as they are.
        if (!code.IsEmpty()) NameGroup(Layer::WEAPON, SLOTS[kind], slotCode);
        // The shield follows one-handed swings and the sling below; for other weapons its attack
        // cells are not renamed.
        if (!twoHanded && Present(Layer::SHIELD)) NameGroup(Layer::SHIELD, SLOTS[kind], slotCode);
        if (Present(Layer::HELMET)) NameGroup(Layer::HELMET, SLOTS[kind], slotCode);
    }
    const struct {
        uint8_t kind;
        const char* code;
    } RANGED[3] = {{RANGE_BOW, "SA"}, {RANGE_XBOW, "SX"}, {RANGE_SLING, "A1"}};
    for (int marker = 0; marker < 3; ++marker) {
        if (attackWeights[3 + marker] == 0) continue;
        // A plain assignment, not an OR: a ranged weight replaces any melee bits collected above,
        // and if several ranged weights are set the last one stands.
        m_weaponAttackType = RANGED[marker].kind;
        NameGroup(Layer::BODY, A1, RANGED[marker].code);
        NameGroup(Layer::SHADOW, A1, RANGED[marker].code);
        if (!code.IsEmpty()) NameGroup(Layer::WEAPON, A1, RANGED[marker].code);
        if (RANGED[marker].kind == RANGE_SLING && Present(Layer::SHIELD)) NameGroup(Layer::SHIELD, A1, "A1");
        if (Present(Layer::HELMET)) NameGroup(Layer::HELMET, A1, RANGED[marker].code);
    }
    // Done whether or not a weapon is shown, so that taking one away also ends its effects.
    ClearLayerEffects(RANGE_WEAPON);
    m_bWeaponLeftHand = (itemFlags & ITEM_LEFT_HAND) != 0 ? 1 : 0;
    const CLayer weapon = LayerOf(Layer::WEAPON);
    // The stance and the body's attack files were settled above and remain in force for bare hands
    // or hidden weapons; just the weapon layer is emptied.
    if (code.IsEmpty() || m_bHideWeapons != 0) {
        ClearLayer(weapon);
        return;
    }
    // The attack cells were named in the loops; these two are the ones AttachLayer chooses
    // between.
    NameGroup(Layer::WEAPON, G1, "G1");
    NameGroup(Layer::WEAPON, W2, "W2");
    AttachLayer(Layer::WEAPON, colours);
}

// The code is stored before the hide test, so m_shieldCode tells what is carried even when nothing
// is drawn.
void CGameAnimationTypeCharacterOld::EquipShield(const CString& code, uint8_t* colours) {
    ClearLayerEffects(RANGE_SHIELD);
    m_shieldCode = code;
    if (code.IsEmpty() || m_bHideWeapons != 0) {
        ClearLayer(LayerOf(Layer::SHIELD));
        return;
    }
    NameGroup(Layer::SHIELD, G1, "G1");
    NameGroup(Layer::SHIELD, W2, "W2");
    // The flag limits a shield to the one-handed and sling files.
    NameSlots(Layer::SHIELD, true);
    AttachLayer(Layer::SHIELD, colours);
}

// Returns before storing anything if the character cannot wear a helmet, so m_helmetCode keeps its
// value. Hidden weapons do not affect it.
void CGameAnimationTypeCharacterOld::EquipHelmet(const CString& code, uint8_t* colours) {
    if (m_bEquipHelmet == 0) return;
    ClearLayerEffects(RANGE_HELMET);
    m_helmetCode = code;
    if (code.IsEmpty()) {
        ClearLayer(LayerOf(Layer::HELMET));
        return;
    }
    NameGroup(Layer::HELMET, G1, "G1");
    NameGroup(Layer::HELMET, W2, "W2");
    // The helmet layer has CA cells of its own, unlike weapon and shield, so this group is named
    // as well.
    NameGroup(Layer::HELMET, CA, "CA");
    NameSlots(Layer::HELMET, false);
    AttachLayer(Layer::HELMET, colours);
}

void CGameAnimationTypeCharacterOld::EquipArmor(char level, uint8_t* colours) {
    // Levels are compared as signed characters. With the built-in maximum of '1', a level of '2'
    // is refused and the armour stays as it is.
    if (static_cast<signed char>(level) > static_cast<signed char>(m_armorMaxCode)) return;
    ClearLayerEffects(RANGE_BODY);
    // Has to come before the naming calls, since Prefix adds this code to m_resRef: "UVSR" at
    // level '1' gives "UVSR1G1".
    m_armorCode = level;
    NameGroup(Layer::BODY, G1, "G1");
    NameGroup(Layer::BODY, W2, "W2");
    NameGroup(Layer::BODY, CA, "CA");
    NameSlots(Layer::BODY, false);
    // Ranges 1, 2, 3 and 6 are not armour colours and keep what the constructor gave them.
    FillPalette(m_palette, colours, {4, 5, 0});
}

// Names the inventory picture of one layer, or leaves the output empty if there is none to show.
// Unlike the file names, the result has no group code.
void CGameAnimationTypeCharacterOld::GetAnimationResRef(CString& out, uint8_t layer) {
    out = CString();
    // Within the 0x0400 ids only those ending in 2 have pictures: 0x0402 at level '1' gives
    // "CMNK1", while 0x0403 gives an empty name for every layer.
    if ((m_animationID & 0x0F00) == 0x400 && (m_animationID & 0x000F) != 2) return;
    switch (layer) {
    case RANGE_BODY:
        out = m_resRef + CString(m_armorCode, 1);
        break;
    case RANGE_WEAPON:
        if (m_currentVidCellWeapon != nullptr) out = m_heightCode + m_weaponCode;
        break;
    case RANGE_SHIELD:
        if (m_currentVidCellShield != nullptr) out = m_heightCode + m_shieldCode;
        break;
    case RANGE_HELMET:
        // The inventory picture takes the weapons' height code, not the helmet files' own.
        if (m_bEquipHelmet != 0 && m_currentVidCellHelmet != nullptr) out = m_heightCode + m_helmetCode;
        break;
    default:
        break;
    }
}

// Returns a pointer into this object, so the caller must not free it or keep it longer than the
// character. Null means that there is no palette for the layer: the body has no false colour, the
// item is not worn, or the layer number is unknown.
CVidPalette* CGameAnimationTypeCharacterOld::GetAnimationPalette(uint8_t layer) {
    switch (layer) {
    case RANGE_BODY:
        return m_bFalseColor != 0 ? &m_palette : nullptr;
    case RANGE_WEAPON:
        return m_currentVidCellWeapon != nullptr ? &m_paletteWeapon : nullptr;
    case RANGE_SHIELD:
        return m_currentVidCellShield != nullptr ? &m_paletteShield : nullptr;
    case RANGE_HELMET:
        return m_bEquipHelmet != 0 && m_currentVidCellHelmet != nullptr ? &m_paletteHelmet : nullptr;
    default:
        return nullptr;
    }
}
