// Party characters between machines: records build a character under its slot, states rebuild
// an existing copy under the same object id, and the fetch loop's retries and removals.
#include "net/ckorvanmessage.h"

#include <gtest/gtest.h>

#include <cstring>

#include "LogCapture.h"
#include "SessionKit.h"
#include "app/Quorin.h"
#include "core/QuTlkTbl.h"
#include "creature/objcreature.h"
#include "game/cvariablehash.h"
#include "game/vangame.h"
#include "script/caiscript.h"

namespace {

// The time the tests see. It stands still unless a test moves it, so waits and retries depend on
// the test and not on the speed of the machine.
uint32_t g_clock = 0;
uint32_t TestClock() { return g_clock; }

// The fixture puts characters in slots 0 and 1 and leaves the others empty. Most tests take a
// message built on one side, reopen the session as the other side with Open, hand the message to
// its handler and look at the slot, the settings and what was sent in return.
class PartyCharacters : public CSessionKitTest {
  protected:
    void SetUp() override {
        CSessionKitTest::SetUp();
        // The tick function is static and outlives the test, so the old one is kept and put back
        // in TearDown. Otherwise later tests would run on the stopped clock.
        m_savedClock = CQuorin::m_pfnGetTicks;
        CQuorin::m_pfnGetTicks = TestClock;
        g_clock = 1000;
        Overrides().Open();
        for (int slot = 0; slot < 2; ++slot) {
            CGameSprite* member = Make<CGameSprite>(CPoint(100 + 50 * slot, 120));
            member->m_bGlobal = 1;
            ASSERT_TRUE(m_game->SetCharacterSlot(slot, member->m_id));
            m_party.push_back(member);
        }
        // Slot 0 alone gets a name in the override table, a local variable and a class script.
        // These show whether a message carries more than the creature's own bytes.
        STR_RES name;
        name.szText = "Brannoc";
        Overrides().Add(0xF0000D, name);
        m_party[0]->m_baseStats.m_name = 0xF0000D;
        CVariable local;
        local.SetName("MET_GUARD");
        local.m_intValue = 5;
        m_party[0]->m_localVariables->AddKey(local);
        m_party[0]->SetScript(CGameAIBase::SCRIPT_LEVEL_CLASS, new CAIScript(CResRef("MPFIGHT")));
    }
    void TearDown() override {
        CQuorin::m_pfnGetTicks = m_savedClock;
        CSessionKitTest::TearDown();
    }
    CTlkFileOverride& Overrides() { return m_app->m_cTlkTable.m_override; }
    CKorvanMessage& Layer() { return m_app->m_cKorvanMessage; }
    CMultiplayerSettings& Settings() { return m_game->m_multiplayerSettings; }
    // Reads four bytes, lowest first. The last one is widened before the shift because a byte of
    // 0x80 or more would not fit a signed int after moving 24 bits. The caller must make sure that
    // at + 3 lies inside the message.
    static uint32_t U32(const std::vector<uint8_t>& bytes, size_t at) {
        return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
    }
    // The record of the slot as the host sends it.
    std::vector<uint8_t> Record(int slot) {
        // Clearing before and after means that the record found is the one just asked for and that
        // later counts of sent messages don't include it. An empty result means nothing was sent.
        ClearSentMessages();
        Layer().DemandCharacterSlotReply("client", static_cast<int16_t>(slot), 1);
        const std::vector<CSentMessage> sent = Sent('P', 'd');
        ClearSentMessages();
        return sent.empty() ? std::vector<uint8_t>() : sent[0].m_data;
    }
    // Looks only in the override table, so a name that is not there gives an empty string.
    std::string Name(CGameSprite& creature) {
        STR_RES entry;
        return Overrides().Fetch(creature.GetNameRef(), entry) ? std::string(entry.szText) : std::string();
    }

