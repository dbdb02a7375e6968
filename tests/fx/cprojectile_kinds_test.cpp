/*
 * Decodes projectiles by number, fires them in a small test area and steps them by hand, checking
 * kind, path, drawing, lifetime and who is given which effects. The fixture first serves small
 * tables, projectile files and pictures, so that speeds, frame counts and sizes are known numbers
 * in the expectations. Deliveries are read from the queue of effect messages, which builds up
 * until DropMessages clears it. A fired projectile frees itself when it ends, so the tests keep
 * its id and ask the object array whether it still stands. Tests that loop over cases clear the
 * queue or the area between rounds wherever leftovers would be counted again.
 */
#include "../object/ActionTest.h"
#include "ImageWriters.h"
#include "ProjectileWriter.h"
#include "RecordingView.h"
#include "area/cgametrigger.h"
#include "area/cpathsearch.h"
#include "area/csearchbitmap.h"
#include "creature/cobjectmarker.h"
#include "effect/cgameeffect.h"
#include "fx/cprojectile.h"
#include "fx/cprojectile_kinds.h"
#include "fx/cprojectile_looks.h"
#include "fx/cvefvidcell.h"
#include "fx/cvisualeffect.h"
#include "net/cmessagecreature.h"
#include "object/cgameobjectarray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr int KINDS_PRO_TYPE = 1021;
constexpr int KINDS_BAM_TYPE = 1000;
// Numbers served through the lists: the missile of the volleys (37), the storm's link (23), a
// visual-effect traveller, a chain of volley resources going down to a plain flyer, a ray.
constexpr uint16_t MISSILE = 37;
constexpr uint16_t LINK = 23;
constexpr uint16_t TRAVELLER = 40;
constexpr uint16_t VOLLEY_LOW = 50;  // a plain flyer
constexpr uint16_t VOLLEY_MID = 51;  // a volley resource
constexpr uint16_t VOLLEY_HIGH = 52; // a volley resource with jitter
constexpr uint16_t BAND_RAY = 53;    // kind 2 with extended bit 14
constexpr uint16_t SKY_AND_VOLLEY = 54;
constexpr uint16_t VOLLEY_AND_RAY = 55;

