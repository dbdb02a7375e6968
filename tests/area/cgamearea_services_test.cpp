// The services of an area other subsystems call: clairvoyance viewers, where a chase goes, the
// synchronisation counter, saving permission, area-wide effects, ground piles, the debug dump and
// clearing lingering projectiles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "CreatureWriter.h"
#include "LogCapture.h"
#include "MessageLogTest.h"
#include "TextResources.h"
#include "WorldTest.h"
#include "area/cgamecontainer.h"
#include "creature/citem.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect.h"
#include "fx/cprojectile_area.h"
#include "net/cmessagecreature.h"

namespace {

// An object that refuses saving with its own reason.
class CRefusingObject : public CGameAIBase {
  public:
    bool CanSaveGame(uint32_t& reason, int, int) override {
        reason = 777;
        return false;
    }
};

// An object that notes the time it was told was skipped.
class CTimedObject : public CGameAIBase {
  public:
    // Adds up over calls, so a test can tell a second skip of 100 that arrived (1000) from one
    // that did not (900).
    bool CompressTime(uint32_t ticks) override {
        m_skipped += ticks;
        return true;
    }
    uint32_t m_skipped = 0;
};

} // namespace

// Base for the area's services: a world with one loaded, unexplored area in slot 0 and no session
// until a test opens one. Tests put creatures in with Creature, add further areas with Loaded, and
// observe results through tiles, lists and queued messages.
class AreaServices : public CWorldTest {
  protected:
    void SetUp() override {
        CWorldTest::SetUp();
        ServeItem("FIST");
        ExploreArea(false);
    }

    CGameSprite* Creature(const CPoint& point, uint8_t specifics = 0, uint8_t list = CGameObject::LIST_FRONT) {
        CCreatureWriter writer;
        writer.m_header.m_stats.m_hitPoints = 10;
        writer.m_header.m_identity.m_specifics = specifics;
        const std::vector<uint8_t> image = writer.Build();
        auto* creature =
            new CGameSprite(image.data(), static_cast<int>(image.size()), 0, 0xFFFFFFFF, 0, 0, 0x7FFFFFFF, point, 0, 0);
        // A negative x keeps the creature out of any area, which the chase test needs for a
        // protagonist who is nowhere yet.
        if (point.x >= 0) {
            creature->AddToArea(m_area, point, 0, list);
            m_area->SortLists();
        }
        return creature;
    }
    uint16_t Tile(int x, int y) const { return m_area->m_visibility.GetTile(x, y); }
    // A second loaded area in slot, named name.
    CGameArea* Loaded(uint8_t slot, const char* name) {
        auto* area = new CGameArea(slot);
        area->m_resRef = name;
        // Nothing is read from a file here, so the loaded mark is set by hand and the area is
        // entered in the game's slots, where a search of the loaded areas can find it.
        area->m_bAreaLoaded = 1;
        m_game->m_gameAreas[slot] = area;
        return area;
    }
};

// -- Clairvoyance --

TEST_F(AreaServices, AViewerSeesAroundItsPointAndRevealsTheCreaturesThere) {
    CGameSprite* seer = Creature(CPoint(100, 100));
    CGameSprite* near = Creature(CPoint(1000, 1000));
    CGameSprite* far = Creature(CPoint(1600, 1000));
    // The viewer stands at the point given, not at the seer. The creature near is 20 away from it;
    // far is 600 to the side, beyond the range of 448, and so is not revealed.
    m_area->AddClairvoyanceObject(seer, CPoint(1000, 1020), 300);
    ASSERT_EQ(m_area->m_lClairvoyance.GetCount(), 1);
    const CGameAreaClairvoyanceEntry* entry = m_area->m_lClairvoyance.GetHead();
    EXPECT_EQ(entry->m_visibilityId, 0x7FFFFFFE);
    EXPECT_EQ(entry->m_range, 448);
    // Expiry is an absolute game time, not a countdown, so moving the clock is enough to make a
    // viewer due.
    EXPECT_EQ(entry->m_expiry, m_game->m_worldTimer.m_gameTime + 300);
    EXPECT_EQ(entry->m_creatureId, seer->m_id);
    EXPECT_NE(Tile(1000, 1020) & CVisibilityMap::VISIBILITY_MASK, 0);
    EXPECT_EQ(Tile(100, 100) & CVisibilityMap::VISIBILITY_MASK, 0);
    EXPECT_EQ(near->m_nVisibleCountdown, 8);
    EXPECT_NE(far->m_nVisibleCountdown, 8);
}

