// The layered monsters: construction from the description or the built-in row of the id, the
// [monster_layered] and [monster_layered_spell] sections, and the weapon layer an item binds.
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "animation/objanimationdescription.h"
#include "animation/objanimationlayered.h"
#include "app/ckorvanquorin.h"
#include "game/vangame.h"
#include "video/font.h"

namespace {

constexpr const char* F1 = "FAL_01B";
constexpr const char* F3 = "FAL_03B";
constexpr uint32_t ITEM_LEFT_HAND = 0x80;
// Written over the palette's shadow entry when a mirrored body with false colours must show no
// shadow.
constexpr uint32_t CLEAR_COLOUR = 0x00FF00;

// One built-in row: the prefix, the two weapon codes, the move scale, the footstep frequency and
// the death sound (null keeps it).
struct CLayeredRow {
    const char* prefix;
    // Either code may be empty, which means that slot has no weapon: EquipWeapon rejects an empty
    // item code before comparing.
    const char* weapon1;
    const char* weapon2;
    // Narrowed to eight bits when the row is applied, so it must stay within 0-255.
    int move;
    int walk;
    const char* death;
};

} // namespace

// The current cell points at the G1 cell from the start, so it is not null before BindBody runs.
// The spell flag later selects which family's ready sequence BindBody uses.
CGameAnimationTypeMonsterLayeredShared::CGameAnimationTypeMonsterLayeredShared(bool spell)
    : m_currentVidCell(&m_g1VidCellBase), m_currentVidCellBase(&m_g1VidCellBase),
      m_currentVidCellExtend(&m_g1VidCellExtend), m_spell(spell) {
    m_bRenderWeapons = 1;
    m_bHideWeapons = 0;
    m_bWeaponLeftHand = 0;
    SetNeckOffsets(0, 10, -10, 10, -10, 0, -10, -10, 0, -10, 10, -10, 10, 0, 10, 10);
}

// Fills each colour range of the palette from one byte of colours, which must hold COLOR_COUNT
// entries. A null pointer is accepted and gives every range colour 0.
void CGameAnimationTypeMonsterLayeredShared::FillPalette(CVidPalette& palette, const uint8_t* colours) {
    // Must stay in scope for the whole loop, because the gradients reference may refer to it.
    CVidBitmap spare;
    CVidBitmap& gradients = CVanGame::RangeGradients(spare);
    for (uint16_t range = 0; range < COLOR_COUNT; ++range)
        palette.SetRange(range, colours != nullptr ? colours[range] : 0, gradients);
}

