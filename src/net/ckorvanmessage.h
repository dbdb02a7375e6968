// The game's multiplayer message layer: the chat buffer, the session-closing and
// session-closed flags and the requests the application sends to the other machines. The
// application object owns the one instance for the run. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "core/QuUtil.h"
#include "core/base.h"
#include "core/list_s.h"
#include "core/strcore.h"
#include "net/cchatbuffer.h"

class CGameSprite;
class CByteReader;
class CItem;

class CKorvanMessage {
  public:
    // Type and subtype letters of the typed messages (CNetwork::SPEC_MSG_FLAG_ENABLED, type,
    // subtype, payload).
    static constexpr uint8_t MSG_TYPE_CMESSAGE = 'C';
    static constexpr uint8_t MSG_TYPE_VERSION = 'V';
    static constexpr uint8_t MSG_SUBTYPE_VERSION_SERVER = 's';
    static constexpr uint8_t MSG_TYPE_MPSETTINGS = 'M';
    static constexpr uint8_t MSG_SUBTYPE_MPSETTINGS_FULLSET = 'S';
    static constexpr uint8_t MSG_SUBTYPE_MPSETTINGS_NIGHTMAREMODE = 'N';
    static constexpr uint8_t MSG_TYPE_PROGRESSBAR = 'B';
    static constexpr uint8_t MSG_SUBTYPE_PROGRESSBAR_STATUS = 'S';
    // The first byte of the version record.
    static constexpr uint8_t VERSION_NUM_FIELDS = 3;

    CKorvanMessage();
    ~CKorvanMessage();
    CKorvanMessage(const CKorvanMessage&) = delete;
    CKorvanMessage& operator=(const CKorvanMessage&) = delete;

    // -- Kicking (ckorvanmessage_session.cpp). 'K','R' (u8 length, at most MAX_PLAYER_LENGTH
    // bytes of the name) asks the host; 'K','S' (i32 id) tells the other clients; 'K','H' (no
    // payload) tells the kicked player.
    static constexpr uint8_t MSG_TYPE_KICK_PLAYER = 'K';
    static constexpr uint8_t MSG_SUBTYPE_KICK_PLAYER_REQUEST = 'R';
    static constexpr uint8_t MSG_SUBTYPE_KICK_PLAYER_SERVER_SUPPORT = 'S';
    static constexpr uint8_t MSG_SUBTYPE_KICK_PLAYER_HOOFED_OUT = 'H';
    static constexpr int MAX_PLAYER_LENGTH = 32;
    // Removes the player of that name from the session. False without a known host, for the
    // host's own name, and on the host for a name not in the session. The host tells the other
    // clients, tells the player (the message leaves before its window shuts) and removes it; a
    // client asks the host.
    bool KickPlayerRequest(const CString& player);
    // Host: 'K','S' with the kicked player's id for every client but that one.
    void KickPlayerServerSupport(const CString& player);
    // Host: a client's request, acted on only for a sender with LEADER, a name in the session
    // other than the host's. True when kicked.
    bool OnKickPlayerRequest(int senderSlot, const uint8_t* message, uint32_t length);
    // Client, from the host only: the kicked player is removed here too.
    bool OnKickPlayerServerSupport(int senderSlot, const uint8_t* message, uint32_t length);
    // Client, from the host only: this machine was kicked; its session is torn down.
    bool OnKickPlayerHoofedOut(int senderSlot);
    // The pump's entry for 'K', 'V', 's', 'T','t', 'B' and 'M','N' / 'M','n'.
    bool OnSessionControlMessage(int senderSlot, const uint8_t* message, uint32_t length);

    // -- The version check. A client whose version string, update rate or deathmatch flag
    // differs from the host's closes its session and keeps why: reason 1 version, 3 update rate,
    // 4 deathmatch, with the host's value and its own as texts, for the screen that reports it
    // (which clears m_bSessionEndReason).
    bool OnVersionServer(int senderSlot, const uint8_t* message, uint32_t length);
    static constexpr int32_t SESSION_END_VERSION = 1;
    static constexpr int32_t SESSION_END_FRAMERATE = 3;
    static constexpr int32_t SESSION_END_DEATHMATCH = 4;
    // Set by the kick of this machine (no version texts).
    static constexpr int32_t SESSION_END_KICKED = 5;
    // Set when the host did not send a resource this machine waited for in time; the remote
    // text names it ("AR0100.are").
    static constexpr int32_t SESSION_END_NO_RESOURCE = 6;
    uint8_t m_bSessionEndReason = 0;
    int32_t m_nSessionEndReason = 0;
    CString m_sSessionEndLocal;
    CString m_sSessionEndRemote;

    // -- Script synchronisation: 's','R' client to host, 's','P' host to the requester.
    static constexpr uint8_t MSG_TYPE_MPSYNCH = 's';
    static constexpr uint8_t MSG_SUBTYPE_MPSYNCH_REQUEST = 'R';
    static constexpr uint8_t MSG_SUBTYPE_MPSYNCH_REPLY = 'P';
    // Host: a client's script synchronises; every client is asked for SIGNAL_MPSYNCH.
    bool OnMultiplayerSynchRequest(int senderSlot);
    // Host: the requester is told the synchronisation is over; false with no requester (the
    // host's own script), which sends nothing.
    bool MultiplayerSynchReply();
    // Client, from the host only.
    bool OnMultiplayerSynchReply(int senderSlot);
    static constexpr uint8_t NO_SYNCH_REQUESTER = 255;
    uint8_t m_nSynchRequester = NO_SYNCH_REQUESTER;

    // -- Time: a client takes the host's world time when forced or more than
    // MULTIPLAYER_TIME_SYNCH_DELTA ticks away.
    static constexpr uint8_t MSG_SUBTYPE_TIME_SYNCH_BROADCAST = 't';
    static constexpr uint32_t MULTIPLAYER_TIME_SYNCH_DELTA = 5;
    bool OnTimeSynchBroadcast(int senderSlot, const uint8_t* message, uint32_t length);
    // The world time a forced synchronisation jumped by (received minus old); for the world
    // screen.
    int32_t m_nLastTimeJump = 0;

    // -- The delete-area and close-session polls (ckorvanmessage_polls.cpp). The host records
    // per player slot who was asked (the voter's id) and the ballot, announces the poll, collects
    // the ballots and is asked whether the poll is complete and what it decided. A ballot counts
    // only from a player of the session while the poll is open.
    static constexpr uint8_t MSG_TYPE_DELETEAREA = 'k';
    static constexpr uint8_t MSG_SUBTYPE_DELETEAREA_STARTPOLL = 's';
    static constexpr uint8_t MSG_SUBTYPE_DELETEAREA_RETURNBALLOT = 'r';
    static constexpr uint8_t MSG_SUBTYPE_DELETEAREA_DELETEAREA = 'd';
    static constexpr uint8_t MSG_TYPE_CLOSESESSION = 'c';
    static constexpr uint8_t MSG_SUBTYPE_CLOSESESSION_STARTPOLL = 's';
    static constexpr uint8_t MSG_SUBTYPE_CLOSESESSION_RETURNBALLOT = 'r';
    static constexpr uint8_t MSG_SUBTYPE_CLOSESESSION_CLOSESESSION = 'd';
    static constexpr uint8_t DELETEAREA_YES_VOTE = 'y';
    static constexpr uint8_t DELETEAREA_NO_VOTE = 'n';
    static constexpr uint8_t DELETEAREA_PENDING_VOTE = 'p';
    static constexpr uint8_t DELETEAREA_EMPTY_VOTE = 'e';
    static constexpr uint8_t CLOSESESSION_YES_VOTE = 'y';
    static constexpr uint8_t CLOSESESSION_NO_VOTE = 'n';
    static constexpr uint8_t CLOSESESSION_PENDING_VOTE = 'p';
    static constexpr uint8_t CLOSESESSION_EMPTY_VOTE = 'e';
    static constexpr uint32_t POLL_RESEND_MS = 5000;
    // Host: with resend 0 every other player is asked afresh; with 1 the ballots stay. The
    // poll opens and is announced to all.
    bool DeleteAreaStartPoll(CString area, uint8_t resend);
    // Client: yes only for an area loaded here with no party member in it, not the master area
    // and not in the stored party locations.
    bool OnDeleteAreaStartPoll(int senderSlot, const uint8_t* message, uint32_t length);
    bool DeleteAreaReturnBallot(CString area, uint8_t yes);
    bool OnDeleteAreaReturnBallot(int senderSlot, const uint8_t* message, uint32_t length);
    // Host: 1 when every asked player answered or the player set changed, else 0.
    uint8_t DeleteAreaBallotComplete();
    // Host: 1 when every asked player said yes and the player set is the same, else 0.
    uint8_t DeleteAreaBallotResult();
    // Host: the poll closes and the outcome goes to all.
    bool DeleteAreaDeleteArea(CString area, uint8_t remove);
    // Client: the outcome for an area loaded here. Areas are not removed by it in this build.
    bool OnDeleteAreaDeleteArea(int senderSlot, const uint8_t* message, uint32_t length);
    bool CancelDeleteAreaPoll();
    bool CloseSessionStartPoll(uint8_t resend);
    // Client: votes yes, lets the ballot leave, then leaves the session and destroys its game.
    bool OnCloseSessionStartPoll(int senderSlot, const uint8_t* message, uint32_t length);
    bool CloseSessionReturnBallot(uint8_t yes);
    bool OnCloseSessionReturnBallot(int senderSlot, const uint8_t* message, uint32_t length);
    uint8_t CloseSessionBallotComplete();
    uint8_t CloseSessionBallotResult();
    bool CloseSessionCloseSession(uint8_t value);
    bool OnCloseSessionCloseSession(int senderSlot, const uint8_t* message, uint32_t length);
    bool CancelCloseSessionPoll();
    // The pump's entry for 'k' and 'c'.
    bool OnPollMessage(int senderSlot, const uint8_t* message, uint32_t length);
    uint8_t m_bDeleteAreaPoll = 0;
    CString m_sDeleteAreaPollArea;
    uint32_t m_nDeleteAreaPollResend = 0;
    uint8_t m_deleteAreaBallots[6] = {'e', 'e', 'e', 'e', 'e', 'e'};
    int32_t m_deleteAreaVoters[6] = {};
    uint8_t m_bCloseSessionPoll = 0;
    uint32_t m_nCloseSessionPollResend = 0;
    uint8_t m_closeSessionBallots[6] = {'e', 'e', 'e', 'e', 'e', 'e'};
    int32_t m_closeSessionVoters[6] = {};

