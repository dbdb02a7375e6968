/*
 * Makes doubles of a creature, ties a double to its master, and swaps a creature for a new one. A
 * double is made once, on the first application: it is stripped of scripts and dialogues, given
 * the effects of its kind and its side, and only then put in the area. One of those effects is the
 * puppet master effect, which later runs on the double and writes the link into the derived
 * statistics of both creatures on every pass. The replacing effect first removes or kills the old
 * creature, then puts the new one on the same spot and records it by name in the area.
 */
#include "effect/cgameeffect_copy.h"

#include <cstring>

#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect_death.h"
#include "effect/cgameeffect_familiar.h"
#include "game/cvariablehash.h"
#include "game/vangame.h"
#include "net/cmessageai.h"
#include "object/cgameobjectarray.h"
#include "script/caiaction.h"
#include "script/caiscript.h"

namespace {

// The buffer is zeroed and one byte longer than the field, so a name that fills the whole field
// still ends in a zero.
CString ScriptName(const CGameSprite& creature) {
    char name[sizeof creature.m_scriptName + 1] = {};
    std::memcpy(name, creature.m_scriptName, sizeof creature.m_scriptName);
    return CString(name);
}

// An effect of the opcode as an item's block would make it, with no positions.
CGameEffect* Block(int32_t opcode, int32_t param1, int32_t param2, uint16_t timing, uint32_t duration) {
    // Ids are -1 as well as positions, so callers set source and target on the result. The
    // duration is in the item block's form, not an expiry tick. The result can be null, and
    // callers test for it.
    Item_effect_st block;
    CGameEffect::ClearItemEffect(&block, static_cast<uint16_t>(opcode));
    CGameEffect::PutItemEffectWord(&block, CGameEffect::ITEM_EFFECT_PARAM1, static_cast<uint32_t>(param1));
    CGameEffect::PutItemEffectWord(&block, CGameEffect::ITEM_EFFECT_PARAM2, static_cast<uint32_t>(param2));
    CGameEffect::PutItemEffectWord(&block, CGameEffect::ITEM_EFFECT_DURATION, duration);
    std::memcpy(block.m_bytes + CGameEffect::ITEM_EFFECT_TIMING, &timing, sizeof timing);
    return CGameEffect::DecodeEffect(&block, CPoint(-1, -1), -1, CPoint(-1, -1), -1);
}

// The three working copies of a copy's AI types: the current one (A) and the live one twice
// (B, C), written back as the current, live and reset types.
struct CTypes {
    CAIObjectType active;
    CAIObjectType live;
    CAIObjectType reset;
    // The types are taken once; later changes stay in this object and reach the copy only through
    // WriteBack, which overwrites whatever the copy holds by then.
    explicit CTypes(CGameSprite& copy) {
        active.Set(*copy.GetAIType());
        live.Set(copy.m_liveTypeAI);
        reset.Set(copy.m_liveTypeAI);
    }
    void SetGender(uint8_t gender) { active.m_gender = live.m_gender = reset.m_gender = gender; }
    void WriteBack(CGameSprite& copy) const {
        copy.m_startTypeAI.Set(reset);
        copy.SetAIType(active, 0, 0);
        // Written after SetAIType, so the live type kept here stands whatever that call does to
        // it.
        copy.m_liveTypeAI.Set(live);
    }
};

} // namespace

// The result never exceeds the eight characters of a resource name: "GUARD" becomes "GUARDM" and
// "GUARD123" becomes "GUARD12M". An empty name stays empty, so that a creature without a class
// script does not ask for one named "M".
CString CGameEffectCopySelf::MisleadScript(const CString& name) {
    if (name.IsEmpty()) return CString();
    if (name.GetLength() < 8) return name + "M";
    return name.Left(7) + "M";
}

CGameEffect* CGameEffectCopySelf::Copy() { return CopyAs<CGameEffectCopySelf>(0); }

