// The game-state messages of stores, doors, spawn points, statics, areas, the world map and the
// screen between two machines: each travels at its exact length with its fields where the
// receiver reads them, a cut, longer or damaged message is refused, and what the messages do
// where they run.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "MessageLogTest.h"
#include "MessageWire.h"
#include "SessionKit.h"
#include "SoundVoices.h"
#include "TestTree.h"
#include "TlkWriter.h"
#include "area/cgamearea.h"
#include "area/cgamedoor.h"
#include "creature/cstore.h"
#include "creature/objcreature.h"
#include "fx/cgametext.h"
#include "game/cworldmap.h"
#include "net/cmessage.h"
#include "net/cmessageareaobject.h"
#include "net/cmessagecreature.h"
#include "net/cmessagestore.h"
#include "net/cmessagetext.h"
#include "net/cmessageworld.h"
#include "net/cmultiplayersettings.h"
#include "object/cgameaigame.h"
#include "object/cgameobjectarray.h"
#include "screens/vanscreenstore.h"
#include "screens/vanscreenworld.h"
#include "screens/vanscreenworldmap.h"
#include "video/QuVideo.h"

namespace {

class SharedStateMessages : public CSessionKitTest {
  protected:
    static std::vector<uint8_t> Wire(CMessage& message) { return MessageWire(message); }
    int Received(const std::vector<uint8_t>& wire, int slot) {
        return m_app->m_cMessageHandler.HandleReceived(slot, wire.data(), static_cast<uint32_t>(wire.size()));
    }
    // A creature the host controls, known here by its remote pair.
    CGameSprite* Known(int32_t remote, int32_t player = HOST_PLAYER) {
        CGameSprite* made = Make<CGameSprite>(CPoint(100, 100));
        made->m_remotePlayerID = player;
        made->m_remoteObjectID = remote;
        m_game->m_remoteObjectArray.Add(player, remote, made->m_id, 1);
        return made;
    }
    // A string table of one line besides the empty entry 0, for this test; the line's reference.
    int32_t OneLineTable(const char* text) {
        CTlkWriter tlk;
        tlk.AddText("");
        const auto line = static_cast<int32_t>(tlk.AddText(text));
        InstallTable(tlk);
        return line;
    }
    void InstallTable(const CTlkWriter& tlk) {
        EXPECT_TRUE(
            m_app->m_cTlkTable.AddTlkFile(0, CString(m_tree.WriteFile("install/dialog.tlk", tlk.Build()).c_str())));
    }
    // A table whose entry 1 is voiced by ten seconds of VOICE (served here) and whose entries 2
    // on are the plain lines; the voiced line's reference.
    int32_t VoicedTable(const char* voiced, std::initializer_list<const char*> plain) {
        ServeSilentWave(VOICE);
        CTlkWriter tlk;
        tlk.AddText("");
        const auto line = static_cast<int32_t>(tlk.Add(CTlkWriter::TEXT | CTlkWriter::SOUND, voiced, VOICE));
        for (const char* text : plain)
            tlk.AddText(text);
        InstallTable(tlk);
        return line;
    }
    static constexpr const char* VOICE = "HAIL01";
    // Ten seconds of voice float for 10000 / 60 + 15 updates.
    static constexpr int VOICED_UPDATES = 10000 / 60 + 15;
    // Whether the object shows a floating text now; the text is taken away, so that the next
    // case starts without one.
    static bool TookFloatingText(CGameObject* object) {
        CGameText* text = CGameText::CurrentOf(*object);
        if (text == nullptr) return false;
        text->RemoveFromArea();
        object->m_nFloatingTextId = -1;
        return true;
    }
    CTestTree m_tree;
    static CAIObjectType Instance(int32_t id) {
        CAIObjectType type;
        type.m_instance = id;
        return type;
    }
};

// One layout: how to make the message, its payload length, bytes the receiver finds at fixed
// payload offsets, and what a fresh message of its subtype reads back.
struct WireCase {
    const char* name;
    std::function<CMessage*()> make;
    uint32_t payload;
    std::vector<std::pair<uint32_t, uint8_t>> bytes;
    std::function<void(CMessage&)> check;
};

} // namespace