    // -- A game browser's status replies (ckorvanmessage_browser.cpp): "\\key\\value" pairs of
    // the session, the party and the options, every value cut to 255 bytes and without a
    // backslash; the players reply of an empty party is "\\player_0\\No Game Loaded". Always
    // true. Nothing sends them: no port is opened for a browser.
    bool GetGameSpyQueryBasic(CString& reply);
    bool GetGameSpyQueryInfo(CString& reply);
    bool GetGameSpyQueryRules(CString& reply);
    bool GetGameSpyQueryPlayers(CString& reply);
    // Every backslash of the text becomes a slash.
    static void GameSpyRemoveBadCharacters(CString& text);
    // The string reference of the multiplayer difficulty's name for the percent multiplier.
    static uint32_t GameSpyDifficultyText(int32_t multiplier);

    // -- Dropped players: the host takes over every object still controlled by a player who
    // left. Nothing unless m_bDroppedPlayersPending. Always true.
    bool PurgeDroppedPlayers();

    // -- Progress: the 18-byte 'B','S' of another machine into its slot's remote values; the
    // host's time-out count-down is shown here too.
    bool OnProgressBarStatus(int senderSlot, const uint8_t* message, uint32_t length);

    // -- Story and nightmare settings. Client, from the host only: the four option bits, and
    // the globals "WJ_STORY_MODE" and "WJ_NIGHTMARE_MODE" follow.
    bool OnSettingsNightmareMode(int senderSlot, const uint8_t* message, uint32_t length);
    // Host: the settings for the sender.
    bool OnDemandSettingsNightmareMode(int senderSlot);
    // Client: asks the host for its full settings; with wait 1 serves requests until they are in
    // and applies them (false when the session ends first).
    bool DemandFullSettingsFromServer(int wait);

    // The messages below wait in the addressed players' windows of the network object until
    // its next ThreadLoop puts them on the wire.

    // Host of an open session: the version record (the network version string, the
    // expansion flag, the frame rate and the deathmatch flag) for the player of that name;
    // nothing for the local player's own name. True when queued.
    bool VersionServer(CString player);
    // Host of an open session: the story and nightmare settings (one byte of flags) for the
    // player, or for every player when the name is empty. True when queued.
    bool SendSettingsNightmareMode(CString& player);
    // Host of an open session with a game session: the whole multiplayer settings block for
    // the player, or for every player when the name is empty. True when queued.
    bool SendFullSettingsToClients(const CString& player);
    // Records a player who left, whose objects this machine is still to take over: the id
    // takes the first free entry of m_droppedPlayers; with all six taken it is not stored.
    // Always true.
    bool AddDroppedPlayer(int playerId);
    // In an open session: this machine's progress bar for every player (progress, target,
    // waiting flag, waiting reason, time-out shown flag, time-out seconds). True when queued.
    bool SendProgressBarStatus(int progress, int target, uint8_t waiting, int waitingReason, uint8_t timeoutActive,
                               uint32_t timeoutCount);

    // -- The clock and the settings of a client.
    static constexpr uint8_t MSG_TYPE_TIME = 'T';
    static constexpr uint8_t MSG_SUBTYPE_TIME_CHANGE = 'c';
    static constexpr uint8_t MSG_SUBTYPE_MPSETTINGS_NIGHTMAREMODE_DEMAND = 'n';
    // Client of an open session with a known host: asks the host to move the world time on by
    // ticks. False otherwise.
    bool TimeChangeToServer(uint32_t ticks);
    // Host of an open session: the world time (and whether a client must take it even when it
    // is close to its own) for every player. True when queued.
    bool TimeSynchBroadcast(uint32_t time, uint8_t force);
    // Client of an open session with a known host: asks the host for its story and nightmare
    // settings. With wait, serves requests until the reply is in and applies it (false when the
    // session ends first); without, the pump applies it when it arrives. True when done.
    bool DemandSettingsNightmareMode(bool wait);

    // Signals: a client tells the host (kind SIGNAL_SERVER), or the host tells every client
    // (SIGNAL_ALL_CLIENTS), that it has reached a numbered point, such as the end of a movie.
    static constexpr uint8_t MSG_TYPE_SIGNAL = 'S';
    static constexpr uint8_t MSG_SUBTYPE_SIGNAL = 'S';
    static constexpr uint8_t SIGNAL_SERVER = 'S';
    static constexpr uint8_t SIGNAL_ALL_CLIENTS = 'C';
    static constexpr uint8_t SIGNAL_END_MAJOR_EVENT = '1';
    // In an open session: the signal (kind, value) for the host player when kind is
    // SIGNAL_SERVER (nothing while the host's slot is unknown), for every player otherwise.
    // True when queued.
    bool SendSignal(uint8_t kind, uint8_t value);

    // -- Signals and blocking waits (ckorvanmessage_signals.cpp).
    static constexpr uint8_t SIGNAL_SAVE_GAME = '2';
    static constexpr uint8_t SIGNAL_AREA_TRANSITION_CLIENT = '3';
    static constexpr uint8_t SIGNAL_AREA_TRANSITION_COMPLETE = '4';
    // Multiplayer / "Client Timeout" in seconds (default 200; values outside 31..9999 become
    // 200) into m_nSignalSecondsToTimeout.
    void SetSignalDefaultSecondsToTimeout();
    static constexpr int32_t SIGNAL_SECONDSTOMPTIMEOUT = 200;
    int32_t m_nSignalSecondsToTimeout = SIGNAL_SECONDSTOMPTIMEOUT;
    // 'S','S' (kind, value): queued for the waits with the sender's slot. Refused, logged, when
    // not two bytes, outside a session, a kind other than SIGNAL_SERVER from anyone but the host,
    // or with the queue full (the older signals stay).
    bool OnSignal(int senderSlot, const uint8_t* message, uint32_t length);
    // 'S','R' (value), on a client from the host only: '6' readies the start screen's end
    // credits first; then the signal goes to the host. True when sent.
    bool OnRequestClientSignal(int senderSlot, const uint8_t* message, uint32_t length);
    // One pass of a wait: pumps the network once; 1 when every player's signal of that kind and
    // value is in (they are then removed from the queue), 0 when not (the first missing player's
    // waiting signal is taken into the queue), 255 without a session. Kind SIGNAL_SERVER: the
    // host waits for every client; any other kind: a client waits for the host.
    uint8_t NonBlockingWaitForSignal(uint8_t kind, uint8_t value);
    // Passes until complete (true) or the session ends (false); no time limit.
    bool WaitForSignal(uint8_t kind, uint8_t value);
    // Removes the first player, in slot order, whose signal is missing (logged). 255 without a
    // session, else 1.
    uint8_t KickOutWaitingForSignal(uint8_t kind, uint8_t value);
    // Drops every queued signal of that kind and value and packs the others to the front, in
    // order: the read index is then 0. Always true.
    bool RemoveSignalsFromQueue(uint8_t kind, uint8_t value);
    // Serves, once each and in a fixed order, the requests another machine may be blocked on
    // while this one waits: resources, full settings, character states and records, the
    // leave-area request, the nightmare settings. m_bInBlockingWait is 1 meanwhile.
    void HandleBlockingMessages();
    // Pumps once, then takes the first waiting message of that type and subtype from the lowest
    // player slot: its slot and whole length (header included); null when there is none. The
    // caller releases it with CNetwork::DeleteCopyMessage.
    uint8_t* PollSpecificMessageType(uint8_t type, uint8_t subtype, int& senderSlot, uint32_t& length);
    // The pump of every wait above (and of the waits built on them): the network once, then, on a
    // client, the host's kick of this machine when it has come. A wait takes only the messages
    // it serves, while the host's disconnection follows its kick at once: without this the kick
    // would be left unread and the session end as a lost connection, its reason gone.
    void PumpWhileWaiting();
    // Client: the host's 'K','H' taken from its window and carried out (OnKickPlayerHoofedOut).
    // True when there was one.
    bool TakeHostKick();
    // The signals waiting in the queue (from the read index on).
    int SignalQueueCount() const;
    static constexpr int m_nSignalQueueSize = 24;
    static constexpr uint8_t SIGNAL_QUEUE_FREE = 0xFF;
    uint8_t m_signalQueuePlayer[m_nSignalQueueSize] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                       0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                       0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    uint8_t m_signalQueueKind[m_nSignalQueueSize] = {};
    uint8_t m_signalQueueValue[m_nSignalQueueSize] = {};
    int m_nSignalQueueHead = 0; // read index
    int m_nSignalQueueTail = 0; // write index

  private:
    bool QueueSignal(int senderSlot, uint8_t kind, uint8_t value);
    void MarkSignalled(uint8_t kind, uint8_t value, bool marks[]) const;
    int FirstUnsignalledSlot(uint8_t kind, uint8_t value) const;
    void TakeSignalOf(int slot);

