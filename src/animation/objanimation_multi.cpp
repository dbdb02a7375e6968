// The multi-piece monster: five groups of piece files (split or not), a replacement palette per
// group, the built-in rows of 0x1200-0x120F, the [monster_multi] section, sequences, facings and
// the piece passes, which skip pieces outside the view.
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

constexpr uint32_t FLAG_SHADOWED = 0x4;
// Render adds this bit when the transparency is not 0, while FLAG_SHADOWED goes into each pass.
constexpr uint32_t FLAG_TRANSLUCENT = 0x2;

using M = CGameAnimationTypeMonsterMulti;

// The built-in rows of 0x1200-0x1208 by the low digit: prefix, palette stem, sound table.
struct CMultiRow {
    // The prefix starts the piece file names. A null palette stem leaves the replacement palettes
    // off, and a null sound table lets the constructor fall back on the prefix for sounds.
    const char* prefix;
    const char* palettes;
    const char* sounds;
};
// The index is the low digit of the id, so the order of the rows is fixed: 0x1205 takes MDR1 for
// its pieces, MDR1_BL for its palettes and MDR5 for its sounds.
const CMultiRow ROWS[9] = {{"MDR1", nullptr, nullptr},  {"MDR2", nullptr, nullptr},   {"MDR3", nullptr, nullptr},
                           {"MDR1", "MDR1_GR", "MDR4"}, {"MDR1", "MDR1_AQ", nullptr}, {"MDR1", "MDR1_BL", "MDR5"},
                           {"MDR1", "MDR1_BR", "MDR6"}, {"MDR1", "MDR1_MC", nullptr}, {"MDR1", "MDR1_PU", "MDR7"}};

// The casting points of facings 0..8 of the built-in dragons.
const CPoint CAST_POINTS[9] = {{12, 163},   {-96, 151},   {-180, 115}, {-225, 59}, {-233, 0},
                               {-212, -58}, {-159, -101}, {-93, -128}, {-13, -144}};

// Bits 8 to 11 and the low digit decide, so 0x1208 passes and 0x1209 does not. The test looks at
// the id alone: a monster whose values came from a description still gets the dragon's casting
// points and default steps.
bool BuiltInDragon(uint16_t id) { return (id & 0x0F00) == 0x200 && (id & 0x000F) <= 8; }

} // namespace

// The order matters here: the description or the built-in row settles m_quadrants, which sizes the
// cells, and the group pointers, phases and file names can only follow from that.
CGameAnimationTypeMonsterMulti::CGameAnimationTypeMonsterMulti(uint16_t id, const uint8_t* /*colors*/,
                                                               uint16_t facing) {
    m_animationID = id;
    m_colorChunks = NO_CHUNKS;
    SetNeckOffsets(0, 10, -10, 10, -10, 0, -10, -10, 0, -10, 10, -10, 10, 0, 10, 10);
    // Cleared ahead of the load, because ApplyBuiltInRow raises it for the rows that have a
    // palette stem.
    m_bNewPalette = 0;
    if (!Unmarshal(CResRef(DescriptionName(id)))) ApplyBuiltInRow(id);
    TakeAnimationSpeed(id);
    // A row without a sound table reaches this line with no sound reference, so 0x1200 uses MDR1
    // for its sounds too.
    if (!m_soundRef.IsValid()) m_soundRef = CResRef(m_resRef);
    CalculateEllipseRect();
    // One array holds the cells of all groups, m_quadrants to a group. The group pointers lead
    // into it and own nothing.
    m_cells = std::make_unique<CVidCell[]>(static_cast<size_t>(GROUPS) * m_quadrants);
    m_g1VidCells = Group(1);
    m_g2VidCells = Group(2);
    m_g3VidCells = Group(3);
    m_g4VidCells = Group(4);
    m_g5VidCells = Group(5);
    // BindSplit puts both characters into the names, so they need values before the first call.
    // Block 0 and facing 0 give MDR12100 for the first piece of group 2 with the prefix MDR1.
    m_splitBlock = m_splitFacing = '0';
    // Each group draws its phase once and keeps it, so binding other files later puts the same
    // phase back. BindSplit reads the phase, so the draw comes first.
    for (int group = 1; group <= GROUPS; ++group)
        m_phases[group - 1] = animpieces::GroupPhase(RANDOM());
    if (m_bSplitBams != 0) {
        // Only the starting group is bound; SetSequence binds another group when it switches to
        // it.
        BindSplit(2);
    } else {
        for (int group = 1; group <= GROUPS; ++group) {
            for (int i = 0; i < m_quadrants; ++i) {
                CString name;
                // Unsplit names carry neither block nor facing: the first piece of group 2 with
                // the prefix MDR1 is MDR1G21. They are set once here for all groups, as no later
                // step renames them.
                name.Format("%sG%d%c", static_cast<const char*>(m_resRef), group, static_cast<char>('1' + i));
                Group(group)[i].SetResRef(CResRef(name));
            }
            animpieces::SetPhase(Group(group), m_quadrants, m_phases[group - 1]);
        }
    }
    m_currentVidCell = m_currentVidCellBase = m_g2VidCells;
    // Groups count from 1 and palettes from 0, so entry 1 belongs to group 2.
    m_currentPalette = &m_palettes[1];
    m_currentBamSequence = 0;
    // Runs last, since it reads the base group and the block set just above. With split files it
    // also binds group 2 again if the stored facing is not 0.
    ChangeDirection(static_cast<int16_t>(facing & 0xF));
}

