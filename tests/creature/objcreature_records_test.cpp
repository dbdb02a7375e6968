// A creature in its records: the area's actor record and the saved game's party record written
// and read back, the message form that announces it, a quick load in place, a copy, and the
// pose and colours of its saved state.
#include "TestAnimation.h"
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "CreatureWriter.h"
#include "SpellWriter.h"
#include "SpriteWorldTest.h"
#include "area/careafile.h"
#include "creature/citem.h"
#include "effect/cgameeffect.h"
#include "game/csavedgamepartycreature.h"

// Builds creatures from in-memory images, sets fields on them, runs the writers and readers and
// compares the results field by field. A round trip follows one path: Marshal fills a wrapper
// whose m_data is a creature image and whose m_record holds the rest, a second creature is
// constructed from m_data, its id goes into m_lstGlobalCreatures, and Unmarshal then applies
// m_record to it. The game and area come from the base fixture, and some tests put back by hand
// the party slots or master area they set. Later tests load an image into a living creature, copy
// one with and without its items, and fill quick buttons from served items and spells.
class CreatureRecords : public CSpriteWorldTest {
  protected:
    // A creature built from an image the writer makes (hit points hp, the name reference -1),
    // registered and in no area.
    CGameSprite* FromImage(CCreatureWriter writer = CCreatureWriter(), int16_t hp = 10) {
        // The writer is taken by value, so these changes stay out of the caller's writer. They
        // also replace hit points the caller put into the header: a test that needs 0 of them in
        // its image has to build it without this helper.
        writer.m_header.m_stats.m_hitPoints = hp;
        writer.m_header.m_stats.m_maxHitPointsBase = hp;
        writer.m_header.m_stats.m_name = 0xFFFFFFFF;
        // The image lives until this function returns, while the tests go on using the creature
        // afterwards.
        const std::vector<uint8_t> image = writer.Build();
        return new CGameSprite(image.data(), static_cast<int>(image.size()), 0, 0xFFFFFFFF, 0, 0, 0x7FFFFFFF,
                               CPoint(-1, -1), 0, 0);
    }
    // A party member in portrait and fixed order.
    void Member(CGameSprite* creature) {
        // The index is read before JoinParty runs, so it is the party size from before this
        // creature joined: the first member goes to entry 0.
        m_game->m_characterFixedOrder[m_game->m_nCharacters] = creature->m_id;
        JoinParty(creature);
    }
    // AddToArea is followed by SortLists before a test looks at the creature; the round trip below
    // does the same after Unmarshal has placed one.
    void Place(CGameSprite* creature, const CPoint& point) {
        creature->AddToArea(m_area, point, 0, CGameObject::LIST_FRONT);
        m_area->SortLists();
    }
    // A record field may be full and then has no terminator, so the scan stops after count bytes.
    // "*OBLIN01" in an eight-byte field gives all eight letters, "NO_AREA" ends at its zero after
    // seven.
    static std::string Field(const uint8_t* bytes, size_t count) {
        return std::string(reinterpret_cast<const char*>(bytes), strnlen(reinterpret_cast<const char*>(bytes), count));
    }
};

// -- The actor record --

TEST_F(CreatureRecords, TheActorRecordClampsTheCreatureAndKeepsItsFields) {
    CGameSprite* creature = FromImage();
    creature->SetResRef(CResRef("GOBLIN01"));
    Place(creature, CPoint(100, 100));
    // With this size, x = -150 is pulled in to -100, while y = 900 is 100 past the height of 800
    // and stays. The margin around the area is therefore 100 pixels, and the writing moves the
    // creature itself as well as the record.
    m_area->m_cVantorix.m_areaSize = CSize(1000, 800);
    creature->m_pos = CPoint(-150, 900);
    creature->m_flyDuration = 5.0;
    // Bit 0 of the creature's schedule comes out as bit 23 of the record's, 0x800000, so the two
    // forms can't be compared directly.
    creature->m_schedule = 0x1;
    // The record holds a fifteenth of the creature's value: 45 / 15 = 3.
    creature->m_removalTime = 45;
    // Marshal clears this top bit on the creature itself, so writing a creature is not free of
    // side effects.
    creature->m_baseStats.m_flags |= 0x80000000u;
    SAreaFileCreatureWrapper record;
    creature->Marshal(&record);
    EXPECT_EQ(record.m_record.m_posX, -100);
    EXPECT_EQ(record.m_record.m_posY, 900);
    EXPECT_EQ(creature->m_pos, CPoint(-100, 900));
    EXPECT_EQ(creature->m_flyDuration, 0.0); // a flight ends where the creature was put
    EXPECT_EQ(record.m_record.m_schedule, 0x800000u);
    EXPECT_EQ(record.m_record.m_removalTime, 3u);
    EXPECT_EQ(creature->m_baseStats.m_flags & 0x80000000u, 0u);
    // The first letter is replaced by an asterisk and kept in a field of its own. Both are needed
    // to get GOBLIN01 back, as the message form does further down.
    EXPECT_EQ(Field(record.m_record.m_creatureResRef, 8), "*OBLIN01");
    EXPECT_EQ(record.m_record.m_resRefFirstChar, 'G');
    // 0xFFFFFFFF must pass through whole. Divided by 15 like other values it would turn into an
    // ordinary, finite time.
    creature->m_removalTime = 0xFFFFFFFF;
    creature->Marshal(&record);
    EXPECT_EQ(record.m_record.m_removalTime, 0xFFFFFFFFu);
}