// Both family constructors call this last, because it reads the id, prefix and false colour flag
// that the description or the built-in row has set by then. It names the body files, fills the
// palette and leaves the monster unarmed, facing the given way.
void CGameAnimationTypeMonsterLayeredShared::BindBody(const uint8_t* colours, uint16_t facing) {
    TakeAnimationSpeed(m_animationID);
    // Without a sound name of its own, the monster uses its animation prefix.
    if (!m_soundRef.IsValid()) m_soundRef = CResRef(m_resRef);
    CalculateEllipseRect();
    // The resource name keeps the first 8 characters of a longer prefix.
    m_g1VidCellBase.SetResRef(CResRef(m_resRef + "G1"));
    m_g2VidCellBase.SetResRef(CResRef(m_resRef + "G2"));
    // Separate east files carry an extra E: prefix MGNL gives MGNLG1 and MGNLG1E. With mirroring
    // the east cells are left unnamed.
    if (MIRROR_BAM == 0) {
        m_g1VidCellExtend.SetResRef(CResRef(m_resRef + "G1E"));
        m_g2VidCellExtend.SetResRef(CResRef(m_resRef + "G2E"));
    }
    // Without false colours the palettes are not handed to the cells and the colours argument has
    // no effect on the body.
    if (m_bFalseColor != 0) {
        FillPalette(m_palette, colours);
        m_g1VidCellBase.SetPalette(m_palette);
        m_g2VidCellBase.SetPalette(m_palette);
        // The weapon palette is assigned here but filled in EquipWeapon, when the item's colours
        // are known.
        m_g1VidCellWeaponBase.SetPalette(m_paletteWeapon);
        m_g2VidCellWeaponBase.SetPalette(m_paletteWeapon);
        if (MIRROR_BAM == 0) {
            m_g1VidCellExtend.SetPalette(m_palette);
            m_g2VidCellExtend.SetPalette(m_palette);
            m_g1VidCellWeaponExtend.SetPalette(m_paletteWeapon);
            m_g2VidCellWeaponExtend.SetPalette(m_paletteWeapon);
        }
    }
    m_currentVidCell = m_currentVidCellBase = &m_g1VidCellBase;
    m_currentVidCellExtend = &m_g1VidCellExtend;
    // No weapon is shown until EquipWeapon matches an item code.
    m_currentVidCellWeapon = m_currentVidCellWeaponBase = m_currentVidCellWeaponExtend = nullptr;
    m_currentBamSequence = m_spell ? CGameAnimationTypeMonsterLayeredSpell::SEQ_READY2_BAM
                                   : CGameAnimationTypeMonsterLayered::SEQ_READY2_BAM;
    // A mirrored body draws no shadow.
    if (MIRROR_BAM != 0) {
        // The shadow is suppressed through the palette entry when false colours are in use, and
        // through the cell's own flag otherwise.
        if (m_bFalseColor != 0) {
            m_palette.SetPaletteEntry(CVidPalette::SHADOW_ENTRY, CLEAR_COLOUR);
        } else {
            m_g1VidCellBase.m_shadowEnabled = 0;
            m_g2VidCellBase.m_shadowEnabled = 0;
        }
    }
    m_extendDirection = EXTEND_DIRECTION;
    // The facing is applied once the files, the sequence and the extend limit are in place. The
    // mask keeps it within 0-15, so 18 becomes 2.
    ChangeDirection(static_cast<int16_t>(facing & 0xF));
}

// Joins the general section and one family section into a single text. The format and its
// arguments are passed on to vsnprintf, so their types and order must agree exactly.
void CGameAnimationTypeMonsterLayeredShared::MarshalSection(uint8_t** text, uint32_t* length, const char* format, ...) {
    uint8_t* general = nullptr;
    uint32_t generalLength = 0;
    CGameAnimationType::Marshal(&general, &generalLength);
    char buffer[CLASS_TEXT_SIZE];
    // A missing general text counts as empty and leaves just the newline. snprintf returns the
    // length it wanted to write, which may exceed the buffer, so the value needs checking before
    // it is used as an offset.
    int written = snprintf(buffer, sizeof(buffer), "%s\n", general != nullptr ? reinterpret_cast<char*>(general) : "");
    // The general text is owned by this method once the base class has handed it over, and it has
    // already been copied into the buffer.
    free(general);
    if (written < 0) written = 0;
    // Appending needs room for at least one character besides the terminator. This test also keeps
    // the subtraction for room from wrapping around when the general text alone overflowed.
    if (written < static_cast<int>(sizeof(buffer)) - 1) {
        va_list args;
        va_start(args, format);
        const size_t room = sizeof(buffer) - static_cast<size_t>(written);
        const int more = vsnprintf(buffer + written, room, format, args);
        va_end(args);
        if (more > 0) written += more;
    }
    // A text longer than the buffer is cut there.
    if (written >= static_cast<int>(sizeof(buffer))) written = static_cast<int>(sizeof(buffer)) - 1;
    HandOut(buffer, written, text, length);
}

// -- The weapon layer.

