/*
 * Reads and writes compiled scripts as text and checks the exact characters as well as the values.
 * Records nest between pairs of equal markers: SC holds CR blocks, a block holds its CO condition
 * with TR triggers and its RS set, the set holds RE responses, and those hold AC actions; triggers
 * and actions contain OB objects. Parse and Text wrap the two directions, and Block, Response and
 * Action walk the resulting lists by position. Later tests feed in damaged records and try the
 * string and file helpers of CAIUtil.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>

#include "ScriptBuilder.h"
#include "core/filecore.h"
#include "script/caiscript.h"
#include "script/caiutil.h"

namespace {

// The caller owns the returned script; the tests hold it in a unique_ptr.
CAIScript* Parse(const std::string& text, const char* name = "TESTSCR") {
    CAIScript* script = new CAIScript();
    // Has to be set before reading, because the actions take the script's name into m_scriptName
    // while they are read.
    script->m_resRef = name;
    script->Unmarshal(reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    return script;
}

std::string Text(const CAIScript& script) {
    CString out;
    script.FlushToString(out);
    return std::string(out, static_cast<size_t>(out.GetLength()));
}

// Counts from 0 and does not check the range, so the tests assert the block count first. The
// pointer belongs to the script and must not outlive it.
const CAIConditionResponse* Block(const CAIScript& script, int index) {
    return script.m_blocks.GetAt(script.m_blocks.FindIndex(index));
}

const CAIResponse* Response(const CAIConditionResponse* block, int index) {
    return block->m_responseSet.m_responses.GetAt(block->m_responseSet.m_responses.FindIndex(index));
}

const CAIAction* Action(const CAIResponse* response, int index) {
    return response->m_actions.GetAt(response->m_actions.FindIndex(index));
}

// Twelve numbers: seven identity bytes from EA to alignment, then five function bytes. There is no
// blank between the closing quote and the end marker, and the text is compared character by
// character.
const std::string ZERO_OBJECT = "OB\n0 0 0 0 0 0 0 0 0 0 0 0 \"\"OB\n";

} // namespace

TEST(CompiledText, AnEmptyActionIsWrittenExactly) {
    CString out;
    CAIAction().FlushToString(out);
    // The three objects are the actor, the object and the second object, and they are written even
    // when they are empty.
    EXPECT_EQ(std::string(out), "AC\n0" + ZERO_OBJECT + ZERO_OBJECT + ZERO_OBJECT + "0 0 0 0 0\"\" \"\" AC\n");
}

TEST(CompiledText, RecordsAreWrittenWithTheirBlanksAndByteValues) {
    const uint8_t functions[5] = {12, 1, 0, 0, 255};
    // The handle 77 has no place in the record: the expected text goes from alignment 51 straight
    // to the functions 12 1 0 0 255.
    CAITrigger trigger(CAITrigger::HPLT, CAIObjectType(255, 3, 200, 202, 9, 2, 51, 77, functions, "Guard 1"), -5);
    trigger.m_flags = 1;
    trigger.m_int2 = 2147483647;
    // Written as a subtraction because 2147483648 does not fit an int, so negating that literal
    // would not give an int constant.
    trigger.m_int3 = -2147483647 - 1;
    trigger.m_string1 = "AR0100";
    CString out;
    trigger.FlushToString(out);
    // The order is id, first number, flags, second and third number, two strings, then the object.
    // Bytes are written unsigned, so 200 and 255 do not turn negative.
    EXPECT_EQ(std::string(out), "TR\n16402 -5 1 2147483647 -2147483648 \"AR0100\" \"\" "
                                "OB\n255 3 200 202 9 2 51 12 1 0 0 255 \"Guard 1\"OB\nTR\n");

    CAIResponse response;
    response.m_weight = 40;
    response.Add(CAIAction(CAIAction::CONTINUE, CPoint(-3, 4), 1, 2));
    CAIResponseSet set;
    set.Add(response);
    out.Empty();
    set.FlushToString(out);
    // The weight runs straight into the first action, as 40AC. The point is written between the
    // first and second number, so 1, (-3, 4) and 2 become 1 -3 4 2 0.
    EXPECT_EQ(std::string(out),
              "RS\nRE\n40AC\n36" + ZERO_OBJECT + ZERO_OBJECT + ZERO_OBJECT + "1 -3 4 2 0\"\" \"\" AC\nRE\nRS\n");
}

TEST(CompiledText, WhatIsWrittenReadsBackEqual) {
    // The 7 stands behind a 0 and would not run as a function, but reading and writing must keep
    // it, as the check of m_specialCase[3] shows.
    const uint8_t functions[5] = {2, 14, 0, 7, 0};
    CAIAction action(CAIAction::ATTACK, CAIObjectType(200, 1, 4, 7, 2, 1, 19, 5, functions, "Ogre"), -1, -70000, 12);
    action.m_actor.Set(CAIObjectType(2, 0, 0, 0, 0, 0, 0, -1, nullptr, "Hero"));
    action.m_object2.Set(CAIObjectType(0, 0, 0, 19, 0, 0, 0));
    action.m_point = CPoint(-640, 1280);
    action.m_string1 = "GLOBALVAR";
    CAITrigger negated(CAITrigger::SEE, CAIObjectType(255, 0, 0, 0, 0, 0, 0, -1, functions, "x"), 0);
    negated.m_flags = 1;
    negated.m_int2 = -9;
    negated.m_string2 = "Two words";

    CAICondition condition;
    condition.Add(negated);
    condition.Add(CAITrigger(CAITrigger::ORGROUP, 2));
    CAIResponse first;
    first.m_weight = 3;
    first.Add(action);
    first.Add(CAIAction());
    CAIResponse second;
    // A weight of 0 and no actions still make a valid response, which must not be mistaken for the
    // end of the list.
    second.m_weight = 0;
    CAIResponseSet responses;
    responses.Add(first);
    responses.Add(second);
    CAIScript original;
    original.Add(condition, responses);
    // The same block is added twice and the second copy is examined, which proves that the reader
    // finds its place again after the first.
    original.Add(condition, responses);

    const std::string text = Text(original);
    std::unique_ptr<CAIScript> read(Parse(text, "BACKSCR"));
    // Equal text alone would miss a mistake that reader and writer share, such as two swapped
    // fields, so the fields are also checked one by one below.
    EXPECT_EQ(Text(*read), text);
    ASSERT_EQ(read->GetBlockCount(), 2);
    const CAIConditionResponse* block = Block(*read, 1);
    ASSERT_EQ(block->m_condition.m_triggers.GetCount(), 2);
    const CAITrigger* trigger = block->m_condition.m_triggers.GetHead();
    EXPECT_EQ(trigger->m_triggerId, CAITrigger::SEE);
    EXPECT_EQ(trigger->m_flags, 1u);
    EXPECT_EQ(trigger->m_int2, -9);
    EXPECT_EQ(std::string(trigger->m_string1), "");
    EXPECT_EQ(std::string(trigger->m_string2), "Two words");
    EXPECT_EQ(std::string(trigger->m_object.m_name), "x");
    EXPECT_EQ(trigger->m_object.m_specialCase[1], 14);
    EXPECT_EQ(trigger->m_object.m_instance, -1);
    EXPECT_EQ(block->m_condition.m_triggers.GetTail()->m_int1, 2);
    ASSERT_EQ(block->m_responseSet.m_responses.GetCount(), 2);
    // The total is not in the text; it is added up while reading, here 3 + 0.
    EXPECT_EQ(block->m_responseSet.m_totalWeight, 3);
    const CAIResponse* response = Response(block, 0);
    EXPECT_EQ(response->m_weight, 3);
    EXPECT_EQ(response->m_responseNum, -1);
    ASSERT_EQ(response->m_actions.GetCount(), 2);
    const CAIAction* back = Action(response, 0);
    EXPECT_EQ(back->m_actionId, CAIAction::ATTACK);
    EXPECT_EQ(back->m_int1, -1);
    EXPECT_EQ(back->m_int2, -70000);
    EXPECT_EQ(back->m_int3, 12);
    EXPECT_EQ(back->m_point, CPoint(-640, 1280));
    EXPECT_EQ(std::string(back->m_string1), "GLOBALVAR");
    EXPECT_EQ(std::string(back->m_string2), "");
    EXPECT_EQ(std::string(back->m_actor.m_name), "Hero");
    EXPECT_EQ(back->m_actor.m_enemyAlly, 2);
    EXPECT_EQ(back->m_object.m_alignment, 19);
    EXPECT_EQ(back->m_object.m_specialCase[3], 7);
    EXPECT_EQ(back->m_object2.m_class, 19);
    // The name is not part of the text either. It comes from the name given to Parse.
    EXPECT_EQ(std::string(back->m_scriptName), "BACKSCR");
    EXPECT_EQ(Action(response, 1)->m_point, CPoint(0, 0));
    EXPECT_EQ(Response(block, 1)->m_actions.GetCount(), 0);
}

TEST(CompiledText, ReaderAcceptsLineBreaksAndKeepsTheLow32Bits) {
    // A hand-written trigger with its numbers spread over lines and out of range.
    std::string trigger = "TR\n16419\n4294967297\n1 -4294967295\n7 \"a\" \"b\" " +
                          CompiledObject({258, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}) + "TR\n";
    std::unique_ptr<CAIScript> script(
        Parse(CompiledScript({CompiledBlock({trigger}, {CompiledResponse(1, {CompiledAction(36)})})})));
    ASSERT_EQ(script->GetBlockCount(), 1);
    const CAITrigger* read = Block(*script, 0)->m_condition.m_triggers.GetHead();
    EXPECT_EQ(read->m_triggerId, 0x4023);
    // 4294967297 is 2^32 + 1, so its low 32 bits are 1.
    EXPECT_EQ(read->m_int1, 1);
    EXPECT_EQ(read->m_flags & 1u, 1u);
    // -4294967295 is 1 - 2^32, which also leaves 1. A reader that clamped to the int range would
    // give the smallest int instead.
    EXPECT_EQ(read->m_int2, 1);
    EXPECT_EQ(read->m_int3, 7);
    // Object fields are bytes: 258 is 256 + 2, so 2 remains.
    EXPECT_EQ(read->m_object.m_enemyAlly, 2);
}

TEST(CompiledText, ShortAndOddRecordsReadAsDefined) {
    struct Case {
        const char* what;
        std::string response;
        int weight;
        int actions;
    };
    // Without an action the weight is read from at most two digits, so 42 stays 42 but 420 gives
    // 0; with an action behind it, 123 is read whole. The replace call swaps the character after
    // "RE" and its line break, the weight, for an x. In the last row action 4 is lost because the
    // empty record before it ends the list.
    const Case cases[] = {
        {"a two-digit weight without actions is read", "RE\n42RE\n", 42, 0},
        {"a three-digit weight without actions reads 0", "RE\n420RE\n", 0, 0},
        {"a weight before actions is read", CompiledResponse(123, {CompiledAction(3)}), 123, 1},
        {"a non-numeric weight reads 0", CompiledResponse(0, {}).replace(3, 1, "x"), 0, 0},
        {"an empty action record ends the list", "RE\n5" + CompiledAction(3) + "AC\nAC\n" + CompiledAction(4) + "RE\n",
         5, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CAIResponse response;
        CString content(c.response.c_str());
        // Read expects the content without the RE markers, so they are taken off first.
        CString inner = CAIUtil::ReadBetween(content, CString("RE\n"));
        response.Read(inner, CString("S"));
        EXPECT_EQ(response.m_weight, c.weight);
        EXPECT_EQ(response.m_actions.GetCount(), c.actions);
    }
}

TEST(CompiledText, ObjectRecordsWithoutANameOrNumbers) {
    CAIObjectType selector(0, 0, 0, 0, 0, 0, 0, 42, nullptr, "Kept");
    // An empty name in the text leaves the old name in place, while the numbers are all replaced.
    selector.Read(CString("1 2 3 4 5 6 7 8 9 10 11 12 \"\""));
    EXPECT_EQ(std::string(selector.m_name), "Kept");
    EXPECT_EQ(selector.m_alignment, 7);
    EXPECT_EQ(selector.m_specialCase[4], 12);
    // A handle does not survive reading: the 42 from the constructor becomes -1, which leaves the
    // selector unresolved.
    EXPECT_EQ(selector.m_instance, -1);

    // With only two numbers given, the rest become 0 and do not keep their old values: race was 3
    // and alignment was 7 from the read before.
    selector.Read(CString("9 8 \"New\""));
    EXPECT_EQ(std::string(selector.m_name), "New");
    EXPECT_EQ(selector.m_enemyAlly, 9);
    EXPECT_EQ(selector.m_general, 8);
    EXPECT_EQ(selector.m_race, 0);
    EXPECT_EQ(selector.m_alignment, 0);
    EXPECT_EQ(selector.m_specialCase[0], 0);
}

TEST(CompiledText, EmptyAndUnterminatedRecordsEndTheirLists) {
    const std::string one = CompiledBlock({}, {CompiledResponse(1, {CompiledAction(36)})});
    struct Case {
        const char* what;
        std::string text;
        int blocks;
    };
    // An empty block ends the reading even when a good one follows, so the first row gives 1 and
    // not 2. A missing end marker is milder: the remaining text is taken as the last record, both
    // for a block and for the script itself.
    const Case cases[] = {
        {"an empty block ends the script", CompiledScript({one, "CR\nCR\n", one}), 1},
        {"an empty first block leaves the script empty", CompiledScript({"CR\nCR\n", one}), 0},
        {"a block without its closing marker is read once", "SC\n" + one + "CR\nCO\nCO\nRS\nRS\n", 2},
        {"no script marker gives no blocks", one, 0},
        {"a lone script marker reads what follows", "SC\n" + one + one, 2},
        {"nothing at all", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<CAIScript> script(Parse(c.text));
        EXPECT_EQ(script->GetBlockCount(), c.blocks);
    }
    // The same holds one level down: an action record without its end.
    CAIResponse response;
    // The text after the last marker, "5", is taken as a whole action with id 5 and the rest of
    // its fields missing.
    response.Read(CString(("2" + CompiledAction(3) + "AC\n5").c_str()), CString());
    EXPECT_EQ(response.m_actions.GetCount(), 2);
    EXPECT_EQ(Action(&response, 1)->m_actionId, 5);
}

TEST(CompiledText, TextHelpers) {
    struct Between {
        const char* text;
        const char* delimiter;
        const char* result;
        const char* rest;
    };
    // On success the text in front of the first marker is dropped and the rest begins behind the
    // second: "xAB1AB2" gives "1" and leaves "2". With a single marker the tail is returned but
    // the text stays unchanged, so a caller that loops until the text is used up would not end.
    const Between betweens[] = {
        {"xAB1AB2", "AB", "1", "2"},       {"AB", "ABC", "", "AB"}, {"xyz", "AB", "", "xyz"},
        {"xAB123", "AB", "123", "xAB123"}, {"ABAB", "AB", "", ""},
    };
    for (const Between& b : betweens) {
        SCOPED_TRACE(b.text);
        CString text(b.text);
        EXPECT_EQ(std::string(CAIUtil::ReadBetween(text, CString(b.delimiter))), b.result);
        EXPECT_EQ(std::string(text), b.rest);
    }
    CString text("ab\ncd");
    // The last argument decides whether the part read, together with the delimiter, is removed
    // from the text.
    EXPECT_EQ(std::string(CAIUtil::ReadTo(text, CString("\n"), 0)), "ab");
    EXPECT_EQ(std::string(text), "ab\ncd");
    EXPECT_EQ(std::string(CAIUtil::ReadTo(text, CString("\n"), 1)), "ab");
    EXPECT_EQ(std::string(text), "cd");
    // When the delimiter is missing, the whole text is returned and used up, so the next call
    // gives an empty string.
    EXPECT_EQ(std::string(CAIUtil::ReadTo(text, CString("xyz"), 1)), "cd");
    EXPECT_EQ(std::string(CAIUtil::ReadTo(text, CString("x"), 1)), "");
    EXPECT_EQ(std::string(CAIUtil::ReadToChar(CString("a.b.c"), '.')), "a");
    EXPECT_EQ(std::string(CAIUtil::ReadToChar(CString("abc"), '.')), "abc");
    EXPECT_EQ(std::string(CAIUtil::ReadAfterChar(CString("a.b.c"), '.')), "b.c");
    // The two helpers differ when the character is missing: ReadToChar returns the whole text,
    // ReadAfterChar returns nothing.
    EXPECT_EQ(std::string(CAIUtil::ReadAfterChar(CString("abc"), '.')), "");

    // More than blanks is removed: semicolons, colons and braces go too. Two slashes in a row cut
    // off the rest, but this is judged on the input, so "a/ /b" becomes "a//b" and keeps its end.
    const std::pair<const char*, const char*> spaces[] = {
        {"See( [PC] )", "See([PC])"},
        {"a b\tc;d:e{}", "abcde"},
        {"\"!#()*,-.[]_/x", "\"!#()*,-.[]_/x"},
        {"a/b", "a/b"},
        {"ab//cd", "ab"},
        {"a/ /b", "a//b"},
        {"x// y", "x"},
    };
    for (const auto& [in, out] : spaces)
        EXPECT_EQ(std::string(CAIUtil::RemoveAllWS(CString(in))), out) << in;
}

TEST(CompiledText, MarshalAndFlushGiveTheSameText) {
    std::unique_ptr<CAIScript> script(
        Parse(CompiledScript({CompiledBlock({CompiledTrigger(CAITrigger::HEARD, 3)},
                                            {CompiledResponse(2, {CompiledAction(30, {1, 2, 3, 4, 5}, "a", "b")})})})));
    const std::string text = Text(*script);
    unsigned char* bytes = nullptr;
    // Marshal allocates the buffer and returns its length; the caller frees it with delete[]. The
    // text is built from that length and does not rely on a closing zero.
    const int length = script->Marshal(&bytes);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), static_cast<size_t>(length)), text);
    delete[] bytes;

    // A shorter script written over a longer file leaves none of the longer one's bytes.
    char path[] = "/tmp/qu_scriptXXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    const std::string longer(4096, 'Z');
    ASSERT_EQ(write(fd, longer.data(), longer.size()), static_cast<ssize_t>(longer.size()));
    close(fd);
    script->Flush(CString(path));
    FILE* file = fopen(path, "rb");
    ASSERT_NE(file, nullptr);
    // Larger than the 4096 bytes put in before, so leftover Z characters would be read and make
    // the comparison fail.
    std::string written(8192, '\0');
    written.resize(fread(written.data(), 1, written.size(), file));
    fclose(file);
    unlink(path);
    EXPECT_EQ(written, text);
    // An unopenable path writes nothing and does not fail.
    script->Flush(CString("/nonexistent-folder/x/y.bcs"));
}

TEST(CompiledText, FileHelpersReadLinesAndRecords) {
    char path[] = "/tmp/qu_scriptlinesXXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    const std::string bytes = "one\r\ntwo\nxxSC\nabSC\ncdSC\ntail";
    ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    close(fd);
    // Opened once for all reads below, since each helper continues from the file position the last
    // one left.
    CFile file(path, CFile::MODE_READ);
    CString line;
    EXPECT_EQ(CAIUtil::ReadLine(file, line), 1);
    // Only the line feed ends a line and is taken off; a carriage return in front of it stays in
    // the result.
    EXPECT_EQ(std::string(line), "one\r");
    EXPECT_EQ(CAIUtil::ReadLine(file, line), 1);
    EXPECT_EQ(std::string(line), "two");
    // Reading goes on behind "two": "xx" is skipped with the first marker. Unlike ReadBetween, the
    // file version keeps the closing marker in its result.
    EXPECT_EQ(std::string(CAIUtil::ReadBetweenFile(file, CString("SC\n"))), "abSC\n");
    // One delimiter left: the second is never found.
    EXPECT_EQ(std::string(CAIUtil::ReadBetweenFile(file, CString("SC\n"))), "");
    // Goes back to the start, because the failed search before it has already read on through the
    // file.
    file.Seek(0, 0);
    EXPECT_EQ(std::string(CAIUtil::ReadBetweenFile(file, CString("SC\n"))), "abSC\n");
    EXPECT_EQ(CAIUtil::ReadLine(file, line), 1);
    // The successful search stopped right behind its closing marker, so the next line starts at
    // "cd".
    EXPECT_EQ(std::string(line), "cdSC");
    // The last line has no line feed. The return value is 0, yet the line is filled, so a loop
    // that stops at 0 must still use the text.
    EXPECT_EQ(CAIUtil::ReadLine(file, line), 0);
    EXPECT_EQ(std::string(line), "tail");
    file.Close();
    unlink(path);
}