  public:
    // -- Object control.
    static constexpr uint8_t MSG_TYPE_OBJECT = 'O';
    static constexpr uint8_t MSG_SUBTYPE_OBJECT_CONTROL = 'C';
    static constexpr uint8_t MSG_SUBTYPE_OBJECT_DELETE = 'D';
    static constexpr uint8_t MSG_SUBTYPE_OBJECT_ADD = 'A';
    static constexpr uint8_t MSG_SUBTYPE_OBJECT_CONTROL_REQUEST = 'c';
    static constexpr uint8_t MSG_SUBTYPE_OBJECT_CONTROL_SUGGESTION = 's';
    static constexpr uint8_t MSG_SUBTYPE_OBJECT_DELETE_REQUEST = 'd';
    static constexpr uint8_t MSG_SUBTYPE_OBJECT_DELETE_FULL_ARRAY = 'P';
    // An announcement before its body: controlling player id, remote object id, type, length.
    static constexpr uint32_t OBJECT_ADD_FIXED_LENGTH = 13;
    // Asks for control of an object for the local player: false without a session, for an
    // object that does not resolve, or one this machine controls already. The host records the
    // change for the next ObjectControl; a client asks the host (the object's controlling
    // player and id there, the local player, the object's id here: four 32-bit values).
    bool ObjectControlRequest(int32_t objectId);
    // Host: proposes that the player take control of the object. For the host's own player it is
    // ObjectControlRequest; false for an object that does not resolve, one the player controls
    // already, one without its identity yet (controller 0 or id -1) or a player without a slot;
    // otherwise the object's controlling player and id go to that player. True when queued or
    // requested.
    bool ObjectControlSuggestion(int32_t playerId, int32_t objectId);
    // A suggestion arrived (message: header first, then the two 32-bit values): taken only from
    // the host and only for an object the control table knows, which is then requested; any other
    // is refused and logged. True when requested.
    bool OnObjectControlSuggestion(int senderPlayerId, const uint8_t* message, uint32_t length);
    // In an open session, unless an announced object is being created here (m_bInObjectAdd): a
    // new object for every player: its controlling player id and remote object id, its type, the
    // length of its message form and the form itself (the caller keeps and frees data). True
    // when queued; false for a handle that does not resolve, a null form with a size, and on a
    // client for an object another player controls (its controller announced it already, and the
    // others would refuse the client's word for it).
    bool ObjectAdd(int32_t handle, uint8_t objectType, const uint8_t* data, uint32_t size);
    // An announcement arrived: the creature (from its file, "DIALOGMO" when there is none, or as
    // a copy of a creature known here, scripted "COPY") or container is built in its loaded
    // area, a creature at the open search-map cell nearest its position with its allegiance
    // (EA 3 a familiar, up to 15 an ally), and the pair is registered. Ignored (false, logged)
    // from this machine's own player, from a player who neither hosts nor controls the object,
    // for a pair known already, a length that does not match the message, a body that does not
    // read whole, an area not loaded here or a type other than creature and container. A body
    // of length 0 builds nothing and answers true.
    bool OnObjectAdd(int senderPlayerId, const uint8_t* message, uint32_t length);
    // Host: a client asks for control (pair, requesting player, its local id: 16 bytes); taken
    // only when the requesting player is the sender, then recorded for the next ObjectControl.
    bool OnObjectControlRequest(int senderPlayerId, const uint8_t* message, uint32_t length);
    // Host, outside teardown and area loading: queues the deletion of the object's pair for the
    // clients. An object the host controls is left to the caller (true); any other is taken out
    // of its area, or out of the table and destroyed. False when it does not resolve.
    bool ObjectDelete(int32_t objectId);
    // The local player's object is going: the host deletes it (ObjectDelete), a client asks the host (the pair, 8
    // bytes) for a creature or container. False while a deletion from elsewhere is carried out, during teardown or
    // area loading, without a host, for an object this machine does not control, and on a client for other types.
    bool ObjectDeleteRequest(int32_t objectId);
    // Host: a client's request; carried out only when the sender controls the object. True for a
    // pair known here, false (logged) otherwise.
    bool OnObjectDeleteRequest(int senderPlayerId, const uint8_t* message, uint32_t length);
    // Client: the host's deletion list (i16 count, then the pairs); only from the host. A count
    // of 0 or less changes nothing; a list whose entries do not fill the message exactly is
    // refused whole; unknown pairs are skipped. True when applied.
    bool OnObjectDelete(int senderPlayerId, const uint8_t* message, uint32_t length);
    // Host: every client clears its object table ('O','P').
    bool ObjectArrayDelete();
    // Client: the host's clearing of the object table; from anyone else refused (logged).
    bool OnObjectArrayDelete(int senderPlayerId, const uint8_t* message, uint32_t length);
    // Host of an open session: the queued control changes, then the queued deletions of the
    // game session's control table go to every player, each as one message. Always false.
    bool ObjectControl();
    // A client receives control changes: the message (its 3-byte header included) is applied
    // to the control table only when it comes from the host's player id; from anyone else it is
    // refused and logged. True when applied.
    bool OnObjectControl(int senderPlayerId, const uint8_t* message, uint32_t length);

    // -- Synchronisation, chapters and forced transitions of the script actions.
    static constexpr uint8_t MSG_SUBTYPE_SIGNAL_REQUEST = 'R';
    static constexpr uint8_t SIGNAL_MPSYNCH = '5';
    static constexpr uint8_t SIGNAL_END_GAME = '6';
    static constexpr uint8_t MSG_TYPE_MOVIE = 'N';
    static constexpr uint8_t MSG_SUBTYPE_MOVIE_END_CREDITS_REQUEST = 'E';
    // Client of an open session: asks the host to end the game with the credits. True when
    // queued (not without a known host).
    bool SendMovieEndCreditsToServer();
    static constexpr uint8_t MSG_TYPE_CHAPTER = 'J';
    static constexpr uint8_t MSG_SUBTYPE_CHAPTER_ADVANCE_REQUEST = 'r';
    static constexpr uint8_t MSG_TYPE_LEAVEAREALUA = 'X';
    static constexpr uint8_t MSG_SUBTYPE_LEAVEAREALUA_PANIC_REQUEST = 'P';
    // The raw area-flag message of the host (type MSG_TYPE_CMESSAGE).
    static constexpr uint8_t MSG_SUBTYPE_CMESSAGE_SET_AREAFLAG = 142;
    // Host of an open session: asks every client for the signal value. True when queued.
    bool RequestClientSignal(uint8_t value);
    // Client of an open session: asks the host to synchronise. True when queued (not without a
    // known host).
    bool MultiplayerSynchRequest();
    // -- Chapters, text screens, movies and the party's reform (ckorvanmessage_chapter.cpp).
    // A client asks the host; the host starts the event at once, or once it is no longer busy
    // (CScreenWorld::HostBusy), and announces it to everyone. Names travel as a length byte and
    // at most 8 characters.
    static constexpr uint8_t MSG_SUBTYPE_CHAPTER_ADVANCE_ANNOUNCE = 'a';
    // Client of an open session: asks the host to advance to the chapter with the text screen.
    bool SendChapterRequestToServer(uint8_t chapter, const CResRef& text);
    // Host: every machine takes the chapter ('J','a', u8 chapter, the text's name).
    bool ChapterAnnounceStatus(uint8_t chapter, const CResRef& text);
    // Host of an open session: the chapter a player asked for, or the host's own script reached,
    // starts on every machine now, or once the host is no longer busy. False without a world.
    bool StartChapterAsHost(uint8_t chapter, const CResRef& text);
    static constexpr uint8_t MSG_TYPE_TEXTSCREEN = 't';
    static constexpr uint8_t MSG_SUBTYPE_TEXTSCREEN_REQUEST = 'r';
    static constexpr uint8_t MSG_SUBTYPE_TEXTSCREEN_ANNOUNCE = 'a';
    static constexpr uint8_t MSG_SUBTYPE_TEXTSCREEN_COMPLETION = 'c';
    // Client of an open session: asks the host to show the text screen. True when queued.
    bool SendTextScreenRequestToServer(const CResRef& text);
    // Host: every machine shows the text screen ('t','a', the name, which may be empty), and
    // every client leaves it ('t','c').
    bool TextScreenAnnounceStatus(const CResRef& text);
    bool TextScreenCompletion();
    static constexpr uint8_t MSG_SUBTYPE_MOVIES_REQUEST = 'R';
    static constexpr uint8_t MSG_SUBTYPE_MOVIES_ANNOUNCE = 'A';
    // Client: asks the host to play the movie. Host: every machine plays it.
    bool SendMovieRequestToServer(const CResRef& movie);
    bool MovieAnnounceStatus(const CResRef& movie);
    static constexpr uint8_t MSG_TYPE_REFORMPARTY = 'q';
    static constexpr uint8_t MSG_SUBTYPE_REFORMPARTY_REQUEST = 'r';
    static constexpr uint8_t MSG_SUBTYPE_REFORMPARTY_ANNOUNCE_STATUS = 's';
    // Client: asks the host to reform the party. Host: every client opens its pick-party panel.
    bool SendReformPartyRequestToServer();
    bool SendReformPartyAnnounceStatus();
    // The host's handlers take requests only from a player of the session (the reform only from
    // one holding LEADER); the clients' only from the host. Each is refused and logged when it
    // comes from elsewhere, is cut short or carries a name of more than 8 characters.
    bool OnChapterSendRequest(int senderPlayerId, const uint8_t* message, uint32_t length);
    bool OnTextScreenSendRequest(int senderPlayerId, const uint8_t* message, uint32_t length);
    bool OnMovieRequest(int senderPlayerId, const uint8_t* message, uint32_t length);
    bool OnMovieEndCredits(int senderPlayerId, const uint8_t* message, uint32_t length);
    bool OnReformPartyRequest(int senderPlayerId, const uint8_t* message, uint32_t length);
    bool OnChapterAnnounceStatus(int senderPlayerId, const uint8_t* message, uint32_t length);
    bool OnTextScreenAnnounceStatus(int senderPlayerId, const uint8_t* message, uint32_t length);
    bool OnTextScreenCompletion(int senderPlayerId, const uint8_t* message, uint32_t length);
    bool OnMovieAnnounceStatus(int senderPlayerId, const uint8_t* message, uint32_t length);
    bool OnReformPartyAnnounceStatus(int senderPlayerId, const uint8_t* message, uint32_t length);
    // In an open session: a forced transition of the party to the point of the area (with the
    // loading picture). The host schedules it on its world screen, FORCED_TRANSITION_DELAY_MS
    // from now; a client sends it to the host (false without a known host). The host never
    // answers. (ckorvanmessage_travel.cpp)
    static constexpr uint32_t FORCED_TRANSITION_DELAY_MS = 6000;
    bool SendLeaveAreaLuaPanicToServer(const CPoint& point, int16_t direction, const CString& area,
                                       const CString& parchment);
    // The host receives a forced transition (x, y, facing, picture, area) from a player of the
    // session holding AREA_TRANSITION: scheduled as above, replacing one scheduled before.
    // Refused and logged on a client, from anyone else, cut short or with a name of more than 8
    // characters. True when scheduled.
    bool OnLeaveAreaLuaPanicToServer(int senderPlayerId, const uint8_t* message, uint32_t length);

