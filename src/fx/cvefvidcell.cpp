#include "fx/cvefvidcell.h"

#include "core/ByteReader.h"
#include "core/QuDataTypes.h"
#include "core/QuDimm.h"
#include "core/QuResCell.h"
#include "fx/cvisualeffect.h"
#include "object/cgameobjectarray.h"

namespace {

constexpr int TYPE_VVC = 1019;
constexpr int TYPE_BAM = 1000;

} // namespace

CVEFVidCell::CVEFVidCell() {
    m_objectType = TYPE_NONE;
    m_AISpeed = AI_SPEED_HASTED;
}

bool CVEFVidCell::ReadVVC(const uint8_t* data, size_t size) {
    CByteReader reader(data, size);
    if (!reader.Contains(0, VVC_SIZE)) return false;
    uint8_t name[8];
    reader.Seek(0x08);
    reader.Read(name, sizeof(name));
    m_mainBam = CResRef(name);
    m_mainBam.MakeUpper();
    reader.Seek(0x20);
    m_sequenceFlags = reader.U32();
    reader.Seek(0x28);
    m_offset.x = static_cast<int32_t>(reader.U32());
    m_offset.y = static_cast<int32_t>(reader.U32());
    reader.Seek(0x34);
    const auto rate = static_cast<int32_t>(reader.U32());
    m_frameRate = rate > 0 ? rate : DEFAULT_FRAME_RATE;
    reader.Seek(0x4C);
    m_height = static_cast<int32_t>(reader.U32());
    reader.Seek(0x5C);
    m_duration = static_cast<int32_t>(reader.U32());
    reader.Seek(0x68);
    const auto first = static_cast<int32_t>(reader.U32());
    m_firstSequence = first > 0 ? first : 1;
    return reader.Ok();
}

CVEFVidCell* CVEFVidCell::FromVVC(const CResRef& name) {
    CRes* res = name.IsValid() ? dimmGetResObject(name, TYPE_VVC, false) : nullptr;
    const void* data = res != nullptr ? res->Demand() : nullptr;
    if (data == nullptr) return nullptr;
    auto* cell = new CVEFVidCell();
    if (!cell->ReadVVC(static_cast<const uint8_t*>(data), res->m_nSize)) {
        delete cell;
        return nullptr;
    }
    cell->m_vvcName = name;
    cell->m_kind = KIND_VVC;
    return cell;
}

CVEFVidCell* CVEFVidCell::FromBAM(const CResRef& name) {
    auto* cell = new CVEFVidCell();
    cell->m_mainBam = name;
    cell->m_kind = KIND_BAM;
    return cell;
}

bool CVEFVidCell::Activate(CGameArea* area, const CPoint& ownerPosition, uint8_t listType, int32_t startCount) {
    if (CGameObjectArray::Add(&m_id, this, 0) != CGameObjectArray::SUCCESS) return false;
    m_startCount = startCount;
    const CPoint at(ownerPosition.x + m_offset.x, ownerPosition.y + m_offset.y);
    if (area != nullptr) AddToArea(area, at, m_height, listType);
    return true;
}

int CVEFVidCell::FrameCount() const {
    CRes* res = m_mainBam.IsValid() ? dimmGetResObject(m_mainBam, TYPE_BAM, false) : nullptr;
    if (res == nullptr || res->Demand() == nullptr) return 0;
    CResCell* bam = static_cast<CResCell*>(res);
    if (m_bPlayAllSequences != 0) {
        int total = 0;
        for (int cycle = 0; cycle < bam->GetCycleCount(); ++cycle)
            total += bam->GetCycleLength(static_cast<unsigned short>(cycle));
        return total;
    }
    const int cycle = m_firstSequence - 1;
    if (cycle < 0 || cycle >= bam->GetCycleCount()) return 0;
    return bam->GetCycleLength(static_cast<unsigned short>(cycle));
}

bool CVEFVidCell::FrameAdvance(int32_t count) {
    // The frames advance at the animation's rate against the update rate.
    const int32_t full = CVisualEffect::MAX_FRAME_RATE;
    const int32_t rate = m_frameRate;
    bool advance = true;
    if (rate < full) {
        if (rate <= full / 2)
            advance = count % (full / rate) == 0;
        else
            advance = count % (full / (full - rate)) != 0;
    }
    bool done = false;
    if (advance) {
        const int frames = FrameCount();
        const bool atEnd = frames == 0 || m_frame >= frames - 1;
        if (atEnd && (m_sequenceFlags & SEQUENCE_LOOP) == 0)
            done = true;
        else
            m_frame = atEnd ? 0 : m_frame + 1;
    }
    // The duration counts the owner's updates.
    if (m_duration > 0 && m_duration < count) done = true;
    return done;
}
