// The session's life: the version check a joining client passes, kicking a player, script and
// time synchronisation, taking over the objects of players who left, the other machines'
// loading progress and the story and nightmare settings the host imposes.
#include "net/ckorvanmessage.h"
#include "net/ckorvanmessage_wire.h"

#include <SDL.h>

#include "app/ckorvanquorin.h"
#include "core/ByteReader.h"
#include "game/vangame.h"
#include "net/QuNetwork.h"
#include "net/cmessage.h"
#include "net/cmessageai.h"
#include "net/dppeerlog.h"

namespace {

using namespace KorvanWire;

// Payloads start right after this header, so the handlers below add it to an expected payload size
// or skip it before reading fields.
constexpr uint32_t HEADER = CNetwork::SPEC_MSG_HEADER_LENGTH;
constexpr int SLOTS = CNetwork::MAX_PLAYERS;
// The sum of the fields OnProgressBarStatus reads: progress 4, target 4, waiting flag 1, reason 4,
// timeout flag 1, timeout seconds 4, which makes 18. Changing one field means changing this number
// too.
constexpr uint32_t PROGRESS_SIZE = 18;

// Dereferences g_pQuorin unchecked, so the game object must exist before anything here runs.
CNetwork& Network() { return g_pQuorin->m_cNetwork; }
// Being in a session and not hosting are both needed: a machine outside a session is neither
// client nor host. Handlers for messages from the host start with this test.
bool ClientOfSession() { return SessionOpen() && !g_pQuorin->IsHosting(); }

// Goes from the local player ID to its location, then from the location to the name, because
// GetPlayerName takes a location and not an ID.
CString LocalName() {
    CString name;
    const CNetwork& network = Network();
    network.GetPlayerName(network.FindPlayerLocationByID(network.m_idLocalPlayer, 0), name);
    return name;
}

CString Decimal(int value) {
    CString text;
    text.Format("%d", value);
    return text;
}

// Gives an empty string when the talk table is not there or has no such entry, so callers can use
// the result without a test.
CString DialogText(uint32_t strref) {
    STR_RES entry;
    if (g_pKorvanQuorin == nullptr || !g_pKorvanQuorin->m_cTlkTable.Fetch(strref, entry, 0)) return CString();
    return entry.szText;
}

// The refusal of a message only the host may send.
bool RefusedFromNonHost(int senderSlot, const char* what) {
    if (CKorvanMessage::SenderIsHost(senderSlot)) return false;
    const std::string who = "slot " + std::to_string(senderSlot);
    dppeerlog::Refused(what, who.c_str(), "only the host sends it");
    return true;
}

} // namespace

// ---- Kicking

bool CKorvanMessage::KickPlayerRequest(const CString& player) {
    if (!SessionOpen() || player.IsEmpty()) return false;
    const CString host = HostName();
    if (host.IsEmpty() || player == host) return false;
    CNetwork& network = Network();
    if (!g_pQuorin->IsHosting()) {
        std::vector<uint8_t> data = Header(MSG_TYPE_KICK_PLAYER, MSG_SUBTYPE_KICK_PLAYER_REQUEST);
        // The name travels as a length byte followed by that many bytes without a terminator:
        // "Ann" goes out as 3, 'A', 'n', 'n'. Cutting at MAX_PLAYER_LENGTH keeps it within what
        // OnKickPlayerRequest accepts.
        const int length = player.GetLength() < MAX_PLAYER_LENGTH ? player.GetLength() : MAX_PLAYER_LENGTH;
        const uint8_t count = static_cast<uint8_t>(length);
        PutBytes(data, &count, 1);
        PutBytes(data, static_cast<const char*>(player), static_cast<size_t>(length));
        Queue(host, data);
        return true;
    }
    const int slot = network.FindPlayerLocationByName(player, 0);
    if (slot == -1) return false;
    // The ID is taken while the player is still in the table; the removal at the end needs it.
    const int id = network.GetRawPlayerID(slot);
    // The other clients are told first, since this call finds the player's ID by name and would
    // find nothing once the player has been removed.
    KickPlayerServerSupport(player);
    Queue(player, Header(MSG_TYPE_KICK_PLAYER, MSG_SUBTYPE_KICK_PLAYER_HOOFED_OUT));
    // The kicked player's window shuts with the removal: its last messages, the 'K','H' among
    // them, go out first, or the player would never learn why the session ended.
    if (slot >= 0 && slot < SLOTS && network.m_pSlidingWindow[slot].m_bSendBlocked == 0)
        network.m_pSlidingWindow[slot].SendCall();
    // An ID of 0 marks an empty slot, so there is nobody to remove; the function still reports
    // true.
    if (id != 0) network.KickPlayer(id, 1);
    return true;
}

