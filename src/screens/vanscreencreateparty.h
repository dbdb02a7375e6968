// CScreenCreateParty: the party formation screen, between the start of a new game and the world. The player fills the
// six party slots of the game session (each slot starts a creation, deletes its character or opens its record);
// "Done" makes the party the game's starting party and hands the protagonist to the creation screen to accept. Two
// more entries fill the party without the player: the start party of a rule table (ImportFrom2DA) and the party of a
// saved game (ImportFromSave). The screen keeps no copy of the slots; the Lua menu "IMPORTPARTY" draws it from the
// table partyImport. A game screen engine owned by the application object for the whole run; main thread only.
#pragma once

#include <cstdint>

#include "app/ckorvanengine.h"
#include "video/QuVidFont.h"

class CGameSprite;
class CImportGame;

class CScreenCreateParty : public CKorvanEngine {
  public:
    // The texts of a slot's create/delete button: an empty slot, a filled one.
    static constexpr uint32_t STRREF_CREATE = 13954;
    static constexpr uint32_t STRREF_DELETE = 13957;
    // The small portrait an empty slot shows in engine mode 2.
    static constexpr const char* SILHOUETTE_PORTRAIT_SM_KSR = "noportsm";
    static constexpr int NUM_KEYS = SMALL_KEYBOARD_KEYS;
    static constexpr int CREATURE_RESOURCE_TYPE = 1009;

    CScreenCreateParty();
    ~CScreenCreateParty() override;

    // Binds the font, ends the quiet music, shows the plain pointer, pushes "IMPORTPARTY", brings the slots up to
    // date and publishes partyImport.
    void EngineActivated() override;
    // Ends any menu capture and pops "IMPORTPARTY".
    void EngineDeactivated() override;
    int GetEngineState() override { return 0; }
    int CheckSystemKeyCtrl() override { return 1; }
    void SetSystemKeyCtrl(uint8_t) override {}
    int CheckMouseMove() override { return 1; }
    int CheckMouseLButton() override { return 1; }
    int CheckMouseRButton() override { return 1; }
    // The pointer's pressed look follows the left button.
    void OnLButtonDown(CPoint point) override;
    void OnLButtonUp(CPoint point) override;
    int16_t GetNumVirtualKeys() override { return NUM_KEYS; }
    CKeyInfo* GetVirtualKeys() override { return m_keys; }
    int* GetVirtualKeysFlags() override { return m_keyFlags; }
    // Only Print Screen does anything: a screenshot request.
    void OnKeyDown(int count) override;
    // The pointer's shape and the pointer; the game is not run while the party is formed.
    void TimerAsynchronousUpdate() override;
    void TimerSynchronousUpdate() override {}

    // Lua: a filled slot loses its character (out of the party, its area and the object table, destroyed; a deleted
    // protagonist hands over to the first remaining exportable character); an empty slot starts a creation for it.
    // A slot outside 0..5 does nothing.
    void OnCreateDeleteButtonClick(int slot);
    // Lua: the record menu "CHARACTER" of the slot's character (currentID and its Lua statistics published when it
    // resolves); nothing for an empty slot.
    void OnPortraitButtonClick(int slot);
    // Lua: back to the start screen (arena campaign, engine mode 2), or to the creation screen: the finished
    // character of slot 0 at its completed step, or a new creation for slot 0.
    void OnBackButtonClick();
    // Lua: the party becomes the starting party (MakeStartingParty) and the protagonist is accepted by the creation
    // screen (outside engine mode 2 that asks the difficulty first).
    void OnDoneButtonClick();
    // The party becomes the starting party: slot 0's character the protagonist, gold pooled, start equipment for
    // those who carry nothing, the characters placed. Done's first half; a party imported for a new game takes it
    // and then waits on the creation screen for the player's Accept.
    void MakeStartingParty();

    // Fills partyImport: six slot records {name, portrait, createdelete} and playbuttonclickable.
    void UpdateLuaTables();
    // Fills empty slots from the start-party table "ZKRPARTY" in slot order: fillAll skips filled slots, otherwise
    // the first filled slot ends the walk. A row whose creature resource is missing leaves its slot empty (logged).
    void ImportFrom2DA(int fillAll);
    // Takes the party of the saved game: each importable character joins as a global creature under its name,
    // the game's globals, party gold and reputation are carried over, and the campaign's "_fromimport" global set.
    // With signalSlots (the multiplayer lobby) each character's import index is signalled as an imported slot.
    void ImportFromSave(CImportGame& game, bool signalSlots = false);

    // Every slot loses its character as Create/Delete takes it; partyImport refreshed.
    void EmptyParty();

    // Whether the creature's file marks it as made by the creation screen (and so exportable).
    static bool IsExportable(const CGameSprite* creature);
    // The slot's character when it resolves; null otherwise.
    static CGameSprite* SlotCharacter(int slot);

    CKeyInfo m_keys[NUM_KEYS];
    int m_keyFlags[NUM_KEYS] = {};
    CVidFont m_font;

  private:
    // The slot's character out of the party, its area and the object table, destroyed; a protagonist removed hands
    // over to the first remaining exportable character. Nothing for an empty slot.
    static void RemoveSlotCharacter(int slot);
    // The start equipment of the rule tables, for a character that carries nothing but its fist.
    static void GiveStartEquipmentWhenEmpty(CGameSprite& creature);
};