TEST_F(SharedStateMessages, EveryLayoutTravelsAtItsLengthAndReadsBackWhatWasWritten) {
    Open(false);
    CGameSprite* target = Known(0x401);
    CGameSprite* opener = Known(0x402, CLIENT_PLAYER);
    const int32_t id = target->m_id;
    const int32_t openerId = opener->m_id;
    const std::vector<WireCase> cases = {
        {"exit store",
         [&] { return new CMessageExitStoreMode(id, id); },
         8,
         {{0, HOST_PLAYER}, {4, 0x01}},
         [&](CMessage& m) { EXPECT_EQ(m.m_targetId, id); }},
        {"door open",
         [&] { return new CMessageDoorOpen(1, openerId, id); },
         17,
         {{4, 0x01}, {8, CLIENT_PLAYER}, {12, 0x02}, {16, 1}},
         [&](CMessage& m) {
             EXPECT_EQ(m.m_targetId, id);
             EXPECT_EQ(m.m_callerId, openerId);
             EXPECT_EQ(static_cast<CMessageDoorOpen&>(m).m_open, 1);
         }},
        {"spawn point activate",
         [&] { return new CMessageSpawnPtActivate(1, id, id); },
         9,
         {{8, 1}},
         [&](CMessage& m) { EXPECT_EQ(static_cast<CMessageSpawnPtActivate&>(m).m_enabled, 1); }},
        {"spawn point spawn",
         [&] { return new CMessageSpawnPtSpawn(CPoint(300, -2), id, id); },
         16,
         {{8, 0x2C}, {9, 0x01}, {12, 0xFE}, {15, 0xFF}},
         [&](CMessage& m) { EXPECT_EQ(static_cast<CMessageSpawnPtSpawn&>(m).m_point, CPoint(300, -2)); }},
        {"static palette",
         [&] { return new CMessageStaticPalette(CResRef("PAL42"), id, id); },
         16,
         {{8, 'P'}, {12, '2'}, {13, 0}},
         [&](CMessage& m) { EXPECT_STREQ(static_cast<CMessageStaticPalette&>(m).m_palette.GetResRefStr(), "PAL42"); }},
        {"world-map area flag",
         [&] { return new CMessageSetWorldmapAreaFlag(CResRef("AREA42"), 0x104, 2, -1, -1); },
         16,
         {{0, 'A'}, {5, '2'}, {6, 0}, {8, 0x04}, {9, 0x01}, {12, 2}},
         [&](CMessage& m) {
             auto& flag = static_cast<CMessageSetWorldmapAreaFlag&>(m);
             EXPECT_STREQ(flag.m_area.GetResRefStr(), "AREA42");
             EXPECT_EQ(flag.m_mask, 0x104u);
             EXPECT_EQ(flag.m_set, 2);
         }},
        {"world map",
         [&] { return new CMessageSetWorldmap(CResRef("WORLDMAP"), -1, -1); },
         8,
         {{7, 'P'}},
         [&](CMessage& m) {
             EXPECT_STREQ(static_cast<CMessageSetWorldmap&>(m).m_worldMap.GetResRefStr(), "WORLDMAP");
         }},
        {"campaign",
         [&] { return new CMessageSetCampaign(CResRef("SAMPLE"), -1, -1); },
         8,
         {{6, 0}},
         [&](CMessage& m) { EXPECT_STREQ(static_cast<CMessageSetCampaign&>(m).m_campaign.GetResRefStr(), "SAMPLE"); }},
        {"explore area",
         [&] { return new CMessageExploreArea("AREA43", id, id); },
         7,
         {{0, 6}, {1, 'A'}, {6, '3'}},
         [&](CMessage& m) { EXPECT_EQ(std::string(static_cast<CMessageExploreArea&>(m).m_area), "AREA43"); }},
        {"clean air",
         [&] { return new CMessageCleanAir(CResRef("AREA42"), CResRef("CLEAN"), -1, -1); },
         16,
         {{8, 'C'}, {13, 0}},
         [&](CMessage& m) {
             EXPECT_STREQ(static_cast<CMessageCleanAir&>(m).m_table.GetResRefStr(), "CLEAN");
             EXPECT_STREQ(static_cast<CMessageCleanAir&>(m).m_area.GetResRefStr(), "AREA42");
         }},
        {"rest encounters",
         [&] { return new CMessageSetRestEncounterProbability("AREA42", 40, 1, id, id); },
         18,
         {{8, 'A'}, {16, 1}, {17, 40}},
         [&](CMessage& m) {
             auto& rest = static_cast<CMessageSetRestEncounterProbability&>(m);
             EXPECT_EQ(std::string(rest.m_area), "AREA42");
             EXPECT_EQ(rest.m_day, 1);
             EXPECT_EQ(rest.m_probability, 40);
         }},
        {"random encounter",
         [&] { return new CMessageForceRandomEncounter(CResRef("AREA43"), "Exit1", -1, -1); },
         15,
         {{8, 5}, {9, 0}, {10, 'E'}, {14, '1'}},
         [&](CMessage& m) { EXPECT_EQ(std::string(static_cast<CMessageForceRandomEncounter&>(m).m_entry), "Exit1"); }},
        {"fade",
         [&] { return new CMessageFadeColor(1, 20, 7, 9, id, id); },
         4,
         {{0, 1}, {1, 20}, {2, 7}, {3, 9}},
         [&](CMessage& m) { EXPECT_EQ(static_cast<CMessageFadeColor&>(m).m_x, 20); }},
        {"screen shake",
         [&] { return new CMessageScreenShake(0x102, -3, 4, 1, id, id); },
         5,
         {{0, 0x02}, {1, 0x01}, {2, 0xFD}, {3, 4}, {4, 1}},
         [&](CMessage& m) { EXPECT_EQ(static_cast<CMessageScreenShake&>(m).m_x, -3); }},
        {"save game",
         [&] { return new CMessageSaveGame(3, id, id); },
         1,
         {{0, 3}},
         [&](CMessage& m) { EXPECT_EQ(static_cast<CMessageSaveGame&>(m).m_slot, 3); }},
        {"area music",
         [&] { return new CMessageSetMusic("AREA42", 4, 0x1234, id, id); },
         13,
         {{0, 'A'}, {8, 0x34}, {9, 0x12}, {12, 4}},
         [&](CMessage& m) {
             auto& music = static_cast<CMessageSetMusic&>(m);
             EXPECT_EQ(std::string(music.m_area), "AREA42");
             EXPECT_EQ(music.m_song, 0x1234u);
             EXPECT_EQ(music.m_slot, 4);
         }},
        {"song",
         [&] { return new CMessageStartSong(2, 5, id, id); },
         5,
         {{0, 2}, {4, 5}},
         [&](CMessage& m) { EXPECT_EQ(static_cast<CMessageStartSong&>(m).m_slot, 5); }},
        {"battle music",
         [&] { return new CMessageStartCombatMusic(id, id); },
         8,
         {{4, 0x01}},
         [&](CMessage& m) { EXPECT_EQ(m.m_targetId, id); }},
        {"scroll",
         [&] { return new CMessageStartScroll("AREA42", CPoint(10, 20), CPoint(30, 40), 6, id, id); },
         32,
         {{8, 6}, {9, 'A'}, {15, 10}, {19, 20}, {23, 30}, {27, 40}, {31, 6}},
         [&](CMessage& m) {
             auto& scroll = static_cast<CMessageStartScroll&>(m);
             EXPECT_EQ(std::string(scroll.m_area), "AREA42");
             EXPECT_EQ(scroll.m_end, CPoint(30, 40));
         }},
        {"line",
         [&] { return new CMessageDisplayTextRef(-3, 2540, 0xAB, 0xCD, -1, 1, 1, 1, id, id); },
         32,
         {{8, 0xFD}, {12, 0xEC}, {16, 0xAB}, {20, 0xCD}, {24, 0xFF}, {28, 0}, {29, 1}, {30, 1}, {31, 1}},
         [&](CMessage& m) {
             auto& line = static_cast<CMessageDisplayTextRef&>(m);
             EXPECT_EQ(line.m_nameRef, -3);
             EXPECT_EQ(line.m_textRef, 2540);
             EXPECT_EQ(line.m_mode, 1);
             EXPECT_EQ(line.m_targetId, id);
         }},
        {"line sent to the speaker's machine",
         [&] { return new CMessageDisplayTextRefSend(-2, 2542, 0x11, 0x22, -1, 3, 1, id, id); },
         30,
         {{8, 0xFE}, {12, 0xEE}, {16, 0x11}, {20, 0x22}, {24, 0xFF}, {28, 3}, {29, 1}},
         [&](CMessage& m) {
             auto& line = static_cast<CMessageDisplayTextRefSend&>(m);
             EXPECT_EQ(line.m_textRef, 2542);
             EXPECT_EQ(line.m_logByte, 3);
             EXPECT_EQ(line.m_overhead, 1);
         }},
        {"line at a point",
         [&] { return new CMessageDisplayTextRefPoint(2541, 0xEE, CPoint(5, 6), id, id); },
         24,
         {{8, 0xED}, {16, 5}, {20, 6}},
         [&](CMessage& m) { EXPECT_EQ(static_cast<CMessageDisplayTextRefPoint&>(m).m_point, CPoint(5, 6)); }},
    };
    for (const WireCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CMessage> sent(c.make());
        const std::vector<uint8_t> wire = Wire(*sent);
        ASSERT_EQ(wire.size(), 3 + c.payload);
        for (const auto& [offset, byte] : c.bytes)
            EXPECT_EQ(wire[3 + offset], byte) << "payload offset " << offset;
        std::unique_ptr<CMessage> read(CMessageHandler::CreateMessage(sent->GetMsgSubType()));
        ASSERT_NE(read, nullptr);
        std::vector<uint8_t> cut(wire.begin(), wire.end() - 1);
        std::vector<uint8_t> longer = wire;
        longer.push_back(0);
        EXPECT_EQ(read->UnmarshalMessage(cut.data(), static_cast<uint32_t>(cut.size())), 0);
        EXPECT_EQ(read->UnmarshalMessage(longer.data(), static_cast<uint32_t>(longer.size())), 0);
        ASSERT_EQ(read->UnmarshalMessage(wire.data(), static_cast<uint32_t>(wire.size())), 1);
        c.check(*read);
    }
}