    // A state that rebuilds a character puts a new object under the old id. After that the pointer
    // here no longer stands for the character, which has to be looked up by its id.
    std::vector<CGameSprite*> m_party;
    uint32_t (*m_savedClock)() = nullptr;
};

} // namespace

TEST_F(PartyCharacters, ARecordBuildsTheCharacterWithItsNameAndVariables) {
    Open(true);
    const std::vector<uint8_t> record = Record(0);
    ASSERT_GT(record.size(), 3u + 352u);
    // The message starts with three bytes of header, then two for the slot and one telling whether
    // a character follows. The offset stored in the record counts from the slot, so 3 + 352 = 355
    // and the creature starts at byte 358 of the message.
    EXPECT_EQ(U32(record, 3 + 3 + 4), 355u) << "the creature bytes follow the record";
    const uint32_t creatureSize = U32(record, 3 + 3 + 8);
    const size_t variables = 3 + 355 + creatureSize;
    ASSERT_LT(variables + 2, record.size());
    EXPECT_EQ(record[variables], 1u);
    // After the creature come two bytes of count, one variable of 84 bytes, four bytes, the seven
    // letters of the name and one closing byte: 98 in all. Anything added to the record breaks
    // this sum.
    EXPECT_EQ(record.size(), variables + 2 + 84 + 4 + std::strlen("Brannoc") + 1);

    // The client does not have the character yet.
    Open(false);
    // The name is taken out of the table and the slot emptied, so what is found after the reply
    // can only have come from the record.
    Overrides().Remove(0xF0000D);
    m_game->ClearCharacterSlot(0);
    ASSERT_TRUE(Layer().OnDemandCharacterSlotReply(HOST_SLOT, record.data(), static_cast<uint32_t>(record.size())));
    CGameSprite* built = CGameSprite::FindByHandle(m_game->GetCharacterSlot(0));
    ASSERT_NE(built, nullptr);
    EXPECT_NE(built, m_party[0]);
    EXPECT_EQ(built->GetNameRef(), 0xF0000Du);
    EXPECT_EQ(Name(*built), "Brannoc");
    ASSERT_NE(built->m_localVariables->FindKey("MET_GUARD"), nullptr);
    EXPECT_EQ(built->m_localVariables->FindKey("MET_GUARD")->m_intValue, 5);
}

TEST_F(PartyCharacters, RecordsComeOnlyFromTheHostOrTheController) {
    Open(false);
    Settings().InitializeSettings();
    // Slot 1 in two bytes, lowest first, and a 0 for no character. Such a message is complete with
    // six bytes and asks the receiver to empty the slot.
    const std::vector<uint8_t> empty = Message('P', 'd', {1, 0, 0});
    CLogCapture log;
    EXPECT_FALSE(Layer().OnDemandCharacterSlotReply(THIRD_SLOT, empty.data(), 6));
    EXPECT_NE(m_game->GetCharacterSlot(1), -1);
    // The same six bytes are accepted once their sender controls the slot. The status is set by
    // hand to disagree with the emptied slot, which is what leads to the new demand.
    Settings().m_characterControllers[1] = THIRD_PLAYER;
    Settings().m_characterStatus[1] = CMultiplayerSettings::CHARSTATUS_CHARACTER;
    EXPECT_TRUE(Layer().OnDemandCharacterSlotReply(THIRD_SLOT, empty.data(), 6));
    EXPECT_EQ(m_game->GetCharacterSlot(1), -1);
    const std::vector<CSentMessage> again = Sent('P', 'D');
    ASSERT_EQ(again.size(), 1u) << "the settings still list a character: the host is asked again";
    EXPECT_STREQ(again[0].m_sPlayer, "host");
    EXPECT_EQ(again[0].m_data, Message('P', 'D', {1, 0}));

    // Slots run from 0 to 5, so 6 is the first one outside, and even the host may not name it.
    const std::vector<uint8_t> outside = Message('P', 'd', {6, 0, 0});
    EXPECT_FALSE(Layer().OnDemandCharacterSlotReply(HOST_SLOT, outside.data(), 6));
    // The message ends at 3 + 3 + 352 = 358 bytes, while the size field at byte 14 now claims 255
    // bytes of creature beyond that. The host is the sender, so only the length can be the reason
    // for the refusal.
    std::vector<uint8_t> record = Message('P', 'd', {0, 0, 1});
    record.resize(record.size() + 352);
    record[3 + 3 + 8] = 0xFF; // claims creature bytes the message does not hold
    EXPECT_FALSE(Layer().OnDemandCharacterSlotReply(HOST_SLOT, record.data(), static_cast<uint32_t>(record.size())));
    EXPECT_TRUE(log.HasPart("not whole"));
}