// Ids outside the 0x200 family leave at once and keep the values they had.
void CGameAnimationTypeMonsterMulti::ApplyBuiltInRow(uint16_t id) {
    if ((id & 0x0F00) != 0x200) return;
    m_moveScaleDefault = m_moveScaleCurrent = 14;
    m_sndWalkFreq = 8;
    m_sndDeath = "FAL_03B";
    m_personalSpace = 13;
    m_castFrame = 9;
    m_bSplitBams = 1;
    m_quadrants = 9;
    const int low = id & 0x000F;
    // ROWS ends at 8. Higher digits keep the shared numbers above but get empty names, and leave
    // before the table is indexed.
    if (low > 8) {
        m_resRef = CString();
        m_soundRef = CResRef();
        return;
    }
    const CMultiRow& row = ROWS[low];
    m_resRef = row.prefix;
    if (row.sounds != nullptr) m_soundRef = CResRef(row.sounds);
    if (row.palettes != nullptr) {
        m_bNewPalette = 1;
        for (int group = 0; group < GROUPS; ++group) {
            CString name;
            // The stem takes the group number counted from 1: MDR1_BL gives MDR1_BL1 for entry 0
            // and MDR1_BL2 for entry 1.
            name.Format("%s%d", row.palettes, group + 1);
            m_palettes[group].SetResRef(CResRef(name));
        }
    }
}

bool CGameAnimationTypeMonsterMulti::Unmarshal(const CResRef& name) {
    return animdescription::ReadSection(*this, name, "monster_multi",
                                        [this](const CString& key, uint32_t, const CString& value) {
                                            // Keys are told apart by a four-letter stem, and a key
                                            // that fits no branch changes nothing.
                                            const uint32_t prefix = SWITCHSTRING(key);
                                            if (prefix == SWITCHSTRING("doub")) {
                                                m_bDoubleBlit = animdescription::Number(value);
                                            } else if (prefix == SWITCHSTRING("quad")) {
                                                m_quadrants = animpieces::PieceCount(animdescription::Number(value));
                                            } else if (prefix == SWITCHSTRING("pale")) {
                                                // The stem is the same for each palette key, so the
                                                // whole key has to be compared to find the group:
                                                // palette2 fills entry 1.
                                                for (int group = 0; group < GROUPS; ++group) {
                                                    CString palette;
                                                    palette.Format("palette%d", group + 1);
                                                    if (strcmp(key, palette) == 0)
                                                        m_palettes[group].SetResRef(CResRef(value));
                                                }
                                            } else if (prefix == SWITCHSTRING("spli")) {
                                                m_bSplitBams = animdescription::Number(value);
                                            } else if (prefix == SWITCHSTRING("resr")) {
                                                m_resRef = value;
                                            }
                                        });
}

