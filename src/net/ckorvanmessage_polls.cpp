// The host's two polls: whether a loaded area nobody uses may be removed from every machine,
// and the close of the session at the end of the campaign. Both record per player slot who
// was asked and what they answered.
#include "net/ckorvanmessage.h"
#include "net/ckorvanmessage_wire.h"

#include <SDL.h>

#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "core/ByteReader.h"
#include "game/vangame.h"
#include "net/QuNetwork.h"
#include "net/dppeerlog.h"
#include "screens/vanscreenconnection.h"
#include "screens/vanscreenmultiplayer.h"
#include "screens/vanscreenworld.h"

namespace {

using namespace KorvanWire;

constexpr uint32_t HEADER = CNetwork::SPEC_MSG_HEADER_LENGTH;
constexpr int SLOTS = CNetwork::MAX_PLAYERS;
// Senders clip a name to this length and receivers refuse a longer one.
constexpr int MAX_AREA_NAME = 8;

CNetwork& Network() { return g_pQuorin->m_cNetwork; }
bool ClientOfSession() { return SessionOpen() && !g_pQuorin->IsHosting(); }

// Takes down who sits in which slot at the start of a poll, so that later changes in the session
// can be noticed. The marks are 'p' for an answer still awaited and 'e' for a slot that isn't
// asked; Record later puts 'y' or 'n' over them. With the host as player 5 in slot 0, player 7 in
// slot 1 and slot 2 empty, the voters are 5, 7, 0 and the ballots 'e', 'p', 'e'.
void OpenBallots(uint8_t ballots[], int32_t voters[]) {
    const CNetwork& network = Network();
    for (int slot = 0; slot < SLOTS; ++slot) {
        voters[slot] = network.GetPlayerID(slot);
        ballots[slot] = voters[slot] != 0 && voters[slot] != network.m_idLocalPlayer ? 'p' : 'e';
    }
}

// Once the voters are 0, Record can match no sender. With other players still in the session,
// Result also turns to 0, so read the outcome of a poll before closing its ballots.
void CloseBallots(uint8_t ballots[], int32_t voters[]) {
    for (int slot = 0; slot < SLOTS; ++slot) {
        ballots[slot] = 'e';
        voters[slot] = 0;
    }
}

// Says whether the poll is over, not how it went. It is over when no asked player is pending, or
// as soon as a slot holds someone other than at the start. If player 9 leaves slot 2, its id no
// longer equals the recorded 9: Complete gives 1 and Result gives 0, so a change of players ends
// the poll as a no.
uint8_t Complete(const uint8_t ballots[], const int32_t voters[]) {
    const CNetwork& network = Network();
    bool pending = false;
    for (int slot = 0; slot < SLOTS; ++slot) {
        // The host isn't asked: its own slot carries 'e', which Result would otherwise take for a
        // refusal.
        if (slot == network.m_nLocalSlot) continue;
        if (voters[slot] != network.GetPlayerID(slot)) return 1;
        // The scan goes on after a pending slot, because a later slot whose player changed still
        // completes the poll.
        if (voters[slot] != 0 && ballots[slot] == 'p') pending = true;
    }
    return pending ? 0 : 1;
}

// A yes needs 'y' from each asked player. A pending ballot counts as a no, so ask Complete first.
// A host alone in the session gets 1, as no slot speaks against it.
uint8_t Result(const uint8_t ballots[], const int32_t voters[]) {
    const CNetwork& network = Network();
    for (int slot = 0; slot < SLOTS; ++slot) {
        if (slot == network.m_nLocalSlot) continue;
        if (voters[slot] != network.GetPlayerID(slot)) return 0;
        if (voters[slot] != 0 && ballots[slot] != 'y') return 0;
    }
    return 1;
}

// Stores the ballot in every slot the sender was asked in. Nothing for a sender outside the
// session or a ballot other than yes and no.
void Record(int senderSlot, uint8_t ballot, uint8_t ballots[], const int32_t voters[]) {
    // The slot is checked before it is used as an index into the network's players.
    if (senderSlot < 0 || senderSlot >= SLOTS) return;
    const int32_t sender = Network().GetRawPlayerID(senderSlot);
    if (sender == 0 || (ballot != 'y' && ballot != 'n')) return;
    // A later ballot from the same player replaces the earlier one, so the answers to a repeated
    // poll do no harm.
    for (int slot = 0; slot < SLOTS; ++slot)
        if (voters[slot] == sender) ballots[slot] = ballot;
}

// An area name as the poll messages carry it: u8 length (1 to 8), the name. False, with the
// reader failed, otherwise.
bool ReadAreaName(CByteReader& reader, CString& name) {
    const uint8_t size = reader.U8();
    const uint8_t* text = reader.Bytes(size);
    // The name is set just on success. A length of 9 with its nine bytes present can leave the
    // reader Ok, so callers have to test this result as well as the reader.
    if (!reader.Ok() || size == 0 || size > MAX_AREA_NAME) return false;
    name = CString(reinterpret_cast<const char*>(text), size);
    return true;
}

// The length byte is the clipped length, so it agrees with the bytes that follow. A name of six
// letters takes seven bytes. An empty name would write a length of 0, which ReadAreaName refuses.
void PutAreaName(std::vector<uint8_t>& data, const CString& area) {
    const int size = area.GetLength() < MAX_AREA_NAME ? area.GetLength() : MAX_AREA_NAME;
    data.push_back(static_cast<uint8_t>(size));
    const char* text = area;
    data.insert(data.end(), text, text + size);
}

} // namespace

