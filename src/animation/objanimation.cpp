/*
 * Turns a 16-bit animation id into an animation object and holds the code the families share:
 * description values, sounds, the ellipse, effect rectangles and attack timing. SetAnimationType
 * sorts the id with ClassOf, builds the matching object, then stores the colours and id before it
 * calls SetUpSounds, which finds the description by that id. Unmarshal lays the keys of the
 * [general] section over whatever the fields already hold, so defaults must be set before it and
 * derived values, such as the ellipse, worked out after it. Marshal writes a set of these fields
 * back as text in a block the caller owns. PickSound and PlaySound then work on the lists
 * SetUpSounds filled.
 */
#include "animation/objanimation.h"
#include "animation/objanimationankheg.h"

#include "animation/objanimationambient.h"
#include "animation/objanimationambientstatic.h"
#include "animation/objanimationcharacter.h"
#include "animation/objanimationcharacterold.h"
#include "animation/objanimationeffect.h"
#include "animation/objanimationflying.h"
#include "animation/objanimationkestrane.h"
#include "animation/objanimationlayered.h"
#include "animation/objanimationmonster.h"
#include "animation/objanimationmonsterlarge.h"
#include "animation/objanimationmonsterold.h"
#include "animation/objanimationpieces.h"
#include "animation/objanimationtownstatic.h"
#include "app/Quorin.h"
#include "app/ckorvanquorin.h"
#include "core/MemINI.h"
#include "core/QuDimm.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "rules/c2darray.h"
#include "video/font.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int32_t CGameAnimationType::MIRROR_BAM = 0;