// -- The party record --

TEST_F(CreatureRecords, APartyMemberInNoAreaIsWrittenAsNoAreaAndNotPlacedWhenRead) {
    CGameSprite* creature = FromImage();
    // The creature is made global by flag and by list, since no area holds it.
    creature->m_bGlobal = 1;
    m_game->m_lstGlobalCreatures.AddTail(creature->m_id);
    Member(creature);
    creature->m_pos = CPoint(300, 200);
    SSavedGamePartyCreatureReferenceWrapper written;
    creature->Marshal(written, 0);
    EXPECT_EQ(Field(written.m_record.m_area, 8), "NO_AREA");
    EXPECT_NE(written.m_record.m_flags & CSavedGamePartyCreature::FLAG_NOT_IN_AREA, 0);
    EXPECT_EQ(written.m_record.m_partySlot, 0);
    // Stops the test here when no image was written, as the constructor below reads these bytes.
    ASSERT_FALSE(written.m_data.empty());

    auto* read = new CGameSprite(written.m_data.data(), static_cast<int>(written.m_data.size()), 0, 0xFFFFFFFF, 0, 0,
                                 0x7FFFFFFF, CPoint(-1, -1), 0, 0);
    // The id is listed before Unmarshal runs, in the same order as in the other round trips.
    m_game->m_lstGlobalCreatures.AddTail(read->m_id);
    read->Unmarshal(&written.m_record, 1, 0);
    EXPECT_EQ(read->m_pArea, nullptr);
    // This test never sets the flag on the creature read back, so it has to come from the reading.
    EXPECT_EQ(read->m_bGlobal, 1);
    // The position survives although there is no area to place the creature in.
    EXPECT_EQ(read->m_pos, CPoint(300, 200));
}

// Gives the fields values that differ from one another and uses array entries past the first, so
// that a shifted index or a swapped field shows up after the round trip.
TEST_F(CreatureRecords, ThePartyRecordPlacesTheCreatureWhereItStood) {
    CGameSprite* creature = FromImage();
    creature->m_displayName = "Kelsey";
    creature->m_nHappiness = -7;
    creature->m_interactions[23] = 5;
    creature->m_quickSpells[1] = "SPWI112";
    creature->m_gameStats.m_favoriteWeapons[2].m_res = "SW1H01";
    creature->m_gameStats.m_favoriteWeapons[2].m_count = 9;
    creature->m_voiceSet = "KELSEY";
    // Set directly, without Select, so here the flag alone is carried through the record. The
    // group that takes orders is the subject of the next test.
    creature->m_bSelected = 1;
    creature->m_nDirection = 6;
    Place(creature, CPoint(320, 240));
    // The view position is stored with the creature: its x of 64 must come back as m_viewX.
    m_area->m_cVantorix.m_ptCurrentPosition = CPoint(64, 48);
    SSavedGamePartyCreatureReferenceWrapper written;
    creature->Marshal(written, 0);
    EXPECT_EQ(Field(written.m_record.m_area, 8), "AR0100");
    EXPECT_EQ(written.m_record.m_viewX, 64);
    // The creature was placed in the area but never joined the party, and -1 stands for no slot.
    EXPECT_EQ(written.m_record.m_partySlot, -1);
    EXPECT_EQ(Field(reinterpret_cast<const uint8_t*>(written.m_record.m_name), 32), "Kelsey");

    auto* read = new CGameSprite(written.m_data.data(), static_cast<int>(written.m_data.size()), 0, 0xFFFFFFFF, 0, 0,
                                 0x7FFFFFFF, CPoint(-1, -1), 0, 0);
    m_game->m_lstGlobalCreatures.AddTail(read->m_id);
    read->Unmarshal(&written.m_record, 1, 0);
    // Unmarshal has put the creature into the area named by the record, so the lists are sorted
    // before the area is examined.
    m_area->SortLists();
    EXPECT_EQ(read->m_pArea, m_area);
    EXPECT_EQ(read->m_pos, CPoint(320, 240));
    EXPECT_EQ(read->m_nDirection, 6);
    EXPECT_EQ(read->m_displayName, CString("Kelsey"));
    EXPECT_EQ(read->m_nHappiness, -7);
    EXPECT_EQ(read->m_interactions[23], 5u);
    EXPECT_EQ(read->m_quickSpells[1], CResRef("SPWI112"));
    EXPECT_EQ(read->m_gameStats.m_favoriteWeapons[2].m_res, CResRef("SW1H01"));
    EXPECT_EQ(read->m_gameStats.m_favoriteWeapons[2].m_count, 9);
    EXPECT_EQ(read->m_voiceSet, CResRef("KELSEY"));
    EXPECT_EQ(read->m_bSelected, 1);
    // No strongest foe is -1, in the record too.
    EXPECT_EQ(read->m_gameStats.m_strongestKillName, 0xFFFFFFFFu);
    // Checked in the record as well as on the creature, so a value altered on writing and altered
    // back on reading would still be noticed.
    EXPECT_EQ(written.m_record.m_strongestKillName, 0xFFFFFFFFu);
}

