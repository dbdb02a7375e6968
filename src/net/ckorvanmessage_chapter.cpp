// The game's major events between the machines of a session: the next chapter, a text screen,
// a movie and the end credits, and the party's reform. A client asks the host; the host starts
// the event at once or once it is no longer busy, and every machine follows its announcement.
#include <SDL.h>

#include <strings.h>

#include "app/ckorvanquorin.h"
#include "core/ByteReader.h"
#include "game/vangame.h"
#include "net/QuNetwork.h"
#include "net/ckorvanmessage.h"
#include "net/ckorvanmessage_wire.h"
#include "net/dppeerlog.h"
#include "screens/vanscreenchapter.h"
#include "screens/vanscreenworld.h"

namespace {

using namespace KorvanWire;

// The movies the area view plays for dawn and dusk itself: a name beginning with either is no
// player's to ask for.
constexpr const char* DAWN_MOVIE = "NITEDAY";
constexpr const char* DUSK_MOVIE = "DAYNITE";

// Null when there is no application. The sender checks below test for it, so handlers that pass
// them can use the game directly.
CVanGame* ChapterGame() { return g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr; }
CScreenWorld* ChapterWorld() { return g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pEngineWorld : nullptr; }

// A host handler's sender: a player of the open session this machine hosts.
bool ChapterFromPlayer(int32_t senderPlayerId, const char* what) {
    // The application is tested before its network is used, and the ID must be positive before it
    // is looked up. A location of 0 or more means that the ID holds a player slot.
    const bool player = g_pQuorin != nullptr && senderPlayerId > 0 &&
                        g_pQuorin->m_cNetwork.FindPlayerLocationByID(senderPlayerId, 0) >= 0;
    // The game and the world are part of the test because the host handlers use both afterwards
    // without checking them again.
    if (!HostOfSession() || ChapterGame() == nullptr || ChapterWorld() == nullptr || !player) {
        netRefused("%s from player %d refused: not a player asking the host", what, senderPlayerId);
        return false;
    }
    return true;
}

// A client handler's sender: the host of the open session.
bool ChapterFromHost(int32_t senderPlayerId, const char* what) {
    const int32_t host = HostPlayerId();
    // SessionOpen comes before the application is used, and a host ID below 1 means no known host.
    // The world is not tested here, unlike in the host's check, so client handlers that need it
    // test it themselves.
    if (!SessionOpen() || g_pQuorin->IsHosting() || host < 1 || senderPlayerId != host || ChapterGame() == nullptr) {
        netRefused("%s from player %d refused: only the host announces it", what, senderPlayerId);
        return false;
    }
    return true;
}

// Reads a whole message of the type and subtype: the header, the chapter byte when asked for,
// then (when asked for) a name of at most 8 characters; nothing may follow.
bool ReadEvent(const uint8_t* message, uint32_t length, uint8_t type, uint8_t subtype, uint8_t* chapter,
               CResRef* name) {
    // The outputs may already be filled when this returns false, so callers must use them only
    // after true. With neither output asked for, the message must be exactly its three header
    // bytes; a fourth gets it refused.
    if (message == nullptr) return false;
    CByteReader in(message, length);
    const uint8_t flag = in.U8();
    const uint8_t kind = in.U8();
    const uint8_t sub = in.U8();
    // Checked before the body is read, so a message of another kind does not touch the outputs.
    if (in.Failed() || flag != CNetwork::SPEC_MSG_FLAG_ENABLED || kind != type || sub != subtype) return false;
    if (chapter != nullptr) *chapter = in.U8();
    if (name != nullptr) {
        CString text;
        if (!ReadName8(in, text)) return false;
        *name = CResRef(text);
    }
    // Also catches a missing chapter byte, whose read is not checked on its own above.
    return in.Ok() && in.Remaining() == 0;
}

// Gives 0 when there is no game or no chapter variable, so a request for chapter 1 or higher then
// counts as new.
int32_t CurrentChapter() {
    CVanGame* game = ChapterGame();
    const CVariable* chapter = game != nullptr ? game->m_variables.FindKey(CVanGame::CHAPTER_GLOBAL) : nullptr;
    return chapter != nullptr ? chapter->m_intValue : 0;
}

// An event's message: the chapter byte first when there is one, then the name.
std::vector<uint8_t> EventMessage(uint8_t type, uint8_t subtype, const int* chapter, const CResRef* name) {
    // The write side of ReadEvent: the two must keep the same order, header, chapter, name, or the
    // receiver refuses the message. The chapter goes out as one byte; the senders here pass
    // numbers that came from a byte, so nothing is lost.
    std::vector<uint8_t> data = Header(type, subtype);
    if (chapter != nullptr) data.push_back(static_cast<uint8_t>(*chapter));
    if (name != nullptr) PutText8(data, name->GetResRefStr());
    return data;
}

// The host's name for a client's request; empty on the host, outside a session or without a
// known host.
CString RequestHost() {
    // The empty result tells the senders not to send. They must test it before calling Queue,
    // because an empty name is what the announcements pass as their recipient.
    if (!SessionOpen() || g_pQuorin->IsHosting()) return CString();
    return HostName();
}

} // namespace

