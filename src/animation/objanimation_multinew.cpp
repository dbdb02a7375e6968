// The newer multi-piece monster: two groups of piece files, split per block, false colour, the
// [multi_new] section, its sequences, facings, sounds and the piece passes with translucency and
// the brightest, multiply and light-source modes.
#include <cstdio>
#include <cstring>

#include "animation/objanimation_sequences.h"
#include "animation/objanimationdescription.h"
#include "animation/objanimationpieces.h"
#include "app/ckorvanquorin.h"
#include "area/vantorix.h"
#include "game/vangame.h"
#include "video/font.h"

namespace {

constexpr uint32_t FLAG_OPAQUE_SHADOWED = 0x4;
constexpr uint32_t FLAG_TRANSLUCENT = 0x2;
constexpr uint32_t FLAG_BRIGHTEST = 0x8;
constexpr uint32_t FLAG_MULTIPLY = 0x2000;
// Two bits, 0x10000 and 0x20000, which Render clears together when the monster brings its own
// light mode.
constexpr uint32_t FLAG_TINTS = 0x30000;

using N = CGameAnimationTypeMonsterMultiNew;

} // namespace

// The description or the built-in values must come first, as they settle the piece count, the
// prefix and the false colour flag that the later steps rely on.
CGameAnimationTypeMonsterMultiNew::CGameAnimationTypeMonsterMultiNew(uint16_t id, const uint8_t* colors,
                                                                     uint16_t facing) {
    m_animationID = id;
    SetNeckOffsets(0, 10, -10, 10, -10, 0, -10, -10, 0, -10, 10, -10, 10, 0, 10, 10);
    m_bNewPalette = 0;
    // Unmarshal runs for each id, being the left side of the test. The built-in values apply only
    // if it fails and the id belongs to the 0x300 family; other ids go on with what they have.
    if (!Unmarshal(CResRef(DescriptionName(id))) && (id & 0x0F00) == 0x300) {
        m_colorChunks = NO_CHUNKS;
        m_moveScaleDefault = m_moveScaleCurrent = 10;
        m_bPathSmooth = 1;
        m_resRef = "MDEM";
        m_bFalseColor = 0;
        m_sndWalkFreq = 8;
        m_personalSpace = 5;
        m_sndDeath = "FAL_03B";
        m_castFrame = 9;
        m_bSplitBams = 1;
        m_quadrants = 4;
    }
    TakeAnimationSpeed(id);
    // Without a sound reference the file prefix serves, which is MDEM for the built-in monster.
    if (!m_soundRef.IsValid()) m_soundRef = CResRef(m_resRef);
    CalculateEllipseRect();
    m_cells = std::make_unique<CVidCell[]>(static_cast<size_t>(2) * m_quadrants);
    m_g1VidCells = &m_cells[0];
    // Both groups lie in one array: with four pieces, group 1 has cells 0 to 3 and group 2 has
    // cells 4 to 7.
    m_g2VidCells = &m_cells[m_quadrants];
    // Both groups start with names that have no split character, even if m_bSplitBams is set;
    // SetSequence adds the character when it picks a row.
    BindGroup(m_g1VidCells, "G1", 0);
    BindGroup(m_g2VidCells, "G2", 0);
    m_currentVidCell = m_currentVidCellBase = m_g1VidCells;
    if (m_bFalseColor != 0) {
        // The palette is filled from the colours before the cells receive it.
        animpieces::FillPalette(m_palette, colors);
        for (int i = 0; i < 2 * m_quadrants; ++i)
            m_cells[i].SetPalette(m_palette);
    }
    // ChangeDirection calculates with the block and the limit of stored facings, so both are set
    // before the call.
    m_currentBamSequence = SEQ_READY_BAM;
    m_extendDirection = EXTEND_DIRECTION;
    ChangeDirection(static_cast<int16_t>(facing & 0xF));
}

// Writes names into m_quadrants cells from the given one on. The code has to match that group, as
// nothing here checks it.
void CGameAnimationTypeMonsterMultiNew::BindGroup(CVidCell* first, const char* code, char split) {
    for (int i = 0; i < m_quadrants; ++i) {
        CString name;
        // Pieces count from 1 in the names: the second piece of G1 with the prefix MDEM is
        // MDEMG12.
        name.Format("%s%s%c", static_cast<const char*>(m_resRef), code, static_cast<char>('1' + i));
        // A zero split stands for no suffix; any other value becomes the last character of the
        // name.
        if (split != 0) name += split;
        first[i].SetResRef(CResRef(name));
    }
}

