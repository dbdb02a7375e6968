/*
 * Takes projectiles from resource bytes to their end: a written projectile file is served, decoded
 * by number, given effects, fired in an area and updated tick by tick, and what it hands over is
 * read from the message queue. Projectiles is the base fixture with the rule tables, stock
 * resources and helpers; BouncingProjectiles adds a walled corridor and ProjectileDraw a window
 * whose pixels are read back. Effects are added before Fire, since some kinds deliver inside it. A
 * projectile frees itself when it ends, so tests keep its id and ask the object table about it.
 */
#include "../object/ActionTest.h"
#include "FixedPipelineWindow.h"
#include "ImageWriters.h"
#include "LogCapture.h"
#include "ProjectileWriter.h"
#include "animation/objanimation.h"
#include "area/cgamecontainer.h"
#include "area/cgamedoor.h"
#include "area/cgametrigger.h"
#include "creature/cobjectmarker.h"
#include "effect/cgameeffect.h"
#include "fx/cprojectile.h"
#include "fx/cprojectile_looks.h"
#include "fx/csparkle.h"
#include "fx/cvisualeffect.h"
#include "net/cmessagecreature.h"
#include "net/cmessagetext.h"
#include "object/cgameobjectarray.h"
#include "video/QuVideo.h"
#include "video/draw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr int PROJECTILE_RESOURCE_TYPE = 1021;
constexpr int TYPE_BAM = 1000;
// These numbers count from one, while the rule tables and m_projectileType count from zero. FLYER
// is decoded as 6, its table entry is 5 and the projectile's type is 5.
constexpr uint16_t FLYER = 6;
constexpr uint16_t SHORT_FILE = 7;
constexpr uint16_t CUT_FLYER = 8;
constexpr uint16_t PLAIN = 9;
constexpr uint16_t SKY_KIND = 10;
constexpr uint16_t TALKER = 11;
constexpr uint16_t VISUAL = 12;
// A number the tests serve a fresh resource under (ServePro).
constexpr uint16_t CUSTOM = 20;