// Returns false, with nothing queued, when there is no host to ask. The other requests below work
// the same way.
bool CKorvanMessage::SendMovieEndCreditsToServer() {
    const CString host = RequestHost();
    return !host.IsEmpty() &&
           Queue(host, EventMessage(MSG_TYPE_MOVIE, MSG_SUBTYPE_MOVIE_END_CREDITS_REQUEST, nullptr, nullptr));
}

bool CKorvanMessage::SendChapterRequestToServer(uint8_t chapter, const CResRef& text) {
    // EventMessage takes a pointer to an int, so the byte is widened into a local that lives until
    // the message is built.
    const int number = chapter;
    const CString host = RequestHost();
    return !host.IsEmpty() &&
           Queue(host, EventMessage(MSG_TYPE_CHAPTER, MSG_SUBTYPE_CHAPTER_ADVANCE_REQUEST, &number, &text));
}

// Only the host may announce, so on any other machine this returns false before a message is
// built. The recipient is left empty where a request names the host; the other announcements
// follow the same pattern.
bool CKorvanMessage::ChapterAnnounceStatus(uint8_t chapter, const CResRef& text) {
    const int number = chapter;
    return HostOfSession() &&
           Queue(CString(), EventMessage(MSG_TYPE_CHAPTER, MSG_SUBTYPE_CHAPTER_ADVANCE_ANNOUNCE, &number, &text));
}

bool CKorvanMessage::SendTextScreenRequestToServer(const CResRef& text) {
    const CString host = RequestHost();
    return !host.IsEmpty() &&
           Queue(host, EventMessage(MSG_TYPE_TEXTSCREEN, MSG_SUBTYPE_TEXTSCREEN_REQUEST, nullptr, &text));
}

bool CKorvanMessage::TextScreenAnnounceStatus(const CResRef& text) {
    return HostOfSession() &&
           Queue(CString(), EventMessage(MSG_TYPE_TEXTSCREEN, MSG_SUBTYPE_TEXTSCREEN_ANNOUNCE, nullptr, &text));
}

// A bare header with no name: the clients already know which screen is up, and
// OnTextScreenCompletion refuses anything longer.
bool CKorvanMessage::TextScreenCompletion() {
    return HostOfSession() &&
           Queue(CString(), EventMessage(MSG_TYPE_TEXTSCREEN, MSG_SUBTYPE_TEXTSCREEN_COMPLETION, nullptr, nullptr));
}

bool CKorvanMessage::SendMovieRequestToServer(const CResRef& movie) {
    const CString host = RequestHost();
    return !host.IsEmpty() && Queue(host, EventMessage(MSG_TYPE_MOVIE, MSG_SUBTYPE_MOVIES_REQUEST, nullptr, &movie));
}