TEST_F(AreaServices, AnExpiringViewerRedrawsTheOneThatStays) {
    CGameSprite* seer = Creature(CPoint(100, 100));
    m_area->AddClairvoyanceObject(seer, CPoint(640, 640), 10);
    m_area->AddClairvoyanceObject(seer, CPoint(800, 640), 1000);
    // 20 ticks pass the first viewer's 10 but not the second's 1000.
    m_game->m_worldTimer.m_gameTime += 20;
    EXPECT_TRUE(m_area->KillOldClairvoyanceObjects());
    ASSERT_EQ(m_area->m_lClairvoyance.GetCount(), 1);
    // The first viewer's square covered this tile; the one that stays sees it again.
    EXPECT_NE(Tile(800, 640) & CVisibilityMap::VISIBILITY_MASK, 0);
    EXPECT_NE(Tile(700, 640) & CVisibilityMap::VISIBILITY_MASK, 0);
    // With a range of 448 the first viewer reached from 192 to 1088 and the second from 352 to
    // 1248. 300 lay in the first alone and goes dark; 700 and 800 lay in both, so clearing the
    // first must not take them from the second.
    EXPECT_EQ(Tile(300, 640) & CVisibilityMap::VISIBILITY_MASK, 0);
    EXPECT_FALSE(m_area->KillOldClairvoyanceObjects());
}

TEST_F(AreaServices, ACreaturesViewersAllGoAndTheLastFreesTheSightSlot) {
    CGameSprite* seer = Creature(CPoint(100, 100));
    CGameSprite* other = Creature(CPoint(200, 100));
    m_area->AddClairvoyanceObject(seer, CPoint(640, 640), 1000);
    m_area->AddClairvoyanceObject(seer, CPoint(1200, 640), 1000);
    // Viewers are matched by creature id, so a creature that owns none gets false and the seer's
    // two stay.
    EXPECT_FALSE(m_area->KillMyClairvoyanceObjects(other));
    EXPECT_TRUE(m_area->KillMyClairvoyanceObjects(seer));
    EXPECT_TRUE(m_area->m_lClairvoyance.IsEmpty());
    // Viewers share one id on the visibility map. It has to be given up when the last of them
    // goes, and not before, or the others would lose their sight.
    EXPECT_FALSE(m_area->m_visibility.IsCharacterIdOnMap(CGameArea::CLAIRVOYANCE_VIEWER_ID));
    EXPECT_EQ(Tile(1200, 640) & CVisibilityMap::VISIBILITY_MASK, 0);
}

TEST_F(AreaServices, ACreatureLeavingTheAreaTakesItsViewersAlong) {
    CGameSprite* seer = Creature(CPoint(100, 100));
    CGameSprite* other = Creature(CPoint(200, 100));
    m_area->AddClairvoyanceObject(seer, CPoint(640, 640), 1000);
    m_area->AddClairvoyanceObject(other, CPoint(1200, 640), 1000);
    // Leaving is enough: the test does not call KillMyClairvoyanceObjects itself, and the viewer
    // of the creature that stays is untouched.
    seer->RemoveFromArea();
    ASSERT_EQ(m_area->m_lClairvoyance.GetCount(), 1);
    EXPECT_EQ(m_area->m_lClairvoyance.GetHead()->m_creatureId, other->m_id);
}