// Names are resource names: a path, an embedded NUL, or a name of 9 is refused; a door or a
// scroll of an object this machine does not know is dropped.
TEST_F(SharedStateMessages, DamagedNamesAndUnknownTargetsAreRefused) {
    Open(false);
    CGameSprite* target = Known(0x403);
    const auto body = [](std::vector<uint8_t> payload, uint8_t subtype) {
        std::vector<uint8_t> wire = {0xFF, CMessage::MSG_TYPE_CMESSAGE, subtype};
        wire.insert(wire.end(), payload.begin(), payload.end());
        return wire;
    };
    const std::vector<uint8_t> header = {HOST_PLAYER, 0, 0, 0, 0x03, 0x04, 0, 0};
    const std::vector<uint8_t> stranger = {HOST_PLAYER, 0, 0, 0, 0x99, 0x04, 0, 0};
    std::vector<uint8_t> palette = header;
    for (char c : std::string("..\\x\0\0\0\0", 8))
        palette.push_back(static_cast<uint8_t>(c));
    std::vector<uint8_t> scroll = stranger;
    scroll.push_back(0);
    scroll.insert(scroll.end(), 17, 0);
    std::vector<uint8_t> entry = {'A', 'R', 'E', 'A', '4', '3', 0, 0, 0xFF, 0xFF};
    const struct {
        const char* name;
        std::vector<uint8_t> wire;
    } cases[] = {
        {"explore: a path", body({5, 'A', '/', '.', '.', 'X'}, CMessageExploreArea::MSG_SUBTYPE)},
        {"explore: NUL inside", body({3, 'A', 0, 'B'}, CMessageExploreArea::MSG_SUBTYPE)},
        {"explore: nine", body({9, 'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A'}, CMessageExploreArea::MSG_SUBTYPE)},
        {"palette: a path", body(palette, CMessageStaticPalette::MSG_SUBTYPE)},
        {"scroll: unknown object", body(scroll, CMessageStartScroll::MSG_SUBTYPE)},
        {"encounter: negative length", body(entry, CMessageForceRandomEncounter::MSG_SUBTYPE)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CMessage> read(CMessageHandler::CreateMessage(c.wire[2]));
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->UnmarshalMessage(c.wire.data(), static_cast<uint32_t>(c.wire.size())), 0);
    }
    (void)target;
}

