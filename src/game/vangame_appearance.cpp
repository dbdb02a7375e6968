// How a party member looks, for the character screens: the colour bars and samples of the
// colour pickers, the paper doll and its inventory animations, and the developer aid that steps
// a creature through the animations.
#include <cstring>

#include "animation/objanimation.h"
#include "app/ckorvanengine.h"
#include "app/ckorvanquorin.h"
#include "core/QuDimm.h"
#include "core/QuResTile.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "screens/vanscreencreatechar.h"
#include "screens/vanscreenworld.h"
#include "video/QuVideo.h"
#include "video/draw.h"

namespace {

constexpr int TYPE_PLT = 6;
constexpr int TYPE_BMP = 1;
constexpr const char* INVENTORY_SUFFIX = "INV";

// The member at a portrait position, or null.
CGameSprite* MemberAt(const CVanGame& game, int position) {
    // The count and the array limit are both tested, so a negative position or a party count above
    // MAX_PARTY can't index outside m_characterPortraits.
    if (position < 0 || position >= game.m_nCharacters || position >= CVanGame::MAX_PARTY) return nullptr;
    return CGameSprite::FindByHandle(game.m_characterPortraits[position]);
}

// The character-creation screen's current character, or null.
CGameSprite* CreationCharacter() {
    CScreenCreateChar* creation = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetEngineCreateChar() : nullptr;
    return creation != nullptr ? CGameSprite::FindByHandle(creation->m_nSpriteId) : nullptr;
}

// The character being edited: on the character-creation screen its current character, on any
// other screen the member at the portrait it shows as selected; null for none.
CGameSprite* CharacterBeingEdited(const CVanGame& game) {
    // The cast yields null both for no active engine and for one that isn't a CKorvanEngine.
    // Passing the null test below therefore also proves that g_pKorvanQuorin is set, which the
    // next line relies on.
    CKorvanEngine* screen =
        g_pKorvanQuorin != nullptr ? dynamic_cast<CKorvanEngine*>(g_pKorvanQuorin->GetActiveEngine()) : nullptr;
    if (screen == nullptr) return nullptr;
    // The creation screen's answer is final even when null; the portrait selection isn't consulted
    // there.
    if (screen == g_pKorvanQuorin->GetEngineCreateChar()) return CreationCharacter();
    return MemberAt(game, screen->GetSelectedCharacter(0));
}

// Unwraps the raw pointer held inside the creature's animation member. Null covers both no
// creature and no animation, so callers need one test only.
CGameAnimationType* AnimationOf(CGameSprite* creature) {
    return creature != nullptr ? creature->m_animation.m_animation : nullptr;
}

// The paper doll's layers in drawing order, with their cache record and bitmap.
struct CDollLayer {
    uint8_t layer;
    // Index into m_paperDoll, which differs from the layer's place in the drawing order.
    int cache;
    const char* bitmap;
};
// Array order is drawing order, so later entries cover earlier ones. The body comes first but uses
// record 1, the weapon second with record 0. Each layer needs its own record and bitmap name, or
// one would overwrite another's picture. RenderAppearance also relies on the body being entry 0.
constexpr CDollLayer DOLL_LAYERS[CVanGame::PAPER_DOLL_LAYERS] = {
    {CGameAnimationType::RANGE_BODY, 1, "PPDOLLBO"},
    {CGameAnimationType::RANGE_WEAPON, 0, "PPDOLLWE"},
    {CGameAnimationType::RANGE_HELMET, 3, "PPDOLLHE"},
    {CGameAnimationType::RANGE_SHIELD, 2, "PPDOLLSH"},
};

} // namespace

#include "vangame_appearance_steps.inc"

int CVanGame::GetPaletteSize(int range) const { return CGameSprite::GetColorCount(range); }