bool CGameAnimationTypeMonsterMultiNew::Unmarshal(const CResRef& name) {
    return animdescription::ReadSection(
        *this, name, "multi_new", [this](const CString& key, uint32_t, const CString& value) {
            // The eight keys differ within their first four letters, so the stem is enough. A new
            // key with a stem already in use would need a comparison of the whole key.
            const uint32_t prefix = SWITCHSTRING(key);
            if (prefix == SWITCHSTRING("can_"))
                m_bCanLieDown = animdescription::Number(value);
            else if (prefix == SWITCHSTRING("dete"))
                m_bDetectedByInfravision = static_cast<uint8_t>(animdescription::Number(value));
            else if (prefix == SWITCHSTRING("fals"))
                m_bFalseColor = animdescription::Number(value);
            else if (prefix == SWITCHSTRING("path"))
                m_bPathSmooth = animdescription::Number(value);
            else if (prefix == SWITCHSTRING("quad"))
                m_quadrants = animpieces::PieceCount(animdescription::Number(value));
            else if (prefix == SWITCHSTRING("resr"))
                m_resRef = value;
            else if (prefix == SWITCHSTRING("spli"))
                m_bSplitBams = animdescription::Number(value);
            else if (prefix == SWITCHSTRING("tran"))
                m_bTranslucent = animdescription::Number(value);
        });
}

// Writes the base class text and then the eight keys that Unmarshal reads, so a key added to one
// belongs in the other as well.
void CGameAnimationTypeMonsterMultiNew::Marshal(uint8_t** text, uint32_t* length) {
    uint8_t* general = nullptr;
    uint32_t generalLength = 0;
    CGameAnimationType::Marshal(&general, &generalLength);
    char buffer[CLASS_TEXT_SIZE];
    int written =
        snprintf(buffer, sizeof(buffer),
                 "%s\n[multi_new]\ncan_lie_down=%d\ndetected_by_infravision=%d\nfalse_color=%d\n"
                 "path_smooth=%d\nquadrants=%d\nresref=%s\nsplit_bams=%d\ntranslucent=%d\n",
                 reinterpret_cast<const char*>(general), m_bCanLieDown, m_bDetectedByInfravision, m_bFalseColor,
                 m_bPathSmooth, m_quadrants, static_cast<const char*>(m_resRef), m_bSplitBams, m_bTranslucent);
    // Released only after snprintf has copied the text out of it.
    free(general);
    if (written < 0) written = 0;
    // The returned length may exceed the buffer when the text was cut, so it is held to the
    // characters stored.
    if (written >= static_cast<int>(sizeof(buffer))) written = static_cast<int>(sizeof(buffer)) - 1;
    HandOut(buffer, written, text, length);
}

// -- Sounds and colours.

const char* CGameAnimationTypeMonsterMultiNew::GetSndWalk(char* buffer, int16_t terrain) const {
    // Without a sound of its own the monster takes WAL_30 with four variants.
    if (m_walkSound.GetLength() == 0) return WalkVariant(buffer, "WAL_30", 4, RANDOM());
    if (strcmp(m_walkSound, "-") == 0) return "";
    // A star asks for the sound of the ground. So does a variant count of 0, which leaves
    // WalkVariant nothing to choose from.
    if (strcmp(m_walkSound, "*") == 0 || m_walkRefCount == 0) return TerrainWalkSound(buffer, terrain, RANDOM());
    return WalkVariant(buffer, m_walkSound, m_walkRefCount, RANDOM());
}

// Covers the cells of both groups, so the effect outlasts a switch between them. The false colour
// flag is passed along to tell how the range is to be applied.
void CGameAnimationTypeMonsterMultiNew::SetColorEffect(uint8_t type, uint8_t range, uint32_t rgb, uint8_t period) {
    animpieces::SetColorEffect(m_cells.get(), 2 * m_quadrants, m_bFalseColor != 0, type, range, rgb, period);
}

void CGameAnimationTypeMonsterMultiNew::ClearColorEffects(uint8_t range) {
    animpieces::ClearColorEffects(m_cells.get(), 2 * m_quadrants, m_bFalseColor != 0, range);
}

void CGameAnimationTypeMonsterMultiNew::SetColorEffectAll(uint8_t type, uint32_t rgb, uint8_t period) {
    if (m_bFalseColor == 0) {
        animpieces::SetColorEffectWhole(m_cells.get(), 2 * m_quadrants, type, rgb, period);
        return;
    }
    // A false colour monster is tinted range by range, so the effect on the whole body is the same
    // call for each range.
    for (uint8_t range = 0; range < COLOR_COUNT; ++range)
        SetColorEffect(type, range, rgb, period);
}

void CGameAnimationTypeMonsterMultiNew::ClearColorEffectsAll() {
    if (m_bFalseColor == 0) {
        animpieces::ClearColorEffectsWhole(m_cells.get(), 2 * m_quadrants);
        return;
    }
    for (uint8_t range = 0; range < COLOR_COUNT; ++range)
        ClearColorEffects(range);
}