TEST_F(PartyCharacters, TheHostSignalsTheStatusOfARecordItReceives) {
    Open(true);
    Settings().InitializeSettings();
    // The record has to be taken while slot 0 still holds its character, before the slot is
    // cleared below.
    const std::vector<uint8_t> record = Record(0);
    Settings().m_characterControllers[0] = CLIENT_PLAYER;
    m_game->ClearCharacterSlot(0);
    ASSERT_TRUE(Layer().OnDemandCharacterSlotReply(CLIENT_SLOT, record.data(), static_cast<uint32_t>(record.size())));
    EXPECT_EQ(Settings().m_characterStatus[0], CMultiplayerSettings::CHARSTATUS_CHARACTER) << "imported";
    const std::vector<uint8_t> empty = Message('P', 'd', {0, 0, 0});
    ASSERT_TRUE(Layer().OnDemandCharacterSlotReply(CLIENT_SLOT, empty.data(), 6));
    EXPECT_EQ(Settings().m_characterStatus[0], CMultiplayerSettings::CHARSTATUS_NO_CHARACTER) << "deleted";
    // In both steps the host set the status to match the slot itself, so it has no reason to ask
    // for the character again.
    EXPECT_TRUE(Sent('P', 'D').empty());
}

TEST_F(PartyCharacters, AStateRebuildsTheCharacterUnderItsIdAndKeepsItsPlace) {
    Open(false);
    Settings().InitializeSettings();
    CGameSprite* member = m_party[0];
    const int32_t id = member->m_id;
    // The character belongs to the host, so the state may replace it here. The owner, the remote
    // id, the selection, the hit points and the icon are set to values a newly built creature
    // would hardly have by chance.
    member->m_remotePlayerID = HOST_PLAYER;
    member->m_remoteObjectID = 4321;
    member->Select();
    member->m_derivedStats.m_statBlock.m_maxHitPoints = 33;
    member->AddPortraitIcon(12);
    std::vector<uint8_t> state;
    CKorvanMessage::BuildStateMessage(0, member, state);
    // The same character here has changed since: the host's state wins.
    member->m_derivedStats.m_statBlock.m_maxHitPoints = 1;
    member->m_portraitIcons.clear();
    // The direction changes after the state was built, so a 6 found later comes from the old copy
    // on this machine and not from the message.
    member->m_nDirection = 6;
    const CPoint position = member->m_pos;

    ASSERT_TRUE(Layer().OnUpdateCharacterSlotReply(HOST_SLOT, state.data(), static_cast<uint32_t>(state.size())));
    // The lookup goes by the id taken earlier, since the old object is replaced. The id itself
    // must stay, because the slot and the area's lists refer to the character by it.
    CGameSprite* rebuilt = CGameSprite::FindByHandle(id);
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_NE(rebuilt, member);
    EXPECT_EQ(rebuilt->m_id, id);
    EXPECT_EQ(m_game->GetCharacterSlot(0), id);
    EXPECT_EQ(rebuilt->m_remotePlayerID, HOST_PLAYER);
    EXPECT_EQ(rebuilt->m_remoteObjectID, 4321);
    EXPECT_EQ(rebuilt->m_pArea, m_area);
    EXPECT_EQ(rebuilt->m_pos, position);
    EXPECT_EQ(rebuilt->m_bSelected, 1);
    EXPECT_EQ(rebuilt->m_derivedStats.m_statBlock.m_maxHitPoints, 33);
    EXPECT_EQ(rebuilt->m_portraitIcons, (std::vector<int32_t>{12}));
    ASSERT_NE(rebuilt->m_pScripts[CGameAIBase::ScriptSlot(CGameAIBase::SCRIPT_LEVEL_CLASS)], nullptr);
    EXPECT_EQ(rebuilt->m_pScripts[CGameAIBase::ScriptSlot(CGameAIBase::SCRIPT_LEVEL_CLASS)]->m_resRef,
              CResRef("MPFIGHT"));
    EXPECT_EQ(Name(*rebuilt), "Brannoc");
    EXPECT_EQ(rebuilt->m_nNewDirection, 6) << "it turns to the facing it had here";
    // All three lists are walked because an entry left by the old object would carry the same id
    // and raise the count to 2, while a forgotten insertion would leave it at 0.
    int listed = 0;
    for (CList<int32_t, int32_t>* list :
         {&m_area->m_lVertSortFront, &m_area->m_lVertSortBack, &m_area->m_lVertSortFlight}) {
        for (POSITION at = list->GetHeadPosition(); at != nullptr;)
            listed += list->GetNext(at) == id ? 1 : 0;
    }
    EXPECT_EQ(listed, 1) << "the area lists the character once";

    // A state without a script name keeps the old slot-4 script.
    const size_t scriptLength = 3 + 3 + 752 + 2 + 84 + 2;
    ASSERT_EQ(U32(state, scriptLength), 7u) << "MPFIGHT";
    // The first 846 bytes are kept, the length becomes 0, and copying goes on at 846 + 4 + 7 =
    // 857, past the old length and name. The new message is seven bytes shorter and otherwise the
    // same.
    std::vector<uint8_t> unnamed(state.begin(), state.begin() + static_cast<long>(scriptLength));
    unnamed.insert(unnamed.end(), {0, 0, 0, 0});
    unnamed.insert(unnamed.end(), state.begin() + static_cast<long>(scriptLength + 4 + 7), state.end());
    // A different name tells the script kept on this machine from the MPFIGHT that the earlier
    // state brought.
    rebuilt->SetScript(CGameAIBase::SCRIPT_LEVEL_CLASS, new CAIScript(CResRef("OWNSCRPT")));
    ASSERT_TRUE(Layer().OnUpdateCharacterSlotReply(HOST_SLOT, unnamed.data(), static_cast<uint32_t>(unnamed.size())));
    rebuilt = CGameSprite::FindByHandle(id);
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_EQ(rebuilt->m_pScripts[CGameAIBase::ScriptSlot(CGameAIBase::SCRIPT_LEVEL_CLASS)]->m_resRef,
              CResRef("OWNSCRPT"));
}

