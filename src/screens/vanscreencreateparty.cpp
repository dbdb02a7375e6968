// The party formation screen: its slots, the Lua table it publishes, its hand-overs to the creation screen and the
// two ways a whole party arrives (a start-party table, a saved game).
#include "screens/vanscreencreateparty.h"

#include <SDL.h>

#include <lua.hpp>

#include "app/Quorin.h"
#include "app/QuorinLua.h"
#include "app/ckorvanquorin.h"
#include "audio/QuSoundMixer.h"
#include "core/QuDimm.h"
#include "core/list_s.h"
#include "creature/ccreaturefile.h"
#include "creature/ccreaturefileheader.h"
#include "creature/objcreature.h"
#include "game/cimportgame.h"
#include "game/vangame.h"
#include "net/cmessageitem.h"
#include "net/cmultiplayersettings.h"
#include "object/cgameobjectarray.h"
#include "rules/cruletables.h"
#include "screens/vanscreencreatechar.h"
#include "screens/vanscreenstart.h"
#include "script/caiobjecttype.h"
#include "ui/ui.h"
#include "ui/uiInput.h"
#include "ui/vancursor.h"

namespace {

// The game session, or null without an application object. A non-null result therefore also proves
// that g_pKorvanQuorin is set, which OnBackButtonClick relies on.
CVanGame* Session() { return g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr; }

CScreenCreateChar* Creation() { return g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetEngineCreateChar() : nullptr; }

// The difficulty a character accepted from this screen starts at: the options' own outside engine mode 2 (asked for
// first), otherwise story 1, nightmare 7, or the stored level's selector.
int AcceptDifficulty(const CVanGame& game) {
    if (CQuorin::ENGINE_MODE != 2) return -1;
    // Story mode is tested first and wins if both modes are set.
    if (game.m_options.m_bStoryMode != 0) return 1;
    if (game.m_options.m_bNightmareMode != 0) return 7;
    // The selector is one above the stored level, so level 2 gives 3.
    return game.m_options.GetDifficulty(0) + 1;
}

// Expects the table on top of the Lua stack. Pushing the text moves the table to -2, and
// lua_setfield pops the text again, so the stack ends as it began.
void SetField(lua_State* L, const char* field, const CString& text) {
    lua_pushlstring(L, static_cast<const char*>(text), static_cast<size_t>(text.GetLength()));
    lua_setfield(L, -2, field);
}

} // namespace

CScreenCreateParty::CScreenCreateParty() { SetupSmallKeyboardInput(m_keys, m_keyFlags, NUM_KEYS); }

CScreenCreateParty::~CScreenCreateParty() = default;

bool CScreenCreateParty::IsExportable(const CGameSprite* creature) {
    // One of the bits in NEW_CHARACTER_FLAGS is enough. Null gives false, so callers can pass the
    // result of a failed lookup directly.
    return creature != nullptr && (creature->m_baseStats.m_flags & CScreenCreateChar::NEW_CHARACTER_FLAGS) != 0;
}

// Looks the character up afresh on each call. A slot whose handle no longer resolves gives null
// just like an empty one.
CGameSprite* CScreenCreateParty::SlotCharacter(int slot) {
    const CVanGame* game = Session();
    return game != nullptr ? CGameSprite::FindByHandle(game->GetCharacterSlot(slot)) : nullptr;
}

void CScreenCreateParty::EngineActivated() {
    m_font.SetResRef(CResRef("STONESML"), 1);
    if (g_pKorvanQuorin != nullptr && g_pKorvanQuorin->m_pSoundMixer != nullptr)
        g_pKorvanQuorin->m_pSoundMixer->QuietMusic(0);
    if (g_pKorvanQuorin != nullptr && g_pKorvanQuorin->m_pObjectCursor != nullptr) {
        g_pKorvanQuorin->m_pObjectCursor->SetCursor(0, 0, -1);
        g_pKorvanQuorin->m_pObjectCursor->m_bVisible = 1;
    }
    uiPush("IMPORTPARTY");
    // The slots have to be current before UpdateLuaTables reads them for the menu.
    if (CVanGame* game = Session()) game->UpdateCharacterSlots();
    UpdateLuaTables();
}

void CScreenCreateParty::EngineDeactivated() {
    uiKillCapture();
    uiPop("IMPORTPARTY");
}

void CScreenCreateParty::OnLButtonDown(CPoint) {
    if (g_pKorvanQuorin != nullptr && g_pKorvanQuorin->m_pObjectCursor != nullptr)
        g_pKorvanQuorin->m_pObjectCursor->m_bButtonDown = 1;
}

