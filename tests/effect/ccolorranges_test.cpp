// The colour lists: their byte forms, their replay on a creature's animation, and the
// colour-update message that carries both to a second machine's copy of the creature.
#include "ColorRecordingAnimation.h"
#include "SpriteWorldTest.h"
#include "effect/ccolorranges.h"
#include "net/cmessagecreature.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using CCall = CColorRecordingAnimation::CCall;

// Marshal allocates the buffer and the caller frees it with delete[]. For an empty list it gives
// null and length 0, which makes an empty vector here and a delete[] without effect.
std::vector<uint8_t> Bytes(const CColorRanges& list) {
    unsigned char* out = nullptr;
    const unsigned int length = list.Marshal(&out);
    std::vector<uint8_t> bytes(out, out + length);
    delete[] out;
    return bytes;
}
// The same steps for the effect list, whose entries take 12 bytes each instead of 2.
std::vector<uint8_t> Bytes(const CColorEffects& list) {
    unsigned char* out = nullptr;
    const unsigned int length = list.Marshal(&out);
    std::vector<uint8_t> bytes(out, out + length);
    delete[] out;
    return bytes;
}

TEST(ColorLists, AnEmptyListMarshalsToNothingAndNoBuffer) {
    // The pointer starts out non-null, so finding it null afterwards proves that Marshal wrote it.
    unsigned char* out = reinterpret_cast<unsigned char*>(&out);
    EXPECT_EQ(CColorRanges().Marshal(&out), 0u);
    EXPECT_EQ(out, nullptr);
    out = reinterpret_cast<unsigned char*>(&out);
    EXPECT_EQ(CColorEffects().Marshal(&out), 0u);
    EXPECT_EQ(out, nullptr);
}

TEST(ColorLists, TheByteFormsHoldEachFieldAtItsOffsetAndZeroReservedBytes) {
    CColorRanges ranges;
    ranges.AddTail({0x12, 72});
    ranges.AddTail({0x03, 200});
    // Two bytes for each entry: the range, then the colour.
    EXPECT_EQ(Bytes(ranges), (std::vector<uint8_t>{0x12, 72, 0x03, 200}));
    CColorEffects effects;
    effects.AddTail({2, 0x31, 0xA57200, 9});
    // Type 2 and selector 0x31 are followed by two reserved bytes, then the colour 0x00A57200 with
    // its lowest byte first, then the period 9 and three more reserved bytes.
    EXPECT_EQ(Bytes(effects), (std::vector<uint8_t>{2, 0x31, 0, 0, 0x00, 0x72, 0xA5, 0x00, 9, 0, 0, 0}));
}

TEST(ColorLists, UnmarshalAppendsWholeEntriesOnlyAfterThoseHeld) {
    // The expected counts are the length divided by 2 and by 12, rounded down. Length 11 gives 5
    // ranges with a byte left over and no effect; length 25 gives 12 ranges and 2 effects.
    struct Case {
        unsigned int length;
        int ranges;  // entries appended to a colour-range list
        int effects; // and to a colour-effect list
    };
    // Each byte holds its own offset plus 1, so a value read back tells where it was read from.
    // The size is the longest length in the table.
    std::vector<uint8_t> data(25);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i + 1);
    for (const Case& c :
         {Case{0, 0, 0}, Case{1, 0, 0}, Case{5, 2, 0}, Case{11, 5, 0}, Case{12, 6, 1}, Case{25, 12, 2}}) {
        CColorRanges ranges;
        ranges.AddTail({0x20, 7});
        ranges.Unmarshal(data.data(), c.length);
        ASSERT_EQ(ranges.GetCount(), 1 + c.ranges) << c.length;
        EXPECT_EQ(ranges.m_entries[0].m_range, 0x20) << "the entry held stays in front";
        // Lengths 0 and 1 append nothing, and there is then no second entry to look at.
        if (c.ranges > 0) {
            EXPECT_EQ(ranges.m_entries[1].m_range, 1);
            EXPECT_EQ(ranges.m_entries[1].m_color, 2);
        }
        CColorEffects effects;
        effects.AddTail({1, 0, 5, 1});
        effects.Unmarshal(data.data(), c.length);
        ASSERT_EQ(effects.GetCount(), 1 + c.effects) << c.length;
        EXPECT_EQ(effects.m_entries[0].m_color, 5u);
    }
    CColorEffects effects;
    effects.Unmarshal(data.data(), 25);
    ASSERT_EQ(effects.GetCount(), 2);
    // The second entry starts at byte 12 (value 13): type, selector, the colour from 4 bytes on,
    // the period at 8; the reserved bytes are read into nothing.
    EXPECT_EQ(effects.m_entries[1].m_effectType, 13);
    EXPECT_EQ(effects.m_entries[1].m_range, 14);
    // Four bytes into the second entry is offset 16, where the bytes are 0x11, 0x12, 0x13 and
    // 0x14, read with the lowest first.
    EXPECT_EQ(effects.m_entries[1].m_color, 0x14131211u);
    EXPECT_EQ(effects.m_entries[1].m_period, 21);
    CColorRanges none;
    // A null buffer adds nothing, even with a length that would hold four entries.
    none.Unmarshal(nullptr, 8);
    EXPECT_TRUE(none.IsEmpty());
}

