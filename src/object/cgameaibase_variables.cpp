// Script variables of scriptable objects: finding a variable by scope and name, and the
// actions that set, add to and time variables in every scope.
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "core/QuUtil.h"
#include "creature/objcreature.h"
#include "game/cvariablehash.h"
#include "game/vangame.h"
#include "net/cmessageai.h"
#include "object/cgameaibase.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

// Resolves a scope and a name to one variable in a game-wide, per-creature or per-area table, and
// runs the script actions that write to those tables. An action first splits its combined string
// into scope and name, then works out a 32-bit value, then hands all three to StoreVariable, which
// updates the table and posts a message with the same change. Lookups and writes both pass the
// name through StoredName, so they agree on the key. A scope that resolves to no table makes reads
// give null or zero and writes do nothing.
const CString SCOPE_GLOBAL("GLOBAL");
const CString SCOPE_LOCALS("LOCALS");
const CString SCOPE_MYAREA("MYAREA");

// A combined name carries its scope in its first six characters.
constexpr int SCOPE_LENGTH = 6;
// The most dice one roll of action 364 throws: a script cannot make the tick loop for long.
constexpr int32_t MAX_DICE = 1000;

constexpr int16_t ACTION_SETGLOBAL_WHOLE_NAME = 307;
constexpr int16_t ACTION_SETGLOBAL_DICE = 364;
constexpr int16_t ACTION_SETGLOBALTIMER_REAL = 268;
constexpr int16_t ACTION_SETGLOBALTIMER_RANDOM = 377;

// A variable name as the tables store it, so that a longer name reads and writes the variable
// it was stored as.
CString StoredName(const CString& name) { return CVariableHash::StoredName(name); }

// 32-bit arithmetic of stored values: wraps like the 32-bit fields it ends in.
int32_t Wrapped(int64_t value) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value))); }

CVariableHash* AreaVariables(const CString& name, CVanGame* game) {
    CGameArea* area = game != nullptr ? game->GetArea(name) : nullptr;
    return area != nullptr ? &area->m_variables : nullptr;
}

} // namespace

// An unrecognised scope is taken as an area name. The result can be null, so callers must test it
// before use.
CVariableHash* CGameAIBase::GetVariableTable(const CString& scope, CGameObject* owner, CString* scopeUsed) {
    CVanGame* game = Game();
    if (scopeUsed != nullptr) *scopeUsed = scope;
    if (scope == SCOPE_GLOBAL) return game != nullptr ? &game->m_variables : nullptr;
    if (scope == SCOPE_LOCALS) {
        // The type check must come before the cast below, since only sprites are treated as having
        // local variables.
        if (owner == nullptr || owner->GetObjectType() != TYPE_SPRITE) return nullptr;
        return static_cast<CGameSprite*>(owner)->m_localVariables;
    }
    if (scope == SCOPE_MYAREA) {
        if (owner == nullptr || owner->m_pArea == nullptr) return nullptr;
        const CString area = owner->m_pArea->m_resRef.GetResRefStr();
        // Reports the area's own name in place of MYAREA, which has meaning only relative to the
        // owner.
        if (scopeUsed != nullptr) *scopeUsed = area;
        return AreaVariables(area, game);
    }
    return AreaVariables(scope, game);
}

CVariable* CGameAIBase::GetVariableReference(const CString& scope, const CString& name) {
    CVariableHash* table = nullptr;
    if (scope == SCOPE_MYAREA) {
        // Takes the table straight from the object's area, without looking the area up by name in
        // the game.
        table = m_pArea != nullptr ? &m_pArea->m_variables : nullptr;
    } else {
        table = GetVariableTable(scope, this);
    }
    return table != nullptr ? table->FindKey(StoredName(name)) : nullptr;
}

// "GlobalDoor" becomes scope "GLOBAL" and the stored form of "DOOR". Text of six characters or
// fewer leaves the name empty.
void CGameAIBase::SplitScriptVariable(const CString& combined, CString& scope, CString& name) {
    CString text = combined;
    text.MakeUpper();
    scope = text.Left(SCOPE_LENGTH);
    name = StoredName(text.GetLength() > SCOPE_LENGTH ? text.Mid(SCOPE_LENGTH) : CString());
}

CVariable* CGameAIBase::GetScriptVariableReference(const CString& combined) {
    CString scope;
    CString name;
    SplitScriptVariable(combined, scope, name);
    return GetVariableReference(scope, name);
}

CVariable* CGameAIBase::GetGlobalVariable(CString scope, CString name) {
    CVariableHash* table = GetVariableTable(scope, this);
    return table != nullptr ? table->FindKey(StoredName(name)) : nullptr;
}