void CScreenCreateParty::OnLButtonUp(CPoint) {
    if (g_pKorvanQuorin != nullptr && g_pKorvanQuorin->m_pObjectCursor != nullptr)
        g_pKorvanQuorin->m_pObjectCursor->m_bButtonDown = 0;
}

void CScreenCreateParty::OnKeyDown(int count) {
    // Bounded by NUM_KEYS as well as count, so a larger count cannot read past m_keyFlags.
    for (int key = 0; key < count && key < NUM_KEYS; ++key)
        if (m_keyFlags[key] == SDLK_PRINTSCREEN && g_pKorvanQuorin != nullptr) g_pKorvanQuorin->RequestScreenshot();
}

void CScreenCreateParty::TimerAsynchronousUpdate() {
    UpdateCursorShape(0);
    if (g_pKorvanQuorin != nullptr && g_pKorvanQuorin->m_pObjectCursor != nullptr)
        g_pKorvanQuorin->m_pObjectCursor->CursorUpdate();
}

// Rebuilds the slot records from the session and leaves the Lua stack as it found it. It has to be
// called after a change to the party, as the menu sees only this copy.
void CScreenCreateParty::UpdateLuaTables() {
    lua_State* L = g_lua;
    if (L == nullptr) return;
    lua_getglobal(L, "partyImport");
    // The global may be missing or hold something that is not a table; then a new table takes its
    // place. An existing one is reused, so other fields in it survive.
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        // lua_setglobal pops a value, so a second reference is pushed to keep the table on the
        // stack for the fields below.
        lua_pushvalue(L, -1);
        lua_setglobal(L, "partyImport");
    }
    CVanGame* game = Session();
    const CString silhouette =
        CQuorin::ENGINE_MODE == 2 ? SILHOUETTE_PORTRAIT_SM_KSR : CVanGame::SILHOUETTE_PORTRAIT_SM;
    const CString createText = FetchString(STRREF_CREATE);
    const CString deleteText = FetchString(STRREF_DELETE);
    bool anyFilled = false;
    // The list of records is new each time, so nothing of a removed character remains in it.
    lua_newtable(L);
    for (int slot = 0; slot < CVanGame::MAX_PARTY; ++slot) {
        const CGameSprite* creature = SlotCharacter(slot);
        anyFilled = anyFilled || creature != nullptr;
        lua_newtable(L);
        SetField(L, "name", creature != nullptr ? creature->GetName(0) : CString());
        CString portrait = silhouette;
        if (creature != nullptr) portrait = CResRef(creature->m_baseStats.m_portraitSmall).GetResRefStr();
        SetField(L, "portrait", portrait);
        SetField(L, "createdelete", creature != nullptr ? deleteText : createText);
        // Lua counts from 1: slot 0 becomes character[1] and slot 5 character[6]. The call also
        // pops the record, leaving the list on top for the next round.
        lua_rawseti(L, -2, slot + 1);
    }
    lua_setfield(L, -2, "character");
    const CGameSprite* protagonist = game != nullptr ? CGameSprite::FindByHandle(game->GetProtagonist()) : nullptr;
    // Play needs a filled slot and a protagonist made by the creation screen; a party of other
    // creatures alone does not enable it.
    lua_pushboolean(L, anyFilled && IsExportable(protagonist) ? 1 : 0);
    lua_setfield(L, -2, "playbuttonclickable");
    lua_pop(L, 1);
}

void CScreenCreateParty::OnCreateDeleteButtonClick(int slot) {
    CVanGame* game = Session();
    if (game == nullptr || slot < 0 || slot >= CVanGame::MAX_PARTY) return;
    if (SlotCharacter(slot) == nullptr) {
        CScreenCreateChar* creation = Creation();
        // The screen changes only if the creation could start. The records are not refreshed here,
        // since EngineActivated publishes them again when the player returns.
        if (creation != nullptr && creation->StartCreateChar(slot, CScreenCreateChar::STATE_PARTY_SLOT))
            SelectEngine(creation);
        return;
    }
    RemoveSlotCharacter(slot);
    UpdateLuaTables();
}

void CScreenCreateParty::EmptyParty() {
    // Counts down from slot 5: should a removal move later characters up, this walk still meets
    // each of them, while an upward walk would skip the one that moved into the slot just emptied.
    for (int slot = CVanGame::MAX_PARTY - 1; slot >= 0; --slot)
        RemoveSlotCharacter(slot);
    UpdateLuaTables();
}