// ---- The delete-area poll

bool CKorvanMessage::DeleteAreaStartPoll(CString area, uint8_t resend) {
    if (!HostOfSession() || area.IsEmpty() || area.GetLength() > MAX_AREA_NAME) return false;
    // A repeated call keeps the ballots already in; opening them again would throw away the votes
    // received so far.
    if (resend == 0) OpenBallots(m_deleteAreaBallots, m_deleteAreaVoters);
    m_sDeleteAreaPollArea = area;
    m_bDeleteAreaPoll = 1;
    // The time from which the question is due again, counted anew from this sending.
    m_nDeleteAreaPollResend = CQuorin::m_pfnGetTicks() + POLL_RESEND_MS;
    std::vector<uint8_t> data = Header(MSG_TYPE_DELETEAREA, MSG_SUBTYPE_DELETEAREA_STARTPOLL);
    PutAreaName(data, area);
    Queue(CString(), data);
    return true;
}

bool CKorvanMessage::OnDeleteAreaStartPoll(int senderSlot, const uint8_t* message, uint32_t length) {
    // A poll from anyone but the host is dropped without a log line; the log below is for a
    // damaged name from the host.
    if (!ClientOfSession() || message == nullptr || !SenderIsHost(senderSlot)) return false;
    CByteReader reader(message, length);
    reader.Skip(HEADER);
    CString name;
    if (!ReadAreaName(reader, name) || reader.Remaining() != 0) {
        netRefused("Delete-area poll from slot %d refused: an area name of 1 to 8 bytes, whole", senderSlot);
        return false;
    }
    const CVanGame* game = Game();
    const CGameArea* area = game != nullptr ? game->GetArea(name) : nullptr;
    // A yes takes an area that is loaded here, has no party members in it, isn't the master area
    // and is not reported by CheckStoredAreas. The null test comes first because the later ones
    // read the area, and a non-null area also implies a game. With no such area the vote is no.
    const bool yes = area != nullptr && area->m_nPartyCount == 0 && area != game->m_pGameAreaMaster &&
                     game->CheckStoredAreas(CString(area->m_resRef.GetResRefStr())) == 0;
    return DeleteAreaReturnBallot(name, yes ? 1 : 0);
}

bool CKorvanMessage::DeleteAreaReturnBallot(CString area, uint8_t yes) {
    if (!ClientOfSession()) return false;
    const CString host = HostName();
    if (host.IsEmpty()) return false;
    std::vector<uint8_t> data = Header(MSG_TYPE_DELETEAREA, MSG_SUBTYPE_DELETEAREA_RETURNBALLOT);
    PutAreaName(data, area);
    // Any value other than 0 votes yes.
    data.push_back(yes != 0 ? DELETEAREA_YES_VOTE : DELETEAREA_NO_VOTE);
    Queue(host, data);
    return true;
}

bool CKorvanMessage::OnDeleteAreaReturnBallot(int senderSlot, const uint8_t* message, uint32_t length) {
    if (!HostOfSession() || message == nullptr) return false;
    CByteReader reader(message, length);
    reader.Skip(HEADER);
    CString name;
    // The ballot byte is read before anything is tested, so the result for the name is kept apart
    // and checked together with the reader.
    const bool named = ReadAreaName(reader, name);
    const uint8_t ballot = reader.U8();
    if (!named || !reader.Ok() || reader.Remaining() != 0) {
        netRefused("Delete-area ballot from slot %d refused: cut short", senderSlot);
        return false;
    }
    // A ballot that comes after the poll has ended, or that names another area, is left out. The
    // message was still well formed, so the method returns true.
    if (m_bDeleteAreaPoll == 1 && name == m_sDeleteAreaPollArea)
        Record(senderSlot, ballot, m_deleteAreaBallots, m_deleteAreaVoters);
    return true;
}

// Gives 0 on a machine that isn't the host, so a poll never looks complete there.
uint8_t CKorvanMessage::DeleteAreaBallotComplete() {
    if (!HostOfSession()) return 0;
    return Complete(m_deleteAreaBallots, m_deleteAreaVoters);
}