// Creates the variable if it is absent, otherwise overwrites its value.
void CGameAIBase::StoreVariable(const CString& scope, const CString& name, int32_t value) {
    CString used;
    CVariableHash* table = GetVariableTable(scope, this, &used);
    // Leaves before the post, so no message goes out for a write that had no table.
    if (table == nullptr) return;
    const CString stored = StoredName(name);
    CVariable* variable = table->FindKey(stored);
    if (variable != nullptr) {
        variable->m_intValue = value;
    } else {
        CVariable record;
        record.SetName(stored);
        record.m_intValue = value;
        table->AddKey(record);
    }
    Post(new CMessageSetVariable(used, stored, value, 0, m_id, m_id));
}

// A missing table or variable reads as 0, so incrementing an unset variable by 5 creates it with
// 5.
int32_t CGameAIBase::VariableValue(const CString& scope, const CString& name) {
    CVariableHash* table = GetVariableTable(scope, this);
    CVariable* variable = table != nullptr ? table->FindKey(StoredName(name)) : nullptr;
    return variable != nullptr ? variable->m_intValue : 0;
}

int16_t CGameAIBase::SetGlobal() {
    CString scope;
    CString name;
    SplitScriptVariable(m_curAction.m_string1, scope, name);
    // This action has no scope prefix: the whole string is the name, so the split result is
    // replaced.
    if (m_curAction.m_actionId == ACTION_SETGLOBAL_WHOLE_NAME) {
        scope = SCOPE_GLOBAL;
        name = StoredName(m_curAction.m_string1);
    }
    int32_t value = m_curAction.m_int1;
    if (m_curAction.m_actionId == ACTION_SETGLOBAL_DICE) {
        const int32_t dice = m_curAction.m_int1 < MAX_DICE ? m_curAction.m_int1 : MAX_DICE;
        // The sum starts from the third integer, and a dice count of zero or less leaves just
        // that.
        int64_t sum = m_curAction.m_int3;
        for (int32_t i = 0; i < dice; ++i)
            sum += CUtil::UtilRandInt(m_curAction.m_int2, 0) + 1;
        // Sums in 64 bits and saturates at the 32-bit limits, unlike IncrementGlobal, where
        // 2147483647 plus 1 wraps to -2147483648.
        value = static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
    }
    StoreVariable(scope, name, value);
    return ACTION_DONE;
}

int16_t CGameAIBase::IncrementGlobal() {
    CString scope;
    CString name;
    SplitScriptVariable(m_curAction.m_string1, scope, name);
    const int32_t total = Wrapped(static_cast<int64_t>(VariableValue(scope, name)) + m_curAction.m_int1);
    StoreVariable(scope, name, total);
    return ACTION_DONE;
}

// Stores the clock reading at which the timer ends, not a remaining duration: current time plus
// seconds converted to ticks.
int16_t CGameAIBase::SetGlobalTimer() {
    CString scope;
    CString name;
    SplitScriptVariable(m_curAction.m_string1, scope, name);
    CVanGame* game = Game();
    const int64_t gameTime = game != nullptr ? game->m_worldTimer.m_gameTime : 0;
    const int64_t ticksPerSecond = CTimerWorld::TIMESCALE_MSEC_PER_SEC;
    const int32_t first = m_curAction.m_int1;
    int64_t value = gameTime + ticksPerSecond * first;
    if (m_curAction.m_actionId == ACTION_SETGLOBALTIMER_REAL) {
        const int64_t realTime = game != nullptr ? game->m_nRealTime : 0;
        value = realTime + ticksPerSecond * first;
    } else if (m_curAction.m_actionId == ACTION_SETGLOBALTIMER_RANDOM) {
        // n is unsigned: a second integer below the first draws from a wide range, as stored
        // scripts expect of it.
        const uint32_t n = static_cast<uint32_t>(static_cast<int64_t>(m_curAction.m_int2) - first + 1);
        // Reached when the second integer is one below the first, for example 5 and 4; the timer
        // then ends at the current game time.
        if (n == 0) {
            value = gameTime;
        } else {
            // Scales a 15-bit random number to 0 through n - 1. With integers 2 and 5, n is 4; a
            // draw of 16384 gives r = 2, so the timer ends 4 seconds ahead. The product needs 64
            // bits because n can fill 32.
            const int64_t r = static_cast<int64_t>((static_cast<uint64_t>(n) * (rand() & 0x7FFF)) >> 15);
            value = gameTime + ticksPerSecond * (first + r);
        }
    }
    StoreVariable(scope, name, Wrapped(value));
    return ACTION_DONE;
}
