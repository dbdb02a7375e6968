// Reads arbitrary bytes as a built line and as a voice from another machine: a message is taken
// whole or not at all, its texts never longer than the bytes received, and a creature is found
// only through this machine's control table, which holds one creature of the host. The input's
// first byte chooses whether the messages are aimed at it (the pair written after the header);
// a message taken runs. The creature's voice set and the slot table are then drawn from the
// bytes, and a verbal constant read from them runs, and lines of any slot, entry and flags are
// spoken: no entry outside the voice set is ever read.
#include "net/cmessagetext.h"

#include <cstdint>

#include "CreatureWorld.h"
#include "object/cgameobjectarray.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CGameArea* area = fuzzworld::SessionWorld();
    if (size == 0) return 0;
    // A message may have closed the session or queued a reply: each input starts from the same.
    fuzzworld::ResetSession();
    CGameSprite* creature = fuzzworld::HostCreature(area);
    const int32_t id = creature->m_id;
    const std::vector<uint8_t> bytes =
        fuzzworld::Aimed(data + 1, size - 1, CNetwork::SPEC_MSG_HEADER_LENGTH, (data[0] & 1) != 0);
    const auto length = static_cast<uint32_t>(bytes.size());
    CMessageDisplayText line("", "", 0, 0, -1, 0, 0, 5, 5);
    const bool read = line.UnmarshalMessage(bytes.data(), length);
    if (read && static_cast<size_t>(line.m_name.GetLength() + line.m_text.GetLength()) > bytes.size()) __builtin_trap();
    if (!read && (line.m_targetId != 5 || !line.m_text.IsEmpty())) __builtin_trap();
    if (read && line.m_targetId != id && line.m_targetId != -1) __builtin_trap();
    if (read) line.Run();
    CMessagePlaySound voice(0, 0, 9, -1, -1);
    const bool voiced = voice.UnmarshalMessage(bytes.data(), length);
    if (voiced != (voice.m_targetId == id)) __builtin_trap();
    if (!voiced && voice.m_slot != 9) __builtin_trap();
    if (voiced) voice.Run();
    // The voice set and the slot table from the bytes (signed, so rows past the set and negative
    // ones come up).
    const auto byteAt = [&](size_t i) { return data[i % size]; };
    for (int entry = 0; entry < CGameSprite::SOUND_SLOTS; ++entry)
        creature->m_baseStats.m_speech[entry] = (byteAt(entry) & 0x3) == 0 ? 0xFFFFFFFFu : byteAt(entry + 1);
    CRuleTables& rules = g_pKorvanQuorin->m_pObjectGame->m_ruleTables;
    for (int slot = 0; slot < CRuleTables::SPEECH_KIND_COUNT; ++slot) {
        rules.m_speechFirst[slot] = static_cast<int8_t>(byteAt(slot * 2 + 3));
        rules.m_speechCount[slot] = static_cast<int8_t>(byteAt(slot * 2 + 4));
    }
    creature->m_secondarySoundPrefix = (data[0] & 2) != 0 ? "FZ" : "";
    creature->m_nSelectIndex = static_cast<int16_t>(byteAt(5) << 8 | byteAt(6));
    creature->m_nRareIndex = static_cast<int16_t>(byteAt(7) << 8 | byteAt(8));
    creature->m_nSelectionsSinceRare = static_cast<int16_t>(byteAt(9));
    creature->m_nActionIndex = static_cast<int16_t>(byteAt(10) << 8 | byteAt(11));
    creature->m_nActionsSinceRare = static_cast<int16_t>(byteAt(12));
    creature->FetchCommonStrings();
    CMessageVerbalConstant verbal(3, 0, -1, -1);
    const bool spoken = verbal.UnmarshalMessage(bytes.data(), length);
    if (spoken != (verbal.m_targetId == id)) __builtin_trap();
    if (!spoken && verbal.m_entry != 3) __builtin_trap();
    if (spoken) verbal.Run();
    for (size_t i = 1; i + 3 < size && i < 64; i += 4) {
        creature->PlaySound(data[i], data[i + 1] & 1, data[i + 1] & 2, data[i + 1] & 4);
        creature->VerbalConstant(static_cast<int8_t>(data[i + 2]), data[i + 3] & 1);
        if (creature->GetSound(data[i + 3]) < -128) __builtin_trap();
        if (creature->GetLength(static_cast<int8_t>(data[i + 2])) < 0) __builtin_trap();
    }
    creature->m_playedSounds.clear();
    volatile uint32_t sink =
        line.m_nameColor ^ line.m_textColor ^ static_cast<uint32_t>(line.m_marker) ^ line.m_alwaysShow;
    (void)sink;
    g_pKorvanQuorin->m_pObjectGame->m_remoteObjectArray.Delete(id);
    fuzzworld::Drain(area);
    return 0;
}
