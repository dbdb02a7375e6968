// Resource transfer: what the host sends for each type, what a client takes and from whom, the
// demand's wait, and two machines that serve each other while each waits.
#include "net/ckorvanmessage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "FixedPipelineWindow.h"
#include "LogCapture.h"
#include "SessionKit.h"
#include "core/QuDimm.h"
#include "core/QuDimmPrivate.h"
#include "core/QuTlkTbl.h"
#include "game/cvariablehash.h"
#include "game/vangame.h"
#include "screens/vanscreenconnection.h"
#include "screens/vanscreenmultiplayer.h"
#include "ui/uiDraw.h"

namespace {

class ResourceTransfer : public CSessionKitTest {
  protected:
    CKorvanMessage& Layer() { return m_app->m_cKorvanMessage; }
    static uint32_t U32(const std::vector<uint8_t>& bytes, size_t at) {
        return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
    }
    static void Put32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
    }
    // A game file of 200 header bytes and a global list of the named variables at 200.
    static std::vector<uint8_t> GameFile(const std::vector<const char*>& globals, uint32_t count) {
        std::vector<uint8_t> bytes(200 + globals.size() * 84, 0);
        std::memcpy(bytes.data(), "GAMEV2.0", 8);
        Put32(bytes, 56, 200);
        Put32(bytes, 60, count);
        for (size_t i = 0; i < globals.size(); ++i) {
            std::strncpy(reinterpret_cast<char*>(bytes.data() + 200 + i * 84), globals[i], 32);
            Put32(bytes, 200 + i * 84 + 40, 99);
        }
        return bytes;
    }
    static std::vector<uint8_t> Demand(uint32_t type, const char* name) {
        std::vector<uint8_t> m = Message('R', 'D', {0, 0, 0, 0});
        Put32(m, 3, type);
        m.insert(m.end(), name, name + std::strlen(name));
        return m;
    }
    static std::vector<uint8_t> Reply(uint8_t subtype, const char* name, uint32_t type, std::vector<uint8_t> data) {
        std::vector<uint8_t> m = Message('R', subtype, {static_cast<uint8_t>(std::strlen(name))});
        m.insert(m.end(), name, name + std::strlen(name));
        m.resize(m.size() + 8);
        Put32(m, m.size() - 8, type);
        Put32(m, m.size() - 4, static_cast<uint32_t>(data.size()));
        m.insert(m.end(), data.begin(), data.end());
        return m;
    }
    // The data of the host's one reply to the client.
    std::vector<uint8_t> ServedData() {
        const std::vector<CSentMessage> replies = Sent('R', 'R');
        if (replies.size() != 1) return {};
        const std::vector<uint8_t>& m = replies[0].m_data;
        const size_t at = 3 + 1 + m[3] + 8;
        return std::vector<uint8_t>(m.begin() + static_cast<long>(at), m.end());
    }
    bool HostAnswers(uint32_t type, const char* name) {
        ClearSentMessages();
        const std::vector<uint8_t> m = Demand(type, name);
        return Layer().OnResourceDemanded(CLIENT_PLAYER, m.data(), static_cast<uint32_t>(m.size()));
    }
    // The bytes the resource now holds (not parsed: the fixtures are not whole files).
    static std::vector<uint8_t> Bytes(const char* name, int type) {
        CRes* res = dimmGetResObject(CResRef(name), type, false);
        const auto* data = res != nullptr ? static_cast<const uint8_t*>(res->m_pData) : nullptr;
        return data != nullptr ? std::vector<uint8_t>(data, data + res->m_nSize) : std::vector<uint8_t>();
    }
};

} // namespace

