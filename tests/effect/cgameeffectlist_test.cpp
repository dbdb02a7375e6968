/*
 * Tests how CGameEffectList resolves its effects, turns durations into expiry times, and writes
 * and reads its stored form. HandleList is driven with effects that answer as told, CheckEffects
 * with bare effects of a given timing. Marshal and Unmarshal are checked against each other and
 * against exact bytes, in two forms: records of 264 bytes and item blocks of 48. Effects are told
 * apart by opcode in the first group and by param1 in the stored lists.
 */
#include "effect/cgameeffectlist.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "EffectWriter.h"
#include "LogCapture.h"
#include "WorldTest.h"
#include "creature/objcreature.h"

namespace {

// An effect whose resolution answers as told, finishes or asks for another rebuild, and
// records what happened to it.
class CTellingEffect : public CGameEffect {
  public:
    CTellingEffect(int32_t opcode, int answer, bool finish, bool repass, std::vector<int32_t>& log)
        : m_answer(answer), m_finish(finish), m_repassWanted(repass), m_log(log) {
        m_opcode = opcode;
        m_timing = EFFECTTYPE_PERMANENT;
    }
    // Logs the opcode as it is, while OnRemove logs it negated, so one vector shows the order of
    // both. This works only for opcodes other than 0.
    int ApplyEffect(CGameSprite*) override {
        m_log.push_back(m_opcode);
        if (m_finish) m_done = 1;
        if (m_repassWanted) m_forceRepass = 1;
        return m_answer;
    }
    void OnRemove(CGameSprite*) override { m_log.push_back(-m_opcode); }
    int m_answer;
    bool m_finish;
    bool m_repassWanted;
    // Held by reference, so the vector must outlive the effect; the tests declare it before the
    // list.
    std::vector<int32_t>& m_log;
};

// Sets the fields directly, so CheckEffects meets exactly this timing and duration.
CGameEffect* Timed(uint32_t timing, int32_t duration) {
    auto* effect = new CGameEffect();
    effect->m_timing = timing;
    effect->m_duration = duration;
    return effect;
}

using EffectList = CWorldTest;

TEST_F(EffectList, HandlingStopsResolvingAfterARefusalAndDropsFinishedEffects) {
    std::vector<int32_t> log;
    CGameEffectList list;
    list.AddTail(new CTellingEffect(1, 1, true, false, log));
    list.AddTail(new CTellingEffect(2, 0, false, true, log));
    list.AddTail(new CTellingEffect(3, 1, true, false, log));
    EXPECT_FALSE(list.HandleList(nullptr));
    // 1 resolved and finished (removed), 2 refused and asked for a repass, 3 never resolved.
    EXPECT_EQ(log, (std::vector<int32_t>{1, -1, 2}));
    EXPECT_EQ(list.GetCount(), 2);
    // The request of effect 2 reaches the list although the same effect refused, so refusing does
    // not cancel a repass.
    EXPECT_EQ(list.m_repassRequested, 1);

    std::vector<int32_t> quiet;
    CGameEffectList calm;
    calm.AddTail(new CTellingEffect(4, 1, false, false, quiet));
    EXPECT_TRUE(calm.HandleList(nullptr));
    EXPECT_EQ(calm.m_repassRequested, 0);
}

TEST_F(EffectList, AnImprisonedCreatureResolvesOnlyWhatCanFreeItOrCountsAway) {
    std::vector<int32_t> log;
    auto* sprite = Make<CGameSprite>();
    // The value 0 puts the creature in the imprisoned state here. 9 and 186 are then passed over
    // without being applied, which is no refusal: HandleList still returns true and reaches 233
    // behind 213.
    sprite->m_activeImprisonment = 0;
    CGameEffectList list;
    for (int32_t opcode : {9, 212, 213, 233, 186})
        list.AddTail(new CTellingEffect(opcode, 1, false, false, log));
    EXPECT_TRUE(list.HandleList(sprite));
    EXPECT_EQ(log, (std::vector<int32_t>{212, 213, 233}));
}

TEST_F(EffectList, CheckEffectsTurnsDurationsIntoExpiryTimesAndStopsAtTheFirstDue) {
    const uint32_t now = 1000;
    CGameEffectList list;
    CGameEffect* seconds = Timed(CGameEffect::EFFECTTYPE_TIME, 10);
    CGameEffect* precise = Timed(CGameEffect::EFFECTTYPE_TIMEPRECISE, 30);
    CGameEffect* endless = Timed(CGameEffect::EFFECTTYPE_TIME, 0x7FFFFFFF);
    CGameEffect* permanent = Timed(CGameEffect::EFFECTTYPE_PERMANENT, 5);
    for (CGameEffect* effect : {seconds, precise, endless, permanent})
        list.AddTail(effect);
    EXPECT_EQ(list.CheckEffects(now), 0);
    EXPECT_EQ(seconds->m_timing, CGameEffect::EFFECTTYPE_EXPIRE);
    // A duration in seconds becomes ticks at 15 a second plus the current time: 10 * 15 + 1000 =
    // 1150. The precise timing counts in ticks already: 30 + 1000 = 1030.
    EXPECT_EQ(seconds->m_duration, 1150);
    EXPECT_EQ(precise->m_duration, 1030);
    // The seconds are capped at 0x8888888, the most that times 15 still fits a signed 32-bit
    // value. Adding 1000 gives 2147484640, past that range, so the stored field is negative and is
    // compared here as unsigned. A signed comparison in CheckEffects would make this effect due at
    // once.
    EXPECT_EQ(static_cast<uint32_t>(endless->m_duration), 0x8888888u * 15 + now);
    EXPECT_EQ(permanent->m_timing, CGameEffect::EFFECTTYPE_PERMANENT);

    // Due at the expiry tick itself, not before; the walk ends at the first due effect, so a
    // new effect behind it is turned on a later call.
    CGameEffect* later = Timed(CGameEffect::EFFECTTYPE_TIME, 3);
    list.AddTail(later);
    EXPECT_EQ(list.CheckEffects(1029), 0);
    EXPECT_EQ(later->m_timing, CGameEffect::EFFECTTYPE_EXPIRE);
    EXPECT_EQ(later->m_duration, 1029 + 45);
    CGameEffect* fresh = Timed(CGameEffect::EFFECTTYPE_TIME, 3);
    list.AddTail(fresh);
    // "precise", second in the list, is due at 1030 and ends the walk before "fresh" at the tail
    // is reached.
    EXPECT_EQ(list.CheckEffects(1030), 1);
    EXPECT_EQ(fresh->m_timing, CGameEffect::EFFECTTYPE_TIME);
    // These timings already hold a tick and not a length, so 900 is due at 1000 and not at 899,
    // with no conversion in between.
    for (uint32_t timing : {CGameEffect::EFFECTTYPE_STARTEDDELAYTIME, CGameEffect::EFFECTTYPE_STARTEDDELAYPERMANENT,
                            CGameEffect::EFFECTTYPE_STARTEDDELAYEQUIPED}) {
        CGameEffectList delayed;
        delayed.AddTail(Timed(timing, 900));
        EXPECT_EQ(delayed.CheckEffects(now), 1) << timing;
        EXPECT_EQ(delayed.CheckEffects(899), 0) << timing;
    }
}

// An effect of opcode 0 (the factory's) of the timing, telling itself apart by param1.
CGameEffect* OfTiming(uint16_t timing, int32_t param1) {
    Item_effect_st block;
    const CEffectBlockWriter writer = CEffectBlockWriter().Timing(timing).Param1(param1).Words(4, 2);
    // The factory may mend the block it is given, so it works on this local one.
    memcpy(block.m_bytes, writer.Bytes().data(), sizeof block.m_bytes);
    return CGameEffect::DecodeEffect(&block, CPoint(-1, -1), -1, CPoint(-1, -1), -1);
}

std::vector<int32_t> Param1s(const CGameEffectList& list) {
    std::vector<int32_t> values;
    // GetNext returns the entry at pos and moves pos on, to null behind the last one, so the loop
    // needs no step of its own.
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
        values.push_back(list.GetNext(pos)->m_param1);
    return values;
}

TEST_F(EffectList, MarshalWritesTheChosenTimingsAsRecordsOrBlocks) {
    CGameEffectList list;
    list.AddTail(OfTiming(0, 10));
    list.AddTail(OfTiming(2, 20));
    list.AddTail(OfTiming(9, 30));
    // Marks the head so that the fields cleared in a full record differ from what the effect
    // holds.
    list.GetHead()->m_hitKind = 2;
    memset(list.GetHead()->m_reserved, 0x44, sizeof list.GetHead()->m_reserved);
    struct Case {
        unsigned char fullRecords;
        int onlyTiming9;
        int skipEquipped;
        std::vector<int32_t> written;
    };
    const Case cases[] = {
        {1, 1, 0, {30}},     {1, 1, 1, {30}}, // only timing 9, whatever skipEquipped says
        {1, 0, 1, {10, 30}}, {1, 0, 0, {10, 20, 30}}, {0, 0, 0, {10, 20, 30}}, {0, 1, 0, {30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.fullRecords) << c.onlyTiming9 << c.skipEquipped);
        uint8_t* bytes = nullptr;
        const int size = list.Marshal(&bytes, c.fullRecords, c.onlyTiming9, c.skipEquipped);
        const size_t entry = c.fullRecords != 0 ? 264 : 48;
        ASSERT_EQ(static_cast<size_t>(size), c.written.size() * entry);
        // What was written reads back as the same effects.
        CGameEffectList back;
        // Reading back in the same form checks the order and choice of the entries; the byte
        // comparison below covers their contents.
        back.Unmarshal(bytes, static_cast<unsigned int>(size), nullptr, c.fullRecords);
        EXPECT_EQ(Param1s(back), c.written);
        size_t at = 0;
        for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
            const CGameEffect* effect = list.GetNext(pos);
            if (std::find(c.written.begin(), c.written.end(), effect->m_param1) == c.written.end()) continue;
            std::vector<unsigned char> expected;
            if (c.fullRecords != 0) {
                // The cast to the base comes first because the record starts at the base part,
                // which need not be the address of the whole polymorphic object.
                const auto* record =
                    reinterpret_cast<const unsigned char*>(static_cast<const CGameEffectBase*>(effect));
                expected.assign(record, record + 264);
                // Bytes 72 to 75 and the last 60 bytes, 204 to 263, are expected as zero whatever
                // the effect holds.
                std::fill(expected.begin() + 72, expected.begin() + 76, 0);
                std::fill(expected.begin() + 204, expected.end(), 0);
            } else {
                std::unique_ptr<Item_effect_st> block(effect->GetItemEffect());
                expected.assign(block->m_bytes, block->m_bytes + 48);
            }
            EXPECT_EQ(std::vector<unsigned char>(bytes + at, bytes + at + entry), expected) << effect->m_param1;
            at += entry;
        }
        // Marshal allocates the buffer and the caller releases it with delete[].
        delete[] bytes;
    }
    EXPECT_EQ(list.GetHead()->m_hitKind, 2) << "the effect itself keeps its mark";