void CGameAnimationTypeMonsterMultiNew::SetColorRange(int slot, uint8_t range) {
    // The effect of a colour range exists only with false colour. The slot is checked while still
    // signed, since the cast below would turn -1 into 65535.
    if (m_bFalseColor == 0 || slot < 0 || slot > 15) return;
    CVidBitmap spare;
    m_palette.SetRange(static_cast<uint16_t>(slot), range, CVanGame::RangeGradients(spare));
}

void CGameAnimationTypeMonsterMultiNew::SetColorRangeAll(uint8_t range) {
    if (m_bFalseColor == 0) return;
    for (int slot = 0; slot < COLOR_COUNT; ++slot)
        SetColorRange(slot, range);
}

// -- Sequences and facings.

int16_t CGameAnimationTypeMonsterMultiNew::SetSequence(int16_t sequence) {
    struct CRow {
        // Null means that the present group, block and files stay as they are.
        CVidCell* group;
        // The part of the file name that belongs to the group, always given together with its
        // pointer.
        const char* code;
        uint16_t block;
        // The suffix for split files; it is ignored when m_bSplitBams is 0.
        char split;
        int16_t shown;
    };
    // Values without a case below keep this row, so only the facing, the frame and the reported
    // sequence are set again.
    CRow row{nullptr, nullptr, 0, 0, sequence};
    CVidCell* const g1 = m_g1VidCells;
    CVidCell* const g2 = m_g2VidCells;
    switch (sequence) {
    case SEQ_AWAKE:
    case SEQ_DIE:
    case SEQ_SLEEP:
        row = {g1, "G1", SEQ_DIE1_BAM, SEQ_DIE1_SPLIT, sequence};
        break;
    case SEQ_CAST:
        row = {g2, "G2", SEQ_CAST_BAM, SEQ_CAST_SPLIT, sequence};
        break;
    case SEQ_CONJURE:
        row = {g2, "G2", SEQ_CONJURE_BAM, SEQ_CONJURE_SPLIT, sequence};
        break;
    case SEQ_DAMAGE:
        row = {g1, "G1", SEQ_DAMAGE_BAM, SEQ_DAMAGE_SPLIT, sequence};
        break;
    case SEQ_HEAD_TURN:
        row = {g1, "G1", SEQ_HEADTURN_BAM, SEQ_HEADTURN_SPLIT, sequence};
        break;
    case SEQ_READY:
        row = {g1, "G1", SEQ_READY_BAM, SEQ_READY_SPLIT, sequence};
        break;
    case SEQ_EMERGE:
    case SEQ_HIDE:
        row = {g1, "G1", SEQ_READY_BAM, SEQ_READY_SPLIT, SEQ_READY};
        break;
    case SEQ_SHOOT:
        // Block and suffix come from members here, not constants, so they must hold the wanted
        // shot before this call.
        row = {g2, "G2", m_currentShootSequence, m_currentShootSplit, sequence};
        break;
    case SEQ_TWITCH:
        row = {g1, "G1", SEQ_TWITCH_BAM, SEQ_TWITCH_SPLIT, sequence};
        break;
    case SEQ_WALK:
        row = {g1, "G1", SEQ_MOVE_BAM, SEQ_MOVE_SPLIT, sequence};
        break;
    case SEQ_ATTACK_SLASH:
        // The three attacks have rows of their own but are all reported as SEQ_ATTACK.
        row = {g2, "G2", SEQ_ATTACK1_BAM, SEQ_ATTACK1_SPLIT, SEQ_ATTACK};
        break;
    case SEQ_ATTACK_BACKSLASH:
        row = {g2, "G2", SEQ_ATTACK2_BAM, SEQ_ATTACK2_SPLIT, SEQ_ATTACK};
        break;
    case SEQ_ATTACK_JAB:
        row = {g2, "G2", SEQ_ATTACK3_BAM, SEQ_ATTACK3_SPLIT, SEQ_ATTACK};
        break;
    default: // SEQ_ATTACK and the values past the table keep the group
        break;
    }
    bool randomStart = false;
    // Coming from another group or block, the idle picture starts at a random frame, so monsters
    // standing together need not move in step. Repeating the same block starts at frame 0. The
    // test must precede the change of group and block below.
    if (sequence == SEQ_READY || sequence == SEQ_EMERGE || sequence == SEQ_HIDE)
        randomStart = !(m_currentVidCellBase == g1 && m_currentBamSequence == SEQ_READY_BAM);
    else if (sequence == SEQ_HEAD_TURN)
        randomStart = !(m_currentVidCellBase == g1 && m_currentBamSequence == SEQ_HEADTURN_BAM);
    if (row.group != nullptr) {
        m_currentVidCellBase = row.group;
        m_currentBamSequence = row.block;
        if (m_bSplitBams != 0) {
            m_splitBlock = row.split;
            // Names depend on the block and not on the facing, so this is the one place where
            // split files are bound after construction.
            BindGroup(row.group, row.code, row.split);
        }
    }
    // Needs the new files, group and block in place, because it selects the sequence on the cells
    // that the frame calls below use.
    ChangeDirection(m_currentBamDirection);
    const uint16_t start = randomStart ? animpieces::RandomFrame(m_currentVidCell, RANDOM()) : 0;
    animpieces::FrameSet(m_currentVidCell, m_quadrants, start);
    // Waking uses the same row as dying and sleeping, moved back one step from frame 0.
    if (sequence == SEQ_AWAKE) DecrementFrame();
    m_currentSequence = row.shown;
    return row.shown;
}

