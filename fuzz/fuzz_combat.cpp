// A fight with a hostile item: arbitrary bytes as an item file (abilities of any range, dice,
// damage type, launcher kind and effect indices) wielded by a creature against another, through
// the weapon choice, a whole attack round of swings (hit, damage and the charges), the damage roll
// on its own and the used-up check; then arbitrary bytes as a spell file (abilities of any range,
// level, speed, target kind and effect indices) cast at the other creature and at its point, with
// and without a memorised copy, and the item used there (its ability, at the other and at its
// point); and arbitrary bytes as the round schedules. Input: the ability index (u8), the slots
// the item goes in (u8: bit 0 the shield slot too, bit 1 an ammunition slot, bit 2 a weapon slot
// as well, bit 3 the created-weapon slot instead), the number of attacks (i16), the attacker's
// luck (i8), an item length (u16) and that many bytes of the item file, the casts and uses to
// run (u8: bits 0..3 SPELL, SPELLNODEC, SPELLPOINT, SPELLPOINTNODEC, bits 4 and 5 USEITEM and
// USEITEMPOINT, bit 6 a disturbance on every tick), a spell length (u16) and that many bytes of
// the spell file; the rest is the schedule bitmap, served for every number of attacks. Before the
// used-up check the item also goes through the combat numbers and the record screen's breakdown.
#include <cstdint>
#include <cstring>
#include <string>

#include "CreatureWorld.h"
#include "app/ckorvanquorin.h"
#include "core/ByteReader.h"
#include "core/QuDimm.h"
#include "core/QuDimmPrivate.h"
#include "creature/citem.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect.h"
#include "object/cgameobjectarray.h"

