// Familiars: who may call one, what is made and where, the binding effects it sends, the "25"
// names, and the familiar block's watch over the session's familiar state, its summoner's token,
// the "25" upgrade and its end with the familiar's death.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CreatureWriter.h"
#include "MessageLogTest.h"
#include "OpcodeHarness.h"
#include "SpriteWorldTest.h"
#include "TestTree.h"
#include "TlkWriter.h"
#include "app/Quorin.h"
#include "effect/cgameeffect_familiar.h"
#include "game/vangame.h"
#include "net/ckorvanmessage.h"
#include "net/cmessagecreature.h"
#include "net/cmessagefamiliar.h"
#include "net/cmessagevef.h"
#include "screens/vanscreenworld.h"

namespace {

// First id of the engine strings and the base taken off both STRREF constants to find their slot
// in the table SetUp fills, so both must lie within 0x400 of it.
constexpr uint32_t ENGINE_STRINGS = 0xF00000;
constexpr int LAWFUL_GOOD = 0; // alignment index of ALIGN 0x11
// Creatures and GetFamiliar take this byte, while m_familiarResRefs and m_familiarExtras are
// indexed by LAWFUL_GOOD, so the two forms can't be swapped.
constexpr uint8_t ALIGN_LAWFUL_GOOD = 0x11;

// Builds the effect by filling a raw item effect block and decoding it. The slot goes into
// m_param3 after decoding. Both points start at (-1, -1), so a test that cares where the familiar
// appears sets m_targetPoint itself. The caller must give the returned pointer one owner:
// m_effects, usually through Cast, or a creature's effect list.
CGameEffect* Effect(int32_t opcode, int32_t param1 = 0, int32_t slot = 0) {
    Item_effect_st block;
    CGameEffect::ClearItemEffect(&block, static_cast<uint16_t>(opcode));
    CGameEffect::PutItemEffectWord(&block, CGameEffect::ITEM_EFFECT_PARAM1, static_cast<uint32_t>(param1));
    CGameEffect* effect = CGameEffect::DecodeEffect(&block, CPoint(-1, -1), -1, CPoint(-1, -1), -1);
    effect->m_param3 = slot;
    return effect;
}

// Returns null for an id the object array can't share. The cast isn't checked, so the id must be a
// creature's.
CGameSprite* Find(int32_t id) {
    CGameObject* object = nullptr;
    if (CGameObjectArray::GetShare(id, &object) != CGameObjectArray::SUCCESS) return nullptr;
    return static_cast<CGameSprite*>(object);
}

} // namespace

// Gives each test a lawful good protagonist in slot 0 and one servable creature, FAMCAT, as the
// familiar of that alignment. A test builds an effect with Effect, runs it with Cast, then reads
// the familiar list and the messages still queued. State that changes only when a message runs
// needs a Pump first, and pumping empties the queue, so checks with Queued come before Pump, Shown
// or HasLine.
class Familiar : public CSpriteWorldTest {
  protected:
    // The base set-up comes first because the later steps use its game, application and area. The
    // summoner is made last.
    void SetUp() override {
        CSpriteWorldTest::SetUp();
        StartMessageLog(*m_game);
        CQuorin::ENGINE_MODE = 0;
        CTlkWriter tlk;
        // The empty text goes in first to take reference 0, which is what every engine slot left
        // at 0 points to.
        tlk.AddText("");
        std::vector<unsigned int> engine(0x400, 0);
        engine[CGameEffectFindFamiliar::STRREF_PRESENT - ENGINE_STRINGS] = tlk.AddText("A familiar is here");
        engine[CGameEffectFindFamiliar::STRREF_REFUSED - ENGINE_STRINGS] = tlk.AddText("Only the leader");
        const auto path = m_tree.WriteFile("install/dialog.tlk", tlk.Build());
        ASSERT_TRUE(m_app->m_cTlkTable.AddTlkFile(0, CString(path.c_str())));
        // Runs after the file is added, since the engine ids are mapped to references into that
        // file.
        m_app->m_cTlkTable.LoadEngineStrings(ENGINE_STRINGS, static_cast<unsigned int>(engine.size()), engine.data());

        ServeCreature("FAMCAT", 13, "Cat");
        m_game->m_familiarResRefs[LAWFUL_GOOD] = "FAMCAT";
        m_summoner = Member(0, CPoint(10, 10));
    }
    // ENGINE_MODE is static and outlives the fixture, so a test that sets 2 would otherwise change
    // the tests that run after it.
    void TearDown() override {
        CQuorin::ENGINE_MODE = 0;
        CSpriteWorldTest::TearDown();
    }

