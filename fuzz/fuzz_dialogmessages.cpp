// Reads arbitrary bytes as conversation messages received by the host or by a client of the
// small world's session from any of its three players, during a conversation with the host's
// creature or outside one: the first byte picks the role, the sender and whether a conversation
// runs, the second the subtype (one of the conversation family) and whether the object header is
// aimed at the host's creature; the rest is the payload. The message goes through the pump.
// Afterwards the session is open, the guard bytes are down, the world screen's current
// conversation is one it may hold, and a second, well-formed end of the conversation still
// brings the machine out of dialogue mode.
#include <cstdint>
#include <vector>

#include "CreatureWorld.h"
#include "SessionPeers.h"
#include "game/vangame.h"
#include "net/ckorvanmessage.h"
#include "net/cmessage.h"
#include "net/cmessagedialog.h"
#include "object/cgamedialog.h"
#include "screens/vanscreenworld.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CGameArea* area = fuzzworld::SessionWorld();
    if (size < 2) return 0;
    if (g_pKorvanQuorin->m_pEngineWorld == nullptr) g_pKorvanQuorin->m_pEngineWorld = new CScreenWorld();
    CScreenWorld* world = g_pKorvanQuorin->m_pEngineWorld;
    const bool hosting = (data[0] & 1) != 0;
    fuzzworld::RestoreSession(hosting);
    CNetwork& network = g_pKorvanQuorin->m_cNetwork;
    CVanGame* game = g_pKorvanQuorin->m_pObjectGame;
    game->m_multiplayerSettings.m_readyPlayers[0] = network.m_idLocalPlayer;
    CGameSprite* creature = fuzzworld::HostCreature(area);
    const int32_t id = creature->m_id;

    const bool talking = (data[0] & 0x40) != 0;
    world->SetCurrentDialog(nullptr, -1);
    game->m_cGameSave.SetInputMode(CMachineStates::INPUT_MODE_NONE);
    if (talking) {
        world->m_pDialog->m_initiator = id;
        world->m_pDialog->m_owner = id;
        world->SetCurrentDialog(world->m_pDialog.get(), -1);
        game->m_cGameSave.SetInputMode(CMachineStates::INPUT_MODE_OTHER);
    }
    static const uint8_t SUBTYPES[] = {16, 17, 18, 19, 20,  21,  22,  23,  24,  30, 35,
                                       91, 92, 93, 94, 100, 103, 104, 105, 106, 107};
    const int sender = (data[0] >> 1) % 3;
    const uint8_t subtype = SUBTYPES[(data[1] >> 1) % sizeof SUBTYPES];
    const std::vector<uint8_t> payload = fuzzworld::Aimed(data + 2, size - 2, 0, (data[1] & 1) != 0);
    std::vector<uint8_t> message = {CNetwork::SPEC_MSG_FLAG_ENABLED, CMessage::MSG_TYPE_CMESSAGE, subtype};
    message.insert(message.end(), payload.begin(), payload.end());
    fuzzworld::ReceiveFrom(sender, message);
    g_pKorvanQuorin->m_cMessageHandler.AsynchronousUpdate();

    if (!g_pKorvanQuorin->IsMultiplayer()) __builtin_trap();
    if (g_pKorvanQuorin->m_cKorvanMessage.m_bInObjectAdd != 0) __builtin_trap();
    const CGameDialogSprite* current = world->GetCurrentDialog();
    if (current != nullptr && current != world->m_pDialog.get()) {
        bool own = false;
        for (const CGameDialogSprite& sprite : creature->m_dialogSprites)
            own = own || &sprite == current;
        if (!own) __builtin_trap();
    }
    // The conversation is still usable: on a client the host's end of it takes the machine out
    // of it.
    const std::vector<uint8_t> end = {CNetwork::SPEC_MSG_FLAG_ENABLED,
                                      CMessage::MSG_TYPE_CMESSAGE,
                                      CMessageExitDialogMode::MSG_SUBTYPE,
                                      0,
                                      0,
                                      0,
                                      0,
                                      0xFF,
                                      0xFF,
                                      0xFF,
                                      0xFF,
                                      0};
    if (!hosting && g_pKorvanQuorin->IsMultiplayer()) {
        fuzzworld::ReceiveFrom(0, end);
        g_pKorvanQuorin->m_cMessageHandler.AsynchronousUpdate();
        if (game->m_cGameSave.m_inputMode != CMachineStates::INPUT_MODE_NONE) __builtin_trap();
    }

    world->SetCurrentDialog(nullptr, -1);
    game->m_remoteObjectArray.Delete(id);
    game->m_remoteObjectArray.Clean();
    fuzzworld::Drain(area);
    return 0;
}
