// Reads arbitrary bytes as a resource message ('R' with 'D', 'R', 'C' or 'S') received by the
// host or by a client of the small world's session: the first byte picks the role, the sender
// and the subtype, the rest is the payload of any length. A client has first demanded what the
// reply names, so a reply that reads whole is stored; whatever was stored is then opened as its
// type's resource. Every message is checked for its sender, role, type, name and size.
#include "net/ckorvanmessage.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "CreatureWorld.h"
#include "SessionPeers.h"
#include "core/QuDataTypes.h"
#include "core/QuDimm.h"
#include "core/QuDimmPrivate.h"
#include "game/vangame.h"
#include "net/cmessage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CGameArea* area = fuzzworld::SessionWorld();
    // The resources the inputs stored live for the run, as in the game; they go at its end.
    static const bool cleared = std::atexit([] { dimmResetForTests(); }) == 0;
    (void)area;
    (void)cleared;
    if (size < 1) return 0;
    const bool hosting = (data[0] & 1) != 0;
    fuzzworld::RestoreSession(hosting);
    CKorvanMessage& layer = g_pKorvanQuorin->m_cKorvanMessage;
    CNetwork& network = g_pKorvanQuorin->m_cNetwork;
    CMultiplayerSettings& settings = g_pKorvanQuorin->m_pObjectGame->m_multiplayerSettings;
    settings.InitializeSettings();
    settings.m_readyPlayers[0] = network.m_idLocalPlayer;
    layer.m_resourceDemands.clear();
    const int sender = (data[0] >> 1) % 3;
    static constexpr uint8_t SUBTYPES[4] = {'D', 'R', 'C', 'S'};
    const uint8_t subtype = SUBTYPES[(data[0] >> 3) & 3];
    std::vector<uint8_t> message = {CNetwork::SPEC_MSG_FLAG_ENABLED, CKorvanMessage::MSG_TYPE_RESOURCE, subtype};
    message.insert(message.end(), data + 1, data + size);

    // What a reply or push would name, when it reads whole.
    CKorvanMessage::CResourceReply named;
    const bool whole = CKorvanMessage::ReadResourceReply(message.data(), static_cast<uint32_t>(message.size()), named);
    if (!hosting && whole && (data[0] & 64) != 0) layer.DemandResourceFromServer(named.m_name, named.m_type, 1, 0, 0);
    if ((data[0] & 128) != 0) settings.m_playerPermissions[sender].SetAll(1);

    fuzzworld::ReceiveFrom(sender, message);
    g_pKorvanQuorin->m_cMessageHandler.AsynchronousUpdate();
    // A waiting machine serves a demand from its queue too.
    fuzzworld::ReceiveFrom(sender, message);
    layer.HandleBlockingMessages();

    if (whole && !named.m_name.IsEmpty()) {
        if (CRes* res = dimmGetResObject(CResRef(named.m_name), static_cast<int>(named.m_type), false)) {
            volatile const void* bytes = res->Demand();
            (void)bytes;
        }
    }
    layer.m_resourceDemands.clear();
    fuzzworld::RestoreSession(true);
    return 0;
}