// Needs a character being edited, though none of that character's colours are read. The frame is
// drawn even when the range has no colours.
void CVanGame::RenderPalette(const CRect& rect, int range) {
    if (CharacterBeingEdited(*this) == nullptr) return;
    const CRect bars(rect.left, rect.top + PALETTE_MARGIN, rect.right, rect.bottom - PALETTE_MARGIN);
    const int count = CGameSprite::GetColorCount(range);
    const int* colours = CGameSprite::GetColorArray(range);
    if (count > 0 && colours != nullptr) {
        DrawPushState();
        DrawEnable(GL_BLEND);
        DrawBlendFunc(BLEND_SRC_ALPHA, BLEND_ONE_MINUS_SRC_ALPHA);
        DrawDisable(GL_TEXTURE_2D);
        DrawBegin(DRAW_TRIANGLE_STRIP);
        // Kept fractional so that rounding doesn't pile up. With 100 pixels and 8 colours the
        // width is 12.5 and bars start at 0, 12, 25, 37; whole-number division would give 12 and
        // leave 4 pixels uncovered at the right.
        const double width = static_cast<double>(bars.right - bars.left) / count;
        for (int i = 0; i < count; ++i) {
            const auto x = static_cast<short>(bars.left + static_cast<int>(i * width));
            // Computed just as the following bar computes its x, so neighbours share an edge
            // without gap or overlap.
            const auto next = static_cast<short>(bars.left + static_cast<int>((i + 1) * width));
            // The top byte is forced on so that the bar is opaque under the blending enabled
            // above.
            const uint32_t colour = CVidPalette::RANGE_COLORS[static_cast<uint8_t>(colours[i])] | 0xFF000000u;
            DrawColor(colour);
            // Each bar sends its own four corners although the strip continues. The shared edge is
            // repeated in the new colour, so the triangles joining two bars have no area and no
            // colour fades into the next.
            DrawVertex(x, static_cast<short>(bars.top));
            DrawVertex(x, static_cast<short>(bars.bottom));
            DrawVertex(next, static_cast<short>(bars.top));
            DrawVertex(next, static_cast<short>(bars.bottom));
        }
        DrawEnd();
        DrawPopState();
    }
    CVidMode::DrawRectZoomed(bars, PALETTE_FRAME_COLOR);
}

void CVanGame::RenderColorDisplay(const CRect& rect, int range, int frame) {
    CGameSprite* creature = CharacterBeingEdited(*this);
    // A selected portrait without a member falls back to the creation screen's character.
    if (creature == nullptr) creature = CreationCharacter();
    // The range indexes m_colors below, so it is checked before the read.
    if (creature == nullptr || range < 0 || range >= CVidPalette::NUM_RANGES) return;
    const uint8_t colour = creature->m_baseStats.m_colors[range];
    CVidCell sample{CResRef(COLOR_SAMPLE)};
    if (sample.GetRes() == nullptr) return;
    // Sequence and frame are chosen before the size and centre queries, which answer for the
    // current frame.
    sample.SequenceSet(0);
    sample.FrameSet(static_cast<uint16_t>(frame));
    CSize size;
    CPoint centre;
    if (!sample.GetCurrentFrameSize(size) || !sample.GetCurrentCenterPoint(centre)) return;
    // Centres the frame, then adds its centre point because Render is given that point rather than
    // the corner. With left 10, width 40, frame width 20 and centre 5, x is 10 + 10 + 5 = 25.
    int x = rect.left + (rect.Width() - size.cx) / 2 + centre.x;
    int y = rect.top + (rect.Height() - size.cy) / 2 + centre.y;
    if (frame == 0) {
        x += 2;
        y += 1;
    }
    CVidPalette palette(CVidPalette::TYPE_RANGE);
    // The colour goes into slot 0 whichever range is shown, so one sample image serves them all.
    palette.SetRange(0, colour, GetRangeGradients());
    sample.SetPalette(palette);
    sample.Render(x, y, rect, nullptr, 0, 0, -1);
}

// On false, neither cell nor name has been changed. True means only that a resource name was
// formed; whether the resource exists isn't checked here.
bool CVanGame::GetAnimationVidCell(CVidCell& cell, CString& name, uint8_t layer) {
    CGameAnimationType* animation = AnimationOf(CharacterBeingEdited(*this));
    if (animation == nullptr) return false;
    CVidPalette* palette = animation->GetAnimationPalette(layer);
    CString resource;
    animation->GetAnimationResRef(resource, layer);
    if (resource.IsEmpty()) return false;
    // Added before the name is used, so the cell and the returned name agree. RenderAppearance
    // uses that name both as cache key and to load the image.
    resource += INVENTORY_SUFFIX;
    cell.SetResRef(CResRef(resource));
    if (palette != nullptr) cell.SetPalette(*palette);
    name = resource;
    return true;
}

