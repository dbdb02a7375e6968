// The game-state messages of conversations, variables, scripts and cut scenes, effects and
// immunities, deaths, familiars and portraits, facing, sequences and visibility between the
// machines of a session: their wire forms, who may send them, and what they do where they run.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "LogCapture.h"
#include "MenuText.h"
#include "MessageWire.h"
#include "SessionKit.h"
#include "area/cgamearea.h"
#include "area/cgamestatic.h"
#include "area/vantorix.h"
#include "creature/objcreature.h"
#include "game/cvariablehash.h"
#include "game/vangame.h"
#include "net/cmessage.h"
#include "net/cmessageai.h"
#include "net/cmessageareaobject.h"
#include "net/cmessagecreature.h"
#include "net/cmessagedialog.h"
#include "net/cmessagefamiliar.h"
#include "net/cmessageportrait.h"
#include "net/cmessagereputation.h"
#include "net/cmessagetext.h"
#include "net/cmessageworld.h"
#include "object/cgamedialog.h"
#include "screens/vanscreenstore.h"
#include "screens/vanscreenworld.h"
#include "ui/ui.h"
#include "ui/uiMenu.h"
#include "ui/uiParse.h"

namespace {

// Tests build a message with local object ids, turn it into bytes with Wire, then give those bytes
// to Read, which only rebuilds the message, or to Received, which also checks the sender and runs
// it. After Open(false) this process plays the client's machine, so a creature of CLIENT_PLAYER is
// controlled here and one of HOST_PLAYER or THIRD_PLAYER is controlled elsewhere. Both helpers
// take the host as sender unless a test names another slot.
class GameStateMessages : public CSessionKitTest {
  protected:
    // The message as it travels: the typed header, then what MarshalMessage wrote (the header
    // alone when it wrote nothing).
    static std::vector<uint8_t> Wire(CMessage& message) { return MessageWire(message); }
    // The message rebuilt from its wire as the pump rebuilds it, from the player in the slot:
    // null when it is refused.
    std::unique_ptr<CMessage> Read(const std::vector<uint8_t>& wire, int slot = HOST_SLOT) {
        // The three-byte typed header is flag, type, subtype, so index 2 picks the class to build.
        // The length is not checked here, so a caller must pass at least those three bytes.
        std::unique_ptr<CMessage> message(CMessageHandler::CreateMessage(wire[2]));
        if (message == nullptr) return nullptr;
        // The sender is filled in before the bytes are read, so that reading the message can
        // already depend on who sent it.
        message->m_senderPlayerId = m_app->m_cNetwork.GetRawPlayerID(slot);
        // Any result but 1 counts as a refusal. The half-read message is then deleted by its
        // unique_ptr, and the test sees only null.
        if (message->UnmarshalMessage(wire.data(), static_cast<uint32_t>(wire.size())) != 1) return nullptr;
        return message;
    }
    // Goes the whole way through the handler, so the result also covers the sender checks and the
    // message's effect on the game: 1 when it ran, 0 when it was turned away.
    int Received(const std::vector<uint8_t>& wire, int slot = HOST_SLOT) {
        return m_app->m_cMessageHandler.HandleReceived(slot, wire.data(), static_cast<uint32_t>(wire.size()));
    }
    // A wire whose object header is replaced by (0, -1).
    static std::vector<uint8_t> Nobody(std::vector<uint8_t> wire) {
        // Four bytes of player id 0, then four bytes of object id -1. They go in at offset 3,
        // right behind the typed header, so the wire needs at least 11 bytes. The vector is taken
        // by value and the caller's wire stays as it was.
        const uint8_t none[8] = {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
        std::copy(none, none + 8, wire.begin() + 3);
        return wire;
    }
    // Looks through the handler's queue without taking anything out, and returns the messages of
    // class T in queue order. The queue keeps the messages, so the pointers must not be used after
    // it is cleared.
    template <class T> std::vector<T*> QueuedOf() {
        std::vector<T*> found;
        const auto& queue = m_app->m_cMessageHandler.GetQueue();
        // The loop header has no step because GetNext returns the message at the position and
        // moves the position on. Leaving out that call for some message would make the loop
        // endless.
        for (POSITION at = queue.GetHeadPosition(); at != nullptr;)
            if (auto* message = dynamic_cast<T*>(queue.GetNext(at))) found.push_back(message);
        return found;
    }
    CScreenWorld* World() { return m_app->m_pEngineWorld; }
};

} // namespace

// Each class is written, rebuilt and written again, and must refuse a wire one byte too short or
// too long. A new message class belongs in this table, with its payload length counted by hand.
TEST_F(GameStateMessages, EveryClassTravelsAtItsExactLengthAndReadsBackWhatWasWritten) {
    Open(false);
    CGameSprite* elder = KnownCreature(HOST_PLAYER, 0x101);
    CGameSprite* hero = KnownCreature(HOST_PLAYER, 0x102);
    CVariable variable;
    variable.SetName("QUESTWOLF");
    variable.m_intValue = 3;
    variable.m_floatValue = 2.5;
    std::strcpy(variable.m_stringValue, "howl");
    CImmunitiesAIType immunities;
    // Two entries of seven bytes each give the 14 in the immunities case. The 10 before it is the
    // eight-byte object header and a two-byte count.
    immunities.Add(CAIObjectType(255, 2, 3, 4, 5, 1, 0x22));
    immunities.Add(CAIObjectType(4, 0, 0, 0, 0, 0, 0));
    const int32_t e = elder->m_id;
    const int32_t h = hero->m_id;
    struct Case {
        const char* name;
        // Makes a new message on the heap each time it is called, and the caller must delete it.
        // The loop below does so through a unique_ptr, since neither Wire nor Read takes the
        // message over.
        std::function<CMessage*()> make;
        uint32_t payload; // bytes after the typed header
    };
    // A payload of 8 is the object header alone, and 9 is that plus one byte. In the sums the last
    // terms are the characters of the names, which travel without a terminator: "ELDER" adds 5,
    // and "QUEST" with "GLOBAL" adds 5 + 6. The familiar pool and group slot messages carry no
    // object header, which is how the latter comes to two bytes.
    const Case cases[] = {
        {"clear dialogue actions", [=] { return new CMessageClearDialogActions(e, e); }, 8},
        {"enter dialogue", [=] { return new CMessageEnterDialog(3, 1, 7, 1, e, e); }, 21},
        {"enter dialogue mode", [=] { return new CMessageEnterDialogMode(h, h); }, 8},
        {"exit dialogue mode", [=] { return new CMessageExitDialogMode(1, h, h); }, 9},
        {"load dialogue", [=] { return new CMessageLoadDialog("ELDER", e, h, h, 4); }, 22 + 5},
        {"remove replies", [=] { return new CMessageRemoveReplies("Alice", 2, 1, 0xFF00FF, e, e); }, 22 + 5},
        {"dialogue wait", [=] { return new CMessageSetDialogWait(5, h, e, e); }, 20},
        {"times talked to", [=] { return new CMessageSetNumTimesTalkedTo(3, e, e); }, 12},
        {"dialogue file", [=] { return new CMessageSetDialogResRef(CResRef("ELDER"), e, e); }, 9 + 5},
        {"in dialogue", [=] { return new CMessageSetInDialog(1, 2, e, e); }, 11},
        {"forced end check", [=] { return new CMessageCheckForForcedDialogEnd(1, e, e); }, 9},
        {"conversation elsewhere", [=] { return new CMessageNonControlledDialogStart("ELDER", h, h, e); }, 18 + 5},
        {"conversation answer", [=] { return new CMessageNonControlledDialogReturn(1, e, h); }, 9},
        {"machine state", [=] { return new CMessageUpdateMachineState(1282, h, h); }, 12},
        {"clear dialogue on machine", [=] { return new CMessageClearDialogOnMachine(e, e); }, 8},
        {"dialogue pausing", [=] { return new CMessageSetDialogPausing(1, h, h); }, 9},
        {"banter block time", [=] { return new CMessageSetBanterBlockTime(40, h, h); }, 12},
        {"banter block flag", [=] { return new CMessageSetBanterBlockFlag(1, h, h); }, 9},
        {"state override time", [=] { return new CMessageSetStateOverrideTime(9, h, h); }, 12},
        {"state override flag", [=] { return new CMessageSetStateOverrideFlag(1, h, h); }, 9},
        {"variable", [=] { return new CMessageSetVariable("GLOBAL", "QUEST", 2, 1, e, e); }, 17 + 5 + 6},
        {"variable record", [=] { return new CMessageSetVariableAll("GLOBAL", variable, e, e); }, 94 + 6},
        {"script", [=] { return new CMessageUpdateScript(CResRef("SHOUT"), 2, e, e); }, 18},
        {"area script", [=] { return new CMessageSetAreaScript(CResRef("AREA44"), 3, e, e); }, 11 + 6},
        {"dream script", [=] { return new CMessageDreamScriptResRef(CResRef("DREAM"), h, h); }, 9 + 5},
        {"cut scene", [=] { return new CMessageCutSceneModeStatus(1, e, e); }, 9},
        {"light cut scene", [=] { return new CMessageCutSceneLite(1, e, e); }, 9},
        {"immunities", [=] { return new CMessageUpdateImmunities(immunities, h, h); }, 10 + 14},
        {"fake expiry", [=] { return new CMessageFakeExpireCheck(30, h, h); }, 12},
        {"morale", [=] { return new CMessageResetMorale(1, 3, h, h); }, 16},
        {"disable AI", [=] { return new CMessageDisableAI(1, h, h); }, 9},
        {"death", [=] { return new CMessageSpriteDeath(16, h, h); }, 12},
        {"petrify", [=] { return new CMessageSpritePetrify(1, h, h); }, 9},
        {"familiar", [=] { return new CMessageFamiliarAdd(1, h, h); }, 9},
        {"familiar pool", [=] { return new CMessageFamiliarRemoveResRef(CResRef("FAMCAT"), 2, 3, -1, -1); }, 10},
        {"familiar summoner", [=] { return new CMessageSetFamiliarSummoner(0, 3, h, h); }, 8},
        {"leave party", [=] { return new CMessageLeaveParty(h, h); }, 8},
        {"small portrait", [=] { return new CMessageSetPortraitSmall(CResRef("PORT1"), h, h); }, 9 + 5},
        {"large portrait", [=] { return new CMessageSetPortraitLarge(CResRef("PORT1L"), h, h); }, 9 + 6},
        {"current area", [=] { return new CMessageSetCurrentArea(CResRef("AREA44"), h, h); }, 9 + 6},
        {"happiness", [=] { return new CMessageSetHappiness(-2, h, h); }, 10},
        {"change direction", [=] { return new CMessageChangeDirection(5, h, h); }, 10},
        {"set direction", [=] { return new CMessageSetDirection(CPoint(300, -4), h, h); }, 16},
        {"sequence", [=] { return new CMessageSetSequence(10, h, h); }, 9},
        {"force position", [=] { return new CMessageForcePosition(CPoint(70, 80), h, h); }, 16},
        {"visibility", [=] { return new CMessageVisibilityMapMove(1, h, h); }, 9},
        {"escape", [=] { return new CMessageEscapeArea(h, h); }, 8},
        {"stop escape", [=] { return new CMessageStopEscapeArea(h, h); }, 8},
        {"active", [=] { return new CMessageSetActive(0x10000, h, h); }, 12},
        {"AI speed", [=] { return new CMessageSetAISpeed(2, h, h); }, 9},
        {"reaction", [=] { return new CMessageUpdateReaction(11, h, h); }, 12},
        {"verbal constant", [=] { return new CMessageVerbalConstant(4, 1, h, h); }, 13},
        {"sound", [=] { return new CMessageSetSound(3, 1234, h, h); }, 13},
        {"allow interrupt", [=] { return new CMessageAllowDialogInterrupt(0, e, e); }, 9},
        {"imprisonment", [=] { return new CMessageSetActiveImprisonment(h, h, 0x01020304); }, 12},
        {"time stop", [=] { return new CMessageSetTimeStop(90, h, h); }, 12},
        {"clear group slot", [] { return new CMessageClearGroupSlot(42); }, 2},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CMessage> sent(c.make());
        const std::vector<uint8_t> wire = Wire(*sent);
        // A wrong length ends the test here, because the shortened and lengthened wires below are
        // only meaningful when this one is exact.
        ASSERT_EQ(wire.size(), 3u + c.payload) << c.name;
        std::unique_ptr<CMessage> back = Read(wire);
        ASSERT_NE(back, nullptr) << c.name;
        EXPECT_EQ(back->GetMsgSubType(), sent->GetMsgSubType()) << c.name << ": the pump builds the class";
        EXPECT_EQ(back->GetCommType(), sent->GetCommType()) << c.name;
        // Comparing bytes checks each travelling field without naming it. It works because both
        // creatures are registered on this machine, so the player and object pair on the wire
        // turns into a local id and back into the same pair. A field that is never written would
        // not be noticed here.
        EXPECT_EQ(Wire(*back), wire) << c.name << ": every field read back";
        EXPECT_EQ(Read(std::vector<uint8_t>(wire.begin(), wire.end() - 1)), nullptr) << c.name << " cut short";
        std::vector<uint8_t> longer = wire;
        longer.push_back(0);
        EXPECT_EQ(Read(longer), nullptr) << c.name << " with a byte after it";
    }
}

// Each case starts from a wire that is accepted and overwrites a few bytes in place. The total
// length never changes, so a refusal can only come from the count, the length field or the
// characters of a name.
TEST_F(GameStateMessages, NamesAndCountsMustFitTheBytesAndStandAsNames) {
    Open(false);
    CGameSprite* hero = KnownCreature(HOST_PLAYER, 0x102);
    const int32_t h = hero->m_id;
    CImmunitiesAIType two;
    two.Add(CAIObjectType(255, 2, 3, 4, 5, 1, 0x22));
    two.Add(CAIObjectType(4, 0, 0, 0, 0, 0, 0));
    CMessageUpdateImmunities immunities(two, h, h);
    CMessageSetPortraitSmall portrait(CResRef("PORT1"), h, h);
    CMessageLoadDialog load("ELDER", h, h, h);
    CMessageSetVariable variable("GLOBAL", "QUEST", 2, 1, h, h);
    CMessageFamiliarRemoveResRef pool(CResRef("FAMCAT"), 2, 3, -1, -1);
    struct Case {
        const char* name;
        std::vector<uint8_t> wire;
        // Offset of the first overwritten byte, counted from the start of the wire. The typed
        // header takes 3 bytes and the object header 8, so a message's own fields start at 11. The
        // familiar pool message has no object header and its name starts at 3.
        size_t at;
        std::vector<uint8_t> bytes;
    };
    // Portrait names have a one-byte length at 11 and start at 12, while dialogue names have a
    // two-byte length and start at 13. Those lengths are signed with the low byte first: {0xFF,
    // 0x7F} is 32767, {0x40, 0} is 64 and {0, 0x80} is -32768. A length of nine is one more than
    // the eight characters a resource name can hold.
    const Case cases[] = {
        {"three immunities counted, two sent", Wire(immunities), 11, {3, 0}},
        {"a negative immunity count", Wire(immunities), 11, {0xFF, 0xFF}},
        {"a portrait name of nine", Wire(portrait), 11, {9}},
        {"a portrait that is a path", Wire(portrait), 12, {'.', '.', '/', 'X'}},
        {"a portrait with a NUL inside", Wire(portrait), 13, {0}},
        {"a dialogue name of nine", Wire(load), 11, {9, 0}},
        {"a dialogue name past the bytes", Wire(load), 11, {0xFF, 0x7F}},
        {"a dialogue that is a path", Wire(load), 13, {'/'}},
        {"a variable name past the bytes", Wire(variable), 11, {0x40, 0}},
        {"a negative variable name", Wire(variable), 11, {0, 0x80}},
        {"a familiar name that is a path", Wire(pool), 3, {'.', '.', '\\'}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> wire = c.wire;
        // Without this check a case could pass because its message was never readable in the first
        // place, whatever bytes are put in afterwards.
        ASSERT_NE(Read(wire), nullptr) << c.name << ": the untouched message is taken";
        // Overwrites and never appends, so the offset plus the number of new bytes must stay
        // inside the wire.
        std::copy(c.bytes.begin(), c.bytes.end(), wire.begin() + static_cast<long>(c.at));
        EXPECT_EQ(Read(wire), nullptr) << c.name;
    }
    // An immunity update with no entries empties the list.
    hero->m_derivedStats.m_cImmunitiesAIType = two;
    // The creature was given two immunities just before, so an empty list afterwards shows that
    // the received list replaces the old one and is not merged into it.
    CMessageUpdateImmunities none(CImmunitiesAIType(), h, h);
    ASSERT_EQ(Received(Wire(none)), 1);
    EXPECT_TRUE(hero->m_derivedStats.m_cImmunitiesAIType.IsEmpty());
}

// The elder belongs to the host and this machine is the client. A setting of the elder is taken
// from its controller, a sequence is refused because it must run where the creature is controlled,
// and a dialogue state is also taken from the player who leads the running conversation.
TEST_F(GameStateMessages, OnlyTheControllerTheHostOrTheConversationsLeaderIsHeard) {
    Open(false);
    CGameSprite* elder = KnownCreature(HOST_PLAYER, 0x101);
    CGameSprite* hero = KnownCreature(CLIENT_PLAYER, 0x102);
    const int32_t e = elder->m_id;
    CMessageSetNumTimesTalkedTo talked(4, e, e);
    CMessageSetSequence sequence(CGameSprite::SEQ_WALK, e, e);
    CMessageSetInDialog inDialog(1, CGameSprite::DIALOG_STATE_SPEAKER, e, e);
    const std::vector<uint8_t> talkedWire = Wire(talked);
    struct Case {
        const char* name;
        std::vector<uint8_t> wire;
        int slot;
        // The result wanted from the handler, 1 for run and 0 for refused. The loop also derives
        // from it whether the log must speak of a refusal and which count the elder ends with.
        int ran;
    };
    const Case cases[] = {
        {"the controller's count", talkedWire, HOST_SLOT, 1},
        {"a stranger's count", talkedWire, THIRD_SLOT, 0},
        {"a count cut short", std::vector<uint8_t>(talkedWire.begin(), talkedWire.end() - 1), HOST_SLOT, 0},
        {"a sequence for a creature controlled elsewhere", Wire(sequence), HOST_SLOT, 0},
        {"a stranger's dialogue state", Wire(inDialog), THIRD_SLOT, 0},
    };
    for (const Case& c : cases) {
        // Cleared for each case, or the 4 left by the accepted message would make the refused ones
        // look applied.
        elder->m_nTimesTalkedTo = 0;
        CLogCapture log;
        EXPECT_EQ(Received(c.wire, c.slot), c.ran) << c.name;
        EXPECT_EQ(log.HasPart("refused"), c.ran == 0) << c.name << ": a refusal says so";
        // The wires are compared by content, so the count is looked at for the controller's and
        // the stranger's message but not for the one cut short. For that one the result and the
        // log line are the evidence.
        if (c.wire == talkedWire) EXPECT_EQ(elder->m_nTimesTalkedTo, c.ran != 0 ? 4u : 0u) << c.name;
    }
    // The third machine leads a conversation with its creature: it speaks for the elder too.
    CGameSprite* guest = KnownCreature(THIRD_PLAYER, 0x103);
    // The guest belongs to the third player, so naming it as initiator makes that player the
    // leader. Both ends are set before the dialogue becomes the current one.
    World()->m_pDialog->m_initiator = guest->m_id;
    World()->m_pDialog->m_owner = e;
    World()->SetCurrentDialog(World()->m_pDialog.get(), -1);
    // These are the same bytes from the same slot that the table above saw refused. Only the
    // running conversation has changed, so it alone gives the third player the right to speak for
    // the elder.
    EXPECT_EQ(Received(Wire(inDialog), THIRD_SLOT), 1);
    EXPECT_EQ(Received(Wire(inDialog), CLIENT_SLOT), 0) << "a player who neither hosts nor leads it";
    (void)hero;
}

// An exit message made with ids of -1 carries the header (0, -1). It must still run, unlike the
// world screen settings, which are refused with that header. Refusing it would leave this
// machine's input held after the conversation is over.
TEST_F(GameStateMessages, TheEndOfAConversationArrivesWithNoObjectAndStillEndsIt) {
    Open(false);
    CGameSprite* elder = KnownCreature(HOST_PLAYER, 0x101);
    CGameSprite* guest = KnownCreature(HOST_PLAYER, 0x103);
    World()->m_pDialog->m_initiator = guest->m_id;
    World()->m_pDialog->m_owner = elder->m_id;
    World()->SetCurrentDialog(World()->m_pDialog.get(), -1);
    // Puts the machine in the state of one that watches a conversation held elsewhere, so that the
    // return to INPUT_MODE_NONE is a visible change.
    m_game->m_cGameSave.SetInputMode(CMachineStates::INPUT_MODE_OTHER);
    CMessageExitDialogMode exit(0, -1, -1);
    const std::vector<uint8_t> wire = Wire(exit);
    ASSERT_EQ(wire, Nobody(wire)) << "the sender names no object";
    ASSERT_EQ(Received(wire), 1);
    EXPECT_EQ(m_game->m_cGameSave.m_inputMode, CMachineStates::INPUT_MODE_NONE);
}

// The message is received twice: first with no conversation and a creature of the host, then with
// one running and a creature of this machine. The first holds the input as INPUT_MODE_OTHER, the
// second as INPUT_MODE_LEAD.
TEST_F(GameStateMessages, EnteringDialogueModeMakesRoomHoldsInputAndStopsTheClock) {
    Open(false);
    CGameSprite* elder = KnownCreature(HOST_PLAYER, 0x101);
    CGameSprite* guest = KnownCreature(HOST_PLAYER, 0x103);
    CGameSprite* mine = KnownCreature(CLIENT_PLAYER, 0x104);
    CMessageEnterDialogMode enter(guest->m_id, guest->m_id);

    // Nothing running here: a conversation held elsewhere holds this machine's input.
    ASSERT_EQ(Received(Wire(enter)), 1);
    EXPECT_EQ(m_game->m_cGameSave.m_inputMode, CMachineStates::INPUT_MODE_OTHER);
    EXPECT_EQ(World()->m_bLeadingDialog, 0);
    EXPECT_EQ(World()->m_bPaused, 1);
    EXPECT_TRUE(QueuedOf<CMessageCheckForForcedDialogEnd>().empty());
    // Empties the queue so that the two end checks counted below can only come from the second
    // message.
    m_app->m_cMessageHandler.ClearMessages();

    // In dialogue already: the running conversation's owner and partner are told to end first.
    World()->m_pDialog->m_initiator = guest->m_id;
    World()->m_pDialog->m_owner = elder->m_id;
    World()->SetCurrentDialog(World()->m_pDialog.get(), -1);
    CMessageEnterDialogMode mineEnter(mine->m_id, mine->m_id);
    ASSERT_EQ(Received(Wire(mineEnter)), 1);
    // The checks are queued and have not run when Received returns, so they are looked up in the
    // queue. The owner's comes first, then the initiator's.
    const std::vector<CMessageCheckForForcedDialogEnd*> checks = QueuedOf<CMessageCheckForForcedDialogEnd>();
    ASSERT_EQ(checks.size(), 2u);
    EXPECT_EQ(checks[0]->m_targetId, elder->m_id);
    EXPECT_EQ(checks[1]->m_targetId, guest->m_id);
    EXPECT_EQ(checks[0]->m_quiet, 1);
    EXPECT_EQ(World()->m_bLeadingDialog, 1) << "this machine controls the creature spoken with";
    EXPECT_EQ(m_game->m_cGameSave.m_inputMode, CMachineStates::INPUT_MODE_LEAD);
    EXPECT_EQ(m_game->m_multiplayerSettings.m_bDialogLocked, 0) << "only the host holds the lock";
}

// A conversation led on another machine is shown here as one led here is: the guest's name and
// the party's in the text tokens, the dialogue menu in place of the action bar and the ground
// items, and the view it began from kept for its end; a player trading in a store keeps the
// store's panels.
TEST_F(GameStateMessages, AConversationLedElsewhereOpensTheDialogueHereWithItsTokensAndView) {
    // The menus are reached through free functions and not through the fixture, so this test
    // resets them itself at both ends. Otherwise the menus it loads and pushes would still be
    // there for whatever runs next.
    uiResetForTests();
    uiSetHidden(false);
    // The three menus must be defined before they are pushed or looked for. One text holds them
    // all, joined end to end, and is loaded in a single call.
    const std::string menus = MenuDefinition(CScreenWorld::MENU_ACTIONBAR) + MenuDefinition(CScreenWorld::MENU_DIALOG) +
                              MenuDefinition("WORLD_QUICKLOOT");
    ASSERT_TRUE(uiLoadMenuText(menus.data(), static_cast<int>(menus.size())));
    CVantorix& view = m_area->m_cVantorix;
    // The area is made large enough for the view to stand at (1000, 800): with a view of 640 by
    // 480 it reaches (1640, 1280), well inside 4000 by 3000.
    view.m_areaSize = CSize(4000, 3000);
    view.SetViewPort(CRect(0, 0, 640, 480));
    view.SetViewPosition(1000, 800, 1);
    Open(false);
    CGameSprite* guest = KnownCreature(HOST_PLAYER, 0x103);
    guest->m_displayName = "Wren";
    // A stale name from an earlier conversation. Finding "Wren" afterwards shows that the token is
    // replaced and not merely filled when missing.
    m_app->m_cTlkTable.m_tokens[CString(CVanGame::TOKEN_GABBER)] = CString("old");
    m_area->m_nScrollState = 3;
    uiPush(CScreenWorld::MENU_ACTIONBAR);
    uiPush("WORLD_QUICKLOOT");
    // The dialogue menu opens here because the world screen is the active one. The last part of
    // the test makes the store active instead, and then the same message opens no menu.
    m_app->m_pActiveEngine = World();

    CMessageEnterDialogMode enter(guest->m_id, guest->m_id);
    ASSERT_EQ(Received(Wire(enter)), 1);
    EXPECT_EQ(World()->m_bLeadingDialog, 0);
    EXPECT_EQ(std::string(static_cast<const char*>(m_app->m_cTlkTable.m_tokens[CString(CVanGame::TOKEN_GABBER)])),
              "Wren");
    EXPECT_EQ(World()->m_bDialogMenuActive, 1);
    EXPECT_TRUE(uiIsMenuOnStack(CString(CScreenWorld::MENU_DIALOG)));
    EXPECT_FALSE(uiIsMenuOnStack(CString(CScreenWorld::MENU_ACTIONBAR)));
    EXPECT_FALSE(uiIsMenuOnStack(CString("WORLD_QUICKLOOT"))) << "the ground items are put away";
    int32_t x = 0;
    int32_t y = 0;
    view.GetViewPosition(x, y);
    // The kept position is the view position less the corner of the view port. It is computed from
    // the view as it stands after the message, not written as (1000, 800), so the test does not
    // depend on how the view settles.
    EXPECT_EQ(World()->m_ptDialogViewPosition, CPoint(x - view.m_rectViewPort.left, y - view.m_rectViewPort.top));
    EXPECT_EQ(World()->m_dialogAreaResRef, m_area->m_resRef);
    EXPECT_EQ(m_area->m_nScrollState, 0);
    EXPECT_EQ(m_game->m_nCurrentCursor, CVanGame::CURSOR_POINTER);

    // Its end here goes back to that view.
    World()->EndDialog(1, 1);
    EXPECT_EQ(World()->m_bDialogMenuActive, 0);
    EXPECT_FALSE(uiIsMenuOnStack(CString(CScreenWorld::MENU_DIALOG)));

    // Trading in a store: the store stays, the dialogue menu does not open over it.
    if (m_app->m_pEngineStore == nullptr) m_app->m_pEngineStore = new CScreenStore();
    // The store has to be the active screen before the message arrives, because that is what
    // decides whether the dialogue menu may open.
    m_app->m_pActiveEngine = m_app->m_pEngineStore;
    World()->m_bDialogMenuActive = 0;
    // Wire only writes the message out, so the same object can be sent again. The second arrival
    // still holds this machine's input, as the input mode below shows, though the menu stays
    // closed.
    ASSERT_EQ(Received(Wire(enter)), 1);
    EXPECT_EQ(World()->m_bDialogMenuActive, 0);
    EXPECT_FALSE(uiIsMenuOnStack(CString(CScreenWorld::MENU_DIALOG)));
    EXPECT_EQ(m_game->m_cGameSave.m_inputMode, CMachineStates::INPUT_MODE_OTHER);
    m_app->m_pActiveEngine = World();
    uiResetForTests();
}

// When the name is one of the owner's own dialogues, the owner's cached copy becomes the current
// one and receives both speakers. With another name the world screen's dialogue is used instead.
TEST_F(GameStateMessages, ALoadedDialogueUsesTheOwnersConversationOrTheWorldScreens) {
    Open(false);
    CGameSprite* elder = KnownCreature(HOST_PLAYER, 0x101);
    CGameSprite* guest = KnownCreature(HOST_PLAYER, 0x103);
    elder->m_dialog = CResRef("ELDER");
    CMessageLoadDialog other("STRANGE", elder->m_id, guest->m_id, guest->m_id);
    ASSERT_EQ(Received(Wire(other)), 1);
    EXPECT_EQ(World()->GetCurrentDialog(), World()->m_pDialog.get()) << "neither of the owner's names";
    // A negative index would mean that the elder has no dialogue of that name. The assertion stops
    // the test before the index is used on the array of cached dialogues.
    const int index = elder->GetDialogIndex(CResRef("ELDER"));
    ASSERT_GE(index, 0);
    CMessageLoadDialog own("ELDER", elder->m_id, guest->m_id, guest->m_id);
    ASSERT_EQ(Received(Wire(own)), 1);
    CGameDialogSprite& cached = elder->m_dialogSprites[index];
    EXPECT_EQ(World()->GetCurrentDialog(), &cached);
    EXPECT_EQ(cached.m_initiator, guest->m_id);
    EXPECT_EQ(cached.m_owner, elder->m_id);
    // An owner this machine does not know loads nothing.
    World()->SetCurrentDialog(nullptr, -1);
    std::vector<uint8_t> unknown = Wire(own);
    // The owner's id is the last thing on the wire, so changing the final byte makes it an id this
    // machine does not know. The name and the object header stay valid, and the refusal is due to
    // the owner alone.
    unknown[unknown.size() - 1] = 0x55;
    EXPECT_EQ(Received(unknown), 0);
    EXPECT_EQ(World()->GetCurrentDialog(), nullptr);
}

// These settings belong to the world screen and not to a creature, yet the message must still name
// an object known here. Each is sent first with the header (0, -1), then as it was made.
TEST_F(GameStateMessages, AWorldScreenSettingAboutAnUnknownObjectIsNotApplied) {
    Open(false);
    CGameSprite* elder = KnownCreature(HOST_PLAYER, 0x101);
    const int32_t e = elder->m_id;
    struct Case {
        const char* name;
        std::function<CMessage*()> make;
        // Reads the field at the time of the call, so one case can look at it before and after the
        // accepted message. The fields differ in width and are widened to int32_t to share one
        // table.
        std::function<int32_t()> value;
        int32_t wanted;
    };
    CScreenWorld* world = World();
    const Case cases[] = {
        {"dialogue pausing", [=] { return new CMessageSetDialogPausing(1, e, e); },
         [world] { return int32_t{world->m_bDialogNoPause}; }, 1},
        {"banter time", [=] { return new CMessageSetBanterBlockTime(40, e, e); },
         [world] { return world->m_nBanterBlockTime; }, 40},
        {"banter flag", [=] { return new CMessageSetBanterBlockFlag(1, e, e); },
         [world] { return int32_t{world->m_bBanterBlockFlag}; }, 1},
        {"override time", [=] { return new CMessageSetStateOverrideTime(9, e, e); },
         [world] { return world->m_nStateOverrideTime; }, 9},
        {"override flag", [=] { return new CMessageSetStateOverrideFlag(1, e, e); },
         [world] { return int32_t{world->m_bStateOverrideFlag}; }, 1},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CMessage> message(c.make());
        const std::vector<uint8_t> wire = Wire(*message);
        // The refused wire has to come first, while the field still has its starting value of 0.
        // After the accepted one, the wanted value would be there whether or not the refusal
        // worked.
        EXPECT_EQ(Received(Nobody(wire)), 0) << c.name;
        EXPECT_EQ(c.value(), 0) << c.name;
        EXPECT_EQ(Received(wire), 1) << c.name;
        EXPECT_EQ(c.value(), c.wanted) << c.name;
    }
}

// The same message is received twice, and its fourth argument makes it add to the variable. The
// first arrival creates WOLVES with 5 and logs no achievement line, the second brings it to 10 and
// logs one.
TEST_F(GameStateMessages, AGlobalsChangeIsReportedAndItsCreationIsNot) {
    Open(false);
    CGameSprite* elder = KnownCreature(HOST_PLAYER, 0x101);
    CMessageSetVariable add("GLOBAL", "WOLVES", 5, 1, elder->m_id, elder->m_id);
    const std::vector<uint8_t> wire = Wire(add);
    {
        // The inner scope ends this capture before the second one starts, so each sees only the
        // log lines of its own message.
        CLogCapture log;
        ASSERT_EQ(Received(wire), 1);
        EXPECT_FALSE(log.HasPart("sAchieveID="));
    }
    CVariable* wolves = m_game->m_variables.FindKey("WOLVES");
    ASSERT_NE(wolves, nullptr);
    EXPECT_EQ(wolves->m_intValue, 5) << "adding to a missing global creates it with the value";
    CLogCapture log;
    ASSERT_EQ(Received(wire), 1);
    EXPECT_EQ(wolves->m_intValue, 10);
    // The log line carries the 5 that was added and not the new total of 10.
    EXPECT_TRUE(log.HasPart("m_sGlobalName=WOLVES,m_nValue=5"));
}

TEST_F(GameStateMessages, AMoraleResetHoldsTheLevelAndACalmOneEndsThePanic) {
    Open(false);
    CGameSprite* hero = KnownCreature(HOST_PLAYER, 0x102);
    struct Case {
        int32_t failure;
        int32_t level;
        int32_t heldLevel;
        uint8_t morale;
        bool panic;
    };
    // The level is held between the two ends, so 9 becomes MORALEAI_COCKY and -3 becomes
    // MORALEAI_PANIC. A failure other than 0 drops morale to 0 and sets panic. The calm case must
    // stay last, because it needs the panic left by the case before it to have something to end.
    const Case cases[] = {{1, 9, CGameSprite::MORALEAI_COCKY, 0, true},
                          {2, -3, CGameSprite::MORALEAI_PANIC, 0, true},
                          {0, 3, CGameSprite::MORALEAI_CAUTIOUS, CGameSprite::MORALE_BASE, false}};
    for (const Case& c : cases) {
        // A value that the failure cases must change to 0, set anew for each case so that no
        // result carries over from the one before.
        hero->m_baseStats.m_morale = 7;
        CMessageResetMorale reset(c.failure, c.level, hero->m_id, hero->m_id);
        ASSERT_EQ(Received(Wire(reset)), 1) << c.failure;
        EXPECT_EQ(hero->m_nMoraleAI, c.heldLevel) << c.level;
        EXPECT_EQ(hero->m_baseStats.m_morale, c.morale) << c.failure;
        EXPECT_EQ((hero->m_generalState & CGameSprite::STATE_PANIC) != 0, c.panic) << c.failure;
        // The panic bit stands in the current state and in the base statistics, and both must
        // agree. A bit cleared in only one of them could return when the current state is built
        // again from the base.
        EXPECT_EQ((hero->m_baseStats.m_generalState & CGameSprite::STATE_PANIC) != 0, c.panic) << c.failure;
    }
    // A creature gone on the sender still travels, and changes nothing here.
    CMessageResetMorale lost(1, 3, -1, -1);
    // Ids of -1 are written as the header (0, -1). The handler still reports 1 for this message,
    // so here a result of 1 does not mean that a creature was changed.
    const std::vector<uint8_t> wire = Wire(lost);
    EXPECT_EQ(wire, Nobody(wire));
    EXPECT_EQ(Received(wire), 1);
}

// The familiar message is taken in both cases and returns 1. For a creature that is not global it
// changes neither the type nor the list of familiars, so the result alone does not tell whether it
// had an effect.
TEST_F(GameStateMessages, AFamiliarTakesAWholeNewTypeOnlyWhenItIsGlobal) {
    Open(false);
    CGameSprite* cat = KnownCreature(HOST_PLAYER, 0x105);
    // Each part of the type starts at something other than 0, so the zeros expected later show
    // that the whole type was replaced and not just its first part.
    cat->SetAIType(CAIObjectType(28, 2, 3, 4, 5, 1, 0x22), 1, 0);
    CMessageFamiliarAdd add(1, cat->m_id, cat->m_id);
    ASSERT_EQ(Received(Wire(add)), 1);
    EXPECT_EQ(cat->GetAIType()->m_enemyAlly, 28) << "not global: nothing changes";
    EXPECT_EQ(m_game->m_lstFamiliars.Find(cat->m_id), nullptr);

    cat->m_bGlobal = 1;
    ASSERT_EQ(Received(Wire(add)), 1);
    const CAIObjectType* type = cat->GetAIType();
    EXPECT_EQ(type->m_enemyAlly, CAIObjectType::EA_FAMILIAR);
    for (const uint8_t field :
         {type->m_general, type->m_race, type->GetClass(), type->m_specifics, type->m_gender, type->m_alignment})
        EXPECT_EQ(field, 0);
    EXPECT_NE(m_game->m_lstFamiliars.Find(cat->m_id), nullptr);

    CMessageFamiliarAdd remove(0, cat->m_id, cat->m_id);
    ASSERT_EQ(Received(Wire(remove)), 1);
    EXPECT_EQ(cat->GetAIType()->m_enemyAlly, CAIObjectType::EA_NEUTRAL);
    EXPECT_EQ(m_game->m_lstFamiliars.Find(cat->m_id), nullptr);

    // The summoner: clear 0 with slot 3 sets both, clear 1 clears both whatever the slot.
    for (const auto& [clear, slot, present, held] : {std::tuple{0, 3, 1, 3}, std::tuple{1, 4, 0, 0}}) {
        // No creature is named, since the summoner is a setting of the game itself. The order of
        // the two turns matters: the first sets slot 3, which gives the second something to clear,
        // and its slot of 4 must be ignored.
        CMessageSetFamiliarSummoner summoner(clear, slot, -1, -1);
        ASSERT_EQ(Received(Wire(summoner)), 1);
        EXPECT_EQ(m_game->m_bFamiliarPresent, present) << clear;
        EXPECT_EQ(m_game->m_nFamiliarSummonerSlot, held) << clear;
    }
}

TEST_F(GameStateMessages, AForcedPositionMovesAWalkerThatStandsReadyAndKeepsItsJumpStatistic) {
    Open(false);
    CGameSprite* hero = KnownCreature(HOST_PLAYER, 0x102);
    hero->SetSequence(CGameSprite::SEQ_WALK);
    // The statistic is 0 before the move and must be 0 after it. A move that changes it on the way
    // and does not put it back would show up here.
    hero->GetActiveStats().SetAtOffset(CDerivedStats::OFFSET_DONOTJUMP, 0);
    CMessageForcePosition force(CPoint(400, 300), hero->m_id, hero->m_id);
    ASSERT_EQ(Received(Wire(force)), 1);
    EXPECT_EQ(hero->m_pos, CPoint(400, 300));
    EXPECT_EQ(hero->m_nSequence, CGameSprite::SEQ_READY);
    EXPECT_EQ(hero->GetActiveStats().GetAtOffset(CDerivedStats::OFFSET_DONOTJUMP), 0);
}

// Only the low 16 bits decide. 0x10000 is not zero, but its low half is, so it hides the static,
// while 1 shows it again.
TEST_F(GameStateMessages, SetActiveHidesAStaticByItsLowHalfOnly) {
    Open(false);
    CAreaFileStaticObject record{};
    record.m_posX = 50;
    record.m_posY = 50;
    record.m_flags = CGameStatic::FLAG_ENABLED;
    CGameStatic* statue = new CGameStatic(m_area, &record);
    // A static has no helper like KnownCreature, so the test gives it the host's player and object
    // id and adds it to the remote object array by hand. Without that entry its id could not
    // travel and be found again.
    statue->m_remotePlayerID = HOST_PLAYER;
    statue->m_remoteObjectID = 0x201;
    m_game->m_remoteObjectArray.Add(HOST_PLAYER, 0x201, statue->m_id, 1);
    ASSERT_NE(statue->m_header.m_flags & CGameStatic::FLAG_ENABLED, 0u);
    CMessageSetActive high(0x10000, statue->m_id, statue->m_id);
    ASSERT_EQ(Received(Wire(high)), 1);
    EXPECT_EQ(statue->m_header.m_flags & CGameStatic::FLAG_ENABLED, 0u);
    CMessageSetActive low(1, statue->m_id, statue->m_id);
    ASSERT_EQ(Received(Wire(low)), 1);
    EXPECT_NE(statue->m_header.m_flags & CGameStatic::FLAG_ENABLED, 0u);
    statue->RemoveFromArea();
}

// The party count and the mark on the map change together and only when the mark really changes: a
// second add or a second remove leaves both alone.
TEST_F(GameStateMessages, APartyMemberCountsOnceOnTheVisibilityMapAnd255ReadsOneAfterAnAdd) {
    Open(false);
    ExploreArea(false);
    CGameSprite* hero = KnownCreature(HOST_PLAYER, 0x102);
    // Makes the creature a party member by putting it in the next free portrait slot and raising
    // the number of characters in the same step.
    m_game->m_characterPortraits[m_game->m_nCharacters++] = hero->m_id;
    CMessageVisibilityMapMove add(1, hero->m_id, hero->m_id);
    CMessageVisibilityMapMove remove(0, hero->m_id, hero->m_id);
    struct Case {
        const char* name;
        bool onMapBefore;
        uint8_t countBefore;
        CMessage* message;
        uint8_t countAfter;
        bool onMapAfter;
    };
    // 255 is not treated as a count. An add turns it into 1, where plain counting in a byte would
    // wrap to 0, and a remove leaves it at 255 while the creature still comes off the map.
    const Case cases[] = {
        {"an add", false, 2, &add, 3, true},
        {"an add for a member already there", true, 2, &add, 2, true},
        {"an add to 255", false, 255, &add, 1, true},
        {"a remove", true, 2, &remove, 1, false},
        {"a remove from 255", true, 255, &remove, 255, false},
        {"a remove for a member not there", false, 2, &remove, 2, false},
    };
    for (const Case& c : cases) {
        // The move that prepares the map also changes the count, so it starts from 0 and not from
        // what the last case left, which may be 255.
        m_area->m_nPartyCount = 0;
        if (m_area->m_visibility.IsCharacterIdOnMap(hero->m_id) != c.onMapBefore)
            hero->MoveOnVisibilityMap(c.onMapBefore);
        ASSERT_EQ(m_area->m_visibility.IsCharacterIdOnMap(hero->m_id), c.onMapBefore) << c.name;
        // Must come after the preparing move, which would otherwise alter the starting count of
        // the case.
        m_area->m_nPartyCount = c.countBefore;
        ASSERT_EQ(Received(Wire(*c.message)), 1) << c.name;
        EXPECT_EQ(m_area->m_nPartyCount, c.countAfter) << c.name;
        EXPECT_EQ(m_area->m_visibility.IsCharacterIdOnMap(hero->m_id), c.onMapAfter) << c.name;
    }
}

// The creature belongs to CLIENT_PLAYER, which is this machine, so a sequence sent by the host is
// run here. The same kind of message is refused for a creature controlled elsewhere.
TEST_F(GameStateMessages, ASequenceRunsWhereTheCreatureIsControlledAndOwesItsUpdate) {
    Open(false);
    CGameSprite* mine = KnownCreature(CLIENT_PLAYER, 0x104);
    mine->m_bSpriteUpdateOwed = 0;
    CMessageSetSequence sequence(CGameSprite::SEQ_WALK, mine->m_id, mine->m_id);
    ASSERT_EQ(Received(Wire(sequence)), 1);
    EXPECT_EQ(mine->m_nSequence, CGameSprite::SEQ_WALK);
    EXPECT_EQ(mine->m_bSpriteUpdateOwed, 1) << "the update that follows carries it to the others";
    CMessageChangeDirection turn(12, mine->m_id, mine->m_id);
    ASSERT_EQ(Received(Wire(turn)), 1);
    EXPECT_EQ(mine->m_nDirection, 12);
    // Facings run from 0 to 15, so 16 is the first value outside. The message still counts as run
    // and returns 1, and the creature keeps facing 12.
    CMessageChangeDirection wrong(16, mine->m_id, mine->m_id);
    ASSERT_EQ(Received(Wire(wrong)), 1);
    EXPECT_EQ(mine->m_nDirection, 12) << "there are sixteen facings";
}

namespace {

// An object of a group slot that says when it is deleted.
class SlotObject : public CGameObject {
  public:
    // Keeps a reference to the flag and no copy, so the flag must live until the object is
    // deleted.
    explicit SlotObject(bool& deleted) : m_deleted(deleted) {}
    ~SlotObject() override { m_deleted = true; }

  private:
    bool& m_deleted;
};

} // namespace

TEST_F(GameStateMessages, AGroupSlotIsEmptiedOnlyInsideTheTableAndOnlyByTheHost) {
    Open(false);
    struct Case {
        const char* name;
        int16_t slot;
        int sender;
        bool deleted;
    };
    // The table has 100 slots, so 99 is the last one and 100 the first outside. These cases and -1
    // hold the range at both ends, and the last case repeats slot 5 with a sender who is not the
    // host.
    const Case cases[] = {
        {"the host empties slot 5", 5, HOST_SLOT, true}, {"the first slot", 0, HOST_SLOT, true},
        {"the last slot", 99, HOST_SLOT, true},          {"a slot past the table", 100, HOST_SLOT, false},
        {"a negative slot", -1, HOST_SLOT, false},       {"another player asks", 5, THIRD_SLOT, false},
    };
    CGameSave& save = m_game->m_cGameSave;
    for (const Case& c : cases) {
        // The objects hold references into this array, so all of them must be deleted before the
        // turn ends. ClearGroupSlots at the bottom of the loop does that.
        bool deleted[CGameSave::GROUP_SLOTS] = {};
        for (int slot = 0; slot < CGameSave::GROUP_SLOTS; ++slot)
            save.m_groupSlots[slot] = new SlotObject(deleted[slot]);
        CMessageClearGroupSlot clear(c.slot);
        // The result is left unused. What counts is which objects were deleted, and that is
        // checked for the whole table below.
        Received(Wire(clear), c.sender);
        for (int slot = 0; slot < CGameSave::GROUP_SLOTS; ++slot) {
            // True for the one named slot of an accepted case and false for all others, so the
            // loop also catches a message that empties a neighbouring slot.
            const bool gone = c.deleted && slot == c.slot;
            EXPECT_EQ(deleted[slot], gone) << c.name << ", slot " << slot;
            EXPECT_EQ(save.m_groupSlots[slot] == nullptr, gone) << c.name << ", slot " << slot;
        }
        save.ClearGroupSlots();
        for (int slot = 0; slot < CGameSave::GROUP_SLOTS; ++slot)
            ASSERT_TRUE(deleted[slot]) << c.name << ": the table's own clearing deletes what is left";
    }
    CMessageClearGroupSlot empty(7);
    EXPECT_EQ(Received(Wire(empty)), 1) << "an empty slot stays empty";
    EXPECT_EQ(save.m_groupSlots[7], nullptr);
}

TEST_F(GameStateMessages, AnInterruptionFlagReachesOnlyACreatureKnownHereFromItsController) {
    Open(false);
    CGameSprite* elder = KnownCreature(HOST_PLAYER, 0x101);
    ASSERT_EQ(elder->m_dialogInterrupt, 1) << "a creature may be interrupted until told otherwise";
    CMessageAllowDialogInterrupt forbid(0, elder->m_id, elder->m_id);
    const std::vector<uint8_t> wire = Wire(forbid);
    struct Case {
        const char* name;
        std::vector<uint8_t> wire;
        int sender;
        uint8_t flag;
    };
    const Case cases[] = {
        {"an object this machine does not know", Nobody(wire), HOST_SLOT, 1},
        {"a player who does not control it", wire, THIRD_SLOT, 1},
        {"the controller forbids it", wire, HOST_SLOT, 0},
    };
    for (const Case& c : cases) {
        // Set back to 1 for each case. The two refused messages try to write 0, so a flag still at
        // 1 shows that they had no effect.
        elder->m_dialogInterrupt = 1;
        Received(c.wire, c.sender);
        EXPECT_EQ(elder->m_dialogInterrupt, c.flag) << c.name;
    }
    CMessageAllowDialogInterrupt allow(1, elder->m_id, elder->m_id);
    ASSERT_EQ(Received(Wire(allow)), 1);
    EXPECT_EQ(elder->m_dialogInterrupt, 1);
}

TEST_F(GameStateMessages, ImprisonmentTravelsAsAWholeValue) {
    Open(false);
    CGameSprite* hero = KnownCreature(HOST_PLAYER, 0x102);
    // The creature must start with something other than 0, or the first case, which sends 0, would
    // prove nothing.
    ASSERT_NE(hero->m_activeImprisonment, 0);
    // 0x100 is the telling value: its low byte is 0, so a value cut to one byte would read as not
    // imprisoned. The 0 after it clears the field before -1 is sent.
    const struct {
        int32_t value;
        int32_t kept;
    } cases[] = {{0, 0}, {1, 1}, {0x100, 0x100}, {0, 0}, {-1, -1}};
    for (const auto& c : cases) {
        CMessageSetActiveImprisonment message(hero->m_id, hero->m_id, c.value);
        ASSERT_EQ(Received(Wire(message)), 1) << c.value;
        EXPECT_EQ(hero->m_activeImprisonment, c.kept) << c.value << ": a value above a byte is not cut";
    }
    CMessageSetActiveImprisonment stranger(hero->m_id, hero->m_id, 0);
    EXPECT_EQ(Received(Wire(stranger), THIRD_SLOT), 0);
    // The -1 left by the last case is still there, so the 0 from the third player was not applied.
    EXPECT_EQ(hero->m_activeImprisonment, -1);
}

TEST_F(GameStateMessages, AReceivedTimeStopNamesTheLocalCasterAndRedrawsTheVisibleArea) {
    Open(false);
    CGameSprite* hero = KnownCreature(HOST_PLAYER, 0x102);
    CGameArea* visible = m_game->GetVisibleArea();
    ASSERT_NE(visible, nullptr);
    // Lowered by hand so that the refused message can be shown to leave it down and the accepted
    // one to raise it.
    visible->m_cVantorix.m_bRefreshAll = 0;
    CMessageSetTimeStop stranger(90, hero->m_id, hero->m_id);
    EXPECT_EQ(Received(Wire(stranger), THIRD_SLOT), 0);
    EXPECT_EQ(m_game->m_nTimeStop, 0);
    EXPECT_EQ(visible->m_cVantorix.m_bRefreshAll, 0) << "a refused stop changes nothing";
    CMessageSetTimeStop stop(90, hero->m_id, hero->m_id);
    ASSERT_EQ(Received(Wire(stop)), 1);
    EXPECT_EQ(m_game->m_nTimeStop, 90);
    // The wire names the caster by player and object id. The receiver must turn that pair into its
    // own id, because local ids are not shared between machines.
    EXPECT_EQ(m_game->m_timeStopCasterId, hero->m_id) << "the caster by this machine's own id";
    EXPECT_EQ(visible->m_cVantorix.m_bRefreshAll, 1);
    // Ends the stop that the message started, so that it does not stay in force after the test.
    m_game->EndTimeStop();
}

TEST_F(GameStateMessages, AStaticSequencePlaysOnItsAnimationAndIsStored) {
    Open(false);
    CAreaFileStaticObject record{};
    record.m_posX = 50;
    record.m_posY = 50;
    record.m_flags = CGameStatic::FLAG_ENABLED;
    CGameStatic* statue = new CGameStatic(m_area, &record);
    for (const uint16_t sequence : {uint16_t{3}, uint16_t{0}, uint16_t{0xFFFF}}) {
        // The statue is not in the remote object array, so it has no identity that could travel.
        // The message is made with its local id and run directly, without a wire. 0xFFFF checks
        // that the whole 16-bit range reaches both the animation and the stored record.
        CMessageStaticSequence play(sequence, statue->m_id, statue->m_id);
        play.Run();
        EXPECT_EQ(statue->m_vidCell.m_currentSequence, sequence);
        EXPECT_EQ(statue->m_header.m_sequence, sequence);
    }
    statue->RemoveFromArea();
}
