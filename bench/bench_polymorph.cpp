// One effect pass of a creature under a polymorph. FullModePass: the full mode, which reads the
// form's creature file and builds a whole temporary creature from it on every pass to write the
// form's statistics; reference: the same pass under the appearance-only form, which returns at
// once while the form is shown. Each fails unless every measured pass left the form's armour
// class and the reference pass the creature's own, both showing the form's animation.
#include "app/ckorvanquorin.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect.h"
#include "effect/cgameeffect_poly.h"
#include "game/vangame.h"

#include "BenchEffectWorld.h"
#include "BenchRatio.h"
#include "CreatureWriter.h"
#include "TextResources.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string_view>
#include <vector>

namespace {

constexpr uint16_t FORM_ANIMATION = 0x7F01;
constexpr int16_t FORM_ARMOR_CLASS = 4;
constexpr int16_t OWN_ARMOR_CLASS = 10;

class CPolymorphWorld : public CBenchEffectWorld {
  public:
    CPolymorphWorld() {
        CCreatureWriter form;
        CCreatureFileHeader& stats = form.m_header.m_stats;
        stats.m_animationType = FORM_ANIMATION;
        stats.m_armorClassEffective = FORM_ARMOR_CLASS;
        stats.m_hitPoints = stats.m_maxHitPointsBase = 30;
        for (uint8_t* ability : {&stats.m_STR, &stats.m_INT, &stats.m_WIS, &stats.m_DEX, &stats.m_CON, &stats.m_CHR})
            *ability = 15;
        for (int colour = 0; colour < 7; ++colour)
            stats.m_colors[colour] = static_cast<uint8_t>(50 + colour);
        const std::vector<uint8_t> image = form.Build();
        CTextResources::Serve("WOLFP", CGameEffectPolymorph::CREATURE_RESOURCE_TYPE,
                              std::string_view(reinterpret_cast<const char*>(image.data()), image.size()));
    }

    // A creature under a polymorph of that mode, its first pass done.
    CGameSprite* Polymorphed(int32_t mode) {
        CGameSprite* sprite = Bare();
        sprite->m_baseStats.m_armorClassEffective = OWN_ARMOR_CLASS;
        sprite->m_baseStats.m_STR = sprite->m_baseStats.m_DEX = sprite->m_baseStats.m_CON = 10;
        sprite->m_baseStats.m_INT = sprite->m_baseStats.m_WIS = sprite->m_baseStats.m_CHR = 10;
        Item_effect_st block;
        CGameEffect::ClearItemEffect(&block, CGameEffectPolymorph::OPCODE);
        CGameEffect::PutItemEffectWord(&block, CGameEffect::ITEM_EFFECT_PARAM2, static_cast<uint32_t>(mode));
        block.m_bytes[CGameEffect::ITEM_EFFECT_TIMING] = CGameEffect::EFFECTTYPE_PERMANENT;
        std::memcpy(block.m_bytes + CGameEffect::ITEM_EFFECT_RESOURCE, "WOLFP", 5);
        sprite->AddEffect(CGameEffect::DecodeEffect(&block, CPoint(-1, -1), -1, CPoint(-1, -1), -1),
                          CGameAIBase::EFFECT_LIST_TIMED, 1, 0);
        Rebuild(sprite);
        return sprite;
    }
};

bool Shows(const CGameSprite* sprite, int32_t armorClass) {
    return sprite->m_animation != nullptr && sprite->m_animation->m_animationID == FORM_ANIMATION &&
           sprite->m_derivedStats.GetAtOffset(CDerivedStats::OFFSET_ARMORCLASS) == armorClass;
}

void FullModePass(benchmark::State& state) {
    CPolymorphWorld world;
    CGameSprite* full = world.Polymorphed(0);
    CGameSprite* looks = world.Polymorphed(1);
    CBenchRatio ratio;
    bool worked = true;
    for (auto _ : state) {
        ratio.Measured([&] { CBenchEffectWorld::Rebuild(full); });
        worked = worked && Shows(full, FORM_ARMOR_CLASS);
        ratio.Reference([&] { CBenchEffectWorld::Rebuild(looks); });
        worked = worked && Shows(looks, OWN_ARMOR_CLASS);
        world.m_app.m_cMessageHandler.ClearMessages();
    }
    if (!worked) {
        state.SkipWithError("a pass did not leave the form's looks and the mode's armour class");
        return;
    }
    ratio.Report(state, "ratio_to_appearance_only");
}

} // namespace

BENCHMARK(FullModePass)->Unit(benchmark::kMicrosecond);
