// The quadrant monster: three groups of piece files with east files or mirroring past its own
// limit, the built-in rows of 0x1000-0x11FF, the [monster_quadrant] section, sequences, facings,
// sounds and the piece passes.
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

// Plays a monster whose picture is cut into m_quadrants pieces, in three groups: walking;
// standing, damage and dying; attacking and casting. The constructor takes its values from the
// description or built-in ones, then names the cells, with a second set if east facings have their
// own files. SetSequence picks the group and the block of cycles, and ChangeDirection turns block
// and facing into a cycle on the west or east run. That run, m_currentVidCell, is what Render and
// the queries use. Colour effects go to the cells of all groups, shown or not.
constexpr uint32_t FLAG_OPAQUE = 0x1;
constexpr uint32_t FLAG_TRANSLUCENT = 0x2;
constexpr uint32_t FLAG_SHADOWED = 0x4;
// Pure green with red in the low byte: the transparent colour.
constexpr uint32_t SHADOW_GREEN = 0xFF00;

using Q = CGameAnimationTypeMonsterQuadrant;

} // namespace

CGameAnimationTypeMonsterQuadrant::CGameAnimationTypeMonsterQuadrant(uint16_t id, const uint8_t* colors,
                                                                     uint16_t facing) {
    m_animationID = id;
    SetNeckOffsets(0, 10, -10, 10, -10, 0, -10, -10, 0, -10, 10, -10, 10, 0, 10, 10);
    // The built-in values apply only if the description can't be read. Bits 8 to 11 of the id
    // choose between them: 0x1000 takes the first branch, 0x1100 the second.
    if (!Unmarshal(CResRef(DescriptionName(id)))) {
        m_moveScaleDefault = m_moveScaleCurrent = 8;
        m_colorChunks = NO_CHUNKS;
        m_sndWalkFreq = 8;
        m_personalSpace = 5;
        m_sndDeath = "FAL_03B";
        m_quadrants = 4;
        m_bFalseColor = 0;
        if ((id & 0x0F00) == 0) {
            m_resRef = "MWYV";
            m_bExtendDirection = 0;
            m_bPathSmooth = 1;
        } else {
            m_resRef = "MTAN";
            m_bCaster = 1;
        }
    }
    TakeAnimationSpeed(id);
    // Runs after both sources of m_resRef, because that name stands in when no sound name was
    // given.
    if (!m_soundRef.IsValid()) m_soundRef = CResRef(m_resRef);
    CalculateEllipseRect();
    // East cells are built only if mirroring is off at this moment; turning it off later doesn't
    // create them.
    const bool east = m_bExtendDirection != 0 && MIRROR_BAM == 0;
    // The groups lie one after another in one array: 4 pieces make 12 cells, with group 2 from
    // index 4 and group 3 from index 8. The piece count must be final by now.
    const int count = 3 * m_quadrants;
    m_cells = std::make_unique<CVidCell[]>(static_cast<size_t>(count));
    if (east) m_eastCells = std::make_unique<CVidCell[]>(static_cast<size_t>(count));
    for (int side = 0; side < (east ? 2 : 1); ++side) {
        CVidCell* cells = side == 0 ? m_cells.get() : m_eastCells.get();
        for (int group = 0; group < 3; ++group) {
            CVidCell* first = &cells[group * m_quadrants];
            for (int i = 0; i < m_quadrants; ++i) {
                CString name;
                // With MWYV, the second group and the third piece this gives MWYVG23, and MWYVG23E
                // for the east side.
                name.Format("%sG%d%c%s", static_cast<const char*>(m_resRef), group + 1, static_cast<char>('1' + i),
                            side == 0 ? "" : "E");
                first[i].SetResRef(CResRef(name));
            }
            // One draw serves all pieces of a group, so they share a phase, while each group and
            // side gets a draw of its own.
            animpieces::SetPhase(first, m_quadrants, animpieces::GroupPhase(RANDOM()));
        }
    }
    m_g1VidCells = &m_cells[0];
    m_g2VidCells = &m_cells[m_quadrants];
    m_g3VidCells = &m_cells[2 * m_quadrants];
    if (east) {
        m_g1VidCellsExtend = &m_eastCells[0];
        m_g2VidCellsExtend = &m_eastCells[m_quadrants];
        m_g3VidCellsExtend = &m_eastCells[2 * m_quadrants];
    }
    m_currentVidCellBase = m_currentVidCell = m_g1VidCells;
    m_currentVidCellExtend = m_g1VidCellsExtend;
    if (m_bFalseColor != 0) {
        animpieces::FillPalette(m_palette, colors);
        for (int i = 0; i < count; ++i) {
            m_cells[i].SetPalette(m_palette);
            if (east) m_eastCells[i].SetPalette(m_palette);
        }
    }
    m_currentBamSequence = SEQ_READY2_BAM;
    if (m_bExtendDirection == 0 && m_extendDirectionTest != DIR_N) {
        if (m_bFalseColor != 0) {
            m_palette.SetPaletteEntry(CVidPalette::SHADOW_ENTRY, SHADOW_GREEN);
        } else {
            // Without false colour the cells were not given m_palette, so the shadow is switched
            // off in each cell instead.
            for (int i = 0; i < count; ++i)
                m_cells[i].m_shadowEnabled = 0;
        }
    }
    // Comes last because it picks the shown run and its cycle from the pointers, block and limit
    // settled above.
    ChangeDirection(static_cast<int16_t>(facing & 0xF));
}