TEST_F(CreatureRecords, ASelectedMemberIsReadBackIntoTheGroupThatTakesOrders) {
    CGameSprite* creature = FromImage();
    Member(creature);
    Place(creature, CPoint(320, 240));
    // Select is used instead of setting m_bSelected, because the group has to know the creature
    // too.
    creature->Select();
    SSavedGamePartyCreatureReferenceWrapper written;
    creature->Marshal(written, 0);
    ASSERT_NE(written.m_record.m_flags & CSavedGamePartyCreature::FLAG_SELECTED, 0);
    // Done after the record is written. It empties the group, so the single entry found at the end
    // can come only from Unmarshal.
    creature->Unselect();
    ASSERT_EQ(m_game->m_group.GetCount(), 0);

    auto* read = new CGameSprite(written.m_data.data(), static_cast<int>(written.m_data.size()), 0, 0xFFFFFFFF, 0, 0,
                                 0x7FFFFFFF, CPoint(-1, -1), 0, 0);
    m_game->m_lstGlobalCreatures.AddTail(read->m_id);
    read->Unmarshal(&written.m_record, 1, 0);
    EXPECT_EQ(read->m_bSelected, 1);
    // A loaded game answers a click on the ground with the selection it was saved with.
    EXPECT_EQ(m_game->m_group.GetCount(), 1);
    EXPECT_TRUE(m_game->m_group.InList(read->m_id));
}

// Feeds Unmarshal a record filled by hand with values at or past the limits of its fields, and
// reads it twice: first with a slot outside the party, then with a usable one.
TEST_F(CreatureRecords, APartyRecordFromASaveIsReadWithinItsBounds) {
    CGameSprite* creature = FromImage();
    CSavedGamePartyCreature record{};
    // All 32 bytes are letters, so the reader has to stop at the size of the field. The expected
    // name is 32 letters long.
    std::memset(record.m_name, 'A', sizeof record.m_name); // no terminator
    // 65535 is 0xFFFF, the 16-bit pattern of -1, and the position must come out as (-1, -1).
    record.m_posX = 65535;
    record.m_posY = 65535;
    record.m_partySlot = 9;
    m_game->m_bInLoadGame = 1;
    // Seven letters are copied without a terminator. The zero after them comes from the braces
    // that cleared the record.
    std::memcpy(record.m_area, "NO_AREA", 7);
    record.m_flags = CSavedGamePartyCreature::FLAG_NOT_IN_AREA;
    creature->Unmarshal(&record, 1, 0);
    EXPECT_EQ(creature->m_displayName, CString(std::string(32, 'A').c_str()));
    EXPECT_EQ(creature->m_pos, CPoint(-1, -1));
    EXPECT_EQ(m_game->m_nCharacters, 0); // slot 9 adds nobody
    // The same record with a slot inside the party: now the creature's id must appear at portrait
    // 2.
    record.m_partySlot = 2;
    creature->Unmarshal(&record, 1, 0);
    EXPECT_EQ(m_game->m_characterPortraits[2], creature->m_id);
    // The party entries made by the second read and the loading flag are undone by hand.
    m_game->m_characterPortraits[2] = -1;
    m_game->m_nCharacters = 0;
    m_game->m_bInLoadGame = 0;
    m_game->m_lstGlobalCreatures.AddTail(creature->m_id);
}

TEST_F(CreatureRecords, NamesAreCutToTheirFields) {
    CGameSprite* creature = FromImage();
    creature->m_displayName = "A name that is far longer than thirty-two letters";
    SSavedGamePartyCreatureReferenceWrapper written;
    creature->Marshal(written, 1);
    // The length is given explicitly because a cut name fills its field and leaves no terminator.
    // The 32nd character is the t of "thirty-two".
    EXPECT_EQ(std::string(written.m_record.m_name, 32), std::string("A name that is far longer than t"));
    EXPECT_NE(written.m_record.m_flags & CSavedGamePartyCreature::FLAG_NOT_IN_AREA, 0);
}

