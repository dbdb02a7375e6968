// A creature joining and leaving the player's party: its allegiance, scripts, dialogue, gold,
// reputation, items and statistics around the game session's change of its lists, the overflow
// list that waits for a free slot, the class script given back, and the equipment handed to the
// party.
#include <SDL_log.h>

#include <cstring>
#include <memory>

#include "app/Quorin.h"
#include "app/ckorvanengine.h"
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "area/cgamecontainer.h"
#include "area/cpathsearch.h"
#include "core/QuDimm.h"
#include "creature/citem.h"
#include "creature/cspell.h"
#include "creature/objcreature.h"
#include "game/cvariablehash.h"
#include "game/vangame.h"
#include "net/ckorvanmessage.h"
#include "net/cmessageai.h"
#include "net/cmessagecombat.h"
#include "net/cmessagecreature.h"
#include "net/cmessagedialog.h"
#include "net/cmessageitem.h"
#include "screens/vanscreenworld.h"
#include "script/caiscript.h"

namespace {

// The session test comes first, so the host is asked about just while a multiplayer session is
// running.
bool Hosting() { return InMultiplayerSession() && g_pQuorin->IsHosting(); }

// Takes over the message: it goes to the message handler or, when there is no application object,
// is deleted here. Callers mustn't touch it afterwards.
void Queue(CMessage* message) {
    if (g_pKorvanQuorin != nullptr)
        g_pKorvanQuorin->m_cMessageHandler.AddMessage(message, 0);
    else
        delete message;
}

CString ScriptNameOf(const CGameSprite& creature) {
    // The name field has a fixed size and may fill it without a closing zero. The zeroed buffer
    // supplies one, as long as it stays at least one byte longer than the field.
    char text[33] = {};
    std::memcpy(text, creature.m_scriptName, sizeof(creature.m_scriptName));
    return CString(text);
}

// The join dialogue of the script name, or "MULTIG" for a name the table does not list.
CResRef JoinDialog(const CVanGame& game, const CString& scriptName) {
    const CString file = game.m_ruleTables.GetJoinDialogFile(scriptName);
    // The table answers an unlisted name with its default value, so a match with that default
    // means there is no entry.
    if (file == game.m_ruleTables.m_postDialog.m_defaultValue) return CResRef("MULTIG");
    return CResRef(file);
}

constexpr int RESOURCE_TYPE_BITMAP = 1;
constexpr const char* GOLD_ITEM = "MISC07";

} // namespace

// The scripts of a party member: the class's default party script (or "DEFAULT") at the class
// level, the created character's or the joiner's default script, and empty area, specifics, race
// and general levels.
static void InstallPartyScripts(CGameSprite& creature, CVanGame& game) {
    // Each level gets a script object of its own, so the levels don't share one. Whatever the
    // creature ran before at these six levels is replaced.
    creature.SetScript(CGameAIBase::SCRIPT_LEVEL_AREA, new CAIScript(CResRef()));
    creature.SetScript(CGameAIBase::SCRIPT_LEVEL_SPECIFICS, new CAIScript(CResRef()));
    auto* classScript = new CAIScript(CResRef());
    CString name = game.m_ruleTables.GetDefaultScript(&creature);
    // The table has no script for some creatures and then returns an empty name. The fallback is
    // put in before the script is read, so the class level isn't left without one.
    if (name.IsEmpty()) name = CGameSprite::SCRIPT_CLASS_FALLBACK;
    classScript->Read(CResRef(name), 1);
    creature.SetScript(CGameAIBase::SCRIPT_LEVEL_CLASS, classScript);
    creature.SetScript(CGameAIBase::SCRIPT_LEVEL_RACE, new CAIScript(CResRef()));
    creature.SetScript(CGameAIBase::SCRIPT_LEVEL_GENERAL, new CAIScript(CResRef()));
    const bool created = (creature.m_baseStats.m_flags & CGameSprite::FLAG_CREATED_CHARACTER) != 0;
    creature.SetScript(
        CGameAIBase::SCRIPT_LEVEL_DEFAULT,
        new CAIScript(CResRef(created ? CGameSprite::SCRIPT_DEFAULT_CREATED : CGameSprite::SCRIPT_DEFAULT_JOINER)));
}