bool CGameAnimationTypeMonsterQuadrant::Unmarshal(const CResRef& name) {
    // The result tells the constructor whether the section was read or its built-in values are
    // needed.
    return animdescription::ReadSection(*this, name, "monster_quadrant",
                                        [this](const CString& key, uint32_t, const CString& value) {
                                            // Keys are told apart by their first four letters, so
                                            // a new key that begins like an old one needs a full
                                            // comparison as well.
                                            const uint32_t prefix = SWITCHSTRING(key);
                                            const int32_t number = animdescription::Number(value);
                                            if (prefix == SWITCHSTRING("quad")) {
                                                // PieceCount keeps this between 1 and 255. With zero
                                                // pieces there would be no first cell to select or
                                                // query.
                                                m_quadrants = animpieces::PieceCount(number);
                                            } else if (prefix == SWITCHSTRING("exte")) {
                                                // Both keys start with the same four letters, so
                                                // only the whole text separates the limit from the
                                                // switch.
                                                if (strcmp(key, "extend_direction_test") == 0)
                                                    m_extendDirectionTest = static_cast<uint8_t>(number);
                                                else if (strcmp(key, "extend_direction") == 0)
                                                    m_bExtendDirection = number;
                                            } else if (prefix == SWITCHSTRING("path")) {
                                                m_bPathSmooth = number;
                                            } else if (prefix == SWITCHSTRING("resr")) {
                                                m_resRef = value;
                                            } else if (prefix == SWITCHSTRING("fals")) {
                                                m_bFalseColor = number;
                                            } else if (prefix == SWITCHSTRING("cast")) {
                                                m_bCaster = number;
                                            }
                                        });
}

// Writes the same keys that Unmarshal reads, after the general text of the base class; a key added
// to one has to be added to the other.
void CGameAnimationTypeMonsterQuadrant::Marshal(uint8_t** text, uint32_t* length) {
    uint8_t* general = nullptr;
    uint32_t generalLength = 0;
    CGameAnimationType::Marshal(&general, &generalLength);
    char buffer[CLASS_TEXT_SIZE];
    int written = snprintf(buffer, sizeof(buffer),
                           "%s\n[monster_quadrant]\ncaster=%d\nextend_direction=%d\nextend_direction_test=%d\n"
                           "false_color=%d\npath_smooth=%d\nquadrants=%d\nresref=%s\n",
                           reinterpret_cast<const char*>(general), m_bCaster, m_bExtendDirection, m_extendDirectionTest,
                           m_bFalseColor, m_bPathSmooth, m_quadrants, static_cast<const char*>(m_resRef));
    // The base class hands over its text as an allocation, which can go once it has been copied
    // into the buffer.
    free(general);
    if (written < 0) written = 0;
    // snprintf returns the length the whole text would have had, so after a cut the count is
    // brought back to the characters the buffer holds, without the terminator.
    if (written >= static_cast<int>(sizeof(buffer))) written = static_cast<int>(sizeof(buffer)) - 1;
    HandOut(buffer, written, text, length);
}

// -- Sounds and colours.