    // Current and maximum hit points differ on purpose: with 13 and 20, a binding amount of 6 can
    // only be half of the current value, as half of the maximum would be 10.
    static void ServeCreature(const char* name, int16_t hitPoints, const char* scriptName) {
        CCreatureWriter writer;
        writer.m_header.m_stats.m_hitPoints = hitPoints;
        writer.m_header.m_stats.m_maxHitPointsBase = 20;
        // Copies the letters without a closing zero, so the script name must fit the header's
        // field.
        std::memcpy(writer.m_header.m_identity.m_scriptName, scriptName, std::strlen(scriptName));
        const std::vector<uint8_t> image = writer.Build();
        Serve(name, 1009, std::string(image.begin(), image.end()));
    }
    // A lawful good party member of the fixed slot in the area.
    CGameSprite* Member(int slot, const CPoint& cell) {
        CGameSprite* member = Creature(cell, PC);
        member->m_typeAI.m_alignment = ALIGN_LAWFUL_GOOD;
        // Different names let the token tests tell which slot the summoner was read from.
        member->m_displayName = slot == 0 ? "Ann" : "Bo";
        // The effects know a member by its place in this fixed order: a caller put at index 3
        // yields m_param3 of 3.
        m_game->m_characterFixedOrder[slot] = member->m_id;
        JoinParty(member);
        return member;
    }
    // Hands the effect to m_effects before applying it, so it can still be inspected afterwards
    // and is freed with the fixture, after TearDown. An effect already in a creature's timed list
    // must not come through here, or it would have two owners.
    int Cast(CGameEffect* effect, CGameSprite* on) {
        m_effects.emplace_back(effect);
        return effect->ApplyEffect(on);
    }
    // Pumps first because log lines arrive through queued messages. This also runs every other
    // message that was waiting.
    std::vector<std::string> Shown() {
        Pump();
        return MessageLogLines();
    }
    // Matches part of a line, so text the log puts around the message doesn't matter.
    bool HasLine(const char* text) {
        for (const std::string& line : Shown())
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
    // Gives the oldest entry of the list, or null when it is empty. After an upgrade or a second
    // call, the newer familiar is at the tail instead.
    CGameSprite* TheFamiliar() const {
        if (m_game->m_lstFamiliars.IsEmpty()) return nullptr;
        return Find(m_game->m_lstFamiliars.GetHead());
    }

    CTestTree m_tree;
    CGameSprite* m_summoner = nullptr;
    std::vector<std::unique_ptr<CGameEffect>> m_effects;
};

TEST_F(Familiar, TheProtagonistCallsAGlobalFamiliarToTheOpenCellNearTheTargetUnderItsVisual) {
    OpenSession(true);
    m_summoner->m_remotePlayerID = HOST_PLAYER;
    // The single wall cell is the one the call aims at, which forces the search for an open cell
    // nearby.
    SetSearchMap(OPEN_MAP_CELLS, OPEN_MAP_CELLS, {CPoint(20, 20)});
    CGameEffect* find = Effect(CGameEffectFindFamiliar::OPCODE);
    // Cells are 16 by 12 pixels, so this is (325, 243), inside cell (20, 20) but off its corner.
    // The corner itself is (320, 240), the point the result must avoid.
    find->m_targetPoint = CPoint(20 * 16 + 5, 20 * 12 + 3); // a wall cell
    ASSERT_EQ(Cast(find, m_summoner), 1);
    EXPECT_EQ(find->m_done, 1);

    CGameSprite* familiar = TheFamiliar();
    ASSERT_NE(familiar, nullptr);
    EXPECT_EQ(familiar->m_resRef, CResRef("FAMCAT"));
    EXPECT_EQ(familiar->m_pArea, m_area);
    EXPECT_NE(find->m_targetPoint, CPoint(20 * 16, 20 * 12)) << "the wall cell is not open";
    // The effect writes the chosen place back into its own target point, moved to the corner of a
    // cell, and the familiar stands exactly there.
    EXPECT_EQ(find->m_targetPoint.x % 16, 0);
    EXPECT_EQ(find->m_targetPoint.y % 12, 0);
    EXPECT_EQ(familiar->m_pos, find->m_targetPoint);
    EXPECT_NE(familiar->m_bGlobal, 0);
    EXPECT_NE(m_game->m_lstGlobalCreatures.Find(familiar->m_id), nullptr);
    // The live and start types are checked with the current one, so that no copy still holds the
    // allegiance read from the creature file.
    for (const CAIObjectType* type : {familiar->GetAIType(), &familiar->m_liveTypeAI, &familiar->m_startTypeAI})
        EXPECT_EQ(type->m_enemyAlly, CAIObjectType::EA_FAMILIAR);
    // The visual goes to the other machines.
    std::vector<std::unique_ptr<CMessageStartVEF>> visuals;
    // The third byte of a sent message is its subtype and the payload starts at the fourth, so
    // shorter messages are skipped before that byte is read.
    for (const CSentMessage& sent : SentMessages()) {
        if (sent.m_data.size() < 3 || sent.m_data[2] != CMessageStartVEF::MSG_SUBTYPE) continue;
        // The constructor's values are only fillers; UnmarshalMessage replaces them with what was
        // sent.
        visuals.push_back(std::make_unique<CMessageStartVEF>(CResRef(), CString(), CPoint(), CPoint(), 0, -1, -1));
        EXPECT_TRUE(visuals.back()->UnmarshalMessage(sent.m_data.data() + 3,
                                                     static_cast<uint32_t>(sent.m_data.size() - 3), CLIENT_PLAYER));
    }
    ASSERT_EQ(visuals.size(), 1u);
    EXPECT_EQ(visuals[0]->m_effect, CResRef("SPANISUM"));
    EXPECT_EQ(visuals[0]->m_position, find->m_targetPoint);
}

TEST_F(Familiar, AThirteenHitPointFamiliarGivesItsSummonerSixAndItselfTheLossOfSixOnDeath) {
    CGameEffect* find = Effect(CGameEffectFindFamiliar::OPCODE);
    find->m_targetPoint = CPoint(300, 300);
    ASSERT_EQ(Cast(find, m_summoner), 1);
    CGameSprite* familiar = TheFamiliar();
    ASSERT_NE(familiar, nullptr);

    // Nothing has been pumped, so the binding effects are still in the queue, in the order they
    // were sent.
    const std::vector<CMessageAddEffect*> sent = Queued<CMessageAddEffect>();
    ASSERT_EQ(sent.size(), 4u);
    // 13 hit points halve to 6 with the remainder dropped. The summoner gets plus 6 through opcode
    // 18, and the familiar carries minus 6 in opcode 195. The rows follow the sending order, so a
    // changed order fails here too.
    struct {
        int32_t opcode, receiver, param1, param2;
        uint16_t timing;
        bool slot;
    } const expected[] = {
        {18, m_summoner->m_id, 6, 0, CGameEffect::EFFECTTYPE_PERMANENT, true},
        {195, familiar->m_id, -6, 0x400000, CGameEffect::EFFECTTYPE_MORETHANPERMANENT, true},
        {268, familiar->m_id, 0, 0, CGameEffect::EFFECTTYPE_PERMANENT, false},
        {196, familiar->m_id, 0, 0, CGameEffect::EFFECTTYPE_MORETHANPERMANENT, true},
    };
    for (size_t i = 0; i < sent.size(); ++i) {
        SCOPED_TRACE(i);
        const CGameEffect* effect = sent[i]->m_effect;
        EXPECT_EQ(effect->m_opcode, expected[i].opcode);
        EXPECT_EQ(sent[i]->m_targetId, expected[i].receiver);
        EXPECT_EQ(sent[i]->m_callerId, m_summoner->m_id);
        EXPECT_EQ(sent[i]->m_commType, CMessage::SEND);
        EXPECT_EQ(effect->m_param1, expected[i].param1);
        EXPECT_EQ(effect->m_param2, expected[i].param2);
        EXPECT_EQ(effect->m_timing, expected[i].timing);
        EXPECT_EQ(effect->m_sourceId, m_summoner->m_id);
        EXPECT_EQ(effect->m_probabilityUpper, 100);
    }
    // The caller and source id are the summoner's in all four messages, but the source point is
    // that of the creature receiving the effect.
    EXPECT_EQ(sent[0]->m_effect->m_sourcePoint, m_summoner->m_pos);
    EXPECT_EQ(sent[1]->m_effect->m_sourcePoint, familiar->m_pos);
}

TEST_F(Familiar, WithEngineModeTwoAPartyMemberCallsAndItsFixedSlotTravelsWithTheBindings) {
    CQuorin::ENGINE_MODE = 2;
    // Slot 3 rather than 0, because 0 is also what m_param3 holds when nobody has set it.
    CGameSprite* second = Member(3, CPoint(30, 30));
    CGameEffect* find = Effect(CGameEffectFindFamiliar::OPCODE);
    find->m_targetPoint = CPoint(300, 300);
    ASSERT_EQ(Cast(find, second), 1);
    ASSERT_NE(TheFamiliar(), nullptr);
    // The call stores the slot in its own effect as well as in the bindings.
    EXPECT_EQ(find->m_param3, 3);
    const std::vector<CMessageAddEffect*> sent = Queued<CMessageAddEffect>();
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[0]->m_effect->m_param3, 3);
    EXPECT_EQ(sent[1]->m_effect->m_param3, 3);
    EXPECT_EQ(sent[2]->m_effect->m_param3, 0) << "the explore effect is not given the slot";
    EXPECT_EQ(sent[3]->m_effect->m_param3, 3);
}

