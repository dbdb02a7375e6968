// The globe, skin, chaos-shield and seven-eyes opcodes (the seven-eyes effect itself is in
// cgameeffect_creature.cpp, beside the check that spends its eyes).
#include "effect/cgameeffect_globe.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "animation/objanimation.h"
#include "creature/objcreature.h"
#include "effect/cgameeffectlist.h"
#include "net/cmessagecreature.h"
#include "video/QuVidPal.h"

namespace {

// Reads the base state word, which passes do not rebuild, so the answer does not depend on what
// earlier effects of this pass did to the live state.
bool Dead(const CGameSprite* creature) { return (creature->m_baseStats.m_generalState & CGameSprite::STATE_DEAD) != 0; }

// The resource as an overlay when the second parameter asks for one, else the state visual.
void ShowGlobe(const CGameEffect& effect, CGameSprite* creature, uint8_t kind) {
    // A second parameter with no valid resource shows nothing at all: it does not fall back to the
    // state visual.
    if (effect.m_param2 != 0) {
        if (effect.m_resource.IsValid()) creature->AddVVC(effect.m_resource);
    } else {
        ShowStateVisual(creature, kind);
    }
}

} // namespace

void ShowStateVisual(CGameSprite* creature, uint8_t kind) {
    // The range test must come before the next line, which uses kind as an index.
    if (creature == nullptr || kind >= CMessageVisualEffect::KINDS) return;
    // Callers come here on every pass; without this test each pass would post the visual message
    // again.
    if (creature->m_stateVisualPlaying[kind] != 0 && creature->m_bResendStateVisuals == 0) return;
    CGameAIBase::Post(new CMessageVisualEffect(kind, 1, creature->m_id, creature->m_id));
}

CGameEffect* CGameEffectMinorGlobe::Copy() { return CopyAs<CGameEffectMinorGlobe>(0); }

int CGameEffectMinorGlobe::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) return 1;
    creature->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_MINORGLOBE, 1);
    ShowGlobe(*this, creature, CMessageVisualEffect::MINOR_GLOBE);
    return 1;
}

CGameEffect* CGameEffectShieldGlobe::Copy() { return CopyAs<CGameEffectShieldGlobe>(0); }

int CGameEffectShieldGlobe::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) return 1;
    if (Dead(creature)) {
        m_done = 1;
        return 1;
    }
    creature->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_SHIELDGLOBE, 1);
    ShowGlobe(*this, creature, CMessageVisualEffect::SHIELD_GLOBE);
    return 1;
}

void CGameEffectStoneSkins::TurnToStone(CGameSprite* creature) {
    // Only an animation with false colours has ranges to recolour; the others keep their look,
    // though the skins still count.
    if (creature->m_animation == nullptr || !creature->m_animation->IsFalseColor()) return;
    creature->m_bColorRangesChanged = 1;
    for (uint8_t range = 0; range < CColorRanges::BODY_RANGES; ++range) {
        // The list entry goes with the live statistics, while the call below changes the animation
        // on this machine at once.
        creature->m_derivedStats.m_colorRanges.AddTail(CColorRange{range, CVidPalette::STONE});
        creature->m_animation->SetColorRange(range, CVidPalette::STONE);
    }
}

void CGameEffectStoneSkins::EndStone(CGameEffect& effect, CGameSprite* creature) {
    // Both OnRemove overrides pass their creature on unchecked, so this test serves the two of
    // them.
    if (creature == nullptr) return;
    // Here and, by message, on the other machines.
    effect.PlaySound(CResRef(STONE_SOUND), creature);
    // No colour is put back here; the flag only reports that the ranges have changed.
    creature->m_bColorRangesChanged = 1;
}

int CGameEffectStoneSkins::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) return 1;
    if (Dead(creature)) {
        m_done = 1;
        return 1;
    }
    // The roll is stored in m_param1 itself, so the flag must drop before any later pass, or the
    // dice would be added again.
    if (m_firstApplication != 0) {
        m_firstApplication = 0;
        if (m_diceCount != 0 && m_diceSize > 0) {
            const int32_t dice = std::min(m_diceCount, MAX_DICE);
            int64_t skins = m_param1;
            // Each die gives 1 to its size: with size 6, random bits 16384 give (16384 * 6 >> 15)
            // + 1 = 4, and the highest, 32767, give 6.
            for (int32_t die = 0; die < dice; ++die)
                skins += ((static_cast<int64_t>(CGameSprite::Random()) & 0x7FFF) * m_diceSize >> 15) + 1;
            m_param1 = static_cast<int32_t>(std::min<int64_t>(skins, INT32_MAX));
        }
    }
    // Written before the test for zero, so that on the pass that ends the effect the statistic
    // already reads 0.
    creature->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_STONESKINS, m_param1);
    if (m_param1 == 0) {
        m_done = 1;
        return 1;
    }
    creature->AddPortraitIcon(m_special != 0 ? m_special : ICON);
    TurnToStone(creature);
    return 1;
}

void CGameEffectStoneSkins::OnRemove(CGameSprite* creature) { EndStone(*this, creature); }

CGameEffect* CGameEffectStoneSkinsGolem::Copy() { return CopyAs<CGameEffectStoneSkinsGolem>(0); }

int CGameEffectStoneSkinsGolem::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) return 1;
    if (Dead(creature)) {
        m_done = 1;
        return 1;
    }
    // No dice here: the first parameter is the count as it stands. As with stone skins, a 0
    // reaches the statistic before the effect ends.
    creature->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_STONESKINSGOLEM, m_param1);
    if (m_param1 == 0) {
        m_done = 1;
        return 1;
    }
    creature->AddPortraitIcon(CGameEffectStoneSkins::ICON);
    CGameEffectStoneSkins::TurnToStone(creature);
    return 1;
}

void CGameEffectStoneSkinsGolem::OnRemove(CGameSprite* creature) { CGameEffectStoneSkins::EndStone(*this, creature); }

CGameEffect* CGameEffectChaosShield::Copy() { return CopyAs<CGameEffectChaosShield>(0); }

int CGameEffectChaosShield::ApplyEffect(CGameSprite* creature) {
    if (creature == nullptr) return 1;
    creature->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_CHAOSSHIELD, m_param1);
    // A strength of 0 or less is still written to the statistic, but shows no icon and does not
    // end the effect.
    if (m_param1 > 0) creature->AddPortraitIcon(m_param2 == 0 ? ICON_STRONG : ICON_WEAK);
    return 1;
}

CGameEffect* CGameEffectSevenEyesRun::Copy() { return CopyAs<CGameEffectSevenEyesRun>(0); }

int CGameEffectSevenEyesRun::ApplyEffect(CGameSprite* creature) {
    // The area is tested first, so even an effect with no eyes left stays listed until the
    // creature is in an area.
    if (creature == nullptr || creature->m_pArea == nullptr) return 1;
    if (m_param1 <= 0 || Dead(creature)) {
        m_done = 1;
        return 1;
    }
    char stem[9] = {};
    m_resource.CopyToString(stem);
    // One letter per eye left; more eyes than letters keep the last letter's visual.
    const char letter = static_cast<char>(64 + std::min(m_param1, 26));
    for (char digit : {'1', '2'}) {
        char name[16];
        // Six characters, a digit and a letter fill the eight of a resource name: "EYESHOWN" with
        // 3 eyes gives "EYESHO1C" and "EYESHO2C".
        std::snprintf(name, sizeof name, "%.6s%c%c", stem, digit, letter);
        creature->AddVVC(CResRef(name));
    }
    return 1;
}