// Shared setup and helpers for all tests here. Decode yields an unfired projectile that the test
// must delete or fire; after Fire it belongs to the area and may be gone after any update.
class ProjectileKinds : public CActionTest {
  protected:
    void ServeRuleTables() override {
        CActionTest::ServeRuleTables();
        // Entries are keyed one below the number handed to DecodeProjectile, as m_projectileType
        // is: VOLLEY_MID is decoded as 51 but listed as 50. VOLLEY_LOW shares the name "MISSILE"
        // with number 37, so both load the same file.
        ServeIds("PROJECTL", CIdsWriter()
                                 .Entry(MISSILE - 1, "MISSILE")
                                 .Entry(VOLLEY_LOW - 1, "MISSILE")
                                 .Entry(VOLLEY_MID - 1, "VOLLEYM")
                                 .Entry(VOLLEY_HIGH - 1, "VOLLEYH")
                                 .Entry(BAND_RAY - 1, "BANDRAY")
                                 .Entry(SKY_AND_VOLLEY - 1, "SKYVOL")
                                 .Entry(VOLLEY_AND_RAY - 1, "VOLRAY")
                                 .Text());
        // The traveller's number is listed here and not in PROJECTL. That makes it an invisible
        // traveller whose m_travelEffect is the name in this table, "GLIMMER".
        ServeIds("VEFPROJ", CIdsWriter().Entry(TRAVELLER - 1, "GLIMMER").Text());
    }
    // The base setup has to run first, since the lines after it already use m_area.
    void SetUp() override {
        CActionTest::SetUp();
        // Ray copies on unseen squares are not drawn, so the whole area is explored before any
        // test counts what was drawn.
        ExploreArea(true);
        m_area->m_cVantorix.m_rectViewPort = CRect(0, 0, 640, 480);
        CProjectileFile missile;
        missile.animation = "SPMAGMIS";
        missile.fireSound = "MISSFIRE";
        missile.speed = 25;
        ServePro("MISSILE", missile);
        // Copying the missile keeps its fire sound and its speed of 25. Later tests rely on both:
        // "MISSFIRE" for VOLLEY_MID, and a jitter limit of 25 * 1024 for the children of
        // VOLLEY_HIGH.
        CProjectileFile volley = missile;
        volley.extended = CProjectile::EXTENDED_MULTI;
        ServePro("VOLLEYM", volley);
        volley.extended = CProjectile::EXTENDED_MULTI | CProjectile::EXTENDED_JITTER;
        ServePro("VOLLEYH", volley);
        // Starts from a fresh file and not from the missile, so the three resources built from it
        // have no fire sound; the factory table expects an empty one for each.
        CProjectileFile band;
        band.animation = "spscoric";
        band.extended = CProjectile::EXTENDED_SCORCHER;
        band.directions = 5;
        ServePro("BANDRAY", band);
        // Two flags are set together here and in the next file to pin down which one wins. The
        // factory test expects the sky strike to beat the volley, and the volley to beat the ray.
        band.extended = CProjectile::EXTENDED_SKY_STRIKE | CProjectile::EXTENDED_MULTI;
        ServePro("SKYVOL", band);
        band.extended = CProjectile::EXTENDED_MULTI | CProjectile::EXTENDED_SCORCHER;
        ServePro("VOLRAY", band);
        // One direction of five frames 4 x 4 ("SPBOOM" plays them), five directions of one frame
        // 6 pixels wide and 30 high (a ray's speed: 20).
        ServeBam("SPBOOM", 1, 5, 4, 4);
        for (const char* name : {"SPMAGMIS", "ACOWG1", "SPFIREBL"})
            ServeBam(name, 1, 2, 4, 4);
        for (const char* name : {"spscoric", "SPBRNHND", "COLRSPRY", "SPLightB"})
            ServeBam(name, 5, 1, 6, 30);
    }
    // Builds a picture file from a single solid frame centred on its middle. Each sequence repeats
    // that frame's index, so ("SPBOOM", 1, 5, 4, 4) gives one sequence of five identical frames:
    // tests can count frames and sequences, but cannot tell frames apart by content.
    static void ServeBam(const char* name, int sequences, int frames, uint16_t width, uint16_t height) {
        CBamWriter bam;
        CBamFrame frame;
        frame.width = width;
        frame.height = height;
        frame.centerX = static_cast<int16_t>(width / 2);
        frame.centerY = static_cast<int16_t>(height / 2);
        frame.pixels.assign(static_cast<size_t>(width) * height, 1);
        const uint16_t f = bam.AddFrame(frame);
        for (int sequence = 0; sequence < sequences; ++sequence)
            bam.AddCycle(std::vector<uint16_t>(static_cast<size_t>(frames), f));
        // The string_view does not own its bytes, so they are held in a named local that outlives
        // the call to Serve.
        const CImageBytes bytes = bam.Build();
        Serve(name, KINDS_BAM_TYPE, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    static void ServePro(const char* name, const CProjectileFile& file) {
        const std::vector<unsigned char> bytes = file.Build();
        Serve(name, KINDS_PRO_TYPE, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    // A damage effect of the target type (9: it returns to its caster).
    static CGameEffect* Effect(int32_t targetType) {
        // The block is cleared for effect 12 and decoded with -1 for every point and id. Each call
        // makes a new effect, so no two projectiles are given the same one.
        Item_effect_st block;
        CGameEffect::ClearItemEffect(&block, 12);
        CGameEffect* effect = CGameEffect::DecodeEffect(&block, CPoint(-1, -1), -1, CPoint(-1, -1), -1);
        // Set after decoding, so that the requested target type replaces whatever the decoder
        // stored.
        effect->m_target = targetType;
        return effect;
    }
    std::vector<CMessageAddEffect*> Sent() const { return Queued<CMessageAddEffect>(); }
    // Ids come in queue order and repeats are kept. Comparing with a one-element vector therefore
    // checks both who was reached and that it happened once.
    std::vector<int32_t> Receivers() const {
        std::vector<int32_t> ids;
        for (CMessageAddEffect* message : Sent())
            ids.push_back(message->m_targetId);
        return ids;
    }
    int CountTo(int32_t id) const {
        int count = 0;
        for (int32_t receiver : Receivers())
            count += receiver == id ? 1 : 0;
        return count;
    }
    // Asks by id and not by pointer, because a projectile that has ended is freed and its pointer
    // must not be read. An id of -1 counts as not registered without a lookup.
    static bool Registered(int32_t id) {
        CGameObject* object = nullptr;
        return id != -1 && CGameObjectArray::GetShare(id, &object) == CGameObjectArray::SUCCESS;
    }
    // Updates until the projectile leaves the table: the update it left on, or -1.
    int UpdatesUntilGone(CProjectile* projectile, int limit) {
        // The id is copied before the first update, since the projectile may be freed inside
        // AIUpdate. Updates made by the test before this call are not counted, so callers add them
        // to the result themselves.
        const int32_t id = projectile->m_id;
        for (int update = 1; update <= limit; ++update) {
            projectile->AIUpdate();
            m_area->SortLists();
            if (!Registered(id)) return update;
        }
        return -1;
    }
    // Returns null when the number builds another kind, and deletes the projectile in that case so
    // that a failed test does not leak it. The number is the one-based one; without a caster the
    // decoder gets null.
    template <class T> T* Decode(uint16_t number, CGameAIBase* caster = nullptr) {
        CProjectile* projectile = CProjectile::DecodeProjectile(number, caster);
        auto* typed = dynamic_cast<T*>(projectile);
        if (typed == nullptr) delete projectile;
        return typed;
    }
};

// ---------------------------------------------------------------------------------------
// The factory

TEST_F(ProjectileKinds, TheFactoryRowsBuildTheirKindsWithTheirSounds) {
    // OTHER is the starting value, so a projectile that matches none of the classes fails the
    // comparison with its row.
    enum Kind { FIRE_HANDS, CONE, SPRAY, SCORCHER, NEW_SCORCHER, VOLLEY, STORM, TRAVELLER_KIND, FALL, SKY, OTHER };
    struct Case {
        uint16_t number;
        Kind kind;
        const char* fireSound;
    };
    const Case cases[] = {{22, FIRE_HANDS, "TRA_30"},
                          {25, CONE, "TRA_08"},
                          {26, CONE, "EFF_M20"},
                          {97, SPRAY, "TRA_05"},
                          {191, SCORCHER, "TRA_08"},
                          {68, VOLLEY, "TRA_22"},
                          {78, VOLLEY, "TRA_22"},
                          {81, STORM, ""},
                          {91, STORM, ""},
                          {79, TRAVELLER_KIND, ""},
                          {TRAVELLER, TRAVELLER_KIND, ""},
                          {189, FALL, "AMB_E42A"},
                          {BAND_RAY, NEW_SCORCHER, ""},
                          {VOLLEY_MID, VOLLEY, "MISSFIRE"},
                          {SKY_AND_VOLLEY, SKY, ""},
                          {VOLLEY_AND_RAY, VOLLEY, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        CProjectile* projectile = CProjectile::DecodeProjectile(c.number, nullptr);
        // All the casts are tried in order and a later match overwrites an earlier one. If a class
        // is ever derived from another in this list, the derived one has to be tested after its
        // base.
        Kind kind = OTHER;
        if (dynamic_cast<CProjectileFireHands*>(projectile) != nullptr) kind = FIRE_HANDS;
        if (dynamic_cast<CProjectileConeOfCold*>(projectile) != nullptr) kind = CONE;
        if (dynamic_cast<CProjectileColorSpray*>(projectile) != nullptr) kind = SPRAY;
        if (dynamic_cast<CProjectileScorcher*>(projectile) != nullptr) kind = SCORCHER;
        if (dynamic_cast<CProjectileNewScorcher*>(projectile) != nullptr) kind = NEW_SCORCHER;
        if (dynamic_cast<CProjectileMulti*>(projectile) != nullptr) kind = VOLLEY;
        if (dynamic_cast<CProjectileLightningStorm*>(projectile) != nullptr) kind = STORM;
        if (dynamic_cast<CProjectileInvisibleTravelling*>(projectile) != nullptr) kind = TRAVELLER_KIND;
        if (dynamic_cast<CProjectileFall*>(projectile) != nullptr) kind = FALL;
        if (dynamic_cast<CProjectileSkyStrikeBAM*>(projectile) != nullptr) kind = SKY;
        EXPECT_EQ(c.kind, kind);
        EXPECT_EQ(CResRef(c.fireSound), projectile->m_fireSound);
        // The stored type is one below the decoded number: 22 gives 21.
        EXPECT_EQ(c.number - 1, projectile->m_projectileType);
        // It was not fired, so no area holds it and the test frees it.
        delete projectile;
    }
}

// Checks the values the factory writes into each kind after building it, colours, cone sizes,
// speeds, sounds and children, on projectiles that are never fired.
TEST_F(ProjectileKinds, TheRowsSetTheirKindsValues) {
    auto* cone = Decode<CProjectileConeOfCold>(26);
    ASSERT_NE(nullptr, cone);
    EXPECT_EQ(CVidPalette::FIRE_NORMAL, cone->m_colorRanges[0]);
    EXPECT_EQ(1, cone->m_bUseHeight);
    // These 23 and 50, and the spray's 45 and 70 below, are the sizes that the triangle test
    // passes to ConeTriangle by hand. If a row changes, those cases have to follow.
    EXPECT_EQ(23, cone->m_coneSide);
    EXPECT_EQ(50, cone->m_coneForward);
    delete cone;
    cone = Decode<CProjectileConeOfCold>(25);
    EXPECT_EQ(71, cone->m_colorRanges[0]);
    delete cone;
    auto* spray = Decode<CProjectileColorSpray>(97);
    EXPECT_EQ(45, spray->m_coneSide);
    EXPECT_EQ(70, spray->m_coneForward);
    delete spray;
    auto* ray = Decode<CProjectileScorcher>(191);
    EXPECT_EQ(20, ray->m_speed) << "two thirds of the 30-pixel frame";
    delete ray;
    auto* fall = Decode<CProjectileFall>(189);
    EXPECT_EQ(40, fall->m_speed);
    EXPECT_EQ(CResRef("AMB_E42A"), fall->m_arrivalSound);
    delete fall;
    // Numbers from 68 up carry one missile more each: 68 - 67 = 1 child, 78 - 67 = 11.
    for (uint16_t number : {68, 78}) {
        auto* volley = Decode<CProjectileMagicMissileMulti>(number);
        ASSERT_NE(nullptr, volley);
        EXPECT_EQ(number - 67, volley->m_children.GetCount());
        EXPECT_EQ(MISSILE - 1, volley->m_children.GetHead()->m_projectileType);
        delete volley; // its unfired children with it (the leak check)
    }
    auto* traveller = Decode<CProjectileInvisibleTravelling>(TRAVELLER);
    EXPECT_EQ(CString("GLIMMER"), traveller->m_travelEffect);
    EXPECT_EQ(0, traveller->m_bVisible);
    delete traveller;
    // Number 79 has no name in the served VEFPROJ table, so it is still a traveller but with an
    // empty travel effect.
    traveller = Decode<CProjectileInvisibleTravelling>(79);
    EXPECT_TRUE(traveller->m_travelEffect.IsEmpty());
    delete traveller;
    // A ray whose animation is missing still moves at least a pixel a copy.
    CProjectileScorcher blind(CResRef("NOSUCH"));
    EXPECT_EQ(1, blind.m_speed);
}

// The hunted side is fixed while decoding, from the caster's own side, so the storm need not be
// fired. The two middle rows are the edges: EA_NOTEVIL still hunts the evil side, and
// EA_EVILCUTOFF already hunts the other.
TEST_F(ProjectileKinds, AStormHuntsTheOtherSideOfItsCaster) {
    struct Case {
        uint8_t casterSide;
        uint8_t hunted;
    } cases[] = {{CAIObjectType::EA_PC, CAIObjectType::EA_EVILCUTOFF},
                 {CAIObjectType::EA_NOTEVIL, CAIObjectType::EA_EVILCUTOFF},
                 {CAIObjectType::EA_EVILCUTOFF, CAIObjectType::EA_NOTEVIL},
                 {CAIObjectType::EA_ENEMY, CAIObjectType::EA_NOTEVIL}};
    for (const Case& c : cases) {
        CGameSprite* caster = MakeCreature(CPoint(10, 10), c.casterSide);
        CProjectile* storm = CProjectile::DecodeProjectile(81, caster);
        // The side is a byte, and without the cast to int it would be printed as a character.
        EXPECT_EQ(c.hunted, storm->GetTargetType().m_enemyAlly) << int(c.casterSide);
        delete storm;
    }
}

// ---------------------------------------------------------------------------------------
// Simple kinds

TEST_F(ProjectileKinds, ASegmentOfLifeOneGoesOnItsFirstUpdateAfterOneFrame) {
    // The last argument is the life in ticks. The segment is allocated with new because it frees
    // itself when that life runs out.
    auto* segment = new CProjectileSegment(CResRef("SPBOOM"), nullptr, 0, 1);
    segment->Fire(m_area, CPoint(100, 100), 0);
    ASSERT_TRUE(Registered(segment->m_id));
    EXPECT_EQ(1, UpdatesUntilGone(segment, 5));
    auto* longer = new CProjectileSegment(CResRef("SPBOOM"), nullptr, 0, 3);
    longer->Fire(m_area, CPoint(100, 100), 0);
    longer->AIUpdate();
    EXPECT_EQ(1, longer->m_vidCell->m_currentFrame) << "one frame a tick";
    // One update was already made by hand, so these two complete the life of three.
    EXPECT_EQ(2, UpdatesUntilGone(longer, 5));
}

// Sixteen directions share five sequences. In these cases the sequence is the distance from the
// direction to the nearest multiple of eight: 6 is two away from 8 and plays sequence 2, 12 is
// four away from 16 and plays 4.
TEST_F(ProjectileKinds, ASegmentTakesItsSequenceByTheFiveDirectionRule) {
    struct Case {
        int16_t direction;
        int sequence;
    } cases[] = {{0, 0}, {3, 3}, {6, 2}, {8, 0}, {12, 4}, {14, 2}};
    for (const Case& c : cases) {
        // Lives on the stack because it is never fired: nothing registers it, and it goes at the
        // end of the round.
        CProjectileSegment segment(CResRef("SPBRNHND"), nullptr, c.direction, 5);
        EXPECT_EQ(c.sequence, segment.m_vidCell->m_currentSequence) << c.direction;
    }
}

// The fall starts 480 above the ground and sinks 40 an update, so it lands on update 480 / 40 =
// 12. The sideways one starts 120 pixels to the left and makes that up over the same twelve
// updates, 10 pixels each.
TEST_F(ProjectileKinds, AFallLandsOnItsTwelfthUpdateAndSlantsOntoItsTarget) {
    CGameSprite* target = MakeCreature(CPoint(300, 300));
    struct Case {
        int32_t sideways;
        int32_t startX;
        int32_t landingX;
    } cases[] = {{0, 300, 300}, {1, 180, 290}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sideways);
        auto* fall = new CProjectileFall(CResRef("ACOWG1"));
        fall->m_speed = 40;
        fall->m_bSideways = c.sideways;
        fall->AddEffect(Effect(2));
        fall->Fire(m_area, -1, target->m_id, CPoint(0, 0), 0, 0);
        ASSERT_TRUE(Registered(fall->m_id));
        EXPECT_EQ(480, fall->m_posZ);
        EXPECT_EQ(c.startX, fall->m_pos.x);
        int landed = -1;
        int32_t lastX = 0;
        for (int update = 1; update <= 20 && landed == -1; ++update) {
            // Read before the update, because the landing update frees the fall. The last value
            // seen is therefore its place after eleven updates: 180 + 11 * 10 = 290, one step
            // short of the target's 300.
            lastX = fall->m_pos.x;
            const int32_t id = fall->m_id;
            fall->AIUpdate();
            if (!Registered(id)) landed = update;
        }
        EXPECT_EQ(12, landed);
        EXPECT_EQ(c.landingX, lastX);
        EXPECT_EQ(std::vector<int32_t>{target->m_id}, Receivers());
        // The next case expects exactly one receiver again, so the messages of this one have to
        // go.
        DropMessages();
    }
}

// A fall looks at its target again while it is in the air. When the target is no longer in the
// area, the fall ends on that very update and gives out nothing.
TEST_F(ProjectileKinds, AFallWhoseTargetLeftVanishesUndelivered) {
    CGameSprite* target = MakeCreature(CPoint(300, 300));
    auto* fall = new CProjectileFall(CResRef("ACOWG1"));
    fall->AddEffect(Effect(2));
    fall->Fire(m_area, -1, target->m_id, CPoint(0, 0), 0, 0);
    fall->AIUpdate();
    // Clearing the pointer makes the creature look gone without taking it out of the area's lists.
    // It is restored right after the update, so that the pointer agrees with those lists again.
    target->m_pArea = nullptr;
    const int32_t id = fall->m_id;
    fall->AIUpdate();
    target->m_pArea = m_area;
    EXPECT_FALSE(Registered(id));
    EXPECT_TRUE(Sent().empty());
}

// With a range of 64, the target itself and the creature 30 pixels away are reached, and the one
// 200 pixels away is not. The marker lies only 10 pixels off but is no scriptable object, so it
// gets nothing.
TEST_F(ProjectileKinds, ABlastingFallGivesEveryScriptableObjectInRangeItsOwnInertCopies) {
    CGameSprite* target = MakeCreature(CPoint(300, 300));
    CGameSprite* near = MakeCreature(CPoint(330, 300));
    CGameSprite* far = MakeCreature(CPoint(500, 300));
    Make<CObjectMarker>(CPoint(310, 300));
    auto* fall = new CProjectileFall(CResRef("ACOWG1"));
    fall->m_bExplode = 1;
    fall->m_explosionRange = 64;
    fall->AddEffect(Effect(2));
    // Added to show that an effect meant for the caster is left out of the blast: the loop below
    // checks that no blast copy carries this target type.
    fall->AddEffect(Effect(CProjectile::TARGET_CASTER));
    fall->Fire(m_area, -1, target->m_id, CPoint(0, 0), 0, 0);
    const int32_t fallId = fall->m_id;
    for (int update = 0; update < 30 && Registered(fallId); ++update)
        fall->AIUpdate();
    int blastCopies = 0;
    for (CMessageAddEffect* message : Sent()) {
        EXPECT_NE(far->m_id, message->m_targetId);
        // The flag value 4 marks the copies given out by the blast. Other messages from the fall
        // are passed over, so that a direct delivery to the target is not counted as a blast copy.
        if ((message->m_effect->m_flags & 4) == 0) continue;
        ++blastCopies;
        EXPECT_NE(CProjectile::TARGET_CASTER, message->m_effect->m_target) << "never the caster's own";
        EXPECT_EQ(0, message->m_effect->m_projectile) << "stamped with the inert projectile's type";
    }
    EXPECT_EQ(2, blastCopies) << "the target and its neighbour, not the marker";
    EXPECT_EQ(1, CountTo(near->m_id));
}

// The blast's two explosions start at the point the fall lands on, as bare pictures when no
// score or animation of those names exists; without the pictures nothing is started.
TEST_F(ProjectileKinds, ABlastingFallStartsItsTwoExplosionsWhereItLands) {
    // The round without pictures comes first, before ServeBam has put the two names in place.
    for (bool served : {false, true}) {
        SCOPED_TRACE(served ? "pictures served" : "no pictures");
        if (served)
            for (const char* name : {"SPCOMEX1", "SPCOMEX2"})
                ServeBam(name, 1, 3, 4, 4);
        CGameSprite* target = MakeCreature(CPoint(300, 300));
        auto* fall = new CProjectileFall(CResRef("ACOWG1"));
        fall->m_bExplode = 1;
        fall->m_explosionRange = 64;
        fall->AddEffect(Effect(2));
        fall->Fire(m_area, -1, target->m_id, CPoint(0, 0), 0, 0);
        // UpdatesUntilGone answers -1 if the fall is still there after 30 updates, which fails
        // this check before anything is read from an unfinished blast.
        ASSERT_GT(UpdatesUntilGone(fall, 30), 0);
        std::vector<std::string> pictures;
        for (CVisualEffect* effect : InArea<CVisualEffect>()) {
            EXPECT_EQ(effect->m_pos, target->m_pos) << "started where the fall landed";
            // An effect keeps the ids of its cells and not pointers, so each id is looked up.
            // GetNext has already moved the position on when a lookup fails, so continue cannot
            // repeat the same entry.
            for (POSITION pos = effect->m_lstVidCells.GetHeadPosition(); pos != nullptr;) {
                CGameObject* object = nullptr;
                if (CGameObjectArray::GetShare(effect->m_lstVidCells.GetNext(pos), &object) !=
                    CGameObjectArray::SUCCESS)
                    continue;
                if (auto* cell = dynamic_cast<CVEFVidCell*>(object))
                    pictures.emplace_back(cell->m_mainBam.GetResRefStr());
            }
        }
        // Sorted so that the check does not depend on the order in which the explosions are
        // started.
        std::sort(pictures.begin(), pictures.end());
        const std::vector<std::string> expected =
            served ? std::vector<std::string>{"SPCOMEX1", "SPCOMEX2"} : std::vector<std::string>();
        EXPECT_EQ(pictures, expected);
        // Explosions and target are removed, so that the second round collects only what its own
        // fall starts.
        for (CVisualEffect* effect : InArea<CVisualEffect>())
            effect->Destroy();
        target->RemoveFromArea();
        DropMessages();
    }
}

// The two creatures stand 60 pixels apart and ten updates must be enough for the trip. One
// receiver in the list means that the target got the effect once and the source got nothing.
TEST_F(ProjectileKinds, TheUnseenTravellerIsNeverDrawnAndDeliversOnArrival) {
    CGameSprite* source = MakeCreature(CPoint(100, 100));
    CGameSprite* target = MakeCreature(CPoint(160, 100));
    auto* traveller = Decode<CProjectileInvisibleTravelling>(TRAVELLER, source);
    ASSERT_NE(nullptr, traveller);
    traveller->AddEffect(Effect(2));
    traveller->Fire(m_area, source->m_id, target->m_id, target->m_pos, 0, 0);
    // Kept aside because the traveller frees itself on arrival and the loop must not read its id
    // from it afterwards.
    const int32_t travellerId = traveller->m_id;
    for (int update = 0; update < 10 && Registered(travellerId); ++update)
        traveller->AIUpdate();
    EXPECT_EQ(std::vector<int32_t>{target->m_id}, Receivers());
}

// All three numbers play the same picture and differ in the first colour range. The effect is
// added just to show that it is not delivered, even when the cloud has run to its end.
TEST_F(ProjectileKinds, AMushroomPlaysItsCloudToTheEndAndNeverDelivers) {
    struct Case {
        uint16_t number;
        uint16_t colour;
    } cases[] = {{143, 67}, {144, 65}, {145, 69}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        auto* mushroom = Decode<CProjectileMushroom>(c.number);
        ASSERT_NE(nullptr, mushroom);
        EXPECT_EQ(c.colour, mushroom->m_colorRanges[0]);
        EXPECT_EQ(CResRef("SPBOOM"), mushroom->m_vidCell->GetResRef());
        mushroom->AddEffect(Effect(2));
        mushroom->Fire(m_area, CPoint(200, 200));
        // Five frames: on frames 1 .. 3 it stays, at the last it goes.
        EXPECT_EQ(4, UpdatesUntilGone(mushroom, 10));
        EXPECT_TRUE(Sent().empty());
    }
}

// ---------------------------------------------------------------------------------------
// Rays

TEST_F(ProjectileKinds, AScorcherOnItsTargetPointDrawsNothingAndEndsOnTheNextUpdate) {
    // Firing at the caster's own position gives a ray of length zero. It has to come out as zero
    // copies, which the renderer accepts without drawing, and the ray ends on the update after
    // that.
    CGameSprite* caster = MakeCreature(CPoint(200, 200));
    auto* ray = Decode<CProjectileScorcher>(191, caster);
    ray->Fire(m_area, caster->m_id, -1, caster->m_pos, 0, 0);
    ASSERT_TRUE(Registered(ray->m_id));
    ray->AIUpdate();
    EXPECT_EQ(0, ray->m_copyCount);
    CRecordingView view;
    RenderRayCopies(*ray, m_area, view, ray->m_copyCount, 0, 0, &ray->m_bCopyFromBack);
    EXPECT_TRUE(view.m_calls.empty());
    EXPECT_EQ(1, UpdatesUntilGone(ray, 3));
}

// The target is 100 pixels east of the caster and 3 higher. At a speed of 20 that makes 100 / 20 =
// 5 copies, at x 100, 120, 140, 160 and 180. Steps are held in 1024ths of a pixel, hence 20 *
// 1024.
TEST_F(ProjectileKinds, ARaysCopiesLieOneSpeedApartAndMakeUpTheHeight) {
    CGameSprite* caster = MakeCreature(CPoint(100, 300));
    CGameSprite* target = MakeCreature(CPoint(200, 300));
    target->m_posZ = 3;
    auto* ray = Decode<CProjectileScorcher>(191, caster);
    // With this cleared the first copy lies on the caster's own y of 300, so the rows below show
    // nothing but the target's height.
    ray->m_bUseHeight = 0;
    ray->Fire(m_area, caster->m_id, target->m_id, target->m_pos, 0, 0);
    ray->AIUpdate();
    EXPECT_EQ(5, ray->m_copyCount) << "100 pixels at 20 a copy";
    EXPECT_EQ(20 * 1024, ray->m_stepX);
    EXPECT_EQ(caster->m_nNewDirection, ray->m_direction) << "the caster turns with the ray";
    CRecordingView view;
    view.m_rectViewPort = CRect(0, 0, 640, 480);
    RenderRayCopies(*ray, m_area, view, ray->m_copyCount, ray->m_heightDifference, 0, &ray->m_bCopyFromBack);
    const auto blits = view.Calls("FXBltFrom");
    ASSERT_EQ(5u, blits.size());
    // The height of 3 is made up by one pixel a copy, and a higher point has a smaller y. After
    // three steps nothing is left to make up, so the last two copies share 297.
    const int32_t expectedY[] = {300, 299, 298, 297, 297};
    for (size_t k = 0; k < blits.size(); ++k) {
        EXPECT_EQ(100 + 20 * static_cast<int32_t>(k), blits[k].point.x) << k;
        EXPECT_EQ(expectedY[k], blits[k].point.y) << k;
        // The masks pick out the bits under test, 0x89 here and the two mirror bits 0x30 below, so
        // that other drawing flags do not disturb the comparison.
        EXPECT_EQ(CVantorix::FXPREP_COPYFROMBACK | 0x8u, blits[k].flags & 0x89u) << "from the back, brightest";
        EXPECT_EQ(CVantorix::MIRROR_FX, blits[k].flags & 0x30u) << "drawn east, past north";
    }
    // Scrolled so that only the last copies meet the view, and with the first square unseen.
    CRecordingView scrolled;
    scrolled.m_rectViewPort = CRect(0, 0, 640, 480);
    scrolled.m_ptCurrentPosition = CPoint(140, 0);
    RenderRayCopies(*ray, m_area, scrolled, ray->m_copyCount, ray->m_heightDifference, 0, &ray->m_bCopyFromBack);
    EXPECT_EQ(3u, scrolled.Calls("FXBltFrom").size()) << "x 140 reaches 143, 120 does not";
    // The map is stored row by row with squares of 32 pixels: y 300 is in row 9 and x 100 in
    // column 3. That column runs from x 96 to 127 and so hides the copies at 100 and 120.
    m_area->m_visibility.m_pMap[(300 / 32) * m_area->m_visibility.m_nWidth + 100 / 32] = 0x8000;
    CRecordingView fogged;
    fogged.m_rectViewPort = CRect(0, 0, 640, 480);
    RenderRayCopies(*ray, m_area, fogged, ray->m_copyCount, ray->m_heightDifference, 0, &ray->m_bCopyFromBack);
    EXPECT_EQ(3u, fogged.Calls("FXBltFrom").size()) << "the two copies on the unseen square are left out";
}

// Five sequences cover sixteen directions by mirroring. The rows sit on the edges: 4 is the last
// direction drawn as it is, 5 to 8 are flipped up and down, 9 has both flips, and 12 has just the
// other one.
TEST_F(ProjectileKinds, ARayMirrorsByItsDrawnDirection) {
    struct Case {
        int16_t drawn;
        uint32_t mirror;
    } cases[] = {{0, 0},
                 {4, 0},
                 {5, CVantorix::MIRROR_FX_UPDOWN},
                 {8, CVantorix::MIRROR_FX_UPDOWN},
                 {9, CVantorix::MIRROR_FX | CVantorix::MIRROR_FX_UPDOWN},
                 {12, CVantorix::MIRROR_FX}};
    for (const Case& c : cases) {
        CProjectileScorcher ray(CResRef("spscoric"));
        // The ray is not fired, so the place and direction that rendering reads are set by hand.
        // One copy with no height is enough to see the flags.
        ray.m_pos = CPoint(300, 300);
        ray.m_drawnDirection = c.drawn;
        CRecordingView view;
        view.m_rectViewPort = CRect(0, 0, 640, 480);
        RenderRayCopies(ray, m_area, view, 1, 0, 0, &ray.m_bCopyFromBack);
        ASSERT_EQ(1u, view.Calls("FXRender").size()) << c.drawn;
        EXPECT_EQ(c.mirror, view.Calls("FXRender")[0].flags & 0x30u) << c.drawn;
    }
}

TEST_F(ProjectileKinds, ARayNeedingMoreThan255CopiesDraws255OverItsLength) {
    // The map has to be widened before the creatures are placed, as the target stands at x 6010,
    // and the area is explored again for the new map.
    SetSearchMap(400, 20, {});
    ExploreArea(true);
    CGameSprite* caster = MakeCreature(CPoint(10, 100));
    CGameSprite* target = MakeCreature(CPoint(10 + 20 * 300, 100));
    auto* ray = Decode<CProjectileScorcher>(191, caster);
    ray->m_bUseHeight = 0;
    ray->Fire(m_area, caster->m_id, target->m_id, target->m_pos, 0, 0);
    ray->AIUpdate();
    EXPECT_EQ(255, ray->m_copyCount);
    EXPECT_EQ((6000 * 1024) / 255, ray->m_stepX);
}

// The ray acts on ticks 1, 4, 7 and so on, and leaves an object alone for sixty ticks after
// reaching it. Tick 61 is both an acting tick and sixty after the first, so both creatures are hit
// at 1 and 61; the ray ends at 111, before a third hit.
TEST_F(ProjectileKinds, TheNewScorcherActsEveryThirdTickAndEachObjectOnceInSixty) {
    CGameSprite* caster = MakeCreature(CPoint(300, 100));
    CGameSprite* target = MakeCreature(CPoint(300, 400));
    CGameSprite* inBand = MakeCreature(CPoint(315, 250));
    auto* ray = Decode<CProjectileNewScorcher>(BAND_RAY, caster);
    ASSERT_NE(nullptr, ray);
    ray->AddEffect(Effect(2));
    ray->Fire(m_area, caster->m_id, target->m_id, target->m_pos, 0, 0);
    EXPECT_TRUE(Sent().empty()) << "nothing at firing";
    std::vector<int> targetTicks;
    std::vector<int> bandTicks;
    int gone = -1;
    for (int tick = 1; tick <= 120 && gone == -1; ++tick) {
        const int32_t id = ray->m_id;
        // Cleared before each update, so that the counts below belong to this tick alone.
        DropMessages();
        ray->AIUpdate();
        if (CountTo(target->m_id) > 0) targetTicks.push_back(tick);
        if (CountTo(inBand->m_id) > 0) bandTicks.push_back(tick);
        EXPECT_EQ(0, CountTo(caster->m_id));
        if (!Registered(id)) gone = tick;
    }
    EXPECT_EQ(111, gone);
    EXPECT_EQ((std::vector<int>{1, 61}), targetTicks);
    EXPECT_EQ((std::vector<int>{1, 61}), bandTicks);
}

// The creature stands halfway along the ray and is moved sideways by the offset. Firing south, 19
// pixels are inside and 21 outside; firing north, 26 are inside and 28 outside, so a single half
// width would not do for both.
TEST_F(ProjectileKinds, TheNewScorchersBandIsWiderToTheNorth) {
    struct Case {
        const char* what;
        CPoint caster;
        CPoint target;
        int32_t offset;
        bool hit;
    } cases[] = {{"south, inside", CPoint(300, 100), CPoint(300, 400), 19, true},
                 {"south, outside", CPoint(300, 100), CPoint(300, 400), 21, false},
                 {"north, inside", CPoint(300, 400), CPoint(300, 100), 26, true},
                 {"north, outside", CPoint(300, 400), CPoint(300, 100), 28, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CGameSprite* caster = MakeCreature(c.caster);
        CGameSprite* side = MakeCreature(CPoint(300 + c.offset, 250));
        auto* ray = Decode<CProjectileNewScorcher>(BAND_RAY, caster);
        ray->AddEffect(Effect(2));
        // Fired at a point and not at a creature, so that every hit counted here comes from the
        // band.
        ray->Fire(m_area, caster->m_id, -1, c.target, 0, 0);
        ray->AIUpdate();
        EXPECT_EQ(c.hit ? 1 : 0, CountTo(side->m_id));
        EXPECT_EQ(-1, ray->m_affected[0]) << "fired at a point, it records -1";
        // The ray is still alive after one update. It is removed with both creatures, as it could
        // otherwise reach those of the next case.
        ray->RemoveFromArea();
        side->RemoveFromArea();
        caster->RemoveFromArea();
        DropMessages();
    }
}

// The main target is marked with hit kind 1 and creatures in the band with 2. The effect meant for
// the caster goes to the main target in both rounds, and to the band only when the top bit of the
// extended flags is set; the caster himself gets none.
TEST_F(ProjectileKinds, TheNewScorcherMarksItsTargetKindsAndKeepsTheCastersOwnForTheMainTarget) {
    for (bool bandOwn : {false, true}) {
        SCOPED_TRACE(bandOwn);
        CGameSprite* caster = MakeCreature(CPoint(300, 100));
        CGameSprite* target = MakeCreature(CPoint(300, 400));
        CGameSprite* inBand = MakeCreature(CPoint(305, 250));
        auto* ray = Decode<CProjectileNewScorcher>(BAND_RAY, caster);
        // Set between decoding and firing, as the served file for this ray does not have the bit.
        if (bandOwn) ray->m_extendedFlags |= 0x80000000u;
        ray->AddEffect(Effect(2));
        ray->AddEffect(Effect(CProjectile::TARGET_CASTER));
        ray->Fire(m_area, caster->m_id, target->m_id, target->m_pos, 0, 0);
        ray->AIUpdate();
        int toTarget = 0;
        int toBand = 0;
        for (CMessageAddEffect* message : Sent()) {
            EXPECT_NE(caster->m_id, message->m_targetId);
            if (message->m_targetId == target->m_id) {
                EXPECT_EQ(1, message->m_effect->m_hitKind);
                ++toTarget;
            }
            if (message->m_targetId == inBand->m_id) {
                EXPECT_EQ(2, message->m_effect->m_hitKind);
                ++toBand;
            }
        }
        EXPECT_EQ(2, toTarget) << "the caster's own effect goes to the main target";
        EXPECT_EQ(bandOwn ? 2 : 1, toBand);
        ray->RemoveFromArea();
        for (CGameSprite* creature : {caster, target, inBand})
            creature->RemoveFromArea();
        DropMessages();
    }
}

// ---------------------------------------------------------------------------------------
// Cones

TEST_F(ProjectileKinds, TheConeTablesAndTriangles) {
    using Cone = CProjectileConeOfCold;
    // Each direction k is 22.5 degrees on from south: the side vectors are a quarter turn either
    // way from the facing (-sin, cos), all in thousandths rounded to the nearest.
    for (int k = 0; k < 16; ++k) {
        // Two vectors per side are compared: one across the facing, opposite for the two sides,
        // and the facing itself, which both sides share. For direction 0 that is (-1000, 0) and
        // (1000, 0) across, and (0, 1000) ahead.
        SCOPED_TRACE(k);
        const double angle = 22.5 * k * 3.14159265358979323846 / 180.0;
        const auto s = static_cast<int16_t>(std::lround(1000.0 * std::sin(angle)));
        const auto c = static_cast<int16_t>(std::lround(1000.0 * std::cos(angle)));
        EXPECT_EQ((std::vector<int16_t>{static_cast<int16_t>(-c), static_cast<int16_t>(-s), static_cast<int16_t>(-s), c,
                                        c, s, static_cast<int16_t>(-s), c}),
                  (std::vector<int16_t>{Cone::CLOCKX1[k], Cone::CLOCKY1[k], Cone::CLOCKX2[k], Cone::CLOCKY2[k],
                                        Cone::ANTICLOCKX1[k], Cone::ANTICLOCKY1[k], Cone::ANTICLOCKX2[k],
                                        Cone::ANTICLOCKY2[k]}));
    }
    // A few entries are also written out as plain numbers, so that a wrong sign in the formula
    // above could not hide the same mistake in the tables.
    EXPECT_EQ((std::vector<int16_t>{-707, 707}), (std::vector<int16_t>{Cone::CLOCKX2[2], Cone::CLOCKY2[2]}))
        << "south-west faces down and to the left";
    EXPECT_EQ((std::vector<int16_t>{-1000, 0, 0, 1000}),
              (std::vector<int16_t>{Cone::CLOCKX1[0], Cone::CLOCKY1[0], Cone::CLOCKX2[0], Cone::CLOCKY2[0]}));
    EXPECT_EQ((std::vector<int16_t>{0, -1000}), (std::vector<int16_t>{Cone::CLOCKX2[8], Cone::CLOCKY2[8]}))
        << "north faces up the screen";
    struct Case {
        const char* what;
        int32_t side;
        int32_t forward;
        CPoint target;
        int16_t layers;
        CPoint clockwise;
        CPoint anticlockwise;
    } cases[] = {
        {"cone of cold", 23, 50, CPoint(100, 200), 3, CPoint(100 - 111, 100 + 246), CPoint(100 + 111, 100 + 246)},
        {"colour spray", 45, 70, CPoint(100, 200), 3, CPoint(100 - 177, 100 + 306), CPoint(100 + 177, 100 + 306)},
        {"y is not scaled", 23, 50, CPoint(100, 164), 2, CPoint(100 - 74, 100 + 164), CPoint(100 + 74, 100 + 164)},
        {"under 32 pixels", 23, 50, CPoint(100, 131), 0, CPoint(100, 100), CPoint(100, 100)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A layer is counted for each full 32 pixels to the target: 100 gives 3, 64 gives 2, 31
        // gives none. In these cases a corner lies layers * (side + 14) across and layers *
        // (forward + 32) ahead, so 23 and 50 over three layers give 3 * 37 = 111 and 3 * 82 = 246.
        // Without layers both corners fall back on the tip.
        const CProjectileConeTriangle t = ConeTriangle(CPoint(100, 100), c.target, 0, c.side, c.forward);
        EXPECT_EQ(c.layers, t.layers);
        EXPECT_EQ(c.clockwise, t.corners[1]);
        EXPECT_EQ(c.anticlockwise, t.corners[2]);
    }
}

// Each layer holds one piece more than its own number. A distance of 110 gives three layers and 2
// + 3 + 4 = 9 pieces; a distance of 30 is less than a layer, yet still gets the two pieces of the
// first.
TEST_F(ProjectileKinds, AConeOfColdSpreadsItsFanAndLivesAsLongAsItsPieces) {
    struct Case {
        int32_t distance;
        size_t pieces;
    } cases[] = {{110, 9}, {30, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        CGameSprite* caster = MakeCreature(CPoint(300, 100));
        auto* cone = Decode<CProjectileConeOfCold>(25, caster);
        cone->Fire(m_area, caster->m_id, -1, CPoint(300, 100 + c.distance), 0, 0);
        const std::vector<CProjectileSegment*> pieces = InArea<CProjectileSegment>();
        EXPECT_EQ(c.pieces, pieces.size());
        for (CProjectileSegment* piece : pieces) {
            EXPECT_EQ(CProjectileConeOfCold::LIFE, piece->m_lifeTicks);
            EXPECT_EQ(71, piece->m_colorRanges[0]) << "the cone's colour, in the piece's own palette";
        }
        // Updating the cone does not move its pieces on. They are still whole when the cone has
        // gone after 55 updates, and each then needs 55 of its own.
        EXPECT_EQ(55, UpdatesUntilGone(cone, 60));
        for (CProjectileSegment* piece : pieces)
            EXPECT_EQ(55, UpdatesUntilGone(piece, 60));
        caster->RemoveFromArea();
    }
}

// A cone of cold fired from one corner of the largest area the game loads at the other, while
// more projectiles of other casts fly than the game once kept in flight in all: every piece of
// its fan stands, and goes when its life runs out.
TEST_F(ProjectileKinds, TheLongestConeTheLargestAreaHoldsPlacesEveryPiece) {
    std::vector<CProjectile*> others;
    // These are registered without being fired, which is enough to count them as in flight while
    // the cone is being spread.
    for (int i = 0; i < 3000; ++i) {
        auto* other = new CProjectile();
        ASSERT_TRUE(projectile_kinds::Register(other, m_area));
        others.push_back(other);
    }
    CGameSprite* caster = MakeCreature(CPoint(0, 0));
    const CPoint corner(CSearchBitmap::GRID_MAX * CPathSearch::GRID_SQUARE_SIZEX - 1,
                        CSearchBitmap::GRID_MAX * CPathSearch::GRID_SQUARE_SIZEY - 1);
    auto* cone = Decode<CProjectileConeOfCold>(25, caster);
    ASSERT_NE(nullptr, cone);
    cone->Fire(m_area, caster->m_id, -1, corner, 0, 0);
    // Measured from the cone's own position and direction after firing, so that the count rests on
    // where the cone really starts.
    const int32_t layers = ConeTriangle(cone->m_pos, corner, cone->m_direction, 23, 50).layers;
    EXPECT_GE(layers, projectile_kinds::LONGEST_CONE_LAYERS - 1) << "as long as a cone in the game gets";
    const std::vector<CProjectileSegment*> pieces = InArea<CProjectileSegment>();
    // The sum 2 + 3 + ... + (layers + 1) equals layers * (layers + 3) / 2; for three layers that
    // is 9. The next check ties the same total to the number the game code gives for the largest
    // cast.
    EXPECT_EQ(static_cast<size_t>(layers * (layers + 3) / 2), pieces.size());
    EXPECT_EQ(pieces.size(), static_cast<size_t>(projectile_kinds::MostPiecesOfACast()));
    // Taking an object out of the array does not free it, so the test deletes it, but only when
    // the array confirms that it was still there.
    for (CProjectile* other : others)
        if (CGameObjectArray::Delete(other->m_id) == CGameObjectArray::SUCCESS) delete other;
    // The pieces free themselves during the loop below, so from here on they are reached by id
    // only.
    std::vector<int32_t> ids;
    for (CProjectileSegment* piece : pieces)
        ids.push_back(piece->m_id);
    const auto standing = [&] {
        return std::count_if(ids.begin(), ids.end(), [](int32_t id) { return Registered(id); });
    };
    // Every piece gets one update a tick. All must stand before each of the LIFE updates and none
    // after the last, which would show a piece that was dropped early or forgotten.
    for (int tick = 1; tick <= CProjectileConeOfCold::LIFE; ++tick) {
        EXPECT_EQ(static_cast<long>(ids.size()), standing()) << "before update " << tick;
        for (int32_t id : ids) {
            CGameObject* piece = nullptr;
            if (CGameObjectArray::GetShare(id, &piece) == CGameObjectArray::SUCCESS) piece->AIUpdate();
        }
        m_area->SortLists();
    }
    EXPECT_EQ(0, standing());
    EXPECT_EQ(CProjectileConeOfCold::LIFE, UpdatesUntilGone(cone, 60));
    // The others, the pieces and the cone have all gone by now, so the count of projectiles in
    // flight must be back at zero.
    EXPECT_EQ(0, projectile_kinds::InFlight());
    caster->RemoveFromArea();
}

// Covers three questions: whether the caster is hit by his own cone, how often his own effect
// reaches him, and whether the main target is served twice. Both kinds answer the last with yes,
// but only the cone of cold hits its caster and marks its copies with flag 4.
TEST_F(ProjectileKinds, ConesGiveTheirEffectsByTheirOwnRules) {
    // The caster is a region whose launch point lies 50 pixels above it, so that it stands inside
    // its own cone.
    struct Case {
        const char* what;
        uint16_t number;
        bool withTarget;
        int casterOwn;  // the caster's own effect, sent to the caster
        int casterHit;  // the plain effect given to the caster itself
        int targetHits; // the plain effect to the main target
        int sideHits;
        bool marked;
    } cases[] = {{"cone of cold at a point", 25, false, 1, 1, 0, 1, true},
                 {"cone of cold at its target", 25, true, 2, 1, 2, 1, true},
                 {"colour spray at its target", 97, true, 2, 0, 2, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CGameTrigger* caster = Make<CGameTrigger>(CPoint(300, 150));
        // The cone starts from this point and not from the region's position, which leaves the
        // region 50 pixels inside the cone.
        caster->m_trap.m_origin = CPoint(300, 100);
        CGameSprite* target = MakeCreature(CPoint(300, 200));
        CGameSprite* side = MakeCreature(CPoint(330, 220));
        Make<CObjectMarker>(CPoint(300, 180));
        CProjectile* cone = CProjectile::DecodeProjectile(c.number, nullptr);
        cone->AddEffect(Effect(2));
        cone->AddEffect(Effect(CProjectile::TARGET_CASTER));
        cone->Fire(m_area, caster->m_id, c.withTarget ? target->m_id : -1, target->m_pos, 0, 0);
        int own = 0;
        int hit = 0;
        int targetHits = 0;
        int sideHits = 0;
        for (CMessageAddEffect* message : Sent()) {
            const bool ownEffect = message->m_effect->m_target == CProjectile::TARGET_CASTER;
            // Messages to the caster are split by the effect's target type. The conditional picks
            // one of the two counters and the increment is applied to that one.
            if (message->m_targetId == caster->m_id) (ownEffect ? own : hit) += 1;
            if (message->m_targetId == target->m_id && !ownEffect) ++targetHits;
            if (message->m_targetId == side->m_id) {
                ++sideHits;
                EXPECT_EQ(c.marked, (message->m_effect->m_flags & 4) != 0);
            }
        }
        EXPECT_EQ(c.casterOwn, own);
        EXPECT_EQ(c.casterHit, hit);
        EXPECT_EQ(c.withTarget ? c.targetHits : 1, targetHits) << "inside the cone, and the main target again";
        EXPECT_EQ(c.sideHits, sideHits);
        DropMessages();
        // The cone and any pieces it spread outlive the checks, as no update is made here. They
        // are removed with the creatures and the marker before the next case.
        for (CProjectile* left : InArea<CProjectile>())
            left->RemoveFromArea();
        for (CGameObject* object : std::vector<CGameObject*>{caster, target, side})
            object->RemoveFromArea();
        for (CObjectMarker* marker : InArea<CObjectMarker>())
            marker->RemoveFromArea();
    }
}

// The caster's own effect is sent together with the first object the spray comes to. The immune
// creature is the nearer one and takes that turn without being hit, so the creature behind it gets
// the plain effect but the caster gets nothing.
TEST_F(ProjectileKinds, AColourSprayPassesOverAnImmuneCreatureWhichSpendsTheFirstTurn) {
    CGameSprite* caster = MakeCreature(CPoint(300, 100));
    CGameSprite* immune = MakeCreature(CPoint(300, 160));
    CGameSprite* plain = MakeCreature(CPoint(300, 200));
    // Immunity is listed by the stored type, one below the decoded number 97. It goes into both
    // sets of stats, so that the result does not depend on which of them is read.
    immune->m_derivedStats.m_cImmunitiesProjectile.AddTail(96);
    immune->m_tempStats.m_cImmunitiesProjectile.AddTail(96);
    CProjectile* spray = CProjectile::DecodeProjectile(97, caster);
    spray->AddEffect(Effect(2));
    spray->AddEffect(Effect(CProjectile::TARGET_CASTER));
    spray->Fire(m_area, caster->m_id, -1, CPoint(300, 260), 0, 0);
    EXPECT_EQ(0, CountTo(immune->m_id));
    EXPECT_EQ(1, CountTo(plain->m_id));
    EXPECT_EQ(0, CountTo(caster->m_id)) << "the next object is not first";
}

TEST_F(ProjectileKinds, TheFlamesAndTheSprayTurnWithTheirTargetsAndEndByTheirRules) {
    struct Case {
        uint16_t number;
        int life;
        bool endsWhenTargetLeaves;
    } cases[] = {{22, 30, false}, {97, 55, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        CGameSprite* caster = MakeCreature(CPoint(300, 300));
        CGameSprite* target = MakeCreature(CPoint(300, 400));
        auto* flames = dynamic_cast<CProjectileBAM*>(CProjectile::DecodeProjectile(c.number, caster));
        flames->Fire(m_area, caster->m_id, target->m_id, target->m_pos, 0, 0);
        // The target moves from straight below the caster to straight right of him. On its next
        // update the projectile must turn, and turn the caster too.
        target->m_pos = CPoint(400, 300);
        flames->AIUpdate();
        // The two points need not be those of the creatures, as only the way from one to the other
        // counts: both pairs differ by 100 pixels to the east.
        EXPECT_EQ(CGameSprite::GetDirection(CPoint(300, 400), CPoint(400, 400)), flames->m_direction);
        EXPECT_EQ(flames->m_direction, caster->m_nNewDirection);
        target->m_pArea = nullptr;
        const int gone = UpdatesUntilGone(flames, 60);
        target->m_pArea = m_area;
        if (c.endsWhenTargetLeaves) {
            EXPECT_EQ(1, gone);
        } else {
            // One update was spent on the turn, so a life of 30 has 29 left. The spray instead
            // ends on the first update after its target has gone.
            EXPECT_EQ(c.life - 1, gone);
        }
        caster->RemoveFromArea();
        target->RemoveFromArea();
    }
}

// With a target that stays in the area, each kind runs for its full time, counted from the first
// update after firing.
TEST_F(ProjectileKinds, TheRaysAndConesLiveTheirTicks) {
    struct Case {
        uint16_t number;
        int gone;
    } cases[] = {{191, 31}, {25, 55}, {97, 55}, {22, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        CGameSprite* caster = MakeCreature(CPoint(300, 300));
        CGameSprite* target = MakeCreature(CPoint(300, 400));
        CProjectile* projectile = CProjectile::DecodeProjectile(c.number, caster);
        projectile->Fire(m_area, caster->m_id, target->m_id, target->m_pos, 0, 0);
        const int32_t id = projectile->m_id;
        ASSERT_TRUE(Registered(id));
        EXPECT_EQ(c.gone, UpdatesUntilGone(projectile, 120));
        // A cone does not take its pieces with it, and just the cone was updated here, so any
        // pieces are still in the area.
        for (CProjectileSegment* piece : InArea<CProjectileSegment>())
            piece->RemoveFromArea();
        caster->RemoveFromArea();
        target->RemoveFromArea();
    }
}

// ---------------------------------------------------------------------------------------
// Volleys

TEST_F(ProjectileKinds, AVolleyPushesItsMissilesApartInPairs) {
    // Missiles leave in pairs pushed to either side of the flight line, the second pair twice as
    // far as the first. An odd one left at the end flies straight.
    CGameSprite* source = MakeCreature(CPoint(100, 300));
    CGameSprite* target = MakeCreature(CPoint(400, 300));
    struct Case {
        uint16_t number;
        int count;
    } cases[] = {{68, 1}, {70, 3}, {72, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        auto* volley = Decode<CProjectileMulti>(c.number, source);
        ASSERT_NE(nullptr, volley);
        volley->AddEffect(Effect(2));
        const int32_t speed = volley->m_speed;
        std::vector<CProjectile*> missiles;
        // The missiles are collected before firing, because the volley hands them to the area and
        // is itself not among the projectiles found there afterwards.
        for (POSITION pos = volley->m_children.GetHeadPosition(); pos != nullptr;)
            missiles.push_back(volley->m_children.GetNext(pos));
        volley->Fire(m_area, source->m_id, target->m_id, target->m_pos, 0, 0);
        ASSERT_EQ(static_cast<size_t>(c.count), missiles.size());
        ASSERT_EQ(static_cast<size_t>(c.count), InArea<CProjectileBAM>().size());
        const int32_t vx = 1024 * speed; // straight east
        const int32_t len = vx;
        for (int i = 0; i < c.count; ++i) {
            SCOPED_TRACE(i);
            CProjectile* missile = missiles[static_cast<size_t>(i)];
            EXPECT_EQ(MISSILE - 1, missile->m_projectileType);
            EXPECT_EQ(i == 0, missile->m_fireSound.IsValid()) << "only the first plays a fire sound";
            ASSERT_EQ(1, missile->m_effectList.GetCount());
            EXPECT_EQ(MISSILE - 1, missile->m_effectList.GetHead()->m_projectile);
            // Pair numbers start at 1: missiles 0 and 1 form pair 1, missiles 2 and 3 pair 2. A
            // missile has a partner if another follows it or if its own index is odd, so with
            // three missiles the one at index 2 is alone.
            const int k = i / 2 + 1;
            const bool paired = i + 1 < c.count || i % 2 == 1;
            if (!paired) {
                EXPECT_EQ(0, missile->m_pushX);
                EXPECT_EQ(0, missile->m_pushY);
                EXPECT_EQ(0, missile->m_bHoldHeight);
                EXPECT_EQ(speed, missile->m_pushDecay);
            } else {
                const int32_t sign = i % 2 == 0 ? 1 : -1;
                EXPECT_EQ(0, missile->m_pushX);
                // The push is the flight vector turned by a quarter and multiplied by the pair
                // number. For a flight due east nothing is left in x, and the first of a pair goes
                // up the screen while the second goes down.
                EXPECT_EQ(-sign * vx * k, missile->m_pushY);
                // With len = 1024 * speed this comes to 512 * k. The push grows by the same factor
                // k, so at a speed of 25, say, both pairs need 25600 / 512 = 50 ticks.
                EXPECT_EQ((k * len / speed) / 2, missile->m_pushDecay);
                EXPECT_EQ(1, missile->m_bHoldHeight);
                // Every pair wears its push off in the same number of ticks.
                EXPECT_EQ(vx / (len / speed / 2), (vx * k) / missile->m_pushDecay);
            }
            missile->RemoveFromArea();
        }
    }
}

// Source and target are the same creature, so there is no flight vector to turn. A push of one
// unit along both axes takes its place, with opposite signs for the two missiles, and still drives
// them apart.
TEST_F(ProjectileKinds, AVolleyOnItsTargetPushesByOneUnit) {
    CGameSprite* source = MakeCreature(CPoint(100, 300));
    auto* volley = Decode<CProjectileMulti>(69, source);
    const int32_t speed = volley->m_speed;
    std::vector<CProjectile*> missiles;
    for (POSITION pos = volley->m_children.GetHeadPosition(); pos != nullptr;)
        missiles.push_back(volley->m_children.GetNext(pos));
    volley->Fire(m_area, source->m_id, source->m_id, source->m_pos, 0, 0);
    ASSERT_EQ(2u, missiles.size());
    EXPECT_EQ(CPoint(1, -1), CPoint(missiles[0]->m_pushX, missiles[0]->m_pushY));
    EXPECT_EQ(CPoint(-1, 1), CPoint(missiles[1]->m_pushX, missiles[1]->m_pushY));
    // Whole-number division throughout: any speed above 1 brings the decay down to 0.
    EXPECT_EQ((1 / speed) / 2, missiles[0]->m_pushDecay);
}

// A volley needs a target creature. Given just a point, Fire puts nothing in the area and frees
// the volley, so the pointer must not be used after the call.
TEST_F(ProjectileKinds, AVolleyAtAPointFreesItselfAndItsMissilesUnfired) {
    CGameSprite* source = MakeCreature(CPoint(100, 300));
    CProjectile* volley = CProjectile::DecodeProjectile(72, source);
    volley->AddEffect(Effect(2));
    volley->Fire(m_area, source->m_id, -1, CPoint(300, 300), 0, 0);
    EXPECT_TRUE(InArea<CProjectile>().empty());
    EXPECT_TRUE(Sent().empty()); // the leak check sees the missiles freed
}

TEST_F(ProjectileKinds, AVolleyResourceGoesDownThroughTheVolleyNumbers) {
    CGameSprite* source = MakeCreature(CPoint(100, 300));
    // The children are numbered downward from the volley's own number, 52, 51 and 50, stopping at
    // the first that is no volley resource.
    auto* volley = Decode<CProjectileMulti>(VOLLEY_HIGH, source);
    ASSERT_NE(nullptr, volley);
    EXPECT_FALSE(volley->Childless());
    std::vector<uint16_t> types;
    std::vector<bool> childless;
    for (POSITION pos = volley->m_children.GetHeadPosition(); pos != nullptr;) {
        CProjectile* child = volley->m_children.GetNext(pos);
        types.push_back(child->m_projectileType);
        // The countdown field also carries the mark for a volley built without children. The two
        // volley resources among the children have it, so that they do not build volleys of their
        // own; the plain flyer does not.
        childless.push_back(child->m_nVisibleCountdown == CProjectileMulti::CHILDLESS);
    }
    EXPECT_EQ((std::vector<uint16_t>{VOLLEY_HIGH - 1, VOLLEY_MID - 1, VOLLEY_LOW - 1}), types);
    EXPECT_EQ((std::vector<bool>{true, true, false}), childless);
    CGameSprite* target = MakeCreature(CPoint(400, 300));
    volley->Fire(m_area, source->m_id, target->m_id, target->m_pos, 0, 0);
    const std::vector<CProjectileBAM*> fired = InArea<CProjectileBAM>();
    ASSERT_EQ(3u, fired.size());
    for (CProjectileBAM* child : fired) {
        EXPECT_EQ(0, child->m_jitterMinX);
        EXPECT_EQ(25 * 1024, child->m_jitterMaxX) << "extended bit 21: jitter up to the volley's step";
        EXPECT_EQ(25 * 1024, child->m_jitterMaxY);
    }
    // A childless volley flies as a plain drawn projectile.
    auto* alone = Decode<CProjectileMulti>(VOLLEY_MID, nullptr);
    ASSERT_NE(nullptr, alone);
    // Decoded without a caster, this volley has no missiles to hand over, so Fire puts the volley
    // itself in the area.
    EXPECT_TRUE(alone->Childless());
    EXPECT_TRUE(alone->m_children.IsEmpty());
    alone->Fire(m_area, source->m_id, target->m_id, target->m_pos, 0, 0);
    EXPECT_TRUE(Registered(alone->m_id));
}

// ---------------------------------------------------------------------------------------
// Chains

TEST_F(ProjectileKinds, AStormOfOneStrikeEndsNinetyTicksAfterItsLinkArrives) {
    // Number 81 strikes once. A second enemy stands 50 pixels from the target to show that the
    // storm does not go on to it.
    CGameSprite* caster = MakeCreature(CPoint(100, 100));
    CGameSprite* target = MakeCreature(CPoint(300, 300), CAIObjectType::EA_ENEMY);
    MakeCreature(CPoint(350, 300), CAIObjectType::EA_ENEMY);
    CProjectile* storm = CProjectile::DecodeProjectile(81, caster);
    storm->AddEffect(Effect(2));
    storm->Fire(m_area, caster->m_id, target->m_id, target->m_pos, 0, 0);
    EXPECT_EQ(std::vector<int32_t>{target->m_id}, Receivers()) << "the link (inert here) arrives at once";
    EXPECT_EQ(target->m_pos, storm->m_pos);
    // The pause after the strike lasts 90 updates and the next one ends the storm.
    EXPECT_EQ(91, UpdatesUntilGone(storm, 200));
    EXPECT_EQ(1u, Sent().size());
}

// The enemies are far from the caster but 400 pixels from each other, so the second can only be
// found by searching around the last one struck. Four strikes go back and forth between them, and
// the creature standing between is passed over because of its side.
TEST_F(ProjectileKinds, AStormStrikesTwoCreaturesInTurnSeekingAroundTheLastTarget) {
    CGameSprite* caster = MakeCreature(CPoint(100, 100));
    CGameSprite* first = MakeCreature(CPoint(1200, 1200), CAIObjectType::EA_ENEMY);
    CGameSprite* second = MakeCreature(CPoint(1600, 1200), CAIObjectType::EA_ENEMY);
    MakeCreature(CPoint(1400, 1200), CAIObjectType::EA_PC);         // not of the hunted side
    CProjectile* storm = CProjectile::DecodeProjectile(84, caster); // four strikes
    storm->AddEffect(Effect(2));
    storm->Fire(m_area, caster->m_id, first->m_id, first->m_pos, 0, 0);
    // No messages are dropped on the way, so the queue holds all four strikes in order.
    UpdatesUntilGone(storm, 1000);
    EXPECT_EQ((std::vector<int32_t>{first->m_id, second->m_id, first->m_id, second->m_id}), Receivers());
    for (CMessageAddEffect* message : Sent())
        EXPECT_EQ(caster->m_id, message->m_callerId) << "every link leaves from the caster";
}

// The target leaves while the storm waits between strikes. No new target is sought when the pause
// is over, although another enemy stands close by: 40 + 51 = 91 updates, the same as for a storm
// of one strike.
TEST_F(ProjectileKinds, AStormWhoseTargetWasRemovedDuringThePauseStops) {
    CGameSprite* caster = MakeCreature(CPoint(100, 100));
    CGameSprite* first = MakeCreature(CPoint(300, 300), CAIObjectType::EA_ENEMY);
    MakeCreature(CPoint(350, 300), CAIObjectType::EA_ENEMY);
    CProjectile* storm = CProjectile::DecodeProjectile(85, caster);
    storm->AddEffect(Effect(2));
    storm->Fire(m_area, caster->m_id, first->m_id, first->m_pos, 0, 0);
    for (int tick = 0; tick < 40; ++tick)
        storm->AIUpdate();
    first->RemoveFromArea();
    EXPECT_EQ(51, UpdatesUntilGone(storm, 200));
    EXPECT_EQ(1u, Sent().size());
}

TEST_F(ProjectileKinds, AStormsLinksAreNumber23AndAFlyingLinkHoldsTheChainUntilItArrives) {
    CGameSprite* caster = MakeCreature(CPoint(100, 300));
    CGameSprite* target = MakeCreature(CPoint(300, 300), CAIObjectType::EA_ENEMY);
    auto* storm81 = dynamic_cast<CProjectileChain*>(CProjectile::DecodeProjectile(81, caster));
    ASSERT_NE(nullptr, storm81);
    // The link for the next strike is made while decoding and waits in the storm, which frees it
    // if it is deleted unfired.
    EXPECT_EQ(LINK - 1, storm81->m_pendingLink->m_projectileType);
    delete storm81; // and its link made in advance (the leak check)
    // A chain whose links fly (the missile) waits for each to arrive.
    auto* storm = new CProjectileChain(MISSILE - 1, CResRef("SPMAGMIS"), 1, 90, 1, CAIObjectType::ANYONE);
    storm->AddEffect(Effect(2));
    storm->Fire(m_area, caster->m_id, target->m_id, target->m_pos, 0, 0);
    const std::vector<CProjectileBAM*> flying = InArea<CProjectileBAM>();
    CProjectileBAM* inFlight = nullptr;
    // The chain is found by the same search as its link, so it has to be left out by comparing
    // pointers.
    for (CProjectileBAM* bam : flying)
        if (bam != storm) inFlight = bam;
    ASSERT_NE(nullptr, inFlight);
    // The link knows the chain by its id and reports its arrival through it.
    EXPECT_EQ(storm->m_id, inFlight->m_callbackId);
    const int32_t linkId = inFlight->m_id;
    for (int tick = 0; tick < 200 && Registered(linkId); ++tick) {
        // The chain is updated before the link, so its flag is checked while the link is still on
        // its way. The loop stops as soon as the link has gone, before the chain can act on the
        // arrival.
        storm->AIUpdate();
        EXPECT_EQ(0, storm->m_bReady);
        inFlight->AIUpdate();
    }
    EXPECT_EQ(1, storm->m_bReady) << "the arrival called the chain back";
    EXPECT_EQ(std::vector<int32_t>{target->m_id}, Receivers());
    // A link that is gone without arriving counts as arrived.
    auto* second = new CProjectileChain(MISSILE - 1, CResRef("SPMAGMIS"), 2, 90, 1, CAIObjectType::ANYONE);
    second->Fire(m_area, caster->m_id, target->m_id, target->m_pos, 0, 0);
    for (CProjectileBAM* bam : InArea<CProjectileBAM>())
        if (bam->m_callbackId == second->m_id) bam->RemoveSelf();
    second->AIUpdate();
    EXPECT_EQ(1, second->m_bReady);
    // The pause is 90 and the same update that finds the link gone already counts one tick off.
    EXPECT_EQ(89, second->m_delayCounter) << "the pause began";
}

// ---------------------------------------------------------------------------------------
// Bolts

TEST_F(ProjectileKinds, ABounceRunsFortyUnitsATickForSixtyTicks) {
    // The target point is far enough away that neither it nor the edge of the area ends the flight
    // early.
    CGameSprite* source = MakeCreature(CPoint(100, 900));
    auto* bounce = new CProjectileLightningBounce();
    bounce->Fire(m_area, source->m_id, source->m_id, CPoint(2000, 900), 0, 0);
    ASSERT_TRUE(Registered(bounce->m_id));
    bounce->AIUpdate();
    EXPECT_EQ(CPoint(140, 900), bounce->m_pos);
    EXPECT_EQ(60, UpdatesUntilGone(bounce, 100)) << "sixty ticks of life, the sixty-first update ends it";
    // Toward the edge it ends as it leaves the area.
    auto* edge = new CProjectileLightningBounce();
    edge->Fire(m_area, source->m_id, source->m_id, CPoint(0, 900), 0, 0);
    // From x 100 at 40 a tick it stands at 60, then 20, and the third step to -20 takes it out of
    // the area.
    EXPECT_EQ(3, UpdatesUntilGone(edge, 100));
}

// The wall fills square column 30, which is x 480 to 495, across the full height. From x 300 the
// bounce is at 460 after four updates, and its next step would take it over the wall.
TEST_F(ProjectileKinds, ABounceReboundsFromWallsUntilItsLimitedCountRunsOut) {
    std::vector<CPoint> walls;
    for (int y = 0; y < 40; ++y)
        walls.emplace_back(30, y);
    SetSearchMap(60, 40, walls);
    ExploreArea(true);
    CGameSprite* source = MakeCreature(CPoint(300, 200));
    auto* bounce = new CProjectileLightningBounce();
    bounce->Fire(m_area, source->m_id, source->m_id, CPoint(700, 200), 0, 0);
    int32_t farthest = 0;
    bool cameBack = false;
    const int32_t bounceId = bounce->m_id;
    for (int tick = 0; tick < 30 && Registered(bounceId); ++tick) {
        bounce->AIUpdate();
        // The position is read next, and a bounce that ended in this update is already freed.
        if (!Registered(bounceId)) break;
        farthest = std::max(farthest, bounce->m_pos.x);
        // Counts as coming back only once it has been past 440, so that it must have got close to
        // the wall first.
        cameBack = cameBack || (farthest > 440 && bounce->m_pos.x < farthest);
    }
    EXPECT_LT(farthest, 30 * 16 + 16);
    EXPECT_TRUE(cameBack);
    auto* limited = new CProjectileLightningBounce();
    limited->m_bounceCount = 1;
    limited->Fire(m_area, source->m_id, source->m_id, CPoint(700, 200), 0, 0);
    const int gone = UpdatesUntilGone(limited, 60);
    EXPECT_GT(gone, 3);
    // Without the limit it would fly for sixty ticks. With one rebound allowed it ends near the
    // time it meets the wall, on its fifth step.
    EXPECT_LT(gone, 10) << "its one rebound spent at the wall";
}

// The bounce stands at x 220 on its third update and at 260 on its fourth, both within reach of
// the creature at 230. One of two neighbouring ticks is even, so it is touched from either
// starting time: at 102 when starting at 100, at 104 when starting at 101.
TEST_F(ProjectileKinds, ABounceTouchesACreatureOnlyOnEvenWorldTicks) {
    CGameSprite* source = MakeCreature(CPoint(100, 900));
    CGameSprite* standing = MakeCreature(CPoint(230, 900)); // within reach at 220 and 260
    for (uint32_t start : {100u, 101u}) {
        SCOPED_TRACE(start);
        auto* bounce = new CProjectileLightningBounce();
        bounce->AddEffect(Effect(2));
        bounce->Fire(m_area, source->m_id, source->m_id, CPoint(2000, 900), 0, 0);
        std::vector<uint32_t> touched;
        for (uint32_t tick = 0; tick < 8; ++tick) {
            // The world time is set before the update, as the bounce reads it while moving.
            m_game->m_worldTimer.m_gameTime = start + tick;
            DropMessages();
            bounce->AIUpdate();
            if (CountTo(standing->m_id) > 0) touched.push_back(m_game->m_worldTimer.m_gameTime);
        }
        ASSERT_FALSE(touched.empty());
        for (uint32_t time : touched)
            EXPECT_EQ(0u, time % 2);
        bounce->RemoveFromArea();
    }
}

TEST_F(ProjectileKinds, ABounceFiredAtItsOwnStartHasNoLife) {
    CGameSprite* source = MakeCreature(CPoint(100, 900));
    auto* bounce = new CProjectileLightningBounce();
    // Start and goal are the same point, so there is no direction to fly in. The life is set to 0,
    // and the first update ends the bounce.
    bounce->Fire(m_area, source->m_id, source->m_id, source->m_pos, 0, 0);
    EXPECT_EQ(0, bounce->m_life);
    EXPECT_EQ(1, UpdatesUntilGone(bounce, 5));
    // A bounce whose caster is gone frees itself at once.
    auto* orphan = new CProjectileLightningBounce();
    // No creature in this test has the id 0x7FFF0001. Fire frees the bounce, so the pointer is not
    // used again and the area is searched instead.
    orphan->Fire(m_area, source->m_id, 0x7FFF0001, CPoint(500, 900), 0, 0);
    EXPECT_TRUE(InArea<CProjectileLightningBounce>().empty());
}

// The bolt flies 300 pixels at 60 a tick. On arrival it gives its own effects out and starts a
// bounce at the target, which carries on with the effects except the one meant for the caster.
TEST_F(ProjectileKinds, ABoltArrivingHandsABounceItsEffectsAndDeliversItsOwn) {
    CGameSprite* source = MakeCreature(CPoint(100, 900));
    CGameSprite* target = MakeCreature(CPoint(400, 900));
    auto* bolt = new CProjectileLightningBolt();
    EXPECT_EQ(60, bolt->m_speed);
    // Given by hand because the bolt is built directly and not decoded. The bounce's effect is
    // expected to carry the same 30, so the type has to be set before the bolt arrives.
    bolt->m_projectileType = 30;
    bolt->AddEffect(Effect(2));
    bolt->AddEffect(Effect(CProjectile::TARGET_CASTER));
    bolt->Fire(m_area, source->m_id, target->m_id, target->m_pos, 0, 0);
    const int32_t boltId = bolt->m_id;
    for (int tick = 0; tick < 20 && Registered(boltId); ++tick)
        bolt->AIUpdate();
    const std::vector<CProjectileLightningBounce*> bounces = InArea<CProjectileLightningBounce>();
    ASSERT_EQ(1u, bounces.size());
    CProjectileLightningBounce* bounce = bounces[0];
    EXPECT_EQ(target->m_pos, bounce->m_pos);
    EXPECT_GT(bounce->m_stepX, 0) << "on in the bolt's direction";
    ASSERT_EQ(1, bounce->m_effectList.GetCount()) << "the caster's own went to the caster at once";
    EXPECT_EQ(30, bounce->m_effectList.GetHead()->m_projectile);
    EXPECT_EQ(1, CountTo(target->m_id));
    EXPECT_EQ(2, CountTo(source->m_id)) << "the bounce's and the bolt's own";
}

// No update is made here: the bounce must stand at the source as soon as Fire returns, even though
// the bolt was fired at a bare point.
TEST_F(ProjectileKinds, TheGroundBoltStartsItsBounceFromTheSourceAtOnce) {
    CGameSprite* source = MakeCreature(CPoint(100, 900));
    auto* ground = new CProjectileLightningBoltGround();
    // Handed on to the bounce as its number of rebounds, as the check of m_bounceCount below
    // shows.
    ground->m_launchBounceCount = 3;
    ground->AddEffect(Effect(2));
    ground->Fire(m_area, source->m_id, -1, CPoint(500, 900), 0, 0);
    const std::vector<CProjectileLightningBounce*> bounces = InArea<CProjectileLightningBounce>();
    ASSERT_EQ(1u, bounces.size());
    EXPECT_EQ(source->m_pos, bounces[0]->m_pos);
    EXPECT_EQ(3, bounces[0]->m_bounceCount);
    EXPECT_EQ(source->m_id, bounces[0]->m_sourceId);
    EXPECT_EQ(CResRef("TRA_09b"), bounces[0]->m_fireSound);
}

} // namespace