TEST_F(CreatureRecords, TheRepairsOfTheRecordAsItIsRead) {
    // HERO2M is registered and HERO2L is not, so a creature whose large portrait is HERO2L must
    // end up with HERO2M in that field.
    Register("HERO2M", 1);
    struct Case {
        const char* name;
        uint8_t classId;
        uint16_t kitLow;
        int effectsLeft;
    };
    // A fighter become mage (class 7 with the fighter flag) loses the ability's effects only
    // with the kit bit; a fighter become thief (class 9) keeps them.
    const Case cases[] = {{"fighter to mage", 7, 0x1, 1}, {"without the kit bit", 7, 0x0, 2}, {"to thief", 9, 0x1, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCreatureWriter writer;
        std::memcpy(writer.m_header.m_stats.m_portraitLarge, "HERO2L", 6);
        CGameSprite* creature = FromImage(writer);
        // The two effects differ in their source, and only SPCL322 is meant to go. The count tells
        // the cases apart: 1 left for class 7 with the kit bit, 2 for the other rows.
        auto* kept = new CGameEffect();
        kept->m_sourceRes = "SPCL321";
        auto* dropped = new CGameEffect();
        dropped->m_sourceRes = "SPCL322";
        creature->m_timedEffects.AddTail(kept);
        creature->m_timedEffects.AddTail(dropped);
        // Class, flag and kit are set on the creature after it is built, while the record passed
        // to Unmarshal is all zero. The repairs therefore have to work from the creature's own
        // values.
        creature->m_startTypeAI.m_class = c.classId;
        creature->m_baseStats.m_flags |= CCreatureFileHeader::FLAG_ORIGINAL_FIGHTER;
        creature->m_baseStats.m_kitLow = c.kitLow;
        CSavedGamePartyCreature record{};
        creature->Unmarshal(&record, 0, 0);
        EXPECT_EQ(Field(creature->m_baseStats.m_portraitLarge, 8), "HERO2M");
        EXPECT_EQ(creature->m_timedEffects.GetCount(), c.effectsLeft);
        m_game->m_lstGlobalCreatures.AddTail(creature->m_id);
    }
    // A large portrait that exists is kept.
    Register("HERO3L", 1);
    // The medium portrait exists too, which shows that it is used as a fallback and not as a
    // preference.
    Register("HERO3M", 1);
    CCreatureWriter writer;
    std::memcpy(writer.m_header.m_stats.m_portraitLarge, "HERO3L", 6);
    CGameSprite* creature = FromImage(writer);
    CSavedGamePartyCreature record{};
    creature->Unmarshal(&record, 0, 0);
    m_game->m_lstGlobalCreatures.AddTail(creature->m_id);
    EXPECT_EQ(Field(creature->m_baseStats.m_portraitLarge, 8), "HERO3L");
}

// One companion, recognised by display name, is written with m_currentArea even while it stands in
// no area. The match ignores case but needs the whole name: the last entry lacks one letter and is
// written as NO_AREA like other creatures.
TEST_F(CreatureRecords, TheRememberedAreaCompanionKeepsItsArea) {
    for (const char* name : {"Mirthel", "MIRTHEL", "Mirthe"}) {
        SCOPED_TRACE(name);
        CGameSprite* creature = FromImage();
        creature->m_bGlobal = 1;
        m_game->m_lstGlobalCreatures.AddTail(creature->m_id);
        Member(creature);
        creature->m_displayName = name;
        // The area's name is given to all three creatures, so the difference in the records comes
        // from the display name alone.
        creature->m_currentArea = "AR0700";
        SSavedGamePartyCreatureReferenceWrapper written;
        creature->Marshal(written, 0);
        const bool remembered = std::string(name) != "Mirthe";
        EXPECT_EQ(Field(written.m_record.m_area, 8), remembered ? "AR0700" : "NO_AREA");
        EXPECT_EQ((written.m_record.m_flags & CSavedGamePartyCreature::FLAG_NOT_IN_AREA) != 0, !remembered);
        // The party is emptied after each pass. Without this the next creature would join behind
        // the previous one instead of in slot 0.
        m_game->m_nCharacters = 0;
        m_game->m_characterFixedOrder[0] = -1;
    }
}

// -- The message form --

TEST_F(CreatureRecords, TheMessageFormNamesFileAreaPositionAndAllegiance) {
    // A six-letter area name makes the layout easy to follow: length byte and 8 letters, length
    // byte and 6 letters, x and y of 4 bytes each, one byte of allegiance. That is 1 + 8 + 1 + 6 +
    // 4 + 4 + 1 = 25 bytes.
    m_area->m_resRef = "AR0102";
    CGameSprite* creature = FromImage();
    // The creature carries the name as the actor record stores it. The message must put the kept
    // letter back in place of the asterisk and send GOBLIN01.
    creature->SetResRef(CResRef("*OBLIN01"));
    creature->m_resRefFirstLetter = 'G';
    creature->m_startTypeAI.m_enemyAlly = 255;
    // A negative y shows that coordinates travel as signed values.
    Place(creature, CPoint(300, -2));
    uint8_t* data = nullptr;
    uint32_t size = 0;
    creature->MarshalMessage(&data, &size);
    ASSERT_EQ(size, 25u);
    // MarshalMessage hands over an array that the caller must release with delete[]. The bytes are
    // copied first, so a failed check can't leave it behind.
    std::vector<uint8_t> form(data, data + size);
    delete[] data;
    EXPECT_EQ(form[0], 8);
    EXPECT_EQ(std::string(form.begin() + 1, form.begin() + 9), "GOBLIN01");
    EXPECT_EQ(form[9], 6);
    EXPECT_EQ(std::string(form.begin() + 10, form.begin() + 16), "AR0102");
    int32_t x = 0, y = 0;
    std::memcpy(&x, form.data() + 16, 4);
    std::memcpy(&y, form.data() + 20, 4);
    EXPECT_EQ(x, 300);
    EXPECT_EQ(y, -2);
    EXPECT_EQ(form[24], 255);
}

// In a copy's form the byte 0xFF and two 4-byte ids, object and player, take the place of the
// length byte and the 8-letter name. Both take 9 bytes, so the whole is again 25 long, with the
// area and position behind it.
TEST_F(CreatureRecords, ACopysFormNamesItsSourceOrItselfOnceTheSourceIsGone) {
    CGameSprite* source = FromImage();
    source->m_remoteObjectID = 0x1234;
    source->m_remotePlayerID = 7;
    CGameSprite* copy = FromImage();
    copy->SetResRef(CResRef("*COPY"));
    copy->m_bIsCopy = 1;
    copy->m_copySourceId = source->m_id;
    copy->m_remoteObjectID = 0x99;
    copy->m_remotePlayerID = 3;
    Place(copy, CPoint(50, 60));
    // The pass with the source has to run first, because the second one destroys it.
    for (const bool sourceThere : {true, false}) {
        SCOPED_TRACE(sourceThere);
        if (!sourceThere) {
            // The source leaves the object array before it is deleted, so the copy's
            // m_copySourceId finds nothing and the form falls back to the copy's own ids, 0x99 and
            // 3.
            CGameObjectArray::Delete(source->m_id);
            delete source;
        }
        uint8_t* data = nullptr;
        uint32_t size = 0;
        copy->MarshalMessage(&data, &size);
        ASSERT_EQ(size, 8u + 6u + 11u);
        int32_t object = 0, player = 0;
        // The ids begin at odd offsets, 1 and 5, so they are copied out byte by byte instead of
        // being read through an integer pointer.
        std::memcpy(&object, data + 1, 4);
        std::memcpy(&player, data + 5, 4);
        EXPECT_EQ(data[0], 0xFF);
        EXPECT_EQ(object, sourceThere ? 0x1234 : 0x99);
        EXPECT_EQ(player, sourceThere ? 7 : 3);
        delete[] data;
    }
}

// -- Quick load, copy and the saved state --

TEST_F(CreatureRecords, QuickLoadTakesStatisticsAndIdentityFromTheImage) {
    CGameSprite* creature = FromImage();
    // This image is built directly, as FromImage would overwrite the 0 hit points the test depends
    // on. The creature being loaded into starts with 10.
    CCreatureWriter writer;
    writer.m_header.m_stats.m_hitPoints = 0;
    writer.m_header.m_stats.m_maxHitPointsBase = 30;
    writer.m_header.m_stats.m_gold = 77;
    writer.m_header.m_identity.m_enemyAlly = 255;
    writer.m_header.m_identity.m_race = 4;
    writer.m_header.m_identity.m_alignment = 0x13;
    writer.m_header.m_identity.m_specialCase[4] = 9;
    std::memcpy(writer.m_header.m_identity.m_scriptName, "Quick", 5);
    const std::vector<uint8_t> image = writer.Build();
    ASSERT_TRUE(creature->QuickLoad(image.data(), static_cast<int>(image.size())));
    EXPECT_EQ(creature->m_baseStats.m_gold, 77u);
    // The identity has to reach both type objects, so some of its fields are checked on m_typeAI
    // and others on m_startTypeAI.
    EXPECT_EQ(creature->m_typeAI.m_enemyAlly, 255);
    EXPECT_EQ(creature->m_startTypeAI.m_race, 4);
    EXPECT_EQ(creature->m_typeAI.m_alignment, 0x13);
    EXPECT_EQ(std::string(creature->m_scriptName), "Quick");
    // No hit points and no death bit: it ends dead.
    EXPECT_NE(creature->m_baseStats.m_generalState & CGameSprite::STATE_DEAD, 0u);
    EXPECT_EQ(creature->m_activeAI, 1);
    EXPECT_EQ(creature->m_bClearAIOnRemoval, 1);
}

TEST_F(CreatureRecords, QuickLoadRefusesAnImageShorterThanTheHeader) {
    CGameSprite* creature = FromImage();
    // A value the image was not given. If a refused load had already copied part of the
    // statistics, the gold of 5 or the 10 hit points would have changed.
    creature->m_baseStats.m_gold = 5;
    const std::vector<uint8_t> image = CCreatureWriter().Build();
    EXPECT_FALSE(creature->QuickLoad(image.data(), 671));
    EXPECT_FALSE(creature->QuickLoad(nullptr, 0));
    EXPECT_EQ(creature->m_baseStats.m_gold, 5u);
    EXPECT_EQ(creature->m_baseStats.m_hitPoints, 10);
}

TEST_F(CreatureRecords, ACopyWithoutItsItemsKeepsOnlyDroppableUnmarkedOnes) {
    ServeItem("FIST");
    // Flag 0x4 makes an item type droppable. DROPMRK is droppable too, but its instance in the
    // creature carries the mark 0x8, and CURSED can't be dropped, so each of the two is refused
    // for a different reason.
    ServeItem("DROPME", 0x4);
    ServeItem("DROPMRK", 0x4);
    ServeItem("CURSED", 0);
    CCreatureWriter writer;
    writer.m_header.m_stats.m_gold = 120;
    // The slot words below are indices into this list: 0 is DROPME, 1 is DROPMRK and 2 is CURSED.
    writer.m_items = {CreatureItem("DROPME"), CreatureItem("DROPMRK", 0, 0, 0x8), CreatureItem("CURSED")};
    // Words 21..23 fill the inventory slots 18..20.
    writer.m_slots.m_words[21] = 0;
    writer.m_slots.m_words[22] = 1;
    writer.m_slots.m_words[23] = 2;
    CGameSprite* creature = FromImage(writer);
    creature->m_dialog = "TALKER";
    ASSERT_NE(creature->m_equipment.m_items[18], nullptr);
    // Copied without its items, the creature also loses its gold and its dialogue and stands in no
    // area.
    CGameSprite* copy = creature->Copy(0, 0, 1, 0);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->m_bIsCopy, 1);
    EXPECT_EQ(copy->m_baseStats.m_gold, 0u);
    EXPECT_FALSE(copy->m_dialog.IsValid());
    EXPECT_EQ(copy->m_pArea, nullptr);
    ASSERT_NE(copy->m_equipment.m_items[18], nullptr);
    EXPECT_EQ(copy->m_equipment.m_items[18]->GetResRef(), CResRef("DROPME"));
    EXPECT_EQ(copy->m_equipment.m_items[19], nullptr);
    EXPECT_EQ(copy->m_equipment.m_items[20], nullptr);
    EXPECT_EQ(creature->m_baseStats.m_gold, 120u); // the original keeps everything
    EXPECT_NE(creature->m_equipment.m_items[20], nullptr);

    // With its items the copy keeps the gold and even CURSED, but the item now carries the mark
    // 0x8. It is the same mark that kept DROPMRK out of the first copy, so a marked item isn't
    // passed on when a copy is itself copied without items.
    CGameSprite* marked = creature->Copy(1, 1, 1, 0);
    EXPECT_EQ(marked->m_baseStats.m_gold, 120u);
    ASSERT_NE(marked->m_equipment.m_items[20], nullptr);
    EXPECT_NE(marked->m_equipment.m_items[20]->m_flags & 0x8, 0u);
}

