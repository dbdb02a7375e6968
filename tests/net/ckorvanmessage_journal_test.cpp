/*
 * Plays both ends of a multiplayer session in one world: OpenSession(true) makes this machine the
 * host, OpenSession(false) a client, and what it queued in one role is handed back to it in the
 * other. The journal tests follow a client's request to the host and the host's announcement back;
 * a biography takes the same path. Both roles share one journal, talk table and message queue, so
 * a test clears or restores them between steps, or one role would see what the other left. The
 * last tests take cut-scene and move messages through their bytes directly.
 */
#include "LogCapture.h"
#include "TestTree.h"
#include "TlkWriter.h"
#include "WorldTest.h"
#include "app/QuorinLua.h"
#include "creature/objcreature.h"
#include "game/cgamejournal.h"
#include "net/ckorvanmessage.h"
#include "net/cmessagecreature.h"
#include "net/cmessageworld.h"

#include <lua.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Gives the tests a talk table with two references to work with: m_quest, which has words, and
// m_silent, whose text is empty. Sent() shows what went out and Journal() what was stored here,
// and most checks compare the two.
class JournalBetweenMachines : public CWorldTest {
  protected:
    void SetUp() override {
        CWorldTest::SetUp();
        CTlkWriter tlk;
        tlk.AddText("");
        m_quest = tlk.AddText("Find the ring");
        m_silent = tlk.AddText("");
        ASSERT_TRUE(
            m_app->m_cTlkTable.AddTlkFile(0, CString(m_tree.WriteFile("install/dialog.tlk", tlk.Build()).c_str())));
    }
    // The journal messages queued for the other machines, header first.
    std::vector<std::vector<uint8_t>> Sent() const {
        std::vector<std::vector<uint8_t>> found;
        // The type is byte 1, behind the flag byte. The size is tested first, because a very short
        // message may have no byte 1 to read. Copies are returned, so a result outlasts
        // ClearSentMessages().
        for (const CSentMessage& out : SentMessages())
            if (out.m_data.size() > 3 && out.m_data[1] == CKorvanMessage::MSG_TYPE_JOURNAL) found.push_back(out.m_data);
        return found;
    }
    CGameJournal& Journal() { return m_game->m_cJournal; }
    CTestTree m_tree;
    uint32_t m_quest = 0, m_silent = 0;
};

TEST_F(JournalBetweenMachines, TheHostAnnouncesAndAddsAClientOnlyAsks) {
    OpenSession(true);
    Journal().AddEntry(m_quest, CGameJournal::TYPE_QUEST);
    EXPECT_EQ(Journal().CountEntries(), 1u);
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_EQ(Sent()[0][2], CKorvanMessage::MSG_SUBTYPE_JOURNAL_ANNOUNCE);
    // Three header bytes, then 14 of payload: three u32 values (12 bytes) and two single bytes, as
    // the next test builds them by hand.
    EXPECT_EQ(Sent()[0].size(), 3u + 14u);
    // Kept for later: the same bytes are fed back below as if they had come from another machine.
    const std::vector<uint8_t> announcement = Sent()[0];

    // The host's entry has to go, or the client's count of 0 could not show that its AddEntry
    // stored nothing.
    Journal().ClearAllEntries();
    ClearSentMessages();
    OpenSession(false);
    Journal().AddEntry(m_quest, CGameJournal::TYPE_QUEST);
    EXPECT_EQ(Journal().CountEntries(), 0u) << "it comes back with the host's announcement";
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_EQ(Sent()[0][2], CKorvanMessage::MSG_SUBTYPE_JOURNAL_ADD_ENTRY);
    // The client applies the record under HOST_PLAYER as sender. The message count stays at 1, the
    // earlier request; an announcement that was sent on again would travel in circles between the
    // machines.
    ASSERT_TRUE(m_app->m_cKorvanMessage.OnJournalMessage(HOST_PLAYER, announcement.data(), announcement.size()));
    ASSERT_EQ(Journal().CountEntries(), 1u);
    EXPECT_EQ(Journal().m_chapters[0][0].m_strText, m_quest);
    EXPECT_EQ(Sent().size(), 1u) << "applying an announcement sends nothing";
}