// Takes the character out of the party, the area and the object array in that order, destroys it,
// and then settles who is protagonist. It does not refresh partyImport; the callers do that.
void CScreenCreateParty::RemoveSlotCharacter(int slot) {
    CVanGame* game = Session();
    CGameSprite* creature = SlotCharacter(slot);
    if (game == nullptr || creature == nullptr) return;
    // The id and the protagonist question are settled first, because the creature may be gone by
    // the time they are needed. The session's getter and its field are both asked, and either
    // match counts.
    const int32_t id = creature->m_id;
    const bool wasProtagonist = id == game->GetProtagonist() || id == game->m_protagonist;
    bool fromOverflow = false;
    game->RemoveCharacterFromParty(id, fromOverflow, 0);
    game->UpdateCharacterSlots();
    creature->RemoveFromArea();
    // The memory is freed only once the array has given up the id; otherwise a lookup by handle
    // could still return the destroyed creature.
    if (CGameObjectArray::Delete(id) == CGameObjectArray::SUCCESS) delete creature;
    if (wasProtagonist) {
        // Stays -1 when no remaining slot holds an exportable character. Otherwise the lowest such
        // slot wins: with slots 1 and 3 exportable, slot 1 takes over.
        game->m_protagonist = -1;
        for (int other = 0; other < CVanGame::MAX_PARTY; ++other) {
            CGameSprite* candidate = SlotCharacter(other);
            if (!IsExportable(candidate)) continue;
            game->MakeCharacterProtagonist(candidate->m_id);
            break;
        }
    }
    // Repeated because the protagonist may have changed since the update above.
    game->UpdateCharacterSlots();
}

void CScreenCreateParty::OnPortraitButtonClick(int slot) {
    CVanGame* game = Session();
    if (game == nullptr || slot < 0 || slot >= CVanGame::MAX_PARTY) return;
    const int32_t id = game->GetCharacterSlot(slot);
    if (id == -1) return;
    // The id and statistics are published before the menu is pushed, so it opens on this
    // character. A handle that does not resolve still opens the menu but leaves currentID
    // untouched.
    if (CGameSprite* creature = CGameSprite::FindByHandle(id)) {
        if (g_lua != nullptr) {
            lua_pushinteger(g_lua, id);
            lua_setglobal(g_lua, "currentID");
        }
        creature->UpdateLuaStats();
    }
    uiPush("CHARACTER");
}

void CScreenCreateParty::OnBackButtonClick() {
    CVanGame* game = Session();
    CScreenCreateChar* creation = Creation();
    if (game == nullptr || creation == nullptr) return;
    // These two kinds of game do not return to the creation screen: the session is destroyed and
    // the start screen takes over.
    if (game->m_bArenaCampaign != 0 || CQuorin::ENGINE_MODE == 2) {
        game->DestroyGame(0, 0);
        if (CScreenStart* start = g_pKorvanQuorin->GetEngineStart()) SelectEngine(start);
        return;
    }
    CGameSprite* first = SlotCharacter(0);
    // Also false for an empty slot 0, so both an empty slot and a character not made by the
    // creation screen lead to a new creation below.
    if (IsExportable(first)) {
        creation->ShowCompleteCharacter(first->m_id, CScreenCreateChar::STATE_NEW_GAME);
        SelectEngine(creation);
        return;
    }
    game->m_multiplayerSettings.SignalCharacterStatus(0, CMultiplayerSettings::CHARSTATUS_SIGNAL_CREATION_START, 1, 1);
    if (creation->StartCreateChar(0, CScreenCreateChar::STATE_NEW_GAME)) SelectEngine(creation);
}

void CScreenCreateParty::GiveStartEquipmentWhenEmpty(CGameSprite& creature) {
    CVanGame* game = Session();
    // A character carrying anything more than the fist is left alone. That matters because
    // MakeStartingParty can reach the same character in both of its loops: items given the first
    // time stop a second helping.
    if (game != nullptr && creature.m_equipment.CarriesOnlyFist()) game->m_ruleTables.Add25StartEquipment(&creature, 0);
}

void CScreenCreateParty::OnDoneButtonClick() {
    CVanGame* game = Session();
    CScreenCreateChar* creation = Creation();
    if (game == nullptr || creation == nullptr) return;
    // Comes first because it names slot 0's character the protagonist, and the creation screen is
    // given that id below.
    MakeStartingParty();
    // An import keeps its state, so that accepting still treats it as one; any other state becomes
    // that of a new game.
    if (creation->m_nEngineState != CScreenCreateChar::STATE_IMPORT)
        creation->m_nEngineState = CScreenCreateChar::STATE_NEW_GAME;
    creation->m_nPartySlot = 0;
    creation->m_nSpriteId = game->GetProtagonist();
    creation->AcceptCharacter(AcceptDifficulty(*game));
    // Looked up again by handle after the accept instead of relying on an earlier pointer.
    // Selecting is skipped when the character is already selected.
    CGameSprite* protagonist = CGameSprite::FindByHandle(game->GetProtagonist());
    if (protagonist != nullptr && protagonist->m_bSelected == 0) game->SelectCharacter(protagonist->m_id, 0);
    game->SelectToolbar();
}