    // -- A creature's scripted move into an area another machine may have to load: the
    // creature's machine asks the host once per tick, the host answers and carries the move
    // out for the session, announcing it to the others. The request and the announcement carry
    // the creature's controlling player and remote object id (i32 each), the point (i32 x, y),
    // the facing (i16), the loading picture and the area name (each a length byte and at most
    // 8 characters); the reply one answer byte.
    static constexpr uint8_t MSG_SUBTYPE_LEAVEAREALUA_PERMIT_REQUEST = 'R';
    static constexpr uint8_t MSG_SUBTYPE_LEAVEAREALUA_PERMIT_REPLY = 'r';
    static constexpr uint8_t MSG_SUBTYPE_LEAVEAREALUA_ANNOUNCEMENT = 'A';
    // The answers: refused, granted (the host moves the creature), no answer yet, no need to ask
    // (the creature's machine moves it), the host is paused (ask again later).
    static constexpr uint8_t LEAVEAREALUA_REFUSED = 0;
    static constexpr uint8_t LEAVEAREALUA_GRANTED = 1;
    static constexpr uint8_t LEAVEAREALUA_REQUESTPENDING = 2;
    static constexpr uint8_t LEAVEAREALUA_DONTCARE = 3;
    static constexpr uint8_t LEAVEAREALUA_ASKAGAINLATERYOUTOOL = 4;
    // The answer to the creature's request this tick. Without a session: refused. On the host:
    // paused ASKAGAINLATERYOUTOOL, in a conversation refused, into an area it has loaded
    // DONTCARE, otherwise it carries the move out (CVanGame::LeaveAreaLuaMultiplayer) and
    // answers granted. On a client: without a known host refused; with a request out, the
    // host's answer once it came, else REQUESTPENDING; otherwise the request goes to the host
    // (refused when the creature is not found) and the answer is REQUESTPENDING.
    uint8_t SendLeaveAreaLuaRequestToServer(int objectId, const CPoint& point, int16_t direction, const CString& area,
                                            const CString& parchment);
    // Host of an open session: the move for every other machine. False when the creature is not
    // found (the request state is cleared) or outside that role.
    bool SendLeaveAreaLuaAnnouncement(int objectId, const CPoint& point, int16_t direction, const CString& area,
                                      const CString& parchment);
    // Forgets the request and its answer.
    void CleanLeaveAreaLuaRequest();
    // The host receives a request (the whole message, header first) from a player of the
    // session: it answers as SendLeaveAreaLuaRequestToServer does on the host, except that inside
    // a conversation it answers DONTCARE while waiting for a signal, and on granting it carries
    // the move out for the creature the pair names (-1 when it knows none). Refused and logged
    // on a client, from a sender outside the session, when cut short, or with a name of more than
    // 8 characters. True when answered.
    bool OnLeaveAreaLuaRequestToServer(int senderPlayerId, const uint8_t* message, uint32_t length);
    // A client receives the host's answer (kept for the next poll) or the host's announcement
    // (carried out with CVanGame::LeaveAreaLuaMultiplayer). Taken only from the host's player id
    // and whole; otherwise refused and logged. True when taken.
    bool OnLeaveAreaLuaReplyFromServer(int senderPlayerId, const uint8_t* message, uint32_t length);
    bool OnLeaveAreaLuaAnnouncement(int senderPlayerId, const uint8_t* message, uint32_t length);
    uint8_t m_bLeaveAreaLuaPending = 0;       // a request went out, its answer not yet taken
    uint8_t m_bLeaveAreaLuaReplyReceived = 0; // the host's answer arrived
    uint8_t m_nLeaveAreaLuaReply = 0;         // that answer
    // Set while the host waits for a signal from the clients (a conversation may then go on).
    uint8_t m_bInBlockingWait = 0;
    // -- World-map travel (ckorvanmessage_travel.cpp). A client asks the host to open the world
    // map ('m','r', i16 direction) or to close it ('m','c'); the host tells everyone that it opens
    // or closes ('m','s': u8 open, i32 player, i32 direction); the player who opened it picks the
    // destination: a client tells everyone ('m','Q'), and only the host acts on it, autosaving
    // and travelling; the host announces where the party goes ('m','a'). The destination record:
    // u8 a, the area, u32 link, u8 e, the entry point, i16 entry direction, u8 encounter, u32
    // travel time.
    static constexpr uint8_t MSG_TYPE_MAPWORLD = 'm';
    static constexpr uint8_t MSG_SUBTYPE_MAPWORLD_REQUEST = 'r';
    static constexpr uint8_t MSG_SUBTYPE_MAPWORLD_CANCEL_REQUEST = 'c';
    static constexpr uint8_t MSG_SUBTYPE_MAPWORLD_ANNOUNCE_STATUS = 's';
    static constexpr uint8_t MSG_SUBTYPE_MAPWORLD_ANNOUNCE_AREAREQUEST = 'Q';
    static constexpr uint8_t MSG_SUBTYPE_MAPWORLD_ANNOUNCE_AREA = 'a';
    static constexpr uint8_t MSG_SUBTYPE_MAPWORLD_REVEAL_AREA = 'R';
    // The string (and its sound, channel 5) shown when a random encounter broke the travel.
    static constexpr uint32_t STRREF_TRAVEL_ENCOUNTER = 0xF004C5;
    // In an open session, any machine: the area was shown (visible 1) or hidden (0) on this
    // machine's world map; every player is told (the area as a length byte and at most 8
    // characters, then the byte). False, nothing queued, outside a session.
    bool SendMapWorldRevealArea(const CString& area, uint8_t visible);
    // A player of the session showed or hid an area: the same on this machine's world map.
    bool OnMapWorldRevealArea(int senderPlayerId, const uint8_t* message, uint32_t length);
    // Client: asks the host to open the world map for the side left by (a 16-bit direction).
    // Host: tells every player that the map opens (1, the player who picks, direction) or closes
    // (0, 0, 0). True when queued.
    bool SendMapWorldRequestToServer(int direction);
    bool SendMapWorldCancelRequestToServer();
    bool SendMapWorldAnnounceStatus(uint8_t status, int playerId, int direction);
    // The destination picked: from a client to everyone ('m','Q'), from the host ('m','a').
    bool SendMapWorldAnnounceAreaRequest(const CString& area, uint32_t link, const CString& entry,
                                         int16_t entryDirection, uint8_t encounter, uint32_t travelTime);
    bool SendMapWorldAnnounceArea(const CString& area, uint32_t link, const CString& entry, int16_t entryDirection,
                                  uint8_t encounter, uint32_t travelTime);
    // The host: a player's request to open the map (started at once, or once the host is no
    // longer busy), to close it (when the map is shown here), and a destination picked by a
    // player holding AREA_TRANSITION (autosave, then the travel). Refused and logged on a client
    // and from anyone outside the session.
    bool OnMapWorldRequest(int senderPlayerId, const uint8_t* message, uint32_t length);
    bool OnMapWorldCancelRequest(int senderPlayerId, const uint8_t* message, uint32_t length);
    bool OnMapWorldAnnounceAreaRequest(int senderPlayerId, const uint8_t* message, uint32_t length);
    // A client: the host opened or closed the map, or announced the destination. Taken only
    // from the host and whole.
    bool OnMapWorldAnnounceStatus(int senderPlayerId, const uint8_t* message, uint32_t length);
    bool OnMapWorldAnnounceArea(int senderPlayerId, const uint8_t* message, uint32_t length);
    // A destination record as it travels.
    struct CMapWorldDestination {
        CString m_area;
        uint32_t m_link = 0xFFFFFFFF;
        CString m_entry;
        int16_t m_entryDirection = -1;
        uint8_t m_encounter = 0;
        uint32_t m_travelTime = 0;
    };
    // Reads a whole record of that subtype (header first); false when cut short, longer than
    // its fields, with an empty area name or one of more than 8 characters, or a name holding a
    // zero byte.
    static bool ReadMapWorldDestination(const uint8_t* message, uint32_t length, uint8_t subtype,
                                        CMapWorldDestination& out);
    // The message of that subtype carrying the record; its area cut to 8 characters.
    static std::vector<uint8_t> WriteMapWorldDestination(uint8_t subtype, const CMapWorldDestination& to);
    // The payloads of a request to open the map (the direction) and of the host's status; false
    // when cut short or longer.
    static bool ReadMapWorldRequest(const uint8_t* message, uint32_t length, int16_t& direction);
    struct CMapWorldStatus {
        uint8_t m_open = 0;
        int32_t m_player = 0;
        int32_t m_direction = 0;
    };
    static bool ReadMapWorldStatus(const uint8_t* message, uint32_t length, CMapWorldStatus& out);
    // The weather word: the host of an open session tells every other machine (type
    // MSG_TYPE_WEATHER, the word as two bytes low first). True when queued.
    static constexpr uint8_t MSG_TYPE_WEATHER = 'W';
    static constexpr uint8_t MSG_SUBTYPE_WEATHER_BROADCAST = 'w';
    bool WeatherBroadcast(uint16_t word);
    // A weather word arrived: read whole and handed to the world screen's weather with the
    // sender, which takes it only on a client and only from the host. False, logged, for a
    // message cut short or without a world screen.
    bool OnWeatherBroadcast(int senderSlot, const uint8_t* message, uint32_t length);
    // An area-flag message arrived: applied only when it comes from the host's player id and is
    // whole; otherwise refused and logged. True when applied.
    bool OnSetAreaFlag(int senderPlayerId, const uint8_t* message, uint32_t length);