TEST_F(Familiar, WithEngineModeTwoAClientBroadcastsTheBindingsToEveryMachine) {
    CQuorin::ENGINE_MODE = 2;
    OpenSession(false);
    // The summoner has to belong to the client's player, as the session is opened from the
    // client's side.
    m_summoner->m_remotePlayerID = CLIENT_PLAYER;
    CGameEffect* find = Effect(CGameEffectFindFamiliar::OPCODE);
    find->m_targetPoint = CPoint(300, 300);
    ASSERT_EQ(Cast(find, m_summoner), 1);
    const std::vector<CMessageAddEffect*> sent = Queued<CMessageAddEffect>();
    ASSERT_EQ(sent.size(), 4u);
    // The same four effects go out with plain SEND when no session is open and the mode is 0.
    for (const CMessageAddEffect* message : sent)
        EXPECT_EQ(message->m_commType, CMessage::BROADCAST_FORCED);
}

TEST_F(Familiar, ARefusedOrSecondCallShowsItsLineEndsAndMakesNothing) {
    // The first case uses the protagonist, so only the present flag can stop it. The second clears
    // the flag and uses slot 1, which engine mode 0 turns away.
    struct {
        const char* name;
        bool present;
        bool protagonist;
        const char* line;
    } const cases[] = {
        {"a familiar is present", true, true, "A familiar is here"},
        {"not the protagonist", false, false, "Only the leader"},
    };
    CGameSprite* second = Member(1, CPoint(30, 30));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_game->m_bFamiliarPresent = c.present ? 1 : 0;
        CGameEffect* find = Effect(CGameEffectFindFamiliar::OPCODE);
        find->m_targetPoint = CPoint(300, 300);
        EXPECT_EQ(Cast(find, c.protagonist ? m_summoner : second), 1);
        EXPECT_EQ(find->m_done, 1);
        EXPECT_TRUE(m_game->m_lstFamiliars.IsEmpty());
        // Checked before HasLine, which would run the queued messages and leave this true in any
        // case.
        EXPECT_TRUE(Queued<CMessageAddEffect>().empty());
        EXPECT_TRUE(HasLine(c.line));
        // Each case must find its own line, not one left by the case before.
        ClearMessageLog();
    }
}