TEST_F(PartyCharacters, AStateForACharacterControlledHereChangesNothing) {
    Open(false);
    Settings().InitializeSettings();
    CGameSprite* member = m_party[0];
    std::vector<uint8_t> state;
    CKorvanMessage::BuildStateMessage(0, member, state);
    // In a session opened as a client this is the machine's own player. The state is then accepted
    // but ignored, as the local copy is the one that counts.
    member->m_remotePlayerID = CLIENT_PLAYER;
    member->m_derivedStats.m_statBlock.m_maxHitPoints = 2;
    ASSERT_TRUE(Layer().OnUpdateCharacterSlotReply(HOST_SLOT, state.data(), static_cast<uint32_t>(state.size())));
    EXPECT_EQ(CGameSprite::FindByHandle(member->m_id), member) << "the same object";
    EXPECT_EQ(member->m_derivedStats.m_statBlock.m_maxHitPoints, 2);
    // One missing byte gets the message refused, although the complete one would have changed
    // nothing: being ignored doesn't excuse a damaged state.
    const std::vector<uint8_t> cut(state.begin(), state.end() - 1);
    EXPECT_FALSE(Layer().OnUpdateCharacterSlotReply(HOST_SLOT, cut.data(), static_cast<uint32_t>(cut.size())));
}

