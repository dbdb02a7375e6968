// A creature's ties to the party's standing: a paladin or ranger made in character creation falls
// from its class when the reputation drops below its cutoff, and a companion now and then says
// how content it is, leaving the party at its breaking point.
#include <memory>

#include "app/Quorin.h"
#include "app/ckorvanengine.h"
#include "app/ckorvanquorin.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "net/ckorvanmessage.h"
#include "rules/cruletables.h"
#include "screens/vanscreenworld.h"
#include "script/caiobjecttype.h"
#include "script/caitrigger.h"

namespace {

CScreenWorld* World() { return g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pEngineWorld : nullptr; }

// The 0..n - 1 scale of a draw's low 15 bits.
int Scale(int draw, int n) { return static_cast<int>((static_cast<int64_t>(draw & 0x7FFF) * n) >> 15); }

} // namespace

void CGameSprite::CheckReputation(int reputation) {
    const uint32_t flags = m_baseStats.m_flags;
    if ((flags & FLAG_CREATED_CHARACTER) == 0 || (flags & (FLAG_FALLEN_PALADIN | FLAG_FALLEN_RANGER)) != 0) return;
    CVanGame* game = Game();
    if (game == nullptr) return;
    const int16_t standing = static_cast<int16_t>(
        reputation == OWN_REPUTATION ? GetActiveStats().GetAtOffset(CDerivedStats::OFFSET_REPUTATION) : reputation);
    const uint8_t creatureClass = m_typeAI.m_class;
    const uint32_t kit = GetKit();
    uint32_t fallenBit = 0;
    if (creatureClass == CAIObjectType::C_PALADIN) {
        if (standing < REPUTATION_CUTOFF_PALADIN && game->m_ruleTables.CanFall(creatureClass, kit) != 0)
            fallenBit = FLAG_FALLEN_PALADIN;
    } else if (creatureClass == CAIObjectType::C_RANGER) {
        if (standing < REPUTATION_CUTOFF_RANGER && game->m_ruleTables.CanFall(creatureClass, kit) != 0)
            fallenBit = FLAG_FALLEN_RANGER;
    }
    if (fallenBit == 0) return;

    const uint32_t notice = game->m_ruleTables.GetClassFallenNotice(creatureClass, static_cast<int>(kit), flags);
    // Every level the creature has counts as newly gained against a block without levels: the
    // class's abilities go for all of them, and the fallen table's come for the same levels.
    CDerivedStats earlier = m_derivedStats;
    earlier.SetAtOffset(CDerivedStats::OFFSET_LEVEL1, 0);
    earlier.SetAtOffset(CDerivedStats::OFFSET_LEVEL2, 0);
    earlier.SetAtOffset(CDerivedStats::OFFSET_LEVEL3, 0);
    RemoveNewSpecialAbilities(earlier);
    m_baseStats.m_flags |= fallenBit;
    AddNewSpecialAbilities(earlier, 1);
    FeedBack(FEEDBACK_LOSTCLASS, 0, 0, 0, notice, 0, CString());
    m_bEffectsChanged = 1;

    const CString* const saves[] = {&CRuleTables::DEATH, &CRuleTables::WANDS, &CRuleTables::POLY, &CRuleTables::BREATH,
                                    &CRuleTables::SPELL};
    for (int save = 0; save < 5; ++save)
        m_baseStats.m_saveVs[save] = static_cast<uint8_t>(
            game->m_ruleTables.GetSavingThrow(m_startTypeAI, GetActiveStats(), m_baseStats.m_CON, *saves[save]));
    m_bEffectsChanged = 1;
    ProcessEffectList(1);

    if (game->GetCharacterPortraitNum(m_id) == -1) return;
    if (g_pKorvanQuorin != nullptr) {
        if (auto* engine = dynamic_cast<CKorvanEngine*>(g_pKorvanQuorin->GetActiveEngine()))
            engine->UpdateCharacterStatus(m_id);
    }
    if (InMultiplayerSession() && g_pKorvanQuorin != nullptr) {
        for (int slot = 0; slot < CVanGame::MAX_PARTY; ++slot)
            if (game->GetCharacterSlot(slot) == m_id)
                g_pKorvanQuorin->m_cKorvanMessage.BroadcastUpdateCharacterSlot(0, slot, 0);
    }
}

