#include "net/cmessagecontainer.h"

#include <cstring>

#include "area/cgamecontainer.h"
#include "creature/citem.h"
#include "object/cgameobject.h"

namespace {

template <class T> void Put(std::vector<uint8_t>& out, T value) {
    uint8_t bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    out.insert(out.end(), bytes, bytes + sizeof(T));
}

} // namespace

CMessageContainerItems::CMessageContainerItems(CGameContainer* container, int32_t callerId, int32_t targetId)
    : CMessage(callerId, targetId) {
    if (container == nullptr) return;
    for (int16_t slot = 0; slot < container->GetItemCount(); ++slot)
        m_items.push_back(container->GetItem(slot));
}

void CMessageContainerItems::MarshalMessage(uint8_t** data, uint32_t* length) {
    std::vector<uint8_t> out;
    CGameObject* container = FindObject(m_targetId);
    Put<int32_t>(out, container != nullptr ? container->m_remotePlayerID : 0);
    Put<int32_t>(out, container != nullptr ? container->m_remoteObjectID : -1);
    Put<uint16_t>(out, static_cast<uint16_t>(m_items.size()));
    int16_t occupied = 0;
    for (const CItem* item : m_items)
        occupied = static_cast<int16_t>(occupied + (item != nullptr ? 1 : 0));
    Put<int16_t>(out, occupied);
    for (size_t slot = 0; slot < m_items.size(); ++slot) {
        const CItem* item = m_items[slot];
        if (item == nullptr) continue;
        Put<int16_t>(out, static_cast<int16_t>(slot));
        const CString name = item->GetResRef().GetResRefStr();
        out.push_back(static_cast<uint8_t>(name.GetLength()));
        out.insert(out.end(), static_cast<const char*>(name), static_cast<const char*>(name) + name.GetLength());
        for (int ability = 0; ability < 3; ++ability)
            Put<uint16_t>(out, item->GetUsageCount(ability));
        Put<uint16_t>(out, item->GetWear());
        Put<uint32_t>(out, item->GetFlags());
    }
    *length = static_cast<uint32_t>(out.size());
    *data = new uint8_t[out.size()];
    std::memcpy(*data, out.data(), out.size());
}