// Ask for this before DeleteAreaDeleteArea or CancelDeleteAreaPoll, since both wipe the ballots it
// counts.
uint8_t CKorvanMessage::DeleteAreaBallotResult() {
    if (!HostOfSession()) return 0;
    return Result(m_deleteAreaBallots, m_deleteAreaVoters);
}

bool CKorvanMessage::DeleteAreaDeleteArea(CString area, uint8_t remove) {
    if (!HostOfSession()) return false;
    // Ends the poll before the outcome goes out, so ballots still on their way are dropped. The
    // area is taken by value, so a caller may pass m_sDeleteAreaPollArea itself although the
    // cancel empties that field.
    CancelDeleteAreaPoll();
    std::vector<uint8_t> data = Header(MSG_TYPE_DELETEAREA, MSG_SUBTYPE_DELETEAREA_DELETEAREA);
    PutAreaName(data, area);
    data.push_back(remove);
    Queue(CString(), data);
    return true;
}

bool CKorvanMessage::OnDeleteAreaDeleteArea(int senderSlot, const uint8_t* message, uint32_t length) {
    if (!ClientOfSession() || message == nullptr || !SenderIsHost(senderSlot)) return false;
    CByteReader reader(message, length);
    reader.Skip(HEADER);
    CString name;
    const bool named = ReadAreaName(reader, name);
    const uint8_t remove = reader.U8();
    if (!named || !reader.Ok() || reader.Remaining() != 0) {
        netRefused("Delete-area outcome from slot %d refused: cut short", senderSlot);
        return false;
    }
    CVanGame* game = Game();
    CGameArea* area = game != nullptr ? game->GetArea(name) : nullptr;
    CScreenWorld* world = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetEngineWorld() : nullptr;
    // The area is looked up again here, as it may have gone since the vote. A missing area or any
    // value of remove other than 1 changes nothing, and the message still counts as handled.
    if (remove == 1 && area != nullptr && world != nullptr) world->DeleteArea(area);
    return true;
}

// Puts the poll back to its idle state. A later start has to pass resend as 0, or the emptied
// ballots would stay and no player would be asked.
bool CKorvanMessage::CancelDeleteAreaPoll() {
    if (!HostOfSession()) return false;
    m_bDeleteAreaPoll = 0;
    m_sDeleteAreaPollArea.Empty();
    m_nDeleteAreaPollResend = 0;
    CloseBallots(m_deleteAreaBallots, m_deleteAreaVoters);
    return true;
}

// ---- The close-session poll

bool CKorvanMessage::CloseSessionStartPoll(uint8_t resend) {
    if (!HostOfSession()) return false;
    // As with the delete-area poll, a repeat leaves the recorded voters and their answers in
    // place.
    if (resend == 0) OpenBallots(m_closeSessionBallots, m_closeSessionVoters);
    m_bCloseSessionPoll = 1;
    m_nCloseSessionPollResend = CQuorin::m_pfnGetTicks() + POLL_RESEND_MS;
    Queue(CString(), Header(MSG_TYPE_CLOSESESSION, MSG_SUBTYPE_CLOSESESSION_STARTPOLL));
    return true;
}

bool CKorvanMessage::OnCloseSessionStartPoll(int senderSlot, const uint8_t* message, uint32_t length) {
    if (!ClientOfSession() || message == nullptr || !SenderIsHost(senderSlot) || length != HEADER) {
        netRefused("Close-session poll from slot %d refused: not a poll it may start", senderSlot);
        return false;
    }
    // The client agrees without asking its player, then leaves on its own account and does not
    // wait for the outcome.
    CloseSessionReturnBallot(1);
    Network().NetworkLog("Close session poll: voted to close, leaving the session");
    // The ballot leaves before the session closes.
    if (g_pKorvanQuorin != nullptr) g_pKorvanQuorin->m_cMessageHandler.AsynchronousUpdate();
    Network().ThreadLoop();
    // The two calls above run the message handling and the network, so the session is tested again
    // before it is taken down.
    if (SessionOpen() && g_pKorvanQuorin != nullptr) {
        if (CScreenMultiPlayer* lobby = g_pKorvanQuorin->GetEngineMultiPlayer()) {
            lobby->Logout("Close session poll");
            lobby->m_nEngineState = 0;
            lobby->StartMultiPlayer(0);
        }
        if (g_pKorvanQuorin->m_pActiveEngine != nullptr)
            g_pKorvanQuorin->m_pActiveEngine->SelectEngine(g_pKorvanQuorin->GetEngineConnection());
        if (CScreenConnection* connection = g_pKorvanQuorin->GetEngineConnection())
            connection->ShowSessionTerminatedMessage(true);
        // The lobby is logged out and the connection screen chosen while the session is still
        // open. The flag is cleared after CloseSession, so it ends at 0 whatever the close did to
        // it.
        Network().CloseSession(1);
        m_bSessionClosed = 0;
    }
    // The game goes even when the session had already ended and the block above was skipped.
    if (CVanGame* game = Game()) game->DestroyGame(1, 0);
    return true;
}