TEST_F(CreatureRecords, TheSavedStateShowsInPoseAndColours) {
    // A state leads to the sequence expected, the tint of the animation, and the colour range laid
    // over the body; 0 means no such colour.
    struct Case {
        uint32_t state;
        int16_t sequence;
        uint32_t tint;
        uint8_t range;
    };
    const Case cases[] = {
        {0, CGameSprite::SEQ_READY, 0, 0},
        {CGameSprite::STATE_DEAD, CGameSprite::SEQ_TWITCH, 0, 0},
        {CGameSprite::STATE_SLEEPING, CGameSprite::SEQ_SLEEP, 0, 0},
        {0x200, CGameSprite::SEQ_READY, 0x4B4B4B, 0},
        {CGameSprite::STATE_PETRIFIED, CGameSprite::SEQ_READY, 0, 72},
        {0x40, CGameSprite::SEQ_READY, 0, 71},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        CGameSprite* creature = FromImage();
        // The animation is replaced by one whose frame count and colours the test can set and
        // read.
        delete creature->m_animation;
        creature->m_animation = new CTestAnimation(8, 0, 3, CGameObject::LIST_FRONT);
        // Five frames are numbered 0 to 4. A sleeper must show frame 4, the end of lying down,
        // while the other states start at frame 0.
        KitAnimation(creature)->m_nSequenceFrames = 5;
        creature->SetSequence(CGameSprite::SEQ_READY);
        // Pose, running flag and colour ranges start from known values, so what is found
        // afterwards is the work of CheckLoadState.
        creature->m_animationRunning = 1;
        creature->m_derivedStats.m_colorRanges.ClearAll();
        creature->m_baseStats.m_generalState = c.state;
        creature->CheckLoadState();
        EXPECT_EQ(creature->m_nSequence, c.sequence);
        EXPECT_EQ(KitAnimation(creature)->m_nFrame, c.sequence == CGameSprite::SEQ_SLEEP ? 4 : 0);
        EXPECT_EQ(creature->m_animation->m_colorEffect, c.tint);
        // The two states with a colour range, petrified and 0x40, also freeze the animation. The
        // others leave it running.
        EXPECT_EQ(creature->m_animationRunning, c.range != 0 ? 0 : 1);
        if (c.range != 0) {
            // Seven entries cover the ranges 0 to 6. The count is asserted because entry 6 is read
            // next.
            ASSERT_EQ(creature->m_derivedStats.m_colorRanges.GetCount(), 7);
            EXPECT_EQ(creature->m_derivedStats.m_colorRanges.m_entries[6].m_range, 6);
            EXPECT_EQ(creature->m_derivedStats.m_colorRanges.m_entries[6].m_color, c.range);
            EXPECT_EQ(creature->m_animation->m_colorRanges[3], c.range);
        } else {
            EXPECT_TRUE(creature->m_derivedStats.m_colorRanges.IsEmpty());
        }
    }
}