// Builds the general text of the base class first, then this class's section, with the key names
// that Unmarshal looks for, and passes the result on through HandOut.
void CGameAnimationTypeMonsterMulti::Marshal(uint8_t** text, uint32_t* length) {
    uint8_t* general = nullptr;
    uint32_t generalLength = 0;
    CGameAnimationType::Marshal(&general, &generalLength);
    char buffer[CLASS_TEXT_SIZE];
    int written = snprintf(buffer, sizeof(buffer),
                           "%s\n[monster_multi]\ndouble_blit=%d\nquadrants=%d\nresref=%s\nsplit_bams=%d\n",
                           reinterpret_cast<const char*>(general), m_bDoubleBlit, m_quadrants,
                           static_cast<const char*>(m_resRef), m_bSplitBams);
    // The base text has been copied into the buffer by now, so its block can be released.
    free(general);
    if (written < 0) written = 0;
    if (m_bNewPalette != 0) {
        // The bound on written stops the loop once the buffer is full, and it also keeps the
        // unsigned subtraction for the space left from wrapping round.
        for (int group = 0; group < GROUPS && written < static_cast<int>(sizeof(buffer)) - 1; ++group) {
            const CString palette = m_palettes[group].GetResRef().GetResRefStr();
            const int more = snprintf(buffer + written, sizeof(buffer) - static_cast<size_t>(written), "palette%d=%s\n",
                                      group + 1, static_cast<const char*>(palette));
            // snprintf returns the length the text would have needed, not what fitted, so written
            // can pass the end of the buffer here.
            if (more > 0) written += more;
        }
    }
    // Brings the count back to the characters really stored, leaving out the closing zero.
    if (written >= static_cast<int>(sizeof(buffer))) written = static_cast<int>(sizeof(buffer)) - 1;
    HandOut(buffer, written, text, length);
}

// -- Casting, sounds and colours.

int CGameAnimationTypeMonsterMulti::GetCastHeight() const { return BuiltInDragon(m_animationID) ? 144 : 35; }

// Facings 9 to 15 use the point of their mirror image with x negated: facing 12 reads entry 4,
// (-233, 0), and yields (233, 0). For other monsters the caller's point stays, apart from the sign
// of x, so it must hold a value on entry.
void CGameAnimationTypeMonsterMulti::GetCastingOffset(CPoint& point) const {
    const int f = m_currentBamDirection & 0xF;
    const bool mirrored = f > 8;
    if (BuiltInDragon(m_animationID)) point = CAST_POINTS[mirrored ? 16 - f : f];
    if (mirrored) point.x = -point.x;
}

// A sound from the description wins over the dragon's WAL_09 steps; a monster with neither is
// silent.
const char* CGameAnimationTypeMonsterMulti::GetSndWalk(char* buffer, int16_t /*terrain*/) const {
    if (m_walkSound.GetLength() > 0) {
        // "-" is no walking sound; "*" names none in this class either.
        if (strcmp(m_walkSound, "-") == 0 || strcmp(m_walkSound, "*") == 0) return "";
        return WalkVariant(buffer, m_walkSound, m_walkRefCount, RANDOM());
    }
    if (BuiltInDragon(m_animationID)) return WalkVariant(buffer, "WAL_09", 4, RANDOM());
    return "";
}

// The effect goes to the cells of all groups, not just the one on show, so it is still there after
// a change of sequence switches groups.
void CGameAnimationTypeMonsterMulti::SetColorEffect(uint8_t type, uint8_t range, uint32_t rgb, uint8_t period) {
    animpieces::SetColorEffect(m_cells.get(), GROUPS * m_quadrants, false, type, range, rgb, period);
}

void CGameAnimationTypeMonsterMulti::ClearColorEffects(uint8_t range) {
    animpieces::ClearColorEffects(m_cells.get(), GROUPS * m_quadrants, false, range);
}

void CGameAnimationTypeMonsterMulti::SetColorEffectAll(uint8_t type, uint32_t rgb, uint8_t period) {
    animpieces::SetColorEffectWhole(m_cells.get(), GROUPS * m_quadrants, type, rgb, period);
}

void CGameAnimationTypeMonsterMulti::ClearColorEffectsAll() {
    animpieces::ClearColorEffectsWhole(m_cells.get(), GROUPS * m_quadrants);
}

// -- Sequences and facings.