TEST_F(AreaServices, APeersClairvoyanceIsCheckedBeforeItApplies) {
    CGameSprite* seer = Creature(CPoint(100, 100));
    // Ownership decides the first two cases: the same request is accepted from the client and
    // refused from the host.
    seer->m_remotePlayerID = CLIENT_PLAYER;
    struct Case {
        int32_t sender;
        int32_t creature;
        CPoint point;
        int duration;
        bool applied;
    } cases[] = {
        {CLIENT_PLAYER, seer->m_id, CPoint(500, 500), 300, true},
        {HOST_PLAYER, seer->m_id, CPoint(500, 500), 300, false},  // not the sender's creature
        {CLIENT_PLAYER, -1, CPoint(500, 500), 300, false},        // no creature
        {CLIENT_PLAYER, seer->m_id, CPoint(-5, 500), 300, false}, // outside the area
        {CLIENT_PLAYER, seer->m_id, CPoint(500, 99999), 300, false},
        {CLIENT_PLAYER, seer->m_id, CPoint(500, 500), 0, false}, // no time
        {CLIENT_PLAYER, seer->m_id, CPoint(500, 500), CGameArea::CLAIRVOYANCE_PEER_MAX_DURATION + 1, false},
    };
    for (const Case& c : cases) {
        CLogCapture log;
        // The viewer from the accepted case stays in the list, so growth is measured and not the
        // count itself.
        const int before = m_area->m_lClairvoyance.GetCount();
        EXPECT_EQ(m_area->AddClairvoyanceFromPeer(c.sender, c.creature, c.point, c.duration), c.applied)
            << c.sender << " " << c.point.x << "," << c.point.y << " " << c.duration;
        EXPECT_EQ(m_area->m_lClairvoyance.GetCount(), before + (c.applied ? 1 : 0));
        EXPECT_EQ(log.Lines().empty(), c.applied);
    }
}

// -- Chases and the synchronisation counter --

TEST_F(AreaServices, TheChaseGoesToTheProtagonistsAreaOrTheLastOtherLoadedArea) {
    CGameArea* second = Loaded(2, "AR0200");
    Loaded(5, "AR0500");
    CGameSprite* protagonist = Creature(CPoint(-1, -1));
    m_game->m_characterFixedOrder[0] = protagonist->m_id;
    // The protagonist is in no area, so the loaded areas in slots 2 and 5 compete and the later
    // slot wins.
    EXPECT_EQ(std::string(m_area->ChaseDestination()), "AR0500");
    protagonist->AddToArea(second, CPoint(10, 10), 0, CGameObject::LIST_FRONT);
    EXPECT_EQ(std::string(m_area->ChaseDestination()), "AR0200");
}

TEST_F(AreaServices, TheSynchronisationCounterRunsOnlyOnAClient) {
    // Started before a session is open. The twelve calls made alone and as host neither report nor
    // use anything up, as the client's results show.
    m_area->StartMPSynchCounter(1, 2);
    for (int i = 0; i < 6; ++i)
        EXPECT_FALSE(m_area->TestMPSynchCounter()) << "alone";
    OpenSession(true);
    for (int i = 0; i < 6; ++i)
        EXPECT_FALSE(m_area->TestMPSynchCounter()) << "hosting";
    OpenSession(false);
    std::vector<bool> results;
    for (int i = 0; i < 5; ++i)
        results.push_back(m_area->TestMPSynchCounter());
    // From a start of 1 and 2, three calls pass, the fourth reports once, and the counter then
    // rests at 0 and stays silent.
    EXPECT_EQ(results, (std::vector<bool>{false, false, false, true, false}));
    EXPECT_EQ(m_area->m_mpSynchCounter, 0);
}

// -- Saving permission --