    // -- Map notes (ckorvanmessage_mapnotes.cpp). A note change travels as the area name (a
    // length byte and at most 8 characters), x, y (16 bits each), the text (a 32-bit length, at
    // most TEXT_LENGTH_CAP, and its bytes; at most CGameAreaNotes::MAX_TEXT_LENGTH are sent and
    // kept), the colour word and the string reference (32 bits each). 'A','n' and 'A','1' go to
    // the host, 'A','a' and 'A','2' (a predefined note) to all.
    static constexpr uint8_t MSG_TYPE_AREAMAPNOTE = 'A';
    static constexpr uint8_t MSG_SUBTYPE_AREAMAPNOTE_ANNOUNCE = 'a';
    static constexpr uint8_t MSG_SUBTYPE_AREAMAPNOTE_TO_SERVER = 'n';
    static constexpr uint8_t MSG_SUBTYPE_AREAMAPANOTE_ANNOUNCE = '2';
    static constexpr uint8_t MSG_SUBTYPE_AREAMAPANOTE_TO_SERVER = '1';
    // Host of an open session: a note change (an empty text deletes the note at x, y) for every
    // player. True when queued.
    bool AnnounceAreaMapNote(CString area, uint16_t x, uint16_t y, CString text, uint32_t flags, uint32_t strref);
    // Client of an open session: a note change for the host. True when queued (not without a
    // known host).
    bool SendAreaMapNoteToServer(CString area, uint16_t x, uint16_t y, CString text, uint32_t flags, uint32_t strref);
    // The same for a predefined note made while the notes were not set up: the receiver
    // appends the record as it is, with a zero id.
    bool AnnounceAreaMapANote(CString area, uint16_t x, uint16_t y, CString text, uint32_t flags, uint32_t strref);
    bool SendAreaMapANoteToServer(CString area, uint16_t x, uint16_t y, CString text, uint32_t flags, uint32_t strref);
    // A map-note message arrived (message: the whole message, header first). Announcements are
    // applied on a client only from the host's player id, to a loaded area of that name, while
    // m_bInAreaMapNote is set. On the host a client's change is taken only from a connected
    // player, for a loaded area, with x and y inside it, a colour of 0..7 and known flag bits;
    // the client's string reference is ignored (the host gives the text a user reference of its
    // own) and the text is cut to CGameAreaNotes::MAX_TEXT_LENGTH bytes; the host then announces
    // it. Anything else is refused and logged. True when applied.
    bool OnAreaMapNote(int senderPlayerId, const uint8_t* message, uint32_t length);
    // A map-note change as it travels.
    struct CAreaMapNoteChange {
        uint8_t m_subtype = 0;
        CString m_area;
        uint16_t m_x = 0, m_y = 0;
        uint32_t m_flags = 0, m_strref = 0;
        CString m_text;
    };
    // Reads a whole map-note message (header first); the text is cut to
    // CGameAreaNotes::MAX_TEXT_LENGTH bytes. False for a message cut short or longer, a text
    // length past the bytes or over TEXT_LENGTH_CAP, or an area name of more than 8 characters.
    static bool ReadAreaMapNote(const uint8_t* message, uint32_t length, CAreaMapNoteChange& out);
    // Set while an announced note is applied: the notes then change locally instead of sending.
    uint8_t m_bInAreaMapNote = 0;

    // -- Conversations, party travel and the party's order (ckorvanmessage_party.cpp). A client
    // asks the host once and then polls: later calls answer "pending" until the host's reply,
    // taken only from the host's player and whole, gives its byte once.
    static constexpr uint8_t MSG_TYPE_DIALOG = 'D';
    static constexpr uint8_t MSG_SUBTYPE_DIALOG_PERMIT_REQUEST = 'R';
    static constexpr uint8_t MSG_SUBTYPE_DIALOG_PERMIT_REPLY = 'r';
    static constexpr uint8_t DIALOG_REFUSED = 0;
    static constexpr uint8_t DIALOG_PERMITTED = 1;
    static constexpr uint8_t DIALOG_REQUESTPENDING = 2;
    static constexpr uint8_t DIALOG_NOT_PERMITTED = 3;
    // Whether a conversation may start now, polled once a tick: 0 outside a session. On the host
    // 0 while paused or in a conversation's input mode, DIALOG_NOT_PERMITTED while the lock is
    // held (by anyone), otherwise the host takes the lock and the grant waits to be collected.
    // On a client 0 without a known host; else the request (u8 kind) goes to the host once and
    // the answer is DIALOG_REQUESTPENDING until the host's reply has come.
    uint8_t SendDialogRequestToServer(uint8_t playerInitiated);
    // Client, from the host: the answer is kept for the next poll, whole only.
    bool OnDialogReplyFromServer(int senderSlot, const uint8_t* message, uint32_t length);
    // The conversation ended: the host frees the lock, a client gives its grant back.
    void ReleaseDialogLock();
    uint8_t m_bDialogRequestPending = 0;
    uint8_t m_bDialogReplyReceived = 0;
    uint8_t m_nDialogReply = 0;

    static constexpr uint8_t MSG_TYPE_LEAVEAREANAME = 'x';
    static constexpr uint8_t MSG_SUBTYPE_LEAVEAREANAME_PERMIT_REQUEST = 'R';
    static constexpr uint8_t MSG_SUBTYPE_LEAVEAREANAME_PERMIT_REPLY = 'r';
    static constexpr uint8_t LEAVEAREANAME_REFUSED = 0;
    static constexpr uint8_t LEAVEAREANAME_GRANTED = 1;
    static constexpr uint8_t LEAVEAREANAME_REQUESTPENDING = 2;
    static constexpr uint8_t LEAVEAREANAME_DONTCARE = 3;
    static constexpr uint8_t MSG_SUBTYPE_LEAVEAREANAME_ANNOUNCEMENT = 'A';
    // The party's travel through a region that wants the whole party (ckorvanmessage_travel.cpp):
    // 0 outside a session. On the host 0 while paused, busy with a conversation or its input
    // mode; otherwise it carries the move out for the session (CVanGame::LeaveAreaNameMultiplayer)
    // and answers LEAVEAREANAME_GRANTED. On a client 0 without a known host; else the request
    // (the creature's and the region's controlling player and id there, the area's name) goes to
    // the host, answered LEAVEAREANAME_REQUESTPENDING until the reply came.
    uint8_t SendLeaveAreaNameRequestToServer(int objectId, int regionId, const CString& area);
    // Host: the move for every other machine ('x','A', the same record). False when the creature
    // or the region is not found.
    bool SendLeaveAreaNameAnnouncement(int objectId, int regionId, const CString& area);
    // Host: a player's request; granted only for a sender holding AREA_TRANSITION while the
    // host is not paused, not in a conversation or its input mode and not in a blocking wait.
    // Refused and logged from outside the session or damaged. True when answered.
    bool OnLeaveAreaNameRequestToServer(int senderPlayerId, const uint8_t* message, uint32_t length);
    // Client: the host's answer, and the host's announcement (carried out here).
    bool OnLeaveAreaNameReplyFromServer(int senderPlayerId, const uint8_t* message, uint32_t length);
    bool OnLeaveAreaNameAnnouncement(int senderPlayerId, const uint8_t* message, uint32_t length);
    void CleanLeaveAreaNameRequest();
    uint8_t m_bLeaveAreaNamePending = 0;
    uint8_t m_bLeaveAreaNameReplyReceived = 0;
    uint8_t m_nLeaveAreaNameReply = 0;

