/*
 * Carries the steps of a conversation between the machines of a multiplayer game and applies them
 * on arrival. The marshalling methods write the target and then the fields, and the matching
 * unmarshalling methods read them in the same order and store them only once the whole payload has
 * been accepted. The Run methods look up the creature, object or dialogue by id and do nothing
 * when it is missing. Sender id 0 stands for a message raised on this machine, and two checks
 * decide which other players may steer a conversation. The conversation itself is shared state,
 * held in the world screen's current dialogue, the game's input mode and the per-slot machine
 * modes.
 */
#include "net/cmessagedialog.h"

#include <SDL_log.h>

#include <cstring>
#include <vector>

#include "core/ByteReader.h"
#include "core/QuDimm.h"
#include "net/cmessageareaobject.h"
#include "net/cmessagewire.h"

#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "net/QuNetwork.h"
#include "net/dppeerlog.h"
#include "object/cgamedialog.h"
#include "object/cgameobjectarray.h"
#include "screens/vanscreenstore.h"
#include "screens/vanscreenworld.h"
#include "ui/vancursor.h"

namespace {

// Null until the application object exists, and possibly after that, so callers test the result
// before using it.
CScreenWorld* World() { return g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pEngineWorld : nullptr; }

CGameDialogSprite* CurrentDialog() {
    CScreenWorld* world = World();
    return world != nullptr ? world->GetCurrentDialog() : nullptr;
}

} // namespace

// Outside multiplayer any sender passes. In multiplayer the sender must be the host, or the player
// controlling the creature that initiated the current dialogue. With no current dialogue, or an
// initiator that can't be found, only the host passes.
bool DialogMessageAcceptedFrom(int32_t senderPlayerId) {
    if (g_pQuorin == nullptr || !g_pQuorin->IsMultiplayer()) return true;
    const CNetwork& network = g_pQuorin->m_cNetwork;
    // With no host slot the id becomes 0, and the test for a positive id below then keeps sender 0
    // from being taken for the host.
    const int32_t hostId = network.m_nHostSlot != CNetwork::NO_HOST ? network.GetRawPlayerID(network.m_nHostSlot) : 0;
    if (hostId > 0 && senderPlayerId == hostId) return true;
    const CGameDialogSprite* dialog = CurrentDialog();
    if (dialog == nullptr) return false;
    CGameObject* initiator = nullptr;
    if (CGameObjectArray::GetShare(dialog->m_initiator, &initiator) != CGameObjectArray::SUCCESS) return false;
    return senderPlayerId != 0 && initiator->m_remotePlayerID == senderPlayerId;
}

// Adds two allowances to DialogMessageAcceptedFrom: messages raised here, and messages that arrive
// before a conversation exists. For example, player 5 may send one for an object whose
// m_remotePlayerID is 5 while no dialogue is current. Once a dialogue initiated by player 7's
// creature is running, the same message is refused and logged, unless player 5 hosts.
bool DialogMessageMayRun(const CMessage& message, const char* what) {
    const int32_t sender = message.m_senderPlayerId;
    if (sender == 0 || DialogMessageAcceptedFrom(sender)) return true;
    CGameObject* object = nullptr;
    // With no current dialogue there is no initiator to compare with, so control of the target
    // object stands in for leading the conversation.
    if (CurrentDialog() == nullptr &&
        CGameObjectArray::GetShare(message.m_targetId, &object) == CGameObjectArray::SUCCESS && object != nullptr &&
        object->m_remotePlayerID == sender)
        return true;
    netRefused("%s from player %d refused: the player neither hosts nor leads the conversation", what, sender);
    return false;
}