namespace {

volatile uint32_t g_sink;

// Folds a value into the sink; unsigned, so that any sum wraps without undefined behaviour.
void Sink(int64_t value) { g_sink = g_sink + static_cast<uint32_t>(value); }
constexpr int TYPE_ITEM = 1005;
constexpr int TYPE_SPELL = 1006;
// Ticks one cast or use may run; a long casting time is cut short there.
constexpr int CAST_TICKS = 60;
constexpr int TYPE_BITMAP = 1;

void ServeBytes(const char* name, int type, std::string& bytes) {
    CRes* res = dimmGetResObject(CResRef(name), type, true);
    dimmServiceFromMemory(res, bytes.data(), static_cast<int>(bytes.size()), false, true);
}

CGameSprite* Place(CGameArea* area, const CPoint& cell, uint8_t enemyAlly) {
    auto* sprite = new CGameSprite();
    CGameObjectArray::Add(&sprite->m_id, sprite, 0);
    if (sprite->m_animation == nullptr) sprite->m_animation = new CGameAnimationType();
    for (CAIObjectType* type : {&sprite->m_typeAI, &sprite->m_liveTypeAI, &sprite->m_startTypeAI})
        type->m_enemyAlly = enemyAlly;
    sprite->AddToArea(area, CPoint(16 * cell.x + 8, 12 * cell.y + 6), 0, CGameObject::LIST_FRONT);
    area->SortLists();
    return sprite;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CGameArea* area = fuzzworld::CreatureWorld();
    if (size > 1 << 16) return 0;
    CByteReader reader(data, size);
    const uint8_t ability = reader.U8();
    const uint8_t slots = reader.U8();
    const auto attacks = static_cast<int16_t>(reader.U16());
    const auto luck = static_cast<int8_t>(reader.U8());
    const uint16_t itemLength = reader.U16();
    const uint8_t* itemBytes = reader.Bytes(itemLength);
    const uint8_t casts = reader.U8();
    const uint16_t spellLength = reader.U16();
    const uint8_t* spellBytes = reader.Bytes(spellLength);
    if (reader.Failed()) return 0;
    // Copies of exactly the given bytes, so that any read past them is caught.
    std::string item = itemBytes != nullptr ? std::string(reinterpret_cast<const char*>(itemBytes), itemLength) : "";
    std::string spell =
        spellBytes != nullptr ? std::string(reinterpret_cast<const char*>(spellBytes), spellLength) : "";
    const size_t rest = reader.Remaining();
    const uint8_t* scheduleBytes = reader.Bytes(rest);
    std::string schedule =
        scheduleBytes != nullptr ? std::string(reinterpret_cast<const char*>(scheduleBytes), rest) : "";
    ServeBytes("FUZZITM", TYPE_ITEM, item);
    ServeBytes("FUZZSPL", TYPE_SPELL, spell);
    for (const char* name : {"RNDBASE1", "RNDBASE2", "RNDBASE3", "RNDBASE4", "RNDBASE5"})
        ServeBytes(name, TYPE_BITMAP, schedule);

    CGameSprite* attacker = Place(area, CPoint(10, 10), 255);
    CGameSprite* defender = Place(area, CPoint(11, 10), 2);
    const auto give = [&](int slot) {
        delete attacker->m_equipment.m_items[slot];
        attacker->m_equipment.m_items[slot] = new CItem(CResRef("FUZZITM"), 3, 0, 0, 0, 0);
    };
    const int weaponSlot = (slots & 0x8) != 0 ? CGameSprite::SLOT_CREATED_WEAPON : CGameSpriteEquipment::SLOT_WEAPON;
    give(weaponSlot);
    if ((slots & 0x1) != 0) give(CGameSpriteEquipment::SLOT_SHIELD);
    if ((slots & 0x2) != 0) give(CGameSpriteEquipment::SLOT_AMMO);
    if ((slots & 0x4) != 0) give(CGameSpriteEquipment::SLOT_WEAPON + 1);
    attacker->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_NUMBEROFATTACKS, attacks);
    attacker->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_LUCK, luck);
    attacker->m_equipment.m_selectedWeapon = static_cast<uint8_t>(weaponSlot);
    attacker->m_equipment.m_selectedWeaponAbility = ability;
    attacker->m_animation->LoadRoundSchedules();

    Sink(attacker->m_animation->GetAttackFrameType(attacks, luck, ability));
    attacker->SelectWeaponAbility(static_cast<uint8_t>(weaponSlot), ability, 1, 1);
    Sink(attacker->EquipRanged());
    Sink(attacker->EquipMostDamagingMelee());
    Sink(attacker->CanEquipRanged());
    attacker->m_equipment.m_selectedWeapon = static_cast<uint8_t>(weaponSlot);
    attacker->m_equipment.m_selectedWeaponAbility = ability;
    // The swing the ability's percentages draw, and the fitting of remote attack sequences.
    attacker->m_nSequence = CGameSprite::SEQ_READY;
    attacker->SetSequence(CGameSprite::SEQ_ATTACK);
    Sink(attacker->m_nSequence);
    for (uint8_t sequence : {uint8_t{CGameSprite::SEQ_ATTACK}, uint8_t{CGameSprite::SEQ_SHOOT}, ability}) {
        attacker->CheckSequence(sequence);
        Sink(sequence);
    }
    attacker->m_equipment.m_selectedWeapon = static_cast<uint8_t>(weaponSlot);
    attacker->m_equipment.m_selectedWeaponAbility = ability;
    attacker->m_nSwingTick = -1;
    for (int tick = 0; tick < 110 && attacker->m_nSwingTick != -2; ++tick) {
        Sink(attacker->Swing(defender));
        if (attacker->m_nSwingTick >= -1) ++attacker->m_nSwingTick;
        if (attacker->m_nSwingTick > 99) attacker->m_nSwingTick = -2;
    }
    CItem* weapon = attacker->m_equipment.m_items[weaponSlot];
    if (weapon != nullptr) {
        int critical = 0;
        Sink(attacker->Hit(defender, weapon, ability, critical, slots & 1));
        CGameEffect* damage =
            attacker->Damage(weapon, attacker->m_equipment.m_items[CGameSpriteEquipment::SLOT_WEAPON + 1], ability, 1,
                             *defender->GetAIType(), 0, 1, defender, slots & 1);
        Sink(damage->m_param1);
        Sink(damage->m_param2);
        delete damage;
        Sink(attacker->GetResistance(defender, weapon->GetAbility(ability)));
        Sink(attacker->WeaponCanDamage(defender, 3));
        Sink(attacker->WeaponEffectiveVs(defender, 3));
    }
    // The combat numbers and the record screen's breakdown of the item wherever it lies.
    attacker->m_equipment.m_selectedWeapon = static_cast<uint8_t>(weaponSlot);
    attacker->m_equipment.m_selectedWeaponAbility = ability;
    attacker->CheckCombatStats();
    Sink(attacker->m_derivedStats.GetAtOffset(CDerivedStats::OFFSET_NUMBEROFATTACKS));
    Sink(attacker->m_derivedStats.GetAtOffset(CDerivedStats::OFFSET_THAC0BONUSRIGHT));
    Sink(attacker->m_toHitTextRight.GetLength() + attacker->m_damageTextLeft.GetLength());
    Sink(attacker->GetMinDamage(0) + attacker->GetMaxDamage(1) + attacker->GetTHAC0() + attacker->GetOffhandTHAC0());
    {
        CString ac, hp, thac0, damageText;
        attacker->GetStatBreakdown(ac, hp, thac0, damageText);
        Sink(ac.GetLength() + hp.GetLength() + thac0.GetLength() + damageText.GetLength());
    }
    Sink(attacker->CheckIfUsedUp(static_cast<int16_t>(weaponSlot), ability));
    g_pKorvanQuorin->m_cMessageHandler.AsynchronousUpdate();

    // A ready copy in every book and level, wherever the spell's type and level look.
    for (auto& level : attacker->m_memorizedSpells) {
        auto* entry = new CCreatureFileMemorizedSpell{};
        std::memcpy(entry->m_spellId, "FUZZSPL", 7);
        entry->m_flags = 1;
        level.AddTail(entry);
    }
    static constexpr int16_t ACTIONS[] = {CAIAction::SPELL,           CAIAction::SPELLNODEC, CAIAction::SPELLPOINT,
                                          CAIAction::SPELLPOINTNODEC, CAIAction::USEITEM,    CAIAction::USEITEMPOINT};
    for (int n = 0; n < 6; ++n) {
        if ((casts & (1 << n)) == 0) continue;
        const bool use = ACTIONS[n] == CAIAction::USEITEM || ACTIONS[n] == CAIAction::USEITEMPOINT;
        CAIAction action(ACTIONS[n], CAIObjectType(0, 0, 0, 0, 0, 0, 0, defender->m_id), use ? weaponSlot : 0,
                         use ? ability : 0, 0);
        if (!use) action.m_string1 = "FUZZSPL";
        action.m_point = defender->m_pos;
        attacker->m_nCastingCounter = -1;
        attacker->SetCurrAction(action);
        for (int tick = 0; tick < CAST_TICKS; ++tick) {
            if (attacker->m_nCastingCounter >= 0 && ++attacker->m_nCastingCounter > 99 && attacker->m_bCastingHold == 0)
                attacker->m_nCastingCounter = -1;
            attacker->m_bDisturbed = (casts & 0x40) != 0 ? 1 : 0;
            const int16_t result = attacker->ExecuteAction();
            ++attacker->m_actionTickCount;
            Sink(result);
            g_pKorvanQuorin->m_cMessageHandler.AsynchronousUpdate();
            if (result == CGameAIBase::ACTION_DONE || result == CGameAIBase::ACTION_ERROR) break;
        }
    }

    for (CGameSprite* sprite : {attacker, defender})
        sprite->RemoveFromArea();
    // What else the fight left (a dead creature's pile and drops, broken weapons, messages) goes too.
    fuzzworld::Drain(area);
    dimmResetForTests();
    return 0;
}