TEST(ColorLists, BothFormsComeBackAsTheyWent) {
    CColorRanges ranges;
    CColorEffects effects;
    // With 28 entries the largest range is 27 * 9 = 243, so every value still fits its byte. The
    // forms come to 28 * 2 = 56 and 28 * 12 = 336 bytes.
    for (uint8_t i = 0; i < 28; ++i) {
        ranges.AddTail({static_cast<uint8_t>(i * 9), static_cast<uint8_t>(255 - i)});
        effects.AddTail({i, static_cast<uint8_t>(i + 16), 0xFFBD63u + i, static_cast<uint8_t>(i + 1)});
    }
    const std::vector<uint8_t> rangeBytes = Bytes(ranges);
    const std::vector<uint8_t> effectBytes = Bytes(effects);
    ASSERT_EQ(rangeBytes.size(), 56u);
    ASSERT_EQ(effectBytes.size(), 336u);
    CColorRanges ranges2;
    ranges2.Unmarshal(rangeBytes.data(), static_cast<unsigned int>(rangeBytes.size()));
    CColorEffects effects2;
    effects2.Unmarshal(effectBytes.data(), static_cast<unsigned int>(effectBytes.size()));
    // Comparing bytes with bytes would not show an error made alike in both directions; the tests
    // with fixed offsets above cover that.
    EXPECT_EQ(Bytes(ranges2), rangeBytes);
    EXPECT_EQ(Bytes(effects2), effectBytes);
}

// Gives a creature whose animation records the colour calls made on it, so a test can check which
// calls a list makes and in what order.
class ColorListsOnCreature : public CSpriteWorldTest {
  protected:
    // The creature owns the recorder handed back through the reference, so that pointer is good
    // only while the creature keeps this animation.
    CGameSprite* Recorded(CColorRecordingAnimation*& animation, const CPoint& cell = CPoint(10, 10)) {
        CGameSprite* sprite = Creature(cell);
        delete sprite->m_animation;
        animation = new CColorRecordingAnimation();
        sprite->m_animation = animation;
        // Seven different colours, 30 to 36, let a restored range be told from the others and from
        // the entries of a list.
        for (int range = 0; range < 7; ++range)
            sprite->m_baseStats.m_colors[range] = static_cast<uint8_t>(30 + range);
        return sprite;
    }
};

TEST_F(ColorListsOnCreature, RangesRestoreTheSevenBodyColoursFirstAndTheLaterEntryWins) {
    CColorRecordingAnimation* animation = nullptr;
    CGameSprite* sprite = Recorded(animation);
    CColorRanges ranges;
    ranges.AddTail({2, 72});
    ranges.AddTail({0x12, 5});
    ranges.AddTail({2, 90});
    ranges.Apply(sprite);
    // Seven calls for the body and three for the entries. Index 8 is therefore the second entry,
    // and the two entries for range 2 give 72 and then 90.
    ASSERT_EQ(animation->m_calls.size(), 10u);
    for (int range = 0; range < 7; ++range)
        EXPECT_EQ(animation->m_calls[static_cast<size_t>(range)], (CCall{CCall::RANGE, range, uint8_t(30 + range)}));
    EXPECT_EQ(animation->m_calls[8], (CCall{CCall::RANGE, 0x12, 5}));
    EXPECT_EQ(animation->LastRange(2), 90);
    EXPECT_EQ(animation->m_colorRanges[2], 90);

    animation->m_calls.clear();
    CColorRanges().Apply(sprite);
    ASSERT_EQ(animation->Count(CCall::RANGE), 7u) << "an empty list still restores the body";
    // Range 2 is back at its body colour, 30 + 2, and the 90 of the earlier replay is gone.
    EXPECT_EQ(animation->m_colorRanges[2], 32);
}