void CScreenCreateParty::MakeStartingParty() {
    CVanGame* game = Session();
    if (game == nullptr) return;
    const bool expansion = game->m_bExpansionCampaign != 0;
    // The expansion's preparation of the party runs before slot 0 is read for the protagonist.
    if (expansion) {
        game->SetupCharacters(1);
        game->UpdatePartyToExpansionPack(0, 0, -1);
    }
    const int32_t first = game->GetCharacterSlot(0);
    // The field takes the value even when slot 0 is empty, which leaves -1; SetProtagonist is
    // called only with a real id.
    game->m_protagonist = first;
    if (first != -1) game->SetProtagonist(first);
    game->UpdateCharacterSlots();
    // An arena party skips this loop: its characters keep their own gold, and start equipment can
    // reach them only through the expansion loop below.
    if (game->m_bArenaCampaign == 0) {
        for (int slot = 0; slot < CVanGame::MAX_PARTY; ++slot) {
            CGameSprite* creature = SlotCharacter(slot);
            if (creature == nullptr) continue;
            const int32_t id = creature->m_id;
            // The message takes the amount before it is cleared below. Characters with 120 and 80
            // gold send two messages, 200 together, and both end at 0.
            if (g_pKorvanQuorin != nullptr)
                g_pKorvanQuorin->m_cMessageHandler.AddMessage(
                    new CMessagePartyGold(static_cast<int32_t>(creature->m_baseStats.m_gold), 1, 1, id, id), 0);
            creature->m_baseStats.m_gold = 0;
            // The derived statistics hold their own gold value, so clearing only the base value
            // would leave the old amount there.
            creature->m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_GOLD, 0);
            if (CQuorin::ENGINE_MODE != 2) GiveStartEquipmentWhenEmpty(*creature);
        }
    }
    if (expansion) {
        for (int slot = 0; slot < CVanGame::MAX_PARTY; ++slot) {
            CGameSprite* creature = SlotCharacter(slot);
            if (creature == nullptr) continue;
            // Engine mode 2 was left out above, so all its characters are considered here. In the
            // other modes this covers exportable characters besides the protagonist.
            if (CQuorin::ENGINE_MODE == 2 || (IsExportable(creature) && creature->m_id != game->GetProtagonist()))
                GiveStartEquipmentWhenEmpty(*creature);
        }
    }
    // Runs last, when protagonist, gold and equipment are settled.
    game->SetupCharacters(0);
}

