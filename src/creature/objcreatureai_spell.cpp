// The creature's spell actions: a memorised spell cast at an object (SPELL, SPELLNODEC) or at a
// point (SPELLPOINT, SPELLPOINTNODEC). One cast runs over successive ticks: turn, approach
// into range and sight, wait for the previous casting round, load the spell and use up its
// memorised copy, show the casting for the casting time, then release it: failure rolls,
// feedback, the wild surge, the projectile with the ability's effects and the cast triggers.
#include <algorithm>
#include <cstdlib>

#include "animation/objanimation.h"
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "creature/cspell.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect.h"
#include "fx/cprojectile.h"
#include "game/vangame.h"
#include "net/cmessageai.h"
#include "net/cmessagecreature.h"
#include "object/cwildsurge.h"

namespace {

// Spell header flags the casting tests.
constexpr uint32_t FLAG_IGNORES_SIGHT = 0x800;
constexpr uint32_t FLAG_OUTDOORS_ONLY = 0x2000;
constexpr uint32_t FLAG_NO_FAILURE = 0x4000;
constexpr uint32_t FLAG_NO_SURGE = 0x8000;
constexpr uint32_t FLAG_NOT_IN_COMBAT = 0x10000;
constexpr uint32_t FLAG_IGNORES_INVISIBILITY = 0x01000000;
constexpr uint32_t FLAG_CASTABLE_SILENCED = 0x02000000;
// States of the caster and target.
constexpr uint32_t STATE_IMPROVED_INVISIBLE = 0x400000;
constexpr uint32_t STATE_SILENCED = 0x1000;
// An ability of this target kind is cast from any distance.
constexpr uint8_t TARGET_KIND_PARTY = 3;
constexpr uint16_t RANGE_UNLIMITED = 0xFFFF;
// The area type's outdoor bit.
constexpr uint16_t AREA_OUTDOOR = 0x1;
// Auto-pause reasons.
constexpr uint32_t AUTOPAUSE_TARGET_GONE = 0x20;
constexpr uint32_t AUTOPAUSE_SPELL_CAST = 0x40;
constexpr uint32_t AUTOPAUSE_WILD_SURGE = 0x200;
constexpr uint16_t OPCODE_FORCE_VISIBLE = 136;
constexpr uint16_t OPCODE_DISPEL_SANCTUARY = 160;
constexpr uint16_t OPCODE_CHAOS_SHIELD = 299;
constexpr int16_t TRIGGER_TARGET_UNREACHABLE = 38;
constexpr int16_t TRIGGER_SPELL_CAST_PRIEST = 166;
constexpr int16_t TRIGGER_SPELL_CAST = 145;
constexpr int16_t TRIGGER_SPELL_CAST_INNATE = 167;
constexpr int16_t TRIGGER_SPELL_CAST_ON = 161;
constexpr uint32_t EFFECT_FLAG_GROUP = 0x4;
constexpr uint32_t EFFECT_FLAG_CASTER = 0x8;
// The book's memorised entry is ready to cast.
constexpr uint32_t MEMORIZED_READY = 0x1;
constexpr uint8_t CLASS_SORCERER = 19;
constexpr uint8_t CLASS_SHAMAN = 21;
constexpr uint16_t SPELL_TYPE_INNATE_NO_FEEDBACK = 4;
constexpr uint16_t SPELL_TYPE_OWN_DURATION = 5;

void Post(CMessage* message) {
    if (g_pKorvanQuorin != nullptr)
        g_pKorvanQuorin->m_cMessageHandler.AddMessage(message, 0);
    else
        delete message;
}

CString SpellName(const CAIAction& action) {
    if (!action.m_string1.IsEmpty()) return action.m_string1;
    CString name;
    CGameAIBase::DecodeSpell(action.m_int1, name);
    return name;
}

// The last ability the caster level reaches; -1 when none.
int ChooseAbility(const CSpell& spell, int level) {
    int chosen = -1;
    for (int index = 0; index < spell.GetAbilityCount(); ++index) {
        const Spell_ability_st* ability = spell.GetAbility(index);
        if (ability == nullptr || CSpell::AbilityMinLevel(ability) > level) break;
        chosen = index;
    }
    return chosen;
}

// A permanent effect of the opcode from the creature to itself, in a message.
void SendPermanent(CGameSprite& creature, uint16_t opcode) {
    Item_effect_st block;
    CGameEffect::ClearItemEffect(&block, opcode);
    CGameEffect* effect = CGameEffect::DecodeEffect(&block, creature.m_pos, creature.m_id, CPoint(-1, -1), -1);
    if (effect == nullptr) return;
    effect->m_timing = CGameEffect::EFFECTTYPE_PERMANENT;
    Post(new CMessageAddEffect(effect, CMessage::SEND, 0, creature.m_id, creature.m_id));
}

bool InCutScene(const CGameSprite& creature) {
    const CVanGame* game = Game();
    return creature.m_bInCutScene != 0 || (game != nullptr && game->m_bInCutSceneMode != 0);
}

} // namespace