TEST_F(ColorListsOnCreature, EffectsClearEveryEffectThenLayEachEntry) {
    CColorRecordingAnimation* animation = nullptr;
    CGameSprite* sprite = Recorded(animation);
    CColorEffects().Apply(sprite);
    EXPECT_EQ(animation->m_calls, (std::vector<CCall>{{CCall::CLEAR_EFFECTS}}));
    animation->m_calls.clear();
    CColorEffects effects;
    effects.AddTail({1, 0x20, 0xA57200, 1});
    // An entry starts with the type and then the range, while the recorded call has the range
    // first, so this one shows up as 3, 255.
    effects.AddTail({255, 3, 0, 1});
    effects.Apply(sprite);
    EXPECT_EQ(animation->m_calls,
              (std::vector<CCall>{
                  {CCall::CLEAR_EFFECTS}, {CCall::EFFECT, 0x20, 1, 0xA57200, 1}, {CCall::EFFECT, 3, 255, 0, 1}}));
    // Without an animation nothing is replayed, and nothing breaks.
    delete sprite->m_animation;
    // The pointer is cleared because the recorder has just been deleted, and Apply must find no
    // animation rather than a dead one.
    sprite->m_animation = nullptr;
    effects.Apply(sprite);
    CColorRanges().Apply(sprite);
    effects.Apply(nullptr);
}

// Two machines: this one is the client, the host controls a creature this machine knows as its
// copy; the host's colour update rebuilds both lists on the copy.
class ColorUpdateBetweenMachines : public ColorListsOnCreature {
  protected:
    static constexpr int32_t REMOTE_ID = 0x00090004;
    void SetUp() override {
        ColorListsOnCreature::SetUp();
        m_source = Recorded(m_sourceAnimation, CPoint(10, 10));
        m_copy = Recorded(m_copyAnimation, CPoint(30, 30));
        // Differs from the source's 30, so a later 99 shows that the body colours came from the
        // copy and not from the message.
        m_copy->m_baseStats.m_colors[0] = 99;
        m_source->m_derivedStats.m_colorRanges.AddTail({0x11, 72});
        m_source->m_derivedStats.m_colorRanges.AddTail({4, 73});
        m_source->m_derivedStats.m_colorEffects.AddTail({1, 0x22, 0xFFBD63, 3});
        // The body the host wrote: its creature's head as the host knows it.
        CMessageColorUpdate out(m_source, m_source->m_id, m_source->m_id);
        // This pair is set before MarshalMessage so that the head names the creature as the host
        // does.
        m_source->m_remotePlayerID = HOST_PLAYER;
        m_source->m_remoteObjectID = REMOTE_ID;
        uint8_t* data = nullptr;
        uint32_t length = 0;
        out.MarshalMessage(&data, &length);
        m_body.assign(data, data + length);
        delete[] data;
        // The session is opened as a client only once the host's body has been written.
        OpenSession(false);
        // The copy gets the same pair, and the remote array maps it to the copy's own id. The head
        // therefore leads to m_copy, although m_source is on this machine too.
        m_copy->m_remotePlayerID = HOST_PLAYER;
        m_game->m_remoteObjectArray.Add(HOST_PLAYER, REMOTE_ID, m_copy->m_id, 0);
    }
    CColorRecordingAnimation* m_sourceAnimation = nullptr;
    CColorRecordingAnimation* m_copyAnimation = nullptr;
    CGameSprite* m_source = nullptr;
    CGameSprite* m_copy = nullptr;
    std::vector<uint8_t> m_body;
};