TEST_F(Familiar, ASummonerOutsideAnyAreaWaitsAndOneWithoutAFamiliarOfItsAlignmentEnds) {
    CGameEffect* waiting = Effect(CGameEffectFindFamiliar::OPCODE);
    CGameArea* area = m_summoner->m_pArea;
    // Without an area the effect returns 1 but isn't done, so it stays and can try again on a
    // later pass.
    m_summoner->m_pArea = nullptr;
    EXPECT_EQ(Cast(waiting, m_summoner), 1);
    EXPECT_EQ(waiting->m_done, 0);
    m_summoner->m_pArea = area;

    // Alignment 0 has no familiar, which ends the call for good, unlike the missing area above.
    m_summoner->m_typeAI.m_alignment = 0;
    CGameEffect* unaligned = Effect(CGameEffectFindFamiliar::OPCODE);
    EXPECT_EQ(Cast(unaligned, m_summoner), 1);
    EXPECT_EQ(unaligned->m_done, 1);
    EXPECT_TRUE(m_game->m_lstFamiliars.IsEmpty());
    EXPECT_TRUE(Queued<CMessageAddEffect>().empty());
}

TEST_F(Familiar, AMissingOrUnsafeFamiliarFileMakesNoCreatureAndTheCallEnds) {
    // Known to the resource table, but no name that could stand as a file name.
    ServeCreature("../CAT", 5, "Bad");
    // NOSUCH fails because nothing serves it. ../CAT is served, so only the check of the name can
    // stop it.
    for (const char* name : {"NOSUCH", "../CAT"}) {
        SCOPED_TRACE(name);
        m_game->m_familiarResRefs[LAWFUL_GOOD] = name;
        CGameEffect* find = Effect(CGameEffectFindFamiliar::OPCODE);
        EXPECT_EQ(Cast(find, m_summoner), 1);
        EXPECT_EQ(find->m_done, 1);
        EXPECT_TRUE(m_game->m_lstFamiliars.IsEmpty());
        EXPECT_TRUE(Queued<CMessageAddEffect>().empty());
    }
}

