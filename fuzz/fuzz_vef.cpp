// Reads arbitrary bytes as a visual effect's score and as an effect animation's description:
// the components of a VEF, list A then list B, and the fields of a VVC; then runs both in an
// area: activation, 100 updates (direction, position, pacing, the components) and the drawing
// steps of every animation. No read may pass the bytes, each list of a score keeps at most the
// whole records the bytes hold, and the work is bounded.
#include <cstdint>
#include <cstring>
#include <string>

#include "CreatureWorld.h"
#include "ImageWriters.h"
#include "core/QuDimm.h"
#include "core/QuDimmPrivate.h"
#include "fx/cvefvidcell.h"
#include "fx/cvisualeffect.h"

namespace {

volatile uint32_t g_sink;

void Serve(const char* name, int type, std::string& bytes) {
    CRes* res = dimmGetResObject(CResRef(name), type, true);
    dimmServiceFromMemory(res, bytes.data(), static_cast<int>(bytes.size()), false, true);
}

// A BAM of three sequences of two 1 x 1 frames, for the animations the description names.
std::string SmallBam() {
    CBamWriter bam;
    CBamFrame frame;
    frame.width = frame.height = 1;
    frame.pixels = {1};
    const uint16_t f = bam.AddFrame(frame);
    for (int sequence = 0; sequence < 3; ++sequence)
        bam.AddCycle({f, f});
    const CImageBytes bytes = bam.Build();
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

void Run(CGameArea* area, const char* name) {
    CPoint at(100, 100);
    const int32_t id = CVisualEffect::Load(name, area, at, -1, CPoint(140, 90), 8, 0, 2);
    for (int update = 0; update < 100; ++update) {
        CVisualEffect* effect = CVisualEffect::FindByHandle(id);
        if (effect == nullptr) break;
        effect->AIUpdate();
        effect = CVisualEffect::FindByHandle(id);
        if (effect == nullptr) break;
        for (POSITION pos = effect->m_lstVidCells.GetHeadPosition(); pos != nullptr;) {
            CGameObject* object = nullptr;
            if (CGameObjectArray::GetShare(effect->m_lstVidCells.GetNext(pos), &object) != CGameObjectArray::SUCCESS)
                continue;
            auto* cell = dynamic_cast<CVEFVidCell*>(object);
            if (cell == nullptr) continue;
            cell->Render(area, nullptr);
            CRect rect;
            CPoint centre;
            cell->CalculateFXRect(rect, centre);
            g_sink = g_sink + static_cast<uint32_t>(rect.right + centre.y + cell->m_facing);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 16) return 0;
    static CGameArea* area = fuzzworld::CreatureWorld();
    static std::string bam = SmallBam();
    Serve("FUZZBAM", 1000, bam);
    // A copy of exactly size bytes, so that any read past them is caught.
    std::string vef(reinterpret_cast<const char*>(data), size);
    const auto* image = reinterpret_cast<const uint8_t*>(vef.data());
    CVisualEffect reader;
    if (reader.ReadVEF(image, size)) {
        // Each of the two lists holds whole records of the bytes; they may share them.
        if (static_cast<size_t>(reader.m_lstEvents.GetCount()) * CVisualEffect::COMPONENT_SIZE > 2 * size)
            __builtin_trap();
        for (POSITION pos = reader.m_lstEvents.GetHeadPosition(); pos != nullptr;) {
            const CVEFEvent& event = reader.m_lstEvents.GetNext(pos);
            g_sink = g_sink ^ static_cast<uint32_t>(event.m_start) ^ event.m_type ^ event.m_flags;
        }
    }
    // The description's animations are the small BAM, so that the players have frames.
    std::string vvc = vef;
    for (size_t offset : {size_t(0x08), size_t(0x10), size_t(0x88)})
        if (vvc.size() >= offset + 8) std::memcpy(&vvc[offset], "FUZZBAM\0", 8);
    Serve("FUZZVEF", CVisualEffect::TYPE_VEF, vef);
    Serve("FUZZVVC", CVisualEffect::TYPE_VVC, vvc);
    Run(area, "FUZZVEF");
    Run(area, "FUZZVVC");
    fuzzworld::Drain(area);
    // The served resources go with the run.
    dimmResetForTests();
    return 0;
}
