/*
 * Drives a DPProviderJingle by hand, with no lobby server. Stanzas are parsed from text and fed to
 * its XMPP handler, room records and stream events are passed in directly, and the outcome is read
 * back as DP_Events, Lua session tables and network log text. A typical join test fills
 * mp_sessions and mp_sessions_jid, calls Connect, feeds a presence or a jingle element, drains the
 * events and frees their packets. Time comes from the context's m_now, which must be set before
 * the call that is meant to see it. The fixtures own the home folder, the Lua context and the
 * provider, and rely on member order to take them down in turn.
 */
#include "net/dpproviderjingle.h"

#include <gloox/parser.h>
#include <gloox/tag.h>
#include <gloox/taghandler.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "NetLoopback.h"
#include "TestTree.h"
#include "app/Quorin.h"
#include "core/QuDimm.h"
#include "core/QuDimmPrivate.h"
#include "net/dpwrapper.h"

namespace {

// A user folder for the network log and jingle.log, for the life of the object.
class CLobbyHome {
  public:
    // HOME and the game name are both in place before dimmInitPathNames runs, so that paths worked
    // out from them lie inside the test tree, where ReadLog looks for the network log.
    CLobbyHome() {
        const char* home = getenv("HOME");
        // The value is copied into a string at once, because the pointer from getenv may no longer
        // hold it after setenv. An unset HOME is remembered as an empty string.
        m_savedHome = home != nullptr ? home : "";
        setenv("HOME", m_tree.Home().c_str(), 1);
        CQuorin::m_sGameName = "NetTest";
        m_tree.MakeDir("home/.local/share/NetTest");
        dimmResetForTests();
        dimmInitPathNames();
    }
    // This body runs before the members are destroyed, so the path state is reset and HOME points
    // away from the test tree before m_tree goes.
    ~CLobbyHome() {
        dimmResetForTests();
        setenv("HOME", m_savedHome.c_str(), 1);
        CQuorin::m_sGameName.Empty();
    }
    std::string ReadLog() { return m_tree.ReadFile("home/.local/share/NetTest/network.log"); }

  private:
    CTestTree m_tree;
    std::string m_savedHome;
};

// Turns the text of one stanza into a tag the caller owns, so tests can feed handlers what the
// network would have delivered.
class CStanzaParser : public gloox::TagHandler {
  public:
    // gloox keeps ownership of the tag it passes here, so a clone is kept that can outlive the
    // parser, which is local to Parse.
    void handleTag(gloox::Tag* tag) override { m_tag.reset(tag->clone()); }
    // Returns null when the text never completes a stanza, since handleTag is then not called.
    // Callers check for null before they dereference the result.
    std::unique_ptr<gloox::Tag> Parse(const std::string& text) {
        m_tag.reset();
        gloox::Parser parser(this);
        // gloox's feed takes a non-const string and may change it, so it gets a copy and the
        // caller's text stays as it was.
        std::string copy = text;
        parser.feed(copy);
        return std::move(m_tag);
    }

  private:
    std::unique_ptr<gloox::Tag> m_tag;
};

// A stream that takes no outgoing bytes: each write reports that it would block, with zero
// written. It gives a peer something to hold, and tests look only at its identity and at how often
// it was closed.
class CNullStream : public CTunnelStream {
  public:
    Result Write(const uint8_t*, size_t, size_t* written) override {
        *written = 0;
        return SR_BLOCK;
    }
    void PostWrite() override {}
    // Counted rather than flagged, so a test can tell one close from two.
    void PostClose() override { ++closes; }
    int closes = 0;
};

// A provider without a lobby host: it never signs on, so the tests drive its handlers by hand.
struct OfflineProvider {
    OfflineProvider() {
        context.Run("mp_sessions_jid = {}\n"
                    "cleared_before = {}\n"
                    "function clearSessionsBefore(t) cleared_before[#cleared_before + 1] = t end\n"
                    "built = 0\n"
                    "function connectionBuildGameList() built = built + 1 end\n");
        // Standard output is captured just around the constructor, because the complaint about the
        // login JID is printed there. The text is kept in printed for the test that checks it.
        testing::internal::CaptureStdout();
        provider = std::make_unique<DPProviderJingle>(&context, CLobbySettings());
        printed = testing::internal::GetCapturedStdout();
    }
    void Presence(const std::string& text) {
        auto tag = parser.Parse(text);
        // A fatal assertion needs a function that returns void, and it leaves only this helper.
        // The calling test goes on after a stanza that does not parse.
        ASSERT_NE(tag, nullptr) << text;
        provider->Xmpp().HandlePresence(*tag);
    }
    // Every event the provider hands out now.
    std::vector<DP_Event> Events() {
        // Pumping also does the provider's periodic work, such as entering listed rooms into
        // mp_sessions, so tests call this for that effect too. The packets in the result belong to
        // the caller, who passes them to Free.
        std::vector<DP_Event> out;
        // The limit of 100 keeps a provider that claims forever that more is waiting from hanging
        // the test.
        for (int i = 0; i < 100; ++i) {
            // A new event for each round: Pump leaves the event untouched when it has nothing, so
            // a reused one would look like the previous event again.
            DP_Event event;
            const bool more = provider->Pump(event);
            if (event.kind != DP_Event::NONE) out.push_back(event);
            // This comes after the event has been stored, because false means nothing follows this
            // event, not that there was none.
            if (!more) break;
        }
        return out;
    }
    // Connect and disconnect events may carry no packet, and deleting null does nothing. The
    // packet pointers in the vector dangle afterwards, so contents must be checked before this
    // call.
    static void Free(std::vector<DP_Event>& events) {
        for (DP_Event& event : events)
            delete event.packet;
    }
    // Members are destroyed in reverse order, and this one relies on it: the provider goes before
    // the log and the context it was given, and the home folder with the log file goes last.
    CLobbyHome home;
    CTestNetContext context;
    DPWrapper log{&context}; // keeps the network log open
    CStanzaParser parser;
    std::unique_ptr<DPProviderJingle> provider;
    std::string printed;
};

} // namespace

