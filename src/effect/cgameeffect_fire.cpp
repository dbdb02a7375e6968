// Spells that effects cast: the ability the caster level picks, each of its effects handed to its
// target the way the effect's target code asks, the cast's feedback line and the projectile that
// carries the rest.
#include <SDL.h>

#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "creature/cspell.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect.h"
#include "effect/cgameeffectnesting.h"
#include "fx/cprojectile.h"
#include "game/vangame.h"
#include "net/cmessagecreature.h"
#include "object/cgameobjectarray.h"
#include "screens/vanscreencharacter.h"
#include "screens/vanscreencreatechar.h"
#include "script/caiobjecttype.h"

namespace {

// Delivery flags added to m_flags.
constexpr uint32_t DELIVERED_IGNORES_RESISTANCE = 0x2;
constexpr uint32_t DELIVERED_TO_MANY = 0x4;
// Set for target codes 1 and 9. Code 2 sets neither this flag nor DELIVERED_TO_MANY.
constexpr uint32_t DELIVERED_TO_ONE = 0x8;
constexpr int32_t OPCODE_DAMAGE = 12;

// While a character is being looked at or made, fired spells take hold at once.
bool CharacterScreenActive() {
    if (g_pKorvanQuorin == nullptr) return false;
    const CWarp* active = g_pKorvanQuorin->GetActiveEngine();
    // Without this test, a null active engine would compare equal to a screen that is also null.
    if (active == nullptr) return false;
    const CWarp* record = g_pKorvanQuorin->GetEngineCharacter();
    const CWarp* creation = g_pKorvanQuorin->GetEngineCreateChar();
    return active == record || active == creation;
}

} // namespace