bool CGameSprite::ConcentrationFailed() const {
    // Without the concentration rule every disturbance breaks the cast.
    return true;
}

int CGameSprite::CheckCastingRange(CSpell* spell, const CPoint& point) {
    if (spell == nullptr || spell->Demand() == nullptr) return 0;
    const int ability = ChooseAbility(*spell, GetCasterLevel(spell, 1));
    if (ability < 0) return 0;
    const uint16_t range = CSpell::AbilityRange(spell->GetAbility(ability));
    if (range == RANGE_UNLIMITED) return 1;
    const int64_t dx = m_pos.x / 16 - point.x / 16;
    const int64_t dy = m_pos.y / 12 - point.y / 12;
    const int64_t reach = static_cast<int64_t>(range) + 2;
    return reach * reach >= dx * dx + dy * dy ? 1 : 0;
}

bool CGameSprite::UseMemorizedSpell(CSpell& spell) {
    const uint16_t type = spell.GetCasterType();
    const int level = static_cast<int>(spell.GetLevel());
    uint16_t book = 2;
    int index = 0;
    if (type == CSpell::TYPE_PRIEST) {
        book = 0;
        index = std::clamp(level, 1, PRIEST_LEVELS) - 1;
    } else if (type == CSpell::TYPE_WIZARD) {
        book = 1;
        index = std::clamp(level, 1, MAGE_LEVELS) - 1;
    }
    const int list = SpellLevelIndex(book, static_cast<uint16_t>(index));
    if (list < 0) return false;
    CTypedPtrList<CPtrList, CCreatureFileMemorizedSpell*>& entries = m_memorizedSpells[list];
    for (POSITION pos = entries.GetHeadPosition(); pos != nullptr;) {
        CCreatureFileMemorizedSpell* entry = entries.GetNext(pos);
        if ((entry->m_flags & MEMORIZED_READY) == 0 || CResRef(entry->m_spellId) != spell.GetResRef()) continue;
        const uint8_t classId = GetAIType()->GetClass();
        if (type == CSpell::TYPE_PRIEST && classId == CLASS_SHAMAN)
            ShamanSpellDecrement(index + 1, CResRef(), 1);
        else if (type == CSpell::TYPE_WIZARD && classId == CLASS_SORCERER)
            SorcererSpellDecrement(index + 1, CResRef(), 1);
        else
            entry->m_flags &= ~MEMORIZED_READY;
        return true;
    }
    return false;
}

int16_t CGameSprite::Spell(CGameAIBase* target) { return CastSpell(target, m_curAction.m_point); }

int16_t CGameSprite::SpellPoint() { return CastSpell(nullptr, m_curAction.m_point); }