TEST(DPProviderJingle, AnInvalidLoginJidIsPrintedAndNeverSignsOn) {
    OfflineProvider lobby;
    EXPECT_EQ(lobby.printed, "Invalid JID. JIDs should be in the form user@domain\n");
    EXPECT_FALSE(lobby.provider->Xmpp().Started());
    EXPECT_FALSE(lobby.provider->IsBackendConnected());
    // Close must also work on a provider that never signed on, and leave it reporting no
    // connection.
    lobby.provider->Close();
    EXPECT_FALSE(lobby.provider->IsConnected());
}

TEST(DPProviderJingle, PumpHandsOutOneEventAtATimeAndSaysWhetherMoreWait) {
    OfflineProvider lobby;
    DP_Event event;
    // An arbitrary mark that would be lost if Pump wrote to the event with an empty queue.
    event.data = 77;
    EXPECT_FALSE(lobby.provider->Pump(event));
    EXPECT_EQ(event.kind, DP_Event::NONE);
    EXPECT_EQ(event.data, 77u) << "the event is left as it was";
    // Two refusals are queued before any pump, so that the first Pump has something left to report
    // and the second has not.
    lobby.provider->OnInvalidPassword();
    lobby.provider->OnRoomFull();
    DP_Event first, second;
    EXPECT_TRUE(lobby.provider->Pump(first));
    // False although second is filled in: the return value speaks only about what is still queued.
    // A caller has to look at the event's kind to learn whether it got one.
    EXPECT_FALSE(lobby.provider->Pump(second));
    ASSERT_NE(first.packet, nullptr);
    ASSERT_NE(second.packet, nullptr);
    // The bytes 7 and 8 are the refusal codes that a room's own error answers also produce. They
    // travel on channel 1 with a null peer, which sets them apart from packets of a remote player.
    EXPECT_EQ(first.packet->data[0], 7);
    EXPECT_EQ(second.packet->data[0], 8);
    EXPECT_EQ(first.channel, 1);
    EXPECT_EQ(first.peer, nullptr);
    // Whoever pumps an event owns its packet.
    delete first.packet;
    delete second.packet;
}

TEST(DPProviderJingle, ConnectTwiceStartsOneJoinButTakesANewNickname) {
    OfflineProvider lobby;
    lobby.context.Run("mp_sessions[1] = {jid = 'r@muc', password = ''}");
    // Only index 1 exists, so this call must return before it changes any state. Otherwise the
    // next Connect would count as the second one.
    lobby.provider->Connect(5, "");
    EXPECT_FALSE(lobby.provider->Joining()) << "no entry 5: nothing starts";
    lobby.provider->Connect(1, "");
    const std::string first = lobby.provider->Nickname();
    EXPECT_EQ(first.size(), 16u);
    EXPECT_TRUE(lobby.provider->Joining());
    EXPECT_EQ(lobby.provider->Session(), 1);
    // Entry 2 is valid, so only the join already under way can keep the session at 1. The nickname
    // is still replaced, because a new one is drawn even when no new join starts.
    lobby.context.Run("mp_sessions[2] = {jid = 'other@muc', password = ''}");
    lobby.provider->Connect(2, "");
    EXPECT_EQ(lobby.provider->Session(), 1) << "the join under way stays";
    EXPECT_NE(lobby.provider->Nickname(), first);
    const std::string log = lobby.home.ReadLog();
    size_t joins = 0;
    // Each search starts one character past the last hit, so every occurrence is counted once and
    // the loop ends at npos.
    for (size_t at = log.find("Joining XMPP room..."); at != std::string::npos;
         at = log.find("Joining XMPP room...", at + 1))
        ++joins;
    EXPECT_EQ(joins, 1u);
}

// A room as the room list enters it has no password field: it is joined without one (a room
// that asks for one refuses, and the screen then asks for it).
TEST(DPProviderJingle, AListedRoomWithoutAPasswordFieldIsJoined) {
    OfflineProvider lobby;
    lobby.context.Run("mp_sessions[1] = {jid = 'r@muc', name = 'Heron', type = 2}");
    lobby.provider->Connect(1, "");
    EXPECT_TRUE(lobby.provider->Joining());
    EXPECT_EQ(lobby.provider->Session(), 1);
    EXPECT_NE(lobby.home.ReadLog().find("Joining XMPP room..."), std::string::npos);
}

TEST(DPProviderJingle, RoomLeftCodesReachTheSessionLayerAsRefusals) {
    // The first row uses the older numeric code, the next two use named conditions, and the last
    // has no error element at all. That last one falls back to 9, the same code as
    // registration-required.
    const struct {
        const char* error;
        uint8_t refusal;
    } cases[] = {{"<error code='401'/>", 7},
                 {"<error type='cancel'><service-unavailable xmlns='urn:ietf:params:xml:ns:xmpp-stanzas'/></error>", 8},
                 {"<error type='auth'><registration-required xmlns='urn:ietf:params:xml:ns:xmpp-stanzas'/></error>", 9},
                 {"", 9}};
    for (const auto& c : cases) {
        // A new lobby for each row, so that no case begins with a join that was already refused.
        OfflineProvider lobby;
        lobby.context.Run("mp_sessions[1] = {jid = 'r@muc', password = 'pw'}");
        lobby.provider->Connect(1, "");
        // The error comes from the occupant address the joiner asked for. The nickname is made up
        // at each Connect, so it has to be read back from the provider.
        lobby.Presence("<presence from='r@muc/" + lobby.provider->Nickname() + "' type='error'>" + c.error +
                       "</presence>");
        std::vector<DP_Event> events = lobby.Events();
        ASSERT_EQ(events.size(), 1u) << c.error;
        EXPECT_EQ(events[0].kind, DP_Event::PACKET);
        // A refusal is exactly two bytes, the code and then a zero.
        ASSERT_EQ(events[0].packet->size, 2u);
        EXPECT_EQ(events[0].packet->data[0], c.refusal) << c.error;
        EXPECT_EQ(events[0].packet->data[1], 0);
        OfflineProvider::Free(events);
    }
}