// A trigger of the creature, as its current identity, for every party member in turn.
static void TriggerParty(CGameSprite& creature, CVanGame& game, int16_t id) {
    // The trigger takes the creature's identity as it stands at the call. JoinParty and LeaveParty
    // therefore change the allegiance first and send the trigger afterwards.
    const CAITrigger trigger(id, *creature.GetAIType(), 0);
    // Both bounds apply, so a character count above the party's size can't lead past the portrait
    // array.
    for (int slot = 0; slot < game.m_nCharacters && slot < CVanGame::MAX_PARTY; ++slot)
        Queue(new CMessageSetTrigger(trigger, creature.m_id, game.m_characterPortraits[slot]));
}

// The current, live and starting identities are kept in step. LeaveParty reads the starting one to
// decide which side a leaver takes, so setting just some of them would let the copies disagree.
static void SetAllegiance(CGameSprite& creature, uint8_t allegiance) {
    creature.m_typeAI.m_enemyAlly = allegiance;
    creature.m_liveTypeAI.m_enemyAlly = allegiance;
    creature.m_startTypeAI.m_enemyAlly = allegiance;
}

// The host gives the character slots that hold the creature to no player, as imported (or
// deleted) characters, ready or not.
static void UpdateCharacterSlots(CVanGame& game, int32_t id, bool joined) {
    CMultiplayerSettings& settings = game.m_multiplayerSettings;
    for (int slot = 0; slot < CMultiplayerSettings::MAX_CHARACTERS; ++slot) {
        // The loop goes on after a match, so each slot that holds the creature is updated. The
        // settings are sent to the clients once, after the last slot.
        if (game.GetCharacterSlot(slot) != id) continue;
        settings.SetCharacterControlledByPlayer(slot, 0, 0, 0);
        settings.SignalCharacterStatus(slot,
                                       joined ? CMultiplayerSettings::CHARSTATUS_SIGNAL_IMPORTED
                                              : CMultiplayerSettings::CHARSTATUS_SIGNAL_DELETED,
                                       1, 0);
        settings.SetCharacterReady(slot, joined ? 1 : 0, 0);
    }
    g_pKorvanQuorin->m_cKorvanMessage.SendFullSettingsToClients(CString());
}