const char* CGameAnimationTypeMonsterQuadrant::GetSndWalk(char* buffer, int16_t /*terrain*/) const {
    if (m_walkSound.GetLength() > 0) {
        // "-" is no walking sound; "*" names none in this class either.
        if (strcmp(m_walkSound, "-") == 0 || strcmp(m_walkSound, "*") == 0) return "";
        return WalkVariant(buffer, m_walkSound, m_walkRefCount, RANDOM());
    }
    // With 2 variants, half of the draws give WAL_17a and the other half the plain WAL_17, because
    // WalkVariant leaves the last letter off.
    if ((m_animationID & 0x0F00) == 0) return WalkVariant(buffer, "WAL_17", 2, RANDOM());
    return WalkVariant(buffer, "WAL_09", 4, RANDOM());
}

// Use the returned pointer, not the buffer: the kinds without this sound return an empty string
// and leave the buffer untouched. Half of the draws, those below 16384 of 32768, add the letter,
// and the cleared buffer supplies the terminator behind it.
const char* CGameAnimationTypeMonsterQuadrant::GetSndReady(char* buffer) const {
    if ((m_animationID & 0x0F00) != 0) return "";
    memset(buffer, 0, SOUND_NAME_SIZE);
    strcpy(buffer, "WAL_77");
    if ((RANDOM() & 0x7FFF) < 16384) buffer[6] = 'a';
    return buffer;
}

// Reaches all three groups and the east cells, so the effect is still there when a new sequence or
// facing shows another run.
void CGameAnimationTypeMonsterQuadrant::SetColorEffect(uint8_t type, uint8_t range, uint32_t rgb, uint8_t period) {
    const int count = 3 * m_quadrants;
    animpieces::SetColorEffect(m_cells.get(), count, m_bFalseColor != 0, type, range, rgb, period);
    if (m_eastCells) animpieces::SetColorEffect(m_eastCells.get(), count, m_bFalseColor != 0, type, range, rgb, period);
}

void CGameAnimationTypeMonsterQuadrant::ClearColorEffects(uint8_t range) {
    const int count = 3 * m_quadrants;
    animpieces::ClearColorEffects(m_cells.get(), count, m_bFalseColor != 0, range);
    if (m_eastCells) animpieces::ClearColorEffects(m_eastCells.get(), count, m_bFalseColor != 0, range);
}

// Without false colour SetColorEffect ignores which range it gets and colours the whole cell, so a
// loop over the ranges would only repeat the same effect. One whole-cell call per run takes its
// place.
void CGameAnimationTypeMonsterQuadrant::SetColorEffectAll(uint8_t type, uint32_t rgb, uint8_t period) {
    if (m_bFalseColor != 0) {
        for (uint8_t range = 0; range < COLOR_COUNT; ++range)
            SetColorEffect(type, range, rgb, period);
        return;
    }
    animpieces::SetColorEffectWhole(m_cells.get(), 3 * m_quadrants, type, rgb, period);
    if (m_eastCells) animpieces::SetColorEffectWhole(m_eastCells.get(), 3 * m_quadrants, type, rgb, period);
}

void CGameAnimationTypeMonsterQuadrant::ClearColorEffectsAll() {
    if (m_bFalseColor != 0) {
        for (uint8_t range = 0; range < COLOR_COUNT; ++range)
            ClearColorEffects(range);
        return;
    }
    animpieces::ClearColorEffectsWhole(m_cells.get(), 3 * m_quadrants);
    if (m_eastCells) animpieces::ClearColorEffectsWhole(m_eastCells.get(), 3 * m_quadrants);
}

// Slots outside 0 to 15 are ignored, and so is any slot without false colour, since the cells then
// don't use m_palette.
void CGameAnimationTypeMonsterQuadrant::SetColorRange(int slot, uint8_t range) {
    if (m_bFalseColor == 0 || slot < 0 || slot > 15) return;
    CVidBitmap spare;
    m_palette.SetRange(static_cast<uint16_t>(slot), range, CVanGame::RangeGradients(spare));
}

void CGameAnimationTypeMonsterQuadrant::SetColorRangeAll(uint8_t range) {
    if (m_bFalseColor == 0) return;
    for (int slot = 0; slot < COLOR_COUNT; ++slot)
        SetColorRange(slot, range);
}

// -- Sequences and facings.

void CGameAnimationTypeMonsterQuadrant::ChooseGroup(int group) {
    // The group counts from 1, so 0 would index before the arrays; SetSequence skips the call in
    // that case. Only the base and east pointers move here, and m_currentVidCell follows at the
    // next ChangeDirection.
    CVidCell* const west[3] = {m_g1VidCells, m_g2VidCells, m_g3VidCells};
    CVidCell* const east[3] = {m_g1VidCellsExtend, m_g2VidCellsExtend, m_g3VidCellsExtend};
    m_currentVidCellBase = west[group - 1];
    m_currentVidCellExtend = east[group - 1];
}

