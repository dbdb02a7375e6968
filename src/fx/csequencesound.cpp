/*
 * Picks one sound at random from a list that owns its entries and plays it at most once per pick.
 * PickSound must come first: it sets the index and clears the played flag that PlaySound then
 * checks for the frames it is given.
 */
#include "fx/csequencesound.h"

#include "audio/QuSound.h"
#include "core/QuDimm.h"
#include "creature/objcreature.h"

#include <cstdint>
#include <cstdlib>

CSequenceSoundList::~CSequenceSoundList() { Clear(); }

CSequenceSound* CSequenceSoundList::At(int index) const {
    if (index < 0) return nullptr;
    int position = 0;
    for (POSITION pos = GetHeadPosition(); pos != nullptr; ++position) {
        CSequenceSound* entry = GetNext(pos);
        if (position == index) return entry;
    }
    return nullptr;
}

void CSequenceSoundList::Clear() {
    while (!IsEmpty())
        delete RemoveHead();
    // The old index would refer to a deleted entry.
    m_chosen = -1;
}

void CSequenceSoundList::PickSound() {
    m_bPlayed = false;
    const int count = GetCount();
    if (count <= 0) {
        m_chosen = -1;
        return;
    }
    const int r = (RANDOM != nullptr ? RANDOM() : rand()) & 0x7FFF;
    // With 3 entries, r = 20000 gives 1 and the largest r, 32767, gives 2, so the index stays
    // below the count.
    m_chosen = static_cast<int>(static_cast<int64_t>(count) * r / 32768);
}

bool CSequenceSoundList::PlaySound(int32_t frame, CGameSprite* sprite) {
    if (m_bPlayed) return true;
    if (sprite == nullptr) return false;
    m_channel = sprite->GetChannel();
    const CSequenceSound* entry = At(m_chosen);
    if (entry == nullptr || entry->m_soundRef == "") return false;
    if (frame != -1 && frame != entry->m_frame) return false;
    CSound sound;
    sound.SetResRef(entry->m_soundRef, 1, 1);
    if (sound.GetRes() == nullptr) return false;
    sound.SetPitchVariance(PITCH_VARIANCE);
    sound.SetVolumeVariance(VOLUME_VARIANCE);
    sound.SetChannel(m_channel, reinterpret_cast<uintptr_t>(sprite->m_pArea));
    // The sound object is local and ends with this call, so one that does not loop is set to
    // finish unattended.
    if (sound.GetLooping() == 0) sound.SetFireForget(1);
    sound.Play(sprite->m_pos.x, sprite->m_pos.y, 0, 0);
    m_bPlayed = true;
    return true;
}