// Looks at the subtype alone, so the result means something only for a message whose main type is
// already known. A new conversation message has to be listed here to be recognised.
bool IsConversationSubtype(uint8_t subtype) {
    switch (subtype) {
    case CMessageEnterDialog::MSG_SUBTYPE:
    case CMessageEnterDialogMode::MSG_SUBTYPE:
    case CMessageExitDialogMode::MSG_SUBTYPE:
    case CMessageLoadDialog::MSG_SUBTYPE:
    case CMessageRemoveReplies::MSG_SUBTYPE:
    case CMessageSetNumTimesTalkedTo::MSG_SUBTYPE:
    case CMessageSetInDialog::MSG_SUBTYPE:
    case CMessageCheckForForcedDialogEnd::MSG_SUBTYPE:
    case CMessageUpdateMachineState::MSG_SUBTYPE:
    case CMessageSetDialogPausing::MSG_SUBTYPE:
    case 53: // CMessageSetVariable: the dialogue's actions change variables
        return true;
    default:
        return false;
    }
}

// Works on the current dialogue, which CMessageLoadDialog can set, so a load has to run before the
// entry it prepares.
void CMessageEnterDialog::Run() {
    CGameDialogSprite* dialog = CurrentDialog();
    CGameSprite* owner = FindCreature(m_targetId);
    if (dialog == nullptr || owner == nullptr) return;
    dialog->EnterDialog(m_state, owner, m_firstFlag, m_nameless, m_itemDialog);
}

// The order of the fields here must match UnmarshalMessage. The text is cut to MAX_DIALOG_TEXT,
// the same limit the reader is given. If the target can't be written, no fields follow and
// HandOrNothing is told so.
void CMessageRemoveReplies::MarshalMessage(uint8_t** data, uint32_t* length) {
    std::vector<uint8_t> out;
    const bool written = PutWireTarget(out, m_targetId, WireMissing::NOTHING);
    if (written) {
        PutWireText16(out, m_name.Left(MAX_DIALOG_TEXT));
        PutWire<int32_t>(out, m_state);
        PutWire<int32_t>(out, m_chosen);
        PutWire<uint32_t>(out, m_color);
    }
    HandOrNothing(written, out, data, length);
}

int CMessageRemoveReplies::UnmarshalMessage(const uint8_t* message, uint32_t length) {
    CByteReader reader;
    if (!OpenPayload(message, length, reader)) return 0;
    int32_t target = -1;
    CString name;
    if (!ReadWireTarget(reader, WireRead::LENIENT, target) || !ReadWireText16(reader, name, MAX_DIALOG_TEXT)) return 0;
    const auto state = static_cast<int32_t>(reader.U32());
    const auto chosen = static_cast<int32_t>(reader.U32());
    const uint32_t color = reader.U32();
    // The three numbers above are read without a test of their own, so this is the check that
    // stands between them and the fields. Because everything was read into locals, a rejected
    // message leaves the object as it was.
    if (!ReadToEnd(reader)) return 0;
    m_targetId = m_callerId = target;
    m_name = name;
    m_state = state;
    m_chosen = chosen;
    m_color = color;
    return 1;
}

void CMessageRemoveReplies::Run() {
    // A message raised here but marked for others has no work to do on this machine.
    if (m_senderPlayerId == 0 && m_bForOthers != 0) return;
    CGameDialogSprite* dialog = CurrentDialog();
    // m_state came over the wire and is used as an index, so it is checked against this machine's
    // loaded dialogue: with 3 entries, only 0 to 2 go on.
    if (dialog == nullptr || m_state < 0 || m_state >= dialog->m_dialogEntries.GetSize()) return;
    dialog->m_dialogEntries[m_state]->RemoveReplies(m_chosen, m_color, m_name);
}

namespace {

// A dialogue name as it may travel: at most 8 characters that can stand as a resource name.
bool SafeDialogName(const CString& name) {
    // An empty name skips the resource name test, so a message without a dialogue name is still
    // accepted.
    return name.GetLength() <= 8 && (name.IsEmpty() || dimmIsSafeResourceName(name));
}

} // namespace

void CMessageLoadDialog::MarshalMessage(uint8_t** data, uint32_t* length) {
    std::vector<uint8_t> out;
    const bool written = PutWireTarget(out, m_targetId, WireMissing::NOTHING);
    if (written) {
        PutWireText16(out, m_dialog.Left(8));
        PutWire<int32_t>(out, m_value);
        MarshalObjectRef(out, m_owner);
    }
    HandOrNothing(written, out, data, length);
}

