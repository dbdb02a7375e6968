// The inventory screen: the ground pile at the shown character's feet, looked up once per
// opening, shown a page of eight slots at a time and compacted after items were taken from it.
#include "screens/vanscreeninventory.h"

#include "app/ckorvanquorin.h"
#include "area/cgamecontainer.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "net/cmessagecontainer.h"
#include "object/cgameobjectarray.h"

namespace {

constexpr int STRREF_PILE_LOCKED = 15729677;
constexpr int STRREF_PILE_TRAP_SEEN = 15729678;
constexpr int STRREF_PILE_TRAP_UNSEEN = 15729679;
constexpr int PARTY_SLOTS = 6;

} // namespace

int32_t CScreenInventory::FetchGroundPile(int16_t index, int force) {
    CVanGame* game = SessionGame();
    const CGameSprite* member = PartyMember(index);
    if (game == nullptr || member == nullptr || member->m_pArea == nullptr || index >= PARTY_SLOTS) return -1;
    // The dead have no ground slots; leaving the screen still drops a held item at their feet.
    if (force != 1 && member->m_baseStats.m_hitPoints <= 0) return -1;
    // A pile given up for a dead character is looked up again when it is forced.
    if (m_bGroundPileFetched[index] != 0 && (force != 1 || m_nGroundPile[index] != -1)) return m_nGroundPile[index];
    m_bGroundPileFetched[index] = 1;
    m_nGroundPile[index] = -1;
    const int32_t pile = game->GetGroundPile(member->m_id);
    if (pile == -1) return -1;
    CGameObject* object = nullptr;
    if (CGameObjectArray::GetShare(pile, &object) != CGameObjectArray::SUCCESS || object == nullptr ||
        object->GetObjectType() != CGameObject::TYPE_CONTAINER)
        return -1;
    const auto* container = static_cast<const CGameContainer*>(object);
    if ((container->m_dwFlags & CGameContainer::FLAG_LOCKED) != 0) {
        SetErrorString(STRREF_PILE_LOCKED, 0);
        return -1;
    }
    if (container->m_trap.m_activated != 0) {
        SetErrorString(container->m_trap.m_detected != 0 ? STRREF_PILE_TRAP_SEEN : STRREF_PILE_TRAP_UNSEEN, 0);
        return -1;
    }
    m_nGroundPile[index] = pile;
    return pile;
}

int CScreenInventory::GetMaxGroundPage() {
    CVanGame* game = SessionGame();
    const int32_t pile = FetchGroundPile(static_cast<int16_t>(m_nSelectedCharacter), 0);
    if (game == nullptr || pile == -1) return 0;
    return game->GetNumGroundSlots(pile) / GROUND_PAGE;
}

void CScreenInventory::OnGroundPage(int delta) {
    CVanGame* game = SessionGame();
    const int32_t pile = FetchGroundPile(static_cast<int16_t>(m_nSelectedCharacter), 0);
    if (game == nullptr || pile == -1) return;
    const int64_t start = static_cast<int64_t>(m_nGroundPageStart) + static_cast<int64_t>(GROUND_PAGE) * delta;
    if (start <= game->GetNumGroundSlots(pile)) m_nGroundPageStart = static_cast<int32_t>(start < 0 ? 0 : start);
    if (CGameSprite* shown = ShownCharacter()) shown->UpdateLuaStats();
}

void CScreenInventory::ResetGroundPile() {
    m_nGroundPageStart = 0;
    for (int32_t& fetched : m_bGroundPileFetched)
        fetched = 0;
}

void CScreenInventory::FlushGroundPiles() {
    for (int i = 0; i < PARTY_SLOTS; ++i) {
        if (m_bGroundPileFetched[i] == 0 || m_nGroundPile[i] == -1) continue;
        CompressGroundPile(m_nGroundPile[i]);
        m_bGroundPileFetched[i] = 0;
    }
}

void CScreenInventory::CompressGroundPile(int32_t pile) {
    if (g_pKorvanQuorin == nullptr) return;
    g_pKorvanQuorin->m_cMessageHandler.AddMessage(
        new CMessageContainerAddItem(nullptr, CGameContainer::SLOT_APPEND, 1, pile, pile), 0);
}

CGameContainer* CScreenInventory::ShownGroundPile() {
    const int32_t pile = FetchGroundPile(static_cast<int16_t>(m_nSelectedCharacter), 0);
    return pile != -1 ? CVanGame::GetContainer(pile) : nullptr;
}