bool CKorvanMessage::MovieAnnounceStatus(const CResRef& movie) {
    return HostOfSession() &&
           Queue(CString(), EventMessage(MSG_TYPE_MOVIE, MSG_SUBTYPE_MOVIES_ANNOUNCE, nullptr, &movie));
}

// Carries no data: the host finds the asking player's slot from the sender ID and checks the right
// to ask there.
bool CKorvanMessage::SendReformPartyRequestToServer() {
    const CString host = RequestHost();
    return !host.IsEmpty() &&
           Queue(host, EventMessage(MSG_TYPE_REFORMPARTY, MSG_SUBTYPE_REFORMPARTY_REQUEST, nullptr, nullptr));
}

bool CKorvanMessage::SendReformPartyAnnounceStatus() {
    if (!HostOfSession()) return false;
    std::vector<uint8_t> data = Header(MSG_TYPE_REFORMPARTY, MSG_SUBTYPE_REFORMPARTY_ANNOUNCE_STATUS);
    // The receiver accepts the message with or without this byte and does not look at its value.
    data.push_back(1);
    return Queue(CString(), data);
}

bool CKorvanMessage::OnChapterSendRequest(int senderPlayerId, const uint8_t* message, uint32_t length) {
    if (!ChapterFromPlayer(senderPlayerId, "Chapter request")) return false;
    uint8_t chapter = 0;
    CResRef text;
    if (!ReadEvent(message, length, MSG_TYPE_CHAPTER, MSG_SUBTYPE_CHAPTER_ADVANCE_REQUEST, &chapter, &text)) {
        netRefused("Chapter request from player %d refused: not a whole request", senderPlayerId);
        return false;
    }
    // Chapters only rise: a second player asking for the chapter the first one started is
    // asking for nothing.
    if (CurrentChapter() >= chapter) return true;
    return StartChapterAsHost(chapter, text);
}

// Does not compare the number with the current chapter; a caller that must not go back has to
// check first, as OnChapterSendRequest does. True means that the change was accepted, not that it
// has begun: a busy host only stores it.
bool CKorvanMessage::StartChapterAsHost(uint8_t chapter, const CResRef& text) {
    CScreenWorld* world = ChapterWorld();
    if (!HostOfSession() || world == nullptr) return false;
    CScreenChapter* screen = g_pKorvanQuorin->GetEngineChapter();
    if (world->HostBusy())
        world->SetPendingChapterChange(chapter, text);
    else if (screen != nullptr)
        screen->StartChapterMultiplayerHost(chapter, text);
    return true;
}

bool CKorvanMessage::OnTextScreenSendRequest(int senderPlayerId, const uint8_t* message, uint32_t length) {
    if (!ChapterFromPlayer(senderPlayerId, "Text screen request")) return false;
    CResRef text;
    if (!ReadEvent(message, length, MSG_TYPE_TEXTSCREEN, MSG_SUBTYPE_TEXTSCREEN_REQUEST, nullptr, &text)) {
        netRefused("Text screen request from player %d refused: not a whole request", senderPlayerId);
        return false;
    }
    CScreenWorld* world = ChapterWorld();
    CScreenChapter* screen = g_pKorvanQuorin->GetEngineChapter();
    // A busy host keeps the text for later instead of starting a second event over the one under
    // way. The sender is not told which of the two happened.
    if (world->HostBusy())
        world->SetPendingTextScreenChange(text);
    else if (screen != nullptr)
        screen->StartTextScreenMultiplayerHost(text);
    return true;
}

