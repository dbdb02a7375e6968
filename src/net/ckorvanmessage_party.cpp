// The party's order and the pick-party panel between the machines of a session.
#include <SDL.h>

#include "app/ckorvanquorin.h"
#include "core/ByteReader.h"
#include "game/vangame.h"
#include "net/QuNetwork.h"
#include "net/ckorvanmessage.h"
#include "net/ckorvanmessage_wire.h"
#include "net/dppeerlog.h"
#include "object/cgameobject.h"
#include "object/cgameobjectarray.h"
#include "object/cmachinestates.h"
#include "screens/vanscreenworld.h"

namespace {

using namespace KorvanWire;

} // namespace

// -- The party's order.

namespace {

// The record of the party's order now: the six join-order slots, then the overflow list.
std::vector<uint8_t> PartyOrderRecord(uint8_t subtype) {
    // A local object id means nothing on another machine, so each entry travels as the pair of
    // remote player id and remote object id. Six slots take 48 bytes, the overflow count one and
    // each overflow entry eight: with two in overflow, 65 bytes follow the header. ReadPartyOrder
    // reads the same layout back, so change the two together.
    std::vector<uint8_t> data = Header(CKorvanMessage::MSG_TYPE_CHAR_PARTY, subtype);
    const CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    auto put = [&data](int32_t id) {
        CGameObject* object = nullptr;
        const bool found =
            id != -1 && CGameObjectArray::GetShare(id, &object) == CGameObjectArray::SUCCESS && object != nullptr;
        // An empty slot or an id that finds no object still writes its eight bytes, as player 0
        // and object -1. Leaving it out would shift the later slots for the reader.
        PutInt32(data, static_cast<uint32_t>(found ? object->m_remotePlayerID : 0));
        PutInt32(data, static_cast<uint32_t>(found ? object->m_remoteObjectID : -1));
    };
    for (int slot = 0; slot < CVanGame::MAX_PARTY; ++slot)
        put(game != nullptr ? game->m_characterFixedOrder[slot] : -1);
    std::vector<int32_t> overflow;
    if (game != nullptr)
        for (POSITION at = game->m_lCharacterOverflow.GetHeadPosition(); at != nullptr;)
            overflow.push_back(game->m_lCharacterOverflow.GetNext(at));
    // The count is a single byte and the loop below is masked to the same eight bits, so count and
    // entries agree. An overflow of 258 would send the count 2 and two entries.
    data.push_back(static_cast<uint8_t>(overflow.size()));
    for (size_t i = 0; i < (overflow.size() & 0xFF); ++i)
        put(overflow[i]);
    return data;
}

// The record is read whole into locals before the game is touched, so a damaged message leaves the
// party as it was. False means no game, an unreadable record, or a false from the game's own
// update.
bool ApplyPartyOrder(const uint8_t* message, uint32_t length) {
    CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    int32_t slots[CVanGame::MAX_PARTY];
    std::vector<int32_t> overflow;
    if (game == nullptr || !CKorvanMessage::ReadPartyOrder(message, length, slots, overflow)) return false;
    return game->UpdateCharacterPartyOrder(slots, static_cast<int16_t>(overflow.size()),
                                           overflow.empty() ? nullptr : overflow.data());
}

} // namespace

// Turns the remote pairs of a record into local object ids. On failure the overflow list is empty,
// but slots may already hold some values, so use them after a true return alone.
bool CKorvanMessage::ReadPartyOrder(const uint8_t* message, uint32_t length, int32_t slots[6],
                                    std::vector<int32_t>& overflow) {
    overflow.clear();
    if (message == nullptr) return false;
    CByteReader reader(message, length);
    reader.Skip(CNetwork::SPEC_MSG_HEADER_LENGTH);
    const CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    // Both halves of the pair are read before the lookup, which keeps the reader in step when the
    // object is unknown here. An unknown pair gives -1 and doesn't fail the record.
    auto take = [&reader, game]() {
        const auto player = static_cast<int32_t>(reader.U32());
        const auto object = static_cast<int32_t>(reader.U32());
        int local = -1;
        if (reader.Failed() || game == nullptr || !game->m_remoteObjectArray.Find(player, object, local)) return -1;
        return local;
    };
    for (int slot = 0; slot < CVanGame::MAX_PARTY; ++slot)
        slots[slot] = take();
    const uint8_t count = reader.U8();
    // The count comes from the message, so the loop also stops once the reader fails. With a count
    // of 200 and three entries present, the fourth take fails and ends it.
    for (uint8_t i = 0; i < count && reader.Ok(); ++i)
        overflow.push_back(take());
    // Bytes left after the last entry refuse the record just as missing ones do.
    if (reader.Failed() || reader.Remaining() != 0) {
        overflow.clear();
        return false;
    }
    return true;
}

bool CKorvanMessage::CharacterPartyOrderRequest() {
    if (!SessionOpen()) return false;
    // The host needs no request to itself: its own order already counts, so it goes straight to
    // the announcement.
    if (g_pQuorin->IsHosting()) return CharacterPartyOrderAnnounce();
    const CString host = HostName();
    if (host.IsEmpty()) return false;
    // The order as this machine has it; the host applies it and announces the result.
    return Queue(host, PartyOrderRecord(MSG_SUBTYPE_CHAR_PARTY_REQUEST));
}