TEST_F(JournalBetweenMachines, OnlyTheHostsAnnouncementsAndThePlayersRequestsAreTaken) {
    OpenSession(false);
    // Builds the announcement by hand: header, then each u32 with its low byte first, so a value
    // of 1 becomes 1, 0, 0, 0. With the two bytes pushed at the end it has 3 + 12 + 2 = 17 bytes,
    // the size a real announcement has.
    std::vector<uint8_t> announcement = {0xFF, 'j', 'A'};
    for (uint32_t value : {m_quest, 0u, 0u})
        for (int i = 0; i < 4; ++i)
            announcement.push_back(static_cast<uint8_t>(value >> (8 * i)));
    announcement.push_back(1);
    announcement.push_back(0);
    CLogCapture log;
    EXPECT_FALSE(m_app->m_cKorvanMessage.OnJournalMessage(CLIENT_PLAYER, announcement.data(), announcement.size()));
    EXPECT_TRUE(log.HasPart("Journal change from player"));
    // One byte short, 16 instead of 17. The sender is now the host, so the refusal can come from
    // the length alone and not from who sent it.
    std::vector<uint8_t> cut(announcement.begin(), announcement.end() - 1);
    EXPECT_FALSE(m_app->m_cKorvanMessage.OnJournalMessage(HOST_PLAYER, cut.data(), cut.size()));
    std::vector<uint8_t> silent = announcement;
    // Byte 3 is the low byte of the reference, right behind the header. Changing this one byte is
    // enough because the fixture's table holds three texts, and so the upper three bytes are 0 for
    // both references.
    silent[3] = static_cast<uint8_t>(m_silent);
    EXPECT_FALSE(m_app->m_cKorvanMessage.OnJournalMessage(HOST_PLAYER, silent.data(), silent.size()))
        << "a text this machine lacks";
    EXPECT_EQ(Journal().CountEntries(), 0u);

    // On the host a player's request is added and announced.
    OpenSession(true);
    // A request and an announcement carry the same payload, so changing the subtype byte turns one
    // into the other. Player 55 is not in the session and is refused; the same bytes from
    // CLIENT_PLAYER are stored and passed on.
    announcement[2] = CKorvanMessage::MSG_SUBTYPE_JOURNAL_ADD_ENTRY;
    EXPECT_FALSE(m_app->m_cKorvanMessage.OnJournalMessage(55, announcement.data(), announcement.size()));
    ASSERT_TRUE(m_app->m_cKorvanMessage.OnJournalMessage(CLIENT_PLAYER, announcement.data(), announcement.size()));
    EXPECT_EQ(Journal().CountEntries(), 1u);
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_EQ(Sent()[0][2], CKorvanMessage::MSG_SUBTYPE_JOURNAL_ANNOUNCE);
}

TEST_F(JournalBetweenMachines, QuestMarksAndDeletionsApplyAtOnceAndTravel) {
    // Added before a session is open, so the entry is stored directly. On a client AddEntry would
    // only send a request, and there would be nothing here to mark or delete.
    Journal().AddEntry(m_quest, CGameJournal::TYPE_QUEST);
    OpenSession(false);
    // Unlike a new entry, a mark or a deletion does not wait for the host: the client changes its
    // own journal and sends the message as well. The entry keeps its place in chapter 0 and only
    // its type changes.
    Journal().SetQuestDone(m_quest);
    EXPECT_EQ(Journal().m_chapters[0][0].m_wType, CGameJournal::TYPE_DONE) << "marked at once";
    Journal().DeleteEntry(m_quest);
    EXPECT_EQ(Journal().CountEntries(), 0u) << "removed at once";
    ASSERT_EQ(Sent().size(), 2u);
    EXPECT_EQ(Sent()[0][2], CKorvanMessage::MSG_SUBTYPE_JOURNAL_SET_DONE);
    EXPECT_EQ(Sent()[1][2], CKorvanMessage::MSG_SUBTYPE_JOURNAL_DELETE_ENTRY);
    // A deletion needs no more than the u32 reference behind the header.
    EXPECT_EQ(Sent()[1].size(), 3u + 4u);
}