int CGameAnimationTypeMonsterMulti::GroupOf(const CVidCell* first) const {
    // Finds the number of a group from its first cell, which BindSplit needs for the name and the
    // phase. A pointer that matches no group counts as group 2, the one the constructor starts
    // with.
    for (int group = 1; group <= GROUPS; ++group)
        if (first == Group(group)) return group;
    return 2;
}

// Expects m_splitBlock and m_splitFacing to be up to date, and a group counted from 1.
void CGameAnimationTypeMonsterMulti::BindSplit(int group) {
    // Each name is made whole from its parts: a piece whose file was missing is named right again.
    CVidCell* first = Group(group);
    for (int i = 0; i < m_quadrants; ++i) {
        CString name;
        // The parts are prefix, group, piece, block and facing: MDR1, group 4, third piece, block
        // 1 and facing 5 make MDR14315.
        name.Format("%s%d%c%c%c", static_cast<const char*>(m_resRef), group, static_cast<char>('1' + i), m_splitBlock,
                    m_splitFacing);
        first[i].SetResRef(CResRef(name));
    }
    animpieces::SetPhase(first, m_quadrants, m_phases[group - 1]);
}

// Looks up group and block, binds the files if they are split, then sets the facing and the first
// frame. The result is the sequence to show, which can differ from the one asked for.
int16_t CGameAnimationTypeMonsterMulti::SetSequence(int16_t sequence) {
    struct CRow {
        // Counted from 1; 0 means that the present group, palette and block stay.
        int group;
        // Each block spans nine sequences, one for each stored facing.
        uint16_t block;
        int16_t shown;
    };
    CRow row{0, 0, sequence};
    switch (sequence) {
    case SEQ_AWAKE:
    case SEQ_DIE:
    case SEQ_SLEEP:
        row = {4, 1, sequence};
        break;
    case SEQ_CAST:
    case SEQ_SHOOT:
        row = {5, 1, sequence};
        break;
    case SEQ_CONJURE:
    case SEQ_HEAD_TURN:
    case SEQ_READY:
        row = {2, 0, sequence};
        break;
    case SEQ_EMERGE:
    case SEQ_HIDE:
        // Emerging and hiding have no pictures of their own here and are reported as SEQ_READY.
        row = {2, 0, SEQ_READY};
        break;
    case SEQ_DAMAGE:
        row = {4, 0, sequence};
        break;
    case SEQ_TWITCH:
        row = {4, 2, sequence};
        break;
    case SEQ_WALK:
        row = {1, 0, sequence};
        break;
    case SEQ_ATTACK_SLASH:
    case SEQ_ATTACK_BACKSLASH:
    case SEQ_ATTACK_JAB:
        // The three attacks share one block and are reported as SEQ_ATTACK. A later call with
        // SEQ_ATTACK itself then stays on this group.
        row = {3, 0, SEQ_ATTACK};
        break;
    default: // SEQ_ATTACK and the values past the table keep the group
        break;
    }
    const bool ready =
        sequence == SEQ_READY || sequence == SEQ_EMERGE || sequence == SEQ_HIDE || sequence == SEQ_HEAD_TURN;
    // Has to be read before the row below replaces group and block. It tests those two and not the
    // sequence, so going from SEQ_CONJURE, also group 2 and block 0, to SEQ_READY starts at frame
    // 0.
    const bool wasReady = m_currentVidCellBase == m_g2VidCells && m_currentBamSequence == 0;
    if (row.group != 0) {
        m_currentVidCellBase = Group(row.group);
        m_currentPalette = &m_palettes[row.group - 1];
        m_currentBamSequence = row.block;
        if (m_bSplitBams != 0) {
            m_splitBlock = static_cast<char>('0' + row.block);
            // ChangeDirection binds again only when the facing character changes, so a new group
            // or block must be bound here.
            BindSplit(row.group);
        }
    }
    // Moves m_currentVidCell to the new group and selects its sequence; the frame calls below work
    // on that cell.
    ChangeDirection(m_currentBamDirection);
    const uint16_t start = ready && !wasReady ? animpieces::RandomFrame(m_currentVidCell, RANDOM()) : 0;
    // All pieces get the same frame, or the picture would come apart.
    animpieces::FrameSet(m_currentVidCell, m_quadrants, start);
    // Waking shares its block with dying and sleeping, but steps back once from frame 0.
    if (sequence == SEQ_AWAKE) DecrementFrame();
    m_currentSequence = row.shown;
    return row.shown;
}

