#include "net/cmessagedialog.h"

#include <SDL_log.h>

#include <cstring>
#include <vector>

#include "core/ByteReader.h"
#include "core/QuDimm.h"
#include "net/cmessageareaobject.h"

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

void CMessageCheckForForcedDialogEnd::Run() {
    CGameSprite* creature = FindCreature(m_targetId);
    if (creature != nullptr) creature->CheckForForcedDialogEnd(m_quiet);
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
    // A conversation led on another machine holds this one's input too (386) until it ends.
    if (g_pKorvanQuorin == nullptr || !g_pKorvanQuorin->IsMultiplayer()) return;
    const CNetwork& network = g_pKorvanQuorin->m_cNetwork;
    if (slot == network.FindPlayerLocationByID(network.m_idLocalPlayer, 1)) return;
    uint32_t& mode = game->m_cGameSave.m_inputMode;
    if (m_state == CMachineStates::INPUT_MODE_LEAD && (mode == CMachineStates::INPUT_MODE_NONE || mode == 0)) {
        game->m_cGameSave.SetInputMode(CMachineStates::INPUT_MODE_OTHER);
    } else if (m_state == CMachineStates::INPUT_MODE_NONE && mode == CMachineStates::INPUT_MODE_OTHER) {
        for (const uint32_t other : game->m_machineStates.m_modes)
            if (other == CMachineStates::INPUT_MODE_LEAD) return;
        game->m_cGameSave.SetInputMode(CMachineStates::INPUT_MODE_NONE);
    }
}

void CMessageClearDialogActions::Run() {
    if (CGameSprite* creature = FindCreature(m_targetId)) creature->ClearDialogActions();
}

void CMessageSetNumTimesTalkedTo::Run() {
    if (CGameSprite* creature = FindCreature(m_targetId)) creature->m_nTimesTalkedTo = m_count;
}

void CMessageSetDialogResRef::Run() {
    if (CGameSprite* creature = FindCreature(m_targetId)) creature->m_dialog = m_dialog;
}

void CMessageNonControlledDialogStart::MarshalMessage(uint8_t** data, uint32_t* length) {
    std::vector<uint8_t> out;
    MarshalObjectRef(out, m_targetId);
    MarshalObjectRef(out, m_speakerId);
    const CString name = m_dialogFile.Left(8);
    out.push_back(static_cast<uint8_t>(name.GetLength()));
    for (int i = 0; i < name.GetLength(); ++i)
        out.push_back(static_cast<uint8_t>(name[i]));
    HandOver(out, data, length);
}

bool CMessageNonControlledDialogStart::UnmarshalMessage(const uint8_t* body, uint32_t length, int32_t senderPlayerId) {
    CByteReader reader(body, length);
    const int32_t target = UnmarshalObjectRef(reader);
    const int32_t speaker = UnmarshalObjectRef(reader);
    const uint8_t size = reader.U8();
    if (reader.Failed() || size > 8) return false;
    char name[9] = {};
    const uint8_t* bytes = reader.Bytes(size);
    if (reader.Failed() || reader.Remaining() != 0) return false;
    if (size > 0) std::memcpy(name, bytes, size);
    if (size > 0 && !dimmIsSafeResourceName(name)) return false;
    m_targetId = target;
    m_speakerId = speaker;
    m_callerId = speaker;
    m_dialogFile = name;
    m_senderPlayerId = senderPlayerId;
    return true;
}

void CMessageNonControlledDialogStart::Run() {
    CGameSprite* target = FindCreature(m_targetId);
    CGameSprite* speaker = FindCreature(m_speakerId);
    if (target == nullptr || speaker == nullptr) return;
    // The speaker is the other machine's creature: only its controller may make it talk.
    if (m_senderPlayerId != 0 && speaker->m_remotePlayerID != m_senderPlayerId) {
        SDL_Log("Conversation from player %d with %d refused: the speaker %d is not the sender's", m_senderPlayerId,
                m_targetId, m_speakerId);
        return;
    }
    CScreenWorld* world = World();
    const int started = world != nullptr ? world->StartDialog(target, speaker, 0, 0, CString(), 0, 0) : 0;
    if (g_pKorvanQuorin == nullptr) return;
    g_pKorvanQuorin->m_cMessageHandler.AddMessage(
        new CMessageNonControlledDialogReturn(started != 0 ? 1 : 0, target->m_id, speaker->m_id), 0);
}

void CMessageNonControlledDialogReturn::MarshalMessage(uint8_t** data, uint32_t* length) {
    std::vector<uint8_t> out;
    MarshalObjectRef(out, m_targetId);
    MarshalObjectRef(out, m_callerId);
    out.push_back(m_succeeded);
    HandOver(out, data, length);
}

bool CMessageNonControlledDialogReturn::UnmarshalMessage(const uint8_t* body, uint32_t length, int32_t senderPlayerId) {
    if (length != WIRE_LENGTH) return false;
    CByteReader reader(body, length);
    const int32_t speaker = UnmarshalObjectRef(reader);
    const int32_t answerer = UnmarshalObjectRef(reader);
    const uint8_t succeeded = reader.U8();
    if (reader.Failed() || succeeded > 1) return false;
    m_targetId = speaker;
    m_callerId = answerer;
    m_succeeded = succeeded;
    m_senderPlayerId = senderPlayerId;
    return true;
}

void CMessageNonControlledDialogReturn::Run() {
    CGameSprite* speaker = FindCreature(m_targetId);
    if (speaker == nullptr || speaker->m_nDialogWaitingState != CGameSprite::DIALOG_WAITING_WAIT) return;
    if (m_senderPlayerId != 0) {
        CGameObject* answerer = FindObject(m_callerId);
        if (answerer == nullptr || answerer->m_remotePlayerID != m_senderPlayerId) {
            SDL_Log("Conversation answer from player %d for %d refused: %d is not the sender's", m_senderPlayerId,
                    m_targetId, m_callerId);
            return;
        }
    }
    speaker->m_nDialogWaitingState =
        m_succeeded != 0 ? CGameSprite::DIALOG_WAITING_SUCEEDED : CGameSprite::DIALOG_WAITING_FAILED;
}