// The name must pass SafeDialogName as well as fit in 8 characters, and that test comes before any
// field is assigned. The value is read unsigned and cast, so 0xFFFFFFFF arrives as -1.
int CMessageLoadDialog::UnmarshalMessage(const uint8_t* message, uint32_t length) {
    CByteReader reader;
    if (!OpenPayload(message, length, reader)) return 0;
    int32_t target = -1;
    int32_t owner = -1;
    CString name;
    if (!ReadWireTarget(reader, WireRead::LENIENT, target) || !ReadWireText16(reader, name, 8)) return 0;
    const auto value = static_cast<int32_t>(reader.U32());
    if (!ReadWireReference(reader, owner) || !ReadToEnd(reader) || !SafeDialogName(name)) return 0;
    m_targetId = m_callerId = target;
    m_dialog = name;
    m_value = value;
    m_owner = owner;
    return 1;
}

// Makes a dialogue current in one of two ways. If the owner has a dialogue slot for the name, that
// slot is used; otherwise the world's shared m_pDialog is loaded.
void CMessageLoadDialog::Run() {
    CScreenWorld* world = World();
    CGameAIBase* initiator = FindScriptable(m_targetId);
    CGameSprite* owner = FindCreature(m_owner);
    if (world == nullptr || initiator == nullptr || owner == nullptr) return;
    // The machine that starts a conversation has loaded it already; loading it again would
    // reset the conversation it has begun.
    if (m_senderPlayerId == 0 && m_bForOthers != 0) return;
    // Both sides record the other as the one talked to, whichever dialogue object is chosen below.
    initiator->m_lTalkedTo.Set(*owner->GetAIType());
    owner->m_lTalkedTo.Set(*initiator->GetAIType());
    const CResRef name(m_dialog);
    const int index = owner->GetDialogIndex(name);
    if (index >= 0) {
        CGameDialogSprite& own = owner->m_dialogSprites[index];
        // A slot already holding this file is not loaded again. Load is given the owner's id in
        // both places, so the real initiator has to be set afterwards, once EndDialog has closed
        // any earlier use of the slot.
        if (own.m_file != name) own.Load(name, owner->m_id, owner->m_id, 0);
        own.EndDialog();
        own.m_initiator = initiator->m_id;
        own.m_owner = owner->m_id;
        world->SetCurrentDialog(&own, owner->m_id);
    } else {
        // The shared dialogue receives the initiator directly through Load, and SetCurrentDialog
        // gets -1 where the other branch passes the owner's id.
        world->m_pDialog->Load(name, initiator->m_id, owner->m_id, 0);
        world->SetCurrentDialog(world->m_pDialog.get(), -1);
    }
}

void CMessageSetInDialog::Run() {
    CGameSprite* creature = FindCreature(m_targetId);
    if (creature == nullptr) return;
    // Clears any wait left by CMessageSetDialogWait before the dialogue state changes.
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
    CGameSprite* creature = FindCreature(m_targetId);
    if (creature == nullptr) return;
    // The path and any pending search belong to the old position, so they are dropped before the
    // jump; otherwise the creature could walk on along a stale route.
    creature->DropPath();
    creature->DropSearchRequest();
    // Without a path there is nothing to walk, so only the walking sequence is replaced and any
    // other sequence carries on.
    if (creature->m_nSequence == CGameSprite::SEQ_WALK) creature->SetSequence(CGameSprite::SEQ_READY);
    // The jump lands exactly where the controlling machine put the creature, whatever its
    // DONOTJUMP statistic says, which it keeps.
    const int32_t held = creature->GetActiveStats().GetAtOffset(CDerivedStats::OFFSET_DONOTJUMP);
    creature->GetActiveStats().SetAtOffset(CDerivedStats::OFFSET_DONOTJUMP, 1);
    creature->JumpToPoint(m_position, 1, 0, 0, 0);
    creature->GetActiveStats().SetAtOffset(CDerivedStats::OFFSET_DONOTJUMP, held);
    if (creature->ControlledHere()) creature->m_bSpriteUpdateOwed = 1;
}

