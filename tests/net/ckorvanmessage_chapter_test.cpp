// Chapters, text screens, movies and the party's reform between the machines of a session:
// what the host starts at once, what waits until it is free, what it drops, and how a client
// follows and ends the event.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LogCapture.h"
#include "SessionKit.h"
#include "app/ckorvanprojector.h"
#include "net/ckorvanmessage.h"
#include "net/cmessagetext.h"
#include "object/cmachinestates.h"
#include "screens/vanscreenchapter.h"
#include "screens/vanscreenworld.h"

namespace {

class MajorEventsBetweenMachines : public CSessionKitTest {
  protected:
    void SetUp() override {
        CSessionKitTest::SetUp();
        m_app->m_pEngineChapter = new CScreenChapter();
        m_game->m_bGameLoaded = 1;
        // The text screen the requests name: one line of text.
        Serve("TXTELDER", 1012, "2DA V1.0\n0\n        0\nSWITCH  DEFAULT\nDEFAULT 1\n");
    }
    CKorvanMessage& Layer() { return m_app->m_cKorvanMessage; }
    CScreenWorld& World() { return *m_app->m_pEngineWorld; }
    CScreenChapter& Chapter() { return *m_app->m_pEngineChapter; }
    void SetChapter(int32_t value) {
        CVariable record;
        record.SetName(CVariableHash::StoredName(CVanGame::CHAPTER_GLOBAL));
        record.m_intValue = value;
        if (CVariable* chapter = m_game->m_variables.FindKey(CVanGame::CHAPTER_GLOBAL))
            chapter->m_intValue = value;
        else
            m_game->m_variables.AddKey(record);
    }
    int32_t ChapterNow() { return m_game->m_variables.FindKey(CVanGame::CHAPTER_GLOBAL)->m_intValue; }
    static std::vector<uint8_t> Named(uint8_t type, uint8_t subtype, const std::string& name, int chapter = -1) {
        std::vector<uint8_t> message = {0xFF, type, subtype};
        if (chapter >= 0) message.push_back(static_cast<uint8_t>(chapter));
        message.push_back(static_cast<uint8_t>(name.size()));
        message.insert(message.end(), name.begin(), name.end());
        return message;
    }
    using Handler = bool (CKorvanMessage::*)(int, const uint8_t*, uint32_t);
    bool Handle(Handler handler, int32_t sender, const std::vector<uint8_t>& message) {
        return (Layer().*handler)(sender, message.data(), static_cast<uint32_t>(message.size()));
    }
    void Permit(int32_t player, int permission, uint8_t value) {
        const int slot = m_app->m_cNetwork.FindPlayerLocationByID(player, 0);
        m_game->m_multiplayerSettings.m_playerPermissions[slot].SetSinglePermission(permission, value);
    }
};

} // namespace

// Two clients asking for the same next chapter start it once; the second asks for nothing new.
TEST_F(MajorEventsBetweenMachines, TwoRequestsForTheNextChapterStartItOnce) {
    Open(true, 3);
    SetChapter(1);
    const std::vector<uint8_t> request = Named('J', 'r', "CHPTXT1", 2);
    ASSERT_TRUE(Handle(&CKorvanMessage::OnChapterSendRequest, CLIENT_PLAYER, request));
    ASSERT_TRUE(Handle(&CKorvanMessage::OnChapterSendRequest, THIRD_PLAYER, request));
    EXPECT_EQ(ChapterNow(), 2);
    const std::vector<CSentMessage> announced = Sent('J', 'a');
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_EQ(announced[0].m_data, Named('J', 'a', "CHPTXT1", 2));
    EXPECT_EQ(m_app->GetActiveEngine(), &Chapter());
    EXPECT_EQ(World().m_bHardPaused, 1) << "the chapter text holds every machine";
    // An older chapter is never started again.
    ASSERT_TRUE(Handle(&CKorvanMessage::OnChapterSendRequest, CLIENT_PLAYER, Named('J', 'r', "CHPTXT0", 1)));
    EXPECT_EQ(ChapterNow(), 2);
    EXPECT_EQ(Sent('J', 'a').size(), 1u);
}

