#include "net/cmessagedialog.h"

#include "app/ckorvanquorin.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "net/QuNetwork.h"
#include "object/cgamedialog.h"
#include "object/cgameobjectarray.h"
#include "screens/vanscreenworld.h"

namespace {

CScreenWorld* World() { return g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pEngineWorld : nullptr; }

CGameDialogSprite* CurrentDialog() {
    CScreenWorld* world = World();
    return world != nullptr ? world->GetCurrentDialog() : nullptr;
}

} // namespace

bool DialogMessageAcceptedFrom(int32_t senderPlayerId) {
    if (g_pQuorin == nullptr || !g_pQuorin->IsMultiplayer()) return true;
    const CNetwork& network = g_pQuorin->m_cNetwork;
    const int32_t hostId = network.m_nHostSlot != CNetwork::NO_HOST ? network.GetRawPlayerID(network.m_nHostSlot) : 0;
    if (hostId > 0 && senderPlayerId == hostId) return true;
    const CGameDialogSprite* dialog = CurrentDialog();
    if (dialog == nullptr) return false;
    CGameObject* initiator = nullptr;
    if (CGameObjectArray::GetShare(dialog->m_initiator, &initiator) != CGameObjectArray::SUCCESS) return false;
    return senderPlayerId != 0 && initiator->m_remotePlayerID == senderPlayerId;
}

void CMessageEnterDialog::Run() {
    CGameDialogSprite* dialog = CurrentDialog();
    CGameSprite* owner = FindCreature(m_targetId);
    if (dialog == nullptr || owner == nullptr) return;
    dialog->EnterDialog(m_state, owner, m_firstFlag, m_nameless, m_itemDialog);
}

void CMessageRemoveReplies::Run() {
    CGameDialogSprite* dialog = CurrentDialog();
    if (dialog == nullptr || m_state < 0 || m_state >= dialog->m_dialogEntries.GetSize()) return;
    dialog->m_dialogEntries[m_state]->RemoveReplies(m_chosen, m_color, m_name);
}

void CMessageLoadDialog::Run() {
    CScreenWorld* world = World();
    CGameAIBase* initiator = FindScriptable(m_targetId);
    CGameSprite* owner = FindCreature(m_owner);
    if (world == nullptr || initiator == nullptr || owner == nullptr) return;
    initiator->m_lTalkedTo.Set(*owner->GetAIType());
    owner->m_lTalkedTo.Set(*initiator->GetAIType());
    const CResRef name(m_dialog);
    const int index = owner->GetDialogIndex(name);
    if (index >= 0) {
        CGameDialogSprite& own = owner->m_dialogSprites[index];
        if (own.m_file != name) own.Load(name, owner->m_id, owner->m_id, 0);
        own.EndDialog();
        own.m_initiator = initiator->m_id;
        own.m_owner = owner->m_id;
        world->SetCurrentDialog(&own, owner->m_id);
    } else {
        world->m_pDialog->Load(name, initiator->m_id, owner->m_id, 0);
        world->SetCurrentDialog(world->m_pDialog.get(), -1);
    }
}

void CMessageSetInDialog::Run() {
    CGameSprite* creature = FindCreature(m_targetId);
    if (creature == nullptr) return;
    creature->m_nDialogWait = 0;
    creature->SetDialogState(m_inDialog, m_role);
}

void CMessageSetInStore::Run() {
    CGameSprite* creature = FindCreature(m_targetId);
    if (creature != nullptr) creature->SetStoreState(m_inStore);
}

void CMessageForcePosition::Run() {
    CGameObject* object = FindObject(m_targetId);
    if (object == nullptr) return;
    object->m_pos = m_position;
}

void CMessageSetCommandPause::Run() {
    CGameSprite* creature = FindCreature(m_targetId);
    if (creature != nullptr) creature->m_nCommandPause = m_value;
}

void CMessageSetDialogWait::Run() {
    CGameSprite* creature = FindCreature(m_targetId);
    if (creature == nullptr) return;
    creature->m_nDialogWait = m_wait;
    creature->m_dialogWaitTarget = m_partner;
}

void CMessageUpdateMachineState::Run() {
    CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    if (game == nullptr || FindObject(m_targetId) == nullptr) return;
    const int slot = CMachineStates::SlotOf(m_targetId);
    if (slot < 0 || slot >= CMachineStates::SLOTS) return;
    game->m_machineStates.m_modes[slot] = m_state;
}