// Loads the spell, chooses one ability, hands out its effects one by one, then prints the feedback
// line and launches the projectile. A null creature, too deep a nesting or a spell without
// abilities ends it before any effect is delivered.
void CGameEffect::FireSpell(const CResRef& spell, CGameSprite* creature, uint32_t damageAmount, uint32_t casterLevel,
                            int32_t projectileSourceId) {
    if (creature == nullptr) return;
    // Spells whose effects fire spells again (a spell firing itself at its own caster) would
    // nest without end; the one nesting limit of effects within effects stops them.
    const CGameEffectNesting level("Spell", spell);
    if (!level.Entered()) return;

    // This writes to the firing effect itself, so the target stays set after the call; the spell's
    // effects below take the same id.
    if (m_targetId == -1) m_targetId = creature->m_id;
    CGameObject* source = nullptr;
    if (m_sourceId != -1 && CGameObjectArray::GetShare(m_sourceId, &source) != CGameObjectArray::SUCCESS)
        source = nullptr;
    CGameSprite* caster = dynamic_cast<CGameSprite*>(source);
    // A source that is gone or is no sprite leaves the creature to stand in as caster. The caster
    // is used for the feedback line alone; the effects keep m_sourceId.
    if (caster == nullptr) caster = creature;

    CSpell resource(spell);
    const int count = resource.GetAbilityCount();
    if (count <= 0) return;
    int chosen = 0;
    // Takes the last ability before the first one whose minimum level is too high, so the
    // abilities must be in rising order. With minimum levels 1, 5 and 10, caster level 7 picks
    // index 1. If even the first is too high, index 0 is still used.
    for (int index = 0; index < count; ++index) {
        if (CSpell::AbilityMinLevel(resource.GetAbility(index)) > casterLevel) break;
        chosen = index;
    }
    const Spell_ability_st* ability = resource.GetAbility(chosen);
    const uint16_t number = CSpell::AbilityProjectile(ability);
    CProjectile* projectile = number != 0 ? CProjectile::DecodeProjectile(number, creature) : nullptr;
    // On a character screen this is false even with a projectile, so the effects go directly onto
    // the creature.
    const bool carried = projectile != nullptr && !CharacterScreenActive();
    CGameArea* area = creature->m_pArea;
    const CVanGame* game = Game();

    auto direct = [&](CGameEffect* effect) { creature->AddEffect(effect, CGameAIBase::EFFECT_LIST_TIMED, 0, 1); };
    auto everyone = [&](CGameEffect* effect, int excludeParty, int matchSpecifics, CGameObject* except) {
        if (area != nullptr)
            area->ApplyEffect(effect, excludeParty, matchSpecifics, creature->GetAIType()->m_specifics, except);
    };
    const int effects = CSpell::AbilityEffectCount(ability);
    for (int index = 0; index < effects; ++index) {
        CGameEffect* effect = resource.GetAbilityEffect(chosen, index, creature);
        if (effect == nullptr) continue;
        effect->m_sourcePoint = creature->m_pos;
        effect->m_targetPoint = creature->m_pos;
        effect->m_targetId = m_targetId;
        effect->m_sourceId = m_sourceId;
        // A zero damageAmount leaves the spell's own damage as it is; another value replaces the
        // first parameter of its damage effects only.
        if (damageAmount != 0 && effect->m_opcode == OPCODE_DAMAGE)
            effect->m_param1 = static_cast<int32_t>(damageAmount);
        // Each branch must settle who owns the effect: codes 1, 2 and 9 pass the pointer on, while
        // the area and party codes and the default delete it here.
        switch (effect->m_target) {
        case 1:
            effect->m_flags |= DELIVERED_TO_ONE;
            // Code 1 goes by message straight to the target and does not ride on the projectile,
            // unlike codes 2 and 9.
            if (carried)
                CGameAIBase::Post(new CMessageAddEffect(effect, CMessage::SEND, 0, m_sourceId, m_targetId));
            else
                direct(effect);
            break;
        case 2: {
            // Resistance is ignored when there is no projectile, or when the projectile does not
            // skip its caster and the creature matches its target type.
            bool ignores = projectile == nullptr;
            if (!ignores && projectile->m_bSkipCaster == 0) {
                const CAIObjectType selector = projectile->GetTargetType();
                ignores = creature->GetAIType()->OfType(&selector, 0, 0, 0);
            }
            if (ignores) effect->m_flags |= DELIVERED_IGNORES_RESISTANCE;
            if (carried)
                projectile->AddEffect(effect);
            else
                direct(effect);
            break;
        }
        case 9:
            effect->m_flags |= DELIVERED_TO_ONE;
            if (carried)
                projectile->AddEffect(effect);
            else
                direct(effect);
            break;
        case 3:
        case 4:
        case 5:
        case 6:
        case 7:
        case 8: {
            effect->m_flags |= DELIVERED_TO_MANY;
            int target = effect->m_target;
            // Code 6 becomes 3 when the target is in the party and 7 otherwise, also when there is
            // no game. Only the local copy changes; the effect keeps its 6.
            if (target == 6) target = game != nullptr && game->GetCharacterPortraitNum(m_targetId) != -1 ? 3 : 7;
            if (target == 3)
                creature->ApplyEffectToParty(effect);
            else if (target == 4)
                everyone(effect, 0, 0, nullptr);
            else if (target == 5)
                everyone(effect, 1, 0, nullptr);
            else if (target == 7)
                everyone(effect, 0, 1, nullptr);
            else
                everyone(effect, 0, 0, creature);
            // The party and the area took copies.
            delete effect;
            break;
        }
        default:
            delete effect;
            break;
        }
    }

    const uint32_t name = resource.GetGenericName();
    if (name != 0xFFFFFFFF) caster->FeedBack(CGameSprite::FEEDBACK_SPELL, 0, 0, 0, name, 0, creature->GetName(0));

    // The launch comes after the loop, so that the effects added there are aboard. The message and
    // the local shot share one height and one starting position.
    if (projectile != nullptr) {
        const int height = projectile->DetermineHeight(creature);
        CGameAIBase::Post(new CMessageFireProjectile(projectile->m_projectileType, m_targetId, creature->m_pos, height,
                                                     projectileSourceId, projectileSourceId));
        projectile->Fire(area, projectileSourceId, m_targetId, creature->m_pos, height, 0);
    }
}