void CGameAnimationTypeMonsterLayeredShared::EquipWeapon(const CString& code, uint8_t* colours, uint32_t itemFlags,
                                                         const uint16_t* /*attackWeights*/) {
    m_bWeaponLeftHand = 0;
    // The clearing happens before the code is examined, so it also takes place when the new item
    // matches nothing.
    ClearColorEffects(RANGE_WEAPON + 5);
    ClearColorEffects(RANGE_WEAPON + 4);
    ClearColorEffects(RANGE_WEAPON + 0);
    // Codes compare case-sensitively, the first first; an empty code never matches.
    int which = 0;
    // For the prefix MGNL, S1 gives 1, HB gives 2 and s1 gives 0. Hidden weapons skip the
    // comparison and end as unequipped.
    if (!code.IsEmpty() && m_bHideWeapons == 0) {
        if (strcmp(code, m_resRefWeapon1) == 0)
            which = 1;
        else if (strcmp(code, m_resRefWeapon2) == 0)
            which = 2;
    }
    // No match detaches the weapon and reports 0; a match reports 1 or 2 through the same call.
    if (which == 0) {
        m_currentVidCellWeaponBase = nullptr;
        if (MIRROR_BAM == 0) m_currentVidCellWeaponExtend = nullptr;
        m_currentVidCellWeapon = nullptr;
        NoteWeaponMatched(0);
        return;
    }
    NoteWeaponMatched(which);
    // The weapon follows the body file in use, G1 or G2, because both layers are set to the same
    // sequence number below.
    if (m_currentVidCellBase == &m_g1VidCellBase) {
        m_currentVidCellWeaponBase = &m_g1VidCellWeaponBase;
        m_currentVidCellWeaponExtend = &m_g1VidCellWeaponExtend;
    } else {
        m_currentVidCellWeaponBase = &m_g2VidCellWeaponBase;
        m_currentVidCellWeaponExtend = &m_g2VidCellWeaponExtend;
    }
    if ((itemFlags & ITEM_LEFT_HAND) != 0) m_bWeaponLeftHand = 1;
    // Only the code's first character enters the file name: MGNL with S1 gives MGNLS and then
    // MGNLSG1. Two codes with the same first letter would share files. The match above guarantees
    // that the code is not empty.
    const CString stem = m_resRef + code[0];
    m_g1VidCellWeaponBase.SetResRef(CResRef(stem + "G1"));
    m_g2VidCellWeaponBase.SetResRef(CResRef(stem + "G2"));
    if (MIRROR_BAM == 0) {
        m_g1VidCellWeaponExtend.SetResRef(CResRef(stem + "G1E"));
        m_g2VidCellWeaponExtend.SetResRef(CResRef(stem + "G2E"));
    }
    // Null colours are allowed and give the weapon colour 0 in every range.
    FillPalette(m_paletteWeapon, colours);
    // Uses the body's facing, sequence and extend limit so that the weapon is turned the same way.
    m_currentVidCellWeapon = TwoFileFacing(m_currentBamDirection, m_currentBamSequence, m_extendDirection,
                                           MIRROR_CONSTANT, m_currentVidCellWeaponBase, m_currentVidCellWeaponExtend);
    // The weapon takes over the body's frame, so equipping in mid-sequence keeps the two layers in
    // step.
    m_currentVidCellWeapon->m_currentFrame = m_currentVidCell->m_currentFrame;
}

// -- The family 0x8000.

CGameAnimationTypeMonsterLayered::CGameAnimationTypeMonsterLayered(uint16_t id, const uint8_t* colors, uint16_t facing)
    : CGameAnimationTypeMonsterLayeredShared(false) {
    // The id has to be stored before BindBody, which looks up the animation speed by it.
    m_animationID = id;
    m_bSecondWeapon = 0;
    m_bFalseColor = 1;
    // The built-in rows are a fallback, used only when reading the description fails; the two
    // sources are not merged.
    if (!Unmarshal(CResRef(DescriptionName(id)))) {
        static const CLayeredRow ROWS[] = {
            {"MGNL", "S1", "HB", 5, 7, F3},
            {"MHOB", "S1", "BW", 5, 7, nullptr},
            {"MKOB", "SS", "BW", 6, 9, F1},
        };
        // The third hexadecimal digit from the right selects the row: 0x8100 gives 1, the MHOB
        // row.
        const unsigned digit = (id & 0x0F00) >> 8;
        // A digit past the table leaves the prefix and codes as they were, and BindBody still runs
        // with them.
        if (digit < sizeof(ROWS) / sizeof(ROWS[0])) {
            const CLayeredRow& row = ROWS[digit];
            m_resRef = row.prefix;
            m_resRefWeapon1 = row.weapon1;
            m_resRefWeapon2 = row.weapon2;
            m_moveScaleDefault = static_cast<uint8_t>(row.move);
            m_sndWalkFreq = row.walk;
            if (row.death != nullptr) m_sndDeath = row.death;
        }
    }
    BindBody(colors, facing);
}