TEST_F(AreaServices, SavingIsRefusedForTheFirstReasonThatHolds) {
    // Reasons are tried in a fixed order: area flag 0x1, flag 0x20 if the area is current and the
    // caller asks, combat if the caller asks, then the objects. The first row has all four and
    // gives the first reason; the second lacks 0x1 and gives the next; the fifth has neither flag
    // and gives the combat one; the seventh leaves the object's 777.
    struct Case {
        uint32_t flags;
        bool current;
        int askCurrent;
        int32_t combat;
        int askCombat;
        bool refusingObject;
        int allowed;
        uint32_t strref;
    } cases[] = {
        {0x1 | 0x20, true, 1, 5, 1, true, 0, 0xF00378},
        {0x20, true, 1, 5, 1, true, 0, 0xF00373},
        {0x20, true, 0, 0, 1, false, 1, 0xFFFFFFFF},  // not asked about the current area
        {0x20, false, 1, 0, 1, false, 1, 0xFFFFFFFF}, // loaded but not current
        {0, true, 1, 5, 1, true, 0, 0xF00379},
        {0, true, 1, 5, 0, false, 1, 0xFFFFFFFF}, // fights not asked about
        {0, true, 1, 0, 1, true, 0, 777},
        {0, true, 1, 0, 1, false, 1, 0xFFFFFFFF},
    };
    CGameArea* other = Loaded(3, "AR0300");
    for (const Case& c : cases) {
        m_area->m_header.m_areaFlags = c.flags;
        // m_area sits in slot 0; naming the other area's slot makes m_area loaded but not the
        // current one.
        m_game->m_visibleArea = c.current ? 0 : other->m_areaSlot;
        m_area->m_combatCounter = c.combat;
        m_area->m_battleSongCounter = -45;
        CRefusingObject* refusing = nullptr;
        if (c.refusingObject) refusing = Make<CRefusingObject>(CPoint(50, 50), CGameObject::LIST_BACK);
        uint32_t strref = 0;
        EXPECT_EQ(m_area->CanSaveGame(strref, c.askCurrent, c.askCombat), c.allowed) << c.flags;
        // Permission also writes the value: 0xFFFFFFFF replaces the 0 set above, so a caller must
        // go by the return value and not expect a 0 here.
        EXPECT_EQ(strref, c.strref) << c.flags;
        if (refusing != nullptr) {
            // Taken out again, or it would refuse in the rows that expect permission.
            refusing->RemoveFromArea();
            m_area->SortLists();
        }
    }
}

TEST_F(AreaServices, SkippedTimeEndsCombatAndReachesEveryListButInAGameOnlyOwnObjects) {
    CTimedObject* front = Make<CTimedObject>(CPoint(10, 10), CGameObject::LIST_FRONT);
    CTimedObject* back = Make<CTimedObject>(CPoint(10, 10), CGameObject::LIST_BACK);
    CTimedObject* flight = Make<CTimedObject>(CPoint(10, 10), CGameObject::LIST_FLIGHT);
    m_area->m_combatCounter = 40;
    m_area->CompressTime(900);
    EXPECT_EQ(m_area->m_combatCounter, 0);
    // One object in each of the three lists, 3 * 900 = 2700: a list left out would show in the
    // sum.
    EXPECT_EQ(front->m_skipped + back->m_skipped + flight->m_skipped, 2700u);
    // From here ownership matters: as host, this machine passes time to the object with
    // HOST_PLAYER (900 + 100) and leaves the client's at 900.
    OpenSession(true);
    front->m_remotePlayerID = HOST_PLAYER;
    back->m_remotePlayerID = CLIENT_PLAYER;
    flight->m_remotePlayerID = CLIENT_PLAYER;
    m_area->CompressTime(100);
    EXPECT_EQ(front->m_skipped, 1000u);
    EXPECT_EQ(back->m_skipped, 900u);
}

// -- Area-wide effects --