TEST_F(JournalBetweenMachines, NotesAndEditsGoThroughTheHost) {
    // The override table of the notes' texts lives in the Lua state.
    struct COwnLua {
        // Read before the constructor's body runs, so it records whether a state existed before
        // this test. Only a state made here is closed again, and g_lua goes back to null so that
        // the next user does not find a closed state. As a local object it also cleans up when an
        // ASSERT leaves the test early.
        bool m_own = g_lua == nullptr;
        COwnLua() {
            if (m_own) g_lua = luaL_newstate();
        }
        ~COwnLua() {
            if (m_own) {
                lua_close(g_lua);
                g_lua = nullptr;
            }
        }
    } lua;
    m_app->m_cTlkTable.OpenOverride();
    OpenSession(false);
    // The arguments are text, position, chapter, time, mask, type and reference. The reference
    // 0xFFFFFFFF means that the note has none yet. The call returns 1 although nothing is stored
    // here: on a client that stands for a request sent.
    EXPECT_EQ(Journal().InsertEntryAfter(CString("Ask the smith"), 0xFFFFFFFFu, 0, 5, 0xFF, 0, 0xFFFFFFFFu), 1);
    EXPECT_EQ(Journal().CountEntries(), 0u) << "a client's note comes back with the host's announcement";
    ASSERT_EQ(Sent().size(), 1u);
    const std::vector<uint8_t> request = Sent()[0];
    EXPECT_EQ(request[2], CKorvanMessage::MSG_SUBTYPE_JOURNAL_USER_ENTRY);

    // The host gives the note its reference and announces it with the text.
    ClearSentMessages();
    OpenSession(true);
    ASSERT_TRUE(m_app->m_cKorvanMessage.OnJournalMessage(CLIENT_PLAYER, request.data(), request.size()));
    ASSERT_EQ(Journal().CountEntries(), 1u);
    const uint32_t note = Journal().m_chapters[0][0].m_strText;
    EXPECT_GE(note, 3000000u);
    ASSERT_EQ(Sent().size(), 1u);
    // Not const, unlike the request, because its reference is changed further down.
    std::vector<uint8_t> announcement = Sent()[0];
    EXPECT_EQ(announcement[2], CKorvanMessage::MSG_SUBTYPE_JOURNAL_ANNOUNCE_USER_ENTRY);

    // A client takes the announced note under the host's reference, whole only.
    Journal().ClearAllEntries();
    OpenSession(false);
    std::vector<uint8_t> cut(announcement.begin(), announcement.end() - 1);
    EXPECT_FALSE(m_app->m_cKorvanMessage.OnJournalMessage(HOST_PLAYER, cut.data(), cut.size()));
    // The string reference ends the record.
    announcement[announcement.size() - 4] = static_cast<uint8_t>(note + 7);
    ASSERT_TRUE(m_app->m_cKorvanMessage.OnJournalMessage(HOST_PLAYER, announcement.data(), announcement.size()));
    ASSERT_EQ(Journal().CountEntries(), 1u);
    STR_RES text;
    // Looks the text up under the reference the entry really got, so the check covers the journal
    // and the override table together.
    ASSERT_TRUE(m_app->m_cTlkTable.Fetch(Journal().m_chapters[0][0].m_strText, text, 0));
    EXPECT_EQ(text.szText, CString("Ask the smith"));

    // An edit with an empty text travels to the host and deletes there.
    ClearSentMessages();
    // Entry 0 is the note just received. The empty text is what makes this edit a deletion, but
    // only once the host handles it; until then the client's entry stays.
    Journal().ChangeEntry(0u, CString(), 0, 0xFF);
    EXPECT_EQ(Journal().CountEntries(), 1u) << "the client waits for the host";
    ASSERT_EQ(Sent().size(), 1u);
    const std::vector<uint8_t> change = Sent()[0];
    EXPECT_EQ(change[2], CKorvanMessage::MSG_SUBTYPE_JOURNAL_CHANGE_ENTRY);
    OpenSession(true);
    ASSERT_TRUE(m_app->m_cKorvanMessage.OnJournalMessage(CLIENT_PLAYER, change.data(), change.size()));
    EXPECT_EQ(Journal().CountEntries(), 0u);
}