// Turning never changes a file name in this class; it only selects another sequence within the
// bound files.
void CGameAnimationTypeMonsterMultiNew::ChangeDirection(int16_t direction) {
    const int16_t facing = static_cast<int16_t>(direction & 0xF);
    m_currentBamDirection = facing;
    m_currentDirection = facing;
    m_currentVidCell = m_currentVidCellBase;
    // A facing beyond the limit maps to its mirror image: with a limit of 8, facing 11 uses stored
    // facing 5, and Render adds the mirror flag if IsMirroring says so.
    const int stored = facing > static_cast<int16_t>(m_extendDirection) ? 16 - facing : facing;
    // Nine stored facings to a block: block 2 with facing 5 is sequence 23.
    animpieces::SequenceSet(m_currentVidCell, m_quadrants, static_cast<uint16_t>(9 * m_currentBamSequence + stored));
}

bool CGameAnimationTypeMonsterMultiNew::GetCurrentSequenceAndFrame(int16_t& sequence, int16_t& frame) const {
    sequence = static_cast<int16_t>(m_currentVidCell->m_currentSequence);
    frame = m_currentVidCell->m_currentFrame;
    return true;
}

bool CGameAnimationTypeMonsterMultiNew::GetCurrentResRef(CString& body, CString& weapon, CString& shield,
                                                         CString& helmet) const {
    // The first piece stands for the body, and the equipment names are emptied since this monster
    // has none.
    body = CString(m_currentVidCell->GetResRef().GetResRefStr());
    weapon = shield = helmet = CString();
    return true;
}

// -- Drawing.

void CGameAnimationTypeMonsterMultiNew::Render(CVantorix* view, CVidMode* /*mode*/, const CRect& /*rectFx*/,
                                               const CPoint& ptPos, const CPoint& /*ptReference*/, uint32_t renderFlags,
                                               uint32_t tintColor, const CRect& /*rectGCBounds*/, int coverFlag,
                                               int fillOnUnlock, int posZ, uint8_t transparency,
                                               CGameSprite* /*sprite*/) {
    if (view == nullptr) return;
    uint32_t flags = renderFlags;
    if (m_brightest != 0) flags |= FLAG_BRIGHTEST;
    if (m_multiplyBlend != 0) flags |= FLAG_MULTIPLY;
    const bool ownLight = m_brightest != 0 || m_multiplyBlend != 0 || m_lightSource != 0;
    // Removes only the two tint bits and keeps the rest: 0x50000 becomes 0x40000.
    if (ownLight) flags &= ~FLAG_TINTS;
    if (IsMirroring()) flags |= CVantorix::MIRROR_FX;
    flags |= CVantorix::FXPREP_COPYFROMBACK;
    int level = transparency;
    if (m_bTranslucent != 0) {
        flags |= FLAG_OPAQUE_SHADOWED | FLAG_TRANSLUCENT;
        // A translucent monster is drawn with the translucent flag even at transparency 0, so its
        // level is worked out by TranslucentLevel. Otherwise the transparency is the level, and
        // the flag is set only when it is not 0.
        level = TranslucentLevel(transparency);
    } else {
        flags |= FLAG_OPAQUE_SHADOWED;
        if (transparency != 0) flags |= FLAG_TRANSLUCENT;
    }
    animpieces::CPiecePass pass;
    pass.view = view;
    pass.ptPos = ptPos;
    pass.posZ = posZ;
    pass.flags = flags;
    pass.tintColor = tintColor;
    // Goes with the cleared tint bits: a monster that is brightest, multiplied or a light source
    // is not combined with the tint.
    pass.combineTint = !ownLight;
    pass.coverFlag = coverFlag;
    pass.fillOnUnlock = fillOnUnlock;
    pass.level = level;
    if (m_bNewPalette != 0) {
        // One replacement palette serves both groups, so a change of sequence does not affect it.
        pass.palette = &m_newPalette;
        pass.colours = m_newColours;
    }
    // Only the pieces of the current group are drawn, with the sequence and frame that SetSequence
    // and ChangeDirection left on them.
    animpieces::DrawPieces(*this, pass, m_currentVidCell, m_quadrants);
}
