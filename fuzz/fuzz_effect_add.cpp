// An effect reaching a creature: arbitrary bytes as a 264-byte effect record (any school, power,
// save type, timing, flags and levels) from a caster or from the creature itself, against a
// creature whose protections are filled from the input, added through AddEffect (forced or not)
// with the refusals then processed; the rest of the bytes as a spell file that an effect fires at
// the creature. Input: the record (zero-padded when short), a protection mask (u32: bits 0..19
// fill one list or table each with the record's own keys, bit 29 images, bit 30 self-cast, bit 31
// forced), the seven rolls (u8 each), the hit kind (i32), the damage amount and caster level of
// the fired spell (u32 each), then the spell file.
#include <cstdint>
#include <cstring>
#include <string>

#include "CreatureWorld.h"
#include "core/ByteReader.h"
#include "core/QuDimm.h"
#include "core/QuDimmPrivate.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect.h"
#include "object/cgameobjectarray.h"

namespace {

volatile uint32_t g_sink;
constexpr int TYPE_SPELL = 1006;

CGameSprite* Place(CGameArea* area, const CPoint& point) {
    auto* sprite = new CGameSprite();
    CGameObjectArray::Add(&sprite->m_id, sprite, 0);
    if (sprite->m_animation == nullptr) sprite->m_animation = new CGameAnimationType();
    sprite->AddToArea(area, point, 0, CGameObject::LIST_FRONT);
    area->SortLists();
    return sprite;
}

void Protect(CDerivedStats& s, const CGameEffectBase& e, uint32_t mask) {
    const uint32_t level = static_cast<uint32_t>(e.m_power) & 0xFF;
    const int at = level < 10 ? static_cast<int>(level) : 0;
    auto on = [mask](int bit) { return (mask & (1u << bit)) != 0; };
    if (on(0)) s.m_cBounceProjectile.AddTail(e.m_projectile);
    if (on(1)) s.m_cBounceEffect.AddTail(CGameEffect::DecodeEffectFromBase(&e));
    if (on(2)) s.m_cBounceSpellLevel.m_levels[at] = 1;
    if (on(3)) s.m_cBounceSpellLevelDecrementing.m_levels[at].m_active = 1;
    if (on(4)) s.m_cBounceSchool.AddTail(e.m_school);
    if (on(5)) s.m_cBounceSecondaryType.AddTail(e.m_secondaryType);
    if (on(6)) s.m_cBounceSpell.AddTail({e.m_sourceRes, -1, 0});
    if (on(7)) s.m_cBounceSchoolDecrementing.AddTail({e.m_school, 1});
    if (on(8)) s.m_cBounceSecondaryTypeDecrementing.AddTail({e.m_secondaryType, 1});
    if (on(9)) s.m_cSpellTrapLevelDecrementing.m_levels[at].m_active = 1;
    if (on(10)) s.m_cImmunitiesSpellLevelDecrementing.m_levels[at].m_active = 1;
    if (on(11)) s.m_cImmunitiesSchool.AddTail(e.m_school);
    if (on(12)) s.m_cImmunitiesSecondaryType.AddTail(e.m_secondaryType);
    if (on(13)) s.m_cImmunitiesSchoolDecrementing.AddTail({e.m_school, 1});
    if (on(14)) s.m_cImmunitiesSecondaryTypeDecrementing.AddTail({e.m_secondaryType, 1});
    if (on(15)) s.m_cImmunitiesSpellLevel.m_levels[at] = 1;
    if (on(16)) s.m_cImmunitiesSpell.AddTail({e.m_sourceRes, e.m_param3, static_cast<int32_t>(mask >> 24 & 1)});
    if (on(17)) s.m_cImmunitiesEffect.AddTail(CGameEffect::DecodeEffectFromBase(&e));
    if (on(18)) s.SetAtOffset(CDerivedStats::OFFSET_RESISTMAGIC, e.m_param4);
    if (on(19)) s.SetAtOffset(CDerivedStats::OFFSET_STONESKINS, 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CGameArea* area = fuzzworld::CreatureWorld();
    if (size > 1 << 16) return 0;
    CGameEffectBase record{};
    std::memcpy(&record, data, size < sizeof record ? size : sizeof record);
    CByteReader in(data, size);
    in.Skip(sizeof record);
    const uint32_t mask = in.U32();
    uint8_t rolls[7];
    for (uint8_t& roll : rolls)
        roll = in.U8();
    const int32_t hitKind = static_cast<int32_t>(in.U32());
    const uint32_t damage = in.U32();
    const uint32_t level = in.U32();
    const size_t used = in.Ok() ? size - in.Remaining() : size;
    std::string spell(reinterpret_cast<const char*>(data) + used, size - used);

    CGameSprite* creature = Place(area, CPoint(100, 100));
    CGameSprite* caster = Place(area, CPoint(300, 200));
    creature->m_derivedStatsReady = 1;
    creature->m_nMirrorImages = (mask & (1u << 29)) != 0 ? 2 : 0;
    Protect(creature->m_derivedStats, record, mask);
    std::memcpy(creature->m_rolls, rolls, sizeof rolls);
    if (CGameEffect* effect = CGameEffect::DecodeEffectFromBase(&record)) {
        effect->m_sourceId = (mask & (1u << 30)) != 0 ? creature->m_id : caster->m_id;
        effect->m_hitKind = hitKind;
        creature->AddEffect(effect, CGameAIBase::EFFECT_LIST_TIMED, (mask >> 31) & 1, 1);
    }
    creature->m_bounceList.Process(creature);
    g_sink = g_sink + static_cast<uint32_t>(creature->m_timedEffects.GetCount() + creature->m_rolls[0]);

    CRes* res = dimmGetResObject(CResRef("FUZZSPL"), TYPE_SPELL, true);
    dimmServiceFromMemory(res, spell.data(), static_cast<int>(spell.size()), false, true);
    CGameEffect firing;
    firing.m_sourceId = caster->m_id;
    firing.FireSpell(CResRef("FUZZSPL"), creature, damage, level, caster->m_id);
    g_pKorvanQuorin->m_cMessageHandler.AsynchronousUpdate();
    g_sink = g_sink + static_cast<uint32_t>(creature->m_timedEffects.GetCount());

    // The two creatures and whatever the effects placed, queued or loaded go with the input, down
    // to the area's pending removals and the items a death destroyed, so each input starts from the
    // same world.
    fuzzworld::Drain(area);
    g_pKorvanQuorin->m_pObjectGame->DestroyDisposableItems();
    dimmResetForTests();
    return 0;
}