namespace {

// A family whose class is not built yet walks at the pace creatures have always had.
constexpr uint8_t PLACEHOLDER_MOVE_SCALE = 9;

// The value of a description key read as strtol reads it, kept in 32 bits.
int32_t Number(const CString& value) {
    // Text that does not start with a number reads as 0. The limits matter where long is 64 bits
    // wide: 3000000000 becomes INT32_MAX instead of wrapping to a negative number.
    const long number = strtol(value, nullptr, 10);
    if (number > INT32_MAX) return INT32_MAX;
    if (number < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(number);
}

// Unmarshal branches on these values, so keys with the same first letters share a branch; where
// such keys mean different things, the branch compares the whole key as well.
uint32_t Key(const char* prefix) { return SWITCHSTRING(prefix); }

// The lower-cased key of an entry.
CString LowerKey(const CMemINIValue* entry) {
    // Works on a copy, so the entry keeps its own spelling while the comparisons here need only
    // lower-case names.
    CString key = entry->m_key;
    key.MakeLower();
    return key;
}

// A scaled edge held within 32 bits: a huge half-width saturates instead of overflowing.
int32_t ScaleEdge(int32_t edge, float factor) {
    // The limits are compared in double, which holds both exactly. In float, 2147483647 rounds up
    // to 2147483648, and casting that to int32_t would be undefined.
    const double scaled = std::trunc(static_cast<double>(static_cast<float>(edge) * factor));
    if (scaled >= static_cast<double>(INT32_MAX)) return INT32_MAX;
    if (scaled <= static_cast<double>(INT32_MIN)) return INT32_MIN;
    return static_cast<int32_t>(scaled);
}

// Without an application object the answer is false, so CalculateEllipseRect uses the ordinary
// scale.
bool TouchInterface() { return g_pQuorin != nullptr && g_pQuorin->IsTouchUI(); }

} // namespace

// The outline starts from the player's option, or off when there is no game yet; an outline key in
// the description replaces it later.
CGameAnimationType::CGameAnimationType() {
    CVanGame* game = Game();
    m_bSpriteOutline = game != nullptr && game->m_options.m_bUseSpriteOutlines != 0 ? 1 : 0;
    LoadRoundSchedules();
}

// The resource names count from 1 while the array counts from 0: m_combatRounds[0] gets ROUND_BASE
// followed by 1. Unmarshal may replace single schedules afterwards.
void CGameAnimationType::LoadRoundSchedules() {
    for (int n = 0; n < ROUND_SCHEDULES; ++n) {
        CString name;
        name.Format("%s%d", ROUND_BASE, n + 1);
        m_combatRounds[n].SetResRef(CResRef(name));
    }
}

CGameAnimationType::~CGameAnimationType() = default;

CString CGameAnimationType::DescriptionName(uint16_t id) {
    CString name;
    name.Format(DESCRIPTION_NAME, id);
    return name;
}

// The top hex digit picks the family, and some families are split further by the lower digits. An
// id no case covers, such as 0xF000, gives NONE, for which SetAnimationType builds nothing.
CGameAnimationType::Class CGameAnimationType::ClassOf(uint16_t id) {
    const uint16_t h = id & 0x0F00;
    switch (id & FAMILY_MASK) {
    case 0x0000:
        return Class::EFFECT;
    case 0x1000:
        // The mask 0x0E00 ignores the lowest bit of the second digit, so 0x1000 and 0x1100 are
        // both quadrant monsters. 0x1300 passes this test and is the newer multi-part kind; 0x1200
        // or 0x1400 is the older one.
        if ((id & 0x0E00) == 0) return Class::MONSTER_QUADRANT;
        return h == 0x300 ? Class::MONSTER_MULTI_NEW : Class::MONSTER_MULTI;
    case 0x2000:
        return Class::MONSTER_LAYERED_SPELL;
    case 0x3000:
        return Class::MONSTER_ANKHEG;
    case 0x4000:
        return Class::TOWN_STATIC;
    case 0x5000:
    case 0x6000:
        // Only the second digit decides: 0-3 and 5 the newer paper doll, 4 and 6-F the older.
        return CGameAnimationTypeCharacterOld::NewSupport(id) ? Class::CHARACTER : Class::CHARACTER_OLD;
    case 0x7000:
        return CGameAnimationTypeMonsterOld::NewSupport(id) ? Class::MONSTER : Class::MONSTER_OLD;
    case 0x8000:
        return Class::MONSTER_LAYERED;
    case 0x9000:
        return Class::MONSTER_LARGE;
    case 0xA000:
        return Class::MONSTER_LARGE16;
    case 0xB000:
        return Class::AMBIENT_STATIC;
    case 0xC000:
        return Class::AMBIENT;
    case 0xD000:
        return Class::FLYING;
    case 0xE000:
        return Class::MONSTER_KESTRANE;
    default:
        return Class::NONE;
    }
}

// Returns a newly allocated object that the caller must delete, or nullptr when the id belongs to
// no family. colors may be null; otherwise it must hold at least COLOR_COUNT bytes. Only the low
// four bits of facing count, so 17 means direction 1.
CGameAnimationType* CGameAnimationType::SetAnimationType(uint16_t id, const uint8_t* colors, uint16_t facing) {
    const Class kind = ClassOf(id);
    if (kind == Class::NONE) return nullptr;
    // A zeroed local copy gives the constructors and the final memcpy a full array to read even
    // when the caller passed no colours.
    uint8_t colours[COLOR_COUNT] = {};
    if (colors != nullptr) memcpy(colours, colors, COLOR_COUNT);
    const uint16_t direction = facing & 0xF;
    CGameAnimationType* animation = nullptr;
    switch (kind) {
    case Class::EFFECT:
        animation = new CGameAnimationTypeEffect(id, colours, direction);
        break;
    case Class::MONSTER:
        animation = new CGameAnimationTypeMonster(id, colours, direction);
        break;
    case Class::CHARACTER:
        animation = new CGameAnimationTypeCharacter(id, colours, direction);
        break;
    case Class::TOWN_STATIC:
        animation = new CGameAnimationTypeTownStatic(id, colours, direction);
        break;
    case Class::AMBIENT_STATIC:
        animation = new CGameAnimationTypeAmbientStatic(id, colours, direction);
        break;
    case Class::AMBIENT:
        animation = new CGameAnimationTypeAmbient(id, colours, direction);
        break;
    case Class::FLYING:
        animation = new CGameAnimationTypeFlying(id, colours, direction);
        break;
    case Class::MONSTER_ANKHEG:
        animation = new CGameAnimationTypeMonsterAnkheg(id, colours, direction);
        break;
    case Class::MONSTER_LAYERED:
        animation = new CGameAnimationTypeMonsterLayered(id, colours, direction);
        break;
    case Class::MONSTER_LAYERED_SPELL:
        animation = new CGameAnimationTypeMonsterLayeredSpell(id, colours, direction);
        break;
    case Class::CHARACTER_OLD:
        animation = new CGameAnimationTypeCharacterOld(id, colours, direction);
        break;
    // The monsters drawn in pieces.
    case Class::MONSTER_MULTI:
        animation = new CGameAnimationTypeMonsterMulti(id, colours, direction);
        break;
    case Class::MONSTER_MULTI_NEW:
        animation = new CGameAnimationTypeMonsterMultiNew(id, colours, direction);
        break;
    case Class::MONSTER_QUADRANT:
        animation = new CGameAnimationTypeMonsterQuadrant(id, colours, direction);
        break;
    case Class::MONSTER_OLD:
        animation = new CGameAnimationTypeMonsterOld(id, colours, direction);
        break;
    case Class::MONSTER_LARGE:
        animation = new CGameAnimationTypeMonsterLarge(id, colours, direction);
        break;
    case Class::MONSTER_LARGE16:
        animation = new CGameAnimationTypeMonsterLarge16(id, colours, direction);
        break;
    case Class::MONSTER_KESTRANE:
        animation = new CGameAnimationTypeMonsterKestrane(id, colours, direction);
        break;
    default:
        // The families whose classes are not built yet draw nothing; they read their [general]
        // description all the same.
        animation = new CGameAnimationType();
        // The pace goes in before the description is read, so a move_scale key can override it,
        // and is copied to the current pace only afterwards. The ellipse also waits for the
        // description, which supplies its half-width or the personal space it is derived from.
        animation->m_moveScaleDefault = PLACEHOLDER_MOVE_SCALE;
        animation->Unmarshal(CResRef(DescriptionName(id)));
        animation->m_moveScaleCurrent = animation->m_moveScaleDefault;
        animation->CalculateEllipseRect();
        animation->ChangeDirection(static_cast<int16_t>(direction));
        break;
    }
    // Every family keeps the colour bytes it was made with: a form taken or a creature saved
    // reads them back whether or not the family draws them.
    memcpy(animation->m_colors, colours, COLOR_COUNT);
    // SetUpSounds builds the description's name from m_animationID, so the id must be stored
    // first; with the order reversed it would look up the sounds of another id.
    animation->m_animationID = id;
    animation->SetUpSounds();
    return animation;
}

// Two neighbouring facings share one offset: facing 5 gives pair 2, entries 4 and 5. The result
// packs x into the low 16 bits and y into the high 16.
int32_t CGameAnimationType::GetNeckOffsets(int16_t facing) const {
    const int pair = (facing & 0xF) / 2;
    // Going through uint16_t keeps the sign of a negative x out of the upper half: x = -1 and y =
    // 2 pack to 0x0002FFFF.
    const auto x = static_cast<uint16_t>(m_neckOffsets[2 * pair]);
    const auto y = static_cast<uint16_t>(m_neckOffsets[2 * pair + 1]);
    return static_cast<int32_t>(static_cast<uint32_t>(x) | (static_cast<uint32_t>(y) << 16));
}

// The argument order is the storage order GetNeckOffsets relies on, one x and y for each two
// facings: wx and wy land in entries 4 and 5 and so answer for facings 4 and 5.
void CGameAnimationType::SetNeckOffsets(int16_t sx, int16_t sy, int16_t ssx, int16_t ssy, int16_t wx, int16_t wy,
                                        int16_t nwx, int16_t nwy, int16_t nx, int16_t ny, int16_t nex, int16_t ney,
                                        int16_t ex, int16_t ey, int16_t sex, int16_t sey) {
    const int16_t values[16] = {sx, sy, ssx, ssy, wx, wy, nwx, nwy, nx, ny, nex, ney, ex, ey, sex, sey};
    memcpy(m_neckOffsets, values, sizeof(values));
}

// The present default is the value handed to the rule tables, and it stays as it is when there is
// no game. Default and current pace are set together, so the new speed takes effect at once; only
// its low byte is kept.
void CGameAnimationType::TakeAnimationSpeed(uint16_t id) {
    CVanGame* game = Game();
    const int speed = game != nullptr ? game->m_ruleTables.GetAnimationSpeed(id, m_moveScaleDefault)
                                      : static_cast<int>(m_moveScaleDefault);
    m_moveScaleDefault = m_moveScaleCurrent = static_cast<uint8_t>(speed);
}

// Expects the unscaled half-width in m_rEllipse.right and replaces all four edges with scaled
// ones. A second call would take the scaled edge as its input and apply the factor again.
void CGameAnimationType::CalculateEllipseRect() {
    int32_t w = m_rEllipse.right;
    bool point = false;
    // Zero means the description gave no half-width, so it comes from the personal space: 3 gives
    // 8 * 3 - 8 = 16, a height of 9 (9.6 cut off) and the rectangle (-16, -9, 16, 9) before
    // scaling. A space of 0 or 1 leaves nothing positive and becomes a flat line two units wide.
    if (w == 0) {
        w = 8 * static_cast<int32_t>(m_personalSpace) - 8;
        if (w <= 0) {
            m_rEllipse = CRect(-1, 0, 1, 0);
            point = true;
        }
    }
    if (!point) {
        const int32_t h = static_cast<int32_t>(static_cast<double>(w) * 0.6);
        // INT32_MIN has no positive counterpart in 32 bits, so negating it would overflow; the
        // largest value stands in for it.
        const int32_t left = w == INT32_MIN ? INT32_MAX : -w;
        m_rEllipse = CRect(left, -h, w, h);
    }
    const float factor = TouchInterface() ? ELLIPSE_SCALE_TOUCH : ELLIPSE_SCALE;
    m_rEllipse.left = ScaleEdge(m_rEllipse.left, factor);
    m_rEllipse.top = ScaleEdge(m_rEllipse.top, factor);
    m_rEllipse.right = ScaleEdge(m_rEllipse.right, factor);
    m_rEllipse.bottom = ScaleEdge(m_rEllipse.bottom, factor);
}

// Left and top stay put, so the room for both sides is added at the right and bottom, and the
// reference point moves by one margin to keep the picture centred. With outlines a 10 by 20
// rectangle at the origin becomes 18 by 28 and the point moves by 4 on each axis.
void CGameAnimationType::InflateFxRectForEffects(CRect& rect, CPoint& ptReference) const {
    const int margin = m_bSpriteOutline != 0 ? 4 : 1;
    rect.right += 2 * margin;
    rect.bottom += 2 * margin;
    ptReference.x += margin;
    ptReference.y += margin;
}

// Shrinks the right and bottom first, then moves the whole rectangle. With outlines (0, 0, 18, 28)
// becomes (2, 2, 15, 25), two units in at the left and three at the right; without them each side
// comes in by one.
void CGameAnimationType::DeflateFxRectForRender(CRect& rect) const {
    const int shrink = m_bSpriteOutline != 0 ? 5 : 2;
    const int shift = m_bSpriteOutline != 0 ? 2 : 1;
    rect.right -= shrink;
    rect.bottom -= shrink;
    rect.left += shift;
    rect.right += shift;
    rect.top += shift;
    rect.bottom += shift;
}

// Finds one rectangle that holds the body and its layers when their centre points are laid on each
// other. body must not be null; null layers are skipped. With a body centred at (10, 20) of size
// 30 by 40 and a layer centred at (15, 18) of size 20 by 25, the reference is (15, 20) and the
// rectangle is 35 by 40.
void CGameAnimationType::ComposeFxRect(CVidCell* body, std::initializer_list<CVidCell*> layers, CRect& rectFx,
                                       CPoint& ptReference) {
    CPoint centre(0, 0);
    CSize size(0, 0);
    body->GetCurrentCenterPoint(centre);
    body->GetCurrentFrameSize(size);
    ptReference = centre;
    for (CVidCell* layer : layers) {
        if (layer == nullptr) continue;
        CPoint point(0, 0);
        layer->GetCurrentCenterPoint(point);
        ptReference = CPoint(std::max(ptReference.x, point.x), std::max(ptReference.y, point.y));
    }
    rectFx = CRect(0, 0, ptReference.x - centre.x + size.cx, ptReference.y - centre.y + size.cy);
    // A second pass is needed because each extent is measured from the final reference point,
    // which is known only after every layer's centre has been compared.
    for (CVidCell* layer : layers) {
        if (layer == nullptr) continue;
        CPoint point(0, 0);
        CSize extent(0, 0);
        layer->GetCurrentCenterPoint(point);
        layer->GetCurrentFrameSize(extent);
        rectFx.right = std::max(rectFx.right, ptReference.x - point.x + extent.cx);
        rectFx.bottom = std::max(rectFx.bottom, ptReference.y - point.y + extent.cy);
    }
}

// The height is taken from the body's frame only while GetHeightOffset answers 0, so a height from
// the description or an earlier frame stands. The margin comes last, as it must surround the
// finished rectangle.
void CGameAnimationType::FinishFxRect(CVidCell* body, CRect& rectFx, CPoint& ptReference) {
    if (GetHeightOffset() == 0) {
        CSize frame(0, 0);
        if (body->GetCurrentFrameSize(frame)) m_heightOffset = frame.cy;
    }
    InflateFxRectForEffects(rectFx, ptReference);
}

// Looks up one pixel of a schedule bitmap: the tick is the column, the speed row is the row, and
// attacks, counted from 1, picks the bitmap. A bad attack count or row answers 0 even when the
// tick is past the end; with good ones, a tick after ROUND_LAST_TICK answers ROUND_FRAME_DONE.
uint8_t CGameAnimationType::GetAttackFrameType(int attacks, int speedRow, int tick) {
    if (attacks < 1 || attacks > ROUND_SCHEDULES || speedRow < 0 || speedRow >= ROUND_SPEED_ROWS) return 0;
    if (tick > ROUND_LAST_TICK) return ROUND_FRAME_DONE;
    if (tick < 0) return 0;
    CVidBitmap& bitmap = m_combatRounds[attacks - 1];
    if (bitmap.GetRes() == nullptr) return 0;
    // The schedules are palette bitmaps; a bitmap of another depth answers 0.
    const int bits = bitmap.GetBitCount();
    if (bits != 4 && bits != 8) return 0;
    bitmap.SetBitCount(static_cast<uint16_t>(bits));
    return bitmap.GetPixelValue(tick, speedRow);
}

// Gives the caller a malloc block, to be released with free. The text is followed by a zero byte
// that outLength does not count, and a negative length becomes an empty text.
void CGameAnimationType::HandOut(const char* text, int length, uint8_t** out, uint32_t* outLength) {
    if (length < 0) length = 0;
    auto* copy = static_cast<uint8_t*>(malloc(static_cast<size_t>(length) + 1));
    memcpy(copy, text, static_cast<size_t>(length));
    copy[length] = '\0';
    *out = copy;
    *outLength = static_cast<uint32_t>(length);
}

// Only the family part of the id is written, so 0x1234 comes out as animation_type=1000. The
// ellipse line holds the right edge as it stands at the time of the call.
void CGameAnimationType::Marshal(uint8_t** text, uint32_t* length) {
    char buffer[GENERAL_TEXT_SIZE];
    // Printing a null pointer with %s is undefined, so a missing death sound is written as an
    // empty value.
    const char* death = m_sndDeath != nullptr ? m_sndDeath : "";
    // snprintf returns the length the whole text would need, not what fitted, so the result can
    // exceed the buffer and has to be limited before HandOut copies that many bytes. A negative
    // result means failure, which HandOut turns into an empty text.
    int written = snprintf(buffer, sizeof(buffer),
                           "[general]\nanimation_type=%04x\nmove_scale=%d\nellipse=%d\ncolor_blood=%d\n"
                           "color_chunks=%d\nsound_freq=%d\nsound_death=%s\npersonal_space=%d\ncast_frame=%d\n"
                           "brightest=%d\nmultiply_blend=%d\nlight_source=%d\nsound_ref=%s\n\n",
                           m_animationID & FAMILY_MASK, m_moveScaleDefault, m_rEllipse.right, m_colorBlood,
                           m_colorChunks, m_sndWalkFreq, death, m_personalSpace, m_castFrame, m_brightest,
                           m_multiplyBlend, m_lightSource, static_cast<const char*>(m_soundRef.GetResRefStr()));
    // A text cut at the buffer keeps what fitted.
    if (written >= static_cast<int>(sizeof(buffer))) written = static_cast<int>(sizeof(buffer)) - 1;
    HandOut(buffer, written, text, length);
}

// Answers false when the description has no [general] section. The section is read through a
// pointer obtained from ini, so ClearINI must wait until the other overload has finished.
bool CGameAnimationType::Unmarshal(const CResRef& name) {
    CMemINI ini;
    ini.Load(name.GetResRefStr());
    const bool result = Unmarshal(ini.GetSection("general"));
    ini.ClearINI();
    return result;
}

// A key that is absent leaves its field as it was, unknown keys are passed over, and a key given
// twice takes the later value. True means only that there was a section, not that any key was
// recognised.
bool CGameAnimationType::Unmarshal(CMemINISection* general) {
    if (general == nullptr) return false;
    for (POSITION pos = general->GetHeadPosition(); pos != nullptr;) {
        const CMemINIValue* entry = general->GetNext(pos);
        const CString key = LowerKey(entry);
        const CString& value = entry->m_value;
        const uint32_t prefix = SWITCHSTRING(key);
        if (prefix == Key("comb")) {
            // These keys count from 0, unlike the resource names in LoadRoundSchedules:
            // combat_round_0 replaces the schedule that GetAttackFrameType reads for one attack
            // per round.
            for (int n = 0; n < ROUND_SCHEDULES; ++n) {
                CString round;
                round.Format("combat_round_%d", n);
                if (strcmp(key, round) == 0) m_combatRounds[n].SetResRef(CResRef(value));
            }
        } else if (prefix == Key("move")) {
            // Number limits the value to 32 bits, but the cast keeps just the low byte: 300 is
            // stored as 44 and -1 as 255. The other byte fields here behave the same way.
            m_moveScaleDefault = static_cast<uint8_t>(Number(value));
        } else if (prefix == Key("heig")) {
            // A height in pixels above the feet: no frame is taller than a 16-bit size.
            m_heightOffset = std::clamp<int32_t>(Number(value), -UINT16_MAX, UINT16_MAX);
        } else if (prefix == Key("brig")) {
            m_brightest = static_cast<uint8_t>(Number(value));
        } else if (prefix == Key("ligh")) {
            m_lightSource = static_cast<uint8_t>(Number(value));
        } else if (prefix == Key("elli")) {
            // Only the half-width is stored; the other three edges are not valid until
            // CalculateEllipseRect has run.
            m_rEllipse.right = Number(value);
        } else if (prefix == Key("walk")) {
            m_walkSound = value;
            m_walkSound.TrimRight();
            m_walkSound.MakeUpper();
            if (strcmp(m_walkSound, "*") != 0 && strcmp(m_walkSound, "-") != 0) {
                // Counting comes before the blank is appended, because CountRefs takes the first
                // six characters and would include the blank in the stem of a five-letter name.
                CountRefs();
                if (m_walkSound.GetLength() <= 7) m_walkSound += " ";
            }
        } else if (prefix == Key("outl")) {
            m_bSpriteOutline = Number(value) != 0 ? 1 : 0;
        } else if (prefix == Key("soun")) {
            if (strcmp(key, "sound_freq") == 0) m_sndWalkFreq = Number(value);
            if (strcmp(key, "sound_ref") == 0) m_soundRef = CResRef(value);
        } else if (prefix == Key("colo")) {
            if (strcmp(key, "color_blood") == 0) m_colorBlood = static_cast<uint8_t>(Number(value));
            if (strcmp(key, "color_chunks") == 0) m_colorChunks = static_cast<uint8_t>(Number(value));
        } else if (prefix == Key("pers")) {
            m_personalSpace = static_cast<uint8_t>(Number(value));
        } else if (prefix == Key("mult")) {
            m_multiplyBlend = static_cast<uint8_t>(Number(value));
        } else if (prefix == Key("cast")) {
            m_castFrame = static_cast<uint16_t>(Number(value));
        } else if (prefix == Key("new_")) {
            m_bNewPalette = 1;
            m_newPalette.SetResRef(CResRef(value));
        }
    }
    return true;
}

namespace {

// The list a [sounds] key fills; -1 for none.
int SoundList(const CString& key) {
    // Attack keys are matched whole, since they share their first letters but fill different
    // lists: attack_slash goes to list 11 and attack_jab to 13. A plain key and its _frame partner
    // share a list, and the caller tells them apart. The key must already be lower case.
    static const struct {
        const char* key;
        int list;
    } ATTACKS[] = {{"attack", 0},
                   {"attack_frame", 0},
                   {"attack_slash", 11},
                   {"attack_slash_frame", 11},
                   {"attack_backslash", 12},
                   {"attack_backslash_frame", 12},
                   {"attack_jab", 13},
                   {"attack_jab_frame", 13}};
    static const struct {
        const char* prefix;
        int list;
    } PREFIXES[] = {{"awak", 1},  {"cast", 2},  {"conj", 3},  {"dama", 4},  {"head", 6},
                    {"read", 7},  {"shoo", 8},  {"twit", 9},  {"walk", 10}, {"emer", 14},
                    {"hide", 15}, {"slee", 16}, {"batt", 17}, {"sele", 18}, {"fall", 19}};
    const uint32_t prefix = SWITCHSTRING(key);
    if (prefix == SWITCHSTRING("atta")) {
        for (const auto& attack : ATTACKS)
            if (strcmp(key, attack.key) == 0) return attack.list;
        return -1;
    }
    // This key is shorter than the four-letter prefixes in the table, so it is compared whole.
    if (strcmp(key, "die") == 0) return 5;
    for (const auto& entry : PREFIXES)
        if (prefix == SWITCHSTRING(entry.prefix)) return entry.list;
    return -1;
}

// The next blank-separated word of text, which loses it and the blanks after it.
CString NextWord(CString& text) {
    // Only the space character separates words, so callers turn tabs into spaces and trim the
    // front first; a leading space would yield an empty word. From "A  B C" it returns "A" and
    // leaves "B C".
    const char* start = text;
    const char* blank = strchr(start, ' ');
    CString word;
    if (blank == nullptr) {
        word = text;
        text = CString();
    } else {
        word = text.Left(static_cast<int>(blank - start));
        // blank points into text's own characters, so the rest is copied into a new string before
        // text is overwritten.
        text = CString(blank);
        text.TrimLeft();
    }
    return word;
}

} // namespace

// Fills the sequence sound lists from one of two sources. A [sounds] section in the description
// wins, even an empty one; otherwise the table named by m_soundRef is used, which is why the
// description must have been read before this call.
void CGameAnimationType::SetUpSounds() {
    const CString name = DescriptionName(m_animationID);
    CMemINI ini;
    CMemINISection* sounds = nullptr;
    if (dimmResourceExists(name, DESCRIPTION_TYPE)) {
        ini.Load(name);
        sounds = ini.GetSection("sounds");
    }
    if (sounds != nullptr) {
        for (POSITION pos = sounds->GetHeadPosition(); pos != nullptr;) {
            const CMemINIValue* entry = sounds->GetNext(pos);
            const CString key = LowerKey(entry);
            const int list = SoundList(key);
            if (list < 0) continue;
            const bool frames = strstr(key, "_frame") != nullptr;
            CSequenceSoundList& target = m_sequenceSounds[list];
            const char* token = entry->m_value;
            const char* end = token + entry->m_value.GetLength();
            // Item n of a sound key and item n of its _frame key describe the same entry,
            // whichever key comes first: the first creates the entry and the second completes it.
            // "attack=A,B" with "attack_frame=3,5" gives A at frame 3 and B at frame 5. An empty
            // item between commas still takes its place, so later items stay paired.
            for (int index = 0;; ++index) {
                const char* comma = static_cast<const char*>(memchr(token, ',', static_cast<size_t>(end - token)));
                const char* stop = comma != nullptr ? comma : end;
                CSequenceSound* sound = target.At(index);
                if (sound == nullptr) {
                    sound = new CSequenceSound();
                    target.AddTail(sound);
                }
                const CString text(token, static_cast<int>(stop - token));
                if (frames)
                    sound->m_frame = Number(text);
                else
                    sound->m_soundRef = CResRef(text);
                if (comma == nullptr) break;
                token = comma + 1;
            }
        }
        ini.ClearINI();
        return;
    }
    ini.ClearINI();
    // Without a table the lists stay as they are, and the animation simply has no sequence sounds
    // from here.
    if (!m_soundRef.IsValid() || !dimmResourceExists(m_soundRef.GetResRefStr(), 1012)) return;
    C2DArray table;
    table.LoadLines(m_soundRef);
    const int rows = table.m_rowCount;
    // Each list takes two rows, names then frames: list 3 reads rows 6 and 7. A short table ends
    // the loop early, and if the last names row has no frames row, the table's default value is
    // read in its place.
    for (int list = 0; list < NUM_SEQUENCE_SOUNDS && 2 * list < rows; ++list) {
        CString names = table.GetAtPoint(CPoint(0, 2 * list));
        CString frames = 2 * list + 1 < rows ? table.GetAtPoint(CPoint(0, 2 * list + 1)) : table.m_defaultValue;
        names.Replace('\t', ' ');
        frames.Replace('\t', ' ');
        names.TrimLeft();
        names.TrimRight();
        frames.TrimLeft();
        frames.TrimRight();
        // Remembers the first frame read, for names left over when the frames run out: names "A B
        // C" with frames "4 7" give A 4, B 7 and C 4. If no positive frame was remembered, the
        // leftovers get 0.
        int32_t first = -1;
        while (names.GetLength() > 0) {
            const CString word = NextWord(names);
            // A default entry is a gap in the names and uses up no frame word: with * as the
            // default, "A * B" and "4 7" give A 4 and B 7.
            if (strcmp(word, table.m_defaultValue) == 0) continue;
            auto* sound = new CSequenceSound(CResRef(word), 0);
            if (frames.GetLength() > 0) {
                const CString frame = NextWord(frames);
                int value = 0;
                if (sscanf(frame, "%d", &value) == 1) sound->m_frame = value;
                if (first == -1) first = sound->m_frame;
            } else {
                sound->m_frame = first > 0 ? first : 0;
            }
            m_sequenceSounds[list].AddTail(sound);
        }
    }
}

// A list number out of range is ignored, so callers need not check it.
void CGameAnimationType::PickSound(int16_t list) {
    if (list >= 0 && list < NUM_SEQUENCE_SOUNDS) m_sequenceSounds[list].PickSound();
}

// Offers the current frame to the given list, or frame 0 when the animation cannot tell its
// position. An invalid list number skips that step but not the selection sound below.
void CGameAnimationType::PlaySound(int16_t list, CGameSprite* sprite) {
    int16_t sequence = 0;
    int16_t frame = 0;
    if (!GetCurrentSequenceAndFrame(sequence, frame)) sequence = frame = 0;
    if (list >= 0 && list < NUM_SEQUENCE_SOUNDS) m_sequenceSounds[list].PlaySound(frame, sprite);
    // The request is cleared only when the selection list reports that it played, so a sound that
    // could not start stays requested and is tried again at the next call.
    if (sprite != nullptr && sprite->m_bSelectionSoundRequest != 0 &&
        m_sequenceSounds[SOUND_LIST_SELECT].PlaySound(-1, sprite))
        sprite->m_bSelectionSoundRequest = 0;
}

// Counts the walk sound's variants: the six-letter stem itself, then the stem with A, B and so on
// up to the first gap or MAX_WALK_VARIANTS. If the stem, A and B exist but C does not, the count
// is 3. Without the bare stem it is 0, whatever lettered variants exist.
void CGameAnimationType::CountRefs() {
    const CString stem = m_walkSound.Left(6);
    int count = 0;
    if (dimmResourceExists(stem, 4)) {
        count = 1;
        for (char letter = 'A'; count < MAX_WALK_VARIANTS; ++letter, ++count) {
            const CString variant = stem + letter;
            if (!dimmResourceExists(variant, 4)) break;
        }
    }
    m_walkRefCount = static_cast<uint8_t>(count);
}
