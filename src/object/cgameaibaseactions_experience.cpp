// Store stock, experience awards to the party, from a variable or from the experience table by
// the party's level, and the sum of two globals.
#include "object/cgameaibase.h"

#include "app/ckorvanquorin.h"
#include "core/QuDimm.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "net/cmessageai.h"
#include "rules/crulecells.h"

namespace {

// The column the table falls back on when the party's level has no amount.
constexpr const char* ANY_LEVEL_COLUMN = "0";
constexpr int STORE_RESOURCE_TYPE = 1014;
constexpr int ITEM_RESOURCE_TYPE = 1005;

// Both the store and the item the action names exist.
bool StoreAndItemExist(const CAIAction& action) {
    // The empty checks run first, so dimmResourceExists is asked only about real names.
    return !action.m_string1.IsEmpty() && !action.m_string2.IsEmpty() &&
           dimmResourceExists(action.m_string1, STORE_RESOURCE_TYPE) &&
           dimmResourceExists(action.m_string2, ITEM_RESOURCE_TYPE);
}

} // namespace

int16_t CGameAIBase::RemoveStoreItem() {
    CVanGame* game = Game();
    if (game == nullptr || !StoreAndItemExist(m_curAction)) return ACTION_ERROR;
    const CResRef store(m_curAction.m_string1);
    const CResRef item(m_curAction.m_string2);
    int count = m_curAction.m_int1;
    // A count of zero or less does not mean "nothing": it is replaced by whatever FindItemInStore
    // returns for this item.
    if (count <= 0) count = game->FindItemInStore(store, item, 0);
    game->TakeItemFromStore(store, item, count);
    return ACTION_DONE;
}

int16_t CGameAIBase::AddStoreItem() {
    CVanGame* game = Game();
    // Unlike the removal, a negative count is refused here, while zero is passed on to the store.
    if (game == nullptr || !StoreAndItemExist(m_curAction) || m_curAction.m_int1 < 0) return ACTION_ERROR;
    game->SetItemToStore(CResRef(m_curAction.m_string1), CResRef(m_curAction.m_string2), m_curAction.m_int1,
                         m_curAction.m_int2);
    return ACTION_DONE;
}

int16_t CGameAIBase::AddExperiencePartyGlobal() {
    CVanGame* game = Game();
    if (game == nullptr) return ACTION_DONE;
    CString name = m_curAction.m_string1;
    CString scope = m_curAction.m_string2;
    name.MakeUpper();
    scope.MakeUpper();
    // A variable that is not found counts as 0, so the action still finishes as done.
    const CVariable* variable = GetGlobalVariable(scope, name);
    game->AddPartyXP(static_cast<uint32_t>(variable != nullptr ? variable->m_intValue : 0), m_id);
    return ACTION_DONE;
}

// Looks up the row named by m_string1 under the average party level, then under the fallback
// column. At level 7 it reads column "7", then "0"; if both hold the table's default value,
// nothing is awarded and the action is still done.
int16_t CGameAIBase::AddXP2DA() {
    CVanGame* game = Game();
    if (game == nullptr) return ACTION_DONE;
    const C2DArray& table = game->m_ruleTables.m_xplist;
    CString level;
    level.Format("%d", game->GetAveragePartyLevel());
    const CString& row = m_curAction.m_string1;
    const CString* cell = &table.GetAt(level, row);
    // A missing amount is recognised by its text: a cell that spells out the default value is
    // treated as absent too.
    if (*cell == table.m_defaultValue) cell = &table.GetAt(ANY_LEVEL_COLUMN, row);
    if (*cell == table.m_defaultValue) return ACTION_DONE;

    int32_t share = 0;
    // A cell that reads as a party share is handed to AddPartyXP once, as a single sum; other
    // cells fall through to the loop below.
    if (CRuleCell::ReadPartyShare(*cell, share)) {
        game->AddPartyXP(static_cast<uint32_t>(share), m_id);
        return ACTION_DONE;
    }
    // Every member gets the whole amount and tells of it.
    const int32_t amount = CRuleCell::Decimal(*cell);
    for (int slot = 0; slot < game->m_nCharacters && slot < CVanGame::MAX_PARTY; ++slot) {
        if (CGameSprite* member = game->GetPartyMember(slot)) {
            CVanGame::SendExperience(*member, amount, m_id);
            member->FeedBack(CGameSprite::FEEDBACK_EXPERIENCE, amount, 0, 0, 0xFFFFFFFF, 0, CString());
        }
    }
    return ACTION_DONE;
}

// Adds the global named by m_string2 to the one named by m_string1. With 5 in the first and 3 in
// the second, the first becomes 8; if the first does not exist, it is created holding 3. A missing
// second global is an error and changes nothing.
int16_t CGameAIBase::AddGlobals() {
    CVanGame* game = Game();
    if (game == nullptr) return ACTION_ERROR;
    const CVariable* added = game->m_variables.FindKey(m_curAction.m_string2);
    if (added == nullptr) return ACTION_ERROR;
    // Copied before anything is written, so naming the same global twice simply doubles it: 4
    // becomes 8.
    const int32_t addend = added->m_intValue;
    int32_t value = addend;
    if (CVariable* receiving = game->m_variables.FindKey(m_curAction.m_string1)) {
        // The sum wraps like the 32-bit value it is stored in.
        value = static_cast<int32_t>(static_cast<uint32_t>(receiving->m_intValue) + static_cast<uint32_t>(addend));
        receiving->m_intValue = value;
    } else {
        CVariable record;
        record.SetName(m_curAction.m_string1);
        record.m_intValue = value;
        game->m_variables.AddKey(record);
    }
    // The message carries the finished sum, not the addend.
    Post(new CMessageSetVariable("GLOBAL", m_curAction.m_string1, value, 0, m_id, m_id));
    return ACTION_DONE;
}