    static constexpr uint8_t MSG_TYPE_PARTY = 'P';
    // After a change of the party's order here: on the host of a session the order is announced
    // (CharacterPartyOrderAnnounce); a client sends the host the order as it stands here (the
    // record below, 'p', 'R'). False outside a session or without a known host.
    bool CharacterPartyOrderRequest();
    // The party's order as the host announces it ('p', 'A') and as a client asks for it ('p',
    // 'R'): for the six join-order slots the creature's controlling player and its id there
    // (0, -1 for none), then u8 c and c such pairs for the overflow list.
    static constexpr uint8_t MSG_TYPE_CHAR_PARTY = 'p';
    static constexpr uint8_t MSG_SUBTYPE_CHAR_PARTY_REQUEST = 'R';
    static constexpr uint8_t MSG_SUBTYPE_CHAR_PARTY_ANNOUNCE = 'A';
    static constexpr uint8_t MSG_SUBTYPE_CHAR_PARTY_REMOVE_PICK_PANEL = 'P';
    // Host of an open session: every client closes its pick-party panel ('p','P', u8 keep
    // paused). True when queued.
    bool CharacterPartyRemovePickPanel(uint8_t keepPaused);
    // Client: the host's 'p','P' (whole, from the host only) closes an open pick-party panel;
    // with keep paused 0 the world timer runs again and the pause ends. True when taken.
    bool OnCharacterPartyRemovePickPanel(int senderPlayerId, const uint8_t* message, uint32_t length);
    static constexpr uint32_t PARTY_ORDER_RECORD_LENGTH = 49;
    // Host of an open session: the full settings, then the party's order, to every player. True
    // when queued.
    bool CharacterPartyOrderAnnounce();
    // Client: the host's announcement (message with its header) applied through
    // CVanGame::UpdateCharacterPartyOrder, ids without a copy here as -1. Only from the host and
    // only whole; anything else is refused and logged. True when applied.
    bool OnCharacterPartyOrderAnnounce(int senderPlayerId, const uint8_t* message, uint32_t length);
    // Host: a client's requested order (message with its header), applied the same way (and so
    // announced). Only from a player of the session holding LEADER and only whole; true when
    // applied.
    bool OnCharacterPartyOrderRequest(int senderPlayerId, const uint8_t* message, uint32_t length);
    // A party-order record read whole (header first) into local ids; false when it is cut short
    // or has bytes left over.
    static bool ReadPartyOrder(const uint8_t* message, uint32_t length, int32_t slots[6],
                               std::vector<int32_t>& overflow);
    // -- Resources the host owns the current copy of (ckorvanmessage_resources.cpp): a demand
    // ('R','D': u32 type, the name's characters), the host's reply and a client's push ('R','R'
    // and 'R','C': u8 name length n of at most 8, the name, u32 type, u32 size s, the s bytes),
    // and a load suggestion ('R','S': u32 type, u32 load flags, the name's characters).
    static constexpr uint8_t MSG_TYPE_RESOURCE = 'R';
    static constexpr uint8_t MSG_SUBTYPE_RESOURCE_DEMAND = 'D';
    static constexpr uint8_t MSG_SUBTYPE_RESOURCE_REPLY = 'R';
    static constexpr uint8_t MSG_SUBTYPE_RESOURCE_SENDSERVER = 'C';
    static constexpr uint8_t MSG_SUBTYPE_RESOURCE_SUGGESTION = 'S';
    static constexpr uint32_t RESOURCE_TYPE_AREA = 1010;
    static constexpr uint32_t RESOURCE_TYPE_OVERRIDE = 1011; // the string override bundle
    static constexpr uint32_t RESOURCE_TYPE_GAME = 1013;
    static constexpr uint32_t RESOURCE_TYPE_STORE = 1014;
    static constexpr uint32_t RESOURCE_TYPE_WORLDMAP = 1015;
    // The largest resource a reply or push may carry.
    static constexpr uint32_t RESOURCE_SIZE_CAP = 64u << 20;
    // Client of an open session with a known host: with send, asks the host for the resource;
    // with wait, then waits ("Waiting for resource %s.%s (%d)..." with the send flag) until the
    // host's reply is stored ("Got resource", true; tagged with the temporary override with
    // tempOverride) or the session ends ("Failed to get resource from host", false), serving the
    // other machines' requests and drawing the wait's frames (CAreaTransitionWait) meanwhile.
    // A reply the pump stored since the demand ends the wait at once. After the "Client
    // Timeout" (m_nSignalSecondsToTimeout, by the network's clock) without the reply stored the
    // session ends with SESSION_END_NO_RESOURCE. Without wait, true once the demand was sent.
    bool DemandResourceFromServer(const CString& name, uint32_t type, uint8_t send, uint8_t wait, uint8_t tempOverride);
    // The session closed for want of the resource (its name and extension), logged with the
    // seconds waited, its reason kept for the connection screen.
    void EndSessionWithoutResource(const CString& resource, int32_t seconds);
    // Host: a client's demand (header first). Only from a player of the session, only for an
    // area, the override bundle, the game (refreshed first), a store (which the host then holds
    // for the client) or a world map, with a plain name; while the lobby starts the game only
    // the game itself, the world map, the overrides and areas. The reply goes to that player.
    // Anything else is refused and logged. True when a reply was sent.
    bool OnResourceDemanded(int senderPlayerId, const uint8_t* message, uint32_t length);
    // The replies OnResourceDemanded has sent so far.
    int32_t m_nResourceDemandsServed = 0;
    // Host: one queued resource demand taken (the network pumped once) and answered. True when
    // there was one.
    bool ServeQueuedResourceDemand();
    // Client: the host's reply (header first), stored as the resource's bytes (a copy; tagged
    // with the temporary override with tempOverride); the override bundle becomes the override
    // table. Only from the host, only whole, only a carried type, only for a demand sent and not
    // answered yet; anything else is refused and logged. True when stored.
    bool OnResourceReply(int senderPlayerId, const uint8_t* message, uint32_t length, uint8_t tempOverride);
    // Client: the resource's bytes for the host; only stores and world maps. True when sent.
    bool SendResourceToServer(const CString& name, uint32_t type);
    // Host: a client's push, taken whole from a player with PURCHASING for a store and
    // AREA_TRANSITION for a world map; stored without the temporary override.
    bool OnSendResourceToServer(int senderPlayerId, const uint8_t* message, uint32_t length);
    // In a session, unless the party lobby is starting the game: every machine is told to load
    // the resource (flags: bits 0..7 the loading screen, bit 8 the load option).
    bool ResourceSuggestLoad(const CString& name, uint32_t type, uint32_t loadFlags);
    // From a player of the session: an area is loaded (CVanGame::LoadArea); other types are
    // taken and change nothing. False, logged, when cut short or the name is not plain.
    bool OnResourceSuggestLoad(int senderPlayerId, const uint8_t* message, uint32_t length);
    // The game resource's bytes as the host sends them: the game time (world ticks / 15) at 8,
    // the real-time counter at 116, and every "CHAPTER" variable of its global list with the
    // session's chapter (0 without one). A list outside the bytes is left alone.
    static void RefreshGameResource(uint8_t* data, uint32_t size);
    // A reply as it travels, read whole (header first): false when it is cut short, has bytes
    // left over, a size over RESOURCE_SIZE_CAP or a name longer than 8 characters. data points
    // into the message.
    struct CResourceReply {
        CString m_name;
        uint32_t m_type = 0;
        const uint8_t* m_data = nullptr;
        uint32_t m_size = 0;
    };
    static bool ReadResourceReply(const uint8_t* message, uint32_t length, CResourceReply& out);
    static bool StoreResource(const CResourceReply& reply, uint8_t tempOverride);
    // The demands sent and not yet answered, and those answered since (name and type).
    struct CResourceDemand {
        CResRef m_name;
        uint32_t m_type = 0;
        bool m_bReplied = false;
    };
    std::vector<CResourceDemand> m_resourceDemands;

    // -- Party characters (ckorvanmessage_characters.cpp). A record ('P','D': i16 slot; reply
    // 'P','d': i16 slot, u8 flag, then the 352-byte party record, the creature bytes, the local
    // variables, the name text and the list type) builds a character a machine lacks; a state
    // ('P','U': i16 slot, u8 leave-store flag; reply 'P','u': slot, flag, the 752-byte derived
    // statistics, variables, animation id, slot-4 script name, portrait icons, record, creature
    // bytes, name, list type) rebuilds an existing copy under the same object id.
    static constexpr uint8_t MSG_TYPE_PLAYERCHAR = 'P';
    static constexpr uint8_t MSG_SUBTYPE_PLAYERCHAR_DEMAND_SLOT = 'D';
    static constexpr uint8_t MSG_SUBTYPE_PLAYERCHAR_DEMAND_REPLY = 'd';
    static constexpr uint8_t MSG_SUBTYPE_PLAYERCHAR_UPDATE_DEMAND = 'U';
    static constexpr uint8_t MSG_SUBTYPE_PLAYERCHAR_UPDATE_REPLY = 'u';
    // The pump's entry for the four: by subtype.
    bool OnPlayerCharMessage(int senderSlot, const uint8_t* message, uint32_t length);
    // With wait 1 (client): asks the host for the slot's record and applies the reply, serving
    // requests meanwhile; false when the session ends first. With wait 0: asks playerSlot's
    // player and returns. False for an empty target name.
    bool DemandCharacterSlot(int16_t characterSlot, uint8_t wait, int16_t playerSlot);
    // A record demand: the record (or an empty slot) goes to the sender.
    bool OnDemandCharacterSlot(int senderSlot, const uint8_t* message, uint32_t length);
    // The slot's record for the player; a slot whose character cannot be looked up goes empty.
    bool DemandCharacterSlotReply(const CString& player, int16_t characterSlot, uint8_t hasCharacter);
    // A record, taken only from the host or the slot's controlling player, whole, for a slot
    // 0..5: builds the character into the slot (its name under 0xF0000D + slot; the host signals
    // CHARSTATUS_SIGNAL_IMPORTED); an empty slot clears it (a client whose settings still list a
    // character asks the host again, the host signals CHARSTATUS_SIGNAL_DELETED).
    bool OnDemandCharacterSlotReply(int senderSlot, const uint8_t* message, uint32_t length);
    // The records of one slot, or of all six, for every other player; with showProgress the
    // action progress grows by PROGRESSBAR_CHARACTER_ADDITIONAL per slot.
    void BroadcastDemandCharacterSlotReply(uint8_t all, int characterSlot, uint8_t showProgress);
    // A state demand for playerSlot's player. False for an empty name.
    bool UpdateDemandCharacterSlot(int16_t characterSlot, int16_t playerSlot, uint8_t leaveStore);
    // A state demand: with the leave-store flag the inventory or store screen gives way to the
    // world screen first; the state goes to the sender.
    bool OnUpdateDemandCharacterSlot(int senderSlot, const uint8_t* message, uint32_t length);
    // The slot's state for the player, or for all when the name is empty.
    bool UpdateCharacterSlotReply(const CString& player, int16_t characterSlot, uint8_t hasCharacter);
    // The 'P','u' message of the slot's character (3 bytes, flag 0, without one).
    static void BuildStateMessage(int16_t characterSlot, CGameSprite* creature, std::vector<uint8_t>& data);
    // The states of one slot, or all six, for all players; every character's refresh flags are
    // set, states go for the characters this machine controls (the host: all).
    void BroadcastUpdateCharacterSlot(uint8_t all, int characterSlot, uint8_t showProgress);
    // A state, taken as a record is: a character this machine controls is left alone; otherwise
    // the character is rebuilt under its object id, keeping its controller, remote id, area,
    // position, selection and (for an empty script name) its slot-4 script.
    bool OnUpdateCharacterSlotReply(int senderSlot, const uint8_t* message, uint32_t length);
    // Fetches the state of one slot, or of all six, from the controlling players, asking again
    // every 8000 ms; the host removes a controller at the fourth expiry, a client turns to the
    // host when the controller leaves.
    void UpdateDemandCharacters(uint8_t all, int characterSlot, uint8_t showProgress, uint8_t leaveStore);