// The reaction line of the slot joins the world screen's queue unless this creature already has
// one waiting; every line of another speaker already waiting halves the chance.
static void QueueReaction(CGameSprite& creature, CScreenWorld& world, uint8_t slot, int delay) {
    for (const std::unique_ptr<CDeathSound>& waiting : world.m_lDeathSounds) {
        if (waiting->m_speakerId == creature.m_id) return;
        if ((CGameSprite::Random() & 0x4000) != 0) return;
    }
    const int16_t sound = creature.GetSound(slot);
    world.m_lDeathSounds.push_back(
        std::make_unique<CDeathSound>(creature.GetLength(sound) + delay, creature.m_id, sound, 0, nullptr));
}

static bool BreakingAllowed(const CGameSprite& creature, const CVanGame& game) {
    return game.m_bExpansionCampaign == 0 && !creature.HasEffectOfType(CGameSprite::OPCODE_IGNORE_REPUTATION_BREAK);
}

void CGameSprite::CheckHappiness() {
    CVanGame* game = Game();
    CScreenWorld* world = World();
    if (game == nullptr || world == nullptr) return;
    // The same conditions as for taking the player's orders, on the creature's own machine.
    if (Orderable(0) == 0) return;
    if (m_id == game->GetProtagonist() || (m_baseStats.m_flags & FLAG_CREATED_CHARACTER) != 0) return;

    const int first = Random();
    int gate = game->m_bExpansionCampaign != 0 ? Scale(Random(), 100000) : Scale(first, 40000);
    if (m_bHappinessChanged != 0) gate = static_cast<int>((static_cast<int64_t>(Random() & 0x7FFF) * 3) >> 14);
    const int delay = Scale(Random(), 300);
    if (gate != 0) return;

    const int16_t now = m_nHappiness;
    const int16_t before = m_nPreviousHappiness;
    bool breaking = false;
    if (m_bHappinessChanged != 0) {
        m_bHappinessChanged = 0;
        if (now > before) {
            QueueReaction(*this, *world, SOUND_HAPPY, delay);
        } else if (now < before) {
            if (now <= UNHAPPY_BREAKING_BOUNDARY && BreakingAllowed(*this, *game))
                breaking = true;
            else
                QueueReaction(*this, *world,
                              now <= UNHAPPY_ANGRY_BOUNDARY ? SOUND_UNHAPPY_SERIOUS : SOUND_UNHAPPY_ANNOYED, delay);
        }
    } else {
        if (now <= UNHAPPY_BREAKING_BOUNDARY && BreakingAllowed(*this, *game))
            breaking = true;
        else if (now <= UNHAPPY_ANGRY_BOUNDARY)
            QueueReaction(*this, *world, SOUND_UNHAPPY_SERIOUS, delay);
        else if (now <= UNHAPPY_ANNOYED_BOUNDARY)
            QueueReaction(*this, *world, SOUND_UNHAPPY_ANNOYED, delay);
        else if (now >= HAPPY_HAPPY_BOUNDARY)
            QueueReaction(*this, *world, SOUND_HAPPY, delay);
    }
    if (!breaking) return;

    // Its earlier lines give way to the last one, which carries the trigger its scripts answer.
    std::erase_if(world->m_lDeathSounds,
                  [this](const std::unique_ptr<CDeathSound>& waiting) { return waiting->m_speakerId == m_id; });
    const int16_t sound = GetSound(SOUND_UNHAPPY_BREAKING_POINT);
    world->m_lDeathSounds.push_back(std::make_unique<CDeathSound>(GetLength(sound) + delay, m_id, sound, 0,
                                                                  new CAITrigger(CAITrigger::BREAKINGPOINT, 0)));
    LeaveParty();
}
