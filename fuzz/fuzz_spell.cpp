// Reads arbitrary bytes as a spell file through the spell handle: its header fields, the
// ability a caster level chooses, the casting effects, every ability's fields and every effect
// each ability makes. No read may pass the bytes.
#include "app/Quorin.h"
#include "core/QuDimm.h"
#include "core/QuDimmPrivate.h"
#include "core/QuResGame.h"
#include "creature/cspell.h"
#include "effect/cgameeffect.h"

#include <cstdint>
#include <string>

namespace {

volatile uint32_t g_sink;

constexpr int TYPE_SPELL = 1006;

class CFuzzQuorin : public CQuorin {
  public:
    CRes* AllocResObject(int type) override {
        if (type == TYPE_SPELL) return new CResSpell();
        return CQuorin::AllocResObject(type);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CFuzzQuorin quorin;
    if (size > 1 << 20) return 0;
    // A copy of exactly size bytes, so that any read past them is caught.
    std::string bytes(reinterpret_cast<const char*>(data), size);
    CRes* res = dimmGetResObject(CResRef("FUZZSPL"), TYPE_SPELL, true);
    dimmServiceFromMemory(res, bytes.data(), static_cast<int>(bytes.size()), false, true);
    {
        CSpell spell(CResRef("FUZZSPL"));
        uint32_t sum = spell.GetCasterType() + spell.GetLevel() + spell.GetGenericName() + spell.GetItemFlags() +
                       spell.GetDescription() + spell.GetNotUsableBy() + spell.GetNotUsableBy2() +
                       static_cast<uint32_t>(spell.GetAbilityIndexForLevel(static_cast<int>(size % 40)));
        unsigned char icon[8] = {};
        sum += spell.GetIcon(icon) ? icon[0] : 0;
        for (int index = -1; index <= spell.GetCastingEffectNo() && index < 64; ++index) {
            CGameEffect* casting = spell.GetCastingEffect(index);
            if (casting != nullptr) sum += static_cast<uint32_t>(casting->m_opcode);
            delete casting;
        }
        const int count = spell.GetAbilityCount();
        for (int ability = 0; ability < count && ability < 64; ++ability) {
            const Spell_ability_st* record = spell.GetAbility(ability);
            sum += CSpell::AbilityTargetType(record) + CSpell::AbilityRange(record) + CSpell::AbilityMinLevel(record) +
                   CSpell::AbilityCastingTime(record) + CSpell::AbilityProjectile(record);
            const int effects = CSpell::AbilityEffectCount(record);
            for (int index = 0; index < effects && index < 64; ++index) {
                CGameEffect* effect = spell.GetAbilityEffect(ability, index, nullptr);
                if (effect != nullptr) sum += static_cast<uint32_t>(effect->m_opcode + effect->m_target);
                delete effect;
            }
        }
        g_sink = g_sink + sum;
    }
    dimmResetForTests();
    return 0;
}