// Joins the party proper or, when no slot is free, the overflow list. The steps before and after
// that choice apply to both cases. The work left out for a waiting companion is done by
// PostMoveCharacterFromOverflowToParty when a slot opens.
int16_t CGameSprite::JoinParty(bool takeOverName) {
    if (m_pArea == nullptr) return ACTION_ERROR;
    CVanGame* game = Game();
    if (game == nullptr || g_pKorvanQuorin == nullptr) return ACTION_ERROR;
    // Taken before MakeGlobal, which gets takeOverName, so the dialogue and dream lookups use the
    // name the creature had on entry.
    const CString scriptName = ScriptNameOf(*this);
    // A creature that already has a portrait isn't added twice. Its dialogue is refreshed and the
    // action ends with an error.
    if (game->GetCharacterPortraitNum(m_id) != -1) {
        m_dialog = JoinDialog(*game, scriptName);
        return ACTION_ERROR;
    }
    if (m_bGlobal == 0) MakeGlobal(takeOverName);
    SortMemorizedSpells();
    m_bEffectsChanged = 1;
    m_baseStats.m_flags |= FLAG_JOINED_PARTY;
    // The part that both branches share. It runs after the actions and path have been cleared and
    // before the JOINS trigger, so the trigger carries the new allegiance.
    const auto common = [&]() {
        SetAllegiance(*this, CAIObjectType::EA_PC);
        InstallPartyScripts(*this, *game);
        m_dialog = JoinDialog(*game, scriptName);
        if (InMultiplayerSession()) Post(new CMessageSetDialogResRef(m_dialog, m_id, m_id));
        // The creature owns its dream script directly, so the old one is freed before the pointer
        // is replaced. Deleting a null pointer does nothing.
        delete m_dreamScript;
        m_dreamScript = new CAIScript(CResRef(game->m_ruleTables.GetDreamFile(scriptName)));
    };
    // The call itself tells whether there was room. If it fails, the creature is not in the party
    // and must go to the overflow list below.
    if (game->AddCharacterToParty(m_id, -1)) {
        ClearActions(0);
        DropPath();
        m_baseStats.m_fatigue = 0;
        m_baseStats.m_reputation = 100;
        m_nLastRestTime = game->m_worldTimer.m_gameTime;
        // The message takes the amount while the creature still has it, so it must be built before
        // the gold is cleared. A joiner with 250 gold sends 250 and then holds none.
        Post(new CMessagePartyGold(static_cast<int32_t>(m_baseStats.m_gold), 1, 1, m_id, m_id));
        m_baseStats.m_gold = 0;
        // The derived gold is cleared along with the base value, so the creature doesn't go on
        // showing gold that went to the party.
        m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_GOLD, 0);
        if (m_gameStats.m_strongestKillName == 0) m_gameStats.m_strongestKillName = 0xFFFFFFFF;
        // A large portrait missing in its L form is looked for in its M form.
        const CResRef large(m_baseStats.m_portraitLarge);
        CString portrait = large.GetResRefStr();
        // The empty test guards the index of the last letter. A portrait "HEROL" without a bitmap
        // becomes "HEROM" if that one exists, and otherwise the name stays as it was.
        if (!portrait.IsEmpty() && portrait[portrait.GetLength() - 1] == 'L' &&
            !dimmResourceExists(portrait, RESOURCE_TYPE_BITMAP)) {
            CString medium = portrait.Left(portrait.GetLength() - 1) + "M";
            if (dimmResourceExists(medium, RESOURCE_TYPE_BITMAP))
                CResRef(medium).GetResRef(m_baseStats.m_portraitLarge);
        }
        m_gameStats.RecordJoinParty();
        Post(new CMessageVisibilityMapMove(1, m_id, m_id));
        common();
        // Each of the three quick item buttons takes the first usage of its item slot. A slot
        // without usages leaves its button unchanged.
        for (int slot = 0; slot < 3; ++slot) {
            const std::vector<CButtonData> usages =
                GetItemUsages(static_cast<int16_t>(CGameSpriteEquipment::SLOT_MISC + slot), QUICK_LIST_ITEM, 0);
            if (!usages.empty()) m_quickItemButtons[slot] = usages.front();
        }
        TriggerParty(*this, *game, CAITrigger::JOINS);
        if (InMultiplayerSession()) g_pKorvanQuorin->m_cKorvanMessage.CharacterPartyOrderRequest();
        if (Hosting()) UpdateCharacterSlots(*game, m_id, true);
        Select();
        game->SelectToolbar();
    } else {
        // A waiting companion keeps its gold and isn't selected, and no visibility message is sent
        // for it yet. It already gets the allegiance, scripts and dialogue of a member.
        game->AddCharacterToOverflow(m_id);
        ClearActions(0);
        DropPath();
        m_baseStats.m_fatigue = 0;
        m_nLastRestTime = game->m_worldTimer.m_gameTime;
        common();
        TriggerParty(*this, *game, CAITrigger::JOINS);
        if (InMultiplayerSession()) g_pKorvanQuorin->m_cKorvanMessage.CharacterPartyOrderRequest();
    }
    // The variable is added on the first join and set again on later ones, so the list doesn't
    // collect duplicates of the name.
    CVariable* been = m_localVariables->FindKey("HasBeenInParty");
    if (been == nullptr) {
        CVariable variable;
        variable.SetName("HasBeenInParty");
        variable.m_intValue = 1;
        m_localVariables->AddKey(variable);
    } else {
        been->m_intValue = 1;
    }
    if (m_baseStats.m_reputationLossIfJoined != 0) game->ReputationAdjustment(m_baseStats.m_reputationLossIfJoined, 0);
    // Both calls get a copy whose three levels are zero, so the special abilities are worked out
    // against a creature without levels. The creature's own derived statistics stay as they are.
    CDerivedStats earlier = m_derivedStats;
    earlier.SetAtOffset(CDerivedStats::OFFSET_LEVEL1, 0);
    earlier.SetAtOffset(CDerivedStats::OFFSET_LEVEL2, 0);
    earlier.SetAtOffset(CDerivedStats::OFFSET_LEVEL3, 0);
    RemoveNewSpecialAbilities(earlier);
    AddNewSpecialAbilities(earlier, 0);
    return ACTION_DONE;
}