void CMessageSetCommandPause::Run() {
    CGameSprite* creature = FindCreature(m_targetId);
    if (creature != nullptr) creature->m_nCommandPause = m_value;
}

void CMessageSetDialogWait::MarshalMessage(uint8_t** data, uint32_t* length) {
    std::vector<uint8_t> out;
    const bool written = PutWireTarget(out, m_targetId, WireMissing::NOTHING);
    if (written) {
        PutWire<int32_t>(out, m_wait);
        MarshalObjectRef(out, m_partner);
    }
    HandOrNothing(written, out, data, length);
}

// Unlike the messages above, this one has a fixed size and reads its target strictly. Of the 20
// bytes after the header, 4 are the wait and the other 16 hold the target and the partner
// reference.
int CMessageSetDialogWait::UnmarshalMessage(const uint8_t* message, uint32_t length) {
    CByteReader reader;
    if (length != CNetwork::SPEC_MSG_HEADER_LENGTH + 20 || !OpenPayload(message, length, reader)) return 0;
    int32_t target = -1;
    int32_t partner = -1;
    if (!ReadWireTarget(reader, WireRead::STRICT, target)) return 0;
    const auto wait = static_cast<int32_t>(reader.U32());
    if (!ReadWireReference(reader, partner) || !ReadToEnd(reader)) return 0;
    m_targetId = m_callerId = target;
    m_wait = wait;
    m_partner = partner;
    return 1;
}

void CMessageSetDialogWait::Run() {
    CGameSprite* creature = FindCreature(m_targetId);
    if (creature == nullptr) return;
    creature->m_nDialogWait = m_wait;
    // The partner is stored as an id without being looked up, so it may name an object this
    // machine can't find.
    creature->m_dialogWaitTarget = m_partner;
}