// A conflict is handled inside the provider by retrying under a longer name, so the session layer
// hears nothing of it. Three conflicts turn a nickname of 16 characters into one of 19, ending in
// 111.
TEST(DPProviderJingle, EachNicknameConflictJoinsAgainWithOneMoreOne) {
    OfflineProvider lobby;
    lobby.context.Run("mp_sessions[1] = {jid = 'r@muc', password = 'pw'}");
    lobby.provider->Connect(1, "");
    const std::string nickname = lobby.provider->Nickname();
    for (int i = 0; i < 3; ++i) {
        // The nickname is read again in each round because the previous conflict has changed it.
        // An error for the old name would no longer be about this join.
        lobby.Presence("<presence from='r@muc/" + lobby.provider->Nickname() +
                       "' type='error'><error type='cancel'><conflict "
                       "xmlns='urn:ietf:params:xml:ns:xmpp-stanzas'/></error></presence>");
        std::vector<DP_Event> events = lobby.Events();
        EXPECT_TRUE(events.empty()) << "a conflict is no refusal";
        OfflineProvider::Free(events);
    }
    EXPECT_EQ(lobby.provider->Nickname(), nickname + "111");
}

TEST(DPProviderJingle, AllowJoinBeforeAnyRoomDoesNothing) {
    OfflineProvider lobby;
    lobby.provider->AllowJoin(true);
    EXPECT_FALSE(lobby.provider->Xmpp().RoomVisible());
    // Visibility belongs to a room, so with none entered even the direct request is dropped and
    // the state stays false.
    lobby.provider->Xmpp().SetRoomVisible(true);
    EXPECT_FALSE(lobby.provider->Xmpp().RoomVisible());
}

TEST(DPProviderJingle, TheOwnersPresenceOpensOneTunnelAndItsLeavingDisconnectsTheHost) {
    OfflineProvider lobby;
    // mp_sessions_jid is the way back from a room's JID to its index in mp_sessions. Both tables
    // have to agree for news about the room to reach its entry.
    lobby.context.Run("mp_sessions[1] = {jid = 'r@muc', password = ''}\nmp_sessions_jid['r@muc'] = 1");
    lobby.provider->Connect(1, "");
    const std::string self = "r@muc/" + lobby.provider->Nickname();
    // The text stops short of the closing tag, so the same owner presence can be sent once as it
    // is and once with a status text added.
    const std::string owner = "<presence from='r@muc/host'><x xmlns='http://jabber.org/protocol/muc#user'><item "
                              "affiliation='owner' role='moderator'/></x>";
    lobby.Presence(owner + "</presence>");
    lobby.Presence(owner + "<status>busy</status></presence>");
    EXPECT_EQ(lobby.provider->Xmpp().TunnelCount(), 1u) << "a second owner presence opens no second tunnel";
    // An occupant who is not the owner. It raises the player count: host and other make 2 below.
    lobby.Presence("<presence from='r@muc/other'><x xmlns='http://jabber.org/protocol/muc#user'><item "
                   "affiliation='none' role='participant'/></x></presence>");
    // Status code 110 is how a multi-user chat room marks the presence that is the receiver's own.
    // It completes the join and is left out of the player count.
    lobby.Presence("<presence from='" + self +
                   "'><x xmlns='http://jabber.org/protocol/muc#user'><item affiliation='none' "
                   "role='participant'/><status code='110'/></x></presence>");
    EXPECT_TRUE(lobby.provider->IsConnected()) << "our own presence joins the room";
    auto stream = std::make_shared<CNullStream>();
    // Adding the peer directly takes the place of a tunnel that opened. It queues the CONNECT
    // event that the next drain finds.
    DPPeerJingle* host = lobby.provider->AddPeer(stream, "r@muc/host");
    std::vector<DP_Event> events = lobby.Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, DP_Event::CONNECT);
    EXPECT_EQ(events[0].peer, host);
    EXPECT_EQ(lobby.context.Number("mp_sessions[1].players"), 2) << "the other occupants seen, not us";
    // The owner's leaving does several things at once: it queues the disconnect, closes the stream
    // exactly once, removes the lookup by stream and lowers the player count from 2 to 1.
    lobby.Presence("<presence from='r@muc/host' type='unavailable'><x xmlns='http://jabber.org/protocol/muc#user'>"
                   "<item affiliation='owner' role='none'/></x></presence>");
    events = lobby.Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, DP_Event::DISCONNECT);
    EXPECT_EQ(events[0].peer, host);
    EXPECT_EQ(stream->closes, 1);
    EXPECT_EQ(lobby.context.Number("mp_sessions[1].players"), 1);
    EXPECT_EQ(lobby.provider->GetPeer(stream.get()), nullptr);
    EXPECT_EQ(lobby.provider->GetPeer("r@muc/host"), host) << "the JID entry and the peer stay";
}

TEST(DPProviderJingle, RoomsAreListedEveryFiveSecondsWhileNeitherHostingNorJoining) {
    OfflineProvider lobby;
    lobby.context.m_now = 1001;
    EXPECT_FALSE(lobby.provider->ShouldRefreshRooms()) << "no version yet";
    // Mixed case on purpose, since the version is kept in lower case. Without a version there is
    // nothing to compare rooms with, so no listing is due before this call.
    lobby.provider->SetVersion("Game-Camp-v1.0.0");
    EXPECT_EQ(lobby.provider->Version(), "game-camp-v1.0.0");
    EXPECT_TRUE(lobby.provider->ShouldRefreshRooms());
    DP_Event event;
    // This pump performs the refresh and restarts the interval. The clock stands at 1001, so no
    // moment lies 15 seconds back and the clearing is skipped.
    lobby.provider->Pump(event);
    EXPECT_EQ(lobby.context.Number("#cleared_before"), 0) << "nothing is cleared in the first 15 seconds";
    // 6000 is 4999 ms after 1001, one short of the five seconds.
    lobby.context.m_now = 6000;
    EXPECT_FALSE(lobby.provider->ShouldRefreshRooms());
    lobby.context.m_now = 20000;
    EXPECT_TRUE(lobby.provider->ShouldRefreshRooms());
    lobby.provider->Pump(event);
    EXPECT_EQ(lobby.context.Number("#cleared_before"), 1);
    // The limit handed to Lua is the time of the refresh less 15 seconds: 20000 - 15000 = 5000.
    EXPECT_EQ(lobby.context.Number("cleared_before[1]"), 5000);
    // Twenty seconds after the last refresh another would be due, so only the hosting can explain
    // the refusal below.
    lobby.context.m_now = 40000;
    lobby.context.Run("mp_sessions[1] = {name = 'g', password = '', description = ''}");
    lobby.provider->Listen(1, "host");
    EXPECT_FALSE(lobby.provider->ShouldRefreshRooms()) << "a host lists no rooms";
}