    CGameEffectList equipped;
    equipped.AddTail(OfTiming(2, 1));
    // Starts as a non-null pointer, so the null afterwards proves that Marshal sets it when no
    // entry is chosen. The same is done below for an empty list.
    uint8_t* bytes = reinterpret_cast<uint8_t*>(&equipped);
    EXPECT_EQ(equipped.Marshal(&bytes, 1, 0, 1), 0);
    EXPECT_EQ(bytes, nullptr);
    CGameEffectList empty;
    bytes = reinterpret_cast<uint8_t*>(&empty);
    EXPECT_EQ(empty.Marshal(&bytes, 1, 0, 0), 0);
    EXPECT_EQ(bytes, nullptr);
}

TEST_F(EffectList, UnmarshalAppendsWholeEntriesOfEitherForm) {
    // A block has no creation time and takes this clock value, 700; a full record keeps its own 5.
    m_game->m_worldTimer.m_gameTime = 700;
    const std::vector<unsigned char> records =
        StoredEffectList({CEffectRecordWriter().Opcode(17).Param1(1).CreationTime(5).HitKind(2).Reserved(0x33),
                          CEffectRecordWriter().Opcode(350).Param1(2), // no class: skipped
                          CEffectRecordWriter().Opcode(187).Param1(3)});
    // The third block gets -1 as its dice size, which must come out as 0 in the effect but stay in
    // these bytes.
    const std::vector<unsigned char> blocks =
        StoredEffectList({CEffectBlockWriter().Opcode(17).Param1(1), CEffectBlockWriter().Opcode(364).Param1(2),
                          CEffectBlockWriter().Opcode(12).Param1(3).Words(2, -1)});
    struct Case {
        const std::vector<unsigned char>* bytes;
        unsigned char fullRecords;
        unsigned int length;
        std::vector<int32_t> read;
    };
    const Case cases[] = {
        {&records, 1, 792, {1, 3}}, {&records, 1, 528, {1}}, {&records, 1, 527, {1}}, {&records, 1, 263, {}},
        {&blocks, 0, 144, {1, 3}},  {&blocks, 0, 96, {1}},   {&blocks, 0, 47, {}},    {&records, 1, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.fullRecords) << " " << c.length);
        CGameEffectList list;
        // An entry present beforehand shows that Unmarshal adds to the list and does not replace
        // it.
        list.AddTail(OfTiming(1, 99));
        list.Unmarshal(c.bytes->data(), c.length, nullptr, c.fullRecords);
        std::vector<int32_t> expected = {99};
        expected.insert(expected.end(), c.read.begin(), c.read.end());
        EXPECT_EQ(Param1s(list), expected) << "appended behind what the list held";
        for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
            const CGameEffect* effect = list.GetNext(pos);
            EXPECT_EQ(effect->m_sourceId, -1);
            EXPECT_EQ(effect->m_targetId, -1);
            EXPECT_EQ(effect->m_hitKind, 0);
            EXPECT_EQ(effect->m_reserved[0], 0);
            if (effect->m_param1 == 1) {
                EXPECT_EQ(effect->m_creationTime, c.fullRecords != 0 ? 5u : 700u);
            }
            if (effect->m_param1 == 3 && c.fullRecords == 0) {
                EXPECT_EQ(effect->m_diceSize, 0);
            }
        }
    }
    // The caller's bytes are not mended: the factory works on a copy of each block.
    EXPECT_EQ(blocks[96 + 32], 0xFF);
    CGameEffectList none;
    // Null data leaves the list empty even though the length claims two records.
    none.Unmarshal(nullptr, 528, nullptr, 1);
    EXPECT_TRUE(none.IsEmpty());
}