// Returns the sequence under which the animation is shown, which can differ from the one asked
// for: SEQ_ATTACK_SLASH comes back as SEQ_ATTACK. The order matters: group and block first, then
// ChangeDirection to set the run and its cycle, and only then the frame, because a random start
// needs the length of the new cycle.
int16_t CGameAnimationTypeMonsterQuadrant::SetSequence(int16_t sequence) {
    int group = 0;
    uint16_t block = m_currentBamSequence;
    int16_t shown = sequence;
    switch (sequence) {
    case SEQ_AWAKE:
    case SEQ_DIE:
    case SEQ_SLEEP:
        group = 2, block = SEQ_DIE1_BAM;
        break;
    case SEQ_CAST:
        if (m_bCaster != 0)
            group = 3, block = SEQ_ATTACK3_BAM;
        else
            group = 2, block = SEQ_READY2_BAM;
        break;
    case SEQ_CONJURE:
    case SEQ_READY:
        group = 2, block = SEQ_READY2_BAM;
        break;
    case SEQ_SHOOT:
    case SEQ_EMERGE:
    case SEQ_HIDE:
        // These have no block of their own here, so they are both played and reported as ready.
        group = 2, block = SEQ_READY2_BAM, shown = SEQ_READY;
        break;
    case SEQ_DAMAGE:
        group = 2, block = SEQ_DAMAGE_BAM;
        break;
    case SEQ_HEAD_TURN:
        group = 2, block = SEQ_READY1_BAM;
        break;
    case SEQ_TWITCH:
        group = 2, block = SEQ_DIE2_BAM;
        break;
    case SEQ_WALK:
        group = 1, block = SEQ_MOVE_BAM;
        break;
    case SEQ_ATTACK_SLASH:
        group = 3, block = SEQ_ATTACK1_BAM, shown = SEQ_ATTACK;
        break;
    case SEQ_ATTACK_BACKSLASH:
        group = 3, block = SEQ_ATTACK2_BAM, shown = SEQ_ATTACK;
        break;
    case SEQ_ATTACK_JAB:
        // A caster's third attack block is taken by SEQ_CAST, so its jab uses the first attack
        // block.
        group = 3, block = m_bCaster != 0 ? SEQ_ATTACK1_BAM : SEQ_ATTACK3_BAM, shown = SEQ_ATTACK;
        break;
    default: // SEQ_ATTACK and the values past the table only start again
        break;
    }
    // Has to be read before group and block change. A new head turn starts at a random frame,
    // while one asked for again during a head turn starts at frame 0.
    const bool wasHeadTurn = m_currentVidCellBase == m_g2VidCells && m_currentBamSequence == SEQ_READY1_BAM;
    if (group != 0) ChooseGroup(group);
    m_currentBamSequence = block;
    ChangeDirection(m_currentBamDirection);
    const uint16_t start =
        sequence == SEQ_HEAD_TURN && !wasHeadTurn ? animpieces::RandomFrame(m_currentVidCell, RANDOM()) : 0;
    animpieces::FrameSet(m_currentVidCell, m_quadrants, start);
    // SEQ_AWAKE shares its block with SEQ_DIE, and it alone is moved one step back from the start.
    if (shown == SEQ_AWAKE) DecrementFrame();
    m_currentSequence = shown;
    return shown;
}

// Has to agree with the test in ChangeDirection. If the two differed, a facing borrowed from the
// other side would be drawn without being flipped, or the reverse.
bool CGameAnimationTypeMonsterQuadrant::IsMirroring() const {
    // East files built while MIRROR_BAM was 0 are drawn as long as it stays 0.
    return !EastInUse() && m_currentBamDirection > m_extendDirectionTest;
}