TEST_F(Familiar, The25TablesNameTheFamiliarBySixCharactersAndTwentyFive) {
    struct {
        const char* name;
        const char* expected;
    } const names[] = {{"CAT", "CAT25"}, {"FAMCAT", "FAMCAT25"}, {"FAMCATX", "FAMCAT25"}, {"FAMCATXY", "FAMCAT25"}};
    for (const auto& n : names)
        EXPECT_STREQ(CGameEffectFindFamiliar::Name25(n.name), n.expected) << n.name;

    m_game->m_bFamiliarTables25 = 1;
    // Neither FAMCATXY nor a longer form of it is served, so the familiar can only come from the
    // shortened name.
    m_game->m_familiarResRefs[LAWFUL_GOOD] = "FAMCATXY";
    ServeCreature("FAMCAT25", 8, "Cat25");
    CGameEffect* find = Effect(CGameEffectFindFamiliar::OPCODE);
    ASSERT_EQ(Cast(find, m_summoner), 1);
    ASSERT_NE(TheFamiliar(), nullptr);
    EXPECT_EQ(TheFamiliar()->m_resRef, CResRef("FAMCAT25"));
    const std::vector<CMessageAddEffect*> sent = Queued<CMessageAddEffect>();
    ASSERT_EQ(sent.size(), 4u);
    // The fourth message is the familiar block. Its m_param1 is 0 for a familiar made under the
    // plain tables, which leaves the upgrade open.
    EXPECT_EQ(sent[3]->m_effect->m_param1, CGameEffectFindFamiliar::TABLES25_DONE)
        << "a familiar made in its 25 form needs no upgrade";
}

TEST_F(Familiar, AnExtraFamiliarOfTheLevelIsDrawnOnceAndLeavesThePoolOnEveryMachine) {
    ServeCreature("FAMOWL", 10, "Owl");
    // Level 0 counts as 1: level index 0.
    m_game->m_familiarExtras[LAWFUL_GOOD][0] = {CResRef("FAMOWL")};
    CString name;
    // Drawing a name also takes it out of the pool, so the next draw with the same arguments falls
    // back to FAMCAT.
    m_game->GetFamiliar(0, ALIGN_LAWFUL_GOOD, name);
    EXPECT_STREQ(name, "FAMOWL");
    EXPECT_TRUE(m_game->m_familiarExtras[LAWFUL_GOOD][0].empty());
    m_game->GetFamiliar(0, ALIGN_LAWFUL_GOOD, name);
    EXPECT_STREQ(name, "FAMCAT") << "an empty pool gives the alignment's default";
    // The name still holds FAMCAT from the draw before, so this also shows that a bad alignment
    // clears it.
    m_game->GetFamiliar(5, 0x44, name);
    EXPECT_TRUE(name.IsEmpty()) << "0x44 is no alignment of the nine";

    // The other machines' message takes the same entry out of their pool.
    m_game->m_familiarExtras[LAWFUL_GOOD][8] = {CResRef("FAMOWL"), CResRef("FAMBAT")};
    // Run is called directly, without the network. FAMBAT shares the pool to show that only the
    // named entry goes.
    CMessageFamiliarRemoveResRef(CResRef("FAMOWL"), LAWFUL_GOOD, 8, -1, -1).Run();
    ASSERT_EQ(m_game->m_familiarExtras[LAWFUL_GOOD][8].size(), 1u);
    EXPECT_EQ(m_game->m_familiarExtras[LAWFUL_GOOD][8][0], CResRef("FAMBAT"));
}

