// The party's spoken reactions to a death, queued behind each other on the world screen.
#include <cstdlib>
#include <cstring>
#include <memory>

#include "app/ckorvanquorin.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "object/cgameobjectarray.h"
#include "rules/cruletables.h"
#include "screens/vanscreenworld.h"

namespace {

CString UpperScriptName(const CGameSprite& creature) {
    char name[sizeof(creature.m_scriptName) + 1] = {};
    std::memcpy(name, creature.m_scriptName, sizeof(creature.m_scriptName));
    CString upper(name);
    upper.MakeUpper();
    return upper;
}

CGameSprite* Member(int32_t id) {
    CGameObject* object = nullptr;
    if (CGameObjectArray::GetShare(id, &object) != CGameObjectArray::SUCCESS) return nullptr;
    return dynamic_cast<CGameSprite*>(object);
}

void Queue(CScreenWorld& world, CGameSprite& speaker, uint8_t slot) {
    const int16_t sound = speaker.GetSound(slot);
    world.m_lDeathSounds.push_back(
        std::make_unique<CDeathSound>(speaker.GetLength(sound), speaker.m_id, sound, 0, nullptr));
}

} // namespace

void CScreenWorld::StartDeathReaction(const CString& deadScriptName) {
    CVanGame* game = Game();
    if (game == nullptr) return;
    // Reactions to several deaths wait behind each other, the first behind a pause.
    if (m_lDeathSounds.empty())
        m_lDeathSounds.push_back(std::make_unique<CDeathSound>(DEATH_SOUND_DELAY, -1, -1, 1, nullptr));
    CString dead(deadScriptName);
    dead.MakeUpper();
    bool specific = false;
    for (int slot = 0; slot < game->m_nCharacters; ++slot) {
        CGameSprite* member = Member(game->m_characterPortraits[slot]);
        if (member == nullptr || member->Orderable(0) == 0) continue;
        const CString name = UpperScriptName(*member);
        if (name == dead) continue;
        if (game->m_ruleTables.m_deathSounds.GetAt(dead, name) != CRuleTables::DEATH_SOUND_ENABLED) continue;
        Queue(*this, *member, CGameSprite::SOUND_REACT_TO_DIE_SPECIFIC);
        specific = true;
    }
    if (specific || game->m_nCharacters <= 0) return;
    const int pick = static_cast<int>((static_cast<int64_t>(std::rand() & 0x7FFF) * game->m_nCharacters) >> 15);
    CGameSprite* member = Member(game->m_characterPortraits[pick]);
    if (member == nullptr || member->Orderable(0) == 0 || UpperScriptName(*member) == dead) return;
    Queue(*this, *member, CGameSprite::SOUND_REACT_TO_DIE_GENERAL);
}