TEST_F(JournalBetweenMachines, AnEntryOfChapterFortyTravelsAndIsKeptInTheLastChapter) {
    OpenSession(true);
    Journal().AddEntry(m_quest, 40, 5, CGameJournal::TYPE_QUEST);
    // Chapter 40 is past the end, and the entry is stored under LAST_CHAPTER instead of being
    // dropped.
    ASSERT_EQ(Journal().m_chapters[CGameJournal::LAST_CHAPTER].size(), 1u);
    ASSERT_EQ(Sent().size(), 1u);
    // Byte 7 follows the three header bytes and the four of the reference, which is where the
    // chapter starts. It must hold the stored chapter and not 40, so that the other machines file
    // the entry in the same place.
    EXPECT_EQ(Sent()[0][7], CGameJournal::LAST_CHAPTER) << "announced as stored";
}

// A user note: the host puts it after the position, the clients append it; the record is the
// text behind its u32 length, mask, chapter, time, position, type and reference.
TEST_F(JournalBetweenMachines, AUserNoteGoesAfterItsPositionOnTheHostAndAtTheEndOnAClient) {
    struct COwnLua {
        bool m_own = g_lua == nullptr;
        COwnLua() {
            if (m_own) g_lua = luaL_newstate();
        }
        ~COwnLua() {
            if (m_own) {
                lua_close(g_lua);
                g_lua = nullptr;
            }
        }
    } lua;
    m_app->m_cTlkTable.OpenOverride();
    // The fixture's table has just one text with words, and this test needs two entries it can
    // tell apart to see on which side of each the note lands.
    CTlkWriter tlk;
    tlk.AddText("");
    const uint32_t first = tlk.AddText("First");
    const uint32_t second = tlk.AddText("Second");
    ASSERT_TRUE(
        m_app->m_cTlkTable.AddTlkFile(0, CString(m_tree.WriteFile("install/dialog2.tlk", tlk.Build()).c_str())));
    // Stored directly, as no session is open yet. Both roles later start from these two entries in
    // this order.
    Journal().AddEntry(first, 0, 1, 0);
    Journal().AddEntry(second, 0, 2, 0);
    OpenSession(false);
    ClearSentMessages();
    // Position 0: after the first entry the characters see.
    ASSERT_EQ(Journal().InsertEntryAfter(CString("Between"), 0u, 0, 3, 0xFF, 0, 0xFFFFFFFFu), 1);
    ASSERT_EQ(Sent().size(), 1u);
    const std::vector<uint8_t> request = Sent()[0];
    // The whole request byte by byte: header, length 7 as a u32, the seven letters without a
    // terminator, and the mask 0xFF.
    std::vector<uint8_t> expected = {0xFF, 'j', 'u', 7, 0, 0, 0, 'B', 'e', 't', 'w', 'e', 'e', 'n', 0xFF};
    // Chapter 0, time 3 and position 0. Note that the position, second in the call, comes after
    // the time in the record.
    for (uint32_t value : {0u, 3u, 0u})
        for (int i = 0; i < 4; ++i)
            expected.push_back(static_cast<uint8_t>(value >> (8 * i)));
    // The type as two zero bytes, then the reference 0xFFFFFFFF, still unassigned. That makes 3 +
    // 4 + 7 + 1 + 12 + 2 + 4 = 33 bytes.
    for (uint8_t byte : {0, 0, 0xFF, 0xFF, 0xFF, 0xFF})
        expected.push_back(byte);
    EXPECT_EQ(request, expected);

    ClearSentMessages();
    OpenSession(true);
    ASSERT_TRUE(m_app->m_cKorvanMessage.OnJournalMessage(CLIENT_PLAYER, request.data(), request.size()));
    ASSERT_EQ(Journal().m_chapters[0].size(), 3u);
    EXPECT_EQ(Journal().m_chapters[0][0].m_strText, first);
    EXPECT_EQ(Journal().m_chapters[0][2].m_strText, second) << "after the first entry";
    const uint32_t note = Journal().m_chapters[0][1].m_strText;
    ASSERT_EQ(Sent().size(), 1u);
    const std::vector<uint8_t> announcement = Sent()[0];

    // Takes out just the host's note, so that the client begins with the first and second entries
    // again. Clearing the whole journal would leave no way to tell appending from inserting.
    Journal().m_chapters[0].erase(Journal().m_chapters[0].begin() + 1);
    OpenSession(false);
    ASSERT_TRUE(m_app->m_cKorvanMessage.OnJournalMessage(HOST_PLAYER, announcement.data(), announcement.size()));
    ASSERT_EQ(Journal().m_chapters[0].size(), 3u);
    // The host has the note at index 1 and the client at index 2. The order may differ between
    // machines, so messages about an entry cannot count on its index but the shared reference is
    // the same.
    EXPECT_EQ(Journal().m_chapters[0][2].m_strText, note) << "appended, under the host's reference";
}