// A chapter asked for while the host is held waits for the world screen; once the host is free
// it starts, and a request while free starts at once.
TEST_F(MajorEventsBetweenMachines, AChapterAskedForWhileTheHostIsBusyStartsLater) {
    Open(true, 2);
    struct Busy {
        const char* what;
        uint32_t inputMode;
        uint8_t locked;
        uint8_t hardPaused;
    };
    int32_t chapter = 0;
    for (const Busy& busy : {Busy{"conversation lock", 0, 1, 0}, Busy{"hard pause", 0, 0, 1},
                             Busy{"input 386", CMachineStates::INPUT_MODE_OTHER, 0, 0},
                             Busy{"input 1282", CMachineStates::INPUT_MODE_LEAD, 0, 0}}) {
        SCOPED_TRACE(busy.what);
        ClearSentMessages();
        SetChapter(chapter);
        m_game->m_cGameSave.m_inputMode = busy.inputMode;
        m_game->m_multiplayerSettings.m_bDialogLocked = busy.locked;
        World().m_bHardPaused = busy.hardPaused;
        ASSERT_TRUE(Handle(&CKorvanMessage::OnChapterSendRequest, CLIENT_PLAYER, Named('J', 'r', "", chapter + 1)));
        World().PendingEventsStep();
        EXPECT_EQ(ChapterNow(), chapter);
        EXPECT_TRUE(Sent('J', 'a').empty());
        m_game->m_cGameSave.m_inputMode = 0;
        m_game->m_multiplayerSettings.m_bDialogLocked = 0;
        World().m_bHardPaused = 0;
        World().PendingEventsStep();
        EXPECT_EQ(ChapterNow(), chapter + 1);
        EXPECT_EQ(Sent('J', 'a').size(), 1u);
        ++chapter;
    }
    ClearSentMessages();
    ASSERT_TRUE(Handle(&CKorvanMessage::OnChapterSendRequest, CLIENT_PLAYER, Named('J', 'r', "", chapter + 1)));
    EXPECT_EQ(ChapterNow(), chapter + 1);
    EXPECT_EQ(Sent('J', 'a').size(), 1u);
}

