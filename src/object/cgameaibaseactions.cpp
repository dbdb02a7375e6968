// The action dispatch of scriptable objects: one tick of the current action. An action id of
// 0..469 that the engine carries out has a row saying which target it looks up first (none, any
// object, or an object of one type) and what runs; ids without a row, and ids above 469, end as
// ACTION_ERROR without a word, like an action that failed. A new action joins by adding its row
// below, under the group it belongs to.
#include "object/cgameaibase.h"

#include <array>

#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "area/cgamecontainer.h"
#include "area/cgamedoor.h"
#include "area/cgamespawning.h"
#include "area/cgamestatic.h"
#include "area/cgametiledobject.h"
#include "area/cgametrigger.h"
#include "core/QuDimm.h"
#include "creature/cstore.h"
#include "creature/objcreature.h"
#include "game/vangame.h"

namespace {

// Ids above this have no row.
constexpr int16_t LAST_ACTION_ID = 469;

} // namespace

// Pairs an action id's target lookup with the function that carries the action out. The row only
// describes the lookup; ExecuteAction performs it and hands the result to run, so a row body never
// searches for its target itself.
struct CGameAIBase::CActionRow {
    // What the dispatch looks up before the row runs.
    enum : uint8_t { LOOKUP_NONE, LOOKUP_ANY, LOOKUP_TYPE };

    // The defaults matter: a row nobody fills in keeps them, and its null run is what makes
    // ExecuteAction treat the id as an error.
    uint8_t lookup = LOOKUP_NONE;
    // ExecuteAction reads this only when lookup is LOOKUP_TYPE. The other two kinds store
    // TYPE_NONE here, and it is never consulted for them.
    uint8_t type = TYPE_NONE; // for LOOKUP_TYPE
    // Null: the id has no row.
    int16_t (*run)(CGameAIBase& self, CGameObject* target) = nullptr;
};

