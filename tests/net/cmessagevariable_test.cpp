#include "net/cmessageai.h"

#include <gtest/gtest.h>

#include <string>

#include "WorldTest.h"
#include "area/cgamedoor.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect.h"
#include "game/cvariablehash.h"
#include "net/cmessagecreature.h"

namespace {

// An effect that counts the instances alive.
class CCountedEffect : public CGameEffect {
  public:
    CCountedEffect() { ++alive; }
    ~CCountedEffect() override { --alive; }
    static inline int alive = 0;
};

class VariableMessages : public CWorldTest {
  protected:
    void Send(const char* scope, const char* name, int32_t value, uint8_t add, int32_t target) {
        m_app->m_cMessageHandler.AddMessage(new CMessageSetVariable(scope, name, value, add, target, target), 0);
        Pump();
    }
    static int32_t Value(CVariableHash& table, const char* name) {
        CVariable* variable = table.FindKey(name);
        return variable != nullptr ? variable->m_intValue : INT32_MIN;
    }
};

} // namespace

TEST_F(VariableMessages, AddOrSetAndAMissingVariableIsCreatedWithTheValue) {
    CGameAIBase* object = Make<CGameAIBase>(CPoint(10, 10));
    Send("GLOBAL", "GOLD", 5, 1, object->m_id);
    EXPECT_EQ(Value(m_game->m_variables, "GOLD"), 5);
    Send("GLOBAL", "GOLD", 5, 1, object->m_id);
    EXPECT_EQ(Value(m_game->m_variables, "GOLD"), 10);
    Send("GLOBAL", "GOLD", 3, 0, object->m_id);
    EXPECT_EQ(Value(m_game->m_variables, "GOLD"), 3);
    // The global scope needs no target.
    Send("GLOBAL", "LOOSE", 4, 0, -1);
    EXPECT_EQ(Value(m_game->m_variables, "LOOSE"), 4);
    // A name beyond 32 characters is the variable of its first 32, and sums wrap in 32 bits.
    const std::string longName(40, 'z');
    Send("GLOBAL", longName.c_str(), INT32_MAX, 1, -1);
    Send("GLOBAL", longName.c_str(), 2, 1, -1);
    EXPECT_EQ(Value(m_game->m_variables, std::string(32, 'Z').c_str()), INT32_MIN + 1);
}

TEST_F(VariableMessages, TheScopeNamesTheTableOfTheTarget) {
    CGameSprite* creature = Make<CGameSprite>(CPoint(10, 10));
    CGameDoor* door = Make<CGameDoor>(CPoint(20, 20));
    Send("LOCALS", "MOOD", 2, 0, creature->m_id);
    EXPECT_EQ(Value(*creature->m_localVariables, "MOOD"), 2);
    Send("MYAREA", "SEEN", 1, 0, door->m_id);
    Send("AR0100", "SEEN", 1, 1, door->m_id);
    EXPECT_EQ(Value(m_area->m_variables, "SEEN"), 2);
    // Without a table nothing changes: locals of a door, an area not loaded, a lower-case scope.
    Send("LOCALS", "MOOD", 2, 0, door->m_id);
    Send("AR9999", "SEEN", 1, 0, door->m_id);
    Send("global", "X", 1, 0, door->m_id);
    EXPECT_EQ(Value(m_game->m_variables, "X"), INT32_MIN);
    CGameAIBase* nowhere = Make<CGameAIBase>();
    Send("MYAREA", "SEEN", 9, 0, nowhere->m_id);
    EXPECT_EQ(Value(m_area->m_variables, "SEEN"), 2);
}

TEST_F(VariableMessages, AnEffectMessageOwnsItsEffectUntilItRuns) {
    CGameAIBase* object = Make<CGameAIBase>();
    // Run on an object that cannot hold effects, dropped unrun, sent to nobody: each effect is
    // freed once (the sanitizer build sees a second free).
    auto send = [&](int32_t target) {
        return m_app->m_cMessageHandler.AddMessage(
            new CMessageAddEffect(new CCountedEffect(), CMessage::SEND, 0, -1, target), 0);
    };
    send(object->m_id);
    EXPECT_EQ(CCountedEffect::alive, 1);
    Pump();
    EXPECT_EQ(CCountedEffect::alive, 0);
    send(object->m_id);
    DropMessages();
    EXPECT_EQ(CCountedEffect::alive, 0);
    EXPECT_EQ(send(-1), -1);
    EXPECT_EQ(CCountedEffect::alive, 0);
}