TEST_F(AreaServices, AreaEffectsReachTheFrontListWithItsLeaveOuts) {
    CGameSprite* member = Creature(CPoint(100, 100));
    CGameSprite* familiar = Creature(CPoint(150, 100));
    CGameSprite* stranger = Creature(CPoint(200, 100), 9);
    CGameSprite* left = Creature(CPoint(250, 100), 9);
    Creature(CPoint(300, 100), 0, CGameObject::LIST_BACK); // where the dead lie
    // Membership is entered by hand in the order, the portraits and the count, and the familiar in
    // its own list, so that the leave-out has both to find.
    m_game->m_characterFixedOrder[0] = member->m_id;
    m_game->m_characterPortraits[0] = member->m_id;
    m_game->m_nCharacters = 1;
    m_game->m_lstFamiliars.AddTail(familiar->m_id);
    CGameEffect effect;
    const auto targets = [&](int party, int matchSpecifics, CGameObject* except) {
        // Messages from the creature set-up or an earlier call must go first, since the queue is
        // read whole.
        DropMessages();
        m_area->ApplyEffect(&effect, party, matchSpecifics, 9, except);
        std::vector<int32_t> ids;
        for (CMessageAddEffect* message : Queued<CMessageAddEffect>()) {
            EXPECT_EQ(message->m_callerId, message->m_targetId);
            ids.push_back(message->m_targetId);
        }
        std::sort(ids.begin(), ids.end());
        return ids;
    };
    const auto sorted = [](std::vector<int32_t> ids) {
        std::sort(ids.begin(), ids.end());
        return ids;
    };
    EXPECT_EQ(targets(0, 0, nullptr), sorted({member->m_id, familiar->m_id, stranger->m_id, left->m_id}));
    // Setting party to 1 leaves the party out rather than picking it: member and familiar drop
    // away, left is the exception passed in, and stranger remains.
    EXPECT_EQ(targets(1, 0, left), sorted({stranger->m_id}));
    // matchSpecifics narrows the targets to creatures whose specifics equal the 9 passed in.
    EXPECT_EQ(targets(0, 1, nullptr), sorted({stranger->m_id, left->m_id}));
}

// In an arena game only one's own characters count as the party: another player's members are
// hit too, and the effect for a member that player's machine controls goes there on the wire,
// where it reaches the member. Outside the arena the party is left out whoever controls it.
TEST_F(AreaServices, InTheArenaAnotherPlayersCharactersReceiveTheAreaEffect) {
    OpenSession(true);
    CGameSprite* own = Creature(CPoint(100, 100));
    CGameSprite* theirs = Creature(CPoint(150, 100));
    own->m_remotePlayerID = HOST_PLAYER;
    theirs->m_remotePlayerID = CLIENT_PLAYER;
    theirs->m_remoteObjectID = 0x00040001;
    m_game->m_characterPortraits[0] = own->m_id;
    m_game->m_characterPortraits[1] = theirs->m_id;
    m_game->m_nCharacters = 2;
    // The opcode's own class, as the factory makes it: the area hands each target a copy.
    Item_effect_st block;
    CGameEffect::ClearItemEffect(&block, 99);
    std::unique_ptr<CGameEffect> effect(CGameEffect::DecodeEffect(&block, CPoint(0, 0), -1, CPoint(0, 0), -1));
    effect->m_timing = CGameEffect::EFFECTTYPE_PERMANENT;
    // The effect messages that left for other machines.
    const auto sentEffects = [this] {
        std::vector<CSentMessage> found;
        // The length is checked before the type and subtype bytes are read, since a shorter
        // message would not have them.
        for (const CSentMessage& out : SentMessages())
            if (out.m_data.size() >= 3 && out.m_data[1] == CMessage::MSG_TYPE_CMESSAGE &&
                out.m_data[2] == CMessageAddEffect::MSG_SUBTYPE)
                found.push_back(out);
        return found;
    };

    // Outside the arena both members are party, so the call neither sends nor queues an effect.
    m_game->m_bArenaCampaign = 0;
    m_area->ApplyEffect(effect.get(), 1, 0, 0, nullptr);
    EXPECT_TRUE(sentEffects().empty());
    EXPECT_TRUE(Queued<CMessageAddEffect>().empty());

    m_game->m_bArenaCampaign = 1;
    m_area->ApplyEffect(effect.get(), 1, 0, 0, nullptr);
    EXPECT_TRUE(Queued<CMessageAddEffect>().empty()) << "the host's own member is left out";
    const std::vector<CSentMessage> sent = sentEffects();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(std::string(sent[0].m_sPlayer), "client");

    // The client's machine: it controls the member and knows it by the pair sent.
    OpenSession(false);
    // Without this entry the player and object number in the message could not be turned back into
    // the local member.
    m_game->m_remoteObjectArray.Add(CLIENT_PLAYER, theirs->m_remoteObjectID, theirs->m_id, 0);
    const int before = theirs->m_timedEffects.GetCount();
    // Built with -1 for its ids, so the right target afterwards can only have come from the bytes.
    auto* arrived = new CMessageAddEffect(nullptr, CMessage::SEND, 0, -1, -1);
    ASSERT_TRUE(
        arrived->UnmarshalMessage(sent[0].m_data.data(), static_cast<uint32_t>(sent[0].m_data.size()), HOST_PLAYER));
    EXPECT_EQ(arrived->m_targetId, theirs->m_id);
    m_app->m_cMessageHandler.AddMessage(arrived, 1);
    // AddMessage only queues; the effect is on the member after Pump has run the queue.
    Pump();
    EXPECT_EQ(theirs->m_timedEffects.GetCount(), before + 1);
}