TEST_F(ColorUpdateBetweenMachines, TheBodyRebuildsBothListsOnTheCopy) {
    // Head, then each form after its length.
    ASSERT_EQ(m_body.size(), 8u + 4 + 4 + 4 + 12);
    // The range length stands right after the 8 bytes of the head. Its own 4 bytes and 4 bytes of
    // ranges put the effect length at 8 + 4 + 4 = 16.
    EXPECT_EQ(m_body[8], 4);
    EXPECT_EQ(m_body[16], 12);
    CMessageColorUpdate in(nullptr, -1, -1);
    ASSERT_TRUE(in.UnmarshalMessage(m_body.data(), static_cast<uint32_t>(m_body.size()), HOST_PLAYER));
    EXPECT_EQ(in.m_targetId, m_copy->m_id);
    // Only calls made by Run should be counted below.
    m_copyAnimation->m_calls.clear();
    in.Run();
    EXPECT_EQ(m_copyAnimation->LastRange(0), 99) << "over the copy's own colours";
    EXPECT_EQ(m_copyAnimation->LastRange(0x11), 72);
    EXPECT_EQ(m_copyAnimation->LastRange(4), 73);
    ASSERT_EQ(m_copyAnimation->Count(CCall::CLEAR_EFFECTS), 1u);
    // The effect being the last call shows that the ranges are replayed before the effects.
    EXPECT_EQ(m_copyAnimation->m_calls.back(), (CCall{CCall::EFFECT, 0x22, 1, 0xFFBD63, 3}));
    EXPECT_TRUE(m_copy->m_derivedStats.m_colorRanges.IsEmpty()) << "the copy's own lists stay as they are";
}

TEST_F(ColorUpdateBetweenMachines, OnlyTheControllerOrTheHostIsObeyed) {
    // The creature is the host's: the client's message is dropped.
    CMessageColorUpdate fromClient(nullptr, -1, -1);
    // Reading the body succeeds whoever sent it; the sender is judged in Run. That is why the same
    // message can be run again below, once the creature's controller has changed.
    ASSERT_TRUE(fromClient.UnmarshalMessage(m_body.data(), static_cast<uint32_t>(m_body.size()), CLIENT_PLAYER));
    m_copyAnimation->m_calls.clear();
    fromClient.Run();
    EXPECT_TRUE(m_copyAnimation->m_calls.empty());
    // A creature the client controls takes the client's update.
    m_copy->m_remotePlayerID = CLIENT_PLAYER;
    fromClient.Run();
    EXPECT_EQ(m_copyAnimation->LastRange(0x11), 72);
}

TEST_F(ColorUpdateBetweenMachines, LengthsThatDoNotFitTheBodyAreRefused) {
    struct Case {
        const char* what;
        size_t offset;
        uint8_t value;
    };
    // A range length of 2 makes the effect length start at offset 14, where the bytes 4, 73, 12, 0
    // read as 805124, far past the end. An effect length of 13 is one more than the 12 bytes left,
    // and 0 leaves those 12 unused, which is refused as well. Offset 11 is the top byte of the
    // range length, so 0x80 sets its sign bit.
    for (const Case& c : {Case{"range length past the end", 8, 40}, Case{"range length short", 8, 2},
                          Case{"effect length past the end", 16, 13}, Case{"effect length short", 16, 0},
                          Case{"range length negative", 11, 0x80}}) {
        std::vector<uint8_t> body = m_body;
        body[c.offset] = c.value;
        // The 5 is a marker: a refused body must leave the target as it was. Both lists must stay
        // empty too, even where the range part fitted and only the effect length is wrong.
        CMessageColorUpdate in(nullptr, 5, 5);
        EXPECT_FALSE(in.UnmarshalMessage(body.data(), static_cast<uint32_t>(body.size()), HOST_PLAYER)) << c.what;
        EXPECT_EQ(in.m_targetId, 5) << c.what;
        EXPECT_TRUE(in.m_colorRanges.IsEmpty()) << c.what;
        EXPECT_TRUE(in.m_colorEffects.IsEmpty()) << c.what;
    }
    // A missing body of length 0 is refused in the same way.
    EXPECT_FALSE(CMessageColorUpdate(nullptr, 5, 5).UnmarshalMessage(nullptr, 0));
}

} // namespace