bool CGameAnimationTypeMonsterLayered::Unmarshal(const CResRef& name) {
    // The callback receives the section's keys one at a time. Names are compared in full, and a
    // key that matches none of them is ignored.
    return animdescription::ReadSection(*this, name, "monster_layered",
                                        [this](const CString& key, uint32_t, const CString& value) {
                                            if (strcmp(key, "resref_weapon1") == 0)
                                                m_resRefWeapon1 = value;
                                            else if (strcmp(key, "resref_weapon2") == 0)
                                                m_resRefWeapon2 = value;
                                            else if (strcmp(key, "resref") == 0)
                                                m_resRef = value;
                                            else if (strcmp(key, "hide_weapons") == 0)
                                                m_bHideWeapons = animdescription::Number(value);
                                        });
}

void CGameAnimationTypeMonsterLayered::Marshal(uint8_t** text, uint32_t* length) {
    // The hiding of weapons is not written.
    MarshalSection(text, length, "[monster_layered]\nresref=%s\nresref_weapon1=%s\nresref_weapon2=%s\n",
                   static_cast<const char*>(m_resRef), static_cast<const char*>(m_resRefWeapon1),
                   static_cast<const char*>(m_resRefWeapon2));
}

void CGameAnimationTypeMonsterLayered::GetAnimationResRef(CString& out, uint8_t layer) {
    // Only the body layer has a name to report; other layers get an empty string.
    out = layer == RANGE_BODY ? m_resRef : CString();
}

bool CGameAnimationTypeMonsterLayered::GetCurrentResRef(CString& body, CString& weapon, CString& shield,
                                                        CString& helmet) const {
    body = CString(m_currentVidCell->GetResRef().GetResRefStr());
    weapon =
        m_currentVidCellWeapon != nullptr ? CString(m_currentVidCellWeapon->GetResRef().GetResRefStr()) : CString();
    shield = helmet = CString();
    return true;
}

CVidPalette* CGameAnimationTypeMonsterLayered::GetAnimationPalette(uint8_t layer) {
    // The pointers returned refer to members of this object and must not outlive it. The weapon
    // palette is offered only while a weapon is equipped.
    if (layer == RANGE_BODY) return &m_palette;
    if (layer == RANGE_WEAPON && m_currentVidCellWeapon != nullptr) return &m_paletteWeapon;
    return nullptr;
}

bool CGameAnimationTypeMonsterLayered::GetCurrentSequenceAndFrame(int16_t& sequence, int16_t& frame) const {
    // Read from the cell on display, so this is the sequence number inside the file.
    sequence = static_cast<int16_t>(m_currentVidCell->m_currentSequence);
    frame = m_currentVidCell->m_currentFrame;
    return true;
}

// -- The family 0x2000.