// Gives the row for an id without checking the range. The caller must make sure that id lies in
// 0..469, as ExecuteAction does, and must still test run for null, because a valid index can
// belong to an id that has no row.
const CGameAIBase::CActionRow& CGameAIBase::ActionRow(int16_t id) {
    using CRun = int16_t (*)(CGameAIBase&, CGameObject*);
    // The lambda is called on the spot, so the table is built once, on the first call, and later
    // calls only index into it. The extra element in the size makes 469 itself a valid index.
    static const std::array<CActionRow, LAST_ACTION_ID + 1> table = [] {
        // The braces give every element its default member values, so run starts as null
        // everywhere. Any id not registered below therefore stays without a row and needs no entry
        // of its own.
        std::array<CActionRow, LAST_ACTION_ID + 1> rows{};
        // The three helpers write straight into rows by index. Registering an id twice leaves the
        // later row in place without a warning, so each id should appear once. The index is not
        // checked either: an id above 469 needs LAST_ACTION_ID raised first. CRun is a plain
        // function pointer, so a row body cannot capture anything, not even the loop's id; all it
        // needs must come from self and target.
        auto none = [&rows](int16_t id, CRun run) { rows[id] = CActionRow{CActionRow::LOOKUP_NONE, TYPE_NONE, run}; };
        auto any = [&rows](int16_t id, CRun run) { rows[id] = CActionRow{CActionRow::LOOKUP_ANY, TYPE_NONE, run}; };
        // The type given here is a promise to the row body: it must match the class the body casts
        // to. A row registered with TYPE_DOOR, for example, may cast to CGameDoor but not to
        // CGameSprite.
        auto typed = [&rows](int16_t id, uint8_t type, CRun run) {
            rows[id] = CActionRow{CActionRow::LOOKUP_TYPE, type, run};
        };
        // The lookups hand over objects of the row's type, so the casts below hold.

        // Control codes.
        none(CAIAction::NO_ACTION, [](CGameAIBase&, CGameObject*) { return ACTION_NO_ACTION; });
        // This row ends in the same ACTION_ERROR that an id without a row gets, so the override
        // itself does nothing when it reaches this dispatch.
        none(CAIAction::ACTIONOVERRIDE, [](CGameAIBase&, CGameObject*) { return ACTION_ERROR; });
        // ExecuteAction swaps a current BREAKINSTANTS for the next queued action before it looks
        // up the row, but only once. If the replacement is a BREAKINSTANTS too, it is this row
        // that ends it with ACTION_DONE.
        for (int16_t id : {CAIAction::CONTINUE, CAIAction::BREAKINSTANTS})
            none(id, [](CGameAIBase&, CGameObject*) { return ACTION_DONE; });
        none(CAIAction::SETINTERRUPT, [](CGameAIBase& self, CGameObject*) {
            // The action says whether interrupts are on, while the member says whether they are
            // off, so the value is inverted: m_int1 of 0 stores 1, and any other value, such as 1
            // or 5, stores 0.
            self.m_bInterruptsDisabled = self.m_curAction.m_int1 == 0 ? 1 : 0;
            return ACTION_DONE;
        });

        // Variables.
        for (int16_t id : {CAIAction::SETGLOBAL, int16_t(307), int16_t(364)})
            none(id, [](CGameAIBase& self, CGameObject*) { return self.SetGlobal(); });
        none(CAIAction::INCREMENTGLOBAL, [](CGameAIBase& self, CGameObject*) { return self.IncrementGlobal(); });
        // The plain numbers are wrapped in int16_t because a braced list in a range-for must
        // deduce a single element type. A bare 268 would be an int, clash with the CAIAction
        // constant beside it and fail to compile.
        for (int16_t id : {CAIAction::SETGLOBALTIMER, int16_t(268), int16_t(377)})
            none(id, [](CGameAIBase& self, CGameObject*) { return self.SetGlobalTimer(); });

        // Waits, timers, triggers and scripts.
        for (int16_t id : {CAIAction::WAIT, CAIAction::WAITFROMRANDOMWALK, int16_t(469)})
            none(id, [](CGameAIBase& self, CGameObject*) { return self.Wait(); });
        none(CAIAction::SMALLWAIT, [](CGameAIBase& self, CGameObject*) { return self.SmallWait(); });
        none(CAIAction::STARTTIMER, [](CGameAIBase& self, CGameObject*) { return self.StartTimer(); });
        // The lookup may return an object of any kind, so the row checks the type itself before
        // casting. A missing or unsuitable target does not end the action here: SendTrigger is
        // still called, with null, and its result is what counts.
        any(CAIAction::SENDTRIGGER, [](CGameAIBase& self, CGameObject* target) {
            // The null test has to come first, since the type is read through the pointer. The
            // type is tested as a bit mask, so every type that contains TYPE_AIBASE bits passes,
            // not just TYPE_AIBASE itself.
            const bool ok = target != nullptr && (target->GetObjectType() & TYPE_AIBASE) != 0;
            return self.SendTrigger(ok ? static_cast<CGameAIBase*>(target) : nullptr);
        });
        // Like most typed rows, this one passes the target on without a null test. When the lookup
        // yields null the cast keeps it null, so it is the called method that has to deal with a
        // missing target.
        typed(CAIAction::GIVEORDER, TYPE_AIBASE,
              [](CGameAIBase& self, CGameObject* target) { return self.GiveOrder(static_cast<CGameAIBase*>(target)); });
        for (int16_t id : {CAIAction::SHOUT, int16_t(212)})
            none(id, [](CGameAIBase& self, CGameObject*) { return self.Shout(); });
        none(CAIAction::CHANGEAISCRIPT, [](CGameAIBase& self, CGameObject*) { return self.ChangeAIScript(); });
        none(368, [](CGameAIBase& self, CGameObject*) { return self.RandomWait(); });
        none(369, [](CGameAIBase& self, CGameObject*) { return self.RandomTimer(); });

        // Cut scenes and clearing.
        none(CAIAction::STARTCUTSCENE, [](CGameAIBase& self, CGameObject*) { return self.StartCutSceneInline(); });
        none(CAIAction::CLEARALLACTIONS, [](CGameAIBase& self, CGameObject*) { return self.ClearAllActions(); });
        any(CAIAction::CLEARACTIONS,
            [](CGameAIBase& self, CGameObject* target) { return self.ClearActionsInline(target); });

        // Effects and state changes on creatures.
        typed(CAIAction::CALLLIGHTNING, TYPE_SPRITE, [](CGameAIBase& self, CGameObject* target) {
            return self.CallLightning(static_cast<CGameSprite*>(target));
        });
        typed(CAIAction::KILL, TYPE_SPRITE,
              [](CGameAIBase& self, CGameObject* target) { return self.Kill(static_cast<CGameSprite*>(target)); });
        typed(241, TYPE_SPRITE,
              [](CGameAIBase& self, CGameObject* target) { return self.Calm(static_cast<CGameSprite*>(target)); });
        typed(259, TYPE_SPRITE, [](CGameAIBase& self, CGameObject* target) {
            return self.GiveExperience(static_cast<CGameSprite*>(target));
        });
        typed(298, TYPE_SPRITE,
              [](CGameAIBase& self, CGameObject* target) { return self.Damage(static_cast<CGameSprite*>(target)); });
        typed(306, TYPE_SPRITE, [](CGameAIBase& self, CGameObject* target) {
            return self.DamagePercent(static_cast<CGameSprite*>(target));
        });
        // Deactivation and activation share SetActive; the constant in the row, 0 here and 1 in
        // the next, carries the difference.
        typed(CAIAction::DEACTIVATE, TYPE_SPRITE, [](CGameAIBase& self, CGameObject* target) {
            return self.SetActive(static_cast<CGameSprite*>(target), 0);
        });
        typed(CAIAction::ACTIVATE, TYPE_SPRITE, [](CGameAIBase& self, CGameObject* target) {
            return self.SetActive(static_cast<CGameSprite*>(target), 1);
        });
        typed(CAIAction::VERBALCONSTANT, TYPE_SPRITE, [](CGameAIBase& self, CGameObject* target) {
            return self.VerbalConstantAction(static_cast<CGameSprite*>(target), false);
        });
        // Goes to the same method as VERBALCONSTANT. Only the fixed second argument, true here and
        // false there, tells the two rows apart.
        typed(271, TYPE_SPRITE, [](CGameAIBase& self, CGameObject* target) {
            return self.VerbalConstantAction(static_cast<CGameSprite*>(target), true);
        });
        typed(320, TYPE_SPRITE,
              [](CGameAIBase& self, CGameObject* target) { return self.SetSound(static_cast<CGameSprite*>(target)); });
        none(371, [](CGameAIBase& self, CGameObject*) { return self.ResetMorale(); });
        typed(370, TYPE_SPRITE, [](CGameAIBase& self, CGameObject* target) {
            return self.SetStatistic(static_cast<CGameSprite*>(target));
        });
        typed(384, TYPE_SPRITE, [](CGameAIBase& self, CGameObject* target) {
            return self.AwardExperienceValue(static_cast<CGameSprite*>(target));
        });
        typed(390, TYPE_SPRITE,
              [](CGameAIBase& self, CGameObject* target) { return self.DisableAI(static_cast<CGameSprite*>(target)); });
        // Registers every id from CHANGEENEMYALLY up to and including CHANGEALIGNMENT, so it
        // relies on those constants enclosing nothing but actions for ChangeAIType. An id inside
        // the range that needs another handler must be registered after this loop, or the loop
        // overwrites its row.
        for (int16_t id = CAIAction::CHANGEENEMYALLY; id <= CAIAction::CHANGEALIGNMENT; ++id)
            typed(id, TYPE_SPRITE, [](CGameAIBase& self, CGameObject* target) {
                // The row passes no id, so the shared method has to read self.m_curAction to learn
                // which change is asked for.
                return self.ChangeAIType(static_cast<CGameSprite*>(target));
            });

        // Spells cast at objects and points.
        for (int16_t id : {CAIAction::FORCESPELL, CAIAction::REALLYFORCESPELL, int16_t(240)})
            typed(id, TYPE_AIBASE, [](CGameAIBase& self, CGameObject* target) {
                return self.ForceSpell(static_cast<CGameAIBase*>(target));
            });
        for (int16_t id : {CAIAction::FORCESPELLPOINT, int16_t(337)})
            none(id, [](CGameAIBase& self, CGameObject*) { return self.ForceSpellPoint(); });
        typed(CAIAction::APPLYSPELL, TYPE_SPRITE, [](CGameAIBase& self, CGameObject* target) {
            return self.ApplySpell(static_cast<CGameSprite*>(target));
        });

        // Creatures created.
        for (int16_t id : {CAIAction::CREATECREATURE, int16_t(228), int16_t(231), int16_t(246), int16_t(323)})
            none(id, [](CGameAIBase& self, CGameObject*) { return self.CreateCreature(); });
        // These ids create the creature in relation to an object, so they look one up first. The
        // ids in the loop above go to CreateCreature and need no target.
        for (int16_t id : {int16_t(227), int16_t(232), int16_t(233), int16_t(250), int16_t(252), int16_t(295)})
            typed(id, TYPE_AIBASE, [](CGameAIBase& self, CGameObject* target) {
                return self.CreateCreatureObject(static_cast<CGameAIBase*>(target));
            });
        // Uses the method of the object-based ids but skips the lookup and always passes null. A
        // failed lookup for 227, for instance, also arrives as null, so the pointer alone does not
        // tell the two cases apart; the action id does.
        none(238, [](CGameAIBase& self, CGameObject*) { return self.CreateCreatureObject(nullptr); });

        // Gold.
        none(CAIAction::TAKEPARTYGOLD, [](CGameAIBase& self, CGameObject*) { return self.TakePartyGold(); });
        for (int16_t id : {CAIAction::GIVEPARTYGOLD, CAIAction::GIVEGOLDFORCE})
            none(id, [](CGameAIBase& self, CGameObject*) { return self.GivePartyGold(); });
        none(CAIAction::GIVEPARTYGOLDGLOBAL,
             [](CGameAIBase& self, CGameObject*) { return self.GivePartyGoldGlobal(); });
        // GiveObjectGoldGlobal and TakeObjectGoldGlobal are given the target as the plain
        // CGameObject pointer, so no cast is needed here. That 381 stands before 380 has no
        // effect, because rows are placed by id and not by order.
        typed(381, TYPE_AIBASE,
              [](CGameAIBase& self, CGameObject* target) { return self.GiveObjectGoldGlobal(target); });
        typed(380, TYPE_AIBASE,
              [](CGameAIBase& self, CGameObject* target) { return self.TakeObjectGoldGlobal(target); });

        // Party items.
        for (int16_t id : {CAIAction::TAKEPARTYITEM, CAIAction::TAKEPARTYITEMALL, CAIAction::TAKEPARTYITEMRANGE,
                           CAIAction::TAKEPARTYITEMNUM})
            none(id, [](CGameAIBase& self, CGameObject*) { return self.TakePartyItem(); });
        for (int16_t id : {CAIAction::TAKEITEMLIST, int16_t(226)})
            none(id, [](CGameAIBase& self, CGameObject*) { return self.TakePartyItemList(); });
        // Here a missing creature ends the action with ACTION_ERROR before GiveItemCreate is
        // reached. The test matters because the GIVEITEMCREATE row below uses a null argument to
        // that method for a different case: a target that exists but is not a creature.
        typed(278, TYPE_SPRITE, [](CGameAIBase& self, CGameObject* target) {
            if (target == nullptr) return ACTION_ERROR;
            return self.GiveItemCreate(static_cast<CGameSprite*>(target));
        });
        none(356, [](CGameAIBase& self, CGameObject*) { return self.TransformItem(); });
        // Three outcomes: nothing found is ACTION_ERROR, a creature is passed on as such, and any
        // other object becomes a null argument, with which GiveItemCreate still runs. A door as
        // target therefore reaches the method as null instead of failing here.
        any(CAIAction::GIVEITEMCREATE, [](CGameAIBase& self, CGameObject* target) {
            if (target == nullptr) return ACTION_ERROR;
            // The type must be equal to TYPE_SPRITE, not merely share bits with it as in the
            // SENDTRIGGER row, because the cast goes to the concrete class CGameSprite.
            return self.GiveItemCreate(target->GetObjectType() == TYPE_SPRITE ? static_cast<CGameSprite*>(target)
                                                                              : nullptr);
        });

        // Item creation, equipping and container transfer.
        for (int16_t id : {CAIAction::CREATEITEM, int16_t(256)})
            none(id, [](CGameAIBase& self, CGameObject*) { return self.CreateItem(); });
        typed(385, TYPE_SPRITE, [](CGameAIBase& self, CGameObject* target) {
            return self.XEquipItem(static_cast<CGameSprite*>(target));
        });
        // Both names are copied out of the action before the call, so they keep their values even
        // if m_curAction changes while the contents are being moved.
        none(394, [](CGameAIBase& self, CGameObject*) {
            const CString from = self.m_curAction.m_string1;
            const CString to = self.m_curAction.m_string2;
            return self.MoveContainerContents(from, to);
        });

        none(CAIAction::DESTROYITEM, [](CGameAIBase& self, CGameObject*) { return self.DestroyItem(); });

        // Visual effects.
        none(272, [](CGameAIBase& self, CGameObject*) { return self.CreateVisualEffect(); });
        typed(273, TYPE_AIBASE, [](CGameAIBase& self, CGameObject* target) {
            return self.CreateVisualEffectObject(static_cast<CGameAIBase*>(target));
        });

        // Store stock and markups.
        none(CAIAction::REMOVESTOREITEM, [](CGameAIBase& self, CGameObject*) { return self.RemoveStoreItem(); });
        none(CAIAction::ADDSTOREITEM, [](CGameAIBase& self, CGameObject*) { return self.AddStoreItem(); });
        // The work is done in the row itself. Without a game, with an empty store name or with a
        // name that has no store resource, it returns ACTION_ERROR and changes nothing. The return
        // type is spelled out so that both exits yield int16_t whatever the type of the constants.
        none(CAIAction::CHANGESTOREMARKUP, [](CGameAIBase& self, CGameObject*) -> int16_t {
            CVanGame* game = Game();
            const CString& store = self.m_curAction.m_string1;
            // The order of the tests lets the cheap ones go first: the resource lookup runs only
            // for a name that is not empty and only when there is a game to change.
            if (game == nullptr || store.IsEmpty() || !dimmResourceExists(store, CStore::RESOURCE_TYPE))
                return ACTION_ERROR;
            // The casts keep the low 16 bits of the script's numbers: 120 stays 120, 65537 becomes
            // 1 and -1 becomes 65535.
            game->ChangeMarkupStore(CResRef(store), static_cast<uint16_t>(self.m_curAction.m_int1),
                                    static_cast<uint16_t>(self.m_curAction.m_int2));
            return ACTION_DONE;
        });

        // Experience and global sums.
        none(CAIAction::ADDEXPERIENCEPARTYGLOBAL,
             [](CGameAIBase& self, CGameObject*) { return self.AddExperiencePartyGlobal(); });
        none(327, [](CGameAIBase& self, CGameObject*) { return self.AddXP2DA(); });
        none(255, [](CGameAIBase& self, CGameObject*) { return self.AddGlobals(); });

        // Other objects.
        for (int16_t id : {int16_t(223), int16_t(280)})
            none(id, [](CGameAIBase& self, CGameObject*) { return self.EmptyContainer(); });
        none(261, [](CGameAIBase& self, CGameObject*) { return self.SetRandomWalkCentre(); });
        typed(329, TYPE_TRIGGER, [](CGameAIBase& self, CGameObject* target) { return self.TriggerRegion(target); });

        // Doors, locks and traps.
        typed(CAIAction::OPENDOOR, TYPE_DOOR,
              [](CGameAIBase& self, CGameObject* target) { return self.OpenDoor(static_cast<CGameDoor*>(target)); });
        typed(CAIAction::CLOSEDOOR, TYPE_DOOR,
              [](CGameAIBase& self, CGameObject* target) { return self.CloseDoor(static_cast<CGameDoor*>(target)); });
        // Unlocking and locking look for TYPE_AIBASE, where opening and closing look for
        // TYPE_DOOR. The methods therefore receive only the base class and must find out for
        // themselves which kind of object they hold.
        typed(CAIAction::UNLOCK, TYPE_AIBASE,
              [](CGameAIBase& self, CGameObject* target) { return self.Unlock(static_cast<CGameAIBase*>(target)); });
        typed(CAIAction::LOCK, TYPE_AIBASE,
              [](CGameAIBase& self, CGameObject* target) { return self.Lock(static_cast<CGameAIBase*>(target)); });
        typed(CAIAction::DETECTSECRETDOOR, TYPE_DOOR, [](CGameAIBase& self, CGameObject* target) {
            return self.DetectSecretDoor(static_cast<CGameDoor*>(target));
        });
        typed(302, TYPE_DOOR, [](CGameAIBase& self, CGameObject* target) {
            return self.AttachTransitionToDoor(static_cast<CGameDoor*>(target));
        });
        typed(CAIAction::REMOVETRAPS, TYPE_AIBASE, [](CGameAIBase& self, CGameObject* target) {
            return self.RemoveTrapsNonSprite(static_cast<CGameAIBase*>(target));
        });

        // Area object switches.
        typed(CAIAction::CHANGETILESTATE, TYPE_TILED_OBJECT, [](CGameAIBase& self, CGameObject* target) {
            return self.ChangeTileState(static_cast<CGameTiledObject*>(target));
        });
        typed(CAIAction::TRIGGERACTIVATION, TYPE_TRIGGER, [](CGameAIBase& self, CGameObject* target) {
            return self.TriggerActivation(static_cast<CGameTrigger*>(target));
        });
        typed(CAIAction::SPAWNPT_ACTIVATE, TYPE_SPAWNING, [](CGameAIBase& self, CGameObject* target) {
            return self.SpawnPtActivate(static_cast<CGameSpawning*>(target));
        });
        typed(CAIAction::SPAWNPT_DEACTIVATE, TYPE_SPAWNING, [](CGameAIBase& self, CGameObject* target) {
            return self.SpawnPtDeactivate(static_cast<CGameSpawning*>(target));
        });
        typed(CAIAction::SPAWNPT_SPAWN, TYPE_SPAWNING, [](CGameAIBase& self, CGameObject* target) {
            return self.SpawnPtSpawn(static_cast<CGameSpawning*>(target));
        });
        // Starting and stopping are one method; the last argument is 1 here and 0 in the
        // STATIC_STOP row.
        typed(CAIAction::STATIC_START, TYPE_STATIC, [](CGameAIBase& self, CGameObject* target) {
            return self.StaticStart(static_cast<CGameStatic*>(target), 1);
        });
        typed(CAIAction::STATIC_STOP, TYPE_STATIC, [](CGameAIBase& self, CGameObject* target) {
            return self.StaticStart(static_cast<CGameStatic*>(target), 0);
        });
        typed(340, TYPE_STATIC, [](CGameAIBase& self, CGameObject* target) {
            // Only the low 16 bits of m_int1 reach StaticSequence, so 65538 arrives as 2 and -1 as
            // 65535.
            return self.StaticSequence(static_cast<CGameStatic*>(target),
                                       static_cast<uint16_t>(self.m_curAction.m_int1 & 0xFFFF));
        });
        typed(341, TYPE_STATIC, [](CGameAIBase& self, CGameObject* target) {
            return self.StaticPalette(static_cast<CGameStatic*>(target), self.m_curAction.m_string1);
        });
        typed(253, TYPE_CONTAINER, [](CGameAIBase& self, CGameObject* target) {
            return self.ContainerEnable(static_cast<CGameContainer*>(target));
        });

        // Time, areas, the session and presentation.
        for (int16_t id : {CAIAction::DAYNIGHT, int16_t(353)})
            none(id, [](CGameAIBase& self, CGameObject*) { return self.WorldTime(); });
        for (int16_t id : {int16_t(321), int16_t(330), int16_t(331), int16_t(332), int16_t(333)})
            none(id, [](CGameAIBase& self, CGameObject*) { return self.AreaTypeAndFlags(); });
        none(CAIAction::SETMASTERAREA, [](CGameAIBase& self, CGameObject*) { return self.SetMasterArea(); });
        // Ten ids lead to one method that gets nothing but self, so it has to tell them apart by
        // m_curAction. Adding an id to this list is not enough: PartyAndSession must also know
        // what to do with it.
        for (int16_t id :
             {CAIAction::REPUTATIONSET, CAIAction::REPUTATIONINC, CAIAction::ADDEXPERIENCEPARTY, int16_t(236),
              int16_t(387), int16_t(406), int16_t(343), int16_t(230), int16_t(366), int16_t(310)})
            none(id, [](CGameAIBase& self, CGameObject*) { return self.PartyAndSession(); });
        none(CAIAction::SAVEGAME, [](CGameAIBase& self, CGameObject*) { return self.SaveGame(); });
        for (int16_t id : {int16_t(237), int16_t(326)})
            none(id, [](CGameAIBase& self, CGameObject*) { return self.RestorePartyLocations(); });
        none(446, [](CGameAIBase& self, CGameObject*) { return self.AddOnce(); });
        none(CAIAction::MULTIPLAYERSYNCH, [](CGameAIBase& self, CGameObject*) { return self.MultiPlayerSynch(); });
        // 244 and 245 share SaveLocation. 244 passes null on purpose, while 245 passes whatever
        // its lookup found, which may be null as well, so a null target does not prove that the
        // action was 244.
        none(244, [](CGameAIBase& self, CGameObject*) { return self.SaveLocation(nullptr); });
        any(245, [](CGameAIBase& self, CGameObject* target) { return self.SaveLocation(target); });
        none(CAIAction::LEAVEAREALUAPANIC, [](CGameAIBase& self, CGameObject*) { return self.LeaveAreaLuaPanic(); });
        none(351, [](CGameAIBase& self, CGameObject*) { return self.LeaveAreaLuaPanicEntry(); });
        for (int16_t id : {CAIAction::FADETOCOLOR, CAIAction::FADEFROMCOLOR})
            none(id, [](CGameAIBase& self, CGameObject*) { return self.FadeColor(); });
        none(CAIAction::STARTMOVIE, [](CGameAIBase& self, CGameObject*) { return self.StartMovie(); });
        none(348, [](CGameAIBase& self, CGameObject*) { return self.SetupWish(self.m_curAction.m_int1, 0); });
        // Where 348 takes the first argument of SetupWish from the action, this row reads it from
        // the target's active stats. The row itself goes through the pointer, so unlike rows that
        // only pass it on it must test for null first.
        typed(349, TYPE_SPRITE, [](CGameAIBase& self, CGameObject* target) -> int16_t {
            if (target == nullptr) return ACTION_ERROR;
            return self.SetupWish(static_cast<CGameSprite*>(target)->GetActiveStats().GetAtOffset(39), 0);
        });

        // The journal and party export.
        for (int16_t id : {CAIAction::ADDJOURNALENTRY, int16_t(235), int16_t(263)})
            none(id, [](CGameAIBase& self, CGameObject*) { return self.Journal(); });
        none(378, [](CGameAIBase& self, CGameObject*) { return self.ExportParty(); });
        none(CAIAction::ENDCREDITS, [](CGameAIBase& self, CGameObject*) { return self.EndCredits(); });

        // The world map.
        for (int16_t id : {CAIAction::REVEALAREAONMAP, int16_t(251)})
            none(id, [](CGameAIBase& self, CGameObject*) { return self.RevealAreaOnMap(); });
        for (int16_t id :
             {CAIAction::SETENCOUNTERPROBABILITY, int16_t(357), int16_t(367), int16_t(372), int16_t(373), int16_t(374)})
            none(id, [](CGameAIBase& self, CGameObject*) { return self.WorldMapAction(); });
        for (int16_t id : {CAIAction::ADDMAPNOTE, CAIAction::REMOVEMAPNOTE})
            none(id, [](CGameAIBase& self, CGameObject*) { return self.AddMapNote(); });

        // Resurrection points and global moves.
        for (int16_t id : {int16_t(303), int16_t(304), int16_t(305)})
            none(id, [](CGameAIBase& self, CGameObject*) { return self.DeathMatchPosition(); });
        typed(CAIAction::MOVEGLOBAL, TYPE_SPRITE, [](CGameAIBase& self, CGameObject* target) {
            return self.MoveGlobal(static_cast<CGameSprite*>(target));
        });
        for (int16_t id : {int16_t(234), int16_t(291)})
            typed(id, TYPE_SPRITE, [](CGameAIBase& self, CGameObject* target) {
                return self.MoveGlobalObject(static_cast<CGameSprite*>(target));
            });
        // There is no lookup, because the one who leaves is the object running the action.
        // LeaveAreaLUA belongs to CGameSprite, so the type is checked before self is cast; any
        // other kind of object, such as a door running a script, gets ACTION_ERROR.
        none(CAIAction::LEAVEAREALUA, [](CGameAIBase& self, CGameObject*) -> int16_t {
            if (self.GetObjectType() != CGameObject::TYPE_SPRITE) return CGameAIBase::ACTION_ERROR;
            return static_cast<CGameSprite&>(self).LeaveAreaLUA();
        });

        // Lines, tokens and chapters.
        for (int16_t id : {CAIAction::DISPLAYSTRING, int16_t(262), int16_t(269), int16_t(342), int16_t(346),
                           int16_t(376), int16_t(388)})
            typed(id, TYPE_AIBASE, [](CGameAIBase& self, CGameObject* target) {
                // The seven ids of this list share DisplayString, which receives only the target;
                // which variant is wanted has to come from the current action.
                return self.DisplayString(static_cast<CGameAIBase*>(target));
            });
        typed(311, TYPE_AIBASE, [](CGameAIBase& self, CGameObject* target) {
            return self.DisplayStringWait(static_cast<CGameAIBase*>(target));
        });
        none(292, [](CGameAIBase& self, CGameObject*) { return self.PartyHoldersSpeak(); });
        typed(249, TYPE_SPRITE,
              [](CGameAIBase& self, CGameObject* target) { return self.SetGabber(static_cast<CGameSprite*>(target)); });
        for (int16_t id : {int16_t(361), int16_t(408)})
            none(id, [](CGameAIBase& self, CGameObject*) { return self.DisplayStringPoint(); });
        none(CAIAction::INCREMENTCHAPTER, [](CGameAIBase& self, CGameObject*) { return self.IncrementChapter(); });

        // Tokens, variable bits, exploring, zoom and sounds.
        none(247, [](CGameAIBase& self, CGameObject*) { return self.SetTokenFromString(); });
        typed(248, TYPE_SPRITE, [](CGameAIBase& self, CGameObject* target) {
            return self.SetTokenFromName(static_cast<CGameSprite*>(target));
        });
        none(335, [](CGameAIBase& self, CGameObject*) { return self.SetTokenFromVariable(); });
        for (int16_t id : {int16_t(404), int16_t(405)})
            none(id, [](CGameAIBase& self, CGameObject*) { return self.SetVariableBits(); });
        none(CAIAction::UNDOEXPLORE, [](CGameAIBase& self, CGameObject*) { return self.UndoExplore(); });
        none(412, [](CGameAIBase& self, CGameObject*) { return self.SetZoomEnabled(); });
        for (int16_t id : {CAIAction::PLAYSOUND, int16_t(457)})
            none(id, [](CGameAIBase& self, CGameObject*) { return self.PlaySound(); });

        // Exploring and world screen settings.
        none(CAIAction::EXPLORE, [](CGameAIBase& self, CGameObject*) { return self.ExploreArea(); });
        none(CAIAction::UNLOCKSCROLL, [](CGameAIBase& self, CGameObject*) { return self.UnlockScroll(); });
        for (int16_t id : {int16_t(299), int16_t(300), int16_t(312), int16_t(313)})
            none(id, [](CGameAIBase& self, CGameObject*) { return self.WorldScreenSetting(); });
        for (int16_t id : {int16_t(314), int16_t(315)})
            none(id, [](CGameAIBase& self, CGameObject*) { return self.SetRestEncounterProbability(); });
        none(CAIAction::PAUSEGAME, [](CGameAIBase& self, CGameObject*) { return self.PauseGame(); });

        // The view.
        none(CAIAction::MOVEVIEWPOINT, [](CGameAIBase& self, CGameObject*) { return self.MoveViewPoint(); });
        any(CAIAction::MOVEVIEWOBJECT,
            [](CGameAIBase& self, CGameObject* target) { return self.MoveViewObject(target); });
        // The scripted cursor.
        none(CAIAction::MOVECURSORPOINT, [](CGameAIBase& self, CGameObject*) {
            return self.MoveCursor(self.m_curAction.m_point, self.m_curAction.m_int1);
        });

        // Songs, weather, shaking, zoom and cut-scene modes.
        none(CAIAction::STARTMUSIC, [](CGameAIBase& self, CGameObject*) { return self.StartMusic(); });
        none(275, [](CGameAIBase& self, CGameObject*) { return self.StartBattleMusic(); });
        none(CAIAction::SETMUSIC, [](CGameAIBase& self, CGameObject*) { return self.SetAreaMusic(); });
        none(317, [](CGameAIBase& self, CGameObject*) { return self.PlayScriptSong(); });
        // SetWeather separates the two by id: WEATHER takes the kind of weather from m_int1, while
        // 344 ignores the action's numbers and sets a fixed rain.
        for (int16_t id : {CAIAction::WEATHER, int16_t(344)})
            none(id, [](CGameAIBase& self, CGameObject*) { return self.SetWeather(); });
        none(254, [](CGameAIBase& self, CGameObject*) { return self.ScreenShake(); });
        // ZoomView names 463 and 464 and treats any other id as a request to restore the zoom,
        // which is how 465 works. An id added here without its own case would restore the zoom
        // too.
        for (int16_t id : {int16_t(463), int16_t(464), int16_t(465)})
            none(id, [](CGameAIBase& self, CGameObject*) { return self.ZoomView(); });
        // 338 has no case of its own in CutSceneMode and is served by its default branch, so any
        // further id added to this list would behave like 338.
        for (int16_t id : {CAIAction::STARTCUTSCENEMODE, CAIAction::ENDCUTSCENEMODE, int16_t(338)})
            none(id, [](CGameAIBase& self, CGameObject*) { return self.CutSceneMode(); });
        none(CAIAction::TEXTSCREEN, [](CGameAIBase& self, CGameObject*) { return self.StartTextScreen(); });
        for (int16_t id : {int16_t(264), int16_t(365)})
            none(id, [](CGameAIBase& self, CGameObject*) { return self.GroundPiles(); });
        for (int16_t id : {int16_t(309), int16_t(325)})
            none(id, [](CGameAIBase& self, CGameObject*) { return self.GoToStartScreen(); });
        none(352, [](CGameAIBase& self, CGameObject*) { return self.SetAreaScript(); });
        for (int16_t id : {int16_t(286), int16_t(287)})
            none(id, [](CGameAIBase& self, CGameObject*) { return self.HideInterface(); });
        for (int16_t id : {CAIAction::CLICKLBUTTONPOINT, CAIAction::CLICKRBUTTONPOINT,
                           CAIAction::DOUBLECLICKLBUTTONPOINT, CAIAction::DOUBLECLICKRBUTTONPOINT})
            none(id, [](CGameAIBase& self, CGameObject*) { return self.ClickPoint(); });
        // Clicks on objects accept any kind of target, so ClickObject gets the uncast pointer. The
        // clicks on points above need no lookup, since they are not given an object.
        for (int16_t id : {CAIAction::CLICKLBUTTONOBJECT, CAIAction::CLICKRBUTTONOBJECT,
                           CAIAction::DOUBLECLICKLBUTTONOBJECT, CAIAction::DOUBLECLICKRBUTTONOBJECT})
            any(id, [](CGameAIBase& self, CGameObject* target) { return self.ClickObject(target); });

        // The helpers refer to this local array, so they must not be used once the builder has
        // returned; from here on the static table holds the rows and is const.
        return rows;
    }();
    // The cast is why a negative id must never get here: -1 would turn into the largest size_t
    // value and index far outside the table.
    return table[static_cast<size_t>(id)];
}