TEST_F(ResourceTransfer, TheGameGoesWithTheHostsTimeAndChapter) {
    const std::vector<uint8_t> file = GameFile({"CHAPTER", "OTHER", "CHAPTER"}, 3);
    Serve("KORVAN", 1013, std::string_view(reinterpret_cast<const char*>(file.data()), file.size()));
    Open(true);
    m_game->m_worldTimer.m_gameTime = 15 * 321 + 7;
    m_game->m_nRealTime = 4242;

    ASSERT_TRUE(HostAnswers(1013, "KORVAN"));
    std::vector<uint8_t> data = ServedData();
    ASSERT_EQ(data.size(), file.size());
    EXPECT_EQ(U32(data, 8), 321u);
    EXPECT_EQ(U32(data, 116), 4242u);
    EXPECT_EQ(U32(data, 200 + 40), 0u) << "no chapter variable in the session";
    EXPECT_EQ(U32(data, 200 + 84 + 40), 99u) << "other variables stay";

    CVariable chapter;
    chapter.SetName("CHAPTER");
    chapter.m_intValue = 3;
    m_game->m_variables.AddKey(chapter);
    ASSERT_TRUE(HostAnswers(1013, "KORVAN"));
    data = ServedData();
    EXPECT_EQ(U32(data, 200 + 40), 3u);
    EXPECT_EQ(U32(data, 200 + 168 + 40), 3u) << "every entry of that name";

    // A list reaching past the bytes is left alone, the header fields still refreshed.
    std::vector<uint8_t> broken = GameFile({"CHAPTER"}, 1000000);
    CKorvanMessage::RefreshGameResource(broken.data(), static_cast<uint32_t>(broken.size()));
    EXPECT_EQ(U32(broken, 200 + 40), 99u);
    EXPECT_EQ(U32(broken, 8), 321u);
}

TEST_F(ResourceTransfer, TheOverrideTableArrivesAsTheHostHasIt) {
    CTlkFileOverride& table = m_app->m_cTlkTable.m_override;
    table.Open();
    STR_RES entry;
    entry.szText = "Brannoc the Bold";
    table.Add(0xF0000D, entry);
    Open(true);
    ASSERT_TRUE(HostAnswers(1011, "DEFAULT"));
    const std::vector<uint8_t> data = ServedData();
    EXPECT_EQ(data.size(), table.GetFileSizes() + 8);
    const std::vector<uint8_t> reply = Sent('R', 'R')[0].m_data;

    Open(false);
    table.Remove(0xF0000D);
    entry.szText = "a client's own";
    table.Add(0xF0000E, entry);
    ASSERT_TRUE(Layer().DemandResourceFromServer("DEFAULT", 1011, 1, 0, 0));
    ASSERT_TRUE(Layer().OnResourceReply(HOST_PLAYER, reply.data(), static_cast<uint32_t>(reply.size()), 0));
    STR_RES fetched;
    ASSERT_TRUE(table.Fetch(0xF0000D, fetched));
    EXPECT_STREQ(fetched.szText, "Brannoc the Bold");
    EXPECT_FALSE(table.Fetch(0xF0000E, fetched)) << "the host's table replaces the client's";
}

TEST_F(ResourceTransfer, ADemandWaitsForTheReplyOrTheEndOfTheSession) {
    Open(false);
    const std::vector<uint8_t> map = {'W', 'M', 'A', 'P'};
    int pumps = 0;
    m_provider->m_onPump = [&] {
        if (++pumps == 3) Receive(HOST_SLOT, Reply('R', "WORLD", 1015, map));
    };
    ASSERT_TRUE(Layer().DemandResourceFromServer("WORLD", 1015, 1, 1, 0));
    EXPECT_EQ(Bytes("WORLD", 1015), map);
    const std::vector<CSentMessage> demands = Sent('R', 'D');
    EXPECT_EQ(Delivered(HOST_SLOT, 'R', 'D').size() + demands.size(), 1u);
    std::string log = Log();
    EXPECT_NE(log.find("Waiting for resource WORLD.wmp (1)..."), std::string::npos) << log;
    EXPECT_NE(log.find("Got resource"), std::string::npos);

    // Waiting without sending waits for the earlier demand; the session ends first.
    m_provider->m_onPump = nullptr;
    ASSERT_TRUE(Layer().DemandResourceFromServer("WORLD", 1015, 1, 0, 0));
    m_provider->m_pumpsLeft = 4;
    EXPECT_FALSE(Layer().DemandResourceFromServer("WORLD", 1015, 0, 1, 0));
    log = Log();
    EXPECT_NE(log.find("Waiting for resource WORLD.wmp (0)..."), std::string::npos) << log;
    EXPECT_NE(log.find("Failed to get resource from host"), std::string::npos);
}