    // -- Item swaps (ckorvanmessage_swap.cpp). An item moves on a creature or container only on
    // the machine that controls it: the machine that wants the swap asks that one and waits
    // for its answer. Request ('I','R'): u8 kind, i32 controlling player id and i32 remote
    // object id of the object, i16 slot, u16 count, u8 1 when the requester holds an item (then
    // its record), u8 option 1, u8 option 2. Reply ('I','r'): u8 result; when it is 1 a u8 that
    // is 1 when an item comes back (then its record); then u32 result code. An item record: u8
    // name length n (at most 8), the name, three u16 usage counts, u16 wear, u32 flags.
    static constexpr uint8_t MSG_TYPE_SWAPITEM = 'I';
    static constexpr uint8_t MSG_SUBTYPE_SWAPITEM_REQUEST = 'R';
    static constexpr uint8_t MSG_SUBTYPE_SWAPITEM_REPLY = 'r';
    static constexpr uint8_t SWAP_ITEM_PERSONAL = 'P'; // a party member's equipment slots
    static constexpr uint8_t SWAP_ITEM_GROUP = 'g';    // a party member's backpack
    static constexpr uint8_t SWAP_ITEM_GROUND = 'G';   // a container or ground pile
    static constexpr uint32_t SWAP_REQUEST_FIXED_LENGTH = 16;
    static constexpr uint32_t SWAP_ITEM_RECORD_FIXED_LENGTH = 13;
    // The no-permission warning: what a player whose swap the host's permissions forbid is told.
    static constexpr uint32_t STRREF_SWAP_NOT_PERMITTED = 0xF00335;
    // Asks the machine that controls the object to carry the swap out with the hand item and
    // waits, serving the other machines' requests meanwhile, for its answer; no time limit.
    // 0, nothing sent and strRef untouched: no session, inside a blocking wait, an object that
    // does not resolve, a dead creature, an owner without a slot or this machine's own. 0,
    // nothing sent, with strRef STRREF_SWAP_NOT_PERMITTED: a client whose player holds neither
    // PURCHASING nor LEADER in the session's settings (the host would refuse it). When
    // the owner or the session goes first: 0 with strRef -1, the hand unchanged. Otherwise the
    // owner's result and code; on success the offered item is disposed of (the owner has its
    // counterpart) and the hand holds what came back (or null).
    uint8_t SwapItemRequest(uint8_t kind, int32_t objectId, int16_t slot, CItem*& item, uint32_t& strRef,
                            uint16_t count, int option1, int option2);
    // A request from a player of the session (the sender's slot; the whole message): carried
    // out here for an object this machine controls, with local set when the host asks, and
    // answered. Refused (result 0, code -1) inside a blocking wait, for an unknown object, a
    // kind 'g' or 'P' object not in the party, another kind, and a client's request on the
    // host without PURCHASING or LEADER (code STRREF_SWAP_NOT_PERMITTED). A message that does not read whole is
    // answered the same, logged. False when nothing was carried out.
    bool OnSwapItemRequest(int senderSlot, const uint8_t* message, uint32_t length);
    // The answer for the player in that slot (with the record of item when result is 1).
    bool SwapItemReply(int slot, uint8_t result, const CItem* item, uint32_t strRef);
    // Reads a reply (the whole message): result 1 disposes of the offered item and puts the
    // returned one (or null) in item; strRef takes the code. A reply that does not read whole
    // is result 0 with strRef -1 and item unchanged.
    uint8_t OnSwapItemReply(const uint8_t* message, uint32_t length, CItem*& item, uint32_t& strRef);
    // The item record of item (at most 8 characters of its name) after the bytes of out.
    static void PutSwapItem(std::vector<uint8_t>& out, const CItem& item);

    // -- Journal changes between machines (ckorvanmessage_journal.cpp): an entry (u32 string
    // reference, i32 chapter, i32 time, u16 type), a quest marked done or an entry deleted (u32
    // string reference each), sent by a client to the host and announced by the host to all.
    static constexpr uint8_t MSG_TYPE_JOURNAL = 'j';
    static constexpr uint8_t MSG_SUBTYPE_JOURNAL_ADD_ENTRY = 'E';
    static constexpr uint8_t MSG_SUBTYPE_JOURNAL_ANNOUNCE = 'A';
    static constexpr uint8_t MSG_SUBTYPE_JOURNAL_SET_DONE = 'd';
    static constexpr uint8_t MSG_SUBTYPE_JOURNAL_ANNOUNCE_SETDONE = 'D';
    static constexpr uint8_t MSG_SUBTYPE_JOURNAL_DELETE_ENTRY = 'r';
    static constexpr uint8_t MSG_SUBTYPE_JOURNAL_ANNOUNCE_DELETEENTRY = 'R';
    // A player's note (u32 n, n bytes of text, u8 mask, i32 chapter, i32 time, u32 position, u16
    // type, u32 string reference) and a changed entry (u32 n, the text, u8 mask, i32 chapter,
    // u32 string reference; an empty text deletes). Texts travel as their bytes; a length past
    // the message or over TEXT_LENGTH_CAP refuses the message.
    static constexpr uint32_t TEXT_LENGTH_CAP = 64u * 1024u;
    static constexpr uint8_t MSG_SUBTYPE_JOURNAL_USER_ENTRY = 'u';
    static constexpr uint8_t MSG_SUBTYPE_JOURNAL_ANNOUNCE_USER_ENTRY = 'U';
    static constexpr uint8_t MSG_SUBTYPE_JOURNAL_CHANGE_ENTRY = 'c';
    static constexpr uint8_t MSG_SUBTYPE_JOURNAL_ANNOUNCE_CHANGE_ENTRY = 'C';
    // Client of an open session with a known host: the change for the host. True when queued.
    bool SendJournalEntryToServer(uint32_t strref, int32_t chapter, int32_t time, uint16_t type);
    bool SendJournalSetQuestDoneToServer(uint32_t strref);
    bool SendJournalDeleteEntryToServer(uint32_t strref);
    bool SendJournalUserEntry(const CString& text, uint8_t mask, int32_t chapter, int32_t time, uint32_t position,
                              uint16_t type, uint32_t strref);
    bool SendJournalEntryChangeToServer(const CString& text, uint8_t mask, int32_t chapter, uint32_t strref);
    // Host of an open session: the change for every player. True when queued.
    bool AnnounceJournalEntry(uint32_t strref, int32_t chapter, int32_t time, uint16_t type);
    bool AnnounceJournalSetQuestDone(uint32_t strref);
    bool AnnounceJournalDeleteEntry(uint32_t strref);
    bool AnnounceJournalUserEntry(const CString& text, uint8_t mask, int32_t chapter, int32_t time, uint32_t position,
                                  uint16_t type, uint32_t strref);
    bool AnnounceJournalEntryChange(const CString& text, uint8_t mask, int32_t chapter, uint32_t strref);
    // A journal message arrived (header first). A request is taken on the host from a player of
    // the session, an announcement on a client only from the host (an entry only when its text
    // exists here), whole or not at all; anything else is refused and logged. True when applied.
    bool OnJournalMessage(int senderPlayerId, const uint8_t* message, uint32_t length);
    // A note or an entry change, behind the header (a request on the host, announced on a client).
    bool OnJournalNote(uint8_t subtype, bool announced, CByteReader& reader);
    // A text behind its u32 length: false when the length runs past the bytes or over
    // TEXT_LENGTH_CAP.
    static bool ReadWireText(CByteReader& reader, CString& text);
    // Set while a client applies a journal change the host announced.
    uint8_t m_bApplyingJournal = 0;

    // -- Chat, the dialogue lock, pause, rest, weather and time (ckorvanmessage_chat.cpp). In each
    // family but chat a client asks the host, the host decides, acts and announces to all. Every
    // handler takes the sender's player slot and the whole message (header first): a request is
    // taken on the host only from another player of the session, an announcement or answer on a
    // client only from the host, each only whole; anything else is dropped with one log line.
    // A chat line (untyped: u8 length, the name part, u8 length, the text). Outside a session the
    // line is not sent and the chat buffer shows CHAT_NOT_IN_SESSION. "name:text" naming a
    // visible player goes to that player only and shows here as "^0xFFFFFFFF[" own name "->"
    // name "]^-" with the text after the colon; any other line goes to everybody (with the local
    // name unless noName). Texts are cut to 255 bytes. False only when nothing could be sent.
    static constexpr const char* CHAT_NOT_IN_SESSION = "You talking to me?";
    static constexpr const char* CHAT_PRIVATE_OPEN = "^0xFFFFFFFF[";
    static constexpr const char* CHAT_PRIVATE_CLOSE = "]^-";
    bool SendChatMessage(CString& line, int noName);
    // The local player's name in the session.
    static CString LocalPlayerName();
    // 'D','C' (u8 1) gives a lock back; 'D','K' (no payload) asks the holder to use or give it.
    static constexpr uint8_t MSG_SUBTYPE_DIALOG_CANCEL_REQUEST = 'C';
    static constexpr uint8_t MSG_SUBTYPE_DIALOG_KILL_OR_USE = 'K';
    // Frames a received answer waits to be collected before it is given back (it falls below
    // 0 on the sixth frame).
    static constexpr int32_t DIALOG_REPLY_FRAMES = 5;
    // Host: a player's request (u8 kind: 1 a player's talk, 0 a script's). 1 when the host is not
    // paused, in no blocking wait, in no conversation's input mode and the lock is free (the
    // sender then holds it); DIALOG_NOT_PERMITTED for kind 1 from a slot without DIALOG; else 0.
    bool OnDialogRequestToServer(int senderSlot, const uint8_t* message, uint32_t length);
    // Gives the lock back: the host frees it when it holds it itself, a client tells the host.
    // The request state is cleared. True.
    bool CancelDialogRequestToServer();
    // Host: a holder's 'D','C' frees the lock.
    bool OnCancelDialogRequestToServer(int senderSlot, const uint8_t* message, uint32_t length);
    // Host: the lock was held too long unused: a holder without a slot loses it, any other is
    // asked with 'D','K'. True.
    bool DialogRequestKillOrUse();
    // Client, from the host: unless a conversation runs here the lock is given back.
    bool OnDialogRequestKillOrUse(int senderSlot, const uint8_t* message, uint32_t length);
    // The pump's per-frame step: an answer received and not collected is counted down and, below
    // 0, given back.
    void UpdateDialogReplyCountdown();
    int32_t m_nDialogReplyCountdown = 0;
    // Whether the host's decisions must wait: a conversation's input mode (386 or 1282), the
    // dialogue lock held, or the world screen's hard pause.
    static bool HostIsBusy();