// One creature is tried as ally, as stranger and as duplicate in turn, so each answer depends only
// on the lists it is in at that moment.
TEST_F(Familiar, TheFamiliarListTakesNoPartyMemberAllyOrFamiliarTwice) {
    CGameSprite* stranger = Creature(CPoint(40, 40));
    EXPECT_EQ(m_game->AddCharacterToFamiliars(m_summoner->m_id), 0);
    m_game->AddCharacterToAllies(stranger->m_id);
    EXPECT_EQ(m_game->AddCharacterToFamiliars(stranger->m_id), 0);
    m_game->m_allies.RemoveAll();
    EXPECT_EQ(m_game->AddCharacterToFamiliars(stranger->m_id), 1);
    EXPECT_EQ(m_game->AddCharacterToFamiliars(stranger->m_id), 0);
    EXPECT_EQ(m_game->m_lstFamiliars.GetCount(), 1);
}

// Puts a familiar straight into the list without a call, so no binding messages are queued and the
// present flag stays unset until a test or a block sets it.
class FamiliarBlock : public Familiar {
  protected:
    void SetUp() override {
        Familiar::SetUp();
        m_familiar = Creature(CPoint(20, 20), CAIObjectType::EA_FAMILIAR);
        // Set by hand because this creature isn't read from a file; the upgrade works out the 25
        // name from it.
        m_familiar->m_resRef = "FAMCAT";
        m_game->AddCharacterToFamiliars(m_familiar->m_id);
    }
    // The marker text keeps a token that was never set apart from one set to an empty name.
    static std::string Token() {
        CString value;
        if (!g_pKorvanQuorin->m_cTlkTable.m_tokens.Lookup(CVanGame::TOKEN_FAMILIAR_SUMMONER, value)) return "(unset)";
        return std::string(static_cast<const char*>(value));
    }
    CGameSprite* m_familiar = nullptr;
};

TEST_F(FamiliarBlock, ALivingFamiliarSetsThePresentFlagAndTheSummonersTokenOnce) {
    CGameEffect* block = Effect(CGameEffectFamiliarBlock::OPCODE, 0, 0);
    EXPECT_EQ(Cast(block, m_familiar), 1);
    EXPECT_EQ(block->m_done, 0);
    // The token is written while the effect is applied. The flag and slot change only when the
    // queued message runs, which is why they are checked after Pump.
    EXPECT_EQ(Token(), "Ann");
    ASSERT_EQ(Queued<CMessageSetFamiliarSummoner>().size(), 1u);
    EXPECT_EQ(Queued<CMessageSetFamiliarSummoner>()[0]->m_dead, 0);
    EXPECT_EQ(Queued<CMessageSetFamiliarSummoner>()[0]->GetCommType(), CMessage::BROADCAST_FORCED);
    Pump();
    EXPECT_EQ(m_game->m_bFamiliarPresent, 1);
    EXPECT_EQ(m_game->m_nFamiliarSummonerSlot, 0);

    // The flag is now 1 and the slot 0, the same as the block would report, so nothing is sent.
    // Without that comparison each pass would broadcast again.
    EXPECT_EQ(block->ApplyEffect(m_familiar), 1);
    EXPECT_TRUE(Queued<CMessageSetFamiliarSummoner>().empty()) << "the state already matches";
}

TEST_F(FamiliarBlock, OnLoadChecksTheFamiliarAtOnce) {
    CGameSprite* second = Member(4, CPoint(30, 30));
    (void)second;
    CGameEffect* block = Effect(CGameEffectFamiliarBlock::OPCODE, 0, 4);
    // Stored by hand rather than through Cast, which would apply the effect and hide whether
    // OnLoad does the check.
    m_effects.emplace_back(block);
    block->OnLoad(m_familiar);
    EXPECT_EQ(Token(), "Bo");
    Pump();
    EXPECT_EQ(m_game->m_bFamiliarPresent, 1);
    EXPECT_EQ(m_game->m_nFamiliarSummonerSlot, 4);
}