CGameAnimationTypeMonsterLayeredSpell::CGameAnimationTypeMonsterLayeredSpell(uint16_t id, const uint8_t* colors,
                                                                             uint16_t facing)
    : CGameAnimationTypeMonsterLayeredShared(true) {
    m_animationID = id;
    // These defaults are set before the description is read, so that its keys can override them.
    m_bFalseColor = 1;
    m_bInvulnerable = 0;
    m_bDualAttack = 0;
    m_sndWalkFreq = -1;
    if (!Unmarshal(CResRef(DescriptionName(id)))) {
        static const CLayeredRow ROWS[] = {
            {"MSIR", "", "BW", 6, 5, nullptr},
            {"UMRN", "MS", "", 6, 5, nullptr},
            {"MOGM", "S1", "", 6, 7, F3},
            {"MDKN", "", "", 7, 7, F3},
        };
        // For 0x2200 the digit is 2, which selects MOGM with the weapon code S1.
        const unsigned digit = (id & 0x0F00) >> 8;
        if (digit < sizeof(ROWS) / sizeof(ROWS[0])) {
            const CLayeredRow& row = ROWS[digit];
            m_resRef = row.prefix;
            m_resRefWeapon1 = row.weapon1;
            m_resRefWeapon2 = row.weapon2;
            m_moveScaleDefault = static_cast<uint8_t>(row.move);
            m_sndWalkFreq = row.walk;
            if (row.death != nullptr) m_sndDeath = row.death;
            // Row 1 is invulnerable and keeps its files' own colours. Rows 2 and 3 attack twice
            // and take a personal space of 3, and row 3 also drops false colours. The colour flag
            // must be settled before BindBody reads it.
            if (digit == 1) {
                m_bInvulnerable = 1;
                m_bFalseColor = 0;
            } else if (digit >= 2) {
                if (digit == 3) m_bFalseColor = 0;
                m_bDualAttack = 1;
                m_personalSpace = 3;
            }
        } else {
            m_sndWalkFreq = -1;
        }
    }
    BindBody(colors, facing);
}

bool CGameAnimationTypeMonsterLayeredSpell::Unmarshal(const CResRef& name) {
    return animdescription::ReadSection(*this, name, "monster_layered_spell",
                                        [this](const CString& key, uint32_t, const CString& value) {
                                            // Keys are first sorted by a short prefix, so whatever
                                            // follows "hide", "dual", "fals" or "invu" is not
                                            // checked.
                                            const uint32_t prefix = SWITCHSTRING(key);
                                            if (prefix == SWITCHSTRING("hide")) {
                                                m_bHideWeapons = animdescription::Number(value);
                                            } else if (prefix == SWITCHSTRING("dual")) {
                                                m_bDualAttack = animdescription::Number(value);
                                            } else if (prefix == SWITCHSTRING("resr")) {
                                                // Three keys share this prefix, so they need the
                                                // full comparison to be told apart.
                                                if (strcmp(key, "resref_weapon1") == 0)
                                                    m_resRefWeapon1 = value;
                                                else if (strcmp(key, "resref_weapon2") == 0)
                                                    m_resRefWeapon2 = value;
                                                else if (strcmp(key, "resref") == 0)
                                                    m_resRef = value;
                                            } else if (prefix == SWITCHSTRING("fals")) {
                                                m_bFalseColor = animdescription::Number(value);
                                            } else if (prefix == SWITCHSTRING("invu")) {
                                                // Narrowed to eight bits, so a value of 256 would be
                                                // stored as 0.
                                                m_bInvulnerable = static_cast<uint8_t>(animdescription::Number(value));
                                            }
                                        });
}

void CGameAnimationTypeMonsterLayeredSpell::Marshal(uint8_t** text, uint32_t* length) {
    // The strings are cast because a CString object cannot stand in for %s in a variable argument
    // list. hide_weapons is read by Unmarshal but not written here, so it does not survive a save
    // and reload.
    MarshalSection(text, length,
                   "[monster_layered_spell]\ndual_attack=%d\nfalse_color=%d\ninvulnerable=%d\nresref=%s\n"
                   "resref_weapon1=%s\nresref_weapon2=%s\n",
                   m_bDualAttack, m_bFalseColor, m_bInvulnerable, static_cast<const char*>(m_resRef),
                   static_cast<const char*>(m_resRefWeapon1), static_cast<const char*>(m_resRefWeapon2));
}