// A client that receives the host's exit from a shop returns to the world screen with no store
// pending; a third machine cannot close it. Closing here tells the others only when this
// machine controlled the customer of a shop with restrict stores on.
TEST_F(SharedStateMessages, AStoreClosedByItsCustomersMachineClosesEverywhere) {
    Open(false);
    CScreenWorld* world = m_app->m_pEngineWorld;
    ASSERT_NE(world, nullptr);
    if (m_app->m_pEngineStore == nullptr) m_app->m_pEngineStore = new CScreenStore();
    CScreenStore* shop = m_app->m_pEngineStore;
    shop->m_pStore = std::make_unique<CStore>();
    shop->m_bStoreStarted = 1;
    m_app->SelectEngine(shop);
    CMessageExitStoreMode exit(-1, -1);
    const std::vector<uint8_t> wire = Wire(exit);
    ASSERT_EQ(wire.size(), 3u + 8);
    Received(wire, THIRD_SLOT);
    EXPECT_EQ(shop->m_bStoreStarted, 1) << "a third machine cannot close it";
    EXPECT_EQ(m_app->GetActiveEngine(), shop);
    EXPECT_EQ(Received(wire, HOST_SLOT), 1);
    EXPECT_EQ(shop->m_bStoreStarted, 0);
    EXPECT_EQ(shop->m_pStore, nullptr);
    EXPECT_EQ(m_app->GetActiveEngine(), world);
    EXPECT_TRUE(Sent(CMessage::MSG_TYPE_CMESSAGE, CMessageExitStoreMode::MSG_SUBTYPE).empty())
        << "a machine that did not control the customer tells nobody";

    const struct {
        uint8_t control, shop, restrict;
        size_t told;
    } cases[] = {{1, 1, 1, 1}, {0, 1, 1, 0}, {1, 0, 1, 0}, {1, 1, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int{c.control} << int{c.shop} << int{c.restrict});
        ClearSentMessages();
        world->m_bInControlOfStore = c.control;
        world->m_bStoreIsShop = c.shop;
        m_game->m_multiplayerSettings.m_restrictStoreOption = c.restrict;
        world->StopStore();
        m_app->m_cMessageHandler.AsynchronousUpdate();
        EXPECT_EQ(Sent(CMessage::MSG_TYPE_CMESSAGE, CMessageExitStoreMode::MSG_SUBTYPE).size(), c.told);
    }
    m_game->m_multiplayerSettings.m_restrictStoreOption = 0;
}

