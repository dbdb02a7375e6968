// Reads arbitrary bytes as a visual effect's score and as an effect animation's description:
// the components of a VEF, list A then list B, and the fields of a VVC. No read may pass the
// bytes, and each list of a score keeps at most the whole records the bytes hold.
#include <cstdint>
#include <string>

#include "fx/cvefvidcell.h"
#include "fx/cvisualeffect.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 20) return 0;
    // A copy of exactly size bytes, so that any read past them is caught.
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const auto* image = reinterpret_cast<const uint8_t*>(bytes.data());
    volatile uint32_t sink = 0;
    CVisualEffect effect;
    if (effect.ReadVEF(image, size)) {
        // Each of the two lists holds whole records of the bytes; they may share them.
        if (static_cast<size_t>(effect.m_lstEvents.GetCount()) * CVisualEffect::COMPONENT_SIZE > 2 * size)
            __builtin_trap();
        for (POSITION pos = effect.m_lstEvents.GetHeadPosition(); pos != nullptr;) {
            const CVEFEvent& event = effect.m_lstEvents.GetNext(pos);
            sink = sink ^ static_cast<uint32_t>(event.m_start) ^ event.m_type ^ event.m_flags;
        }
    }
    CVEFVidCell cell;
    if (cell.ReadVVC(image, size)) sink = sink ^ cell.m_sequenceFlags ^ static_cast<uint32_t>(cell.m_duration);
    (void)sink;
    return 0;
}