// Tells the remaining clients which player to drop, by ID. The host itself and the kicked player
// are left out: the host removes the player in KickPlayerRequest, and the kicked player gets the
// separate notice that ends its session.
void CKorvanMessage::KickPlayerServerSupport(const CString& player) {
    if (!HostOfSession()) return;
    CNetwork& network = Network();
    const int kicked = network.FindPlayerIDByName(player, 0);
    if (kicked == 0) return;
    std::vector<uint8_t> data = Header(MSG_TYPE_KICK_PLAYER, MSG_SUBTYPE_KICK_PLAYER_SERVER_SUPPORT);
    PutInt32(data, static_cast<uint32_t>(kicked));
    for (int slot = 0; slot < SLOTS; ++slot) {
        const int id = network.GetRawPlayerID(slot);
        // Slots are walked raw, so empty ones turn up with ID 0 and have to be skipped.
        if (id == 0 || id == network.m_idLocalPlayer || id == kicked) continue;
        CString name;
        network.GetRawPlayerName(slot, name);
        if (!name.IsEmpty()) Queue(name, data);
    }
}

// Host side of a client's request. It checks the form of the message, then the sender's right to
// kick, then the target, and only then lets KickPlayerRequest do the work.
bool CKorvanMessage::OnKickPlayerRequest(int senderSlot, const uint8_t* message, uint32_t length) {
    if (!HostOfSession() || message == nullptr) return false;
    CByteReader reader(message, length);
    reader.Skip(HEADER);
    const uint8_t size = reader.U8();
    const uint8_t* name = reader.Bytes(size);
    // The length byte has to account for the whole payload: a length of 5 followed by 4 bytes
    // fails Ok(), and one followed by 6 bytes leaves a remainder. Both are refused.
    if (!reader.Ok() || size > MAX_PLAYER_LENGTH || size == 0 || reader.Remaining() != 0) {
        netRefused("Kick request from slot %d refused: a name of 1 to %d bytes, whole", senderSlot, MAX_PLAYER_LENGTH);
        return false;
    }
    const CVanGame* game = Game();
    // The slot range is tested before the slot indexes the permission table. Only a sender whose
    // LEADER permission is exactly 1 may kick.
    if (game == nullptr || senderSlot < 0 || senderSlot >= SLOTS ||
        game->m_multiplayerSettings.m_playerPermissions[senderSlot].GetSinglePermission(CGamePermission::LEADER) != 1) {
        netRefused("Kick request from slot %d refused: the sender does not lead", senderSlot);
        return false;
    }
    // The bytes carry no terminator, so the string is built with an explicit size.
    const CString player(reinterpret_cast<const char*>(name), size);
    if (Network().FindPlayerLocationByName(player, 0) == -1 || player == LocalName()) return false;
    return KickPlayerRequest(player);
}

// Client side of the host's notice that another player goes. The payload is exactly one 32-bit ID.
bool CKorvanMessage::OnKickPlayerServerSupport(int senderSlot, const uint8_t* message, uint32_t length) {
    if (!ClientOfSession() || message == nullptr || RefusedFromNonHost(senderSlot, "Kick notice")) return false;
    if (length != HEADER + 4) {
        netRefused("Kick notice from slot %d refused: %u bytes", senderSlot, length);
        return false;
    }
    CByteReader reader(message + HEADER, 4);
    const auto id = static_cast<int32_t>(reader.U32());
    CNetwork& network = Network();
    // Neither this machine's player nor the host can be removed this way; a kicked client leaves
    // through OnKickPlayerHoofedOut, which closes the whole session.
    if (id == 0 || id == network.m_idLocalPlayer || id == HostPlayerId()) return false;
    network.NetworkLog("Removing player %d, server support", id);
    network.KickPlayer(id, 1);
    return true;
}