int CGameEffectCopySelf::ApplyEffect(CGameSprite* creature) {
    CVanGame* game = Game();
    // Done is not set here, so a creature that stands in no area gets its copy on a later pass.
    if (creature == nullptr || creature->m_pArea == nullptr || game == nullptr) return 1;
    // A copied or reloaded effect has made its copy already.
    if (m_firstApplication == 0) {
        m_done = 1;
        return 1;
    }
    // Cleared before the creature is copied, so a duplicate of this effect carried along into the
    // copy ends at the test above instead of making another copy.
    m_firstApplication = 0;
    CGameSprite* copy = creature->Copy(1, 0, 0, 1);
    if (copy == nullptr) {
        m_done = 1;
        return 1;
    }
    // The whole field is cleared first, because the name is copied without its terminating zero.
    std::memset(copy->m_scriptName, 0, sizeof copy->m_scriptName);
    std::memcpy(copy->m_scriptName, SCRIPT_NAME, std::strlen(SCRIPT_NAME));
    CTypes types(*copy);

    // Turns the ticks left until the expiry into whole seconds at 15 ticks each: with an expiry of
    // 1459 at world time 1000, 459 / 15 gives 30 and the rest is dropped.
    const uint32_t secondsLeft = (static_cast<uint32_t>(m_duration) - WorldTime()) / 15;
    // The copy carries its own end, because this effect is done as soon as the copy is made.
    if (CGameEffect* expiry = Block(OPCODE_UNSUMMON, 1, 0, EFFECTTYPE_DELAYPERMANENT, secondsLeft)) {
        expiry->m_sourcePoint = copy->m_pos;
        expiry->m_sourceId = copy->m_id;
        expiry->m_targetId = -1;
        expiry->m_targetPoint = m_targetPoint;
        copy->AddEffect(expiry, CGameAIBase::EFFECT_LIST_TIMED, 1, 0);
    }

    for (int16_t level :
         {CGameAIBase::SCRIPT_LEVEL_OVERRIDE, CGameAIBase::SCRIPT_LEVEL_AREA, CGameAIBase::SCRIPT_LEVEL_SPECIFICS})
        copy->SetScript(level, nullptr);
    // The class script's name has to be read here, after the first three levels are cleared but
    // before the next loop clears the class level too.
    const CAIScript* classScript = copy->m_pScripts[CGameAIBase::ScriptSlot(CGameAIBase::SCRIPT_LEVEL_CLASS)];
    const CString misleadScript = MisleadScript(classScript != nullptr ? classScript->m_resRef.GetResRefStr() : "");
    for (int16_t level : {CGameAIBase::SCRIPT_LEVEL_CLASS, CGameAIBase::SCRIPT_LEVEL_RACE,
                          CGameAIBase::SCRIPT_LEVEL_GENERAL, CGameAIBase::SCRIPT_LEVEL_DEFAULT})
        copy->SetScript(level, nullptr);
    copy->m_dialog = CResRef();
    copy->m_secondDialog = CResRef();
    copy->m_baseStats.m_flags &= ~FLAG_EXPORTABLE;
    copy->m_baseStats.m_xpValue = 0;

    // These effects come from the original creature, and are permanent whatever duration is
    // passed: the copy's unsummoning is what ends them. The effect is already on the copy when it
    // is returned, and a caller may still fill in fields; null means none was made.
    const auto give = [&](int32_t opcode, int32_t param1, int32_t param2, uint32_t duration) -> CGameEffect* {
        CGameEffect* effect = Block(opcode, param1, param2, EFFECTTYPE_PERMANENT, duration);
        if (effect == nullptr) return nullptr;
        effect->m_sourcePoint = creature->m_pos;
        effect->m_sourceId = creature->m_id;
        effect->m_targetId = -1;
        effect->m_targetPoint = m_targetPoint;
        copy->AddEffect(effect, CGameAIBase::EFFECT_LIST_TIMED, 1, 0);
        return effect;
    };
    // Read from the original, so the sides below do not depend on changes made to the copy's
    // types.
    const uint8_t side = creature->GetAIType()->m_enemyAlly;
    // A friend's copy joins the allies, an enemy's stays an enemy; anyone between keeps its own.
    const auto takeSide = [&] {
        if (side <= EA_CONTROLCUTOFF) {
            game->AddCharacterToAllies(copy->m_id);
            types.active.m_enemyAlly = types.live.m_enemyAlly = types.reset.m_enemyAlly = CAIObjectType::EA_ALLY;
        } else if (side >= CAIObjectType::EA_EVILCUTOFF) {
            types.active.m_enemyAlly = types.live.m_enemyAlly = types.reset.m_enemyAlly = CAIObjectType::EA_ENEMY;
        } else {
            return;
        }
        types.WriteBack(*copy);
    };
    // Passed on as the puppet master effect's first parameter. If it is -1, that effect falls back
    // to its source id, which give sets to the original.
    const int32_t slot = game->GetFixedOrderCharacterPortraitNum(creature->m_id);
    const char* spell = nullptr;
    switch (m_param2) {
    case KIND_MISLEAD:
        // Only the base hit points double, 40 becoming 80; no maximum is changed here.
        copy->m_baseStats.m_hitPoints = static_cast<int16_t>(copy->m_baseStats.m_hitPoints * 2);
        types.SetGender(GENDER_COPY);
        give(CGameEffectPuppetMaster::OPCODE, slot, KIND_MISLEAD, 0);
        give(OPCODE_ATTACKS, 0, 1, secondsLeft);
        for (int32_t type : {0, 1, 2})
            give(OPCODE_DISABLE_SPELL_TYPE, 0, type, secondsLeft);
        for (int32_t button : {8, 9, 11, 12, 13})
            give(OPCODE_DISABLE_BUTTON, 0, button, secondsLeft);
        // Only copies of creatures from EA_NOTGOOD upwards get the script back under its changed
        // name; a friendlier creature's copy stays without a class script.
        if (side >= EA_NOTGOOD && !misleadScript.IsEmpty())
            copy->SetScript(CGameAIBase::SCRIPT_LEVEL_CLASS, new CAIScript(CResRef(misleadScript)));
        types.WriteBack(*copy);
        takeSide();
        spell = SPELL_MISLEAD;
        break;
    case KIND_PROJECTED_IMAGE:
        types.SetGender(GENDER_COPY);
        give(OPCODE_ATTACKS, 0, 1, secondsLeft);
        // The original's base hit points at this moment are kept in the link; nothing here updates
        // them later.
        if (CGameEffect* link = give(CGameEffectPuppetMaster::OPCODE, slot, KIND_PROJECTED_IMAGE, 0))
            link->m_param3 = creature->m_baseStats.m_hitPoints;
        takeSide();
        spell = SPELL_PROJECTED_IMAGE;
        break;
    case KIND_SIMULACRUM: {
        unsigned char active = 0;
        unsigned char inactive = 0;
        creature->GetAIType()->GetActiveInactiveClasses(active, inactive);
        const auto level = static_cast<uint8_t>(creature->m_tempStats.GetAverageLevel(active));
        // Two fifths of the average level are drained, rounded down: level 12 loses 24 / 5 = 4,
        // and level 2 loses 4 / 5 = 0.
        give(OPCODE_LEVEL_DRAIN, (2 * level) / 5, 0, 0);
        give(CGameEffectPuppetMaster::OPCODE, slot, KIND_SIMULACRUM, 0);
        takeSide();
        spell = SPELL_SIMULACRUM;
        break;
    }
    // Any other kind gets no extra effects, side or spell, but is still placed in the area and
    // unsummoned in time.
    default:
        break;
    }

    const CPoint cell = CGameEffectNewCreature::OpenCell(creature, creature->m_pos);
    // The copy is marked before it enters the area, so whatever meets it there already finds it a
    // copy with a known source.
    copy->m_copySourceId = creature->m_id;
    copy->m_bIsCopy = 1;
    copy->AddToArea(creature->m_pArea, CGameEffectNewCreature::CellCorner(cell), 0,
                    CGameEffectNewCreature::ListType(copy));
    // The spell is released by a copy that stands in the area, so that its projectile has one.
    if (spell != nullptr) copy->FireSpell(CResRef(spell), copy, 0, 0xFFFFFFFF, nullptr, 0, 0);
    if (m_param2 == KIND_MISLEAD) {
        // The original turns invisible for exactly as long as this effect would last. The expiry
        // tick is copied straight into the field below, because the block's own duration is not in
        // ticks of world time.
        CGameEffect* hidden = Block(OPCODE_INVISIBLE, 0, 0, static_cast<uint16_t>(m_timing), 0);
        if (hidden != nullptr) {
            hidden->m_duration = m_duration;
            hidden->m_sourcePoint = creature->m_pos;
            hidden->m_sourceId = creature->m_id;
            hidden->m_targetId = -1;
            hidden->m_school = SCHOOL_ILLUSION;
            creature->AddEffect(hidden, CGameAIBase::EFFECT_LIST_TIMED, 1, 0);
        }
    }
    m_done = 1;
    return 1;
}