TEST_F(JournalBetweenMachines, ATextLengthPastTheBytesOrOverTheCapRefusesTheMessage) {
    struct COwnLua {
        bool m_own = g_lua == nullptr;
        COwnLua() {
            if (m_own) g_lua = luaL_newstate();
        }
        ~COwnLua() {
            if (m_own) {
                lua_close(g_lua);
                g_lua = nullptr;
            }
        }
    } lua;
    m_app->m_cTlkTable.OpenOverride();
    OpenSession(true);
    // Builds a user note whose stated length and real number of text bytes can differ. The 19 zero
    // bytes are the fixed fields behind the text: mask 1, three u32 values 12, type 2 and
    // reference 4.
    const auto note = [](uint32_t length, size_t bytes) {
        std::vector<uint8_t> message = {0xFF, 'j', 'u'};
        for (int i = 0; i < 4; ++i)
            message.push_back(static_cast<uint8_t>(length >> (8 * i)));
        message.insert(message.end(), bytes, 'x');
        message.insert(message.end(), 19, 0);
        return message;
    };
    // With length 5 over 4 bytes the text would swallow the mask and leave 18 of the 19 bytes.
    // 0xFFFFFFFF catches a sum in 32 bits: 7 + 0xFFFFFFFF wraps to 6 and would look as if it
    // fitted. The 70000 bytes are all there, so only the cap can refuse them, while exactly 65536
    // is still taken.
    const struct {
        uint32_t length;
        size_t bytes;
        bool taken;
    } cases[] = {
        {4, 4, true},
        {5, 4, false},           // runs into the fields behind it
        {0xFFFFFFFFu, 4, false}, // past every byte
        {70000, 70000, false},   // over the cap of 64 KiB
        {64u * 1024u, 64u * 1024u, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        // Emptied for each case, so that the count of 1 or 0 belongs to this message.
        Journal().ClearAllEntries();
        const std::vector<uint8_t> message = note(c.length, c.bytes);
        CLogCapture log;
        EXPECT_EQ(m_app->m_cKorvanMessage.OnJournalMessage(CLIENT_PLAYER, message.data(), message.size()), c.taken);
        EXPECT_EQ(Journal().CountEntries(), c.taken ? 1u : 0u);
    }
}

TEST_F(JournalBetweenMachines, ABiographyIsTheHostsToAnnounceAndEveryMachineKeepsIt) {
    struct COwnLua {
        bool m_own = g_lua == nullptr;
        COwnLua() {
            if (m_own) g_lua = luaL_newstate();
        }
        ~COwnLua() {
            if (m_own) {
                lua_close(g_lua);
                g_lua = nullptr;
            }
        }
    } lua;
    m_app->m_cTlkTable.OpenOverride();
    CGameSprite* member = Make<CGameSprite>();
    m_game->m_characterFixedOrder[2] = member->m_id;
    // A biography's reference follows from the member's slot, here the base plus 2, so machines
    // need not agree on one as they do for a note.
    const uint32_t slotText = CVanGame::BIOGRAPHY_SLOT_BASE + 2;
    OpenSession(false);
    m_game->ChangeBiography(2, CString("Raised by wolves"));
    EXPECT_NE(member->m_baseStats.m_speech[CVanGame::SPEECH_BIOGRAPHY], slotText) << "the host decides";
    // Sent() keeps only journal messages, so biographies are picked out here by their own type
    // byte.
    std::vector<std::vector<uint8_t>> sent;
    for (const CSentMessage& out : SentMessages())
        if (out.m_data[1] == 'b') sent.push_back(out.m_data);
    ASSERT_EQ(sent.size(), 1u);
    // "Raised by wolves" has 16 letters and spaces, hence the length 16, 0, 0, 0. With the slot as
    // the last byte the message has 3 + 4 + 16 + 1 = 24 bytes.
    std::vector<uint8_t> expected = {0xFF, 'b', 'c', 16, 0, 0, 0};
    for (char c : std::string("Raised by wolves"))
        expected.push_back(static_cast<uint8_t>(c));
    expected.push_back(2);
    EXPECT_EQ(sent[0], expected);

    ClearSentMessages();
    OpenSession(true);
    ASSERT_TRUE(m_app->m_cKorvanMessage.OnBiographyMessage(CLIENT_PLAYER, sent[0].data(), sent[0].size()));
    EXPECT_EQ(member->m_baseStats.m_speech[CVanGame::SPEECH_BIOGRAPHY], slotText);
    STR_RES text;
    ASSERT_TRUE(m_app->m_cTlkTable.Fetch(slotText, text, 0));
    EXPECT_EQ(text.szText, CString("Raised by wolves"));
    // The announcement has the size of the request and differs in its subtype: 'c' asks, 'C'
    // announces.
    std::vector<uint8_t> announcement;
    for (const CSentMessage& out : SentMessages())
        if (out.m_data[1] == 'b') announcement = out.m_data;
    ASSERT_EQ(announcement.size(), expected.size());
    EXPECT_EQ(announcement[2], 'C');

    // A client takes the announcement from the host only, whole only, and sends nothing back.
    member->m_baseStats.m_speech[CVanGame::SPEECH_BIOGRAPHY] = 0xFFFFFFFF;
    ClearSentMessages();
    OpenSession(false);
    CLogCapture log;
    EXPECT_FALSE(m_app->m_cKorvanMessage.OnBiographyMessage(CLIENT_PLAYER, announcement.data(), announcement.size()));
    std::vector<uint8_t> cut(announcement.begin(), announcement.end() - 1);
    EXPECT_FALSE(m_app->m_cKorvanMessage.OnBiographyMessage(HOST_PLAYER, cut.data(), cut.size()));
    std::vector<uint8_t> noSlot = announcement;
    // The last byte is the slot. The text is whole and the sender is the host, so slot 6 itself is
    // what gets refused.
    noSlot.back() = 6;
    EXPECT_FALSE(m_app->m_cKorvanMessage.OnBiographyMessage(HOST_PLAYER, noSlot.data(), noSlot.size()));
    EXPECT_EQ(member->m_baseStats.m_speech[CVanGame::SPEECH_BIOGRAPHY], 0xFFFFFFFFu);
    ASSERT_TRUE(m_app->m_cKorvanMessage.OnBiographyMessage(HOST_PLAYER, announcement.data(), announcement.size()));
    EXPECT_EQ(member->m_baseStats.m_speech[CVanGame::SPEECH_BIOGRAPHY], slotText);
    // The mark for applying a received biography must be down again afterwards, or it would still
    // stand when the next change is made here.
    EXPECT_EQ(m_app->m_cKorvanMessage.m_bApplyingBiography, 0);
    EXPECT_TRUE(SentMessages().empty());
}

TEST(CutSceneWire, TheModeAndTheLightModeTravelAsTheirFlag) {
    CMessageCutSceneModeStatus mode(1, -1, -1);
    uint8_t* data = nullptr;
    uint32_t length = 0;
    mode.MarshalMessage(&data, &length);
    ASSERT_EQ(length, CMessageCutSceneModeStatus::WIRE_LENGTH);
    // Starts with other values than the message, mode 0 and target 5, so that the 1 and -1 read
    // back must come from the bytes.
    CMessageCutSceneModeStatus back(0, -1, 5);
    ASSERT_TRUE(back.UnmarshalMessage(data, length, 0)) << "an unknown target is still taken";
    EXPECT_EQ(back.m_on, 1);
    EXPECT_EQ(back.m_targetId, -1);
    EXPECT_FALSE(back.UnmarshalMessage(data, length - 1, 0));
    // The same bytes go to the light mode, which refuses the target -1 and leaves its own target 5
    // as it was.
    CMessageCutSceneLite lite(0, -1, 5);
    EXPECT_FALSE(lite.UnmarshalMessage(data, length, 0)) << "the light mode needs a target it knows";
    EXPECT_EQ(lite.m_targetId, 5);
    // MarshalMessage allocates the buffer and the caller frees it, with delete[].
    delete[] data;
}

} // namespace

