// The sound an effect plays at a creature (CGameEffect::PlaySound).
#include "app/ckorvanquorin.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect.h"
#include "net/cmessageareaobject.h"

namespace {

constexpr int EFFECT_SOUND_CHANNEL = 14;

} // namespace

// Stopping comes before the check, so a call with no creature, or with one outside an area, still
// silences what m_sound was playing.
void CGameEffect::PlaySound(const CResRef& sound, CGameSprite* creature) {
    m_sound.Stop();
    if (creature == nullptr || creature->m_pArea == nullptr) return;
    m_sound.SetResRef(sound, 1, 1);
    // Read once the resource is set; its inverse drives both the message and the fire-and-forget
    // setting, so a looping sound gives 0 and any other 1.
    const int looping = m_sound.m_bLooping;
    if (g_pKorvanQuorin != nullptr)
        g_pKorvanQuorin->m_cMessageHandler.AddMessage(
            new CMessagePlaySoundRef(sound, EFFECT_SOUND_CHANNEL, looping != 0 ? 0 : 1, creature->m_id, creature->m_id),
            0);
    m_sound.SetFireForget(looping != 0 ? 0 : 1);
    m_sound.SetChannel(EFFECT_SOUND_CHANNEL, reinterpret_cast<uintptr_t>(creature->m_pArea));
    m_sound.Play(creature->m_pos.x, creature->m_pos.y, creature->m_posZ, 0);
}