// With restrict stores off, a shop started for a customer another machine controls goes to the
// others and opens nothing here; one for a customer of this machine opens here in control. A
// customer whose player may not buy is refused on every machine.
TEST_F(SharedStateMessages, AShopStartedForAnotherMachinesCustomerGoesThere) {
    Open(true);
    CScreenWorld* world = m_app->m_pEngineWorld;
    CGameSprite* theirs = Known(0x404, CLIENT_PLAYER);
    CGameSprite* mine = Known(0x405, HOST_PLAYER);
    CMultiplayerSettings& settings = m_game->m_multiplayerSettings;
    const int clientSlot = m_app->m_cNetwork.FindPlayerLocationByID(CLIENT_PLAYER, 0);
    ASSERT_GE(clientSlot, 0);
    settings.SetPermission(clientSlot, CGamePermission::PURCHASING, 1, 0);
    ASSERT_EQ(settings.GetPermission(clientSlot, CGamePermission::PURCHASING), 1);

    if (m_app->m_pEngineStore == nullptr) m_app->m_pEngineStore = new CScreenStore();
    CScreenStore* shop = m_app->m_pEngineStore;
    world->StartStore(Instance(mine->m_id), Instance(theirs->m_id), CResRef("STORE42"), 1, 1, 1);
    EXPECT_EQ(shop->m_bStoreStarted, 0);
    EXPECT_EQ(m_game->m_bStoreInUse, 0);
    EXPECT_EQ(Sent(CMessage::MSG_TYPE_CMESSAGE, CMessageEnterStoreMode::MSG_SUBTYPE).size(), 1u);

    ClearSentMessages();
    world->StartStore(Instance(theirs->m_id), Instance(mine->m_id), CResRef("STORE42"), 1, 1, 1);
    EXPECT_EQ(shop->m_bStoreStarted, 1);
    EXPECT_EQ(m_app->GetActiveEngine(), shop);
    EXPECT_EQ(world->m_bInControlOfStore, 1);
    EXPECT_EQ(shop->m_cResStore, CResRef("STORE42"));
    EXPECT_EQ(m_game->m_bStoreInUse, 1);
    EXPECT_EQ(m_game->m_nStoreInUsePlayerId, HOST_PLAYER) << "the host marks the store in use for the customer";
    EXPECT_TRUE(Sent(CMessage::MSG_TYPE_CMESSAGE, CMessageEnterStoreMode::MSG_SUBTYPE).empty());

    ClearSentMessages();
    world->StopStore();
    EXPECT_EQ(shop->m_bStoreStarted, 0);
    EXPECT_EQ(m_game->m_bStoreInUse, 0);
    EXPECT_EQ(m_app->GetActiveEngine(), world);
    settings.SetPermission(clientSlot, CGamePermission::PURCHASING, 0, 0);
    world->StartStore(Instance(mine->m_id), Instance(theirs->m_id), CResRef("STORE42"), 1, 1, 1);
    EXPECT_EQ(shop->m_bStoreStarted, 0);
    EXPECT_TRUE(Sent(CMessage::MSG_TYPE_CMESSAGE, CMessageEnterStoreMode::MSG_SUBTYPE).empty());
    EXPECT_EQ(Sent(CMessage::MSG_TYPE_CMESSAGE, CMessageDisplayTextRef::MSG_SUBTYPE).size(), 1u)
        << "the refusal is shown everywhere";
    DropMessages();
}

// An unlock the host carries out for a client goes back to every machine as the door's status,
// the unlocker's too, and runs here; a request to open a door that is already open does nothing.
TEST_F(SharedStateMessages, AnUnlockReturnsToEveryMachineAndAnOpenDoorStaysAsItIs) {
    Open(true);
    CGameDoor* door = Make<CGameDoor>(CPoint(150, 150));
    door->m_remotePlayerID = HOST_PLAYER;
    door->m_remoteObjectID = 0x406;
    m_game->m_remoteObjectArray.Add(HOST_PLAYER, 0x406, door->m_id, 1);
    door->m_dwFlags = CGameDoor::FLAG_LOCKED;
    CMessageUnlock unlock(0, door->m_id, door->m_id);
    EXPECT_EQ(Received(Wire(unlock), CLIENT_SLOT), 1);
    EXPECT_EQ(door->m_dwFlags & CGameDoor::FLAG_LOCKED, 0u);
    m_app->m_cMessageHandler.AsynchronousUpdate();
    EXPECT_EQ(Sent(CMessage::MSG_TYPE_CMESSAGE, CMessageDoorStatus::MSG_SUBTYPE).size(), 1u)
        << "one status to every other machine";

    CGameSprite* opener = Known(0x407, CLIENT_PLAYER);
    door->m_dwFlags = CGameDoor::FLAG_OPEN | 0x200;
    CMessageDoorOpen open(1, opener->m_id, door->m_id);
    EXPECT_EQ(Received(Wire(open), CLIENT_SLOT), 1);
    EXPECT_EQ(door->m_dwFlags, CGameDoor::FLAG_OPEN | 0x200u) << "another client opened it first";
    DropMessages();
}

// A shake of 0 steps is ignored; a shake that is not forced waits for a running one to end, a
// forced one restarts it.
TEST_F(SharedStateMessages, OnlyAForcedShakeInterruptsARunningOne) {
    CGameArea* visible = m_game->GetVisibleArea();
    ASSERT_NE(visible, nullptr);
    CVantorix& view = visible->m_cVantorix;
    const struct {
        uint8_t running;
        uint16_t steps;
        uint8_t force;
        bool shakes;
    } cases[] = {{0, 10, 0, true}, {1, 10, 0, false}, {1, 10, 1, true}, {0, 0, 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int{c.running} << " " << c.steps << " " << int{c.force});
        view.m_bScreenShake = c.running;
        view.m_ptShakeOffset = CPoint(0, 0);
        CMessageScreenShake shake(c.steps, 4, -4, c.force, -1, -1);
        shake.Run();
        EXPECT_EQ(view.m_ptShakeOffset != CPoint(0, 0), c.shakes);
    }
    view.m_bScreenShake = 0;
}