bool CKorvanMessage::CloseSessionReturnBallot(uint8_t yes) {
    if (!ClientOfSession()) return false;
    const CString host = HostName();
    if (host.IsEmpty()) return false;
    std::vector<uint8_t> data = Header(MSG_TYPE_CLOSESESSION, MSG_SUBTYPE_CLOSESESSION_RETURNBALLOT);
    data.push_back(yes != 0 ? CLOSESESSION_YES_VOTE : CLOSESESSION_NO_VOTE);
    Queue(host, data);
    return true;
}

bool CKorvanMessage::OnCloseSessionReturnBallot(int senderSlot, const uint8_t* message, uint32_t length) {
    // The exact length is needed, not just a minimum: it is what makes reading message[HEADER]
    // below stay inside the message.
    if (!HostOfSession() || message == nullptr || length != HEADER + 1) {
        netRefused("Close-session ballot from slot %d refused: no poll it may vote in", senderSlot);
        return false;
    }
    // A ballot that arrives with no poll running is ignored but still returns true.
    if (m_bCloseSessionPoll == 1) Record(senderSlot, message[HEADER], m_closeSessionBallots, m_closeSessionVoters);
    return true;
}

uint8_t CKorvanMessage::CloseSessionBallotComplete() {
    if (!HostOfSession()) return 0;
    return Complete(m_closeSessionBallots, m_closeSessionVoters);
}

// Read this before CloseSessionCloseSession, which cancels the poll and with it the ballots.
uint8_t CKorvanMessage::CloseSessionBallotResult() {
    if (!HostOfSession()) return 0;
    return Result(m_closeSessionBallots, m_closeSessionVoters);
}

// Ends the host's own poll first, then sends the outcome. The receiving handler checks the length
// but doesn't read the value.
bool CKorvanMessage::CloseSessionCloseSession(uint8_t value) {
    if (!HostOfSession()) return false;
    CancelCloseSessionPoll();
    std::vector<uint8_t> data = Header(MSG_TYPE_CLOSESESSION, MSG_SUBTYPE_CLOSESESSION_CLOSESESSION);
    data.push_back(value);
    Queue(CString(), data);
    return true;
}

bool CKorvanMessage::OnCloseSessionCloseSession(int senderSlot, const uint8_t* message, uint32_t length) {
    // The client has normally left already on the poll itself.
    return ClientOfSession() && message != nullptr && SenderIsHost(senderSlot) && length == HEADER + 1;
}

// Clears the resend time and the ballots together with the mark, so nothing of this poll carries
// over into the next.
bool CKorvanMessage::CancelCloseSessionPoll() {
    if (!HostOfSession()) return false;
    m_bCloseSessionPoll = 0;
    m_nCloseSessionPollResend = 0;
    CloseBallots(m_closeSessionBallots, m_closeSessionVoters);
    return true;
}

bool CKorvanMessage::OnPollMessage(int senderSlot, const uint8_t* message, uint32_t length) {
    // The length test has to come first, since type and subtype are read straight from the bytes.
    // With it, the handlers are sure of a whole header.
    if (message == nullptr || length < HEADER) return false;
    const uint8_t subtype = message[CNetwork::SPEC_MSG_SUBTYPE];
    if (message[CNetwork::SPEC_MSG_TYPE] == MSG_TYPE_DELETEAREA) {
        if (subtype == MSG_SUBTYPE_DELETEAREA_STARTPOLL) return OnDeleteAreaStartPoll(senderSlot, message, length);
        if (subtype == MSG_SUBTYPE_DELETEAREA_RETURNBALLOT)
            return OnDeleteAreaReturnBallot(senderSlot, message, length);
        if (subtype == MSG_SUBTYPE_DELETEAREA_DELETEAREA) return OnDeleteAreaDeleteArea(senderSlot, message, length);
        return false;
    }
    // Anything that isn't of the delete-area type is taken for a close-session message without a
    // further test, so callers should pass messages of these two types alone.
    if (subtype == MSG_SUBTYPE_CLOSESESSION_STARTPOLL) return OnCloseSessionStartPoll(senderSlot, message, length);
    if (subtype == MSG_SUBTYPE_CLOSESESSION_RETURNBALLOT)
        return OnCloseSessionReturnBallot(senderSlot, message, length);
    if (subtype == MSG_SUBTYPE_CLOSESESSION_CLOSESESSION)
        return OnCloseSessionCloseSession(senderSlot, message, length);
    return false;
}