// Returns the name without the inventory suffix, and an empty string when the position has no
// member or no animation.
CString CVanGame::GetAnimationBam(int16_t position, uint8_t layer) {
    CString name;
    if (CGameAnimationType* animation = AnimationOf(MemberAt(*this, position)))
        animation->GetAnimationResRef(name, layer);
    return name;
}

CVidPalette* CVanGame::GetAnimationPalette(int16_t position, uint8_t layer) {
    CGameAnimationType* animation = AnimationOf(MemberAt(*this, position));
    return animation != nullptr ? animation->GetAnimationPalette(layer) : nullptr;
}

// Works in three stages: choose the layers, bring their cached bitmaps up to date, then draw. A
// layer that can't be converted to a bitmap is still drawn, directly from its cell.
void CVanGame::RenderAppearance(const CPoint& point, int mode) {
    CGameAnimationType* animation = AnimationOf(CharacterBeingEdited(*this));
    if (animation == nullptr) return;
    struct CLayerState {
        bool present = false;
        // Set once the layer's bitmap matches the current name and colours; it decides between the
        // bitmap and the cell when drawing.
        bool painted = false;
        CString name;
        CVidCell cell;
        CVidPalette* palette = nullptr;
    };
    CLayerState layers[PAPER_DOLL_LAYERS];
    // A nonzero mode shows every layer the animation names; zero shows the body alone, built from
    // the base name.
    if (mode != 0) {
        for (int i = 0; i < PAPER_DOLL_LAYERS; ++i) {
            layers[i].present = GetAnimationVidCell(layers[i].cell, layers[i].name, DOLL_LAYERS[i].layer);
            if (layers[i].present) layers[i].palette = animation->GetAnimationPalette(DOLL_LAYERS[i].layer);
        }
    } else {
        CString body = animation->GetBaseResRef();
        if (body.IsEmpty()) return;
        // A base name of "ABCD" becomes "ABCD1INV". If that resource doesn't exist, nothing is
        // drawn.
        body += "1";
        body += INVENTORY_SUFFIX;
        if (!dimmResourceExists(body, 1000)) return;
        layers[0].present = true;
        layers[0].name = body;
        layers[0].cell.SetResRef(CResRef(body));
        layers[0].palette = animation->GetAnimationPalette(CGameAnimationType::RANGE_BODY);
        if (layers[0].palette != nullptr) layers[0].cell.SetPalette(*layers[0].palette);
    }

    for (int i = 0; i < PAPER_DOLL_LAYERS; ++i) {
        CLayerState& state = layers[i];
        if (!state.present) continue;
        CPaperDollLayer& cached = m_paperDoll[DOLL_LAYERS[i].cache];
        uint8_t colours[CVidPalette::NUM_RANGES] = {};
        if (state.palette != nullptr) std::memcpy(colours, state.palette->m_rangeColors, sizeof(colours));
        // The bitmap is reused only if name and colours both match the record and the bitmap still
        // exists; otherwise it is converted again.
        if (!cached.m_name.IsEmpty() && cached.m_name == state.name &&
            std::memcmp(cached.m_colors, colours, sizeof(colours)) == 0 &&
            dimmResourceExists(DOLL_LAYERS[i].bitmap, TYPE_BMP)) {
            state.painted = true;
            continue;
        }
        // Conversion takes range colours, so a layer with no palette or another palette type is
        // left to its cell.
        if (state.palette == nullptr || state.palette->m_nType != CVidPalette::TYPE_RANGE) continue;
        auto* image = dynamic_cast<CResPLT*>(dimmGetResObject(CResRef(state.name), TYPE_PLT, false));
        if (image == nullptr || image->Demand() == nullptr) continue;
        if (!image->SaveToBitmap(CResRef(DOLL_LAYERS[i].bitmap), 0, colours)) continue;
        ++m_nPaperDollConversions;
        // The record is updated only after a successful save, so a failed conversion is tried
        // again on the next call.
        cached.m_name = state.name;
        std::memcpy(cached.m_colors, colours, sizeof(colours));
        state.painted = true;
    }

    const CRect clip(point.x, point.y, point.x + PAPER_DOLL_WIDTH, point.y + PAPER_DOLL_HEIGHT);
    for (int i = 0; i < PAPER_DOLL_LAYERS; ++i) {
        CLayerState& state = layers[i];
        if (!state.present) continue;
        if (state.painted) {
            CVidBitmap picture{CResRef(DOLL_LAYERS[i].bitmap)};
            picture.Render(point.x, point.y, clip, 0);
        } else {
            state.cell.SequenceSet(0);
            state.cell.FrameSet(0);
            state.cell.Render(point.x, point.y, clip, nullptr, 0, 0, -1);
        }
    }
    // An unpainted layer takes two frames: frame 0 above, and frame 2 half the doll's height
    // lower. These lower parts come in a separate pass, so they land on top of everything drawn in
    // the first.
    for (int i = 0; i < PAPER_DOLL_LAYERS; ++i) {
        CLayerState& state = layers[i];
        if (!state.present || state.painted) continue;
        state.cell.SequenceSet(0);
        state.cell.FrameSet(2);
        state.cell.Render(point.x, point.y + PAPER_DOLL_HEIGHT / 2, clip, nullptr, 0, 0, -1);
    }
}