TEST_F(EffectList, AStoredListReadsItsFirst32767EntriesAndSaysSo) {
    std::vector<unsigned char> blocks;
    const CEffectBlockWriter entry = CEffectBlockWriter().Opcode(0);
    for (int i = 0; i < 32769; ++i)
        blocks.insert(blocks.end(), entry.Bytes().begin(), entry.Bytes().end());
    // 32767 entries is the exact limit and passes without a message. With 32769 the last two are
    // dropped and the message appears.
    for (unsigned int count : {32767u, 32769u}) {
        CLogCapture log;
        CGameEffectList list;
        list.Unmarshal(blocks.data(), count * 48, nullptr, 0);
        EXPECT_EQ(list.GetCount(), 32767) << count;
        EXPECT_EQ(log.HasPart("only the first 32767"), count > 32767) << count;
    }
}

} // namespace

TEST_F(EffectList, ADelaySavedBeforeItEndsKeepsTheDurationThatFollowsIt) {
    CGameEffectList list;
    CGameEffect* delayed = OfTiming(CGameEffect::EFFECTTYPE_STARTEDDELAYTIME, 1);
    // Both effects hold a saved duration, but only the one still in its delay may store it, since
    // the other is already counting to its end.
    delayed->m_savedDuration = 4;
    CGameEffect* expiring = OfTiming(CGameEffect::EFFECTTYPE_EXPIRE, 2);
    expiring->m_savedDuration = 9;
    list.AddTail(delayed);
    list.AddTail(expiring);
    uint8_t* bytes = nullptr;
    const int size = list.Marshal(&bytes, 1, 0, 0);
    ASSERT_EQ(size, 528);
    int32_t word = 0;
    // The saved duration travels in the first four of the reserved bytes, at 204 in the record.
    // The second record starts at 264, so its word is at 468 and must be 0 despite the 9 set
    // above.
    memcpy(&word, bytes + 204, sizeof word);
    EXPECT_EQ(word, 4);
    memcpy(&word, bytes + 264 + 204, sizeof word);
    EXPECT_EQ(word, 0);
    CGameEffectList back;
    back.Unmarshal(bytes, static_cast<unsigned int>(size), nullptr, 1);
    delete[] bytes;
    ASSERT_EQ(back.GetCount(), 2);
    // Reading moves the word back into m_savedDuration and leaves the reserved bytes at 0.
    EXPECT_EQ(back.GetHead()->m_savedDuration, 4);
    EXPECT_EQ(back.GetTail()->m_savedDuration, 0);
    EXPECT_EQ(back.GetHead()->m_reserved[0], 0);
}
