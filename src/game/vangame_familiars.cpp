// The session's familiars: the list the party's familiars are kept on, and the pools a familiar
// creature is drawn from.
#include <algorithm>
#include <cstdlib>

#include "app/ckorvanquorin.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "net/cmessagefamiliar.h"
#include "object/cgameaibase.h"
#include "object/cgameobjectarray.h"

// Turns an alignment byte into a pool index, puts ids on the familiars list and draws familiar
// creatures from pools kept by alignment and level. In the codes used here both hex digits run
// from 1 to 3, so 0x11 gives 0 and 0x23 gives 3 + 6 - 4 = 5, while 0 gives -1. GetFamiliar
// consumes what it draws and posts the same two indices in a message; RemoveFamiliarResRef strikes
// a name by such indices.
int CVanGame::FamiliarAlignmentIndex(uint8_t alignment) {
    if (alignment == 0) return -1;
    const int index = (alignment & 0x0F) + 3 * (alignment >> 4) - 4;
    return index >= 0 && index < FAMILIAR_ALIGNMENTS ? index : -1;
}

int CVanGame::AddCharacterToFamiliars(int32_t id) {
    if (GetCharacterPortraitNum(id) != -1 || m_allies.Find(id) != nullptr || m_lstFamiliars.Find(id) != nullptr)
        return 0;
    // The id is listed before its object is looked up, so it stays on the list even when 0 is
    // returned for want of an object.
    m_lstFamiliars.AddTail(id);
    CGameObject* object = nullptr;
    if (id == -1 || CGameObjectArray::GetShare(id, &object) != CGameObjectArray::SUCCESS || object == nullptr) return 0;
    if (object->GetObjectType() == CGameObject::TYPE_SPRITE) static_cast<CGameSprite*>(object)->SortMemorizedSpells();
    return 1;
}

void CVanGame::GetFamiliar(uint8_t level, uint8_t alignment, CString& name) {
    name.Empty();
    const int index = FamiliarAlignmentIndex(alignment);
    if (index < 0) return;
    const int levelIndex = std::clamp<int>(level, 1, FAMILIAR_LEVELS) - 1;
    std::vector<CResRef>& pool = m_familiarExtras[index][levelIndex];
    if (!pool.empty()) {
        // Scales a 15-bit random number to the pool size: with 5 entries, 16384 gives 81920 >> 15
        // = 2 and the top value 32767 gives 4, so the index stays in bounds.
        const size_t drawn = (pool.size() * static_cast<size_t>(rand() & 0x7FFF)) >> 15;
        // Copied by value, because the erase below would invalidate a reference into the pool.
        const CResRef chosen = pool[drawn];
        pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(drawn));
        CGameAIBase::Post(new CMessageFamiliarRemoveResRef(chosen, static_cast<uint8_t>(index),
                                                           static_cast<uint8_t>(levelIndex), -1, -1));
        name = chosen.GetResRefStr();
        return;
    }
    // A game that kept no default of its own takes the rule table's.
    static constexpr uint8_t CODES[FAMILIAR_ALIGNMENTS] = {0x11, 0x12, 0x13, 0x21, 0x22, 0x23, 0x31, 0x32, 0x33};
    const CResRef fallback =
        m_familiarResRefs[index] != CResRef() ? m_familiarResRefs[index] : m_ruleTables.GetFamiliar(CODES[index]);
    name = fallback.GetResRefStr();
}

void CVanGame::RemoveFamiliarResRef(const CResRef& name, int alignmentIndex, int levelIndex) {
    if (alignmentIndex < 0 || alignmentIndex >= FAMILIAR_ALIGNMENTS || levelIndex < 0 || levelIndex >= FAMILIAR_LEVELS)
        return;
    std::vector<CResRef>& pool = m_familiarExtras[alignmentIndex][levelIndex];
    const auto found = std::find(pool.begin(), pool.end(), name);
    if (found != pool.end()) pool.erase(found);
}