// -- Ground piles --

class GroundPiles : public AreaServices {
  protected:
    void SetUp() override {
        AreaServices::SetUp();
        for (const char* name : {"GEM", "BOLT", "RING"})
            ServeItem(name);
    }
    // An empty list still creates the pile, which the tests use to show that empty piles are
    // passed over. The lists are sorted at the end so that the new pile is in them.
    CGameContainer* Pile(const CPoint& point, std::initializer_list<const char*> items) {
        CGameObject* object = nullptr;
        CGameObjectArray::GetShare(m_area->GetGroundPile(point), &object);
        auto* pile = static_cast<CGameContainer*>(object);
        for (const char* name : items)
            pile->PlaceItemInBlankSlot(new CItem(CResRef(name), 1, 0, 0, 0, 0));
        m_area->SortLists();
        return pile;
    }
    static std::vector<std::string> Items(const CGameContainer* pile) {
        std::vector<std::string> names;
        for (POSITION pos = pile->m_lstItems.GetHeadPosition(); pos != nullptr;) {
            const CItem* item = pile->m_lstItems.GetNext(pos);
            // An entry may be null, a blank slot; names are sorted afterwards so that slot order
            // does not matter.
            if (item != nullptr) names.emplace_back(static_cast<const char*>(item->m_cResRef.GetResRefStr()));
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    static std::vector<CGameContainer*> Containers(CGameArea* area) {
        // Sorting first brings objects added since the last sort into the back list, where the
        // piles lie.
        area->SortLists();
        std::vector<CGameContainer*> found;
        for (POSITION pos = area->m_lVertSortBack.GetHeadPosition(); pos != nullptr;) {
            CGameObject* object = nullptr;
            CGameObjectArray::GetShare(area->m_lVertSortBack.GetNext(pos), &object);
            if (object != nullptr && object->GetObjectType() == CGameObject::TYPE_CONTAINER)
                found.push_back(static_cast<CGameContainer*>(object));
        }
        return found;
    }
};

TEST_F(GroundPiles, TwoPilesSentToOnePointMakeOneNewPileWithBothPilesItems) {
    CGameArea* destination = Loaded(1, "AR0200");
    // The bare area was not read from a file, so a uniform search map of 100 by 100 cells is
    // given; the target point falls in cell 50, 50.
    destination->m_searchBitmap.SetPixels(destination, std::vector<uint8_t>(100 * 100, 1).data(), 100, 100, 4);
    Pile(CPoint(100, 100), {"GEM", "BOLT"});
    Pile(CPoint(400, 300), {"RING"});
    Pile(CPoint(600, 300), {});
    EXPECT_TRUE(m_area->CopyGroundPilesTo("AR0200", CPoint(808, 606)));
    const std::vector<CGameContainer*> piles = Containers(destination);
    ASSERT_EQ(piles.size(), 1u);
    EXPECT_EQ(Items(piles[0]), (std::vector<std::string>{"BOLT", "GEM", "RING"}));
    // The first pile's box moved to the point.
    EXPECT_EQ(piles[0]->m_rBounding, CRect(800, 600, 815, 611));
    EXPECT_EQ(Containers(m_area).size(), 3u); // the piles here stay
}

TEST_F(GroundPiles, AnUnloadedAreaKeepsOnlyTheLastCallsPiles) {
    Pile(CPoint(100, 100), {"GEM"});
    Pile(CPoint(400, 300), {"RING", "BOLT"});
    Pile(CPoint(600, 300), {});
    // False means the area is not loaded: the piles are kept in the game instead of placed,
    // together with the area's name and point.
    EXPECT_FALSE(m_area->CopyGroundPilesTo("ar9000", CPoint(5, 6)));
    EXPECT_FALSE(m_area->CopyGroundPilesTo("ar9100", CPoint(7, 8)));
    // The second call replaced the first one's name, point and piles; the name is held in
    // capitals.
    EXPECT_EQ(std::string(m_game->m_transitionPilesArea), "AR9100");
    EXPECT_EQ(m_game->m_transitionPilesPoint, CPoint(7, 8));
    ASSERT_EQ(m_game->m_transitionPiles.size(), 2u); // the empty pile is not carried
    EXPECT_EQ(m_game->m_transitionPiles[0].m_items.size() + m_game->m_transitionPiles[1].m_items.size(), 3u);
}

// Held for an unloaded area with a point, the piles are placed when that area loads: the first
// moved to the point, the second joining it there. Piles held for another area stay held.
TEST_F(GroundPiles, HeldPilesJoinAtThePointWhenTheirAreaLoads) {
    Pile(CPoint(100, 100), {"GEM", "BOLT"});
    Pile(CPoint(400, 300), {"RING"});
    ASSERT_FALSE(m_area->CopyGroundPilesTo("ar0300", CPoint(808, 606)));
    CGameArea* other = Loaded(2, "AR0400");
    other->PlaceTransitionPiles();
    EXPECT_TRUE(Containers(other).empty());
    EXPECT_EQ(m_game->m_transitionPiles.size(), 2u);

    // Created after the copy: had it been loaded earlier, CopyGroundPilesTo would have placed the
    // piles at once instead of holding them.
    CGameArea* destination = Loaded(1, "AR0300");
    destination->m_searchBitmap.SetPixels(destination, std::vector<uint8_t>(100 * 100, 1).data(), 100, 100, 4);
    destination->PlaceTransitionPiles();
    const std::vector<CGameContainer*> piles = Containers(destination);
    ASSERT_EQ(piles.size(), 1u);
    EXPECT_EQ(Items(piles[0]), (std::vector<std::string>{"BOLT", "GEM", "RING"}));
    EXPECT_EQ(piles[0]->m_rBounding, CRect(800, 600, 815, 611));
    EXPECT_TRUE(m_game->m_transitionPiles.empty());
    destination->PlaceTransitionPiles(); // nothing held any more
    EXPECT_EQ(Containers(destination).size(), 1u);
}

TEST_F(GroundPiles, EmptyPilesAreNeitherCopiedNorDeleted) {
    CGameContainer* full = Pile(CPoint(100, 100), {"GEM"});
    CGameContainer* empty = Pile(CPoint(600, 300), {});
    // Deletion is a mark at this point: m_bRemoveMe is set and the pile itself is still readable.
    m_area->DeleteGroundPiles();
    EXPECT_EQ(full->m_bRemoveMe, 1);
    EXPECT_EQ(empty->m_bRemoveMe, 0);
}

// -- The debug dump and clearing the air --

TEST_F(AreaServices, TheDebugDumpDescribesTheArea) {
    m_area->m_header.m_areaType = 0x18 | 0x1;
    m_area->m_header.m_rainProbability = 30;
    auto* entrance = new CAreaFileCharacterEntryPoint{};
    std::memcpy(entrance->m_name, "Gate", 4);
    entrance->m_posX = 10;
    entrance->m_posY = 20;
    m_area->m_entryPoints.AddTail(entrance);
    const std::vector<CString> lines = m_area->DebugDumpLines("label");
    std::vector<std::string> text;
    for (const CString& line : lines)
        text.emplace_back(static_cast<const char*>(line));
    EXPECT_EQ(text, (std::vector<std::string>{"DEBUG DUMP: CGameArea", "label", "Name: AR0100", "Outdoor: TRUE",
                                              "Day/Night: FALSE", "Extended Night: FALSE", "Weather: FALSE",
                                              "Area Type: CITY", "Rain Probability: 30%", "Snow Probability: 0%",
                                              "Fog Probability: 0%", "Lightning Probability: 0%",
                                              "    Entry Point: x=10, y=20, Scriptname=Gate"}));
    StartMessageLog(*m_game);
    // The second argument decides whether the lines go to the message log; 0 keeps them out, 1
    // sends the same lines DebugDumpLines returns.
    m_area->DebugDump("label", 0);
    EXPECT_TRUE(MessageLogLines().empty());
    m_area->DebugDump("label", 1);
    EXPECT_EQ(MessageLogLines(), text);
}

TEST_F(AreaServices, CleanAirRemovesTheListedProjectileKindsOnly) {
    // A lingering area projectile (kind 3, lying on the ground) of that projectile number - 1.
    std::string bytes(CProjectileArea::AREA_PART_SIZE, '\0');
    const uint16_t areaKind = CProjectileArea::KIND_AREA;
    std::memcpy(&bytes[0x08], &areaKind, 2);
    CTextResources::Serve("CLOUD", CProjectileArea::RESOURCE_TYPE, bytes);
    const auto projectile = [this](uint16_t kind) {
        CAreaFileProjectileObject record{};
        std::memcpy(record.m_projectile, "CLOUD", 5);
        record.m_posX = 100;
        record.m_posY = 100;
        // The record stores the projectile number plus one, so 41 is written as 42.
        record.m_missileIndex = static_cast<uint16_t>(kind + 1);
        CProjectileArea* made = CProjectileArea::CreateObject(m_area, &record, nullptr, 0, 0);
        EXPECT_NE(made, nullptr);
        m_area->SortLists();
        return made != nullptr ? made->m_id : -1;
    };
    const int32_t listed = projectile(41);
    const int32_t other = projectile(42);
    Serve2DA("CLEARIT", "2DA V1.0\n0\n   KIND\nA  41\n");
    CLogCapture log;
    // A table that cannot be found makes the call return 0 and leaves a line in the log.
    EXPECT_EQ(m_area->CleanAir(CResRef("NOTABLE")), 0);
    EXPECT_FALSE(log.Lines().empty());
    EXPECT_EQ(m_area->CleanAir(CResRef("CLEARIT")), 1);
    m_area->SortLists();
    CGameObject* object = nullptr;
    EXPECT_NE(CGameObjectArray::GetShare(listed, &object), CGameObjectArray::SUCCESS);
    EXPECT_EQ(CGameObjectArray::GetShare(other, &object), CGameObjectArray::SUCCESS);
}