namespace {

class GlobalMoveWire : public CWorldTest {};

TEST_F(GlobalMoveWire, AMoveTravelsToTheControllerAndRunsOnlyForTheHost) {
    CGameSprite* creature = Make<CGameSprite>(CPoint(50, 50));
    creature->MakeGlobal(false);
    OpenSession(false);
    // The client knows the creature by the host's handle.
    m_game->m_remoteObjectArray.Add(HOST_PLAYER, 77, creature->m_id, 1);
    CMessageMoveGlobal move("AR0777", CPoint(300, 200), -1, creature->m_id);
    uint8_t* data = nullptr;
    uint32_t length = 0;
    move.MarshalMessage(&data, &length);
    CMessageMoveGlobal back("", CPoint(), -1, -1);
    ASSERT_TRUE(back.UnmarshalMessage(data, length, HOST_PLAYER));
    EXPECT_FALSE(back.UnmarshalMessage(data, length - 1, HOST_PLAYER));
    // The size stays right and only byte 8 changes, so this refusal comes from the content of the
    // record, unlike the cut one above.
    std::vector<uint8_t> overlong(data, data + length);
    overlong[8] = 9;
    EXPECT_FALSE(back.UnmarshalMessage(overlong.data(), length, HOST_PLAYER));
    delete[] data;
    // The target began as -1 and comes back as the local handle. These values still hold after the
    // two refused decodings.
    EXPECT_EQ(back.m_targetId, creature->m_id);
    EXPECT_EQ(back.m_area, CString("AR0777"));
    EXPECT_EQ(back.m_point, CPoint(300, 200));
    // The sender is checked when the move runs, not when it is decoded. The same message is run
    // twice: from player 55 it changes nothing, from the host it takes the creature to the new
    // area.
    back.m_senderPlayerId = 55;
    back.Run();
    EXPECT_NE(creature->m_currentArea, CResRef("AR0777")) << "a stranger's move is dropped";
    back.m_senderPlayerId = HOST_PLAYER;
    back.Run();
    EXPECT_EQ(creature->m_currentArea, CResRef("AR0777"));
}

} // namespace