// A fade of at most 9 frames is over at once; a longer one becomes the fade's length and runs
// frame by frame; a length of 0 keeps the length there is and is over at once.
TEST_F(SharedStateMessages, AShortFadeCompletesAtOnceAndALongOneRuns) {
    CVidMode mode(64, 64, false, false);
    m_app->m_cVideo.m_pCurrentVidMode = &mode;
    const struct {
        uint8_t toColor, frames;
        uint8_t length, counter;
    } cases[] = {{1, 5, 5, 0}, {0, 5, 5, 5}, {1, 20, 20, 20}, {0, 20, 20, 0}, {1, 0, 20, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int{c.toColor} << " " << int{c.frames});
        m_app->m_pEngineWorld->m_nBlackScreenCountdown = 150;
        m_app->m_pEngineWorld->m_bNewGameHold = 1;
        CMessageFadeColor fade(c.toColor, c.frames, 0, 0, -1, -1);
        fade.Run();
        EXPECT_EQ(m_app->m_pEngineWorld->m_nBlackScreenCountdown, 0) << "the black-screen watchdog starts afresh";
        EXPECT_EQ(m_app->m_pEngineWorld->m_bNewGameHold, 0) << "a new game's hold ends";
        EXPECT_EQ(CVidMode::NUM_FADE_FRAMES, c.length);
        EXPECT_EQ(mode.m_nFade, c.counter);
        EXPECT_EQ(mode.m_bFadeTo, c.toColor);
    }
    m_app->m_cVideo.m_pCurrentVidMode = nullptr;
    CVidMode::NUM_FADE_FRAMES = 30;
}

// The log decision of a line: mode 2 never logs; mode 1 logs only with duplicate floating text;
// a conversation held here keeps lines out unless forced; every mode but 0 floats.
TEST_F(SharedStateMessages, ALineLogsAndFloatsByItsModeTheOptionAndTheConversation) {
    const int32_t text = OneLineTable("The lantern flickers");
    CGameSprite* speaker = Make<CGameSprite>(CPoint(120, 120));
    const struct {
        int32_t mode;
        uint8_t duplicate, force;
        bool dialog;
        size_t logged;
        size_t floated;
    } cases[] = {
        {0, 1, 0, false, 1, 0}, {1, 0, 0, false, 0, 1}, {1, 1, 0, false, 1, 1}, {2, 1, 1, false, 0, 1},
        {0, 1, 0, true, 0, 0},  {0, 1, 1, true, 1, 0},  {1, 1, 0, true, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << int{c.duplicate} << int{c.force} << c.dialog);
        StartMessageLog(*m_game);
        m_game->m_options.m_bDuplicateFloatingText = c.duplicate;
        m_game->m_cGameSave.m_inputMode = c.dialog ? CGameSprite::INPUT_MODE_DIALOG_LOCAL : 0xFFFFFFFF;
        CMessageDisplayTextRef line(-1, text, 0, 0, -1, c.mode, c.force, 0, speaker->m_id, speaker->m_id);
        line.Run();
        EXPECT_EQ(MessageLogLines().size(), c.logged);
        EXPECT_EQ(TookFloatingText(speaker), c.floated != 0);
    }
    m_game->m_cGameSave.m_inputMode = 0xFFFFFFFF;
}

// Invisibility and improved invisibility share the shown state but keep their own bits: turning
// the first on and the second off leaves bit 4 set, bit 22 clear and nothing shown. A creature's
// state visual arrives in 10 bytes from its controller only.
TEST_F(SharedStateMessages, InvisibilityKindsShareTheShownStateButNotTheirBits) {
    Open(false);
    CGameSprite* creature = Known(0x408);
    creature->m_generalState |= CGameSprite::STATE_IMPROVED_INVISIBLE;
    CMessageVisualEffect on(CMessageVisualEffect::INVISIBILITY, 1, creature->m_id, creature->m_id);
    const std::vector<uint8_t> onWire = Wire(on);
    ASSERT_EQ(onWire.size(), 3u + 10);
    EXPECT_EQ(Received(onWire, THIRD_SLOT), 0);
    EXPECT_EQ(creature->m_generalState & CGameSprite::STATE_INVISIBLE, 0u);
    EXPECT_EQ(Received(onWire, HOST_SLOT), 1);
    CMessageVisualEffect off(CMessageVisualEffect::IMPROVED_INVISIBILITY, 0, creature->m_id, creature->m_id);
    EXPECT_EQ(Received(Wire(off), HOST_SLOT), 1);
    EXPECT_NE(creature->m_generalState & CGameSprite::STATE_INVISIBLE, 0u);
    EXPECT_EQ(creature->m_generalState & CGameSprite::STATE_IMPROVED_INVISIBLE, 0u);
    EXPECT_EQ(creature->m_bInvisibilityShown, 0);
    CMessageVisualEffect past(CMessageVisualEffect::KINDS, 1, creature->m_id, creature->m_id);
    const uint32_t state = creature->m_generalState;
    EXPECT_EQ(Received(Wire(past), HOST_SLOT), 1);
    EXPECT_EQ(creature->m_generalState, state) << "a kind past the last changes nothing";
}

// A line sent to the speaker's machine logs unless a conversation runs there, with the overhead
// flag only when duplicate floating text is on, and floats with the overhead flag.
TEST_F(SharedStateMessages, ASentLineLogsOutsideAConversationAndFloatsWithItsFlag) {
    const int32_t text = OneLineTable("Ware the barrow");
    CGameSprite* speaker = Make<CGameSprite>(CPoint(120, 120));
    const struct {
        uint8_t overhead, duplicate;
        bool dialog;
        size_t logged, floated;
    } cases[] = {{0, 0, false, 1, 0}, {1, 0, false, 0, 1}, {1, 1, false, 1, 1}, {0, 1, true, 0, 0}, {1, 1, true, 0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int{c.overhead} << int{c.duplicate} << c.dialog);
        StartMessageLog(*m_game);
        m_game->m_options.m_bDuplicateFloatingText = c.duplicate;
        m_game->m_cGameSave.m_inputMode = c.dialog ? CGameSprite::INPUT_MODE_DIALOG_LOCAL : 0xFFFFFFFF;
        CMessageDisplayTextRefSend line(-1, text, 0, 0, -1, 0, c.overhead, speaker->m_id, speaker->m_id);
        line.Run();
        EXPECT_EQ(MessageLogLines().size(), c.logged);
        EXPECT_EQ(TookFloatingText(speaker), c.floated != 0);
    }
    m_game->m_cGameSave.m_inputMode = 0xFFFFFFFF;
}