// Acts on the group leader. '7' steps forward and '6' back through APPEARANCE_STEPS, wrapping at
// both ends, while '1' only changes the armour level.
void CVanGame::StepAnimation(char key) {
    if (key != '6' && key != '7' && key != '1') return;
    const int leader = m_group.GetGroupLeader();
    CGameSprite* creature = leader != -1 ? CGameSprite::FindByHandle(leader) : nullptr;
    if (creature == nullptr) return;
    CScreenWorld* world = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetEngineWorld() : nullptr;
    if (key == '1') {
        // The level is a digit character, not a number: it runs '1', '2', '3', '4' and back to
        // '1', and can be appended to the message as it is.
        m_nAppearanceArmorLevel = m_nAppearanceArmorLevel >= '4' ? '1' : static_cast<char>(m_nAppearanceArmorLevel + 1);
        if (creature->m_animation != nullptr)
            creature->m_animation->EquipArmor(m_nAppearanceArmorLevel, creature->m_baseStats.m_colors);
        if (world != nullptr) {
            CString text("Armor Level ");
            text += m_nAppearanceArmorLevel;
            world->DisplayText(CString(), text, -1, 0);
        }
        return;
    }
    if (key == '7') {
        m_nAppearanceStep =
            m_nAppearanceStep >= APPEARANCE_STEP_COUNT - 1 ? 0 : static_cast<int16_t>(m_nAppearanceStep + 1);
    } else {
        m_nAppearanceStep =
            m_nAppearanceStep <= 0 ? APPEARANCE_STEP_COUNT - 1 : static_cast<int16_t>(m_nAppearanceStep - 1);
    }
    const CAppearanceStep& step = APPEARANCE_STEPS[m_nAppearanceStep];
    // Worked out before the swap, because it depends on the old animation's list type. The saved
    // answer keeps the removal and the later AddObjectSearch paired even if the new animation has
    // a different type.
    const bool standing =
        creature->m_pArea != nullptr &&
        (creature->m_animation == nullptr || creature->m_animation->GetListType() != CGameObject::LIST_FLIGHT);
    if (standing) creature->RemoveObjectSearch();
    // Equipment comes off before the old animation is deleted and goes back on once the new one is
    // in place, so that it is applied to the new object.
    creature->UnequipAll(1);
    // Any pointer obtained earlier through AnimationOf for this creature is invalid from here on.
    delete creature->m_animation.m_animation;
    creature->m_animation = CGameAnimationType::SetAnimationType(step.m_id, creature->m_baseStats.m_colors,
                                                                 static_cast<uint16_t>(creature->m_nDirection));
    creature->EquipAll(1);
    // The new animation is given the creature's current sequence, so it carries on with the same
    // action.
    if (creature->m_animation != nullptr) creature->m_animation->SetSequence(creature->m_nSequence);
    if (world != nullptr) world->DisplayText(CString(), CString(step.m_name), -1, 0);
    if (standing) creature->AddObjectSearch(0);
}