int16_t CGameSprite::CastSpell(CGameAIBase* target, const CPoint& point) {
    const int16_t id = m_curAction.m_actionId;
    const bool atPoint = id == CAIAction::SPELLPOINT || id == CAIAction::SPELLPOINTNODEC;
    const bool useCopy = id == CAIAction::SPELL || id == CAIAction::SPELLPOINT;
    const int16_t sequence = m_nSequence;
    const CDerivedStats& stats = GetActiveStats();
    const uint32_t state = stats.GetGeneralState();

    if (m_actionTickCount == 0 && stats.GetAtOffset(CDerivedStats::OFFSET_AURACLEANSING) != 0 &&
        m_nCastingCounter != -1) {
        FeedBack(FEEDBACK_AURA_CLEANSED, 0, 0, 0, 0xFFFFFFFF, 0, CString());
        m_nCastingCounter = -1;
    }
    const CPoint aim = atPoint ? point : (target != nullptr ? target->m_pos : CPoint(-1, -1));
    if (atPoint && GetDirection(aim) != m_nDirection) {
        Post(new CMessageSetDirection(aim, m_id, m_id));
        return ACTION_NORMAL;
    }
    CGameSprite* targetCreature = nullptr;
    if (!atPoint) {
        if (target == nullptr) return ACTION_ERROR;
        if (target->GetObjectType() == TYPE_SPRITE) {
            targetCreature = static_cast<CGameSprite*>(target);
            if (targetCreature->m_active == 0 || targetCreature->m_activeAI == 0 ||
                targetCreature->m_activeImprisonment == 0)
                return ACTION_ERROR;
        }
    }
    const CString name = SpellName(m_curAction);
    if (!CResRef(name).IsValid()) return ACTION_ERROR;
    CSpell checked{CResRef(name)};
    if (checked.Demand() == nullptr) return ACTION_ERROR;
    const uint32_t flags = checked.GetItemFlags();

    if (targetCreature != nullptr && targetCreature != this && (flags & FLAG_IGNORES_INVISIBILITY) == 0 &&
        !GetCanSeeInvisible()) {
        const uint32_t targetState = targetCreature->GetActiveStats().GetGeneralState();
        if ((targetState & (STATE_INVISIBLE | STATE_IMPROVED_INVISIBLE)) != 0 ||
            targetCreature->GetActiveStats().GetAtOffset(CDerivedStats::OFFSET_SANCTUARY) != 0) {
            FeedBack(FEEDBACK_SPELLABORTED_TARGETINVISIBLEORSANCTUARY, 0, 0, 0, 0xFFFFFFFF, 0, CString());
            if (CVanGame* game = Game(); game != nullptr && game->m_lastClickTarget == target->m_id) {
                game->m_lastClickPoint = CPoint(-1, -1);
                game->m_lastClickTarget = -1;
            }
            AutoPause(AUTOPAUSE_TARGET_GONE);
            CAITrigger unreachable(TRIGGER_TARGET_UNREACHABLE, m_curAction.m_object, 0);
            Post(new CMessageSetTrigger(unreachable, m_id, m_id));
            return ACTION_ERROR;
        }
    }
    if (!atPoint && target != this && GetDirection(aim) != m_nDirection) {
        Post(new CMessageSetDirection(aim, m_id, m_id));
        return ACTION_NORMAL;
    }
    if ((state & STATE_SILENCED) != 0 && (flags & FLAG_CASTABLE_SILENCED) == 0 &&
        (!atPoint || m_pSpellInHand == nullptr))
        return ACTION_ERROR;

    // The approach: into range and sight (a point cast checks it on every tick).
    const bool begun = !atPoint && m_bCastingStarted != 0;
    if (!begun) {
        const Spell_ability_st* first = checked.GetAbility(0);
        if (!atPoint && CheckAppropriateTarget(&checked, target) == 0) return ACTION_ERROR;
        if (!atPoint && CSpell::AbilityTargetType(first) == TARGET_KIND_PARTY) {
            Post(new CMessageDropPath(m_id, m_id));
        } else {
            const bool inRange = CheckCastingRange(&checked, aim) != 0;
            const bool seen = (flags & FLAG_IGNORES_SIGHT) != 0 ||
                              (m_pArea != nullptr &&
                               m_pArea->CheckLOS(m_pos, aim, GetVisibleTerrainTable(), 0, GetVisualRange()) != 0);
            if (inRange && seen) {
                if (m_pPath != nullptr) Post(new CMessageDropPath(m_id, m_id));
            } else {
                const int16_t moved = atPoint ? MoveToPoint(aim) : MoveToObject(target);
                if (moved != ACTION_DONE) return moved;
            }
        }
    }
    if (m_nCastingCounter == -1 && !begun) {
        m_bCastingHold = 1;
        m_nCastingCounter = 0;
    }
    if (m_nCastingCounter == 0 && !begun) {
        // The spell comes into hand, and a memorised copy is used up.
        m_pSpellInHand = std::make_unique<CSpell>(CResRef(name));
        m_gameStats.RecordSpellUse(CResRef(name));
        CSpell& spell = *m_pSpellInHand;
        if (spell.Demand() == nullptr) return ACTION_ERROR;
        if (useCopy) {
            CGameArea* area = m_pArea;
            if ((flags & FLAG_NOT_IN_COMBAT) != 0 && area != nullptr &&
                (area->m_combatCounter > 0 || area->m_battleSongCounter > 0)) {
                FeedBack(FEEDBACK_SPELLFAILED_COMBAT, 0, 0, 0, 0xFFFFFFFF, 0, CString());
                m_pSpellInHand.reset();
                return ACTION_ERROR;
            }
        }
        if ((flags & CSpell::FLAG_BREAKS_INVISIBILITY) != 0) {
            if ((state & STATE_INVISIBLE) != 0) SendPermanent(*this, OPCODE_FORCE_VISIBLE);
            if (stats.GetAtOffset(CDerivedStats::OFFSET_SANCTUARY) != 0) SendPermanent(*this, OPCODE_DISPEL_SANCTUARY);
        }
        if (useCopy && !UseMemorizedSpell(spell)) {
            m_pSpellInHand.reset();
            return ACTION_ERROR;
        }
    }
    if (m_pSpellInHand == nullptr)
        return GetAIType()->m_enemyAlly > CAIObjectType::EA_GOODCUTOFF ? ACTION_NORMAL : ACTION_INTERRUPTABLE;
    CSpell& spell = *m_pSpellInHand;

    const bool setup = atPoint ? m_nCastingCounter == 0 : m_bCastingStarted == 0;
    if (setup) m_castCasterLevel = GetCasterLevel(&spell, 1);
    const int abilityIndex = ChooseAbility(spell, m_castCasterLevel);
    if (abilityIndex < 0) return ACTION_ERROR;
    const Spell_ability_st* ability = spell.GetAbility(abilityIndex);
    if (setup) {
        ApplyCastingEffect(&spell, ability, aim);
        if (!atPoint) m_bCastingStarted = 1;
        const int plain = GetCasterLevel(&spell, 0);
        if (plain != m_castCasterLevel)
            FeedBack(FEEDBACK_WILDMAGE_LEVEL, m_castCasterLevel - plain, 0, 0, 0xFFFFFFFF, 0, CString());
    }

    const int time = 10 * stats.GetCastingTime(CSpell::AbilityCastingTime(ability));
    if (m_nCastingCounter < time) {
        if (m_bDisturbed != 0 && ConcentrationFailed()) {
            FeedBack(FEEDBACK_SPELLFAILED_CASTFAILURE, 0, 0, 0, 0xFFFFFFFF, 0, CString());
            return ACTION_DONE;
        }
        const int frame = m_animation != nullptr ? m_animation->GetCastFrame() : 0;
        if (sequence != SEQ_CONJURE && m_nCastingCounter < time - frame) {
            Post(new CMessageSetSequence(SEQ_CONJURE, m_id, m_id));
            return ACTION_NORMAL;
        }
        if (sequence != SEQ_CAST && m_nCastingCounter >= time - frame) {
            Post(new CMessageSetSequence(SEQ_CAST, m_id, m_id));
            ApplyCastingEffectPost(&spell, ability);
        }
        return ACTION_NORMAL;
    }

    // The release: the failure tests first, all of them.
    const int16_t failed = atPoint ? ACTION_ERROR : ACTION_DONE;
    const int roll = static_cast<int>(((rand() & 0x7FFF) * 25) >> 13);
    const uint16_t type = spell.GetCasterType();
    bool failure = false;
    if ((flags & FLAG_NO_FAILURE) == 0 && !InCutScene(*this)) {
        const short failureStat = type == CSpell::TYPE_WIZARD   ? CDerivedStats::OFFSET_SPELLFAILUREMAGE
                                  : type == CSpell::TYPE_PRIEST ? CDerivedStats::OFFSET_SPELLFAILUREPRIEST
                                                                : CDerivedStats::OFFSET_SPELLFAILUREINNATE;
        if (stats.GetAtOffset(failureStat) > roll) {
            FeedBack(stats.GetAtOffset(CDerivedStats::OFFSET_DEADMAGIC) != 0 ? FEEDBACK_SPELLFAILED_CASTFAILUREDEAD
                                                                             : FEEDBACK_SPELLFAILED_CASTFAILURE,
                     0, 0, 0, 0xFFFFFFFF, 0, CString());
            failure = true;
        }
    }
    const CString area = m_pArea != nullptr ? m_pArea->m_resRef.GetResRefStr() : CString();
    if (spell.GetResRef() == CResRef("SPIN649")) {
        if (area == "AR4500" || area == "AR6200") {
            FeedBack(FEEDBACK_SPELLFAILED_POCKETPLANE, 0, 0, 0, 0xFFFFFFFF, 0, CString());
            failure = true;
        } else if (area == "AR3020") {
            FeedBack(FEEDBACK_SPELLFAILED_POCKETPLANE_WATCHERS, 0, 0, 0, 0xFFFFFFFF, 0, CString());
            failure = true;
        }
    }
    if ((flags & FLAG_OUTDOORS_ONLY) != 0 && m_pArea != nullptr && (m_pArea->m_header.m_areaType & AREA_OUTDOOR) == 0) {
        FeedBack(FEEDBACK_SPELLFAILED_INDOORS, 0, 0, 0, 0xFFFFFFFF, 0, CString());
        if (m_bDisturbed != 0 && ConcentrationFailed())
            FeedBack(FEEDBACK_SPELLFAILED_CASTFAILURE, 0, 0, 0, 0xFFFFFFFF, 0, CString());
        return failed;
    }
    if (m_bDisturbed != 0 && ConcentrationFailed()) {
        FeedBack(FEEDBACK_SPELLFAILED_CASTFAILURE, 0, 0, 0, 0xFFFFFFFF, 0, CString());
        return failed;
    }
    if (failure) return failed;

    // The release: success.
    FeedBack(FEEDBACK_SPELL, type == SPELL_TYPE_INNATE_NO_FEEDBACK ? 0 : 1, 0, 0, spell.GetGenericName(), 0,
             targetCreature != nullptr && !atPoint ? targetCreature->GetName(0) : CString());
    if (sequence != SEQ_CAST) {
        Post(new CMessageSetSequence(SEQ_CAST, m_id, m_id));
        ApplyCastingEffectPost(&spell, ability);
    }
    const bool surgeConsidered =
        CWildSurge::m_curSurgeNum != 0 ||
        ((static_cast<uint32_t>(GetKitMask()) & KIT_WILDMAGE) != 0 && m_surgeRoll == SURGE_ROLL_SURGES) ||
        stats.GetAtOffset(CDerivedStats::OFFSET_FORCESURGE) != 0;
    if (surgeConsidered && (flags & (FLAG_NO_FAILURE | FLAG_NO_SURGE)) == 0 && !InCutScene(*this)) {
        if (stats.GetAtOffset(CDerivedStats::OFFSET_CHAOSSHIELD) > 0) {
            FeedBack(FEEDBACK_WILDSURGE_AVERTED_CHAOS_SHIELD, 0, 0, 0, 0xFFFFFFFF, 0, CString());
            m_timedEffects.ModifyAllOfType(OPCODE_CHAOS_SHIELD, -1, 1, 0, 0, 0);
            m_equippedEffects.ModifyAllOfType(OPCODE_CHAOS_SHIELD, -1, 1, 0, 0, 0);
        } else {
            WildSpell(&spell, atPoint ? nullptr : target, aim, stats.GetAtOffset(CDerivedStats::OFFSET_FORCESURGE));
            AutoPause(AUTOPAUSE_SPELL_CAST);
            AutoPause(AUTOPAUSE_WILD_SURGE);
            return ACTION_DONE;
        }
    }

    const uint16_t range = CSpell::AbilityRange(ability);
    const uint16_t number = !atPoint && range == RANGE_UNLIMITED ? RANGE_UNLIMITED : CSpell::AbilityProjectile(ability);
    CProjectile* projectile = CProjectile::DecodeProjectile(number, this);
    int percent = 100;
    if (type == CSpell::TYPE_WIZARD) percent = stats.GetAtOffset(CDerivedStats::OFFSET_SPELLDURATIONMODMAGE);
    if (type == CSpell::TYPE_PRIEST) percent = stats.GetAtOffset(CDerivedStats::OFFSET_SPELLDURATIONMODPRIEST);
    if (type == SPELL_TYPE_OWN_DURATION) percent = stats.GetSpellDurationModOther();
    const bool scaled = type == CSpell::TYPE_WIZARD || type == CSpell::TYPE_PRIEST || type == SPELL_TYPE_OWN_DURATION;
    const int32_t targetId = atPoint ? -1 : target->m_id;
    const uint16_t effects = CSpell::AbilityEffectCount(ability);
    for (int index = 0; index < effects; ++index) {
        CGameEffect* effect = spell.GetAbilityEffect(abilityIndex, index, this);
        if (effect == nullptr) continue;
        effect->m_sourcePoint = m_pos;
        effect->m_sourceId = m_id;
        effect->m_targetId = targetId;
        effect->m_targetPoint = aim;
        effect->m_casterLevel = m_castCasterLevel;
        if (scaled && effect->m_timing == CGameEffect::EFFECTTYPE_TIME)
            effect->m_duration = static_cast<int32_t>(static_cast<uint32_t>(effect->m_duration) *
                                                      static_cast<uint32_t>(std::max(percent, 0)) / 100u);
        DeliverSpellEffect(effect, projectile, target, atPoint);
    }
    const int height = projectile->DetermineHeight(this);
    Post(new CMessageFireProjectile(projectile->m_projectileType, targetId, aim, height, m_id, m_id));
    projectile->Fire(m_pArea, m_id, targetId, aim, height, 0);

    // Everyone within hearing learns of the cast; the target that it was cast at it.
    const int16_t triggerId = type == CSpell::TYPE_PRIEST   ? TRIGGER_SPELL_CAST_PRIEST
                              : type == CSpell::TYPE_WIZARD ? TRIGGER_SPELL_CAST
                                                            : TRIGGER_SPELL_CAST_INNATE;
    CString spellName = spell.GetResRef().GetResRefStr();
    const int code = EncodeSpell(spellName, spell.GetLevel());
    CAITrigger cast(triggerId, *GetAIType(), code);
    cast.m_string1 = spellName;
    if (m_pArea != nullptr) {
        CList<int32_t, int32_t> listeners;
        m_pArea->GetAllInRange(m_pos, CAIObjectType::ANYONE, GetHelpRange(), GetTerrainTable(), listeners, 0, 1);
        m_pArea->GetAllInRangeBack(m_pos, CAIObjectType::ANYONE, GetHelpRange(), GetTerrainTable(), listeners, 0, 1, 1);
        for (POSITION pos = listeners.GetHeadPosition(); pos != nullptr;)
            Post(new CMessageSetTrigger(cast, m_id, listeners.GetNext(pos)));
        if (m_pArea->m_areaAIId != -1) Post(new CMessageSetTrigger(cast, m_id, m_pArea->m_areaAIId));
    }
    if (!atPoint) {
        if (const CVanGame* game = Game(); game != nullptr && game->m_gameObjectId != -1)
            Post(new CMessageSetTrigger(cast, m_id, game->m_gameObjectId));
        Post(new CMessageSetTrigger(CAITrigger(TRIGGER_SPELL_CAST_ON, *GetAIType(), code), m_id, target->m_id));
    }
    AutoPause(AUTOPAUSE_SPELL_CAST);
    AutoPause(AUTOPAUSE_WILD_SURGE);
    return ACTION_DONE;
}