// The world-map flag of an area is set for any non-zero set (2 among them) and cleared by 0, only
// the mask's bits move, and an area the map does not have changes nothing; the message comes from
// any player of the session, as it names no object.
TEST_F(SharedStateMessages, AnyNonZeroSetRaisesTheWorldMapFlagAndZeroLowersIt) {
    Open(false);
    CWorldMap::CWorldMapData map;
    CWorldMap::CWorldMapArea entry;
    entry.m_resArea = "AREA42";
    map.m_areas.push_back(entry);
    m_game->m_worldMap.m_maps.push_back(map);
    uint32_t& flags = m_game->m_worldMap.m_maps[0].m_areas[0].m_flags;
    const struct {
        const char* area;
        int32_t set;
        uint32_t before, after;
    } cases[] = {{"AREA42", 1, 0x1, 0x7},
                 {"AREA42", 2, 0x8, 0xE},
                 {"AREA42", -1, 0x0, 0x6},
                 {"AREA42", 0, 0xF, 0x9},
                 {"AREA43", 1, 0x1, 0x1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.area << " " << c.set);
        flags = c.before;
        CMessageSetWorldmapAreaFlag message(CResRef(c.area), 0x6, c.set, -1, -1);
        EXPECT_EQ(Received(Wire(message), HOST_SLOT), 1);
        EXPECT_EQ(flags, c.after);
    }
}

// A line above its speaker is the speaker's floating text: a voiced line lasts its voice's play
// time / 60 + 15 updates whatever its lines, another lasts 20 updates a line; the next line
// replaces it (a new text), while a line sent to the speaker's machine gives the text it shows
// the new words. A speaker in no area floats nothing new and keeps what it had.
TEST_F(SharedStateMessages, ALineFloatsAboveItsSpeakerForItsVoiceAndTheNextOneTakesItsPlace) {
    const int32_t voiced = VoicedTable("Hail\nwell met", {"Ware the barrow", "Mind the gate"});
    const int32_t plain = voiced + 1;
    const int32_t sent = voiced + 2;
    CGameSprite* speaker = Make<CGameSprite>(CPoint(120, 120));
    const auto overhead = [&](int32_t text) {
        CMessageDisplayTextRef line(-1, text, 0, 0, -1, 2, 0, 0, speaker->m_id, speaker->m_id);
        line.Run();
        return CGameText::CurrentOf(*speaker);
    };
    const CGameText* first = overhead(voiced);
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->m_text, "Hail\nwell met");
    EXPECT_EQ(first->m_ticksLeft, VOICED_UPDATES) << "ten seconds of voice, not multiplied by its two lines";
    EXPECT_EQ(first->m_fadeLength, 7);
    EXPECT_EQ(first->m_pAttached, speaker);
    EXPECT_EQ(first->m_pArea, speaker->m_pArea);
    const int32_t firstId = first->m_id;

    const CGameText* second = overhead(plain);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->m_id, firstId);
    CGameObject* gone = nullptr;
    EXPECT_NE(CGameObjectArray::GetShare(firstId, &gone), CGameObjectArray::SUCCESS) << "the first text went";
    EXPECT_STREQ(second->m_text, "Ware the barrow");
    EXPECT_GT(second->m_ticksLeft, 0);
    EXPECT_EQ(second->m_ticksLeft % 20, 0) << "20 updates for each line it counts";
    m_area->SortLists();
    int floating = 0;
    for (POSITION pos = m_area->m_lVertSortFlight.GetHeadPosition(); pos != nullptr;) {
        CGameObject* object = nullptr;
        if (CGameObjectArray::GetShare(m_area->m_lVertSortFlight.GetNext(pos), &object) == CGameObjectArray::SUCCESS &&
            object->GetObjectType() == CGameObject::TYPE_TEMPORAL)
            ++floating;
    }
    EXPECT_EQ(floating, 1) << "one text above the speaker";

    const int32_t secondId = second->m_id;
    CMessageDisplayTextRefSend toOwner(-1, sent, 0, 0, -1, 0, 1, speaker->m_id, speaker->m_id);
    toOwner.Run();
    const CGameText* kept = CGameText::CurrentOf(*speaker);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->m_id, secondId) << "the speaker's own machine rewrites the text it shows";
    EXPECT_STREQ(kept->m_text, "Mind the gate");

    // Built text (subtype 16) floats with its overhead flag, which travels.
    CMessageDisplayText built("", "Twelve gold", 0, 0, -1, 0, 0, speaker->m_id, speaker->m_id);
    built.m_overhead = 1;
    speaker->m_remotePlayerID = HOST_PLAYER;
    speaker->m_remoteObjectID = 0x40C;
    m_game->m_remoteObjectArray.Add(HOST_PLAYER, 0x40C, speaker->m_id, 1);
    const std::vector<uint8_t> wire = Wire(built);
    CMessageDisplayText received("", "", 0, 0, -1, 0, 0, -1, -1);
    ASSERT_EQ(received.UnmarshalMessage(wire.data(), static_cast<uint32_t>(wire.size())), 1);
    EXPECT_EQ(received.m_overhead, 1);
    EXPECT_EQ(received.m_targetId, speaker->m_id);
    received.Run();
    ASSERT_NE(CGameText::CurrentOf(*speaker), nullptr);
    EXPECT_STREQ(CGameText::CurrentOf(*speaker)->m_text, "Twelve gold");
    EXPECT_NE(CGameText::CurrentOf(*speaker)->m_id, secondId);

    // Out of every area: no new text, the current one stays its own.
    const int32_t lastId = speaker->m_nFloatingTextId;
    speaker->m_bDestroyOnRemoval = 0;
    speaker->RemoveFromArea();
    overhead(plain);
    EXPECT_EQ(speaker->m_nFloatingTextId, lastId);
}