TEST(DPProviderJingle, ListedRoomsAreFilteredEnteredOnceAndUpdated) {
    OfflineProvider lobby;
    lobby.provider->SetVersion("game-camp-v1.0.0");
    XmppHandler& xmpp = lobby.provider->Xmpp();
    // Of these four, the first and the last pass. The leading ipv4- tag is optional, while the
    // game name and the version number must match. The middle part may differ, as side does from
    // camp in the last one.
    xmpp.GotRoom({"ipv4-game-camp-v1.0.0-abc@muc", "First", 1});
    xmpp.GotRoom({"ipv4-game-camp-v2.0.0-abc@muc", "Newer", 1});
    xmpp.GotRoom({"ipv4-other-camp-v1.0.0-abc@muc", "Other game", 1});
    xmpp.GotRoom({"game-side-v1.0.0-def@muc", "Untagged", 1});
    // The clock is set between GotRoom and the pump. The expected updated_at of 3000 therefore
    // shows that an entry is stamped when the pump handles it, not when the room was reported.
    lobby.context.m_now = 3000;
    std::vector<DP_Event> events = lobby.Events();
    EXPECT_EQ(lobby.context.Number("#mp_sessions"), 2);
    EXPECT_EQ(lobby.context.Number("mp_sessions_jid['ipv4-game-camp-v1.0.0-abc@muc']"), 1);
    EXPECT_EQ(lobby.context.Number("mp_sessions_jid['game-side-v1.0.0-def@muc']"), 2);
    // The entry's version is the room name without its tag, number and suffix, here game-camp.
    // Text is compared inside Lua and turned into 1 or 0, so that Number can return the answer.
    lobby.context.Run("v = mp_sessions[1].version; t = mp_sessions[1].type; u = mp_sessions[1].updated_at");
    EXPECT_EQ(lobby.context.Number("v == 'game-camp' and 1 or 0"), 1);
    EXPECT_EQ(lobby.context.Number("t"), 2);
    EXPECT_EQ(lobby.context.Number("u"), 3000);
    // The same JID under a new name must find its entry through mp_sessions_jid. Name and time are
    // renewed in place, and the log line written for a first listing is not repeated.
    xmpp.GotRoom({"ipv4-game-camp-v1.0.0-abc@muc", "Renamed", 2});
    lobby.context.m_now = 8000;
    lobby.Events();
    EXPECT_EQ(lobby.context.Number("#mp_sessions"), 2) << "no second entry";
    EXPECT_EQ(lobby.context.Number("mp_sessions[1].name == 'Renamed' and 1 or 0"), 1);
    EXPECT_EQ(lobby.context.Number("mp_sessions[1].updated_at"), 8000);
    const std::string log = lobby.home.ReadLog();
    EXPECT_NE(log.find("Added to filtered game list: \"First\""), std::string::npos);
    EXPECT_EQ(log.find("Added to filtered game list: \"Renamed\""), std::string::npos) << "no second line";
    EXPECT_NE(log.find("Added to filtered game list: \"Untagged\""), std::string::npos);
}

TEST(DPProviderJingle, DetailsSetTheEntryKeepThePasswordBitAndAlwaysRebuildTheList) {
    OfflineProvider lobby;
    // Flags start at 1, so the 3 expected below shows that the password bit, value 2, is added to
    // what was there and does not replace it.
    lobby.context.Run("mp_sessions[1] = {jid = 'a@muc', flags = 1}\nmp_sessions_jid['a@muc'] = 1");
    lobby.provider->ApplyRoomDetails({"a@muc", "Come in", 3, true});
    EXPECT_EQ(lobby.context.Number("mp_sessions[1].flags"), 3);
    EXPECT_EQ(lobby.context.Number("mp_sessions[1].players"), 3);
    EXPECT_EQ(lobby.context.Number("mp_sessions[1].description == 'Come in' and 1 or 0"), 1);
    EXPECT_EQ(lobby.context.Number("mp_sessions[1].sessionIDString == 'a@muc' and 1 or 0"), 1);
    // An empty description and no password: the player count follows the new details, but flags
    // stay at 3.
    lobby.provider->ApplyRoomDetails({"a@muc", "", 1, false});
    EXPECT_EQ(lobby.context.Number("mp_sessions[1].flags"), 3) << "the password bit is never cleared here";
    lobby.provider->ApplyRoomDetails({"unknown@muc", "x", 9, true});
    // Three calls so far give three rebuilds, the unknown room included. Its 9 players must not
    // land in the known entry, which stays at 1.
    EXPECT_EQ(lobby.context.Number("built"), 3) << "an unknown room still rebuilds the list";
    EXPECT_EQ(lobby.context.Number("mp_sessions[1].players"), 1);
    // Room text is data, never Lua source.
    lobby.context.Run("mp_sessions_jid[\"q')..os.exit()..('@muc\"] = 1");
    // Pasted into a Lua chunk, this JID would end a quoted string and this description a
    // long-bracket one, and os.exit would end the whole test run. Both have to arrive as plain
    // values, the description unchanged.
    lobby.provider->ApplyRoomDetails({"q')..os.exit()..('@muc", "]] os.exit() --", 1, false});
    EXPECT_EQ(lobby.context.Number("mp_sessions[1].description == ']] os.exit() --' and 1 or 0"), 1);
}