TEST_F(PartyCharacters, ASilentControllerIsAskedEveryEightSecondsAndRemovedAtTheFourthExpiry) {
    Open(true);
    Settings().InitializeSettings();
    Settings().m_characterControllers[1] = CLIENT_PLAYER;
    // Each pump of the network moves the clock by 500 ticks, so the wait runs out without real
    // time passing. With a clock that stood still the client's silence would not be noticed.
    m_provider->m_onPump = [] { g_clock += 500; };
    Layer().UpdateDemandCharacters(0, 1, 0, 0);
    // The first three expiries each send the demand again, which makes four messages. The fourth
    // sends none and removes the player instead.
    EXPECT_EQ(Delivered(CLIENT_SLOT, 'P', 'U').size(), 4u) << "the demand and three repeats";
    EXPECT_NE(Log().find("Removing player 9, failed to update character"), std::string::npos) << Log();
    EXPECT_EQ(m_app->m_cNetwork.FindPlayerLocationByID(CLIENT_PLAYER, 0), -1);
}

TEST_F(PartyCharacters, TwoWaitingMachinesServeEachOther) {
    // The host fetches the client's character while the client's own demand waits at the host.
    Open(true);
    Settings().InitializeSettings();
    Settings().m_characterControllers[1] = CLIENT_PLAYER;
    Serve("WORLD", 1015, "map");
    std::vector<uint8_t> state;
    CKorvanMessage::BuildStateMessage(1, m_party[1], state);
    // The demand names the type in four bytes, lowest first: 0xF7 and 0x03 give 0x03F7, which is
    // 1015, the type served above. It is already waiting when the fetch begins.
    Receive(CLIENT_SLOT, Message('R', 'D', {0xF7, 0x03, 0, 0, 'W', 'O', 'R', 'L', 'D'}));
    int pumps = 0;
    // The state comes only with the fourth pump, so the loop has to handle the client's demand
    // while its own is still open. If it took nothing but the awaited reply, two machines asking
    // each other would both wait.
    m_provider->m_onPump = [&] {
        if (++pumps == 4) Receive(CLIENT_SLOT, state);
    };
    Layer().UpdateDemandCharacters(0, 1, 0, 0);
    EXPECT_EQ(Delivered(CLIENT_SLOT, 'R', 'R').size(), 1u) << "the client's demand was served meanwhile";
    EXPECT_NE(CGameSprite::FindByHandle(m_game->GetCharacterSlot(1)), nullptr);

    // The client waits for a resource while the host asks it for its character's state.
    Open(false);
    Settings().InitializeSettings();
    Receive(HOST_SLOT, Message('P', 'U', {1, 0, 0}));
    pumps = 0;
    m_provider->m_onPump = [&] {
        if (++pumps == 4) {
            // The reply holds the length of the name, the name, the type 1015, a size of 1 and
            // that one byte. The type and the size take four bytes each.
            std::vector<uint8_t> reply = {0xFF, 'R',  'R', 5, 'W', 'O', 'R', 'L', 'D',
                                          0xF7, 0x03, 0,   0, 1,   0,   0,   0,   'x'};
            Receive(HOST_SLOT, reply);
        }
    };
    // The clock doesn't move in this test, so the wait ends with the arrival of the reply and not
    // with an expiry.
    ASSERT_TRUE(Layer().DemandResourceFromServer("WORLD", 1015, 1, 1, 0));
    EXPECT_EQ(Delivered(HOST_SLOT, 'P', 'u').size(), 1u) << "the host's demand was answered meanwhile";
}