    // 'Q','R' (u8 reason, u8 wanted state) asks the host; 'Q','A' (u8 hard pause, u8 paused,
    // i32 player, u8 reason, u8 force, u8 option) announces.
    static constexpr uint8_t MSG_TYPE_PAUSING = 'Q';
    static constexpr uint8_t MSG_SUBTYPE_PAUSING_PERMIT_REQUEST = 'R';
    static constexpr uint8_t MSG_SUBTYPE_PAUSING_ANNOUNCE = 'A';
    bool SendPauseRequestToServer(uint8_t reason, uint8_t wantPaused);
    bool PauseAnnounceStatus(uint8_t hardPause, uint8_t newPaused, int playerId, uint8_t reason, uint8_t force,
                             uint8_t option);
    // Host: from a slot with PAUSING, not while paused in a hard pause, in a conversation or with
    // the lock held, and only for the state the host is not in: the world screen toggles and
    // announces. True once the sender passed the role check.
    bool OnPauseRequestToServer(int senderSlot, const uint8_t* message, uint32_t length);
    // Client, from the host: the hard pause and the new state; a forced change passes through the
    // opposite state, an unforced one for the state held changes nothing.
    bool OnPauseAnnounceStatus(int senderSlot, const uint8_t* message, uint32_t length);

    // 'r','R' (i32 room type, u8 option, u8 option, i32 price) asks the host to rest; 'r','A' (u8
    // dream, then the four) announces the rest to all.
    static constexpr uint8_t MSG_TYPE_RESTING = 'r';
    static constexpr uint8_t MSG_SUBTYPE_RESTING_REQUEST = 'R';
    static constexpr uint8_t MSG_SUBTYPE_RESTING_ANNOUNCE = 'A';
    static constexpr uint8_t REST_NO_DREAM = 255;
    bool SendRestRequestToServer(int roomType, uint8_t optionA, uint8_t optionB, int price);
    bool RestAnnounceStatus(uint8_t dream, int roomType, uint8_t optionA, uint8_t optionB, int price);
    // Host: the party rests now, or once the host is no longer busy (the world screen's pending
    // rest).
    bool OnRestRequest(int senderSlot, const uint8_t* message, uint32_t length);
    // Client, from the host: the rest is applied here with m_bApplyingRest set.
    bool OnRestAnnounceStatus(int senderSlot, const uint8_t* message, uint32_t length);
    uint8_t m_bApplyingRest = 0;

    // Host: a client's step of the world time (u32 ticks), added as the host's own step is (and
    // so synchronised to all); taken only from a player with CGamePermission::DIALOG.
    bool OnTimeChangeToServer(int senderSlot, const uint8_t* message, uint32_t length);

    // -- Biographies (ckorvanmessage_journal.cpp): 'b','c' to the host and 'b','C' to all, each
    // u32 n, n bytes of the text (at most TEXT_LENGTH_CAP), u8 party slot. A request is taken on
    // the host from a player of the session, an announcement on a client only from the host.
    static constexpr uint8_t MSG_TYPE_BIOGRAPHY = 'b';
    static constexpr uint8_t MSG_SUBTYPE_BIOGRAPHY_CHANGE = 'c';
    static constexpr uint8_t MSG_SUBTYPE_BIOGRAPHY_CHANGE_ANNOUNCE = 'C';
    bool SendBiographyToServer(uint8_t slot, const CString& text);
    bool AnnounceBiography(uint8_t slot, const CString& text);
    bool OnBiographyMessage(int senderPlayerId, const uint8_t* message, uint32_t length);
    uint8_t m_bApplyingBiography = 0;

    // The pump's entry for 'D', 'Q', 'r', 'W' and 'T','c'.
    bool OnGameFlowMessage(int senderSlot, const uint8_t* message, uint32_t length);

    // -- Settings messages (ckorvanmessage_settings.cpp). A client asks the host for a change;
    // the host checks the sender, applies it and sends the full settings to everyone. Every
    // handler takes the sender's player slot and the whole message (header first), checks its
    // length, and changes nothing (false) when a check fails.
    static constexpr uint8_t MSG_SUBTYPE_MPSETTINGS_FULLDEMAND = 'D';
    static constexpr uint8_t MSG_SUBTYPE_MPSETTINGS_PERMISSION = 'p';
    static constexpr uint8_t MSG_SUBTYPE_MPSETTINGS_PLAYER_READY = 'y';
    static constexpr uint8_t MSG_SUBTYPE_MPSETTINGS_CHAR_CONTROL = 'c';
    static constexpr uint8_t MSG_SUBTYPE_MPSETTINGS_CHAR_READY = 'r';
    static constexpr uint8_t MSG_SUBTYPE_MPSETTINGS_GORE_LEVEL = '6';
    static constexpr uint8_t MSG_SUBTYPE_MPSETTINGS_IMPORTING = 'i';
    static constexpr uint8_t MSG_SUBTYPE_MPSETTINGS_RESTRICT_STORE = '9';
    static constexpr uint8_t MSG_SUBTYPE_MPSETTINGS_LISTEN_JOIN = 'j';
    static constexpr uint8_t MSG_SUBTYPE_MPSETTINGS_SLOT_STATUS = 's';
    static constexpr uint8_t MSG_SUBTYPE_MPSETTINGS_LOCK_REQUEST = 'L';
    static constexpr uint8_t MSG_SUBTYPE_MPSETTINGS_LOCK_STATUS = 'l';
    static constexpr uint8_t MSG_SUBTYPE_MPSETTINGS_LOCK_ALLOW_INPUT = 'a';
    // Client operations: the request for the host. True when handed to the network object.
    void SendPermissionToServer(const CString& player, int permission, uint8_t value);
    bool SendPlayerReadyToServer(int playerId, uint8_t ready);
    bool SendCharacterControlToServer(const CString& player, int characterSlot, uint8_t announce, uint8_t update);
    bool SendCharacterReadyToServer(int characterSlot, uint8_t ready);
    bool SendGoreRequirementToServer(uint32_t goreLevel, uint32_t memoryAccess);
    bool SendImportingOptionToServer(uint8_t option);
    bool SendRestrictStoreOptionToServer(uint8_t option);
    bool SendJoinRequestOptionToServer(uint8_t option);
    bool SendCharacterSlotStatusToServer(int16_t characterSlot, uint8_t status);
    bool SendArbitrationLockRequestToServer(uint8_t lock);
    // Host operations: one byte for every player.
    bool SendArbitrationLockStatus(uint8_t status);
    bool SendArbitrationLockAllowInput(uint8_t allow);
    // Host: the full settings for the sender.
    bool OnSettingsFullDemanded(int senderSlot);
    // Client: the host's full settings (the whole block, or the message is refused).
    bool OnSettingsFullSet(int senderSlot, const uint8_t* message, uint32_t length);
    // Host, from a sender with LEADER (client: from the host): a permission, a character's
    // controller, the import, store and joining options.
    bool OnSettingsPermissionSet(int senderSlot, const uint8_t* message, uint32_t length);
    bool OnSettingsCharacterControlSet(int senderSlot, const uint8_t* message, uint32_t length);
    bool OnSettingsImportingOptionSet(int senderSlot, const uint8_t* message, uint32_t length);
    bool OnSettingsRestrictStoreOptionSet(int senderSlot, const uint8_t* message, uint32_t length);
    bool OnSettingsJoinRequestOptionSet(int senderSlot, const uint8_t* message, uint32_t length);
    // Host: a player declares itself ready (only its own id).
    bool OnSettingsPlayerReadySet(int senderSlot, const uint8_t* message, uint32_t length);
    // A character's ready mark, only from the player that controls the character.
    bool OnSettingsCharacterReadySet(int senderSlot, const uint8_t* message, uint32_t length);
    // Host: a client allows less gore than the host's settings ask.
    bool OnSettingsGoreRequirement(int senderSlot, const uint8_t* message, uint32_t length);
    bool OnSettingsCharacterSlotStatus(int senderSlot, const uint8_t* message, uint32_t length);
    bool OnSettingsArbitrationLockRequest(int senderSlot, const uint8_t* message, uint32_t length);
    // Client, from the host: the arbitration lock; a lock of 1 takes the player to the party
    // lobby (from the character creation screen's last state too, its open menus closed).
    bool OnSettingsArbitrationLockStatus(int senderSlot, const uint8_t* message, uint32_t length);
    bool OnSettingsArbitrationLockAllowInput(int senderSlot, const uint8_t* message, uint32_t length);
    // An untyped message: a chat line (u8 length, the name part, u8 length, the text) for the
    // chat buffer, shown under the name of the slot's player whatever name it carries; from
    // slot -1, the system window, a departure notice this machine's network object made (no
    // other machine reaches that window), shown under the name it carries. False for a line cut
    // short or one from a slot that holds no player.
    bool OnChatMessage(int senderSlot, const uint8_t* message, uint32_t length);
    // Whether the slot's player is the host's player.
    static bool SenderIsHost(int senderSlot);

    // Hands a whole message (header first) to the network object for the player of that name,
    // or for every player, joining ones included, when the name is empty; it waits in their
    // windows until the next ThreadLoop. False when no window took it.
    bool Queue(const CString& player, const std::vector<uint8_t>& message);

    CChatBuffer m_cChatBuffer;
    uint8_t m_bSessionClosing;        // the session is closing
    uint8_t m_bSessionClosed;         // the session has closed
    int32_t m_droppedPlayers[6];      // ids of players that left; 0 is a free entry
    uint8_t m_bDroppedPlayersPending; // m_droppedPlayers holds entries

    // -- Object control and synchronisation.
    uint8_t m_bInObjectAdd = 0;    // set while an announced object is created: it is not announced again
    uint8_t m_bInObjectDelete = 0; // set while a deletion from elsewhere is carried out
    // The synchronisation of the script action: request sent and reply received (client),
    // signal requested and signal received (host).
    uint8_t m_bSynchRequested = 0;
    uint8_t m_bSynchReplied = 0;
    uint8_t m_bSynchActive = 0;
    uint8_t m_bSynchSignalled = 0;
};