// Runs the current action once: marks the object as busy, picks the action, finds its row, looks
// up the target the row asks for, runs it and records the result. The result is both returned and
// kept in m_lastActionReturn.
int16_t CGameAIBase::ExecuteAction() {
    m_bExecutingAction = 1;
    // A BREAKINSTANTS action is never executed itself: the next queued action runs instead.
    if (m_curAction.m_actionId == CAIAction::BREAKINSTANTS) SetCurrAction(GetNextAction(m_aiAction));

    // Stands as the result whenever no row runs, so neither an id out of range nor an empty row
    // needs a branch of its own.
    int16_t result = ACTION_ERROR;
    const int16_t id = m_curAction.m_actionId;
    // Guards the unchecked index in ActionRow on both sides, since the id is signed: -1 and 470
    // are both refused, 0 and 469 are both allowed.
    if (id >= 0 && id <= LAST_ACTION_ID) {
        const CActionRow& row = ActionRow(id);
        if (row.run != nullptr) {
            // Stays null for rows of LOOKUP_NONE, whose bodies leave the parameter unnamed and so
            // cannot use it by mistake.
            CGameObject* target = nullptr;
            if (row.lookup == CActionRow::LOOKUP_ANY) {
                target = GetTargetShare();
            } else if (row.lookup == CActionRow::LOOKUP_TYPE) {
                target = GetTargetShareType(row.type);
            }
            // The row runs even when its lookup found nothing. Whether a missing target is an
            // error is decided by the row or its method, not here.
            result = row.run(*this, target);
        }
    }

    // Written only after the row has run, so code called from the row still sees the result of the
    // previous action in m_lastActionReturn, and anything it stores there itself is overwritten.
    m_lastActionReturn = result;
    // Every path comes through here. An early return added above would leave the object marked as
    // executing, so new branches should set result and fall through.
    m_bExecutingAction = 0;
    return result;
}