// The message has no payload to read: its subtype alone says that this machine was kicked.
bool CKorvanMessage::OnKickPlayerHoofedOut(int senderSlot) {
    if (!ClientOfSession() || RefusedFromNonHost(senderSlot, "Kick")) return false;
    CNetwork& network = Network();
    network.NetworkLog("Kicked");
    // The end reason is stored before the session is closed, so it is in place while the closing
    // runs. The two texts are emptied because OnVersionServer uses them for a pair of differing
    // values, and a kick has none.
    m_bSessionEndReason = 1;
    m_nSessionEndReason = SESSION_END_KICKED;
    m_sSessionEndRemote.Empty();
    m_sSessionEndLocal.Empty();
    network.OnCloseSession();
    return true;
}

// ---- The version check

bool CKorvanMessage::OnVersionServer(int senderSlot, const uint8_t* message, uint32_t length) {
    if (!ClientOfSession() || message == nullptr || RefusedFromNonHost(senderSlot, "Version record")) return false;
    CByteReader reader(message, length);
    reader.Skip(HEADER);
    reader.U8(); // the field count
    const uint8_t size = reader.U8();
    const uint8_t* text = reader.Bytes(size);
    const uint8_t expansion = reader.U8();
    const auto rate = static_cast<int32_t>(reader.U32());
    const uint8_t deathmatch = reader.U8();
    // Ok() is tested once after the last field and covers all the reads above; no field is used
    // before it.
    if (!reader.Ok()) {
        netRefused("Version record from slot %d refused: cut short", senderSlot);
        return false;
    }
    CNetwork& network = Network();
    const CString remote = size != 0 ? CString(reinterpret_cast<const char*>(text), size) : CString();
    const CString local = CQuorin::GetNetworkVersionString();
    CVanGame* game = Game();
    // Shared exit for each mismatch: it records the reason and both sides' values, then closes the
    // session. It returns false so that a check can end the handler in a single statement.
    auto end = [&](int32_t reason, const CString& remoteText, const CString& localText, const char* log) {
        m_bSessionEndReason = 1;
        m_nSessionEndReason = reason;
        m_sSessionEndRemote = remoteText;
        m_sSessionEndLocal = localText;
        network.NetworkLog("%s", log);
        network.CloseSession(1);
        return false;
    };
    if (remote != local) return end(SESSION_END_VERSION, remote, local, "Version mismatch");
    // Only a value of 1 switches the expansion on; other values leave the game's flags as they
    // were. This happens after the version texts have matched but before the rate and deathmatch
    // checks.
    if (expansion == 1 && game != nullptr) {
        game->m_bExpansionCampaign = 1;
        game->m_bExpansionStarted = 1;
    }
    if (rate != static_cast<int32_t>(CQuorin::TIMER_UPDATES_PER_SECOND))
        return end(SESSION_END_FRAMERATE, Decimal(rate), Decimal(static_cast<int>(CQuorin::TIMER_UPDATES_PER_SECOND)),
                   "Framerate mismatch");
    // Both sides are reduced to 0 or 1 before comparing, so a host value of 2 and a local value of
    // 1 count as the same mode. Without a game the local mode counts as off.
    const uint8_t localDeathmatch = game != nullptr && game->m_cGameSave.m_bDeathmatch != 0 ? 1 : 0;
    if ((deathmatch != 0 ? 1 : 0) != localDeathmatch) {
        // With a preset connection the client takes over the host's mode and stays; otherwise the
        // difference ends the session.
        if (g_pQuorin->m_bPresetConnect != 0) {
            if (game != nullptr) game->m_cGameSave.m_bDeathmatch = deathmatch;
        } else {
            constexpr uint32_t DEATHMATCH_ON = 0xF004C6;
            constexpr uint32_t DEATHMATCH_OFF = 0xF003DC;
            return end(SESSION_END_DEATHMATCH, DialogText(deathmatch != 0 ? DEATHMATCH_ON : DEATHMATCH_OFF),
                       DialogText(localDeathmatch != 0 ? DEATHMATCH_ON : DEATHMATCH_OFF), "Deathmatch mismatch");
        }
    }
    return true;
}

// ---- Script and time synchronisation

bool CKorvanMessage::OnMultiplayerSynchRequest(int senderSlot) {
    if (!HostOfSession() || senderSlot < 0 || senderSlot >= SLOTS || Network().GetRawPlayerID(senderSlot) == 0)
        return false;
    m_nSynchRequester = static_cast<uint8_t>(senderSlot);
    m_bSynchActive = 1;
    // Marks from an earlier round are cleared before the new signal is requested.
    m_bSynchRequested = 0;
    m_bSynchSignalled = 0;
    return RequestClientSignal(SIGNAL_MPSYNCH);
}