void CGameAnimationTypeMonsterMulti::ChangeDirection(int16_t direction) {
    // The mask brings any value into 0 to 15, so -1 becomes 15.
    const int16_t facing = static_cast<int16_t>(direction & 0xF);
    m_currentBamDirection = facing;
    m_currentDirection = facing;
    m_currentVidCell = m_currentVidCellBase;
    // Facings past m_extendDirection borrow the pictures of the opposite side: with a limit of 8,
    // facing 13 uses stored facing 3.
    const int stored = facing > static_cast<int16_t>(m_extendDirection) ? 16 - facing : facing;
    const char splitFacing = static_cast<char>('0' + stored);
    if (m_bSplitBams != 0 && splitFacing != m_splitFacing) {
        // Set ahead of BindSplit, which builds the names from it.
        m_splitFacing = splitFacing;
        BindSplit(GroupOf(m_currentVidCell));
    }
    m_splitFacing = splitFacing;
    // Block 1 with stored facing 3 gives sequence 12. The full number is used for split files as
    // well.
    animpieces::SequenceSet(m_currentVidCell, m_quadrants, static_cast<uint16_t>(9 * m_currentBamSequence + stored));
}

bool CGameAnimationTypeMonsterMulti::GetCurrentSequenceAndFrame(int16_t& sequence, int16_t& frame) const {
    // The first piece answers for the whole group, since sequence and frame are set on all pieces
    // together.
    sequence = static_cast<int16_t>(m_currentVidCell->m_currentSequence);
    frame = m_currentVidCell->m_currentFrame;
    return true;
}

bool CGameAnimationTypeMonsterMulti::GetCurrentResRef(CString& body, CString& weapon, CString& shield,
                                                      CString& helmet) const {
    body = CString(m_currentVidCell->GetResRef().GetResRefStr());
    weapon = shield = helmet = CString();
    return true;
}

// -- Rectangles and drawing.

void CGameAnimationTypeMonsterMulti::CalculateFxRect(CRect& rectFx, CPoint& ptReference, int /*posZ*/) {
    animpieces::PieceFxRect(*this, m_currentVidCell, m_quadrants, rectFx, ptReference);
}

void CGameAnimationTypeMonsterMulti::Render(CVantorix* view, CVidMode* /*mode*/, const CRect& /*rectFx*/,
                                            const CPoint& ptPos, const CPoint& /*ptReference*/, uint32_t renderFlags,
                                            uint32_t tintColor, const CRect& /*rectGCBounds*/, int coverFlag,
                                            int fillOnUnlock, int posZ, uint8_t transparency, CGameSprite* /*sprite*/) {
    if (view == nullptr) return;
    int32_t x = 0;
    int32_t y = 0;
    view->GetViewPosition(x, y);
    // The view position is the corner of the visible part and the viewport gives its size: x 100
    // and width 640 cover 100 to 740.
    const CRect visible(x, y, x + view->m_rectViewPort.Width(), y + view->m_rectViewPort.Height());
    animpieces::CPiecePass pass;
    pass.view = view;
    pass.ptPos = ptPos;
    pass.posZ = posZ;
    pass.flags = renderFlags | CVantorix::FXPREP_COPYFROMBACK | FLAG_SHADOWED;
    if (IsMirroring()) pass.flags |= CVantorix::MIRROR_FX;
    if (transparency != 0) pass.flags |= FLAG_TRANSLUCENT;
    pass.tintColor = tintColor;
    pass.coverFlag = coverFlag;
    pass.fillOnUnlock = fillOnUnlock;
    pass.level = transparency;
    // The palette follows the group that SetSequence chose, so each group is drawn in its own
    // colours.
    if (m_bNewPalette != 0 && m_currentPalette != nullptr) {
        pass.palette = m_currentPalette;
        pass.colours = m_newColours;
    }
    // Points to a local rectangle, so the pass must not be kept beyond this call.
    pass.visible = &visible;
    animpieces::DrawPieces(*this, pass, m_currentVidCell, m_quadrants);
}