// Loads one creature per empty slot, finishes it through the creation screen's own steps and joins
// it to the party. A failed row is logged; only running out of object slots ends the walk early.
void CScreenCreateParty::ImportFrom2DA(int fillAll) {
    CVanGame* game = Session();
    CScreenCreateChar* creation = Creation();
    if (game == nullptr || creation == nullptr) return;
    game->UpdateCharacterSlots();
    for (int slot = 0; slot < CVanGame::MAX_PARTY; ++slot) {
        // The stored id decides here, not whether it resolves. With slots 0 and 2 filled, fillAll
        // tries rows 1, 3, 4 and 5, while without it the walk ends at slot 0.
        if (game->GetCharacterSlot(slot) != -1) {
            if (fillAll != 0) continue;
            break;
        }
        const CResRef name = game->m_ruleTables.GetZKRStartPartyMember(slot);
        if (!dimmResourceExists(name.GetResRefStr(), CREATURE_RESOURCE_TYPE)) {
            SDL_Log("Party creation: the start-party creature \"%s\" of slot %d is missing",
                    static_cast<const char*>(name.GetResRefStr()), slot);
            continue;
        }
        CCreatureFile file(name);
        auto* creature =
            new CGameSprite(static_cast<const uint8_t*>(file.GetData()), static_cast<int>(file.GetDataSize()), 0,
                            0xFFFFFFFF, 0, 0, 0x7FFFFFFF, CPoint(-1, -1), 0, 0);
        // An id of -1 means the creature got no place in the object array, so there is nothing to
        // remove from it, only memory to free. Later rows would need a place too, hence the break.
        if (creature->m_id == -1) {
            SDL_Log("Party creation: no object slot for the start-party creature \"%s\"",
                    static_cast<const char*>(name.GetResRefStr()));
            delete creature;
            break;
        }
        creature->SetResRef(name);
        creature->m_bGlobal = 1;
        // Saved and put back around CompleteCharacterInitialise, so the creature's own biography
        // is in place when CompleteCharacterWrapup runs.
        const uint32_t biography = creature->m_baseStats.m_speech[CVanGame::SPEECH_BIOGRAPHY];
        creation->CompleteCharacterInitialise(creature);
        creature->m_baseStats.m_speech[CVanGame::SPEECH_BIOGRAPHY] = biography;
        creation->CompleteCharacterWrapup(creature);
        creature->m_liveTypeAI.m_enemyAlly = CAIObjectType::EA_PC;
        CAIObjectType type;
        // The whole identity is copied first and then changed in one field, so race, class and the
        // rest survive when it is written back to both the base and the start identity.
        type.Set(creature->m_typeAI);
        type.m_enemyAlly = CAIObjectType::EA_PC;
        creature->m_typeAI.Set(type);
        creature->m_startTypeAI.Set(type);
        if (!game->AddCharacterToParty(creature->m_id, -1)) {
            SDL_Log("Party creation: \"%s\" could not join the party", static_cast<const char*>(name.GetResRefStr()));
            // This creature does have an id, so unlike above it leaves the object array before it
            // is destroyed. The loop goes on with the next row.
            CGameObjectArray::Delete(creature->m_id);
            delete creature;
        }
    }
    game->UpdateCharacterSlots();
    UpdateLuaTables();
}

// Carries over the globals first, then the characters, then gold and reputation. Without a list of
// names the characters are skipped and the rest still happens.
void CScreenCreateParty::ImportFromSave(CImportGame& imported, bool signalSlots) {
    CVanGame* game = Session();
    if (game == nullptr) return;
    // The list belongs to this method, which deletes it at the end. Only its count is used; the
    // characters themselves are fetched by index.
    CStringList* names = imported.GetImportableCharacters(1);
    imported.CopyGlobals(game, CQuorin::ENGINE_MODE != 1);
    if (names != nullptr) {
        const int count = static_cast<int>(names->GetCount());
        for (int index = 0; index < count; ++index) {
            const int32_t id = imported.GetCharacterAtIndex(index);
            CGameSprite* creature = CGameSprite::FindByHandle(id);
            if (creature == nullptr) continue;
            creature->m_bGlobal = 1;
            if (!game->AddCharacterToParty(id, -1)) {
                SDL_Log("Party creation: \"%s\" of the saved game could not join the party",
                        static_cast<const char*>(creature->GetName(1)));
                CGameObjectArray::Delete(id);
                delete creature;
                continue;
            }
            CVariable record;
            record.SetName(creature->GetName(1));
            record.m_intValue = id;
            // A name may stand for one creature only. Another living creature that holds it loses
            // its global standing before the new record goes in.
            if (const CVariable* held = game->m_namedCreatures.FindKey(record.GetName())) {
                // A holder that is gone (a party an earlier import brought, deleted) names nothing: the name is
                // simply taken over, and the rest of the party still comes.
                CGameSprite* holder = CGameSprite::FindByHandle(held->m_intValue);
                if (holder != nullptr && holder != creature) holder->DemoteFromGlobal();
            }
            game->m_namedCreatures.AddKey(record);
            // The signal carries the position in the import list, not the party slot. If the
            // character at index 1 cannot join, indices 0 and 2 are still signalled.
            if (signalSlots)
                game->m_multiplayerSettings.SignalCharacterStatus(
                    index, CMultiplayerSettings::CHARSTATUS_SIGNAL_IMPORTED, 1, 1);
        }
    }
    // Added to what the party already has, not put in its place.
    game->AddPartyGold(imported.m_partyGold);
    // The save holds the reputation multiplied by REPUTATION_MULTIPLIER, so it is divided before
    // it is set; a remainder is lost.
    game->SetReputation(static_cast<int16_t>(imported.m_reputation / CVanGame::REPUTATION_MULTIPLIER), 1);
    // Set after CopyGlobals, so the copied globals cannot replace it. A campaign "ABC" gets the
    // variable "ABC_fromimport"; without a campaign name none is written.
    if (!game->m_sCurrentCampaign.IsEmpty()) game->m_variables.SetIntValue(game->m_sCurrentCampaign + "_fromimport", 1);
    game->UpdateCharacterSlots();
    delete names;
    UpdateLuaTables();
}