// Lays a fallen member beside the protagonist, takes the creature off the game's lists, gives it a
// new allegiance, and fills the freed slot from the overflow list. The slot numbers are read at
// the top because the removal changes the lists they come from.
int16_t CGameSprite::LeaveParty() {
    CVanGame* game = Game();
    if (game == nullptr || g_pKorvanQuorin == nullptr) return ACTION_DONE;
    int characterSlot = -1;
    if (Hosting()) {
        for (int slot = 0; slot < CMultiplayerSettings::MAX_CHARACTERS; ++slot)
            if (game->GetCharacterSlot(slot) == m_id) characterSlot = slot;
    }
    // Kept for the end of the method, where it shows whether the open screen was displaying the
    // leaver. It is -1 for a creature without a portrait.
    const int heldSlot = game->GetCharacterPortraitNum(m_id);

    // A fallen member is laid beside the protagonist, its belongings where it lies.
    const int16_t hitPoints = m_baseStats.m_hitPoints;
    const uint32_t state = GetActiveStats().GetGeneralState();
    CGameSprite* protagonist = FindByHandle(game->GetProtagonist());
    // Hit points from -9 to 0 count as fallen: -4 qualifies, while -10 and 1 don't. Frozen and
    // petrified members are left where they are, and so is everyone when the protagonist is in no
    // area.
    if (hitPoints >= -9 && hitPoints <= 0 && (state & (STATE_FROZEN | STATE_PETRIFIED)) == 0 &&
        protagonist != nullptr && protagonist->m_pArea != nullptr) {
        CGameArea* area = protagonist->m_pArea;
        // The nearest open square is sought with the leaver's own terrain table and personal
        // space, so it is put where its body fits.
        const CPoint cell = area->m_searchBitmap.GetNearestOpenSquare(CellOf(protagonist->m_pos), GetTerrainTable(),
                                                                      GetPersonalSpace(), -1);
        const CPoint point(cell.x * CPathSearch::GRID_SQUARE_SIZEX + 8, cell.y * CPathSearch::GRID_SQUARE_SIZEY + 6);
        // The belongings are dropped while the creature is still in its old place, since the next
        // steps take it out of there.
        DropInventory(0, 0);
        if (m_pArea != nullptr) {
            // The flag is held at zero during the removal and then put back, because the same
            // object is added to the protagonist's area right after and must outlive the call.
            const int32_t keep = m_bDestroyOnRemoval;
            m_bDestroyOnRemoval = 0;
            RemoveFromArea();
            m_bDestroyOnRemoval = keep;
        }
        // A body that can lie down goes into the back list, any other into the front list.
        const bool lies = m_animation != nullptr && m_animation->CanLieDown();
        AddToArea(area, point, 0, lies ? LIST_BACK : LIST_FRONT);
        SetSequence(SEQ_TWITCH);
        SetFacing(GetDirection(protagonist->m_pos));
    }

    bool fromOverflow = false;
    if (game->RemoveCharacterFromParty(m_id, fromOverflow, 1)) {
        // Someone who was still waiting in the overflow list took no share in the party's map or
        // gold, so both steps are skipped for them.
        if (!fromOverflow && m_pArea != nullptr) {
            Post(new CMessageVisibilityMapMove(0, m_id, m_id));
            GivePartyShareBack(m_pArea);
        }
        // The starting allegiance is read before SetAllegiance overwrites it. An arena member
        // turns into an enemy and keeps its scripts and dialogue, while any other becomes neutral
        // and loses the party scripts. The default script level isn't touched in either case.
        if (m_startTypeAI.m_enemyAlly == CAIObjectType::EA_ARENAPC) {
            SetAllegiance(*this, CAIObjectType::EA_ENEMY);
        } else {
            SetAllegiance(*this, CAIObjectType::EA_NEUTRAL);
            const CString file =
                game->m_ruleTables.m_postDialog.GetAt(CRuleTables::POST_DIALOG_FILE, ScriptNameOf(*this));
            m_dialog = file == game->m_ruleTables.m_postDialog.m_defaultValue ? CResRef(DIALOG_CREATED_CHARACTER)
                                                                              : CResRef(file);
            SetScript(SCRIPT_LEVEL_AREA, new CAIScript(CResRef()));
            SetScript(SCRIPT_LEVEL_SPECIFICS, new CAIScript(CResRef()));
            SetScript(SCRIPT_LEVEL_CLASS, new CAIScript(CResRef()));
            SetScript(SCRIPT_LEVEL_RACE, new CAIScript(CResRef()));
            SetScript(SCRIPT_LEVEL_GENERAL, new CAIScript(CResRef(SCRIPT_LEAVER)));
        }
        TriggerParty(*this, *game, CAITrigger::LEAVES);
        if ((GetActiveStats().GetGeneralState() & STATE_DEAD) != 0 && (m_baseStats.m_flags & FLAG_DEATH_TIME_KEPT) != 0)
            m_nDeathTime = game->m_worldTimer.m_gameTime;
        if (InMultiplayerSession()) {
            g_pKorvanQuorin->m_cKorvanMessage.CharacterPartyOrderRequest();
            // Uses the slot found before the removal. It is -1 when the creature held no character
            // slot, and then there is nothing to signal.
            if (Hosting() && characterSlot != -1) {
                CMultiplayerSettings& settings = game->m_multiplayerSettings;
                settings.SetCharacterControlledByPlayer(characterSlot, 0, 0, 0);
                settings.SignalCharacterStatus(characterSlot, CMultiplayerSettings::CHARSTATUS_SIGNAL_DELETED, 1, 0);
                settings.SetCharacterReady(characterSlot, 0, 1);
            }
        }
        // The oldest waiting companion that fits takes the freed slot.
        while (!game->m_lCharacterOverflow.IsEmpty()) {
            const int32_t waiting = game->m_lCharacterOverflow.RemoveHead();
            if (waiting == -1) continue;
            // A failed add means the party is full. The companion goes back on the list and the
            // loop must stop, because it would otherwise take out and put back entries without
            // end. After a success it goes on, so several can move up if there is room.
            if (!game->AddCharacterToParty(waiting, -1)) {
                game->m_lCharacterOverflow.AddTail(waiting);
                break;
            }
            if (CGameSprite* promoted = FindByHandle(waiting)) promoted->PostMoveCharacterFromOverflowToParty();
        }
        // What the story needs stays with the party.
        for (int16_t slot = 0; slot < CGameSpriteEquipment::SLOTS; ++slot) {
            CItem* item = m_equipment.m_items[slot];
            // The fist slot is passed over first, as it isn't a real belonging to hand on.
            if (slot == CGameSpriteEquipment::SLOT_FIST || item == nullptr ||
                (item->GetFlagsFile() & ITEM_FLAG_CRITICAL) == 0)
                continue;
            // The protagonist gets a copy, since the original stays in its slot until the removal
            // message is handled. The item is unequipped before that message is posted.
            Post(new CMessageAddItem(new CItem(*item), m_id, game->GetProtagonist()));
            Unequip(slot, 0);
            Post(new CMessageRemoveItem(slot, m_id, m_id));
        }
    } else if (game->RemoveCharacterFromAllies(m_id) != 0 || game->RemoveCharacterFromFamiliars(m_id) != 0) {
        SetAllegiance(*this, m_startTypeAI.m_enemyAlly == CAIObjectType::EA_ARENAPC ? CAIObjectType::EA_ENEMY
                                                                                    : CAIObjectType::EA_NEUTRAL);
    }

    // The leaver's area may now have no party member in it, so the selection returns to the
    // protagonist.
    if (m_pArea != nullptr && m_pArea->m_nPartyCount == 0) {
        game->SelectCharacter(game->GetProtagonist(), 0);
        game->SelectToolbar();
    }
    // The cast gives null for a screen of another kind. On a screen other than the world that was
    // showing the leaver, a click on the protagonist's portrait is simulated, so the screen
    // doesn't go on showing someone who has left.
    auto* active = dynamic_cast<CKorvanEngine*>(g_pKorvanQuorin->GetActiveEngine());
    if (active != nullptr && active != g_pKorvanQuorin->GetEngineWorld() && heldSlot != -1 &&
        active->GetSelectedCharacter(0) == heldSlot)
        active->OnPortraitLClick(game->GetCharacterPortraitNum(game->GetProtagonist()));
    if (m_baseStats.m_reputationGainIfLeaves != 0) game->ReputationAdjustment(m_baseStats.m_reputationGainIfLeaves, 0);
    return ACTION_DONE;
}