void CGameSprite::DeliverSpellEffect(CGameEffect* effect, CProjectile* projectile, CGameAIBase* target, bool atPoint) {
    CGameArea* area = m_pArea;
    const CVanGame* game = Game();
    switch (effect->m_target) {
    case 1:
        effect->m_flags |= EFFECT_FLAG_CASTER;
        Post(new CMessageAddEffect(effect, CMessage::SEND, 0, m_id, m_id));
        return;
    case 2:
        if (!atPoint && target == this && projectile->m_bSkipCaster == 0) {
            const CAIObjectType selector = projectile->GetTargetType();
            if (GetAIType()->OfType(&selector, 0, 0, 0)) effect->m_flags |= EFFECT_FLAG_CASTER;
        }
        projectile->AddEffect(effect);
        return;
    case 9:
        effect->m_flags |= EFFECT_FLAG_CASTER;
        projectile->AddEffect(effect);
        return;
    case 3:
        effect->m_flags |= EFFECT_FLAG_GROUP;
        ApplyEffectToParty(effect);
        break;
    case 4:
    case 5:
    case 8:
        effect->m_flags |= EFFECT_FLAG_GROUP;
        if (area != nullptr)
            area->ApplyEffect(effect, effect->m_target == 5 ? 1 : 0, 0, 0, effect->m_target == 8 ? this : nullptr);
        break;
    case 6:
        effect->m_flags |= EFFECT_FLAG_GROUP;
        if (game != nullptr && game->GetCharacterPortraitNum(m_id) != -1)
            ApplyEffectToParty(effect);
        else if (area != nullptr)
            area->ApplyEffect(effect, 0, 1, GetAIType()->m_specifics, nullptr);
        break;
    case 7:
        effect->m_flags |= EFFECT_FLAG_GROUP;
        // A point has no group.
        if (!atPoint && area != nullptr && target != nullptr)
            area->ApplyEffect(effect, 0, 1, target->GetAIType()->m_specifics, nullptr);
        break;
    default:
        break;
    }
    delete effect;
}