TEST(DPProviderJingle, TheSamplesListFunctionsDropStaleRoomsAndMarkLockedOnes) {
    OfflineProvider lobby;
    // Loaded after the fixture is built, so the sample's own functions replace the recording ones.
    // Run returns the error text, and an empty string means the file loaded.
    ASSERT_EQ(lobby.context.Run("dofile('" QU_SAMPLE_INCLUDES "')"), "");
    lobby.provider->SetVersion("game-camp-v1.0.0");
    lobby.context.m_now = 1000;
    lobby.provider->AddRoom({"ipv4-game-camp-v1.0.0-old@muc", "Old", 0});
    lobby.context.m_now = 30000;
    lobby.provider->AddRoom({"ipv4-game-camp-v1.0.0-new@muc", "New", 0});
    // Details are given for the new room alone. They mark it as locked with one player, and the
    // rebuild they cause puts both rooms into gameList.
    lobby.provider->ApplyRoomDetails({"ipv4-game-camp-v1.0.0-new@muc", "", 1, true});
    EXPECT_EQ(lobby.context.Number("#gameList"), 2);
    // The refresh at 30001 drops what was last listed before 15001.
    lobby.context.m_now = 30001;
    DP_Event event;
    lobby.provider->Pump(event);
    EXPECT_EQ(lobby.context.Number("#mp_sessions"), 1);
    // The new room was entry 2 and moves to 1 when the old one is removed, so the index by JID
    // must be renumbered along with the list.
    EXPECT_EQ(lobby.context.Number("mp_sessions_jid['ipv4-game-camp-v1.0.0-new@muc']"), 1);
    EXPECT_EQ(lobby.context.Number("mp_sessions_jid['ipv4-game-camp-v1.0.0-old@muc'] == nil and 1 or 0"), 1);
    EXPECT_EQ(lobby.context.Number("#gameList"), 1);
    EXPECT_EQ(lobby.context.Number("gameList[1].locked and 1 or 0"), 1);
    EXPECT_EQ(lobby.context.Number("gameList[1].players"), 1);
    // A room listed again after the drop gets a fresh entry at the end.
    lobby.provider->AddRoom({"ipv4-game-camp-v1.0.0-old@muc", "Old", 0});
    // The dropped room's JID no longer maps to anything, so it is appended behind the remaining
    // entry and becomes number 2.
    EXPECT_EQ(lobby.context.Number("mp_sessions_jid['ipv4-game-camp-v1.0.0-old@muc']"), 2);
}

// The list refreshes every five seconds and drops what no refresh renewed for fifteen, also
// across the wrap of the 32-bit clock: a refresh just before the wrap makes the next due five
// seconds later (not at every pump until the wrap), and a room last listed before the wrap goes
// once its time is up while one listed after it stays.
TEST(DPProviderJingle, RoomsRefreshAndGoStaleAcrossTheClocksWrap) {
    OfflineProvider lobby;
    ASSERT_EQ(lobby.context.Run("dofile('" QU_SAMPLE_INCLUDES "')"), "");
    lobby.provider->SetVersion("game-camp-v1.0.0");
    DP_Event event;
    // The clock walks to the wrap in steps a clock takes between two pumps (under 2^31 ms).
    const uint32_t before = 0xFFFFFFFFu - 3000;
    // The steps are 0x70000000 twice and then a little under 0x20000000. Each stop pumps, so the
    // last refresh always lies less than half the clock's range back.
    for (const uint32_t now : {0x70000000u, 0xE0000000u, before}) {
        lobby.context.m_now = now;
        ASSERT_TRUE(lobby.provider->ShouldRefreshRooms()) << now;
        lobby.provider->Pump(event);
    }
    lobby.provider->AddRoom({"ipv4-game-camp-v1.0.0-old@muc", "Old", 0});
    lobby.context.m_now = before + 1;
    EXPECT_FALSE(lobby.provider->ShouldRefreshRooms());
    // before + 5000 wraps to 1999. The stored time is a far larger number, so only the difference
    // between the two can tell that the interval is still running.
    lobby.context.m_now = before + 5000;
    EXPECT_FALSE(lobby.provider->ShouldRefreshRooms()) << "after the wrap, at its time";
    lobby.context.m_now = before + 5001;
    EXPECT_TRUE(lobby.provider->ShouldRefreshRooms());
    lobby.context.m_now = before + 16000;
    lobby.provider->AddRoom({"ipv4-game-camp-v1.0.0-new@muc", "New", 0});
    // The clock now reads 16999, which puts the limit at 1999. The old room's stamp of 0xFFFFF447
    // is the larger number yet the earlier time, so a plain comparison would keep it. The new
    // room's 12999 lies after the limit.
    lobby.context.m_now = before + 20000;
    lobby.provider->Pump(event);
    EXPECT_EQ(lobby.context.Number("#mp_sessions"), 1);
    EXPECT_EQ(lobby.context.Number("mp_sessions_jid['ipv4-game-camp-v1.0.0-new@muc']"), 1);
    EXPECT_EQ(lobby.context.Number("mp_sessions_jid['ipv4-game-camp-v1.0.0-old@muc'] == nil and 1 or 0"), 1);
}

// A disconnect must not overtake data received before it, or the session layer would drop a peer
// whose last message is still unread.
TEST(DPProviderJingle, WhatAPeerSentBeforeItsStreamClosedComesAheadOfItsDisconnect) {
    OfflineProvider lobby;
    auto stream = std::make_shared<CNullStream>();
    DPPeerJingle* peer = lobby.provider->AddPeer(stream, "r@muc/host");
    std::vector<DP_Event> events = lobby.Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, DP_Event::CONNECT);
    // The last packets arrive on the network thread, then the stream closes before a pump ran.
    const unsigned char game[] = {0xFF, 'K', 'H'};
    const unsigned char control[] = {3, 0};
    // The channel 0 packet goes in first but comes out second: channel 1 is emptied ahead of
    // channel 0, whatever the order of arrival.
    peer->PushIncomingPacket(game, sizeof(game), 0);
    peer->PushIncomingPacket(control, sizeof(control), 1);
    lobby.provider->DisconnectPeer(peer);
    events = lobby.Events();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].kind, DP_Event::PACKET);
    EXPECT_EQ(events[0].channel, 1);
    ASSERT_NE(events[0].packet, nullptr);
    // Both sides become vectors, so that the length is compared along with the bytes.
    EXPECT_EQ(std::vector<unsigned char>(events[0].packet->data, events[0].packet->data + events[0].packet->size),
              std::vector<unsigned char>(control, control + sizeof(control)));
    EXPECT_EQ(events[1].kind, DP_Event::PACKET);
    EXPECT_EQ(events[1].channel, 0);
    ASSERT_NE(events[1].packet, nullptr);
    EXPECT_EQ(std::vector<unsigned char>(events[1].packet->data, events[1].packet->data + events[1].packet->size),
              std::vector<unsigned char>(game, game + sizeof(game)));
    EXPECT_EQ(events[2].kind, DP_Event::DISCONNECT);
    EXPECT_EQ(events[2].peer, peer);
    OfflineProvider::Free(events);
}