CGameEffect* CGameEffectPuppetMaster::Copy() { return CopyAs<CGameEffectPuppetMaster>(0); }

int CGameEffectPuppetMaster::ApplyEffect(CGameSprite* puppet) {
    CVanGame* game = Game();
    if (puppet == nullptr || game == nullptr) return 1;
    int32_t masterId = -1;
    // The first pass with -1 takes the source as master and stores its slot, so later passes go by
    // that slot; while the slot is still -1, the source id is used again.
    if (m_param1 == -1) {
        masterId = m_sourceId;
        m_param1 = game->GetFixedOrderCharacterPortraitNum(m_sourceId);
    } else {
        // Only the low 16 bits count, read as signed: 3 is slot 3, while 0xFFFF becomes -1 and
        // leaves the puppet without a master.
        const auto slot = static_cast<int16_t>(m_param1 & 0xFFFF);
        if (slot >= 0 && slot < CVanGame::MAX_PARTY) masterId = game->GetCharacterSlot(slot);
    }
    // Written even when no master was found, so the statistic then holds -1.
    puppet->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_PUPPETMASTERID, masterId);
    puppet->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_PUPPETMASTERTYPE, m_param2);
    CGameObject* object = nullptr;
    // The type must be exactly that of a sprite before the unchecked cast.
    if (masterId != -1 && CGameObjectArray::GetShare(masterId, &object) == CGameObjectArray::SUCCESS &&
        object != nullptr && object->GetObjectType() == CGameObject::TYPE_SPRITE) {
        auto* master = static_cast<CGameSprite*>(object);
        puppet->SuggestPuppetControl(*master);
        // The master has room for one puppet id, so of several puppets the one applied last
        // stands.
        master->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_PUPPETID, puppet->m_id);
    }
    return 1;
}