// Answers the remembered requester and then forgets it, so one request gets one reply; a further
// call returns false until another request arrives.
bool CKorvanMessage::MultiplayerSynchReply() {
    if (!HostOfSession() || m_nSynchRequester == NO_SYNCH_REQUESTER) return false;
    CString name;
    Network().GetPlayerName(m_nSynchRequester, name);
    if (name.IsEmpty()) return false;
    Queue(name, Header(MSG_TYPE_MPSYNCH, MSG_SUBTYPE_MPSYNCH_REPLY));
    m_nSynchRequester = NO_SYNCH_REQUESTER;
    m_bSynchActive = 0;
    m_bSynchSignalled = 0;
    return true;
}

// Only raises a flag.
bool CKorvanMessage::OnMultiplayerSynchReply(int senderSlot) {
    if (!ClientOfSession() || RefusedFromNonHost(senderSlot, "Synchronisation reply")) return false;
    m_bSynchReplied = 1;
    return true;
}

// The payload is five bytes: the host's game time in 32 bits and a force byte.
bool CKorvanMessage::OnTimeSynchBroadcast(int senderSlot, const uint8_t* message, uint32_t length) {
    if (!ClientOfSession() || message == nullptr || RefusedFromNonHost(senderSlot, "Time")) return false;
    if (length != HEADER + 5) {
        netRefused("Time from slot %d refused: %u bytes", senderSlot, length);
        return false;
    }
    CVanGame* game = Game();
    if (game == nullptr) return false;
    CByteReader reader(message + HEADER, 5);
    const uint32_t time = reader.U32();
    const uint8_t force = reader.U8();
    CTimerWorld& timer = game->m_worldTimer;
    const uint32_t old = timer.m_gameTime;
    // A forced time is taken whatever the difference, and the jump is kept as a signed number:
    // from 1000 to 1600 gives 600, and from 1600 to 1000 the unsigned difference wraps and the
    // cast turns it into -600. The trigger check follows the assignment so that it works with the
    // new time.
    if (force == 1) {
        timer.m_gameTime = time;
        timer.CheckForTriggerEventPast();
        m_nLastTimeJump = static_cast<int32_t>(time - old);
    } else if (old < time - MULTIPLAYER_TIME_SYNCH_DELTA || old > time + MULTIPLAYER_TIME_SYNCH_DELTA) {
        timer.m_gameTime = time;
        timer.CheckForTriggerEventPast();
    }
    return true;
}

// ---- Dropped players and progress

bool CKorvanMessage::PurgeDroppedPlayers() {
    if (m_bDroppedPlayersPending == 0) return true;
    CVanGame* game = Game();
    for (int32_t& entry : m_droppedPlayers) {
        if (entry == 0) continue;
        if (game != nullptr) game->m_remoteObjectArray.RemovePlayer(entry);
        entry = 0;
    }
    m_bDroppedPlayersPending = 0;
    return true;
}

// Unlike most handlers here it accepts any player's slot, on host and client alike, because each
// machine reports its own loading progress.
bool CKorvanMessage::OnProgressBarStatus(int senderSlot, const uint8_t* message, uint32_t length) {
    if (!SessionOpen() || message == nullptr || length != HEADER + PROGRESS_SIZE || senderSlot < 0 ||
        senderSlot >= SLOTS) {
        netRefused("Progress from slot %d refused: not 18 bytes in a session", senderSlot);
        return false;
    }
    CByteReader reader(message + HEADER, PROGRESS_SIZE);
    const auto progress = static_cast<int32_t>(reader.U32());
    const auto target = static_cast<int32_t>(reader.U32());
    const uint8_t waiting = reader.U8();
    const auto reason = static_cast<int32_t>(reader.U32());
    const uint8_t timeoutShown = reader.U8();
    const uint32_t timeoutSeconds = reader.U32();
    CProgressBar& bar = g_pQuorin->m_cProgressBar;
    const auto slot = static_cast<int16_t>(senderSlot);
    bar.SetRemoteActionProgress(slot, progress);
    bar.SetRemoteActionTarget(slot, target);
    bar.SetRemoteWaiting(slot, waiting);
    bar.SetRemoteWaitingReason(slot, reason);
    // The timeout display is shared by the whole bar, so only the host's values reach it; those
    // from other slots are read and dropped.
    if (senderSlot == Network().m_nHostSlot) {
        bar.m_bTimeoutActive = timeoutShown;
        bar.m_nTimeoutCounter = static_cast<int32_t>(timeoutSeconds);
    }
    return true;
}