TEST_F(ResourceTransfer, OnlyAnAnsweredDemandIsStoredAndAReplyOutsideAWaitIsTemporary) {
    Open(false);
    const int savedTemp = tempOverrideId;
    tempOverrideId = 7;
    CLogCapture log;
    const std::vector<uint8_t> reply = Reply('R', "SHOP", 1014, {1, 2, 3});
    EXPECT_FALSE(Layer().OnResourceReply(HOST_PLAYER, reply.data(), static_cast<uint32_t>(reply.size()), 1))
        << "never asked for";
    EXPECT_TRUE(log.HasPart("not asked for"));
    ASSERT_TRUE(Layer().DemandResourceFromServer("SHOP", 1014, 1, 0, 0));
    const struct {
        const char* why;
        std::vector<uint8_t> message;
        int32_t sender;
    } refused[] = {
        {"from another client", reply, THIRD_PLAYER},
        {"a script", Reply('R', "SHOP", 1008, {1}), HOST_PLAYER},
        {"a path in the name", Reply('R', "../SHOP", 1014, {1}), HOST_PLAYER},
        {"size beyond the bytes",
         [&] {
             std::vector<uint8_t> m = reply;
             m.pop_back();
             return m;
         }(),
         HOST_PLAYER},
    };
    for (const auto& c : refused)
        EXPECT_FALSE(Layer().OnResourceReply(c.sender, c.message.data(), static_cast<uint32_t>(c.message.size()), 1))
            << c.why;
    // The pump stores what arrives outside a wait with the temporary tag (its 1 here).
    ASSERT_TRUE(Layer().OnResourceReply(HOST_PLAYER, reply.data(), static_cast<uint32_t>(reply.size()), 1));
    CRes* res = dimmGetResObject(CResRef("SHOP"), 1014, false);
    ASSERT_NE(res, nullptr);
    EXPECT_EQ(Bytes("SHOP", 1014), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(res->m_nOverrideIndex, 7);
    EXPECT_FALSE(Layer().OnResourceReply(HOST_PLAYER, reply.data(), static_cast<uint32_t>(reply.size()), 1))
        << "answered once";
    EXPECT_TRUE(Layer().DemandResourceFromServer("SHOP", 1014, 0, 1, 0)) << "the stored reply ends the wait";
    tempOverrideId = savedTemp;
}

TEST_F(ResourceTransfer, APushIsTakenOnlyWithTheRightPermission) {
    Open(true);
    m_game->m_multiplayerSettings.InitializeSettings();
    CMultiplayerSettings& settings = m_game->m_multiplayerSettings;
    const std::vector<uint8_t> store = Reply('C', "SHOP", 1014, {9, 9});
    const std::vector<uint8_t> map = Reply('C', "WORLD", 1015, {8});
    const std::vector<uint8_t> area = Reply('C', "AR0100", 1010, {7});
    settings.m_playerPermissions[CLIENT_SLOT].SetAll(0);
    EXPECT_FALSE(Layer().OnSendResourceToServer(CLIENT_PLAYER, store.data(), static_cast<uint32_t>(store.size())));
    settings.m_playerPermissions[CLIENT_SLOT].SetSinglePermission(CGamePermission::PURCHASING, 1);
    EXPECT_TRUE(Layer().OnSendResourceToServer(CLIENT_PLAYER, store.data(), static_cast<uint32_t>(store.size())));
    EXPECT_EQ(Bytes("SHOP", 1014), (std::vector<uint8_t>{9, 9}));
    EXPECT_FALSE(Layer().OnSendResourceToServer(CLIENT_PLAYER, map.data(), static_cast<uint32_t>(map.size())))
        << "a world map needs AREA_TRANSITION";
    settings.m_playerPermissions[CLIENT_SLOT].SetSinglePermission(CGamePermission::AREA_TRANSITION, 1);
    EXPECT_TRUE(Layer().OnSendResourceToServer(CLIENT_PLAYER, map.data(), static_cast<uint32_t>(map.size())));
    EXPECT_FALSE(Layer().OnSendResourceToServer(CLIENT_PLAYER, area.data(), static_cast<uint32_t>(area.size())))
        << "only stores and world maps are pushed";
    EXPECT_TRUE(Bytes("AR0100", 1010).empty());
}

TEST_F(ResourceTransfer, ALoadSuggestionLoadsOnlyAreasAndWaitsWhileTheLobbyStarts) {
    Open(true);
    std::vector<uint8_t> suggestion = Message('R', 'S', {0xF3, 0x03, 0, 0, 0, 0, 0, 0, 'S', 'H', 'O', 'P'});
    EXPECT_TRUE(
        Layer().OnResourceSuggestLoad(CLIENT_PLAYER, suggestion.data(), static_cast<uint32_t>(suggestion.size())));
    EXPECT_EQ(m_game->GetArea("SHOP"), nullptr) << "a type other than an area changes nothing";
    EXPECT_TRUE(Layer().ResourceSuggestLoad("AR0200", 1010, 0x101));
    ASSERT_EQ(Sent('R', 'S').size(), 1u);
    EXPECT_EQ(Sent('R', 'S')[0].m_data,
              Message('R', 'S', {0xF2, 0x03, 0, 0, 0x01, 0x01, 0, 0, 'A', 'R', '0', '2', '0', '0'}));
    ClearSentMessages();
    m_app->m_pEngineMultiPlayer = new CScreenMultiPlayer();
    m_app->m_pEngineMultiPlayer->m_bStartInProgress = 1;
    EXPECT_FALSE(Layer().ResourceSuggestLoad("AR0200", 1010, 0));
    EXPECT_TRUE(Sent('R', 'S').empty());
}

// A client plays the host's copy of an area: it demands the area file and waits for it, so an
// area only the host has loads here; the bar says why it waits meanwhile.
TEST_F(ResourceTransfer, AClientLoadsTheHostsCopyOfAnArea) {
    ServeAreaLayout("HOSTWD");
    ServeArea("HOSTAR", "HOSTWD");
    const std::vector<uint8_t> hostCopy = Bytes("HOSTAR", 1010);
    ASSERT_FALSE(hostCopy.empty());
    // This machine's own copy of the area is no area file at all.
    ServeImage("HOSTAR", 1010, {'n', 'o', 'n', 'e'});
    Open(false);
    std::vector<std::string> asked;
    m_hostArea = [&](const std::string& name) {
        asked.push_back(name);
        return hostCopy;
    };
    int32_t reasonWhileWaiting = 0;
    m_provider->m_onPump = [&] {
        if (m_app->m_cProgressBar.m_bWaiting != 0) reasonWhileWaiting = m_app->m_cProgressBar.m_nWaitingReason;
    };
    CGameArea* area = m_game->LoadArea("HOSTAR", 0, 1, 0);
    ASSERT_NE(area, nullptr) << Log();
    EXPECT_EQ(Bytes("HOSTAR", 1010), hostCopy);
    EXPECT_EQ(asked, std::vector<std::string>{"HOSTAR"}) << "one demand";
    EXPECT_EQ(reasonWhileWaiting, 0xF001F8) << "the bar shows the wait for the area";
    EXPECT_EQ(m_app->m_cProgressBar.m_bWaiting, 0);
    EXPECT_NE(Log().find("Waiting for resource HOSTAR.are (0)..."), std::string::npos) << Log();
    EXPECT_TRUE(m_app->m_cNetwork.m_bSessionOpen);
    // The host loads its own copy and asks nobody.
    ServeArea("HOSTOWN", "HOSTWD");
    Open(true);
    ClearSentMessages();
    ASSERT_NE(m_game->LoadArea("HOSTOWN", 0, 1, 0), nullptr);
    EXPECT_TRUE(Sent('R', 'D').empty());
}

// When the session ends before the host's copy comes, nothing is loaded, no slot is taken and
// the client leaves the session; the kit's host answers every other client's loads.
TEST_F(ResourceTransfer, AClientWithoutTheHostsCopyLoadsNothingAndLeaves) {
    ServeAreaLayout("GONEWD");
    ServeArea("GONEAR", "GONEWD");
    Open(false);
    m_bAnswerAreas = false;
    m_provider->m_pumpsLeft = 3;
    int areas = 0;
    for (CGameArea* loaded : m_game->m_gameAreas)
        areas += loaded != nullptr ? 1 : 0;
    EXPECT_EQ(m_game->LoadArea("GONEAR", 0, 1, 0), nullptr);
    int after = 0;
    for (CGameArea* loaded : m_game->m_gameAreas)
        after += loaded != nullptr ? 1 : 0;
    EXPECT_EQ(after, areas);
    EXPECT_NE(Log().find("Failed to get resource from host"), std::string::npos) << Log();
    EXPECT_FALSE(m_app->m_cNetwork.m_bSessionOpen);
    EXPECT_EQ(m_app->m_cProgressBar.m_bShown, 0);

    m_bAnswerAreas = true;
    Open(false);
    ASSERT_NE(m_game->LoadArea("GONEAR", 0, 1, 0), nullptr) << "the kit's host sends its copy";
    EXPECT_TRUE(m_app->m_cNetwork.m_bSessionOpen);
}

namespace {

uint32_t g_resourceClock = 0;
uint32_t ResourceClock() { return g_resourceClock; }

} // namespace

// A faulty host whose one reply is refused here (it is not sent again): the wait keeps drawing
// its frames while it waits, and at the "Client Timeout" by the network's clock the session ends
// with the reason kept for the connection screen. A whole reply that came before then is taken.
TEST_F(ResourceTransfer, AWaitForAResourceKeepsDrawingAndEndsTheSessionAtItsDeadline) {
    const auto savedClock = CQuorin::m_pfnGetTicks;
    CQuorin::m_pfnGetTicks = ResourceClock;
    constexpr uint32_t START = 5000, STEP = 10, TIMEOUT_MS = 31000;
    const std::vector<uint8_t> whole = Reply('R', "WORLD", 1015, {1, 2, 3});
    std::vector<uint8_t> cut = whole;
    cut.pop_back();
    // (Outside the loop: the transport's pump may outlive a pass of it.)
    bool sent = false;
    int pumps = 0;
    for (const bool lastMoment : {true, false}) {
        SCOPED_TRACE(lastMoment ? "the whole reply just before the deadline" : "no whole reply");
        g_resourceClock = START;
        sent = false;
        pumps = 0;
        Open(false);
        Layer().m_nSignalSecondsToTimeout = 31;
        // Should the wait never end, the host's connection goes after many passes: a failure below.
        m_provider->m_pumpsLeft = 40000;
        const size_t logged = Log().size();
        const uint32_t framesBefore = m_app->m_cCacheStatus.m_nRedrawCount;
        m_provider->m_onPump = [&, lastMoment] {
            g_resourceClock += STEP;
            if (++pumps == 1) Receive(HOST_SLOT, cut);
            if (lastMoment && !sent && g_resourceClock - START >= TIMEOUT_MS - STEP) {
                Receive(HOST_SLOT, whole);
                sent = true;
            }
        };
        const bool got = Layer().DemandResourceFromServer("WORLD", 1015, 1, 1, 0);
        const std::string log = Log().substr(logged);
        const uint32_t frames = m_app->m_cCacheStatus.m_nRedrawCount - framesBefore;
        EXPECT_GE(frames, TIMEOUT_MS / 1000) << "at least a frame for every second waited";
        if (lastMoment) {
            EXPECT_TRUE(got) << log;
            EXPECT_EQ(Bytes("WORLD", 1015), (std::vector<uint8_t>{1, 2, 3}));
            EXPECT_TRUE(m_app->m_cNetwork.m_bSessionOpen);
            continue;
        }
        EXPECT_FALSE(got);
        EXPECT_GE(g_resourceClock - START, TIMEOUT_MS) << "not before the deadline";
        EXPECT_LT(g_resourceClock - START, TIMEOUT_MS + 1000) << "not long after it";
        EXPECT_EQ(m_app->m_cNetwork.m_bSessionOpen, 0);
        EXPECT_NE(log.find("Resource WORLD.wmp did not come from the host within 31 s"), std::string::npos) << log;
        EXPECT_NE(log.find("Failed to get resource from host"), std::string::npos) << log;
        EXPECT_EQ(Layer().m_nSessionEndReason, CKorvanMessage::SESSION_END_NO_RESOURCE);
        EXPECT_EQ(CScreenConnection::TakeSessionEndCause(),
                  "The host did not send WORLD.wmp in time; the game was left.");
    }
    CQuorin::m_pfnGetTicks = savedClock;
}

// A guest that joined waits for the host's game file while its window shows what it waits for.
// The host holds the reply back until the test has read the guest's window, so the picture is
// the wait's own. The installation, like the sample, has no preloaded font "STONESML": the notice
// comes in the interface's font "NORMAL".
TEST_F(ResourceTransfer, AGuestWaitingForTheHostsGameShowsTheNoticeUntilTheReplyComes) {
    constexpr int SIZE = 320;
    constexpr int TYPE_TTF = 1034;
    CFixedPipelineWindow window;
    ASSERT_NO_FATAL_FAILURE(window.Open(SIZE));
    CVidMode mode(SIZE, SIZE, false, false);
    m_app->m_cVideo.m_pCurrentVidMode = &mode;
    const uint16_t savedWidth = CVidMode::SCREENWIDTH, savedHeight = CVidMode::SCREENHEIGHT;
    CVidMode::SCREENWIDTH = SIZE;
    CVidMode::SCREENHEIGHT = SIZE;
    const auto savedClock = CQuorin::m_pfnGetTicks;
    CQuorin::m_pfnGetTicks = ResourceClock;
    std::ifstream file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
    std::vector<char> font{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    ASSERT_FALSE(font.empty()) << "the test font";
    dimmServiceFromMemory(dimmGetResObject(CResRef("NORMAL"), TYPE_TTF, true), font.data(),
                          static_cast<int>(font.size()), true, true);
    uiDrawResetForTests();
    m_app->PreLoadFonts();

    Open(false);
    g_resourceClock = 5000;
    std::vector<uint32_t> frame;
    m_provider->m_onPump = [&] {
        g_resourceClock += 10;
        // The host answers only once the wait has drawn a frame and the test has read it.
        if (!frame.empty() || m_app->m_cCacheStatus.m_nRedrawCount == 0) return;
        frame = ReadFrame(SIZE);
        Receive(HOST_SLOT, Reply('R', "KORVAN", 1013, {7, 8, 9}));
    };
    m_app->m_cCacheStatus.InvalidateScreen();
    EXPECT_TRUE(Layer().DemandResourceFromServer("KORVAN", 1013, 1, 1, 1));
    EXPECT_EQ(Bytes("KORVAN", 1013), (std::vector<uint8_t>{7, 8, 9}));
    ASSERT_FALSE(frame.empty()) << "the wait drew no frame";

    // The notice's letters, light on the cleared screen, in a band above the screen's middle
    // row and across most of its width; nothing lit anywhere else.
    int lit = 0, stray = 0, left = SIZE, right = -1;
    for (int y = 0; y < SIZE; ++y) {
        for (int x = 0; x < SIZE; ++x) {
            const uint32_t pixel = FramePixel(frame, SIZE, x, y);
            if ((pixel & 0xFF) < 100 || ((pixel >> 8) & 0xFF) < 100 || ((pixel >> 16) & 0xFF) < 100) continue;
            if (y < SIZE / 2 - 30 || y > SIZE / 2 + 10) {
                ++stray;
                continue;
            }
            ++lit;
            left = std::min(left, x);
            right = std::max(right, x);
        }
    }
    EXPECT_GT(lit, 200) << "the notice's letters";
    EXPECT_GT(right - left, SIZE / 2) << "a line of text across the screen";
    EXPECT_EQ(stray, 0);

    CQuorin::m_pfnGetTicks = savedClock;
    CVidMode::SCREENWIDTH = savedWidth;
    CVidMode::SCREENHEIGHT = savedHeight;
    m_app->m_cVideo.m_pCurrentVidMode = nullptr;
    uiDrawResetForTests();
    window.Close();
}