CGameEffect* CGameEffectReplaceSelf::Copy() { return CopyAs<CGameEffectReplaceSelf>(0); }

// The first parameter is 0 only for a party member in mode 1, the one case where a member dies
// without leaving the party; everyone else's is 1.
void CGameEffectReplaceSelf::AddDeath(CGameSprite* creature, int32_t param1, int32_t kind) const {
    CGameEffectDeath* death = CGameEffectDeath::Make(kind, m_sourceId, m_targetId, m_sourcePoint, CPoint(-1, -1));
    death->m_param1 = param1;
    death->m_duration = 0;
    creature->AddEffect(death, CGameAIBase::EFFECT_LIST_TIMED, 1, 0);
}

int CGameEffectReplaceSelf::ApplyEffect(CGameSprite* creature) {
    CVanGame* game = Game();
    // Nothing is marked done here, so a creature with the FLAG_WAIT bit is replaced on a later
    // pass, once the bit is clear.
    if (creature == nullptr || game == nullptr || creature->m_pArea == nullptr ||
        (creature->m_baseStats.m_flags & FLAG_WAIT) != 0)
        return 1;
    // Tested before the creature is touched: a missing resource ends the effect and leaves the
    // creature as it was.
    if (!CGameEffectNewCreature::Exists(m_resource)) {
        m_done = 1;
        return 1;
    }
    // Area, spot and membership are taken now, because leaving the party or being removed may
    // change what the creature itself reports.
    CGameArea* area = creature->m_pArea;
    const CPoint spot = creature->m_pos;
    const bool member = game->GetCharacterPortraitNum(creature->m_id) != -1;
    // Without m_bMemoryAccess the gore option counts as 0, which selects the quiet branches below.
    const uint32_t gore = game->m_options.m_bMemoryAccess != 0 ? game->m_options.m_gore : 0;
    const int32_t byFlags = (creature->m_baseStats.m_flags & FLAG_NO_MESSY_DEATH) != 0 ? DEATH_PLAIN : DEATH_MESSY;
    // For a creature controlled elsewhere the departure is only posted as an action, so it may not
    // have left yet when this returns.
    const auto leaveParty = [&] {
        if (creature->ControlledHere())
            creature->LeaveParty();
        else
            CGameAIBase::Post(new CMessageAddAction(CAIAction(CAIAction::LEAVEPARTY, CPoint(-1, -1), 0, -1),
                                                    creature->m_id, creature->m_id));
    };
    const int32_t mode = m_param2;
    if (member) {
        // With gore 0 a party member leaves and is removed without a death effect, whatever the
        // mode; another creature in a mode other than 0 gets a plain death as well as its removal.
        if (mode == 0 || gore == 0) {
            leaveParty();
            creature->m_bRemoveSelf = 1;
        } else if (mode == 1) {
            AddDeath(creature, 0, byFlags);
        } else if (mode == 2) {
            leaveParty();
            AddDeath(creature, 1, byFlags);
        }
    } else if (mode == 0) {
        creature->m_bRemoveSelf = 1;
    } else if (gore == 0) {
        creature->m_bRemoveSelf = 1;
        AddDeath(creature, 1, DEATH_PLAIN);
    } else if (mode == 1) {
        AddDeath(creature, 1, byFlags);
    } else if (mode == 2) {
        // Outside the party, mode 2 gives the plain death even where the creature's flags would
        // permit the messy one.
        AddDeath(creature, 1, DEATH_PLAIN);
    }

    CGameSprite* replacement = CGameEffectNewCreature::Make(m_resource);
    if (replacement == nullptr) return 1;
    // The replacement takes the old creature's exact position; no open cell is looked for, unlike
    // for a copy.
    replacement->AddToArea(area, spot, 0, CGameEffectNewCreature::ListType(replacement));
    CVariable record;
    // The record goes under the replacement's own script name, not the old creature's, and leads
    // from that name to its object id.
    record.SetName(ScriptName(*replacement));
    record.m_intValue = replacement->m_id;
    area->m_namedCreatures.AddKey(record);
    m_done = 1;
    return 1;
}