TEST_F(FamiliarBlock, ADeadFamiliarClearsThePresentFlagAndItsBlockLeavesTheList) {
    // Starts from the state a living familiar leaves behind, so that its death is a change worth
    // sending.
    m_game->m_bFamiliarPresent = 1;
    m_game->m_nFamiliarSummonerSlot = 0;
    m_familiar->m_generalState |= CGameSprite::STATE_DEAD;
    CGameEffect* block = Effect(CGameEffectFamiliarBlock::OPCODE, 0, 0);
    EXPECT_EQ(Cast(block, m_familiar), 1);
    EXPECT_EQ(block->m_done, 1);
    ASSERT_EQ(Queued<CMessageSetFamiliarSummoner>().size(), 1u);
    EXPECT_EQ(Queued<CMessageSetFamiliarSummoner>()[0]->m_dead, 1);
    Pump();
    EXPECT_EQ(m_game->m_bFamiliarPresent, 0);
    EXPECT_EQ(m_game->m_nFamiliarSummonerSlot, 0);

    // A new call is allowed again.
    CGameEffect* find = Effect(CGameEffectFindFamiliar::OPCODE);
    ASSERT_EQ(Cast(find, m_summoner), 1);
    // The dead familiar is still listed beside the new one: a new call depends on the present
    // flag, not on the list being empty.
    EXPECT_EQ(m_game->m_lstFamiliars.GetCount(), 2);
}

TEST_F(FamiliarBlock, ASlotOutsideThePartyNamesNoSummonerButTheStateIsStillSent) {
    CGameEffect* block = Effect(CGameEffectFamiliarBlock::OPCODE, 0, 9);
    EXPECT_EQ(Cast(block, m_familiar), 1);
    EXPECT_EQ(Token(), "(unset)");
    ASSERT_EQ(Queued<CMessageSetFamiliarSummoner>().size(), 1u);
    // The message carries the slot as the effect holds it, even though no member could be looked
    // up for the token.
    EXPECT_EQ(Queued<CMessageSetFamiliarSummoner>()[0]->m_slot, 9);
}

TEST_F(FamiliarBlock, The25UpgradeReplacesAStarNamedFamiliarWithItsEffectsAndTheOldOneLeaves) {
    m_game->m_bFamiliarTables25 = 1;
    // The star stands where the first letter was, and the upgrade puts an F there: *AMCAT becomes
    // FAMCAT, then FAMCAT25.
    m_familiar->m_resRef = "*AMCAT";
    ServeCreature("FAMCAT25", 8, "Cat25");
    // Not on a cell corner, so the check below shows that the replacement takes the exact spot
    // instead of being moved to a cell as a called familiar is.
    m_familiar->m_pos = CPoint(333, 222);
    CGameEffect* block = Effect(CGameEffectFamiliarBlock::OPCODE, 0, 0);
    // Both effects go straight into the creature's list and not into m_effects. The order matters,
    // as the inherited list is compared in order.
    m_familiar->m_timedEffects.AddTail(Effect(268));
    m_familiar->m_timedEffects.AddTail(block);
    EXPECT_EQ(block->ApplyEffect(m_familiar), 1);
    EXPECT_EQ(block->m_param1, CGameEffectFindFamiliar::TABLES25_DONE);
    EXPECT_EQ(m_familiar->m_bRemoveSelf, 1);

    // The old familiar is only marked for removal, so both are listed for now, with the new one at
    // the tail.
    ASSERT_EQ(m_game->m_lstFamiliars.GetCount(), 2);
    CGameSprite* upgraded = Find(m_game->m_lstFamiliars.GetTail());
    ASSERT_NE(upgraded, nullptr);
    EXPECT_EQ(upgraded->m_resRef, CResRef("FAMCAT25"));
    EXPECT_EQ(upgraded->m_pArea, m_area);
    EXPECT_EQ(upgraded->m_pos, CPoint(333, 222));
    EXPECT_EQ(upgraded->GetAIType()->m_enemyAlly, CAIObjectType::EA_FAMILIAR);
    std::vector<std::pair<int32_t, int32_t>> inherited;
    for (POSITION pos = upgraded->m_timedEffects.GetHeadPosition(); pos != nullptr;) {
        const CGameEffect* effect = upgraded->m_timedEffects.GetNext(pos);
        inherited.emplace_back(effect->m_opcode, effect->m_param1);
    }
    // The inherited block has m_param1 of 2, the done mark, so the new familiar won't try to
    // upgrade itself again.
    EXPECT_EQ(inherited, (std::vector<std::pair<int32_t, int32_t>>{{268, 0}, {196, 2}}));
    // The replacement is registered under the script name from its own file, so scripts can find
    // it.
    CVariable* named = m_game->m_namedCreatures.FindKey(CVariableHash::StoredName("Cat25"));
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->m_intValue, upgraded->m_id);

    // The upgrade is tried once.
    EXPECT_EQ(block->ApplyEffect(m_familiar), 1);
    EXPECT_EQ(m_game->m_lstFamiliars.GetCount(), 2);
}