// Called by LeaveParty after AddCharacterToParty has accepted the companion. Allegiance, scripts
// and dialogue were already set when it joined the overflow list, so what remains is the
// visibility map, the join record, the character slots and the selection.
void CGameSprite::PostMoveCharacterFromOverflowToParty() {
    CVanGame* game = Game();
    if (game == nullptr || g_pKorvanQuorin == nullptr) return;
    Post(new CMessageVisibilityMapMove(1, m_id, m_id));
    m_bEffectsChanged = 1;
    if (InMultiplayerSession()) g_pKorvanQuorin->m_cKorvanMessage.CharacterPartyOrderRequest();
    m_gameStats.RecordJoinParty();
    if (Hosting()) UpdateCharacterSlots(*game, m_id, true);
    Select();
    game->SelectToolbar();
}

int16_t CGameSprite::ResetAIScript() {
    CVanGame* game = Game();
    if (game == nullptr) return ACTION_DONE;
    // Replaces the class level alone; the scripts of the other levels stay in place.
    SetScript(SCRIPT_LEVEL_CLASS, new CAIScript(CResRef(game->m_ruleTables.GetDefaultScript(this))));
    return ACTION_DONE;
}

// Moves each movable item except the fist to the first party member that accepts it, in portrait
// order. An item that nobody takes ends up on the ground, so none is lost.
int16_t CGameSprite::GivePartyAllEquipment() {
    CVanGame* game = Game();
    if (game == nullptr) return ACTION_DONE;
    for (int16_t slot = 0; slot < CGameSpriteEquipment::SLOTS; ++slot) {
        CItem* item = m_equipment.m_items[slot];
        if (slot == CGameSpriteEquipment::SLOT_FIST || item == nullptr || !ItemMovable(*item)) continue;
        // Unequip works by slot and so comes before the slot is emptied. The slot is then cleared
        // before the item is offered, so that two creatures don't hold the same item.
        Unequip(slot, 0);
        m_equipment.m_items[slot] = nullptr;
        bool taken = false;
        for (int member = 0; member < game->m_nCharacters && member < CVanGame::MAX_PARTY && !taken; ++member) {
            CGameSprite* taker = FindByHandle(game->m_characterPortraits[member]);
            // A handle may no longer lead to a creature, so null is tested first. Members that are
            // inactive or can't be given orders are passed over.
            if (taker == nullptr || taker->m_activeAI == 0 || taker->m_activeImprisonment == 0 ||
                taker->Orderable(1) == 0)
                continue;
            // A result of zero means the member couldn't take the item, and the next one is tried.
            // The gain is reported once, for the member that did.
            if (taker->PlaceItem(item, 0, 0, 1, 1) == 0) continue;
            game->FeedBack(CVanGame::FEEDBACK_ITEMGAINED, item->GetGenericName());
            taken = true;
        }
        if (!taken) PutItemGround(item);
    }
    return ACTION_DONE;
}