// Records the reported mode for the slot behind the target id, then adjusts this machine's own
// input mode to follow conversations led elsewhere.
void CMessageUpdateMachineState::Run() {
    CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    if (game == nullptr || FindObject(m_targetId) == nullptr) return;
    const int slot = CMachineStates::SlotOf(m_targetId);
    if (slot < 0 || slot >= CMachineStates::SLOTS) return;
    // Stored before the input mode is worked out, because the loop below must see the new value
    // for this slot.
    game->m_machineStates.m_modes[slot] = m_state;
    // A conversation led on another machine holds this one's input too (386) until it ends.
    if (g_pKorvanQuorin == nullptr || !g_pKorvanQuorin->IsMultiplayer()) return;
    const CNetwork& network = g_pKorvanQuorin->m_cNetwork;
    // A report about this machine's own slot is only recorded; its input mode must not react to
    // itself.
    if (slot == network.FindPlayerLocationByID(network.m_idLocalPlayer, 1)) return;
    uint32_t& mode = game->m_cGameSave.m_inputMode;
    // Another machine's lead takes over only from an idle input mode. A machine that is leading
    // its own conversation keeps that mode.
    if (m_state == CMachineStates::INPUT_MODE_LEAD && (mode == CMachineStates::INPUT_MODE_NONE || mode == 0)) {
        game->m_cGameSave.SetInputMode(CMachineStates::INPUT_MODE_OTHER);
    } else if (m_state == CMachineStates::INPUT_MODE_NONE && mode == CMachineStates::INPUT_MODE_OTHER) {
        // Input is released only when no slot leads any more. If slots 1 and 2 both lead and slot
        // 1 stops, slot 2 is still found here and input stays held; when slot 2 stops too, the
        // loop finds nothing and the mode is reset.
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
    const bool written = PutWireTarget(out, m_targetId, WireMissing::NOTHING);
    if (written) {
        PutWireText16(out, m_dialogFile.Left(8));
        MarshalObjectRef(out, m_speakerId);
    }
    HandOrNothing(written, out, data, length);
}

int CMessageNonControlledDialogStart::UnmarshalMessage(const uint8_t* message, uint32_t length) {
    CByteReader reader;
    if (!OpenPayload(message, length, reader)) return 0;
    int32_t target = -1;
    int32_t speaker = -1;
    CString name;
    if (!ReadWireTarget(reader, WireRead::LENIENT, target) || !ReadWireText16(reader, name, 8)) return 0;
    if (!ReadWireReference(reader, speaker) || !ReadToEnd(reader) || !SafeDialogName(name)) return 0;
    m_targetId = target;
    m_speakerId = speaker;
    // The speaker is stored as the caller here, where the other unmarshalling methods in use above
    // store the target.
    m_callerId = speaker;
    m_dialogFile = name;
    return 1;
}

// Tries to start the conversation on this machine and queues the outcome as a
// CMessageNonControlledDialogReturn. A start that fails, or a missing world screen, is reported as
// 0.
void CMessageNonControlledDialogStart::Run() {
    CGameSprite* target = FindCreature(m_targetId);
    CGameSprite* speaker = FindCreature(m_speakerId);
    if (target == nullptr || speaker == nullptr) return;
    // The speaker is the other machine's creature: only its controller may make it talk.
    if (m_senderPlayerId != 0 && speaker->m_remotePlayerID != m_senderPlayerId) {
        netRefused("Conversation from player %d with %d refused: the speaker %d is not the sender's", m_senderPlayerId,
                   m_targetId, m_speakerId);
        return;
    }
    CScreenWorld* world = World();
    const int started = world != nullptr ? world->StartDialog(target, speaker, 0, 0, CString(), 0, 0) : 0;
    if (g_pKorvanQuorin == nullptr) return;
    g_pKorvanQuorin->m_cMessageHandler.AddMessage(
        new CMessageNonControlledDialogReturn(started != 0 ? 1 : 0, target->m_id, speaker->m_id), 0);
}

void CMessageNonControlledDialogReturn::Run() {
    CGameSprite* speaker = FindCreature(m_targetId);
    // Only a speaker still waiting takes the answer, so a late or repeated reply can't overwrite a
    // state that has already been settled.
    if (speaker == nullptr || speaker->m_nDialogWaitingState != CGameSprite::DIALOG_WAITING_WAIT) return;
    speaker->m_nDialogWaitingState =
        m_succeeded != 0 ? CGameSprite::DIALOG_WAITING_SUCEEDED : CGameSprite::DIALOG_WAITING_FAILED;
}

// Puts this machine into conversation mode, either leading or following. The order matters: the
// lead is decided first because the input mode and the menu depend on it, and the running state is
// noted before time is stopped.
void CMessageEnterDialogMode::Run() {
    CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    CScreenWorld* world = World();
    if (game == nullptr || world == nullptr) return;
    // A conversation running here makes room for the new one first.
    const uint32_t mode = game->m_cGameSave.m_inputMode;
    if (mode == CMachineStates::INPUT_MODE_OTHER || mode == CMachineStates::INPUT_MODE_LEAD) {
        // The running conversation isn't ended directly: a forced end is queued for both its owner
        // and its initiator.
        if (CGameDialogSprite* running = CurrentDialog()) {
            for (const int32_t handle : {running->m_owner, running->m_initiator})
                g_pKorvanQuorin->m_cMessageHandler.AddMessage(new CMessageCheckForForcedDialogEnd(1, handle, handle),
                                                              0);
        }
    }
    world->m_bLeadingDialog = 0;
    int32_t controller = 0;
    if (CGameObject* target = FindObject(m_targetId)) {
        if (CGameSprite* creature = FindCreature(m_targetId)) world->SetDialogTokens(creature);
        controller = target->m_remotePlayerID;
        // This machine leads when it controls the target, or when the game isn't multiplayer. If
        // the target isn't found, the lead stays 0 and the controller stays 0.
        if (!g_pKorvanQuorin->IsMultiplayer() || controller == g_pKorvanQuorin->m_cNetwork.m_idLocalPlayer)
            world->m_bLeadingDialog = 1;
    }
    // Only the host keeps the dialogue lock, which names the controlling player as holder and
    // restarts the idle count.
    if (g_pKorvanQuorin->IsMultiplayer() && g_pKorvanQuorin->IsHosting()) {
        CMultiplayerSettings& settings = game->m_multiplayerSettings;
        settings.m_bDialogLocked = 1;
        settings.m_dialogHolder = controller;
        settings.m_dialogIdleCounter = 0;
    }
    game->m_cGameSave.SetInputMode(world->m_bLeadingDialog != 0 ? CMachineStates::INPUT_MODE_LEAD
                                                                : CMachineStates::INPUT_MODE_OTHER);
    // A world that ran is let run again when the conversation ends (CScreenWorld::EndDialog).
    if (world->m_bPaused == 0 && game->m_worldTimer.m_active != 0) world->m_bPausedForDialogElsewhere = 1;
    game->m_worldTimer.StopTime();
    world->m_bPaused = 1;
    // A player trading in a store keeps the store open over a conversation held elsewhere.
    const CWarp* active = g_pKorvanQuorin->GetActiveEngine();
    const bool trading = active != nullptr && active == static_cast<const CWarp*>(g_pKorvanQuorin->GetEngineStore());
    // Trading excuses only a follower; the machine that leads opens the dialogue menu even from
    // the store.
    if (!trading || world->m_bLeadingDialog != 0) {
        world->StopContainer();
        world->ActivateDialogMenu();
    }
    // The view the conversation ends on is the one it began from, as where it is led.
    if (CGameArea* visible = game->GetVisibleArea()) {
        // Stores the view relative to the viewport's corner: a view at (500, 400) with the port's
        // corner at (0, 20) is kept as (500, 380).
        const auto saveView = [world, visible] {
            CPoint view(0, 0);
            visible->m_cVantorix.GetViewPosition(view.x, view.y);
            const CRect& port = visible->m_cVantorix.m_rectViewPort;
            world->m_ptDialogViewPosition = CPoint(view.x - port.left, view.y - port.top);
        };
        saveView();
        if (g_pKorvanQuorin->m_pObjectCursor != nullptr) g_pKorvanQuorin->m_pObjectCursor->SetCursor(0, 0, -1);
        game->m_nCurrentCursor = CVanGame::CURSOR_POINTER;
        visible->m_nScrollState = 0;
        saveView();
        // The saved position means something only within this area, so the area's name is kept
        // with it.
        world->m_dialogAreaResRef = visible->m_resRef;
    }
    world->DisplayText(CString(), CString(), 0, 0, -1, 0, 0, 0);
    world->StopGroundItems();
}

void CMessageExitDialogMode::Run() {
    // EndDialog does the undoing, including letting the world run again where
    // m_bPausedForDialogElsewhere was set.
    if (CScreenWorld* world = World()) world->EndDialog(1, 1);
}

// Queues a forced end that names the current dialogue's owner instead of closing the dialogue
// here; with no conversation running, nothing is queued.
void CMessageClearDialogOnMachine::Run() {
    CGameDialogSprite* dialog = CurrentDialog();
    if (dialog == nullptr || g_pKorvanQuorin == nullptr) return;
    g_pKorvanQuorin->m_cMessageHandler.AddMessage(new CMessageCheckForForcedDialogEnd(1, m_targetId, dialog->m_owner),
                                                  0);
}

void CMessageSetDialogPausing::Run() {
    CScreenWorld* world = World();
    // The flag belongs to the world screen, but it changes only if the target object exists on
    // this machine.
    if (world != nullptr && FindObject(m_targetId) != nullptr) world->m_bDialogNoPause = m_value;
}

void CMessageAllowDialogInterrupt::Run() {
    if (CGameSprite* creature = FindCreature(m_targetId)) creature->m_dialogInterrupt = m_value;
}