namespace {

// A joiner whose tunnel to the room's owner was opened (recorded only: no lobby runs) and has
// not opened yet.
struct JoinerAwaitingTheHost : OfflineProvider {
    JoinerAwaitingTheHost() {
        context.Run("mp_sessions[1] = {jid = 'r@muc', password = 'pw'}\nmp_sessions_jid['r@muc'] = 1");
        provider->Connect(1, "");
        // The owner's presence is what makes a joiner ask for a tunnel, so from here on one tunnel
        // is waiting and no peer exists yet.
        Presence("<presence from='r@muc/host'><x xmlns='http://jabber.org/protocol/muc#user'><item "
                 "affiliation='owner' role='moderator'/></x></presence>");
    }
    // The inner text continues the opening tag: it supplies the attributes and then either closes
    // the element or adds children and the end tag. False means the text did not parse or the
    // handler did not accept it.
    bool Jingle(const std::string& from, const std::string& inner) {
        auto tag = parser.Parse("<jingle xmlns='urn:xmpp:jingle:1' " + inner);
        return tag != nullptr && provider->Xmpp().HandleJingle(from, *tag);
    }
};

} // namespace

TEST(DPProviderJingle, AJoinersTunnelThatEndsBeforeItOpensFailsTheJoinOnceWithItsReason) {
    // Each row ends the waiting tunnel in another way and names the reason the log must give.
    // Where an answer refers to the request, it uses the id 'unsent', which the waiting tunnel
    // goes by in these tests.
    const struct {
        const char* way;
        std::function<void(JoinerAwaitingTheHost&)> end;
        const char* reason;
    } cases[] = {
        {"connection checks failed",
         [](JoinerAwaitingTheHost& j) {
             j.provider->Xmpp().OnTunnelFailed(j.provider->Xmpp().FindTunnel("r@muc/host"),
                                               "the connection checks failed");
         },
         "the connection checks failed"},
        {"the host ends the tunnel",
         [](JoinerAwaitingTheHost& j) {
             EXPECT_TRUE(j.Jingle("r@muc/host", "action='session-terminate' sid='unsent'/>"));
         },
         "the host ended the tunnel"},
        {"the host answers the request with an error",
         [](JoinerAwaitingTheHost& j) { j.provider->Xmpp().OnJingleError("r@muc/host", "unsent"); },
         "the host refused the tunnel"},
        {"the room service answers the request with an error",
         [](JoinerAwaitingTheHost& j) { j.provider->Xmpp().OnJingleError("r@muc", "unsent"); },
         "the host refused the tunnel"},
        {"the host accepts with nothing to pair with",
         [](JoinerAwaitingTheHost& j) {
             // The transport carries credentials but no candidate element, so there is no address
             // to try. The join fails right away instead of waiting for checks that cannot start.
             EXPECT_TRUE(j.Jingle("r@muc/host", "action='session-accept' sid='unsent'><content><transport "
                                                "xmlns='urn:xmpp:jingle:transports:ice-udp:1' ufrag='u' "
                                                "pwd='p'/></content></jingle>"));
         },
         "the host offered no address to connect to"},
        {"the host leaves the room",
         [](JoinerAwaitingTheHost& j) {
             j.Presence("<presence from='r@muc/host' type='unavailable'><x "
                        "xmlns='http://jabber.org/protocol/muc#user'><item affiliation='owner' "
                        "role='none'/></x></presence>");
         },
         "the host left the room"},
    };
    for (const auto& c : cases) {
        JoinerAwaitingTheHost joiner;
        ASSERT_EQ(joiner.provider->Xmpp().TunnelCount(), 1u);
        // Whatever the join itself queued is thrown away, so the count below covers only what the
        // ending caused.
        std::vector<DP_Event> events = joiner.Events();
        OfflineProvider::Free(events);
        c.end(joiner);
        EXPECT_EQ(joiner.provider->Xmpp().TunnelCount(), 0u) << c.way;
        // A second ending of the same tunnel reports nothing more.
        joiner.provider->Xmpp().OnJingleError("r@muc/host", "unsent");
        // False, because the ended tunnel is gone and the message matches none.
        EXPECT_FALSE(joiner.Jingle("r@muc/host", "action='session-terminate' sid='unsent'/>")) << c.way;
        events = joiner.Events();
        size_t refusals = 0;
        // A refusal is recognised as a packet without a peer, since it comes from the provider and
        // not from another player.
        for (const DP_Event& event : events)
            if (event.kind == DP_Event::PACKET && event.peer == nullptr) {
                ++refusals;
                ASSERT_EQ(event.packet->size, 2u);
                EXPECT_EQ(event.packet->data[0], DPWrapper::PKT_JOIN_ERROR) << c.way;
                EXPECT_EQ(event.packet->data[1], 0);
            }
        EXPECT_EQ(refusals, 1u) << c.way;
        OfflineProvider::Free(events);
        const std::string log = joiner.home.ReadLog();
        const std::string line = std::string("Connection to host failed: ") + c.reason;
        EXPECT_NE(log.find(line), std::string::npos) << c.way << "\n" << log;
        EXPECT_EQ(log.find("pw"), std::string::npos) << "the room's password stays out of the log";
    }
}

TEST(DPProviderJingle, AnErrorFromAnotherOccupantOrForAnotherRequestLeavesTheTunnelAlone) {
    JoinerAwaitingTheHost joiner;
    // Three near misses: the right id from the wrong occupant, the right occupant with another id,
    // and the host with an empty id. Sender and id both have to match before a tunnel is ended.
    joiner.provider->Xmpp().OnJingleError("r@muc/other", "unsent");
    joiner.provider->Xmpp().OnJingleError("r@muc/host", "another-id");
    joiner.provider->Xmpp().OnJingleError("r@muc/host", "");
    EXPECT_EQ(joiner.provider->Xmpp().TunnelCount(), 1u);
    std::vector<DP_Event> events = joiner.Events();
    for (const DP_Event& event : events)
        EXPECT_NE(event.kind, DP_Event::PACKET) << "no refusal";
    OfflineProvider::Free(events);
}