// The dawn and dusk movies, and names beginning so, are the area view's own: the host drops
// them. Any other movie is announced and readied here.
TEST_F(MajorEventsBetweenMachines, DawnAndDuskMoviesAreNotAskedFor) {
    Open(true, 2);
    for (const char* name : {"NITEDAY", "DAYNITE", "NITEDAY2", "daynitex"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(Handle(&CKorvanMessage::OnMovieRequest, CLIENT_PLAYER, Named('N', 'R', name)));
        EXPECT_TRUE(Sent('N', 'A').empty());
        EXPECT_EQ(World().m_bHardPaused, 0);
    }
    ASSERT_TRUE(Handle(&CKorvanMessage::OnMovieRequest, CLIENT_PLAYER, Named('N', 'R', "NITEDA")));
    const std::vector<CSentMessage> announced = Sent('N', 'A');
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_EQ(announced[0].m_data, Named('N', 'A', "NITEDA"));
    EXPECT_EQ(World().m_bHardPaused, 1);
}

// The host's movie holds every machine: a running game pauses with its line, and the hard pause
// ends, the game running again, once the client signalled that its movie ended.
TEST_F(MajorEventsBetweenMachines, TheHostsMovieEndsWithTheClientsSignal) {
    Open(true, 2);
    m_app->m_pEngineProjector = new CKorvanProjector();
    m_app->SelectEngine(&World());
    // Shown, the area settles first: a settling area takes no pause.
    if (CGameArea* area = m_game->GetVisibleArea()) area->m_activationCountdown = 0;
    ASSERT_EQ(World().m_bPaused, 0);
    ASSERT_TRUE(Handle(&CKorvanMessage::OnMovieRequest, CLIENT_PLAYER, Named('N', 'R', "ELDMOVIE")));
    EXPECT_EQ(Sent('N', 'A').size(), 1u);
    EXPECT_EQ(World().m_bHardPaused, 1);
    EXPECT_EQ(World().m_bPaused, 1) << "a running game pauses for every machine's movie";
    ASSERT_EQ(Queued<CMessageDisplayTextRef>().size(), 1u);
    EXPECT_EQ(Queued<CMessageDisplayTextRef>()[0]->m_textRef, static_cast<int32_t>(CScreenWorld::MOVIE_PAUSE_TEXT));
    World().AsynchronousUpdate(1);
    EXPECT_EQ(World().m_bHardPaused, 1) << "the client still watches";
    Receive(CLIENT_SLOT, Message('S', 'S', {'S', '1'}));
    for (int tick = 0; tick < 3 && World().m_bHardPaused != 0; ++tick)
        World().AsynchronousUpdate(1);
    EXPECT_EQ(World().m_bHardPaused, 0);
    EXPECT_EQ(World().m_bPaused, 0) << "the game that ran before runs again";
}

// A client plays the movie the host announced and signals the host when it ends; one that
// cannot play it (no movie player, or movies switched off) signals at once. A movie readied by
// the client's own game is asked of the host and not played here.
TEST_F(MajorEventsBetweenMachines, AClientSignalsTheEndOfAnAnnouncedMovie) {
    struct Case {
        const char* name;
        bool projector;
        int32_t disabled;
    };
    const Case cases[] = {{"played (the movie is missing: it ends at once)", true, 0},
                          {"movies switched off", true, 1},
                          {"no movie player", false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(false, 2);
        delete m_app->m_pEngineProjector;
        m_app->m_pEngineProjector = c.projector ? new CKorvanProjector() : nullptr;
        m_app->m_bDisableMovies = c.disabled;
        m_app->SelectEngine(&World());
        EXPECT_EQ(World().ReadyMovie(CResRef("ELDMOVIE"), 0, 0), 0);
        ASSERT_EQ(Sent('N', 'R').size(), 1u);
        EXPECT_TRUE(Sent('S', 'S').empty()) << "asked of the host, not played";
        ClearSentMessages();
        ASSERT_TRUE(Handle(&CKorvanMessage::OnMovieAnnounceStatus, HOST_PLAYER, Named('N', 'A', "ELDMOVIE")));
        const std::vector<CSentMessage> signals = Sent('S', 'S');
        ASSERT_EQ(signals.size(), 1u);
        EXPECT_EQ(std::string(signals[0].m_sPlayer), "host");
        EXPECT_EQ(signals[0].m_data, (std::vector<uint8_t>{0xFF, 'S', 'S', 'S', '1'}));
        EXPECT_TRUE(Sent('N', 'R').empty());
    }
    m_app->m_bDisableMovies = 0;
}

// A text screen announced without a name: the client has nothing to show and signals the end
// at once. With a name it shows the screen, signals when its player is done and waits until the
// host's completion comes.
TEST_F(MajorEventsBetweenMachines, AClientsTextScreenEndsWithTheHostsCompletion) {
    Open(false, 3);
    m_app->SelectEngine(&World());
    ASSERT_TRUE(Handle(&CKorvanMessage::OnTextScreenAnnounceStatus, HOST_PLAYER, Named('t', 'a', "")));
    std::vector<CSentMessage> signals = Sent('S', 'S');
    ASSERT_EQ(signals.size(), 1u);
    EXPECT_EQ(std::string(signals[0].m_sPlayer), "host");
    EXPECT_EQ(signals[0].m_data, (std::vector<uint8_t>{0xFF, 'S', 'S', 'S', '1'}));
    EXPECT_EQ(m_app->GetActiveEngine(), &World());

    ClearSentMessages();
    ASSERT_TRUE(Handle(&CKorvanMessage::OnTextScreenAnnounceStatus, HOST_PLAYER, Named('t', 'a', "TXTELDER")));
    EXPECT_EQ(m_app->GetActiveEngine(), &Chapter());
    EXPECT_TRUE(Sent('S', 'S').empty()) << "the player still reads";
    Chapter().OnDoneButtonClick();
    EXPECT_EQ(Sent('S', 'S').size(), 1u);
    for (int tick = 0; tick < 5; ++tick)
        Chapter().TimerAsynchronousUpdate();
    EXPECT_EQ(m_app->GetActiveEngine(), &Chapter()) << "waiting for the host";
    CLogCapture log;
    const std::vector<uint8_t> completion = {0xFF, 't', 'c'};
    EXPECT_FALSE(Handle(&CKorvanMessage::OnTextScreenCompletion, THIRD_PLAYER, completion));
    EXPECT_EQ(m_app->GetActiveEngine(), &Chapter());
    ASSERT_TRUE(Handle(&CKorvanMessage::OnTextScreenCompletion, HOST_PLAYER, completion));
    EXPECT_EQ(m_app->GetActiveEngine(), &World());
}

// A client's dream (the host's choice, shown with the rest) ends with the host's completion alone:
// the host never waits for a done of a dream, so none is signalled that its next wait for the
// players (a chapter, a save) would take before they are done.
TEST_F(MajorEventsBetweenMachines, AClientsDreamEndsWithoutASignalForTheHost) {
    Serve("DRMTXT0", 1012, "2DA V1.0\n0\n        0\nSWITCH  DEFAULT\nDEFAULT 1\n");
    Open(false, 2);
    m_app->SelectEngine(&World());
    ASSERT_EQ(Chapter().StartDream(0, CString()), 1);
    m_app->SelectEngine(&Chapter());
    Chapter().OnDoneButtonClick();
    Chapter().TimerAsynchronousUpdate();
    EXPECT_TRUE(Sent('S', 'S').empty()) << "a done of a dream left for the host's next wait";
    EXPECT_EQ(m_app->GetActiveEngine(), &Chapter()) << "waiting for the host";
    ASSERT_TRUE(Handle(&CKorvanMessage::OnTextScreenCompletion, HOST_PLAYER, std::vector<uint8_t>{0xFF, 't', 'c'}));
    EXPECT_EQ(m_app->GetActiveEngine(), &World());
}

// The host shows its own text screen and, once its player and every client are done, ends the
// hard pause and tells the clients.
TEST_F(MajorEventsBetweenMachines, TheHostCompletesTheTextScreenOnceEveryoneSignalled) {
    Open(true, 2);
    m_app->SelectEngine(&World());
    ASSERT_TRUE(Handle(&CKorvanMessage::OnTextScreenSendRequest, CLIENT_PLAYER, Named('t', 'r', "TXTELDER")));
    EXPECT_EQ(Sent('t', 'a').size(), 1u);
    EXPECT_EQ(m_app->GetActiveEngine(), &Chapter());
    Chapter().OnDoneButtonClick();
    Chapter().TimerAsynchronousUpdate();
    EXPECT_TRUE(Sent('t', 'c').empty()) << "the client still reads";
    Receive(CLIENT_SLOT, Message('S', 'S', {'S', '1'}));
    for (int tick = 0; tick < 3 && m_app->GetActiveEngine() == &Chapter(); ++tick)
        Chapter().TimerAsynchronousUpdate();
    EXPECT_EQ(Sent('t', 'c').size(), 1u);
    EXPECT_EQ(World().m_bHardPaused, 0);
    EXPECT_EQ(m_app->GetActiveEngine(), &World());
}

// A reform from a player without the leader permission changes nothing; with it the host
// announces it and opens its pick-party panel, and a client opens its own, remembering
// whether the game was paused.
TEST_F(MajorEventsBetweenMachines, AReformNeedsTheLeaderPermission) {
    Open(true, 2);
    const std::vector<uint8_t> request = {0xFF, 'q', 'r'};
    Permit(CLIENT_PLAYER, CGamePermission::LEADER, 0);
    CLogCapture log;
    EXPECT_FALSE(Handle(&CKorvanMessage::OnReformPartyRequest, CLIENT_PLAYER, request));
    EXPECT_TRUE(Sent('q', 's').empty());
    EXPECT_EQ(World().m_bPickPartyOpen, 0);
    EXPECT_EQ(log.Lines().size(), 1u);
    Permit(CLIENT_PLAYER, CGamePermission::LEADER, 1);
    ASSERT_TRUE(Handle(&CKorvanMessage::OnReformPartyRequest, CLIENT_PLAYER, request));
    const std::vector<CSentMessage> announced = Sent('q', 's');
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_EQ(announced[0].m_data, (std::vector<uint8_t>{0xFF, 'q', 's', 1}));
    EXPECT_EQ(World().m_bPickPartyOpen, 1);

    Open(false, 2);
    World().m_bPickPartyOpen = 0;
    World().m_bPaused = 1;
    EXPECT_FALSE(Handle(&CKorvanMessage::OnReformPartyAnnounceStatus, CLIENT_PLAYER, announced[0].m_data));
    EXPECT_EQ(World().m_bPickPartyOpen, 0);
    ASSERT_TRUE(Handle(&CKorvanMessage::OnReformPartyAnnounceStatus, HOST_PLAYER, announced[0].m_data));
    EXPECT_EQ(World().m_bPickPartyOpen, 1);
    EXPECT_EQ(World().m_bPausedBeforePickParty, 1);
}

// Requests and announcements from the wrong machine, cut short or with a name of more than 8
// characters are refused with a line each and change nothing.
TEST_F(MajorEventsBetweenMachines, DamagedOrMisdirectedEventsAreRefused) {
    Open(true, 2);
    SetChapter(0);
    CLogCapture log;
    struct Case {
        Handler handler;
        int32_t sender;
        std::vector<uint8_t> message;
    };
    std::vector<uint8_t> cut = Named('J', 'r', "CHPTXT1", 1);
    cut.pop_back();
    std::vector<uint8_t> trailing = Named('t', 'r', "TXT");
    trailing.push_back(0);
    const std::vector<Case> hostCases = {
        {&CKorvanMessage::OnChapterSendRequest, 44, Named('J', 'r', "CHPTXT1", 1)},
        {&CKorvanMessage::OnChapterSendRequest, CLIENT_PLAYER, cut},
        {&CKorvanMessage::OnChapterSendRequest, CLIENT_PLAYER, Named('J', 'r', "CHPTXT123", 1)},
        {&CKorvanMessage::OnTextScreenSendRequest, CLIENT_PLAYER, trailing},
        {&CKorvanMessage::OnMovieRequest, CLIENT_PLAYER, {0xFF, 'N', 'R'}},
        {&CKorvanMessage::OnChapterAnnounceStatus, CLIENT_PLAYER, Named('J', 'a', "CHPTXT1", 1)},
    };
    for (const Case& c : hostCases)
        EXPECT_FALSE(Handle(c.handler, c.sender, c.message));
    EXPECT_EQ(ChapterNow(), 0);
    EXPECT_TRUE(SentMessages().empty());
    EXPECT_EQ(log.Lines().size(), hostCases.size());

    Open(false, 3);
    EXPECT_FALSE(Handle(&CKorvanMessage::OnChapterAnnounceStatus, THIRD_PLAYER, Named('J', 'a', "CHPTXT1", 4)));
    EXPECT_FALSE(Handle(&CKorvanMessage::OnChapterSendRequest, HOST_PLAYER, Named('J', 'r', "CHPTXT1", 4)));
    EXPECT_EQ(ChapterNow(), 0);
    ASSERT_TRUE(Handle(&CKorvanMessage::OnChapterAnnounceStatus, HOST_PLAYER, Named('J', 'a', "", 4)));
    EXPECT_EQ(ChapterNow(), 4);
}