TEST_F(PartyCharacters, ProgressGrowsForEverySlotSentOrNot) {
    Open(true);
    CProgressBar& bar = m_app->m_cProgressBar;
    bar.m_nActionProgress = 0;
    m_party[0]->m_bResendStateVisuals = 0;
    Layer().BroadcastUpdateCharacterSlot(1, 0, 1);
    // Six steps are counted although two slots are filled. The bar's total can then be planned
    // from the number of slots without knowing which of them hold a character.
    EXPECT_EQ(bar.m_nActionProgress, 6 * CVanGame::PROGRESSBAR_CHARACTER_ADDITIONAL);
    EXPECT_EQ(bar.m_bWaiting, 0);
    EXPECT_EQ(m_party[0]->m_bResendStateVisuals, 1);
    EXPECT_EQ(Sent('P', 'u').size(), 2u) << "the host sends every character's state";
    bar.m_nActionProgress = 0;
    ClearSentMessages();
    Layer().BroadcastDemandCharacterSlotReply(0, 4, 1);
    EXPECT_EQ(bar.m_nActionProgress, CVanGame::PROGRESSBAR_CHARACTER_ADDITIONAL) << "an empty slot counts too";
    EXPECT_TRUE(Sent('P', 'd').empty());
}

TEST_F(PartyCharacters, ACharacterMadeElsewhereIsFetchedByItsRecord) {
    Open(true);
    Settings().InitializeSettings();
    Settings().m_characterControllers[2] = CLIENT_PLAYER;
    // Slot 2 is empty here and its controller is the client, so the signal makes the host ask that
    // machine for the record. Setting the status at once would list a character the host does not
    // hold yet.
    Settings().SignalCharacterStatus(2, CMultiplayerSettings::CHARSTATUS_SIGNAL_CREATION_COMPLETE, 0, 0);
    std::vector<CSentMessage> demands = Sent('P', 'D');
    ASSERT_EQ(demands.size(), 1u);
    EXPECT_EQ(demands[0].m_sPlayer, "client");
    EXPECT_EQ(demands[0].m_data, std::vector<uint8_t>({0xFF, 'P', 'D', 2, 0}));
    EXPECT_EQ(Settings().m_characterStatus[2], CMultiplayerSettings::CHARSTATUS_NO_CHARACTER)
        << "the status waits for the record";
    ClearSentMessages();
    // With 1 as the third argument the character counts as already present, so the status changes
    // directly and no message goes out.
    Settings().SignalCharacterStatus(2, CMultiplayerSettings::CHARSTATUS_SIGNAL_IMPORTED, 1, 0);
    EXPECT_TRUE(Sent('P', 'D').empty()) << "a record built here is not asked for";
    EXPECT_EQ(Settings().m_characterStatus[2], CMultiplayerSettings::CHARSTATUS_CHARACTER);
}

TEST_F(PartyCharacters, AClientAsksTheHostForACharacterTheSettingsNowList) {
    struct Case {
        uint8_t justCreated;
        uint8_t lock;
        bool asks;
    };
    // A player just created asks for nothing unless the block carries a lock status of 1. The
    // three rows show the plain case, the suppressed demand and the lock lifting that suppression.
    for (const Case& c : {Case{0, 0, true}, Case{1, 0, false}, Case{1, 1, true}}) {
        Open(false);
        Settings().InitializeSettings();
        Settings().m_bPlayerJustCreated = c.justCreated;
        CMultiplayerSettings host;
        host.m_characterStatus[3] = CMultiplayerSettings::CHARSTATUS_CHARACTER;
        host.m_arbitrationLockStatus = c.lock;
        // Marshal allocates the block and leaves it to the caller, so it is copied behind the
        // three header bytes and then released with delete[].
        uint8_t* block = nullptr;
        uint32_t size = 0;
        host.Marshal(&block, &size);
        std::vector<uint8_t> message = {0xFF, 'M', 'S'};
        message.insert(message.end(), block, block + size);
        delete[] block;
        ClearSentMessages();
        ASSERT_TRUE(Settings().Unmarshal(message.data(), static_cast<uint32_t>(message.size())));
        const std::vector<CSentMessage> demands = Sent('P', 'D');
        ASSERT_EQ(demands.size(), c.asks ? 1u : 0u)
            << "just created " << int(c.justCreated) << ", lock " << int(c.lock);
        if (c.asks) {
            EXPECT_EQ(demands[0].m_sPlayer, "host");
            EXPECT_EQ(demands[0].m_data, std::vector<uint8_t>({0xFF, 'P', 'D', 3, 0}));
        }
        // The status is taken over in every case, also when no demand was sent.
        EXPECT_EQ(Settings().m_characterStatus[3], CMultiplayerSettings::CHARSTATUS_CHARACTER);
        // A second block with the same status asks nothing more.
        ClearSentMessages();
        ASSERT_TRUE(Settings().Unmarshal(message.data(), static_cast<uint32_t>(message.size())));
        EXPECT_TRUE(Sent('P', 'D').empty());
    }
}