bool CKorvanMessage::CharacterPartyOrderAnnounce() {
    if (!HostOfSession()) return false;
    // The settings go out ahead of the order record. The return value speaks for the queuing of
    // the record alone.
    SendFullSettingsToClients(CString());
    return Queue(CString(), PartyOrderRecord(MSG_SUBTYPE_CHAR_PARTY_ANNOUNCE));
}

bool CKorvanMessage::OnCharacterPartyOrderAnnounce(int senderPlayerId, const uint8_t* message, uint32_t length) {
    if (!SessionOpen() || g_pQuorin->IsHosting()) return false;
    const int32_t host = HostPlayerId();
    // A host id below 1 means no known host, and then no sender can match.
    if (host < 1 || senderPlayerId != host) {
        netRefused("Party order from player %d refused: only the host announces it", senderPlayerId);
        return false;
    }
    if (!ApplyPartyOrder(message, length)) {
        netRefused("Party order from player %d refused: not a whole record", senderPlayerId);
        return false;
    }
    // An open pick-party panel lists the candidates of the new order.
    CScreenWorld* world = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pEngineWorld : nullptr;
    // The panel is rebuilt just when the world screen is active and has it open. ResetPickParty
    // then runs with the count already at -1, which no real count can be, so keep these two steps
    // in this order.
    if (world != nullptr && g_pKorvanQuorin->GetActiveEngine() == world && world->m_bPickPartyOpen != 0) {
        world->m_nPickPartyCount = -1;
        world->ResetPickParty();
    }
    return true;
}

bool CKorvanMessage::OnCharacterPartyOrderRequest(int senderPlayerId, const uint8_t* message, uint32_t length) {
    if (!HostOfSession()) return false;
    const CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    // An id of 0 or less is never looked up. The slot found here is also the index for the
    // permission check below, so it has to be settled first.
    const int slot = senderPlayerId > 0 ? g_pQuorin->m_cNetwork.FindPlayerLocationByID(senderPlayerId, 0) : -1;
    if (slot < 0 || game == nullptr) {
        netRefused("Party order request from player %d refused: not a player of the session", senderPlayerId);
        return false;
    }
    // Reordering the party is the leader's.
    if (game->m_multiplayerSettings.GetPermission(slot, CGamePermission::LEADER) == 0) {
        netRefused("Party order request from player %d refused: not a leader", senderPlayerId);
        return false;
    }
    if (!ApplyPartyOrder(message, length)) {
        netRefused("Party order request from player %d refused: not a whole record", senderPlayerId);
        return false;
    }
    return true;
}

// One byte follows the header: 0 lets the receiving machines run on once the panel closes,
// anything else leaves their pause alone.
bool CKorvanMessage::CharacterPartyRemovePickPanel(uint8_t keepPaused) {
    if (!HostOfSession()) return false;
    std::vector<uint8_t> data = Header(MSG_TYPE_CHAR_PARTY, MSG_SUBTYPE_CHAR_PARTY_REMOVE_PICK_PANEL);
    data.push_back(keepPaused);
    return Queue(CString(), data);
}

bool CKorvanMessage::OnCharacterPartyRemovePickPanel(int senderPlayerId, const uint8_t* message, uint32_t length) {
    const int32_t host = HostPlayerId();
    if (!SessionOpen() || g_pQuorin->IsHosting() || host < 1 || senderPlayerId != host) {
        netRefused("Pick-party close from player %d refused: only the host closes it", senderPlayerId);
        return false;
    }
    CByteReader reader(message, length);
    // The three header bytes are read in order, and a mismatch skips the reads after it.
    // keepPaused may then hold the wrong byte, which does no harm because a false header refuses
    // the message before it is used.
    const bool header = reader.U8() == CNetwork::SPEC_MSG_FLAG_ENABLED && reader.U8() == MSG_TYPE_CHAR_PARTY &&
                        reader.U8() == MSG_SUBTYPE_CHAR_PARTY_REMOVE_PICK_PANEL;
    const uint8_t keepPaused = reader.U8();
    if (!header || reader.Failed() || reader.Remaining() != 0) {
        netRefused("Pick-party close from player %d refused: not a whole message", senderPlayerId);
        return false;
    }
    CScreenWorld* world = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pEngineWorld : nullptr;
    // The message was valid, so having no open panel counts as success. The pause and the clock
    // are left alone in that case, whatever keepPaused says.
    if (world == nullptr || g_pKorvanQuorin->GetActiveEngine() != world || world->m_bPickPartyOpen == 0) return true;
    world->ResetPickParty();
    world->StopPickParty();
    // The world clock starts again if there is a game, and the pause mark of the screen is cleared
    // either way.
    if (keepPaused == 0) {
        if (CVanGame* game = g_pKorvanQuorin->m_pObjectGame) game->m_worldTimer.StartTime();
        world->m_bPaused = 0;
    }
    return true;
}
