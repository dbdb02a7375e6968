/*
 * Runs script actions that concern the whole game session: journal entries, the export of party
 * members to character files, and the end credits. The fixture points the global homePath at a
 * temporary tree, so exported files can be listed and read back there. Run sends each action
 * through one shared actor. The journal tests set the current chapter as a global variable first,
 * because adding and finishing entries depend on it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "ActionTest.h"
#include "LogCapture.h"
#include "TestTree.h"
#include "core/QuDimmPrivate.h"
#include "game/cvariablehash.h"
#include "net/QuNetwork.h"
#include "net/cmessagetext.h"
#include "screens/vanscreenworld.h"

class SessionActions : public CActionTest {
  protected:
    // homePath outlives the test, so the old value is kept here and put back in TearDown; later
    // tests would otherwise export into the tree of this one.
    void SetUp() override {
        CActionTest::SetUp();
        m_oldHome = homePath;
        homePath = m_tree.Home().string().c_str();
    }
    void TearDown() override {
        homePath = m_oldHome;
        CActionTest::TearDown();
    }
    CGameAIBase* Actor() {
        // The actor is made on first use, so repeated Run calls in one test share one object.
        if (m_actor == nullptr) m_actor = Make<CGameAIBase>(CPoint(50, 50));
        return m_actor;
    }
    int16_t Run(int16_t id, int32_t int1 = 0, int32_t int2 = 0, const char* string1 = "") {
        CAIAction action = Action(id, -1, int1, int2);
        action.m_string1 = string1;
        return Execute(Actor(), action);
    }
    void SetChapter(int32_t chapter) {
        CVariable variable;
        variable.SetName(CVanGame::CHAPTER_GLOBAL);
        variable.m_intValue = chapter;
        // Tests set the chapter several times, so they rely on AddKey replacing the value of a
        // name that is already there.
        m_game->m_variables.AddKey(variable);
    }
    // Entries come out by chapter and then in their order within it. The chapter itself is not
    // returned; tests that care about it look at m_chapters.
    std::vector<std::pair<uint32_t, uint16_t>> Entries() const {
        std::vector<std::pair<uint32_t, uint16_t>> entries;
        for (const auto& chapter : m_game->m_cJournal.m_chapters)
            for (const auto& entry : chapter)
                entries.emplace_back(entry.m_strText, entry.m_wType);
        return entries;
    }
    // A party member with the creature-file flags, its display name set.
    CGameSprite* Member(uint32_t flags, const char* name) {
        // The member count is read before it is raised below, which spaces the members 10 apart
        // and gives each the next portrait slot, the party order.
        CGameSprite* member = MakeCreature(CPoint(100 + 10 * m_game->m_nCharacters, 100));
        member->m_baseStats.m_flags = flags;
        member->m_displayName = name;
        m_game->m_characterPortraits[m_game->m_nCharacters++] = member->m_id;
        return member;
    }

    CTestTree m_tree;
    CString m_oldHome;
    CGameAIBase* m_actor = nullptr;
};

TEST_F(SessionActions, JournalEntriesAreAddedFinishedAndDeleted) {
    SetChapter(2);
    // 0x10001 loses its upper half and is stored as type 1.
    EXPECT_EQ(Run(CAIAction::ADDJOURNALENTRY, 500, 0x10001), CGameAIBase::ACTION_DONE);
    Run(CAIAction::ADDJOURNALENTRY, 600, CGameJournal::TYPE_QUEST);
    Run(CAIAction::ADDJOURNALENTRY, 700, CGameJournal::TYPE_INFO);
    using E = std::pair<uint32_t, uint16_t>;
    // The type is the low 16 bits of the second integer.
    ASSERT_EQ(Entries(), (std::vector<E>{{500, 1}, {600, 1}, {700, 4}}));
    EXPECT_EQ(m_game->m_cJournal.m_chapters[2].size(), 3u);

    // 235 turns an entry of type 1 into type 2 and leaves other types alone; 263 below removes an
    // entry. Both take the text number and report done even when it is unknown.
    EXPECT_EQ(Run(235, 600), CGameAIBase::ACTION_DONE);
    Run(235, 700); // not a quest: stays
    Run(235, 999); // unknown: nothing
    EXPECT_EQ(Entries(), (std::vector<E>{{500, 1}, {600, 2}, {700, 4}}));

    EXPECT_EQ(Run(263, 500), CGameAIBase::ACTION_DONE);
    Run(263, 999);
    EXPECT_EQ(Entries(), (std::vector<E>{{600, 2}, {700, 4}}));
}

// An entry is finished when its chapter is not above the current one: added in 4 with 3 current it
// stays 1, added in 3 it becomes 2. Chapter 40 is kept as 29, so with 29 current it is finished.
TEST_F(SessionActions, QuestsOfLaterChaptersAreNotFinished) {
    struct Case {
        int32_t addedIn;
        int32_t current;
        uint16_t after;
    };
    // Chapters above 29 count as 29; a negative current chapter finishes nothing.
    const Case cases[] = {{4, 3, 1}, {3, 3, 2}, {1, 5, 2}, {40, 29, 2}, {0, -1, 1}};
    for (const Case& c : cases) {
        // The same text is used in each case, and a text keeps the chapter it was first added in,
        // so an entry left over would spoil the next case.
        m_game->m_cJournal.ClearAllEntries();
        SetChapter(c.addedIn);
        Run(CAIAction::ADDJOURNALENTRY, 42, CGameJournal::TYPE_QUEST);
        SetChapter(c.current);
        Run(235, 42);
        ASSERT_EQ(Entries().size(), 1u);
        EXPECT_EQ(Entries()[0].second, c.after) << c.addedIn << " " << c.current;
    }
}

TEST_F(SessionActions, AnEntryIsKeptOncePerTextInTheChapterItWasFirstAddedIn) {
    // Entry 42 added in chapter 5, then again in chapter 1 as finished: one entry, in chapter 5,
    // now finished.
    SetChapter(5);
    Run(CAIAction::ADDJOURNALENTRY, 42, CGameJournal::TYPE_QUEST);
    SetChapter(1);
    Run(CAIAction::ADDJOURNALENTRY, 42, CGameJournal::TYPE_DONE);
    using E = std::pair<uint32_t, uint16_t>;
    EXPECT_EQ(Entries(), (std::vector<E>{{42, CGameJournal::TYPE_DONE}}));
    EXPECT_EQ(m_game->m_cJournal.m_chapters[5].size(), 1u);
    // The current chapter is 1 and the entry lies in 5, so deletion looks beyond the current
    // chapter.
    Run(263, 42);
    EXPECT_TRUE(Entries().empty());
}

// Bit 0x800 of the flags marks a member for export; 0x801 shows that other bits do not matter.
// Files are numbered by exported member, not by party slot: Cy is third in the party and goes to
// PARTY2.
TEST_F(SessionActions, MarkedMembersAreExportedInPartyOrder) {
    Member(0x800, "Ada");
    Member(0, "Bo");
    Member(0x801, "Cy");
    EXPECT_EQ(Run(378, 0, 0, "PARTY"), CGameAIBase::ACTION_DONE);

    const std::vector<CMessageDisplayTextRef*> shown = Queued<CMessageDisplayTextRef>();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->m_textRef, 0xF0006B);
    EXPECT_EQ(shown[0]->m_nameRef, -1);

    EXPECT_EQ(m_tree.List("home/characters"), (std::vector<std::string>{"PARTY1.chr", "PARTY2.chr"}));
    struct Case {
        const char* file;
        const char* name;
    };
    for (const Case& c : {Case{"home/characters/PARTY1.chr", "Ada"}, Case{"home/characters/PARTY2.chr", "Cy"}}) {
        const std::string bytes = m_tree.ReadFile(c.file);
        // Guards the fixed offsets read below, which would otherwise run past the end of a short
        // file.
        ASSERT_GT(bytes.size(), 100u) << c.file;
        EXPECT_EQ(bytes.substr(0, 8), "CHR V2.0");
        EXPECT_STREQ(bytes.c_str() + 8, c.name);
        uint32_t offset = 0, length = 0;
        // The header stores at 40 where the creature data starts and at 44 its length. The data
        // follows the 100 header bytes and fills the rest of the file.
        std::memcpy(&offset, bytes.data() + 40, 4);
        std::memcpy(&length, bytes.data() + 44, 4);
        EXPECT_EQ(offset, 100u);
        EXPECT_EQ(length, bytes.size() - 100) << c.file;
        EXPECT_EQ(bytes.substr(100, 4), "CRE ");
    }
}

TEST_F(SessionActions, ExportNamesMustBePlainFileNames) {
    Member(0x800, "Ada");
    // Empty names, path separators, dots and spaces are refused, and so are eight letters: with
    // the member's number added, seven is the longest that fits. Ok_nm-2 below has exactly seven.
    const char* refused[] = {"", "../PARTY", "a/b", "PARTY.X", "name with space", "ABCDEFGH"};
    for (const char* name : refused) {
        CLogCapture log;
        // A refusal is seen in the log alone; the script gets the same result as for a good name.
        EXPECT_EQ(Run(378, 0, 0, name), CGameAIBase::ACTION_DONE) << name;
        EXPECT_TRUE(log.HasPart("Party export refused")) << name;
    }
    // These are the places where ../PARTY and its like would have ended up. Even the folder is not
    // made for a refused name.
    EXPECT_FALSE(m_tree.Exists("home/characters"));
    EXPECT_FALSE(m_tree.Exists("home/PARTY1.chr"));
    EXPECT_FALSE(m_tree.Exists("PARTY1.chr"));

    Run(378, 0, 0, "Ok_nm-2");
    EXPECT_EQ(m_tree.List("home/characters"), (std::vector<std::string>{"Ok_nm-21.chr"}));
}

TEST_F(SessionActions, WithoutMarkedMembersOnlyTheLineIsShown) {
    Member(0, "Ada");
    Run(378, 0, 0, "PARTY");
    EXPECT_EQ(Queued<CMessageDisplayTextRef>().size(), 1u);
    EXPECT_FALSE(m_tree.Exists("home/characters"));
}

TEST_F(SessionActions, EndCreditsExportTheMarkedMembersWhereTheGameEnds) {
    Member(0x800, "Ada");
    Member(0, "Bo");
    Member(0x800, "Cy");
    CScreenWorld* world = m_app->m_pEngineWorld;
    struct Case {
        const char* what;
        int session; // 0 none, 1 host, 2 client
        std::vector<std::string> files;
        uint8_t flag;
        std::vector<uint8_t> sent;
    };
    // Single play and the host write the files and set the credits flag themselves; the host also
    // sends one message. A client does neither and sends a different message.
    const Case cases[] = {
        {"single play", 0, {"CHAR1.chr", "CHAR2.chr"}, 1, {}},
        {"host", 1, {"CHAR1.chr", "CHAR2.chr"}, 1, {CNetwork::SPEC_MSG_FLAG_ENABLED, 'S', 'R', '6'}},
        {"client", 2, {}, 0, {CNetwork::SPEC_MSG_FLAG_ENABLED, 'N', 'E'}},
    };
    for (const Case& c : cases) {
        // Files of the case before would still be listed, and a client that writes nothing could
        // not be told from one that does.
        std::filesystem::remove_all(m_tree.Home() / "characters");
        world->m_bEndCredits = 0;
        ClearSentMessages();
        m_app->m_cNetwork.m_bSessionOpen = 0;
        if (c.session != 0) OpenSession(c.session == 1);
        EXPECT_EQ(Run(CAIAction::ENDCREDITS), CGameAIBase::ACTION_DONE) << c.what;
        EXPECT_EQ(m_tree.List("home/characters"), c.files) << c.what;
        EXPECT_EQ(world->m_bEndCredits, c.flag) << c.what;
        const auto outgoing = SentMessages();
        if (c.sent.empty()) {
            EXPECT_TRUE(outgoing.empty()) << c.what;
        } else {
            ASSERT_EQ(outgoing.size(), 1u) << c.what;
            EXPECT_EQ(outgoing[0].m_data, c.sent) << c.what;
        }
    }
}