// Cycles are numbered 16 to a block, so block 2 with facing 5 is cycle 37. Up to the limit the
// west cells show the facing itself. Past it the east cells do, or, with no east files in use, the
// west cells show the facing of the opposite side and Render adds the mirror flag.
void CGameAnimationTypeMonsterQuadrant::ChangeDirection(int16_t direction) {
    const int16_t facing = static_cast<int16_t>(direction & 0xF);
    m_currentBamDirection = facing;
    m_currentDirection = facing;
    const int g = m_currentBamSequence;
    const int t = m_extendDirectionTest;
    if (EastInUse()) {
        m_currentVidCell = facing > t ? m_currentVidCellExtend : m_currentVidCellBase;
        animpieces::SequenceSet(m_currentVidCell, m_quadrants, static_cast<uint16_t>(16 * g + facing));
        return;
    }
    m_currentVidCell = m_currentVidCellBase;
    int stored = facing;
    if (facing > t) {
        // The constant decides which stored facing is flipped: facing 12 shows 4 with 16 but 5
        // with 17, and facing 9 shows 7 or 8.
        const int k = t == DIR_N || (m_currentVidCellBase == m_g1VidCells && g == 0) ? 16 : 17;
        // The remainder matters for a very low limit: facing 1 with 17 gives 16, which would run
        // into the next block and becomes 0.
        stored = ((k - facing) % 16 + 16) % 16;
    }
    animpieces::SequenceSet(m_currentVidCell, m_quadrants, static_cast<uint16_t>(16 * g + stored));
}

bool CGameAnimationTypeMonsterQuadrant::GetCurrentSequenceAndFrame(int16_t& sequence, int16_t& frame) const {
    // The first piece speaks for the run, as cycles and frames are set on all its pieces together.
    sequence = static_cast<int16_t>(m_currentVidCell->m_currentSequence);
    frame = m_currentVidCell->m_currentFrame;
    return true;
}

bool CGameAnimationTypeMonsterQuadrant::GetCurrentResRef(CString& body, CString& weapon, CString& shield,
                                                         CString& helmet) const {
    body = CString(m_currentVidCell->GetResRef().GetResRefStr());
    weapon = shield = helmet = CString();
    return true;
}

// -- Rectangles and drawing.

void CGameAnimationTypeMonsterQuadrant::CalculateGCBoundsRect(CRect& rect, const CPoint& ptPos,
                                                              const CPoint& ptReference, int posZ, int fxWidth,
                                                              int fxHeight) {
    // A flipped piece has its reference measured from the right edge. At x 100 with reference 30
    // and width 80, the plain rectangle spans 70 to 150 and the mirrored one 50 to 130.
    rect.left = IsMirroring() ? ptPos.x + ptReference.x - fxWidth : ptPos.x - ptReference.x;
    rect.top = ptPos.y + posZ - ptReference.y;
    rect.right = rect.left + fxWidth;
    rect.bottom = rect.top + fxHeight;
}

// The rectangle, reference and bounds passed in are ignored, because DrawPieces works out its own
// for each piece.
void CGameAnimationTypeMonsterQuadrant::Render(CVantorix* view, CVidMode* /*mode*/, const CRect& /*rectFx*/,
                                               const CPoint& ptPos, const CPoint& /*ptReference*/, uint32_t renderFlags,
                                               uint32_t tintColor, const CRect& /*rectGCBounds*/, int coverFlag,
                                               int fillOnUnlock, int posZ, uint8_t transparency,
                                               CGameSprite* /*sprite*/) {
    if (view == nullptr) return;
    uint32_t flags = renderFlags;
    if (IsMirroring()) flags |= CVantorix::MIRROR_FX;
    // Shadowed and translucent drawing start from a copy of the background, since what lies behind
    // has to show through. Only the opaque case starts from a cleared surface.
    if (EastInUse() || m_extendDirectionTest == DIR_N) {
        flags |= CVantorix::FXPREP_COPYFROMBACK | FLAG_SHADOWED;
        if (transparency != 0) flags |= FLAG_TRANSLUCENT;
    } else if (transparency != 0) {
        flags |= CVantorix::FXPREP_COPYFROMBACK | FLAG_TRANSLUCENT;
    } else {
        flags |= CVantorix::FXPREP_CLEARFILL | FLAG_OPAQUE;
    }
    CVanGame* game = Game();
    if (game != nullptr && game->m_options.m_bNearestNeighbourScaling != 0) flags |= FLAG_NEAREST;
    animpieces::CPiecePass pass;
    pass.view = view;
    pass.ptPos = ptPos;
    pass.posZ = posZ;
    pass.flags = flags;
    pass.tintColor = tintColor;
    pass.coverFlag = coverFlag;
    pass.fillOnUnlock = fillOnUnlock;
    pass.level = transparency;
    // Without a replacement both pointers stay as the pass set them up; with one, DrawPieces
    // refills this one colour array for each piece it has locked.
    if (m_bNewPalette != 0) {
        pass.palette = &m_newPalette;
        pass.colours = m_newColours;
    }
    animpieces::DrawPieces(*this, pass, m_currentVidCell, m_quadrants);
}