// ---- Story and nightmare settings, the full settings

bool CKorvanMessage::OnSettingsNightmareMode(int senderSlot, const uint8_t* message, uint32_t length) {
    if (!ClientOfSession() || message == nullptr || RefusedFromNonHost(senderSlot, "Nightmare settings")) return false;
    CVanGame* game = Game();
    // Must come before the payload byte is read, as it proves that the byte exists.
    if (length != HEADER + 1 || game == nullptr) {
        netRefused("Nightmare settings from slot %d refused: %u bytes", senderSlot, length);
        return false;
    }
    // Bit 1 is nightmare mode, 2 story mode, 4 bonus gold and 8 bonus experience. A byte of 5
    // therefore turns on nightmare mode and bonus gold and turns off the other two.
    const uint8_t bits = message[HEADER];
    CGameOptions& options = game->m_options;
    options.m_bNightmareMode = bits & 1 ? 1 : 0;
    options.SetStoryMode(bits & 2 ? 1 : 0);
    options.m_bNightmareBonusXP = bits & 8 ? 1 : 0;
    options.m_bNightmareBonusGold = bits & 4 ? 1 : 0;
    // Mirrors an option into a global script variable, creating it if needed. The second FindKey
    // is required because `added` is a local object, while the value has to go into the entry the
    // table holds. The same value is also queued as a message.
    auto follow = [&](const char* name, int32_t value) {
        CVariable* variable = game->m_variables.FindKey(name);
        if (variable == nullptr) {
            CVariable added;
            added.SetName(name);
            game->m_variables.AddKey(added);
            variable = game->m_variables.FindKey(name);
        }
        if (variable != nullptr) variable->m_intValue = value;
        if (g_pKorvanQuorin != nullptr)
            g_pKorvanQuorin->m_cMessageHandler.AddMessage(new CMessageSetVariable("GLOBAL", name, value, 0, -1, -1), 0);
    };
    // The values are read back from the options rather than from the bits, so the variables show
    // what SetStoryMode left in place.
    follow("WJ_STORY_MODE", static_cast<int32_t>(options.m_bStoryMode));
    follow("WJ_NIGHTMARE_MODE", static_cast<int32_t>(options.m_bNightmareMode));
    return true;
}

// Host side of the demand: the settings go to the asking player only, and an empty name for the
// slot means there is nobody to answer.
bool CKorvanMessage::OnDemandSettingsNightmareMode(int senderSlot) {
    if (!HostOfSession() || senderSlot < 0 || senderSlot >= SLOTS) return false;
    CString name;
    Network().GetPlayerName(senderSlot, name);
    if (name.IsEmpty()) return false;
    return SendSettingsNightmareMode(name);
}

// Asks the host for its settings. Without `wait` it returns once the demand is queued, and the
// reply is handled when the pump meets it. With `wait` it blocks until the reply is there or the
// session ends.
bool CKorvanMessage::DemandSettingsNightmareMode(bool wait) {
    if (!ClientOfSession()) return false;
    const CString host = HostName();
    if (host.IsEmpty()) return false;
    Queue(host, Header(MSG_TYPE_MPSETTINGS, MSG_SUBTYPE_MPSETTINGS_NIGHTMAREMODE_DEMAND));
    if (!wait) return true;
    CNetwork& network = Network();
    // Messages have to be handled inside the loop, or the reply could not arrive. The session test
    // is the way out when the host is lost.
    while (SessionOpen() &&
           !network.PeekSpecificMessage(host, MSG_TYPE_MPSETTINGS, MSG_SUBTYPE_MPSETTINGS_NIGHTMAREMODE))
        HandleBlockingMessages();
    // The loop also ends on a closed session, so that case is sorted out before fetching.
    if (!SessionOpen()) return false;
    unsigned size = 0;
    unsigned char* reply =
        network.FetchSpecificMessage(host, MSG_TYPE_MPSETTINGS, MSG_SUBTYPE_MPSETTINGS_NIGHTMAREMODE, size);
    // The fetch was limited to the host's messages, so the host's slot is passed as the sender and
    // the handler's host check holds. Its result is not passed on: true from here means that the
    // wait ended with the session open.
    if (reply != nullptr) OnSettingsNightmareMode(network.m_nHostSlot, reply, size);
    CNetwork::DeleteCopyMessage(reply);
    return true;
}