TEST_F(CreatureRecords, ACreatureInNoAreaIsWrittenAtTheMastersOrigin) {
    CGameSprite* creature = FromImage();
    // By the 100-pixel margin of the first test, -1 could stay as it is. It is written as 0
    // because a creature without an area goes to the origin of the master area.
    creature->m_pos = CPoint(-1, -1);
    m_area->m_cVantorix.m_areaSize = CSize(1000, 800);
    m_game->m_pGameAreaMaster = m_area;
    SAreaFileCreatureWrapper record;
    creature->Marshal(&record);
    EXPECT_EQ(record.m_record.m_posX, 0);
    EXPECT_EQ(record.m_record.m_posY, 0);
    EXPECT_EQ(creature->m_pos, CPoint(0, 0));
    EXPECT_EQ(creature->m_pArea, nullptr); // only borrowed for the writing
    // The master pointer was set to the fixture's area for this test and is put back to null.
    m_game->m_pGameAreaMaster = nullptr;
}

// -- Quick buttons --

namespace {

constexpr int ITEM_TYPE = 1005;
constexpr int SPELL_TYPE = 1006;

// Writes exactly eight bytes, letters first and zeros after them; an eight-letter name gets no
// terminator. The caller must leave eight bytes from the position on, since the index isn't
// checked.
void PutName(std::vector<unsigned char>& bytes, size_t at, const char* name) {
    for (size_t i = 0; i < 8; ++i)
        bytes[at + i] = static_cast<unsigned char>(i < std::strlen(name) ? name[i] : 0);
}

// An item of one ability of that type (1 melee, 2 missile, 4 launcher) and launcher kind, with its
// use icon, its unidentified name reference, item type and inventory icon.
void ServeQuickItem(const char* name, uint8_t abilityType, uint8_t launcherKind, uint32_t nameRef,
                    uint16_t itemType = 0, const char* inventoryIcon = "") {
    // The writer produces an item with one default ability, and the fields under test are then
    // patched into the bytes at their file offsets.
    std::vector<unsigned char> bytes = WriteItemWithAbilities({CItemAbility()});
    const size_t ability = spellwriter::HEADER_SIZE;
    bytes[ability] = abilityType;
    PutName(bytes, ability + 0x04, "USEICON");
    bytes[ability + 0x0C] = 4; // a point
    bytes[ability + 0x0D] = 2;
    bytes[ability + 0x10] = launcherKind;
    bytes[ability + 0x22] = 5; // charged
    std::memcpy(bytes.data() + 0x08, &nameRef, 4);
    std::memcpy(bytes.data() + 0x0C, &nameRef, 4); // identified at once: it needs no lore
    // Just the low byte is patched, so the item type has to stay below 256. The bow's 15 fits.
    bytes[0x1C] = static_cast<unsigned char>(itemType);
    PutName(bytes, 0x3A, inventoryIcon);
    CTextResources::Serve(name, ITEM_TYPE, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

} // namespace

TEST_F(CreatureRecords, QuickItemButtonsShowTheAbilityItsLauncherAndItsCharges) {
    ServeQuickItem("SWORD", 1, 0, 101);
    ServeQuickItem("ARROW", 2, 1, 102);
    ServeQuickItem("BOW", 4, 0, 103, 15, "IBOW");
    CGameSprite* creature = FromImage();
    // The 3 is the number of uses left, which the button later shows as its count.
    creature->m_equipment.m_items[CGameSpriteEquipment::SLOT_WEAPON] = new CItem(CResRef("SWORD"), 3, 0, 0, 0, 0);
    creature->m_equipment.m_items[15] = new CItem(CResRef("ARROW"), 20, 0, 0, 0, 0);

    CButtonData sword;
    creature->InitQuickItemData(CGameSpriteEquipment::SLOT_WEAPON, 0, sword);
    EXPECT_EQ(sword.m_icon, CResRef("USEICON"));
    EXPECT_EQ(sword.m_name, 101);
    EXPECT_EQ(sword.m_abilityId.m_type, CAbilityId::TYPE_ITEM);
    EXPECT_EQ(sword.m_abilityId.m_res, CResRef("SWORD"));
    EXPECT_EQ(sword.m_abilityId.m_slot, CGameSpriteEquipment::SLOT_WEAPON);
    EXPECT_EQ(sword.m_abilityId.m_ability, 0);
    EXPECT_EQ(sword.m_abilityId.m_targetType, 4);
    EXPECT_EQ(sword.m_abilityId.m_targetCount, 2);
    EXPECT_EQ(sword.m_count, 3); // a charged ability counts its uses
    EXPECT_FALSE(sword.m_launcherIcon.IsValid());

    // What fills nothing: no item, no such ability, a slot no equipment has, a missile without
    // its launcher, a launcher ability itself.
    struct Case {
        int16_t slot;
        int16_t ability;
    };
    // The arrows in slot 15 fail here because the bow isn't equipped until after this loop. The
    // order matters: with the bow in place the same call succeeds below.
    for (const Case c : {Case{20, 0}, Case{CGameSpriteEquipment::SLOT_WEAPON, 1}, Case{-1, 0}, Case{200, 0},
                         Case{CGameSpriteEquipment::SLOT_WEAPON, -1}, Case{15, 0}}) {
        SCOPED_TRACE(std::to_string(c.slot) + "/" + std::to_string(c.ability));
        CButtonData untouched;
        creature->InitQuickItemData(c.slot, c.ability, untouched);
        EXPECT_EQ(untouched.m_abilityId.m_type, CAbilityId::TYPE_NONE);
        EXPECT_EQ(untouched.m_name, -1);
    }
    // Slot 36 holds the bow. Its own ability is of the launcher type and fills no button, but its
    // presence makes the arrows usable.
    creature->m_equipment.m_items[36] = new CItem(CResRef("BOW"), 0, 0, 0, 0, 0);
    CButtonData launcherItself;
    creature->InitQuickItemData(36, 0, launcherItself);
    EXPECT_EQ(launcherItself.m_abilityId.m_type, CAbilityId::TYPE_NONE);
    // With the bow at hand the arrows shoot from it.
    CButtonData arrows;
    creature->InitQuickItemData(15, 0, arrows);
    EXPECT_EQ(arrows.m_abilityId.m_type, CAbilityId::TYPE_ITEM);
    EXPECT_EQ(arrows.m_count, 20);
    EXPECT_EQ(arrows.m_launcherIcon, CResRef("IBOW"));
    EXPECT_EQ(arrows.m_launcherName, 103);

    // The party record rebuilds the buttons from the slots it stores.
    creature->m_quickWeaponSlots[0] = CGameSpriteEquipment::SLOT_WEAPON;
    // The test sets just slot and ability numbers, not the buttons. The creature read back must
    // look the items up in its equipment again, including the bow whose icon belongs to the
    // arrows.
    creature->m_quickWeaponAbilities[0] = 0;
    creature->m_quickItemSlots[2] = 15;
    creature->m_quickItemAbilities[2] = 0;
    creature->m_bGlobal = 1;
    m_game->m_lstGlobalCreatures.AddTail(creature->m_id);
    SSavedGamePartyCreatureReferenceWrapper written;
    creature->Marshal(written, 0);
    auto* read = new CGameSprite(written.m_data.data(), static_cast<int>(written.m_data.size()), 0, 0xFFFFFFFF, 0, 0,
                                 0x7FFFFFFF, CPoint(-1, -1), 0, 0);
    m_game->m_lstGlobalCreatures.AddTail(read->m_id);
    read->Unmarshal(&written.m_record, 0, 0);
    EXPECT_EQ(read->m_quickWeaponButtons[0].m_abilityId.m_res, CResRef("SWORD"));
    // Nothing was assigned to the second weapon button, so it has to stay empty instead of
    // repeating the first.
    EXPECT_EQ(read->m_quickWeaponButtons[1].m_abilityId.m_type, CAbilityId::TYPE_NONE);
    EXPECT_EQ(read->m_quickItemButtons[2].m_launcherIcon, CResRef("IBOW"));
}

TEST_F(CreatureRecords, AQuickSpellButtonCountsCastingsAndTakesTheAbilityOfTheCastersLevel) {
    CSpellFile file;
    file.name = 777;
    file.abilities = {CSpellAbility(), CSpellAbility(), CSpellAbility()};
    // The three abilities differ in target and minimum level. The caster reaches level 1 but not
    // 30, so the second is taken, known by its target 4 and the icon SECOND.
    file.abilities[0].target = 1;
    file.abilities[1].target = 4;
    file.abilities[1].minLevel = 1;
    file.abilities[2].minLevel = 30; // beyond any caster
    std::vector<unsigned char> bytes = WriteSpell(file);
    // An ability takes 40 bytes, so this is the icon field, at offset 0x04, of the second one.
    PutName(bytes, spellwriter::HEADER_SIZE + 40 + 0x04, "SECOND");
    CTextResources::Serve("SPWI101", SPELL_TYPE,
                          std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    CGameSprite* creature = FromImage();
    // Two castable entries in the first mage level, one spent, and one in the innate list.
    auto memorize = [creature](int level, uint32_t flags) {
        // Flag 1 marks an entry as castable, and 0 marks it as spent.
        auto* entry = new CCreatureFileMemorizedSpell();
        CResRef("SPWI101").GetResRef(entry->m_spellId);
        entry->m_flags = flags;
        creature->m_memorizedSpells[level].AddTail(entry);
    };
    // The lists lie one after another, priest levels first, then mage levels, then the innate
    // list. PRIEST_LEVELS is therefore the index of the first mage level, and the sum further down
    // is that of the innate list.
    memorize(CGameSprite::PRIEST_LEVELS, 1);
    memorize(CGameSprite::PRIEST_LEVELS, 0);
    memorize(CGameSprite::PRIEST_LEVELS, 1);
    memorize(CGameSprite::PRIEST_LEVELS + CGameSprite::MAGE_LEVELS, 1);

    CButtonData button;
    button.m_abilityId.m_slot = 4; // the caller's own field stays
    creature->InitQuickSpellData(CResRef("SPWI101"), button);
    // Of three mage entries two have flag 1. The castable innate entry would make it 3, but it
    // isn't added.
    EXPECT_EQ(button.m_count, 2); // the mage book answers before the innate list
    EXPECT_EQ(button.m_icon, CResRef("SECOND"));
    EXPECT_EQ(button.m_abilityId.m_targetType, 4);
    EXPECT_EQ(button.m_name, 777);
    EXPECT_EQ(button.m_abilityId.m_toolTip, 777);
    EXPECT_EQ(button.m_abilityId.m_type, CAbilityId::TYPE_SPELL);
    EXPECT_EQ(button.m_abilityId.m_slot, 4);

    for (const char* missing : {"", "NOSPELL"}) {
        SCOPED_TRACE(missing);
        CButtonData untouched;
        // NOSPELL was never served, so the button has to keep the values it was made with.
        creature->InitQuickSpellData(CResRef(missing), untouched);
        EXPECT_EQ(untouched.m_abilityId.m_type, CAbilityId::TYPE_NONE);
    }
}
