// Reads arbitrary bytes as a built line and as a voice from another machine: a message is taken
// whole or not at all, its texts never longer than the bytes received, and a creature is found
// only through this machine's control table, which holds one creature of the host. The input's
// first byte chooses whether the messages are aimed at it (the pair written after the header);
// a message taken runs.
#include "net/cmessagetext.h"

#include <cstdint>

#include "CreatureWorld.h"
#include "object/cgameobjectarray.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CGameArea* area = fuzzworld::SessionWorld();
    if (size == 0) return 0;
    CGameSprite* creature = fuzzworld::HostCreature(area);
    const int32_t id = creature->m_id;
    const std::vector<uint8_t> bytes = fuzzworld::Aimed(data + 1, size - 1, CNetwork::SPEC_MSG_HEADER_LENGTH,
                                                        (data[0] & 1) != 0);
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
    volatile uint32_t sink =
        line.m_nameColor ^ line.m_textColor ^ static_cast<uint32_t>(line.m_marker) ^ line.m_alwaysShow;
    (void)sink;
    g_pKorvanQuorin->m_pObjectGame->m_remoteObjectArray.Delete(id);
    fuzzworld::Drain(area);
    return 0;
}