// A companion who joined the party in the world exists on every machine under the identity his
// controller gave him. When the client then fetches the record of his slot (the settings list it
// anew), the record must not replace him with an unshared copy: nobody would post that copy's
// moves, and a party move would wait for it until the client is removed. Outside a running game,
// or for a slot whose character carries no shared identity, the record builds the character.
TEST_F(PartyCharacters, ACompanionWhoJoinedInTheWorldKeepsHisSharedSelfWhenHisRecordComes) {
    struct Case {
        const char* what;
        uint8_t gameLoaded;
        bool shared;
        bool kept;
    };
    for (const Case& c :
         {Case{"a joined companion in the running game", 1, true, true},
          Case{"a character of the lobby", 0, true, false}, Case{"a copy nobody shares", 1, false, false}}) {
        SCOPED_TRACE(c.what);
        // The record is made as the host and received as a client. The game and its characters
        // stay the same across the two sessions, so the companion can be compared by pointer
        // afterwards.
        Open(true);
        const std::vector<uint8_t> record = Record(1);
        ASSERT_FALSE(record.empty());
        Open(false);
        m_game->m_bGameLoaded = c.gameLoaded;
        CGameSprite* companion = m_party[1];
        m_game->ClearCharacterSlot(1);
        ASSERT_TRUE(m_game->SetCharacterSlot(1, companion->m_id));
        if (c.shared) {
            // The host's control, as the loaded area's control change gives it on this machine.
            m_game->m_remoteObjectArray.Add(HOST_PLAYER, companion->m_id, companion->m_id, 1);
        } else {
            companion->m_remotePlayerID = 0;
            companion->m_remoteObjectID = -1;
        }
        // Building a second creature would add an entry to this list even if the slot still named
        // the companion, so the count is compared as well.
        const int before = static_cast<int>(m_area->m_lVertSortFront.GetCount());
        ASSERT_TRUE(Layer().OnDemandCharacterSlotReply(HOST_SLOT, record.data(), static_cast<uint32_t>(record.size())));
        CGameSprite* held = CGameSprite::FindByHandle(m_game->GetCharacterSlot(1));
        ASSERT_NE(held, nullptr);
        // Only the shared companion in a running game must be the same object. In the other two
        // cases the record builds a new one, and the checks of the shared identity below don't
        // apply.
        EXPECT_EQ(held == companion, c.kept);
        if (!c.kept) continue;
        EXPECT_EQ(held->m_remotePlayerID, HOST_PLAYER) << "both machines name him by the host's control";
        int local = -1;
        ASSERT_TRUE(m_game->m_remoteObjectArray.Find(HOST_PLAYER, companion->m_id, local));
        EXPECT_EQ(local, m_game->GetCharacterSlot(1)) << "the host's moves of him reach the slot's character";
        EXPECT_EQ(static_cast<int>(m_area->m_lVertSortFront.GetCount()), before) << "no second creature stands for him";
        m_game->m_bGameLoaded = 0;
    }
}