// The stock resources each stand for one way of decoding: whole, cut short, header only, sky
// strike and caster text. Tests that need other fields write a file of their own and decode it as
// CUSTOM.
class Projectiles : public CActionTest {
  protected:
    void ServeRuleTables() override {
        CActionTest::ServeRuleTables();
        // An entry gives the name of the resource to read for a number. VISUAL shares the FLYER
        // resource and is listed in VEFPROJ as well, so decoding it shows which of the two tables
        // is asked first.
        ServeIds("PROJECTL", CIdsWriter()
                                 .Entry(FLYER - 1, "FLYER")
                                 .Entry(SHORT_FILE - 1, "SHORTPRO")
                                 .Entry(CUT_FLYER - 1, "CUTPRO")
                                 .Entry(PLAIN - 1, "PLAINPRO")
                                 .Entry(SKY_KIND - 1, "SKYPRO")
                                 .Entry(TALKER - 1, "TALKPRO")
                                 .Entry(VISUAL - 1, "FLYER")
                                 .Entry(CUSTOM - 1, "CUSTOM")
                                 .Text());
        ServeIds("VEFPROJ", CIdsWriter().Entry(VISUAL - 1, "SPARKLY").Text());
    }
    void SetUp() override {
        CActionTest::SetUp();
        CProjectileFile flyer;
        flyer.behaviour = 0x12; // heights in use, area effects skip the caster
        ServePro("FLYER", flyer);
        // Eight bytes hold the signature and version and nothing of the header, so this number has
        // to decode to the inert projectile.
        Serve("SHORTPRO", PROJECTILE_RESOURCE_TYPE, std::string_view("PRO V1.0", 8));
        // The flyer's other fields are kept and its length alone changes, so the cut is the one
        // reason why CUTPRO cannot be read in full.
        flyer.size = 0x100; // the header whole, the drawn part missing
        ServePro("CUTPRO", flyer);
        CProjectileFile plain;
        plain.kind = 1;
        // Kind 1 has no drawn part, so a file that ends with the header is complete. The same cut
        // would make a flying kind inert.
        plain.size = CProjectile::HEADER_SIZE;
        ServePro("PLAINPRO", plain);
        CProjectileFile sky;
        sky.extended = CProjectile::EXTENDED_SKY_STRIKE | CProjectile::EXTENDED_MULTI;
        ServePro("SKYPRO", sky);
        CProjectileFile talker;
        talker.extended = CProjectile::EXTENDED_CASTER_TEXT;
        talker.textRef = 77;
        ServePro("TALKPRO", talker);
        // An animation of nine sequences of two frames, 4 x 4 pixels each.
        CBamWriter bam;
        CBamFrame frame;
        frame.width = frame.height = 4;
        frame.centerX = frame.centerY = 2;
        frame.pixels.assign(16, 1);
        const uint16_t f = bam.AddFrame(frame);
        // Nine sequences are enough for the nine-direction layout, the largest one used here. Each
        // has two frames, a length the lifetime of an at-target projectile depends on.
        for (int sequence = 0; sequence < 9; ++sequence)
            bam.AddCycle({f, f});
        const CImageBytes bytes = bam.Build();
        // The placeholder name gets the same bytes, so that a file naming no animation still finds
        // one to load; whether it is drawn is then decided by m_bVisible alone.
        for (const char* name : {"DART", CProjectileBAM::PLACEHOLDER})
            Serve(name, TYPE_BAM, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    static void ServePro(const char* name, const CProjectileFile& file) {
        const std::vector<unsigned char> bytes = file.Build();
        Serve(name, PROJECTILE_RESOURCE_TYPE,
              std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    // The projectile of a resource served as CUSTOM.
    static CProjectile* Decode(const CProjectileFile& file, CGameAIBase* caster = nullptr) {
        // CUSTOM is served anew by each call, so one test can decode several different files in
        // turn under the same number and type.
        ServePro("CUSTOM", file);
        return CProjectile::DecodeProjectile(CUSTOM, caster);
    }
    // Returns null when the file decodes to another type, and frees that projectile first so that
    // the failing test does not leak it as well. Callers assert the result before using it.
    static CProjectileBAM* DecodeBam(const CProjectileFile& file, CGameAIBase* caster = nullptr) {
        CProjectile* projectile = Decode(file, caster);
        auto* bam = dynamic_cast<CProjectileBAM*>(projectile);
        if (bam == nullptr) delete projectile;
        return bam;
    }
    // A damage effect (it can be copied) of the target type.
    static CGameEffect* Effect(int32_t targetType) {
        Item_effect_st block;
        // The block is cleared for opcode 12 and decoded like an item's effect, which yields a
        // concrete effect that can be copied for several receivers. The tests use target type 2
        // for the projectile's target and 9 for its caster.
        CGameEffect::ClearItemEffect(&block, 12);
        CGameEffect* effect = CGameEffect::DecodeEffect(&block, CPoint(-1, -1), -1, CPoint(-1, -1), -1);
        effect->m_target = targetType;
        return effect;
    }
    // The ids come in the order the messages were queued, so comparing the whole vector checks the
    // order of delivery as well as who received something.
    std::vector<int32_t> Receivers() const {
        std::vector<int32_t> ids;
        for (CMessageAddEffect* message : Queued<CMessageAddEffect>())
            ids.push_back(message->m_targetId);
        return ids;
    }
    // An id of -1 means the projectile is in no table, and the lookup is left out for it.
    static bool Registered(int32_t id) {
        CGameObject* object = nullptr;
        return id != -1 && CGameObjectArray::GetShare(id, &object) == CGameObjectArray::SUCCESS;
    }
    // Updates the projectile until it leaves the object table: the update it left on, or -1.
    int UpdatesUntilGone(CProjectile* projectile, int limit) {
        // Kept apart from the projectile, which may be freed by the update in the loop; from then
        // on the id is the one thing that can still be asked about.
        const int32_t id = projectile->m_id;
        for (int update = 1; update <= limit; ++update) {
            projectile->AIUpdate();
            m_area->SortLists();
            if (!Registered(id)) return update;
        }
        return -1;
    }
    // The objects of the type standing in the area's lists.
    int CountInArea(uint8_t type) const {
        int count = 0;
        for (const CList<int32_t, int32_t>* list : {&m_area->m_lVertSortFront, &m_area->m_lVertSortBack,
                                                    &m_area->m_lVertSortFlight, &m_area->m_lVertSortUnder}) {
            POSITION pos = list->GetHeadPosition();
            while (pos != nullptr) {
                CGameObject* object = nullptr;
                // GetNext moves pos on as it returns the id, so it is called once a pass and comes
                // first in the condition. An id that no longer resolves is passed over without
                // stalling the walk.
                if (CGameObjectArray::GetShare(list->GetNext(pos), &object) == CGameObjectArray::SUCCESS &&
                    object->GetObjectType() == type)
                    ++count;
            }
        }
        return count;
    }
};

TEST_F(Projectiles, NumbersDecodeToTheirTypeAndKind) {
    // The test's own names for the decoded types. SKY_STRIKE is the built-in column,
    // SKY_STRIKE_BAM the one made from a resource with the sky strike bit.
    enum Kind { INERT, PLAIN_KIND, FLYING, SPELL_HIT, SKY_STRIKE, MUSHROOM, AMBIENT, DOOR, SKY_STRIKE_BAM };
    struct Case {
        uint16_t number;
        uint16_t type;
        Kind kind;
    };
    // Number 0 has no predecessor: 0 - 1 wraps in 16 bits to the type 0xFFFF, and the projectile
    // is inert. The other rows simply have the type one below their number.
    const Case cases[] = {{1, 0, INERT},
                          {14, 3, INERT},
                          {0, 0xFFFF, INERT},
                          {FLYER, FLYER - 1, FLYING},
                          {SHORT_FILE, SHORT_FILE - 1, INERT},
                          {CUT_FLYER, CUT_FLYER - 1, INERT},
                          {PLAIN, PLAIN - 1, PLAIN_KIND},
                          {SKY_KIND, SKY_KIND - 1, SKY_STRIKE_BAM},
                          {45, 44, AMBIENT},
                          {110, 109, DOOR},
                          {VISUAL, VISUAL - 1, FLYING}, // the visual-effect list comes first: an unseen traveller
                          {120, 119, SPELL_HIT},
                          {208, 207, SPELL_HIT},
                          {66, 65, SKY_STRIKE},
                          {255, 254, SKY_STRIKE},
                          {144, 143, MUSHROOM},
                          {80, 79, INERT}, // no row and no list entry
                          {300, 299, INERT}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        CProjectile* projectile = CProjectile::DecodeProjectile(c.number, nullptr);
        ASSERT_NE(nullptr, projectile);
        EXPECT_EQ(c.type, projectile->m_projectileType);
        // Starts as INERT and stays so only if the last cast finds a CProjectileInstant; a
        // projectile that fits none of the types asked for ends as PLAIN_KIND.
        Kind kind = INERT;
        // The order of the casts matters, because dynamic_cast also succeeds for a base class. The
        // special types are asked first and CProjectileBAM late, or a sky strike built on it would
        // be counted as FLYING.
        if (dynamic_cast<CProjectileAmbiant*>(projectile) != nullptr)
            kind = AMBIENT;
        else if (dynamic_cast<CProjectileTravelDoor*>(projectile) != nullptr)
            kind = DOOR;
        else if (dynamic_cast<CProjectileSkyStrikeBAM*>(projectile) != nullptr)
            kind = SKY_STRIKE_BAM;
        else if (dynamic_cast<CProjectileSpellHit*>(projectile) != nullptr)
            kind = SPELL_HIT;
        else if (dynamic_cast<CProjectileSkyStrike*>(projectile) != nullptr)
            kind = SKY_STRIKE;
        else if (dynamic_cast<CProjectileMushroom*>(projectile) != nullptr)
            kind = MUSHROOM;
        else if (dynamic_cast<CProjectileBAM*>(projectile) != nullptr)
            kind = FLYING;
        else if (dynamic_cast<CProjectileInstant*>(projectile) == nullptr)
            kind = PLAIN_KIND;
        EXPECT_EQ(c.kind, kind);
        delete projectile;
    }
    CProjectile* flyer = CProjectile::DecodeProjectile(FLYER, nullptr);
    EXPECT_EQ(20, flyer->m_speed);
    // Comes from the behaviour value 0x12 that SetUp wrote into the FLYER file, as does the use of
    // heights asked for further down.
    EXPECT_EQ(1, flyer->m_bSkipCaster);
    EXPECT_EQ(CProjectile::KIND_BAM, flyer->m_resourceKind);
    CGameSprite* creature = MakeCreature(CPoint(10, 10));
    EXPECT_EQ(35, flyer->DetermineHeight(creature));
    delete flyer;
}

// These numbers have no entry in PROJECTL, so what they decode to comes from the rows built into
// the program and not from a served file.
TEST_F(Projectiles, TheBuiltInRowsGiveTheirAnimationsPalettesAndSounds) {
    // Numbers 126 and 120 are both spell hits; the pair shows that the palette bitmap belongs to
    // the row and is not switched on for the whole type.
    auto* earth = dynamic_cast<CProjectileSpellHit*>(CProjectile::DecodeProjectile(126, nullptr));
    ASSERT_NE(nullptr, earth);
    EXPECT_EQ(1, earth->m_bPaletteBitmap);
    EXPECT_EQ(8u, earth->m_renderFlags);
    delete earth;
    auto* plainEarth = dynamic_cast<CProjectileSpellHit*>(CProjectile::DecodeProjectile(120, nullptr));
    ASSERT_NE(nullptr, plainEarth);
    EXPECT_EQ(0, plainEarth->m_bPaletteBitmap);
    delete plainEarth;
    // The travel door's row names its fire sound.
    auto* door = dynamic_cast<CProjectileTravelDoor*>(CProjectile::DecodeProjectile(110, nullptr));
    ASSERT_NE(nullptr, door);
    EXPECT_EQ(CResRef("EFF_M09"), door->m_fireSound);
    // The name is kept without a digit, since the door derives its opening and loop animations
    // from it.
    EXPECT_EQ(CString("SPDimDr"), door->m_baseName);
    delete door;
    // The death flash names a sound of its own, which the table's empty fire sound replaces;
    // the holy strike of 195 keeps the one its row names.
    CProjectile* death = CProjectile::DecodeProjectile(208, nullptr);
    EXPECT_FALSE(death->m_fireSound.IsValid());
    delete death;
    CProjectile* holy = CProjectile::DecodeProjectile(195, nullptr);
    EXPECT_EQ(CResRef("EFF_M10"), holy->m_fireSound);
    delete holy;
}

TEST_F(Projectiles, AResourceCutShortOfItsKindIsInertWithALoggedError) {
    // The capture has to exist before the decode, as the error is logged while the resource is
    // read.
    CLogCapture log;
    // The file is 0x100 bytes long, which covers the header but not what a flying projectile needs
    // after it. The result is the inert type and not a projectile with half its fields set.
    CProjectile* cut = CProjectile::DecodeProjectile(CUT_FLYER, nullptr);
    EXPECT_NE(nullptr, dynamic_cast<CProjectileInstant*>(cut));
    EXPECT_TRUE(log.HasPart("Projectile CUTPRO is inert")) << (log.Lines().empty() ? "" : log.Lines()[0]);
    delete cut;
}

TEST_F(Projectiles, ExtendedBit20PrintsTheCreatureCastersName) {
    CGameSprite* caster = MakeCreature(CPoint(10, 10));
    caster->m_baseStats.m_name = 1234;
    // The projectile is deleted without being fired: the text is queued by the decode itself,
    // which is why the caster has to be passed to it.
    delete CProjectile::DecodeProjectile(TALKER, caster);
    const auto lines = Queued<CMessageDisplayTextRef>();
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ(1234, lines[0]->m_nameRef);
    EXPECT_EQ(77, lines[0]->m_textRef);
    EXPECT_EQ(0xBED7D7u, lines[0]->m_textColor);
    EXPECT_EQ(caster->GetNameColor(), lines[0]->m_nameColor);
    // The first message is dropped so that the check for an empty queue speaks for the next two
    // decodes alone.
    DropMessages();
    delete CProjectile::DecodeProjectile(TALKER, nullptr);
    // A caster exists here, but it is a plain CGameAIBase and has no creature's name to print.
    delete CProjectile::DecodeProjectile(TALKER, Make<CGameAIBase>(CPoint(5, 5)));
    EXPECT_TRUE(Queued<CMessageDisplayTextRef>().empty()) << "only a creature caster is named";
}

TEST_F(Projectiles, TheResourceFieldsAreReadWithTheirRules) {
    struct Case {
        const char* what;
        uint32_t behaviour;
        uint32_t extended;
        uint16_t touch;
        uint32_t bounce;
        uint8_t list;
        int16_t touchRange;
        int32_t bounceCount;
        int16_t duration;
    };
    // Zero in the file asks for a default: touch range 0 becomes 20 while 7 stays 7, and bounce
    // count 0 becomes 5 while 2 stays 2. The count is read only with the bounce bit set, so it is
    // 0 in the other rows. Of the behaviour bits, 0x100 alone picks the flight list, 0x20 alone
    // the back list, and both together the under list.
    const Case cases[] = {
        {"plain", 0, 0, 0, 0, CGameObject::LIST_FRONT, 20, 0, 0x7FFF},
        {"flight list", 0x100, 0, 7, 0, CGameObject::LIST_FLIGHT, 7, 0, 0x7FFF},
        {"under list", 0x120, 0, 0, 0, CGameObject::LIST_UNDER, 20, 0, 0x7FFF},
        {"back list", 0x20, 0, 0, 0, CGameObject::LIST_BACK, 20, 0, 0x7FFF},
        {"bounces by default", 0, CProjectile::EXTENDED_BOUNCE, 0, 0, CGameObject::LIST_FRONT, 20, 5, 0x7FFF},
        {"bounces as told", 0, CProjectile::EXTENDED_BOUNCE, 0, 2, CGameObject::LIST_FRONT, 20, 2, 0x7FFF},
        {"timed", 0, CProjectile::EXTENDED_TIMED_ANIMATION, 0, 0, CGameObject::LIST_FRONT, 20, 0, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CProjectileFile file;
        // Naming an animation is what makes the projectile visible; the jittery file further down
        // names none.
        file.animation = "DART";
        file.behaviour = c.behaviour;
        file.extended = c.extended;
        file.touchRange = c.touch;
        file.bounceCount = c.bounce;
        CProjectileBAM* bam = DecodeBam(file);
        ASSERT_NE(nullptr, bam);
        EXPECT_EQ(c.list, bam->m_renderList);
        EXPECT_EQ(c.touchRange, bam->m_touchRange);
        EXPECT_EQ(c.bounceCount, bam->m_bounceCount);
        EXPECT_EQ(c.duration, bam->m_duration);
        EXPECT_EQ(1, bam->m_bVisible);
        EXPECT_EQ(0, bam->m_jitterMaxX);
        delete bam;
    }
    CProjectileFile jittery;
    jittery.speed = 3;
    // The jitter limits grow with the speed: at 3 the lowest x is -2048 x 3 = -6144 and the
    // highest y is 1024 x 3 = 3072. Without this bit they stay 0, as the loop above checks.
    jittery.extended = CProjectile::EXTENDED_JITTER;
    CProjectileBAM* bam = DecodeBam(jittery);
    ASSERT_NE(nullptr, bam);
    EXPECT_EQ(-2048 * 3, bam->m_jitterMinX);
    EXPECT_EQ(1024 * 3, bam->m_jitterMaxY);
    // No animation named: the placeholder, never drawn.
    EXPECT_EQ(0, bam->m_bVisible);
    EXPECT_EQ(CResRef(CProjectileBAM::PLACEHOLDER), bam->m_vidCell->GetResRef());
    delete bam;
    CProjectileFile still;
    still.speed = 0;
    bam = DecodeBam(still);
    ASSERT_NE(nullptr, bam);
    EXPECT_EQ(CProjectile::DEFAULT_SPEED, bam->m_speed) << "a speed of 0 would divide by zero";
    delete bam;
}

// At 20 pixels a tick the flight stands at x 120, 140, 160 and 180. With 20 pixels left it is
// close enough, and the fifth update delivers where it would otherwise step on.
TEST_F(Projectiles, AFlyingProjectileDeliversWhenItReachesItsTarget) {
    CGameSprite* source = MakeCreature(CPoint(100, 100));
    CGameSprite* target = MakeCreature(CPoint(200, 100));
    CProjectile* projectile = CProjectile::DecodeProjectile(FLYER, source);
    projectile->AddEffect(Effect(2));
    // Type 9 goes back to the caster, and it is queued after the target's own effect although both
    // are handed over in the same update.
    projectile->AddEffect(Effect(9));
    projectile->Fire(m_area, source->m_id, target->m_id, target->m_pos, 30, 0);
    m_area->SortLists();
    const int32_t id = projectile->m_id;
    // Fire puts the projectile into the object table; before that its id is -1, and the later
    // check that it is gone would prove nothing.
    ASSERT_NE(-1, id);
    for (int tick = 0; tick < 4; ++tick) {
        projectile->AIUpdate();
        EXPECT_TRUE(Queued<CMessageAddEffect>().empty()) << tick;
    }
    EXPECT_EQ(CPoint(180, 100), projectile->m_pos);
    projectile->AIUpdate(); // arrives and ends
    EXPECT_EQ((std::vector<int32_t>{target->m_id, source->m_id}), Receivers());
    CGameObject* gone = nullptr;
    EXPECT_NE(CGameObjectArray::SUCCESS, CGameObjectArray::GetShare(id, &gone));
}

TEST_F(Projectiles, ATargetThatCannotHoldEffectsGetsNoneAndTheCasterStillGetsItsOwn) {
    CGameSprite* source = MakeCreature(CPoint(100, 100));
    CObjectMarker* statue = Make<CObjectMarker>(CPoint(120, 100));
    // Number 1 decodes to the inert projectile, which delivers inside Fire, so no update is needed
    // before the queue is read.
    CProjectile* projectile = CProjectile::DecodeProjectile(1, source);
    projectile->AddEffect(Effect(2));
    projectile->AddEffect(Effect(9));
    projectile->Fire(m_area, source->m_id, statue->m_id, statue->m_pos, 30, 0);
    EXPECT_EQ(std::vector<int32_t>{source->m_id}, Receivers());
}

TEST_F(Projectiles, AFlightWhoseTargetLeftEndsWithoutDelivery) {
    CGameSprite* source = MakeCreature(CPoint(100, 100));
    // At 300 pixels the target is out of reach on the first update, so the flight can end there
    // only because the target has left.
    CGameSprite* target = MakeCreature(CPoint(400, 100));
    CProjectile* projectile = CProjectile::DecodeProjectile(FLYER, source);
    projectile->AddEffect(Effect(2));
    projectile->Fire(m_area, source->m_id, target->m_id, target->m_pos, 30, 0);
    m_area->SortLists();
    const int32_t id = projectile->m_id;
    // The target still resolves by its id; what has changed is its area. The flight therefore has
    // to compare areas and not just look the target up.
    target->m_pArea = nullptr; // as when it travelled elsewhere
    projectile->AIUpdate();
    // The area is put back before the fixture takes the creature down.
    target->m_pArea = m_area;
    EXPECT_TRUE(Queued<CMessageAddEffect>().empty());
    CGameObject* gone = nullptr;
    EXPECT_NE(CGameObjectArray::SUCCESS, CGameObjectArray::GetShare(id, &gone));
}

} // namespace

namespace {

TEST_F(Projectiles, ProjectilesLeaveDoorsContainersAndRegionsFromTheirLaunchPoints) {
    CGameDoor* door = Make<CGameDoor>(CPoint(10, 10));
    // The low 16 bits of 0x1FFFF are 0xFFFF, so the expected x is 65535; y 44 fits and is
    // unchanged.
    door->m_trap.m_origin = CPoint(0x1FFFF, 44); // kept as 16 bits
    CGameContainer* chest = Make<CGameContainer>(CPoint(20, 20));
    chest->m_trap.m_origin = CPoint(55, 66);
    CGameTrigger* region = Make<CGameTrigger>(CPoint(30, 30));
    region->m_trap.m_origin = CPoint(77, 88);
    CGameAIBase* other = Make<CGameAIBase>(CPoint(99, 98));
    struct Case {
        int32_t id;
        CPoint start;
    } cases[] = {{door->m_id, CPoint(0xFFFF, 44)},
                 {chest->m_id, CPoint(55, 66)},
                 {region->m_id, CPoint(77, 88)},
                 {other->m_id, CPoint(99, 98)},
                 {-1, CPoint(1, 2)}};
    for (const Case& c : cases) {
        // Every case starts again from (1, 2). For the id -1, GetStart leaves the point as it was
        // given, and a value left over from the case before would hide that.
        CPoint point(1, 2);
        CProjectile::GetStart(c.id, point, 1);
        EXPECT_EQ(point, c.start) << c.id;
    }
}

TEST_F(Projectiles, ACreatureCastsFromTheEdgeItFaces) {
    // The footprint set below reaches 16 pixels sideways and 12 down. Facing south (0) moves the
    // start by half the height, 12 / 2 = 6; north (8) by twice the height, 24; west (4) and east
    // (12) by twice the width, 32, and one pixel down.
    CGameSprite* caster = MakeCreature(CPoint(200, 200));
    caster->m_animation = CGameAnimationType::SetAnimationType(0x1000, nullptr, 0);
    caster->m_animation->m_rEllipse = CRect(-16, -12, 16, 12);
    struct Case {
        int16_t direction;
        CPoint start;
    } cases[] = {{0, CPoint(200, 206)},
                 {8, CPoint(200, 176)},
                 {4, CPoint(168, 201)},
                 {12, CPoint(232, 201)},
                 {2, CPoint(182, 218)}}; // t = 2 sqrt(256 x 144 / 400) = 18
    for (const Case& c : cases) {
        // Direction 2 lies between south and west, so its offset is taken from x and added to y:
        // (200 - 18, 200 + 18). In whole numbers 256 x 144 / 400 is 92, its root 9, and twice that
        // 18.
        caster->m_nDirection = c.direction;
        CPoint point;
        CProjectile::GetStart(caster->m_id, point, 1);
        EXPECT_EQ(point, c.start) << c.direction;
        CProjectile::GetStart(caster->m_id, point, 0);
        EXPECT_EQ(point, CPoint(200, 200)) << "without raise, its position";
    }
    // A footprint 400 pixels wide overflows the 16-bit square: the quotient is negative, has no
    // root, and the diagonal offset is 0 (the straight ones still move).
    caster->m_animation->m_rEllipse = CRect(-200, -10, 200, 10);
    caster->m_nDirection = 2;
    CPoint diagonal;
    CProjectile::GetStart(caster->m_id, diagonal, 1);
    EXPECT_EQ(diagonal, CPoint(200, 200));
    caster->m_nDirection = 12;
    CPoint east;
    CProjectile::GetStart(caster->m_id, east, 1);
    // The straight directions do not square the width: 200 + 2 x 200 = 600.
    EXPECT_EQ(east, CPoint(600, 201));
    // A description may give any 32-bit half-width: past a 16-bit span it is read as the widest
    // footprint there is, and its square is taken wide (46,341 squared passes 32 bits).
    const struct {
        int32_t half;
        CPoint east;
        CPoint south;
    } WIDE[] = {{46341, CPoint(200 + 2 * INT16_MAX, 201), CPoint(200, 200 + INT16_MAX / 2)},
                {INT32_MAX, CPoint(200 + 2 * INT16_MAX, 201), CPoint(200, 200 + INT16_MAX / 2)},
                {INT32_MIN, CPoint(200 + 2 * INT16_MIN, 201), CPoint(200, 200 + (INT16_MIN >> 1))}};
    for (const auto& w : WIDE) {
        // The right and bottom edges are the ones that carry the extreme value; the left and top
        // are -1 throughout, so the expected starts depend on the far edges.
        caster->m_animation->m_rEllipse = CRect(-1, -1, w.half, w.half);
        caster->m_nDirection = 12;
        CPoint point;
        CProjectile::GetStart(caster->m_id, point, 1);
        EXPECT_EQ(point, w.east) << w.half;
        caster->m_nDirection = 0;
        point = CPoint();
        CProjectile::GetStart(caster->m_id, point, 1);
        EXPECT_EQ(point, w.south) << w.half;
        // Direction 6 is a diagonal and so squares the footprint. Its result is not compared; the
        // call makes the calculation run with the extreme widths, where an overflow would show
        // under a sanitiser.
        caster->m_nDirection = 6;
        CProjectile::GetStart(caster->m_id, point, 1);
    }
}

} // namespace

namespace {

TEST_F(Projectiles, DeliveryRespectsDoorsImmunityAndTheColourGlow) {
    CGameSprite* source = MakeCreature(CPoint(100, 100));
    CGameDoor* door = Make<CGameDoor>(CPoint(120, 100));
    CGameSprite* immune = MakeCreature(CPoint(140, 100));
    CGameSprite* plain = MakeCreature(CPoint(160, 100));
    CProjectileFile glowing;
    // Kind 1 flies no distance: it arrives inside Fire, so each case is finished when that call
    // returns.
    glowing.kind = 1;
    glowing.extended = CProjectile::EXTENDED_COLOR_EFFECT;
    glowing.color = 0x123456;
    glowing.colorSpeed = 7;
    const uint16_t type = CUSTOM - 1;
    // The list holds types and not numbers, so CUSTOM is entered as 20 - 1 = 19.
    immune->m_derivedStats.m_cImmunitiesProjectile.AddTail(type);
    struct Case {
        const char* what;
        CGameObject* target;
        std::vector<int32_t> receivers;
        bool glow;
    };
    // A target that refuses the projectile loses both the carried effect and the glow, while the
    // caster's own effect still goes out. An accepted delivery queues three messages in the order
    // target, caster, glow.
    const Case cases[] = {{"a door", door, {source->m_id}, false},
                          {"an immune creature", immune, {source->m_id}, false},
                          {"a creature", plain, {plain->m_id, source->m_id, plain->m_id}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CProjectile* projectile = Decode(glowing, source);
        ASSERT_EQ(CProjectile::KIND_PLAIN, projectile->m_resourceKind);
        projectile->AddEffect(Effect(2));
        projectile->AddEffect(Effect(9));
        projectile->Fire(m_area, source->m_id, c.target->m_id, c.target->m_pos, 0, 0); // delivers and frees itself
        EXPECT_EQ(c.receivers, Receivers());
        const auto messages = Queued<CMessageAddEffect>();
        // The glow is queued last, so the last message tells whether there was one. The assertion
        // below keeps an empty queue from being read through a null pointer.
        const CGameEffect* last = messages.empty() ? nullptr : messages.back()->m_effect;
        ASSERT_NE(nullptr, last);
        EXPECT_EQ(c.glow, last->m_opcode == CProjectile::COLOR_EFFECT_OPCODE);
        if (c.glow) {
            // The colour moves up by one byte, 0x123456 to 0x12345600, and the speed by two, 7 to
            // 458752.
            EXPECT_EQ(0x12345600, last->m_param1);
            EXPECT_EQ(7 << 16, last->m_param2);
            EXPECT_EQ(source->m_id, last->m_sourceId);
        }
        // The queue outlives the pass; without this the next case would count the receivers of
        // this one too.
        DropMessages();
    }
}

TEST_F(Projectiles, SavingWaitsForACarryingProjectileUnlessItsBehaviourLetsIt) {
    struct Case {
        uint32_t behaviour;
        bool carries;
        bool allowed;
        uint32_t reason;
    };
    // A projectile that carries effects forbids saving and gives the reason 15729528. With nothing
    // to lose, or with the behaviour bit set, saving is allowed and the reason becomes 0xFFFFFFFF.
    const Case cases[] = {{0, false, true, 0xFFFFFFFF},
                          {0, true, false, 15729528},
                          {CProjectile::BEHAVIOUR_SAVE_ANYWAY, true, true, 0xFFFFFFFF}};
    for (const Case& c : cases) {
        CProjectileFile file;
        file.behaviour = c.behaviour;
        CProjectile* projectile = Decode(file);
        if (c.carries) projectile->AddEffect(Effect(2));
        // Starts at a value that neither outcome uses, so the check fails if CanSaveGame leaves
        // the reason unwritten.
        uint32_t reason = 0;
        EXPECT_EQ(c.allowed, projectile->CanSaveGame(reason, 0, 0)) << c.behaviour << c.carries;
        EXPECT_EQ(c.reason, reason);
        delete projectile;
    }
    CProjectile* inert = CProjectile::DecodeProjectile(1, nullptr);
    // Even the inert projectile adds one circle to the area's preview. It has no place of its own
    // yet, hence the point (-1, -1).
    inert->GetPreview(m_area);
    ASSERT_EQ(1, m_area->m_cVantorix.m_lAOEEntries.GetCount());
    const CAOEEntry* circle = m_area->m_cVantorix.m_lAOEEntries.GetHead();
    EXPECT_EQ(CPoint(-1, -1), circle->m_point);
    EXPECT_EQ(5, circle->m_a);
    EXPECT_EQ(0xFF0000u, circle->m_colour);
    // The preview entry belongs to the area and not to the projectile, so deleting the projectile
    // would not take it away.
    m_area->m_cVantorix.ClearAOE();
    delete inert;
}

TEST_F(Projectiles, AFlightInExactUnitsArrivesWithinSpeedPlusOnePixels) {
    CGameSprite* source = MakeCreature(CPoint(100, 0));
    CGameSprite* target = MakeCreature(CPoint(100, 100));
    CProjectileFile file;
    file.animation = "DART";
    // Straight down 100 pixels at 20 stretched pixels a tick: 15 plain pixels a tick, arriving
    // once 21 pixels or fewer remain, after six steps.
    CProjectile* down = Decode(file, source);
    down->AddEffect(Effect(9));
    down->Fire(m_area, source->m_id, target->m_id, target->m_pos, 0, 0);
    m_area->SortLists();
    // Vertical distance counts 4/3, so 20 stretched pixels are 15 plain ones. After five steps 25
    // pixels are left, still too many; after six the flight is at y 90 with 10 left, and the
    // seventh update arrives.
    for (int tick = 1; tick <= 6; ++tick) {
        down->AIUpdate();
        EXPECT_EQ(CPoint(100, 15 * tick), down->m_pos) << tick;
    }
    EXPECT_TRUE(Queued<CMessageAddEffect>().empty());
    // The limit of 1 makes this exact: the helper returns -1 if the seventh update does not end
    // the flight.
    EXPECT_EQ(1, UpdatesUntilGone(down, 1));
    EXPECT_EQ(std::vector<int32_t>{source->m_id}, Receivers());

    // Fired at its own start point it arrives on its first tick.
    CProjectile* here = Decode(file, source);
    // With -1 for the target the projectile flies to the point given, here the source's own
    // position. The distance is 0 and must not be divided by.
    here->Fire(m_area, source->m_id, -1, source->m_pos, 0, 0);
    m_area->SortLists();
    EXPECT_EQ(1, UpdatesUntilGone(here, 5));
}

TEST_F(Projectiles, TheDurationEndsAFlightThatNeverArrives) {
    CGameSprite* source = MakeCreature(CPoint(0, 0));
    CProjectileFile slow;
    slow.speed = 1;
    CProjectile* limited = Decode(slow, source);
    limited->AddEffect(Effect(2));
    // Straight down at speed 1 the flight covers 0.75 pixels a tick and would need about 80,000
    // ticks for 60,000 pixels, so the time limit comes first.
    limited->Fire(m_area, source->m_id, -1, CPoint(0, 60000), 0, 0);
    m_area->SortLists();
    // The duration is 0x7FFF = 32767, and the flight ends on the update after it has run out, the
    // 32768th.
    EXPECT_EQ(32768, UpdatesUntilGone(limited, 40000));
    // Running out of time is not an arrival, so the carried effect is dropped with the projectile.
    EXPECT_TRUE(Queued<CMessageAddEffect>().empty());

    slow.behaviour = CProjectile::BEHAVIOUR_NO_TIME_LIMIT;
    CProjectile* endless = Decode(slow, source);
    endless->Fire(m_area, source->m_id, -1, CPoint(0, 60000), 0, 0);
    m_area->SortLists();
    // 33,000 updates are more than the limited flight lasted; -1 says that this one is still
    // registered, so the test has to remove it.
    EXPECT_EQ(-1, UpdatesUntilGone(endless, 33000));
    endless->RemoveSelf();

    // Extended bit 29: the square root of the start distance over the speed, plus one.
    CGameSprite* target = MakeCreature(CPoint(0, 300));
    CProjectileFile measured;
    measured.extended = CProjectile::EXTENDED_DURATION_FROM_DISTANCE;
    auto* bam = static_cast<CProjectileBAM*>(Decode(measured, source));
    bam->Fire(m_area, source->m_id, target->m_id, target->m_pos, 0, 0);
    // The start distance is kept squared and stretched: 300 pixels down count as 400, and 16 x 300
    // x 300 / 9 = 160000 is 400 squared. The duration is then 400 / 20 + 1 = 21.
    EXPECT_EQ(16 * 300 * 300 / 9, bam->m_startDistance);
    EXPECT_EQ(400 / 20 + 1, bam->m_duration);
    bam->RemoveSelf();
}

// The near target is 10 pixels across and 12 down from the caster, the far one 200 down. The
// footprint's edge serves as the start for the far one alone.
TEST_F(Projectiles, ACreatureNextToItsTargetFiresFromWhereItStands) {
    CGameSprite* caster = MakeCreature(CPoint(200, 200));
    caster->m_animation = CGameAnimationType::SetAnimationType(0x1000, nullptr, 0);
    caster->m_animation->m_rEllipse = CRect(-16, -12, 16, 12);
    caster->m_nDirection = 0; // its footprint's edge is 6 pixels down
    CGameSprite* near = MakeCreature(CPoint(210, 212));
    CGameSprite* far = MakeCreature(CPoint(200, 400));
    CProjectileFile file;
    for (CGameSprite* target : {near, far}) {
        CProjectile* projectile = Decode(file, caster);
        projectile->Fire(m_area, caster->m_id, target->m_id, target->m_pos, 0, 0);
        // The far shot leaves from y 200 + 12 / 2 = 206. For the near one that step would use up
        // half of the way down before the flight begins.
        EXPECT_EQ(target == near ? CPoint(200, 200) : CPoint(200, 206), projectile->m_pos);
        // The projectile has just been fired and is still registered, so it is removed before the
        // next target's turn.
        projectile->RemoveSelf();
    }
}

TEST_F(Projectiles, AMissingTargetOrSourceAtFiringFreesTheProjectile) {
    CGameSprite* source = MakeCreature(CPoint(100, 100));
    CProjectileFile file;
    CProjectile* lost = Decode(file, source);
    lost->AddEffect(Effect(2));
    // The id 12345 belongs to no object. That differs from -1, which means a flight to a point and
    // is accepted: an id that cannot be found ends the projectile inside Fire.
    lost->Fire(m_area, source->m_id, 12345, CPoint(0, 0), 0, 0);
    CProjectile* orphan = Decode(file, source);
    // Here the target is a plain point and in order; the source is what cannot be found.
    orphan->Fire(m_area, 12345, -1, CPoint(10, 10), 0, 0);
    EXPECT_EQ(0, CountInArea(CGameObject::TYPE_NONE)) << "neither stands in the area (the sanitiser sees leaks)";
}

TEST_F(Projectiles, AGoneParentProjectileIsSkippedAndTheArrivalGoesOn) {
    CGameSprite* source = MakeCreature(CPoint(100, 100));
    CGameSprite* target = MakeCreature(CPoint(110, 100));
    CProjectileFile file;
    CProjectile* child = Decode(file, source);
    // No object has this id. The callback on arrival has to be left out without stopping the
    // delivery that belongs to the same update.
    child->m_callbackId = 4242;
    child->AddEffect(Effect(2));
    child->Fire(m_area, source->m_id, target->m_id, target->m_pos, 0, 0);
    m_area->SortLists();
    // The target is 10 pixels away, less than one step of 20, so the first update already arrives.
    EXPECT_EQ(1, UpdatesUntilGone(child, 3));
    EXPECT_EQ(std::vector<int32_t>{target->m_id}, Receivers());
}

// A corridor of 20 x 3 cells walled two cells thick at either end (columns 0, 1, 18 and 19),
// every tile in sight. A flight of one cell a tick meets a wall as it leaves the wall's first
// cell, whose sight cost stops the line.
class BouncingProjectiles : public Projectiles {
  protected:
    void SetUp() override {
        Projectiles::SetUp();
        // Columns are 16 pixels wide and rows 12, so the open part runs from x 32 to 287 and the
        // middle row is centred on y 18.
        std::vector<CPoint> walls;
        for (int row = 0; row < 3; ++row) {
            for (int column : {0, 1, 18, 19})
                walls.emplace_back(column, row);
        }
        SetSearchMap(20, 3, walls);
        ExploreArea(true);
    }
    // A bouncing projectile along the corridor's middle row, from x 40 toward the east.
    CProjectileBAM* Launch(CGameSprite* source, uint32_t bounces) {
        CProjectileFile file;
        // Touching makes the flight deliver to what it passes and not just at its end; bouncing
        // makes it turn at a wall while bounces are left.
        file.extended = CProjectile::EXTENDED_TOUCHING | CProjectile::EXTENDED_BOUNCE;
        file.bounceCount = bounces;
        // One step is as wide as one cell, so a flight cannot jump over a wall that is two cells
        // thick.
        file.speed = 16;
        file.touchRange = 10;
        // With the time limit off, a wall met after the last bounce is what ends the flight, and
        // the number of passes depends on the bounce count alone.
        file.behaviour = CProjectile::BEHAVIOUR_NO_TIME_LIMIT;
        auto* bam = static_cast<CProjectileBAM*>(Decode(file, source));
        bam->AddEffect(Effect(2));
        bam->AddEffect(Effect(9));
        // The aim is at x 300, inside the eastern wall's first column, 288 to 303, so the flight
        // heads into the wall.
        bam->Fire(m_area, source->m_id, -1, CPoint(300, 18), 0, 0);
        m_area->SortLists();
        return bam;
    }
};

TEST_F(BouncingProjectiles, BounceCountNBouncesNPlusOneTimesAndEachWallFreesTheHitList) {
    CGameSprite* source = MakeCreature(CPoint(40, 18));
    CGameSprite* bystander = MakeCreature(CPoint(150, 18));
    // The two stand 2 pixels apart and are touched in the same step, which tells effects given
    // once per object from those given once per step.
    CGameSprite* neighbour = MakeCreature(CPoint(152, 18));
    CProjectileBAM* bam = Launch(source, 2);
    const int32_t id = bam->m_id;
    int bounces = 0;
    int32_t lastStep = bam->m_stepX;
    for (int tick = 0; tick < 2000 && Registered(id); ++tick) {
        bam->AIUpdate();
        m_area->SortLists();
        // The projectile may have been freed by the update, so its step is not read after it has
        // left the table.
        if (!Registered(id)) break;
        // A bounce shows as a change of sign in the horizontal step. Comparing signs and not
        // values keeps a mere change of speed from being counted.
        if ((bam->m_stepX > 0) != (lastStep > 0)) ++bounces;
        lastStep = bam->m_stepX;
    }
    EXPECT_FALSE(Registered(id)) << "the wall after the last bounce ends the flight";
    // A bounce count of 2 allows three turns, which makes four passes along the corridor: east,
    // west, east, west.
    EXPECT_EQ(3, bounces);
    // Four passes touch the two bystanders, in one step each time: a copy for each of them a
    // pass. The caster, at the west end, is touched on the way back (twice) and where the west
    // wall turns the flight: the caster's own effect goes once for each of those seven steps,
    // not once for each of the eleven objects touched.
    int bystanderCopies = 0;
    int neighbourCopies = 0;
    int ownCopies = 0;
    for (CMessageAddEffect* message : Queued<CMessageAddEffect>()) {
        // Each comparison adds 1 or 0, so one walk through the queue fills all three counters.
        bystanderCopies += message->m_targetId == bystander->m_id;
        neighbourCopies += message->m_targetId == neighbour->m_id;
        // Counted by the effect's target type and not by the receiver, because the caster, when
        // touched itself, receives a type 2 copy as well.
        ownCopies += message->m_effect->m_target == 9;
    }
    EXPECT_EQ(4, bystanderCopies);
    EXPECT_EQ(4, neighbourCopies);
    EXPECT_EQ(7, ownCopies);
}

TEST_F(Projectiles, SmokeSparklesAndTrailsFollowTheFlight) {
    CGameSprite* source = MakeCreature(CPoint(0, 100));
    CProjectileFile file;
    file.animation = "DART";
    // At 2 pixels a tick, six ticks cover 12 of the 600 pixels, so the projectile is still flying
    // when the trails are counted.
    file.speed = 2;
    file.bamFlags = CProjectileBAM::BAM_SMOKE;
    file.smokePeriod = 2;
    file.smokeAnimation = 0x100;
    file.behaviour = CProjectile::BEHAVIOUR_SPARKLE;
    file.sparkleColor = 3;
    file.trails[0] = "DART";
    file.trails[1] = "DART";
    // The first trail is due every other tick and the second on every tick. On the ticks where
    // both are due one effect appears, so the total is 6 and not 9.
    file.trailPeriods[0] = 2;
    file.trailPeriods[1] = 1;
    CProjectile* projectile = Decode(file, source);
    projectile->Fire(m_area, source->m_id, -1, CPoint(600, 100), 0, 0);
    m_area->SortLists();
    // Six ticks: smoke on ticks 3 and 6 (every period + 1), three puffs each; a trail every
    // tick, never two; a travel sparkle cluster every tick.
    for (int tick = 0; tick < 6; ++tick) {
        projectile->AIUpdate();
        m_area->SortLists();
    }
    // Two bursts of three puffs.
    EXPECT_EQ(6, CountInArea(CGameObject::TYPE_TEMPORAL));
    int effects = 0;
    int sparkles = 0;
    for (const CList<int32_t, int32_t>* list : {&m_area->m_lVertSortFront, &m_area->m_lVertSortFlight}) {
        POSITION pos = list->GetHeadPosition();
        while (pos != nullptr) {
            CGameObject* object = nullptr;
            // The result of the lookup is not checked, but object is null at the start of each
            // pass, and both casts give null for a null pointer.
            CGameObjectArray::GetShare(list->GetNext(pos), &object);
            effects += dynamic_cast<CVisualEffect*>(object) != nullptr;
            if (auto* cluster = dynamic_cast<CSparkleCluster*>(object)) {
                ++sparkles;
                EXPECT_EQ(CSparkleCluster::TYPE_TRAVEL, cluster->m_clusterType);
                EXPECT_EQ(25, cluster->m_duration);
            }
        }
    }
    EXPECT_EQ(6, effects);
    EXPECT_EQ(6, sparkles);
    // The flight is far from its aim and would otherwise remain registered.
    projectile->RemoveSelf();
}

TEST_F(Projectiles, FiveDirectionsDrawNorthAsTheFirstSequenceUpsideDown) {
    CProjectileFile file;
    file.animation = "DART";
    file.directions = 5;
    CProjectileBAM* bam = DecodeBam(file);
    ASSERT_NE(nullptr, bam);
    struct Case {
        int16_t direction;
        uint16_t sequence;
    } cases[] = {{0, 0}, {4, 4}, {6, 2}, {8, 0}, {12, 4}, {14, 2}};
    // With five directions the animation holds 0 to 4 and the rest are folded back. Past 8 the
    // direction is taken from 16, and what is then above 4 is taken from 8: 14 becomes 2, 6
    // becomes 2, 12 becomes 4, and 8 becomes 0.
    for (const Case& c : cases) {
        bam->m_direction = c.direction;
        bam->SetVidCell();
        EXPECT_EQ(c.sequence, bam->m_vidCell->m_currentSequence) << c.direction;
        // The direction noted is the true one and not the folded one, as the turning of the frame
        // depends on it: 0 and 8 share sequence 0 but are drawn differently.
        EXPECT_EQ(c.direction, bam->m_drawnDirection);
    }
    delete bam;
}

TEST_F(Projectiles, AtTheTargetItArrivesAtOnceAndLivesFifteenTimesItsSequence) {
    CGameSprite* source = MakeCreature(CPoint(100, 100));
    // The target is 200 pixels away, ten ticks of normal flight, so delivery inside Fire cannot be
    // an ordinary arrival.
    CGameSprite* target = MakeCreature(CPoint(300, 100));
    CProjectileFile file;
    file.animation = "DART"; // sequences of two frames
    file.extended = CProjectile::EXTENDED_AT_TARGET;
    CProjectile* projectile = Decode(file, source);
    projectile->AddEffect(Effect(2));
    projectile->Fire(m_area, source->m_id, target->m_id, target->m_pos, 0, 0);
    m_area->SortLists();
    EXPECT_EQ(std::vector<int32_t>{target->m_id}, Receivers()) << "delivered as it was fired";
    EXPECT_EQ(target->m_pos, projectile->m_pos);
    // The lifetime is 15 x 2 + 1 = 31 ticks, and the projectile goes on the update after it has
    // run out, the 32nd. The effect has been delivered long before that; what remains is the
    // animation.
    EXPECT_EQ(15 * 2 + 1 + 1, UpdatesUntilGone(projectile, 100));
}

} // namespace

namespace {

// Flying projectiles drawn for real and read back. Every sequence of the animation "QUAD" is
// one 8 x 8 frame centred on (4, 4): its top left quarter bright red, its top right quarter
// middle red and its bottom half dark red, so that a pixel of each quarter tells how the frame
// was turned (the read-back's red channel carries the three apart).
class ProjectileDraw : public Projectiles {
  protected:
    static constexpr int SIZE = 64;
    static constexpr int AT = 30; // the projectile stands at (30, 30); the view starts at (0, 0)

    void SetUp() override {
        Projectiles::SetUp();
        // Without a window nothing can be read back, so a failure here ends the setup at once.
        ASSERT_NO_FATAL_FAILURE(m_window.Open(SIZE));
        // The application is lent a pointer to the fixture's own mode, so TearDown has to take it
        // back before the fixture is destroyed.
        m_app->m_cVideo.m_pCurrentVidMode = &m_mode;
        ExploreArea(true);
        // A view of the window's size that starts at (0, 0) makes area coordinates and screen
        // pixels the same, so the tests can read a pixel at the position they gave the projectile.
        m_area->m_cVantorix.InitViewPort(CRect(0, 0, SIZE, SIZE));
        m_area->m_cVantorix.SetViewPosition(0, 0, 1);
        CBamFrame frame;
        frame.width = frame.height = 8;
        frame.centerX = frame.centerY = 4;
        // No two of the four possible turns give the same picture: a left-right mirror swaps the
        // two upper quarters, and an upside-down flip moves the dark half to the top.
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                frame.pixels.push_back(y >= 4 ? 4 : (x < 4 ? 2 : 3));
        CBamWriter bam;
        const uint16_t f = bam.AddFrame(frame);
        // All nine sequences look alike, so the pixels tell how a frame was turned but not which
        // sequence it came from; that is checked through m_currentSequence.
        for (int sequence = 0; sequence < 9; ++sequence)
            bam.AddCycle({f});
        // Index 0 is the colour key and 1 the shadow.
        CPaletteColours palette(256, 0);
        palette[0] = 0x00FF00;
        palette[2] = 0xFF0000;
        palette[3] = 0x900000;
        palette[4] = 0x400000;
        bam.SetPalette(palette);
        const CImageBytes bytes = bam.Build();
        Serve("QUAD", TYPE_BAM, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    void TearDown() override {
        // The steps of SetUp are undone in reverse: first the mode, then the window, then the base
        // fixture.
        m_app->m_cVideo.m_pCurrentVidMode = nullptr;
        m_window.Close();
        Projectiles::TearDown();
    }
    // The frame the projectile draws on a cleared screen.
    std::vector<uint32_t> Drawn(CProjectileBAM* bam) {
        // Clearing first keeps the pixels of an earlier drawing from being taken for this one's.
        DrawClear();
        bam->Render(m_area, &m_mode);
        return ReadFrame(SIZE);
    }
    // The quarter the pixel's red tells: 'H' the bright one, 'M' the middle one, 'L' the dark
    // half, '.' nothing drawn.
    static char Colour(const std::vector<uint32_t>& frame, int x, int y) {
        // The palette holds red in its high byte, but the pixel read back holds it in the low one.
        // The limits lie halfway between the reds 0xFF, 0x90, 0x40 and 0, which leaves room for
        // rounding in the drawing.
        const uint32_t red = FramePixel(frame, SIZE, x, y) & 0xFF;
        if (red >= 0xC8) return 'H';
        if (red >= 0x68) return 'M';
        if (red >= 0x20) return 'L';
        return '.';
    }
    // The colours of the frame's four quarters as drawn: top left, top right, bottom left,
    // bottom right.
    static std::string Quarters(const std::vector<uint32_t>& frame, int height = 0) {
        // The frame covers 26 to 33 both ways when it stands at 30, so the samples at 28 and 32
        // lie well inside its quarters and not on a border. A height moves both rows up by as many
        // pixels.
        const int top = AT - 2 - height;
        const int bottom = AT + 2 - height;
        return {Colour(frame, AT - 2, top), Colour(frame, AT + 2, top), Colour(frame, AT - 2, bottom),
                Colour(frame, AT + 2, bottom)};
    }

    CFixedPipelineWindow m_window;
    CVidMode m_mode{SIZE, SIZE, false, false};
};

// One direction is never turned; nine mirror the directions past north left to right; five
// draw the directions between west and east upside down (north is the first sequence upside
// down), mirrored as well past north.
TEST_F(ProjectileDraw, TheFrameIsTurnedForTheDirectionsItLacks) {
    struct Case {
        uint8_t directions;
        int16_t direction;
        const char* quarters;
    };
    // HMLL is the frame as stored, MHLL mirrored left to right, LLHM upside down and LLMH both.
    // Direction 8 with nine directions has its own sequence and is not turned, while with five it
    // is north drawn from sequence 0.
    const Case cases[] = {{1, 12, "HMLL"}, {9, 4, "HMLL"}, {9, 12, "MHLL"}, {9, 8, "HMLL"},
                          {5, 0, "HMLL"},  {5, 8, "LLHM"}, {5, 10, "LLMH"}, {5, 12, "MHLL"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.directions) + " directions, direction " + std::to_string(c.direction));
        CProjectileFile file;
        file.animation = "QUAD";
        file.directions = c.directions;
        CProjectileBAM* bam = DecodeBam(file);
        ASSERT_NE(nullptr, bam);
        // The projectile is not fired, so it is in no list of the area; its position and direction
        // are set by hand and Render is given the area.
        bam->m_pos = CPoint(AT, AT);
        bam->m_direction = c.direction;
        const std::vector<uint32_t> frame = Drawn(bam);
        EXPECT_EQ(c.quarters, Quarters(frame));
        if (c.directions == 5 && c.direction == 8) {
            EXPECT_EQ(0, bam->m_vidCell->m_currentSequence);
        }
        delete bam;
    }
}

// Without light spot or shadow the height lifts the frame on the screen; a projectile without
// an animation of its own draws nothing, nor does one on an unexplored spot.
TEST_F(ProjectileDraw, TheHeightLiftsTheFrameAndHiddenProjectilesDrawNothing) {
    CProjectileFile file;
    file.animation = "QUAD";
    CProjectileBAM* bam = DecodeBam(file);
    ASSERT_NE(nullptr, bam);
    bam->m_pos = CPoint(AT, AT);
    bam->m_posZ = 10;
    const std::vector<uint32_t> lifted = Drawn(bam);
    // Lifted by 10 the frame covers 16 to 23 down the screen, and the rows sampled are 18 and 22.
    EXPECT_EQ("HMLL", Quarters(lifted, 10));
    EXPECT_EQ('.', Colour(lifted, AT + 2, AT + 2)) << "nothing left where it stands";
    // The same projectile with the same height is drawn again, so the missing pixels can come only
    // from the spot being unexplored.
    ExploreArea(false);
    EXPECT_EQ("....", Quarters(Drawn(bam), 10));
    delete bam;

    // The area is explored again before the next check; otherwise the placeholder would stay
    // hidden because of its spot and prove nothing about itself.
    ExploreArea(true);
    CProjectileFile bare; // no animation: the placeholder, never drawn
    CProjectileBAM* placeholder = DecodeBam(bare);
    ASSERT_NE(nullptr, placeholder);
    placeholder->m_pos = CPoint(AT, AT);
    EXPECT_EQ("....", Quarters(Drawn(placeholder)));
    delete placeholder;
}

// A sky strike's pieces stack upward from its foot, each on the centre of the one below (QUAD's
// nine sequences are 8 x 8 frames centred on (4, 4), so each piece stands 4 pixels higher); a
// piece whose place lies above the viewport ends the column. A spell hit draws its one frame,
// and nothing on an unseen spot.
TEST_F(ProjectileDraw, ASkyStrikeStacksItsPiecesAndASpellHitDrawsWhereItIsSeen) {
    auto* strike = new CProjectileSkyStrike("QUAD", "", CProjectileSkyStrike::OWN_COLORS, 0, 30);
    strike->m_pos = CPoint(AT, 50);
    // The strike is not fired, so its area is set by hand for Render and taken away again before
    // the delete, as the area does not hold the strike in its lists.
    strike->m_pArea = m_area;
    DrawClear();
    strike->Render(m_area, &m_mode);
    std::vector<uint32_t> frame = ReadFrame(SIZE);
    // Nine pieces: the foot's centre at y 50, the top one's at 50 - 8 x 4 = 18, covering 14..22.
    EXPECT_NE('.', Colour(frame, AT - 2, 52)) << "the foot";
    EXPECT_NE('.', Colour(frame, AT - 2, 30));
    EXPECT_NE('.', Colour(frame, AT - 2, 16)) << "the top piece";
    EXPECT_EQ('.', Colour(frame, AT - 2, 10)) << "nothing above the column";
    // Drawing the column steps one animation cell through all nine sequences, so it has to be set
    // back or the next frame would start from the top piece.
    EXPECT_EQ(0, strike->m_vidCell.m_currentSequence) << "put back on its first sequence";
    // Standing lower, the top pieces would lie above the screen: the column stops there.
    strike->m_pos = CPoint(AT, 20);
    DrawClear();
    strike->Render(m_area, &m_mode);
    frame = ReadFrame(SIZE);
    // The foot's centre is now at y 20 and covers 16 to 23, so it is still on the screen. The
    // pieces would go up to 20 - 32 = -12, which is where the column is cut.
    EXPECT_NE('.', Colour(frame, AT - 2, 22));
    strike->m_pArea = nullptr;
    delete strike;

    auto* hit = new CProjectileSpellHit("QUAD", "", "", 0, 0);
    hit->m_pos = CPoint(AT, AT);
    hit->m_pArea = m_area;
    DrawClear();
    hit->Render(m_area, &m_mode);
    frame = ReadFrame(SIZE);
    EXPECT_EQ("HMLL", Quarters(frame));
    // The flags passed in were 0. Drawing replaces them with 1 in the projectile itself, so the
    // value is read after Render.
    EXPECT_EQ(1u, hit->m_renderFlags) << "no flags given: the plain blit, kept";
    // The hit keeps its place and area; just the exploration changes between the two drawings.
    ExploreArea(false);
    DrawClear();
    hit->Render(m_area, &m_mode);
    EXPECT_EQ("....", Quarters(ReadFrame(SIZE))) << "unseen";
    hit->m_pArea = nullptr;
    delete hit;
}

} // namespace
