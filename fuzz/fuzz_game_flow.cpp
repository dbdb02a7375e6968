// Reads arbitrary bytes as the game-flow messages between the machines of the small world's
// session, received by the host or by a client through the pump's normal dispatch. The first byte
// is the sender: bit 0 the role (host), bits 1-2 the sender's slot (of three), bit 3 a chat line
// instead of a typed message, bits 4-7 the sender's DIALOG, PAUSING, LEADER and AREA_TRANSITION
// permissions. A chat line is the rest of the input as it is; a typed message takes its type
// from the second byte (one of the game-flow families: item swaps, the party's order, the
// dialogue lock, pause, rest, weather, chapters, text screens, movies, world-map and area
// travel, the journal, map notes and biographies) and its subtype from the third, the rest is
// the payload. A few world updates follow, then a blocking wait's pass over a second copy.
// Afterwards the session is open, the guard bytes are down, the dialogue lock names a player of
// the session or nobody and the chat buffer holds no more lines than it keeps.
#include "net/ckorvanmessage.h"

#include <cstdint>
#include <vector>

#include "CreatureWorld.h"
#include "SessionPeers.h"
#include "game/vangame.h"
#include "net/cmessage.h"
#include "object/cgameobjectarray.h"
#include "screens/vanscreenworld.h"

namespace {

// The type letters of the game-flow families.
constexpr uint8_t FAMILIES[] = {'I', 'p', 'D', 'Q', 'r', 'W', 'J', 't', 'N', 'q', 'm', 'X', 'x', 'j', 'A', 'b', 'T'};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CGameArea* area = fuzzworld::SessionWorld();
    if (size < 1 || size > 1 << 16) return 0;
    if (g_pKorvanQuorin->m_pEngineWorld == nullptr) g_pKorvanQuorin->m_pEngineWorld = new CScreenWorld();
    const bool hosting = (data[0] & 1) != 0;
    fuzzworld::RestoreSession(hosting);
    CKorvanMessage& layer = g_pKorvanQuorin->m_cKorvanMessage;
    CNetwork& network = g_pKorvanQuorin->m_cNetwork;
    CVanGame* game = g_pKorvanQuorin->m_pObjectGame;
    game->m_bGameLoaded = 1;
    CMultiplayerSettings& settings = game->m_multiplayerSettings;
    settings.m_readyPlayers[0] = network.m_idLocalPlayer;
    const int sender = (data[0] >> 1) % 3;
    const int permissions[4] = {CGamePermission::DIALOG, CGamePermission::PAUSING, CGamePermission::LEADER,
                                CGamePermission::AREA_TRANSITION};
    for (int i = 0; i < 4; ++i)
        settings.m_playerPermissions[sender].SetSinglePermission(permissions[i], (data[0] >> (4 + i)) & 1);
    CGameSprite* creature = fuzzworld::HostCreature(area);
    const int32_t id = creature->m_id;

    std::vector<uint8_t> message;
    if ((data[0] & 8) != 0 || size < 3) {
        message.assign(data + 1, data + size);
        // An untyped line: anything but the typed messages' flag.
        if (!message.empty() && message[0] == CNetwork::SPEC_MSG_FLAG_ENABLED) message[0] = 0;
    } else {
        message = {CNetwork::SPEC_MSG_FLAG_ENABLED, FAMILIES[data[1] % sizeof FAMILIES], data[2]};
        message.insert(message.end(), data + 3, data + size);
    }
    if (message.empty()) message.push_back(0);
    fuzzworld::ReceiveFrom(sender, message);
    CScreenWorld* world = g_pKorvanQuorin->m_pEngineWorld;
    for (int frame = 0; frame < 3; ++frame) {
        g_pKorvanQuorin->m_cMessageHandler.AsynchronousUpdate();
        world->GameFlowStep();
    }
    // A machine in a blocking wait (a save, a rest, a chapter) serves the requests it may from
    // its queue: a second copy waits there for the wait's pass.
    fuzzworld::ReceiveFrom(sender, message);
    layer.HandleBlockingMessages();

    if (!g_pKorvanQuorin->IsMultiplayer()) __builtin_trap();
    if (layer.m_bApplyingRest != 0 || layer.m_bApplyingJournal != 0 || layer.m_bInAreaMapNote != 0) __builtin_trap();
    if (settings.m_bDialogLocked != 0 && network.FindPlayerLocationByID(settings.m_dialogHolder, 1) == -1)
        __builtin_trap();
    if (layer.m_cChatBuffer.GetCount() > CChatBuffer::MAX_MESSAGES) __builtin_trap();

    // Put the world back for the next input.
    layer.m_cChatBuffer.ClearMessages();
    layer.CancelDialogRequestToServer();
    settings.m_bDialogLocked = 0;
    settings.m_dialogHolder = 0;
    world->m_pendingRest = CScreenWorld::CPendingRest();
    world->m_bPaused = 0;
    world->m_bHardPaused = 0;
    game->m_cJournal.ClearAllEntries();
    game->m_remoteObjectArray.Delete(id);
    game->m_remoteObjectArray.Clean();
    fuzzworld::Drain(area);
    return 0;
}