// A line at a point: the target's floating text, placed at the point; an area's own script
// object is not followed, so its line stays where it was put. A line that has a voice lasts it.
TEST_F(SharedStateMessages, ALineAtAPointFloatsThereAndAnAreaScriptIsNotFollowed) {
    const int32_t voiced = VoicedTable("Listen", {"Cold wind"});
    const int32_t plain = voiced + 1;
    CGameAIArea* script = Make<CGameAIArea>(CPoint(0, 0), CGameObject::LIST_BACK);
    CMessageDisplayTextRefPoint atWell(plain, 0, CPoint(300, 200), script->m_id, script->m_id);
    atWell.Run();
    const CGameText* text = CGameText::CurrentOf(*script);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->m_pos, CPoint(300, 200));
    EXPECT_EQ(text->m_pAttached, nullptr);
    EXPECT_EQ(text->m_ticksLeft % 20, 0);
    const int32_t id = text->m_id;
    CMessageDisplayTextRefPoint again(voiced, 0, CPoint(310, 220), script->m_id, script->m_id);
    again.Run();
    text = CGameText::CurrentOf(*script);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->m_id, id) << "the text it shows is reused";
    EXPECT_EQ(text->m_pos, CPoint(310, 220));
    EXPECT_EQ(text->m_ticksLeft, VOICED_UPDATES);

    CGameSprite* creature = Make<CGameSprite>(CPoint(150, 150));
    CMessageDisplayTextRefPoint atCreature(plain, 0, CPoint(400, 400), creature->m_id, creature->m_id);
    atCreature.Run();
    ASSERT_NE(CGameText::CurrentOf(*creature), nullptr);
    EXPECT_EQ(CGameText::CurrentOf(*creature)->m_pAttached, creature) << "a creature's line follows it";
    CMessageDisplayTextRefPoint nobody(plain, 0, CPoint(1, 1), 0x7FFF0001, 0x7FFF0001);
    nobody.Run(); // no target: nothing, no crash
}

// An area another machine explored is explored here too when it is loaded here; a name of no
// loaded area changes nothing. A forced encounter keeps the area and the entry name it names,
// an empty one among them, for the world map's next journey.
TEST_F(SharedStateMessages, ExploringActsOnLoadedAreasAndAForcedEncounterWaitsOnTheMapScreen) {
    Open(false);
    ExploreArea(false);
    m_area->m_visibility.SetAreaUnexplored();
    const auto explored = [&] {
        uint32_t count = 0;
        for (uint32_t tile = 0; tile < m_area->m_visibility.m_nTiles; ++tile)
            count += (m_area->m_visibility.m_pMap[tile] & CVisibilityMap::EXPLORED_FLAG) != 0 ? 1 : 0;
        return count;
    };
    ASSERT_GT(m_area->m_visibility.m_nTiles, 0u);
    for (const char* name : {"AR9999", "AREA38"}) {
        CMessageExploreArea elsewhere(name, -1, -1);
        EXPECT_EQ(Received(Wire(elsewhere), HOST_SLOT), 1) << name;
        EXPECT_EQ(explored(), 0u) << name << " is not loaded here";
    }
    CMessageExploreArea here("AR0100", -1, -1);
    EXPECT_EQ(Received(Wire(here), HOST_SLOT), 1);
    EXPECT_EQ(explored(), m_area->m_visibility.m_nTiles);

    if (m_app->m_pEngineWorldMap == nullptr) m_app->m_pEngineWorldMap = new CScreenWorldMap();
    CScreenWorldMap& map = *m_app->m_pEngineWorldMap;
    const struct {
        const char* area;
        const char* entry;
    } cases[] = {{"AREA38", "Camp"}, {"AREA38", ""}, {"", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.area << "/" << c.entry);
        map.m_forcedEncounterEntry = "stale";
        CMessageForceRandomEncounter forced(CResRef(c.area), c.entry, -1, -1);
        EXPECT_EQ(Received(Wire(forced), HOST_SLOT), 1);
        EXPECT_EQ(map.m_forcedEncounterArea, CResRef(c.area));
        EXPECT_STREQ(map.m_forcedEncounterEntry, c.entry);
    }
}
