// Character creation inside a session: the creature being made exists on this machine alone (the
// others build their own copy of the finished character from its record), so nothing said about
// it goes to them, where it would wait for an object that never comes and then be refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CreatureWriter.h"
#include "SessionKit.h"
#include "creature/objcreature.h"
#include "net/cmessagecreature.h"
#include "screens/vanscreencreatechar.h"
#include "script/caiscript.h"

namespace {

class CreationInASession : public CSessionKitTest {
  protected:
    void SetUp() override {
        CSessionKitTest::SetUp();
        const std::vector<uint8_t> image = CCreatureWriter().Build();
        Serve("CHARBASE", 1009, std::string_view(reinterpret_cast<const char*>(image.data()), image.size()));
    }
    // The game-state messages of that subtype on their way to the other machines.
    size_t SentStates(uint8_t subtype) const { return Sent('C', subtype).size(); }
    // What creation does to its creature that other code also does to shared creatures: a
    // script installed (subtype 122) and the creature's update posted (subtype 57).
    void Describe(CGameSprite& creature) {
        creature.SetScript(CGameAIBase::SCRIPT_LEVEL_CLASS, new CAIScript(CResRef("FIGHTS")));
        m_app->m_cMessageHandler.AddMessage(new CMessageSpriteUpdate(&creature, creature.m_id, creature.m_id), 0);
    }
};

} // namespace

TEST_F(CreationInASession, TheCreatureBeingMadeIsToldToNoOtherMachine) {
    for (const bool hosting : {true, false}) {
        SCOPED_TRACE(hosting ? "host" : "client");
        Open(hosting);
        CScreenCreateChar screen;
        ASSERT_TRUE(screen.StartCreateChar(0, CScreenCreateChar::STATE_MULTIPLAYER_SLOT));
        CGameSprite* made = screen.GetCreature();
        ASSERT_NE(made, nullptr);
        Describe(*made);
        EXPECT_EQ(SentStates(122), 0u);
        EXPECT_EQ(SentStates(57), 0u);
        // The same for a creature of the world this machine controls goes to the others.
        CGameSprite* shared = Make<CGameSprite>(CPoint(40, 40));
        Describe(*shared);
        EXPECT_EQ(SentStates(122), 1u);
        EXPECT_EQ(SentStates(57), 1u);
        delete made;
        ClearSentMessages();
    }
}