bool CKorvanMessage::OnMovieRequest(int senderPlayerId, const uint8_t* message, uint32_t length) {
    if (!ChapterFromPlayer(senderPlayerId, "Movie request")) return false;
    CResRef movie;
    if (!ReadEvent(message, length, MSG_TYPE_MOVIE, MSG_SUBTYPE_MOVIES_REQUEST, nullptr, &movie)) {
        netRefused("Movie request from player %d refused: not a whole request", senderPlayerId);
        return false;
    }
    const CString name = movie.GetResRefStr();
    // Compares the first 7 characters, the full length of both names, ignoring case, so "niteday"
    // and "DAYNITE2" both match. The count must change with the names. Such a request is dropped
    // quietly and counts as handled, with no refusal logged.
    if (strncasecmp(name, DAWN_MOVIE, 7) == 0 || strncasecmp(name, DUSK_MOVIE, 7) == 0) return true;
    CScreenWorld* world = ChapterWorld();
    if (world->HostBusy())
        world->SetPendingMovie(movie);
    else
        world->StartMovieMultiplayerHost(movie);
    return true;
}

bool CKorvanMessage::OnMovieEndCredits(int senderPlayerId, const uint8_t* message, uint32_t length) {
    if (!ChapterFromPlayer(senderPlayerId, "End credits request")) return false;
    if (!ReadEvent(message, length, MSG_TYPE_MOVIE, MSG_SUBTYPE_MOVIE_END_CREDITS_REQUEST, nullptr, nullptr)) {
        netRefused("End credits request from player %d refused: not a whole request", senderPlayerId);
        return false;
    }
    // Goes straight to the world without the busy test or the pending slot that the other requests
    // use. ChapterFromPlayer has already made sure that the world exists.
    ChapterWorld()->ReadyEndCredits(0);
    return true;
}

bool CKorvanMessage::OnReformPartyRequest(int senderPlayerId, const uint8_t* message, uint32_t length) {
    if (!ChapterFromPlayer(senderPlayerId, "Reform request")) return false;
    if (!ReadEvent(message, length, MSG_TYPE_REFORMPARTY, MSG_SUBTYPE_REFORMPARTY_REQUEST, nullptr, nullptr)) {
        netRefused("Reform request from player %d refused: not a whole request", senderPlayerId);
        return false;
    }
    // Permissions are kept by slot, not by player ID. ChapterFromPlayer has just found this same
    // ID, so the lookup gives a real slot.
    const int slot = g_pQuorin->m_cNetwork.FindPlayerLocationByID(senderPlayerId, 0);
    // Reforming is the one request here that needs the leader permission; chapters, text screens,
    // movies and credits only need a player of the session.
    if (ChapterGame()->m_multiplayerSettings.GetPermission(slot, CGamePermission::LEADER) == 0) {
        netRefused("Reform request from player %d refused: not a leader", senderPlayerId);
        return false;
    }
    CScreenWorld* world = ChapterWorld();
    if (world->HostBusy())
        world->SetPendingReformParty();
    else
        world->StartReformPartyMultiplayerHost();
    return true;
}

bool CKorvanMessage::OnChapterAnnounceStatus(int senderPlayerId, const uint8_t* message, uint32_t length) {
    if (!ChapterFromHost(senderPlayerId, "Chapter")) return false;
    uint8_t chapter = 0;
    CResRef text;
    if (!ReadEvent(message, length, MSG_TYPE_CHAPTER, MSG_SUBTYPE_CHAPTER_ADVANCE_ANNOUNCE, &chapter, &text)) {
        netRefused("Chapter refused: not a whole announcement");
        return false;
    }
    CVanGame* game = ChapterGame();
    // The host's number is taken as it is, with no check that it rises, so a client follows the
    // host even where its own count differs. A missing variable is not created; the two fields
    // below are set either way.
    if (CVariable* current = game->m_variables.FindKey(CVanGame::CHAPTER_GLOBAL)) current->m_intValue = chapter;
    game->m_nChapterScreen = chapter;
    game->m_chapterText = text;
    // Without a valid text the chapter still changes, but no screen opens.
    if (text.IsValid())
        if (CScreenChapter* screen = g_pKorvanQuorin->GetEngineChapter()) screen->StartChapter(text);
    return true;
}