TEST(DPProviderJingle, AnOpenedTunnelThatEndsIsALostHostNotAJoinError) {
    JoinerAwaitingTheHost joiner;
    auto stream = std::make_shared<CNullStream>();
    // A peer for the owner's JID settles the join. What happens to the host afterwards is reported
    // as a disconnect of that peer, with no refusal packet.
    DPPeerJingle* host = joiner.provider->AddPeer(stream, "r@muc/host");
    std::vector<DP_Event> events = joiner.Events();
    OfflineProvider::Free(events);
    joiner.Presence("<presence from='r@muc/host' type='unavailable'><x xmlns='http://jabber.org/protocol/muc#user'>"
                    "<item affiliation='owner' role='none'/></x></presence>");
    events = joiner.Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, DP_Event::DISCONNECT);
    EXPECT_EQ(events[0].peer, host);
    OfflineProvider::Free(events);
}

// The same failure seen from the layer above: the refusal packet the provider queues has to turn
// into the wrapper's result code and state.
TEST(DPProviderJingle, AJoinWhoseTunnelFailsEndsInTheSessionLayerAsAJoinError) {
    CLobbyHome home;
    CTestNetContext context;
    context.Run("mp_sessions_jid = {}\nfunction clearSessionsBefore(t) end\nfunction connectionBuildGameList() end\n"
                "mp_sessions[1] = {jid = 'r@muc', password = '', name = 'Sample'}\nmp_sessions_jid['r@muc'] = 1");
    DPWrapper wrapper(&context);
    testing::internal::CaptureStdout();
    auto* provider = new DPProviderJingle(&context, CLobbySettings());
    testing::internal::GetCapturedStdout();
    // The wrapper works with the provider from here on, while the local pointer is kept to feed
    // stanzas to the handlers.
    wrapper.SetProvider(DP_PROVIDER_JINGLE, provider);
    EXPECT_EQ(wrapper.InitializeConnection(1, "game-camp-v1.0.0", 0), DPWrapper::DP_CONNECTING);
    CStanzaParser parser;
    auto owner = parser.Parse("<presence from='r@muc/host'><x xmlns='http://jabber.org/protocol/muc#user'><item "
                              "affiliation='owner' role='moderator'/></x></presence>");
    ASSERT_NE(owner, nullptr);
    provider->Xmpp().HandlePresence(*owner);
    // Open is called again and again with the same arguments until it gives a final answer.
    // Repeating it must not start a second join.
    EXPECT_EQ(wrapper.Open(1, 1, "joiner"), DPWrapper::DP_CONNECTING);
    EXPECT_EQ(wrapper.Open(1, 1, "joiner"), DPWrapper::DP_CONNECTING) << "still waiting for the tunnel";
    auto terminate = parser.Parse("<jingle xmlns='urn:xmpp:jingle:1' action='session-terminate' sid='unsent'/>");
    ASSERT_NE(terminate, nullptr);
    EXPECT_TRUE(provider->Xmpp().HandleJingle("r@muc/host", *terminate));
    // This call picks up the queued refusal and gives up the wait. The wrapper also remembers the
    // failure as its state.
    EXPECT_EQ(wrapper.Open(1, 1, "joiner"), DPWrapper::DP_JOIN_FAILED);
    EXPECT_EQ(wrapper.State(), DPWrapper::STATE_JOIN_ERROR);
    wrapper.Close();
}

// The lobby's connection ends while a join waits for its answer: the join fails once as a join
// error, whatever stage it was in; an answered, opened or given-up join, or none, is left alone.
TEST(DPProviderJingle, TheLobbysConnectionEndingFailsAnUnansweredJoinOnce) {
    const char* const LINE = "Connection to host failed: the connection to the lobby server was lost";
    // The before step brings the provider to one stage of a join, and then the connection ends. A
    // row can expect a refusal and still have failedByTheLoss false, when the refusal came from
    // the before step.
    const struct {
        const char* way;
        bool awaitingTheHost; // else a provider that has only been made
        std::function<void(OfflineProvider&)> before;
        int refusal; // the one refusal handed out in all, 0 none
        bool failedByTheLoss;
    } cases[] = {
        {"the room not yet joined", false,
         [](OfflineProvider& p) {
             p.context.Run("mp_sessions[1] = {jid = 'r@muc', password = 'pw'}\nmp_sessions_jid['r@muc'] = 1");
             p.provider->Connect(1, "");
         },
         DPWrapper::PKT_JOIN_ERROR, true},
        {"the tunnel to the host not yet open", true, [](OfflineProvider&) {}, DPWrapper::PKT_JOIN_ERROR, true},
        {"the tunnel already failed", true,
         [](OfflineProvider& p) {
             p.provider->Xmpp().OnTunnelFailed(p.provider->Xmpp().FindTunnel("r@muc/host"),
                                               "the connection checks failed");
         },
         DPWrapper::PKT_JOIN_ERROR, false},
        {"the room refused the password", true,
         [](OfflineProvider& p) {
             p.Presence("<presence from='r@muc/" + p.provider->Nickname() +
                        "' type='error'><error code='401'/></presence>");
         },
         7, false},
        {"the host's peer connected", true,
         [](OfflineProvider& p) { p.provider->AddPeer(std::make_shared<CNullStream>(), "r@muc/host"); }, 0, false},
        {"the session layer closed the provider", true, [](OfflineProvider& p) { p.provider->Close(); }, 0, false},
        {"no join", false, [](OfflineProvider&) {}, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.way);
        // Two typed pointers, because OfflineProvider has no virtual destructor and a joiner must
        // not be deleted through its base.
        std::unique_ptr<JoinerAwaitingTheHost> joiner;
        std::unique_ptr<OfflineProvider> plain;
        if (c.awaitingTheHost)
            joiner = std::make_unique<JoinerAwaitingTheHost>();
        else
            plain = std::make_unique<OfflineProvider>();
        OfflineProvider& p = joiner ? *joiner : *plain;
        c.before(p);
        // Twice: a second end of the connection tells nothing more.
        p.provider->Xmpp().OnStateChange(XmppHandler::STATE_CLOSED);
        p.provider->Xmpp().OnStateChange(XmppHandler::STATE_CLOSED);
        if (c.failedByTheLoss) {
            EXPECT_EQ(p.provider->Xmpp().TunnelCount(), 0u) << "the waiting tunnel is closed";
            // A late answer for it reports nothing.
            p.provider->Xmpp().OnJingleError("r@muc/host", "unsent");
        }
        // Nothing was drained since the fixture was made, so refusals from the before step are
        // counted too. That is why a tunnel that had already failed still expects exactly one.
        std::vector<DP_Event> events = p.Events();
        std::vector<int> refusals;
        for (const DP_Event& event : events)
            if (event.kind == DP_Event::PACKET && event.peer == nullptr) {
                ASSERT_EQ(event.packet->size, 2u);
                EXPECT_EQ(event.packet->data[1], 0);
                refusals.push_back(event.packet->data[0]);
            }
        OfflineProvider::Free(events);
        // Comparing whole lists checks the code and the number of refusals at once. An expected 0
        // stands for an empty list.
        EXPECT_EQ(refusals, c.refusal != 0 ? std::vector<int>{c.refusal} : std::vector<int>{});
        const std::string log = p.home.ReadLog();
        const size_t first = log.find(LINE);
        EXPECT_EQ(first != std::string::npos, c.failedByTheLoss) << log;
        if (first != std::string::npos) {
            EXPECT_EQ(log.find(LINE, first + 1), std::string::npos) << "one line\n" << log;
            // Cuts out the one log line. If no newline follows, the length becomes huge and substr
            // stops at the end of the text.
            const std::string line = log.substr(first, log.find('\n', first) - first);
            // Without an @ there is no JID in the line, neither the player's nor the room's.
            EXPECT_EQ(line.find('@'), std::string::npos) << line;
        }
        EXPECT_EQ(log.find("pw"), std::string::npos) << "the room's password stays out of the log";
    }
}