TEST_F(FamiliarBlock, AnUpgradeWithoutItsCreatureFileKeepsTheOldFamiliar) {
    m_game->m_bFamiliarTables25 = 1;
    CGameEffect* block = Effect(CGameEffectFamiliarBlock::OPCODE, 0, 0);
    EXPECT_EQ(Cast(block, m_familiar), 1);
    // FAMCAT25 isn't served here, yet the block is marked done all the same, so the missing file
    // isn't looked for on every pass.
    EXPECT_EQ(block->m_param1, CGameEffectFindFamiliar::TABLES25_DONE);
    EXPECT_EQ(m_familiar->m_bRemoveSelf, 0);
    EXPECT_EQ(m_game->m_lstFamiliars.GetCount(), 1);
}

TEST_F(FamiliarBlock, InAMultiplayerGameTheSummonersPlayerIsOfferedAFamiliarThisMachineHolds) {
    OpenSession(true);
    // The host's familiar carries the identity the host's object table gives what it makes.
    m_familiar->m_remotePlayerID = HOST_PLAYER;
    m_familiar->m_remoteObjectID = m_familiar->m_id;
    m_summoner->m_remotePlayerID = CLIENT_PLAYER;
    // The offer needs the summoner's slot under another player's control while the familiar
    // belongs to this machine.
    m_game->m_multiplayerSettings.m_characterControllers[0] = CLIENT_PLAYER;
    CGameEffect* block = Effect(CGameEffectFamiliarBlock::OPCODE, 0, 0);
    EXPECT_EQ(Cast(block, m_familiar), 1);
    std::vector<std::string> offered;
    // Read from the sent messages rather than the queue, keeping the receiving player's name for
    // each control suggestion.
    for (const CSentMessage& sent : SentMessages())
        if (sent.m_data.size() > 3 && sent.m_data[2] == CKorvanMessage::MSG_SUBTYPE_OBJECT_CONTROL_SUGGESTION)
            offered.emplace_back(static_cast<const char*>(sent.m_sPlayer));
    EXPECT_EQ(offered, std::vector<std::string>{"client"});

    // A summoner this machine holds is offered nothing.
    ClearSentMessages();
    m_summoner->m_remotePlayerID = HOST_PLAYER;
    EXPECT_EQ(block->ApplyEffect(m_familiar), 1);
    for (const CSentMessage& sent : SentMessages())
        EXPECT_NE(sent.m_data[2], CKorvanMessage::MSG_SUBTYPE_OBJECT_CONTROL_SUGGESTION);
}

// Through the creature's own loading and effect pass.
class FamiliarOpcodes : public COpcodeHarness {
  protected:
    // The pump is inside the reader because loading and passes only queue the message; the flag
    // changes when it runs.
    COpcodeCheck Present(int64_t expected) {
        return Reads(
            "familiar present once the messages ran",
            [this](const COpcodeRun&) -> int64_t {
                Pump();
                return m_game->m_bFamiliarPresent;
            },
            expected);
    }
    // A creature file in the old form, whose 48-byte effects the reader hands OnLoad.
    static void WithBlock(CCreatureWriter& writer) {
        writer.m_header.m_stats.m_effectVersion = 0;
        // Uses the same timing the call gives the block it sends, so it isn't dropped as expired.
        writer.m_itemEffects.push_back(
            CreatureItemEffect(CGameEffectFamiliarBlock::OPCODE, CGameEffect::EFFECTTYPE_MORETHANPERMANENT));
    }
};

TEST_F(FamiliarOpcodes, AFamiliarReadFromItsFileAnnouncesItselfAtOnceAndItsBlockStaysWhileItLives) {
    // With no passes, only OnLoad can have announced the familiar. With two passes the block must
    // still be listed exactly once, neither ended nor doubled.
    RunTable({
        Row("read, before any pass", {}, {Present(1), Listed(CGameEffectFamiliarBlock::OPCODE, 1)})
            .Creature(WithBlock)
            .Passes(0),
        Row("after two passes", {}, {Present(1), Listed(CGameEffectFamiliarBlock::OPCODE, 1)})
            .Creature(WithBlock)
            .Passes(2),
    });
}
