// Map notes: set-up joins and numbering, adding, editing and deleting notes set up and not,
// predefined notes, and the changes a client hands to its host and the host announces.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ImageWriters.h"
#include "LogCapture.h"
#include "TestTree.h"
#include "TlkWriter.h"
#include "WorldTest.h"
#include "app/QuorinLua.h"
#include "area/cgameareanotes.h"
#include "core/QuTlkTbl.h"
#include "net/QuNetwork.h"
#include "net/ckorvanmessage.h"
#include "screens/vanscreenmap.h"

namespace {

// The note icon is 11 x 9: a grid key lies 5 left and 4 above the note's point.
constexpr uint16_t ICON_W = 11;
// The halves are whole-number ones, 11 / 2 = 5 and 9 / 2 = 4, so the point (100, 100) has the key
// (95, 96) and (300, 200) has (295, 196). The grid checks below use these numbers, so a new icon
// size changes them too.
constexpr uint16_t ICON_H = 9;
// A colour travels in the upper 16 bits of the word that Add takes after the text, with the flag
// bits in the lower 16: RED << 16 is 0x20000.
constexpr uint32_t RED = 2;
constexpr uint32_t BLUE = 5;
constexpr int HOST_ID = 7;
constexpr int CLIENT_ID = 9;

// Gives each test an area with no notes, a small string table, the note icon and an empty settings
// table. The notes are left not set up, so a test that needs buttons or the grid calls
// IntrnlInitialize itself.
class MapNotes : public CWorldTest {
  protected:
    void SetUp() override {
        CWorldTest::SetUp();
        // The Lua state is started once and then shared by the tests that follow, so globals left
        // behind by one test would be seen by the next.
        if (g_lua == nullptr) {
            ASSERT_EQ(bootstrapLua(), LUA_OK);
        }
        CTlkWriter tlk;
        // The reference of this first blank entry is not kept. The empty text that tests refer to
        // is the later one, m_empty.
        tlk.AddText("");
        m_first = tlk.AddText("first");
        m_second = tlk.AddText("second");
        m_empty = tlk.AddText("");
        const auto path = m_tree.WriteFile("install/dialog.tlk", tlk.Build());
        // The table is read from disk, so the file has to be written before this call.
        ASSERT_TRUE(m_app->m_cTlkTable.AddTlkFile(0, CString(path.c_str())));
        m_app->m_cTlkTable.OpenOverride();
        CBamWriter icon;
        CBamFrame frame;
        frame.width = ICON_W;
        frame.height = ICON_H;
        frame.pixels.assign(ICON_W * ICON_H, 1);
        icon.AddCycle({icon.AddFrame(frame)});
        const CImageBytes bytes = icon.Build();
        // The notes find their icon by this name, and its size decides how far a grid key lies
        // from its point.
        Serve(CGameAreaNotes::ICON_NAME, 1000,
              std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        m_app->m_pEngineMap = new CScreenMap();
        // With a width of 1000, x runs from 0 to 999. The host's check of incoming notes relies on
        // this when it is sent x = 1000.
        m_area->m_cVantorix.m_areaSize = CSize(1000, 800);
        m_area->m_cVantorix.InitViewPort(CRect(0, 0, 1000, 800));
        // Set-up writes one entry per button into this table and logs a complaint when the table
        // does not exist, so it has to be there before IntrnlInitialize.
        Run("mapnoteSettings = {}");
        m_notes = &m_area->m_cGameAreaNotes;
        m_notes->m_areaResRef = m_area->m_resRef;
    }
    void TearDown() override {
        // Clears the globals that set-up and the tests fill, because the Lua state outlives the
        // fixture. An old areaNoteGrid would answer for notes that are gone.
        Run("mapnoteSettings = nil; areaNoteGrid = nil; OverrideStrings = nil");
        CWorldTest::TearDown();
    }

    // A failed assertion here leaves only Run, and the calling test goes on. The message Lua puts
    // on top of the stack is read only when the check fails.
    static void Run(const char* chunk) { ASSERT_EQ(luaL_dostring(g_lua, chunk), LUA_OK) << lua_tostring(g_lua, -1); }
    // A Lua expression's value as a number; -1 when it is not one.
    static double Number(const std::string& expression) {
        // The value passes through a global so that any expression can be read back. Indexing a
        // nil table is a Lua error and fails the test, while an expression that is merely nil
        // gives -1.
        Run(("luaTestValue = " + expression).c_str());
        lua_getglobal(g_lua, "luaTestValue");
        // The type is compared directly because lua_isnumber would also accept a string such as
        // "12".
        const double value = lua_type(g_lua, -1) == LUA_TNUMBER ? lua_tonumber(g_lua, -1) : -1;
        lua_pop(g_lua, 1);
        return value;
    }
    // Reads game strings and user texts alike, since both are found through the same table by
    // reference.
    static std::string Text(uint32_t strref) {
        STR_RES entry;
        g_pKorvanQuorin->m_cTlkTable.Fetch(strref, entry, 1);
        return std::string(static_cast<const char*>(entry.szText));
    }
    static CAreaUserNote Stored(uint16_t x, uint16_t y, uint32_t strref, uint16_t flags = 0, uint16_t colour = 0) {
        // The braces zero the fields that are not set below, the button id among them. Buttons are
        // numbered at set-up.
        CAreaUserNote note{};
        note.m_posX = x;
        note.m_posY = y;
        note.m_strref = strref;
        note.m_flags = flags;
        note.m_colour = colour;
        return note;
    }
    // The text of the note at a point, through the grid as the area-map screen finds it.
    std::string TextAt(uint16_t x, uint16_t y) {
        // The grid is filled by set-up, so this finds notes only after IntrnlInitialize. A grid
        // entry whose button belongs to no note also ends as "(none)".
        const CPoint key = m_notes->GridKey(x, y);
        CAreaUserNote* note = m_notes->IsANoteThere(key) ? m_notes->GetNoteAt(key) : nullptr;
        return note != nullptr ? Text(note->m_strref) : "(none)";
    }
    // Can be called again within a test to turn the same machine from host into client, as the
    // tests that replay an announcement do.
    void OpenSession(bool hosting) {
        CNetwork& network = m_app->m_cNetwork;
        network.m_bSessionOpen = 1;
        network.m_bHosting = hosting ? 1 : 0;
        network.AddPlayerToList(HOST_ID, "host", 0, 1);
        network.AddPlayerToList(CLIENT_ID, "client", 0, 1);
        // Slot 0 is the host's because the host is added first.
        network.m_nHostSlot = 0;
        network.m_idLocalPlayer = hosting ? HOST_ID : CLIENT_ID;
    }
    const std::vector<CSentMessage>& Outgoing() { return SentMessages(); }
    // The one message `build` hands on when this machine plays the other role (host or
    // client), as that machine would send it; the waiting messages are dropped before and after.
    template <class F> std::vector<uint8_t> AsOtherMachine(F build) {
        CNetwork& network = m_app->m_cNetwork;
        // The role is put back after the message is built, so the test goes on as the machine it
        // was.
        const uint8_t hosting = network.m_bHosting;
        const int32_t local = network.m_idLocalPlayer;
        network.m_bHosting = hosting ? 0 : 1;
        network.m_idLocalPlayer = hosting ? CLIENT_ID : HOST_ID;
        ClearSentMessages();
        build();
        // A copy, since the list itself is cleared on the next line.
        const std::vector<CSentMessage> sent = SentMessages();
        ClearSentMessages();
        network.m_bHosting = hosting;
        network.m_idLocalPlayer = local;
        // A function that returns a value cannot use the ASSERT macros, so a wrong count is
        // recorded here and the callers check for an empty result themselves.
        EXPECT_EQ(sent.size(), 1u);
        return sent.empty() ? std::vector<uint8_t>() : sent[0].m_data;
    }

    CTestTree m_tree;
    // Points into m_area and owns nothing.
    CGameAreaNotes* m_notes = nullptr;
    // m_empty is a real reference whose text is empty, which is not the same as passing
    // NEW_STRREF.
    uint32_t m_first = 0, m_second = 0, m_empty = 0;
};

} // namespace

TEST_F(MapNotes, SetUpNumbersButtonsFromElevenEveryTime) {
    m_notes->AddANote(Stored(100, 100, m_first));
    m_notes->AddANote(Stored(300, 200, m_second, 0, BLUE));
    // The second pass shows that numbering starts over: the notes get 11 and 12 again, not 13 and
    // 14.
    for (int pass = 0; pass < 2; ++pass) {
        m_notes->IntrnlInitialize();
        ASSERT_EQ(m_notes->m_lNotes.size(), 2u);
        EXPECT_EQ(m_notes->m_lNotes[0].m_buttonId, 11u) << pass;
        EXPECT_EQ(m_notes->m_lNotes[1].m_buttonId, 12u) << pass;
        m_notes->Uninitialize();
    }
    // These checks run after the last Uninitialize, so the grid and the settings outlive it. The
    // key comes from (300 - 5, 200 - 4).
    EXPECT_EQ(Number("areaNoteGrid[295][196]"), 12);
    EXPECT_EQ(Number("mapnoteSettings[12].sequence"), BLUE);
    EXPECT_EQ(Number("mapnoteSettings[12].text"), m_second);
    EXPECT_EQ(Number("mapnoteSettings[12].worldCoord.x"), 295);
    // The screen position lies another half icon above the key: 196 - 4 = 192.
    EXPECT_EQ(Number("mapnoteSettings[12].screenCoord.y"), 196 - ICON_H / 2);
}

// Notes stored at one point meet at set-up: a predefined later note joins the earlier one, any
// other replaces its text, and an empty one deletes it. The game's strings keep their texts.
TEST_F(MapNotes, SetUpJoinsNotesThatShareAGridKey) {
    const struct {
        uint16_t secondFlags;
        bool secondEmpty;
        const char* text;
    } cases[] = {
        {CAreaUserNote::FLAG_PREDEFINED, false, "first\nsecond"},
        {0, false, "second"},
        {CAreaUserNote::FLAG_PREDEFINED, true, "(none)"},
    };
    for (const auto& c : cases) {
        m_notes->m_lNotes.clear();
        m_notes->AddANote(Stored(100, 100, m_first, CAreaUserNote::FLAG_PREDEFINED));
        m_notes->AddANote(Stored(100, 100, c.secondEmpty ? m_empty : m_second, c.secondFlags));
        // This note follows the pair, so a join or a deletion in the middle of the walk must not
        // make set-up skip it.
        m_notes->AddANote(Stored(500, 400, m_second));
        m_notes->IntrnlInitialize();
        EXPECT_EQ(TextAt(100, 100), c.text);
        EXPECT_EQ(TextAt(500, 400), "second") << "the set-up goes on past the join";
        // In the last case the empty text takes the earlier note with it, and only the note at
        // (500, 400) is left.
        EXPECT_EQ(m_notes->m_lNotes.size(), c.secondEmpty ? 1u : 2u);
        EXPECT_EQ(Text(m_first), "first");
        EXPECT_EQ(Text(m_second), "second");
        m_notes->Uninitialize();
    }
}

TEST_F(MapNotes, AddAtAnOccupiedKeyKeepsTheButtonAndReplacesTextAndColour) {
    m_notes->IntrnlInitialize();
    m_notes->Add("AR0100", 100, 100, "one", RED << 16 | CAreaUserNote::FLAG_PREDEFINED, CGameAreaNotes::NEW_STRREF);
    ASSERT_EQ(m_notes->m_lNotes.size(), 1u);
    // A copy, because its reference is still needed after the note has been deleted at the end of
    // the test.
    const CAreaUserNote first = m_notes->m_lNotes[0];
    EXPECT_EQ(first.m_buttonId, 11u);
    EXPECT_GE(first.m_strref, OVERRIDE_FIRST_USER_REFERENCE);

    // The lower half of this word is 0, yet the predefined flag stays, because a note that is set
    // up has the new bits ORed into the old ones.
    m_notes->Add("AR0100", 100, 100, "two", BLUE << 16, CGameAreaNotes::NEW_STRREF);
    ASSERT_EQ(m_notes->m_lNotes.size(), 1u);
    const CAreaUserNote& edited = m_notes->m_lNotes[0];
    EXPECT_EQ(edited.m_buttonId, 11u);
    EXPECT_EQ(edited.m_strref, first.m_strref);
    EXPECT_EQ(edited.m_colour, BLUE);
    EXPECT_EQ(edited.m_flags, CAreaUserNote::FLAG_PREDEFINED) << "flag bits are ORed";
    EXPECT_EQ(Text(edited.m_strref), "two");
    EXPECT_EQ(Number("mapnoteSettings[11].sequence"), BLUE);
    EXPECT_EQ(m_notes->GetNoteButtonColor(11), static_cast<int32_t>(BLUE));

    // An empty text at an occupied key means deletion, so this call ends the life of the element
    // that edited refers to.
    m_notes->Add("AR0100", 100, 100, "", 0, CGameAreaNotes::NEW_STRREF);
    EXPECT_TRUE(m_notes->m_lNotes.empty());
    // The column table areaNoteGrid[95] has to remain for this to be read at all. Only the entry
    // inside it becomes nil, which Number gives as -1.
    EXPECT_EQ(Number("areaNoteGrid[95][96]"), -1) << "the grid entry goes";
    STR_RES gone;
    EXPECT_FALSE(m_app->m_cTlkTable.m_override.Fetch(first.m_strref, gone)) << "the user text goes with it";
}

TEST_F(MapNotes, AnEmptyTextWhereNoNoteStandsChangesNothing) {
    // Runs once without buttons and once with them, because Add looks for an existing note
    // differently in the two states.
    for (const bool setUp : {false, true}) {
        m_notes->m_lNotes.clear();
        m_notes->AddANote(Stored(100, 100, m_first));
        if (setUp)
            m_notes->IntrnlInitialize();
        else
            m_notes->Uninitialize();
        m_notes->Add("AR0100", 300, 300, "", 0, CGameAreaNotes::NEW_STRREF);
        EXPECT_EQ(m_notes->m_lNotes.size(), 1u) << setUp;
    }
}

// Without buttons, an edit at exactly the point replaces the flags word; a note with a game
// string takes a user reference rather than overriding the game's text.
TEST_F(MapNotes, EditsWhileNotSetUpNeverOverrideAGameString) {
    m_notes->AddANote(Stored(100, 100, m_first, CAreaUserNote::FLAG_PREDEFINED, RED));
    // The reference passed in is a game string as well. The note takes neither that one nor its
    // own old one, so both texts can be checked unchanged below.
    m_notes->Add("AR0100", 100, 100, "mine", BLUE << 16, m_second);
    ASSERT_EQ(m_notes->m_lNotes.size(), 1u);
    const CAreaUserNote& note = m_notes->m_lNotes[0];
    EXPECT_GE(note.m_strref, OVERRIDE_FIRST_USER_REFERENCE);
    EXPECT_EQ(Text(note.m_strref), "mine");
    EXPECT_EQ(note.m_colour, BLUE);
    // The predefined flag is gone because the lower half of the new word is 0 and replaces the old
    // flags, unlike the ORing done once a note is set up.
    EXPECT_EQ(note.m_flags, 0);
    EXPECT_EQ(Text(m_first), "first");
    EXPECT_EQ(Text(m_second), "second");
    m_notes->Add("AR0100", 100, 100, "", 0, CGameAreaNotes::NEW_STRREF);
    EXPECT_TRUE(m_notes->m_lNotes.empty());
}

TEST_F(MapNotes, PredefinedNotesAtOnePointJoinInOrder) {
    // Set up throughout; not set up, then set up; and one of each.
    for (int variant = 0; variant < 3; ++variant) {
        m_notes->m_lNotes.clear();
        if (variant == 0)
            m_notes->IntrnlInitialize();
        else
            m_notes->Uninitialize();
        // The last argument is the append switch: 1 puts a later text behind the one already
        // there, 0 puts it in front.
        m_notes->AddPredefinedNote(m_first, RED, CPoint(200, 150), 1);
        // In variant 2 the first note gets its button here and the second joins it live. In
        // variant 1 both are stored apart and the set-up two lines down joins them.
        if (variant == 2) m_notes->IntrnlInitialize();
        m_notes->AddPredefinedNote(m_second, RED, CPoint(200, 150), 1);
        if (variant == 1) m_notes->IntrnlInitialize();
        // Each variant is set up by now, which TextAt needs.
        EXPECT_EQ(TextAt(200, 150), "first\nsecond") << variant;
        EXPECT_EQ(m_notes->m_lNotes.size(), 1u) << variant;
        EXPECT_EQ(Text(m_first), "first");
        m_notes->Uninitialize();
    }
    // Without append the new text goes first.
    m_notes->m_lNotes.clear();
    m_notes->IntrnlInitialize();
    m_notes->AddPredefinedNote(m_first, RED, CPoint(200, 150), 0);
    m_notes->AddPredefinedNote(m_second, RED, CPoint(200, 150), 0);
    EXPECT_EQ(TextAt(200, 150), "second\nfirst");
}

TEST_F(MapNotes, RemovingTextCutsItOutOrDeletesTheNote) {
    m_notes->IntrnlInitialize();
    m_notes->AddPredefinedNote(m_first, BLUE, CPoint(200, 150), 1);
    m_notes->AddPredefinedNote(m_second, BLUE, CPoint(200, 150), 1);
    m_notes->RemoveTextFromNote(m_empty, CPoint(200, 150));
    EXPECT_EQ(TextAt(200, 150), "first\nsecond") << "an empty text is part of nothing";
    // Only the text itself is cut out, so the newline that joined the two stays behind.
    m_notes->RemoveTextFromNote(m_second, CPoint(200, 150));
    EXPECT_EQ(TextAt(200, 150), "first\n");
    EXPECT_EQ(m_notes->m_lNotes.at(0).m_colour, BLUE);
    // The text is no longer part of the note, so a second removal changes nothing.
    m_notes->RemoveTextFromNote(m_second, CPoint(200, 150));
    EXPECT_EQ(TextAt(200, 150), "first\n");
    // Replaces "first\n" with exactly "first", so that the next removal leaves nothing and the
    // note goes.
    m_notes->Add("AR0100", 200, 150, "first", BLUE << 16, CGameAreaNotes::NEW_STRREF);
    m_notes->RemoveTextFromNote(m_first, CPoint(200, 150));
    EXPECT_TRUE(m_notes->m_lNotes.empty());
}

TEST_F(MapNotes, ButtonLookupsAnswerForUnknownIds) {
    // With no notes at all the lookups answer -1, NEW_STRREF and 0.
    EXPECT_EQ(m_notes->GetNoteButtonColor(11), -1);
    EXPECT_EQ(m_notes->GetNoteButtonText(11), CGameAreaNotes::NEW_STRREF);
    EXPECT_EQ(m_notes->DeleteANote(11), 0);
    m_notes->AddANote(Stored(100, 100, m_first, 0, BLUE));
    m_notes->IntrnlInitialize();
    EXPECT_EQ(m_notes->GetNoteButtonColor(11), static_cast<int32_t>(BLUE));
    // Once there are notes, an unknown button has colour 0 and no longer -1, so a caller cannot
    // tell it from a note of colour 0 by this value.
    EXPECT_EQ(m_notes->GetNoteButtonColor(99), 0);
    EXPECT_EQ(m_notes->GetNoteButtonText(11), m_first);
    // A stale grid entry names no note.
    Run("areaNoteGrid[1] = {[2] = 77}");
    // IsANoteThere asks only the grid, x first and then y, while GetNoteAt also needs a note that
    // carries the button found there. A caller must therefore still check for null.
    EXPECT_EQ(m_notes->IsANoteThere(CPoint(1, 2)), 1);
    EXPECT_EQ(m_notes->GetNoteAt(CPoint(1, 2)), nullptr);
}

TEST_F(MapNotes, WithoutTheSettingsTableTheLackIsLogged) {
    Run("mapnoteSettings = nil");
    CLogCapture log;
    m_notes->AddANote(Stored(100, 100, m_first));
    m_notes->IntrnlInitialize();
    EXPECT_TRUE(log.HasPart("no mapnoteSettings"));
    // The lack of settings does not stop set-up: the note still gets button 11 and its grid entry.
    EXPECT_EQ(Number("areaNoteGrid[95][96]"), 11);
}

// A client's own changes wait for the host: they go out as a request and come back as the
// host's announcement.
TEST_F(MapNotes, AClientChangesNothingUntilTheHostAnnounces) {
    OpenSession(false);
    m_notes->IntrnlInitialize();
    m_notes->Add("AR0100", 100, 100, "mine", RED << 16, CGameAreaNotes::NEW_STRREF);
    EXPECT_TRUE(m_notes->m_lNotes.empty());
    ASSERT_EQ(Outgoing().size(), 1u);
    EXPECT_EQ(std::string(static_cast<const char*>(Outgoing()[0].m_sPlayer)), "host");

    // The host's answer, as its own machine would build it.
    CKorvanMessage host;
    // The role is switched to host while this is built, so the bytes are the host's announcement
    // although this machine is the client.
    const std::vector<uint8_t> announcement =
        AsOtherMachine([&] { host.AnnounceAreaMapNote("AR0100", 100, 100, "mine", RED << 16, 3000042); });
    ASSERT_FALSE(announcement.empty());
    // The same bytes are tried first under a client's id, which shows that the sender and not the
    // content decides.
    EXPECT_FALSE(m_app->m_cKorvanMessage.OnAreaMapNote(CLIENT_ID, announcement.data(),
                                                       static_cast<uint32_t>(announcement.size())))
        << "only the host announces";
    ASSERT_TRUE(m_app->m_cKorvanMessage.OnAreaMapNote(HOST_ID, announcement.data(),
                                                      static_cast<uint32_t>(announcement.size())));
    ASSERT_EQ(m_notes->m_lNotes.size(), 1u);
    // A client keeps the reference the host announced, so the note has the same one on both
    // machines.
    EXPECT_EQ(m_notes->m_lNotes[0].m_strref, 3000042u);
    EXPECT_EQ(TextAt(100, 100), "mine");

    // Drops the earlier messages so that the count below is that of the deletion request alone.
    ClearSentMessages();
    // The answer 1 means that the button was found. The note itself stays until the host announces
    // its removal.
    EXPECT_EQ(m_notes->DeleteANote(11), 1);
    EXPECT_EQ(m_notes->m_lNotes.size(), 1u);
    EXPECT_EQ(Outgoing().size(), 1u);
}

// What the host takes from a client: a connected sender, a loaded area, a point inside it, a
// colour 0..7 and known flags. The client's reference is never used.
TEST_F(MapNotes, TheHostChecksEveryNoteAClientSends) {
    OpenSession(true);
    m_notes->IntrnlInitialize();
    const struct {
        int sender;
        const char* area;
        uint16_t x;
        uint32_t flags;
        bool taken;
    } cases[] = {
        {CLIENT_ID, "AR0100", 100, RED << 16, true},        {42, "AR0100", 100, RED << 16, false}, // not a player
        {CLIENT_ID, "AR9999", 100, RED << 16, false},                                              // no such area
        {CLIENT_ID, "AR0100", 1000, RED << 16, false},                                             // outside the area
        {CLIENT_ID, "AR0100", 100, 8u << 16, false},                                               // no such colour
        {CLIENT_ID, "AR0100", 100, RED << 16 | 0x2, false},                                        // unknown flag bit
        {CLIENT_ID, "AR0100", 100, RED << 16 | 0x1, true},                                         //
    };
    for (const auto& c : cases) {
        // List and grid are emptied together, as a grid that still named button 11 would make the
        // next case meet a stale entry.
        m_notes->m_lNotes.clear();
        Run("areaNoteGrid = {}");
        CKorvanMessage client;
        // The request names m_first as its reference, so the checks below can tell whether the
        // host used it or gave out its own.
        const std::vector<uint8_t> request =
            AsOtherMachine([&] { client.SendAreaMapNoteToServer(c.area, c.x, 100, "from afar", c.flags, m_first); });
        ASSERT_FALSE(request.empty());
        CLogCapture log;
        EXPECT_EQ(
            m_app->m_cKorvanMessage.OnAreaMapNote(c.sender, request.data(), static_cast<uint32_t>(request.size())),
            c.taken)
            << c.sender << " " << c.area << " " << c.x << " " << c.flags;
        EXPECT_EQ(m_notes->m_lNotes.size(), c.taken ? 1u : 0u);
        // AsOtherMachine leaves no waiting messages, so this counts only what the host sent in
        // answer.
        EXPECT_EQ(Outgoing().size(), c.taken ? 1u : 0u) << "the host announces what it takes";
        if (c.taken) {
            EXPECT_GE(m_notes->m_lNotes[0].m_strref, OVERRIDE_FIRST_USER_REFERENCE);
            EXPECT_EQ(Text(m_notes->m_lNotes[0].m_strref), "from afar");
        } else {
            EXPECT_TRUE(log.HasPart("refused"));
        }
        EXPECT_EQ(Text(m_first), "first");
    }
}

TEST_F(MapNotes, AClientsTextIsCutAndCutShortMessagesAreRefused) {
    OpenSession(true);
    m_notes->IntrnlInitialize();
    CKorvanMessage client;
    std::vector<uint8_t> request = AsOtherMachine([&] {
        client.SendAreaMapNoteToServer("AR0100", 100, 100, CString(std::string(5000, 'x').c_str()), 0,
                                       CGameAreaNotes::NEW_STRREF);
    });
    ASSERT_FALSE(request.empty());
    // Claim a longer text than the message holds.
    std::vector<uint8_t> cut(request.begin(), request.end() - 1);
    CLogCapture log;
    // With the last byte gone the closing reference has three bytes instead of four, and the whole
    // message is refused.
    EXPECT_FALSE(m_app->m_cKorvanMessage.OnAreaMapNote(CLIENT_ID, cut.data(), static_cast<uint32_t>(cut.size())));
    EXPECT_TRUE(log.HasPart("cut short"));
    ASSERT_TRUE(
        m_app->m_cKorvanMessage.OnAreaMapNote(CLIENT_ID, request.data(), static_cast<uint32_t>(request.size())));
    // The text of 5000 characters is shortened, not refused, and exactly the longest permitted
    // length is stored.
    EXPECT_EQ(Text(m_notes->m_lNotes.at(0).m_strref).size(), static_cast<size_t>(CGameAreaNotes::MAX_TEXT_LENGTH));
}

// The record as it travels: u8 name length, name, x, y, u32 text length, text, colour word,
// reference; an empty text from a client removes the note on the host and on every client.
TEST_F(MapNotes, AnEmptyNoteFromAClientRemovesTheNoteEverywhere) {
    OpenSession(true);
    m_notes->IntrnlInitialize();
    m_notes->Add("AR0100", 100, 100, "dig here", RED << 16, CGameAreaNotes::NEW_STRREF);
    ASSERT_EQ(m_notes->m_lNotes.size(), 1u);
    // The host's own Add has already been announced. Without this the count further down would
    // include it.
    ClearSentMessages();
    CKorvanMessage client;
    const std::vector<uint8_t> request = AsOtherMachine(
        [&] { client.SendAreaMapNoteToServer("AR0100", 100, 100, CString(), 0, CGameAreaNotes::NEW_STRREF); });
    // Name, x, y, a text of length 0, colour word 0, no reference.
    const std::vector<uint8_t> expected = {0xFF, 'A', 'n', 6, 'A', 'R', '0', '1', '0', '0',  100,  0,    100,
                                           0,    0,   0,   0, 0,   0,   0,   0,   0,   0xFF, 0xFF, 0xFF, 0xFF};
    // Numbers go low byte first, so 100 travels as 100, 0. The last four bytes, all 0xFF, are
    // NEW_STRREF.
    EXPECT_EQ(request, expected);
    ASSERT_TRUE(
        m_app->m_cKorvanMessage.OnAreaMapNote(CLIENT_ID, request.data(), static_cast<uint32_t>(request.size())));
    EXPECT_TRUE(m_notes->m_lNotes.empty());
    ASSERT_EQ(Outgoing().size(), 1u);
    // Copied out, because the Add below sends an announcement of its own.
    const std::vector<uint8_t> announcement = Outgoing()[0].m_data;
    // The third byte tells the kind of message: 'n' is the client's request and 'a' the host's
    // announcement.
    EXPECT_EQ(announcement[2], 'a');

    // Puts the note back while this machine is still host, so that the client below has something
    // to remove.
    m_notes->Add("AR0100", 100, 100, "dig here", RED << 16, CGameAreaNotes::NEW_STRREF);
    ASSERT_EQ(m_notes->m_lNotes.size(), 1u);
    OpenSession(false);
    ASSERT_TRUE(m_app->m_cKorvanMessage.OnAreaMapNote(HOST_ID, announcement.data(),
                                                      static_cast<uint32_t>(announcement.size())));
    EXPECT_TRUE(m_notes->m_lNotes.empty());
}

TEST_F(MapNotes, APredefinedNoteFromAClientKeepsItsColourEverywhere) {
    OpenSession(true);
    m_notes->IntrnlInitialize();
    CKorvanMessage client;
    const std::vector<uint8_t> request = AsOtherMachine(
        [&] { client.SendAreaMapANoteToServer("AR0100", 200, 150, CString(), BLUE << 16 | 1, m_first); });
    // Three bytes of header, six of name, and 17 for the rest: 1 for the name length, 2 + 2 for
    // the point, 4 for the text length, 4 for the colour word and 4 for the reference. The text is
    // empty.
    ASSERT_EQ(request.size(), 3u + 6u + 17u);
    // Predefined notes have kinds of their own, '1' for the request and '2' for what the host
    // passes on.
    EXPECT_EQ(request[2], '1');
    ASSERT_TRUE(
        m_app->m_cKorvanMessage.OnAreaMapNote(CLIENT_ID, request.data(), static_cast<uint32_t>(request.size())));
    ASSERT_EQ(m_notes->m_lNotes.size(), 1u);
    EXPECT_EQ(m_notes->m_lNotes[0].m_colour, BLUE);
    ASSERT_EQ(Outgoing().size(), 1u);
    const std::vector<uint8_t> relayed = Outgoing()[0].m_data;
    EXPECT_EQ(relayed[2], '2');
    // Emptied so that the note checked at the end can only come from the relayed message.
    m_notes->m_lNotes.clear();
    OpenSession(false);
    ASSERT_TRUE(m_app->m_cKorvanMessage.OnAreaMapNote(HOST_ID, relayed.data(), static_cast<uint32_t>(relayed.size())));
    ASSERT_EQ(m_notes->m_lNotes.size(), 1u);
    EXPECT_EQ(m_notes->m_lNotes[0].m_colour, BLUE);
    // A predefined note keeps the reference it was sent with, whereas a typed note from a client
    // gets a new one from the host.
    EXPECT_EQ(m_notes->m_lNotes[0].m_strref, m_first);
}

TEST_F(MapNotes, ATextLengthPastTheBytesOrOverTheCapIsRefused) {
    // Builds the record by hand so that the stated length and the bytes present can disagree,
    // which the sending methods would not produce.
    const auto record = [](uint32_t length, size_t bytes, size_t after) {
        std::vector<uint8_t> message = {0xFF, 'A', 'n', 6, 'A', 'R', '0', '1', '0', '0', 100, 0, 100, 0};
        // Low byte first: 70000 is 0x00011170 and goes out as 0x70, 0x11, 0x01, 0x00.
        for (int i = 0; i < 4; ++i)
            message.push_back(static_cast<uint8_t>(length >> (8 * i)));
        message.insert(message.end(), bytes, 'x');
        message.insert(message.end(), after, 0);
        return message;
    };
    // The 8 bytes after the text are the colour word and the reference, and they must end the
    // message exactly. A length of 4 over 3 text bytes eats into them and leaves 7. For
    // 0xFFFFFFFF, a 32-bit sum with 8 would wrap round to 7, so the length must be compared
    // without such a sum. With 70000 the bytes are all there, and only the cap refuses it.
    const struct {
        uint32_t length;
        size_t bytes, after;
        bool read;
    } cases[] = {
        {3, 3, 8, true},
        {4, 3, 8, false},
        {3, 3, 9, false}, // a byte too few, one too many
        {0xFFFFFFFFu, 3, 8, false},
        {70000, 70000, 8, false}, // past the bytes, over the cap
    };
    for (const auto& c : cases) {
        const std::vector<uint8_t> message = record(c.length, c.bytes, c.after);
        CKorvanMessage::CAreaMapNoteChange change;
        // Reading is separate from applying, so no session, sender or set-up is needed here.
        EXPECT_EQ(CKorvanMessage::ReadAreaMapNote(message.data(), static_cast<uint32_t>(message.size()), change),
                  c.read)
            << c.length << " " << c.bytes << " " << c.after;
    }
}
