// Reads arbitrary bytes as a creature's colour lists: the first byte picks a split point, the
// bytes before it are unmarshalled as a colour-range list and those after it as a colour-effect
// list (both appended to an entry already held), and the whole input is read as a colour-update
// body from another machine, which names no creature known here. Both lists are then replayed on
// a creature whose animation records every colour call. Last, the two parts go as a well-formed
// colour-update body naming that creature under another machine's id: it is read whole (the
// same numbers of entries) and run on the creature, which by then has the animation of the id
// the last byte (its family) and the first make, so that the lists reach that family's own
// colour ranges and effects.
#include <cstdint>
#include <cstring>
#include <vector>

#include "CreatureWorld.h"
#include "ReceivedMessage.h"
#include "animation/objanimation.h"
#include "app/ckorvanquorin.h"
#include "creature/objcreature.h"
#include "effect/ccolorranges.h"
#include "game/vangame.h"
#include "net/cmessagecreature.h"
#include "object/cgameobjectarray.h"

namespace {

volatile uint32_t g_sink;

constexpr int32_t PEER = 3;
constexpr int32_t PEER_OBJECT = 0x1234;

void PutU32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

class CRecordingAnimation : public CGameAnimationType {
  public:
    void SetColorRange(int range, uint8_t colour) override { m_calls += static_cast<uint32_t>(range + colour); }
    void SetColorEffect(uint8_t type, uint8_t range, uint32_t rgb, uint8_t period) override {
        m_calls += type + range + rgb + period;
    }
    void ClearColorEffectsAll() override { ++m_clears; }
    uint32_t m_calls = 0;
    uint32_t m_clears = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CGameArea* area = fuzzworld::CreatureWorld();
    if (size == 0) return 0;
    const size_t split = data[0] < size ? data[0] : size - 1;
    CColorRanges ranges;
    ranges.AddTail(CColorRange{0x21, 9});
    ranges.Unmarshal(data + 1, static_cast<unsigned int>(split));
    CColorEffects effects;
    effects.AddTail(CColorEffect{});
    effects.Unmarshal(data + 1 + split, static_cast<unsigned int>(size - 1 - split));
    if (ranges.GetCount() != 1 + static_cast<int>(split / 2)) __builtin_trap();
    if (effects.GetCount() != 1 + static_cast<int>((size - 1 - split) / 12)) __builtin_trap();
    if (ranges.m_entries[0].m_range != 0x21) __builtin_trap();

    unsigned char* bytes = nullptr;
    const unsigned int length = ranges.Marshal(&bytes);
    CColorRanges again;
    again.Unmarshal(bytes, length);
    delete[] bytes;
    if (again.GetCount() != ranges.GetCount()) __builtin_trap();

    CMessageColorUpdate message(nullptr, 5, 5);
    // No creature of another machine is known here, so no body is taken.
    if (fuzzReadReceived(message, data, static_cast<uint32_t>(size), 3) || !message.m_colorRanges.IsEmpty())
        __builtin_trap();

    static const uint8_t noImage[1] = {0};
    auto* creature = new CGameSprite(noImage, 0, 0, 0xFFFFFFFF, 0, 0, 0x7FFFFFFF, CPoint(100, 100), 0, 0);
    creature->AddToArea(area, CPoint(100, 100), 0, CGameObject::LIST_FRONT);
    delete creature->m_animation;
    auto* animation = new CRecordingAnimation();
    creature->m_animation = animation;
    ranges.Apply(creature);
    effects.Apply(creature);
    if (animation->m_clears != 1) __builtin_trap();
    g_sink = animation->m_calls;

    CVanGame* game = g_pKorvanQuorin->m_pObjectGame;
    game->m_remoteObjectArray.Add(PEER, PEER_OBJECT, creature->m_id, 0);
    std::vector<uint8_t> body;
    PutU32(body, PEER);
    PutU32(body, PEER_OBJECT);
    PutU32(body, static_cast<uint32_t>(split));
    body.insert(body.end(), data + 1, data + 1 + split);
    PutU32(body, static_cast<uint32_t>(size - 1 - split));
    body.insert(body.end(), data + 1 + split, data + size);
    CMessageColorUpdate update(nullptr, 5, 5);
    if (!fuzzReadReceived(update, body.data(), body.size(), PEER)) __builtin_trap();
    if (update.m_targetId != creature->m_id) __builtin_trap();
    if (update.m_colorRanges.GetCount() != static_cast<int>(split / 2) ||
        update.m_colorEffects.GetCount() != static_cast<int>((size - 1 - split) / 12))
        __builtin_trap();
    const auto id = static_cast<uint16_t>(data[size - 1] << 8 | data[0]);
    if (CGameAnimationType* drawn = CGameAnimationType::SetAnimationType(id, creature->m_baseStats.m_colors, 0)) {
        delete creature->m_animation;
        creature->m_animation = drawn;
        ranges.Apply(creature);
        effects.Apply(creature);
    }
    update.Run();
    game->m_remoteObjectArray.Delete(creature->m_id);

    creature->RemoveFromArea();
    area->SortLists();
    // The creature and what it queued go with the input, as in the effect harness.
    fuzzworld::Drain(area);
    return 0;
}