// Follows the same pattern as DemandSettingsNightmareMode for the full settings, but `wait` is an
// int and only the value 1 blocks.
bool CKorvanMessage::DemandFullSettingsFromServer(int wait) {
    if (!ClientOfSession()) return false;
    const CString host = HostName();
    if (host.IsEmpty()) return false;
    Queue(host, Header(MSG_TYPE_MPSETTINGS, MSG_SUBTYPE_MPSETTINGS_FULLDEMAND));
    if (wait != 1) return true;
    CNetwork& network = Network();
    while (SessionOpen() && !network.PeekSpecificMessage(host, MSG_TYPE_MPSETTINGS, MSG_SUBTYPE_MPSETTINGS_FULLSET))
        HandleBlockingMessages();
    if (!SessionOpen()) return false;
    unsigned size = 0;
    unsigned char* reply =
        network.FetchSpecificMessage(host, MSG_TYPE_MPSETTINGS, MSG_SUBTYPE_MPSETTINGS_FULLSET, size);
    // The client role is tested again here because messages were handled during the wait and the
    // session may have changed since the first test.
    if (reply != nullptr && ClientOfSession()) OnSettingsFullSet(network.m_nHostSlot, reply, size);
    // The fetched buffer belongs to this function and is released after the handler has read it.
    CNetwork::DeleteCopyMessage(reply);
    return true;
}

// ---- The pump's entry

bool CKorvanMessage::OnSessionControlMessage(int senderSlot, const uint8_t* message, uint32_t length) {
    // Without a whole header the type and subtype bytes below could lie outside the message.
    if (message == nullptr || length < HEADER) return false;
    const uint8_t type = message[CNetwork::SPEC_MSG_TYPE];
    const uint8_t subtype = message[CNetwork::SPEC_MSG_SUBTYPE];
    switch (type) {
    case MSG_TYPE_KICK_PLAYER:
        if (subtype == MSG_SUBTYPE_KICK_PLAYER_REQUEST) return OnKickPlayerRequest(senderSlot, message, length);
        if (subtype == MSG_SUBTYPE_KICK_PLAYER_SERVER_SUPPORT)
            return OnKickPlayerServerSupport(senderSlot, message, length);
        if (subtype == MSG_SUBTYPE_KICK_PLAYER_HOOFED_OUT) return OnKickPlayerHoofedOut(senderSlot);
        break;
    case MSG_TYPE_VERSION:
        if (subtype == MSG_SUBTYPE_VERSION_SERVER) return OnVersionServer(senderSlot, message, length);
        break;
    case MSG_TYPE_MPSYNCH:
        if (subtype == MSG_SUBTYPE_MPSYNCH_REQUEST) return OnMultiplayerSynchRequest(senderSlot);
        if (subtype == MSG_SUBTYPE_MPSYNCH_REPLY) return OnMultiplayerSynchReply(senderSlot);
        break;
    case MSG_TYPE_TIME:
        if (subtype == MSG_SUBTYPE_TIME_SYNCH_BROADCAST) return OnTimeSynchBroadcast(senderSlot, message, length);
        break;
    case MSG_TYPE_PROGRESSBAR:
        if (subtype == MSG_SUBTYPE_PROGRESSBAR_STATUS) return OnProgressBarStatus(senderSlot, message, length);
        break;
    // Only the nightmare subtypes are dispatched here. The full settings fall through to false;
    // DemandFullSettingsFromServer fetches its reply itself.
    case MSG_TYPE_MPSETTINGS:
        if (subtype == MSG_SUBTYPE_MPSETTINGS_NIGHTMAREMODE)
            return OnSettingsNightmareMode(senderSlot, message, length);
        if (subtype == MSG_SUBTYPE_MPSETTINGS_NIGHTMAREMODE_DEMAND) return OnDemandSettingsNightmareMode(senderSlot);
        break;
    default:
        break;
    }
    return false;
}