namespace {

// One frame of the tunnel's stream: length, channel, three reserved bytes, the payload.
std::vector<uint8_t> Frame(const std::vector<uint8_t>& payload, uint8_t channel) {
    std::vector<uint8_t> frame = {
        static_cast<uint8_t>(payload.size()), static_cast<uint8_t>(payload.size() >> 8), 0, 0, channel, 0, 0, 0};
    frame.insert(frame.end(), payload.begin(), payload.end());
    return frame;
}

} // namespace

// The host's close notice comes over the chat server and can overtake the last bytes it sent
// through the tunnel (a relay is slower): what the stream still delivers is read and comes
// ahead of the host's disconnect, which follows when the stream ends or, at the latest, when
// the bound has passed.
TEST(DPProviderJingle, TheLastBytesOvertakenByTheHostsCloseNoticeAreStillRead) {
    const std::vector<uint8_t> reason = {0xFF, 'K', 'R', 'e', 'a', 's', 'o', 'n'};
    for (const bool streamEnds : {false, true}) {
        SCOPED_TRACE(streamEnds ? "the stream ends" : "the stream stays silent");
        JoinerAwaitingTheHost joiner;
        // The bound is checked to the millisecond further down, so only the test's own additions
        // to m_now may move the clock.
        joiner.context.m_step = 0;
        XmppHandler& xmpp = joiner.provider->Xmpp();
        CNiceTunnel* tunnel = xmpp.FindTunnel("r@muc/host");
        ASSERT_NE(tunnel, nullptr);
        // The open event on the tunnel creates the peer, which can then be found by the host's
        // JID. Here the real path is taken instead of calling AddPeer.
        xmpp.OnStreamEvent(tunnel, XmppHandler::STREAM_OPEN, nullptr, 0);
        DPPeerJingle* host = joiner.provider->GetPeer("r@muc/host");
        ASSERT_NE(host, nullptr);
        std::vector<DP_Event> events = joiner.Events();
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].kind, DP_Event::CONNECT);
        OfflineProvider::Free(events);

        // On a tunnel that has opened, the notice only marks the beginning of the end. The tunnel
        // has to stay usable afterwards, as the read event that follows is delivered through the
        // same pointer.
        EXPECT_TRUE(joiner.Jingle("r@muc/host", "action='session-terminate' sid='unsent'/>"));
        const std::vector<uint8_t> frame = Frame(reason, 0);
        xmpp.OnStreamEvent(tunnel, XmppHandler::STREAM_READ, frame.data(), frame.size());
        events = joiner.Events();
        // The packet arrives alone: the disconnect is held back as long as the stream may still
        // deliver something.
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].kind, DP_Event::PACKET);
        EXPECT_EQ(events[0].peer, host);
        ASSERT_NE(events[0].packet, nullptr);
        EXPECT_EQ(std::vector<uint8_t>(events[0].packet->data, events[0].packet->data + events[0].packet->size),
                  reason);
        OfflineProvider::Free(events);

        if (streamEnds) {
            xmpp.OnStreamEvent(tunnel, XmppHandler::STREAM_CLOSE, nullptr, 0);
        } else {
            // One millisecond short of the limit nothing may come, and the single millisecond
            // added below reaches it exactly. Elapsed time equal to the limit is therefore enough.
            joiner.context.m_now += DPPeerJingle::REMOTE_END_LIMIT - 1;
            events = joiner.Events();
            EXPECT_TRUE(events.empty()) << "the bound has not passed";
            OfflineProvider::Free(events);
            joiner.context.m_now += 1;
        }
        events = joiner.Events();
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].kind, DP_Event::DISCONNECT);
        EXPECT_EQ(events[0].peer, host);
        OfflineProvider::Free(events);
        // A further drain makes sure that the notice and the end of the stream, or the notice and
        // the bound, do not each report the host as gone.
        events = joiner.Events();
        EXPECT_TRUE(events.empty()) << "one disconnect";
        OfflineProvider::Free(events);
    }
}