bool CKorvanMessage::OnTextScreenAnnounceStatus(int senderPlayerId, const uint8_t* message, uint32_t length) {
    if (!ChapterFromHost(senderPlayerId, "Text screen")) return false;
    CResRef text;
    if (!ReadEvent(message, length, MSG_TYPE_TEXTSCREEN, MSG_SUBTYPE_TEXTSCREEN_ANNOUNCE, nullptr, &text)) {
        netRefused("Text screen refused: not a whole announcement");
        return false;
    }
    if (!text.IsValid()) {
        // Nothing to show: this machine has finished at once.
        SendSignal(SIGNAL_SERVER, SIGNAL_END_MAJOR_EVENT);
        return true;
    }
    // Starts the plain screen and not the host's variant, which the request handler uses on the
    // hosting machine.
    if (CScreenChapter* screen = g_pKorvanQuorin->GetEngineChapter()) screen->StartTextScreen(text);
    return true;
}

bool CKorvanMessage::OnTextScreenCompletion(int senderPlayerId, const uint8_t* message, uint32_t length) {
    if (!ChapterFromHost(senderPlayerId, "Text screen completion")) return false;
    if (!ReadEvent(message, length, MSG_TYPE_TEXTSCREEN, MSG_SUBTYPE_TEXTSCREEN_COMPLETION, nullptr, nullptr)) {
        netRefused("Text screen completion refused: not a whole message");
        return false;
    }
    CScreenChapter* screen = g_pKorvanQuorin->GetEngineChapter();
    if (screen == nullptr) return false;
    // Set before the step, so that the step already runs with the host marked as finished.
    screen->m_bHostCompleted = 1;
    screen->MultiplayerStep();
    return true;
}

bool CKorvanMessage::OnMovieAnnounceStatus(int senderPlayerId, const uint8_t* message, uint32_t length) {
    if (!ChapterFromHost(senderPlayerId, "Movie")) return false;
    CResRef movie;
    if (!ReadEvent(message, length, MSG_TYPE_MOVIE, MSG_SUBTYPE_MOVIES_ANNOUNCE, nullptr, &movie)) {
        netRefused("Movie refused: not a whole announcement");
        return false;
    }
    CScreenWorld* world = ChapterWorld();
    // The sender check covers the game but not the world, so it is tested here before the movie is
    // handed over.
    if (world == nullptr) return false;
    world->ReadyMovie(movie, 1, 0);
    return true;
}

bool CKorvanMessage::OnReformPartyAnnounceStatus(int senderPlayerId, const uint8_t* message, uint32_t length) {
    if (!ChapterFromHost(senderPlayerId, "Reform")) return false;
    // Read by hand because ReadEvent allows nothing after the header, while here one more byte may
    // follow: 3 or 4 bytes pass, 5 are refused. The && chain reads from left to right, so the
    // bytes are taken in message order, and a mismatch stops the reading and refuses the message.
    CByteReader in(message, length);
    const bool header = in.U8() == CNetwork::SPEC_MSG_FLAG_ENABLED && in.U8() == MSG_TYPE_REFORMPARTY &&
                        in.U8() == MSG_SUBTYPE_REFORMPARTY_ANNOUNCE_STATUS;
    // The byte that follows is not read; a message without it is still whole.
    if (!header || in.Failed() || in.Remaining() > 1) {
        netRefused("Reform refused: not a whole announcement");
        return false;
    }
    CScreenWorld* world = ChapterWorld();
    if (world == nullptr) return false;
    // The party is picked on the world screen, so a machine showing another screen is switched
    // over first.
    if (g_pKorvanQuorin->GetActiveEngine() != world) g_pKorvanQuorin->SelectEngine(world);
    // Has to come before StartPickParty, so that the stored value is the pause state from before
    // the picking began.
    world->m_bPausedBeforePickParty = world->m_bPaused;
    world->StartPickParty(1);
    return true;
}
