// The creature's action step: DoAction keeps, ends or interrupts the current action by the
// result of its handler, and ExecuteAction routes the action id to the creature's handler. The
// handlers of small actions live here; the others have their own files. A routed id whose
// handler has not been built answers ACTION_ERROR, as the scriptable object's dispatch does for
// ids it does not know; ids the table does not list go to that dispatch.
#include <SDL_log.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "app/Quorin.h"
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "core/QuDimm.h"
#include "creature/citem.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect.h"
#include "game/vangame.h"
#include "net/cmessagecreature.h"
#include "net/cmessagedialog.h"
#include "net/cmessageitem.h"
#include "screens/vanscreenworld.h"

namespace {

// The highest id the creature's table covers; above it every id goes to the scriptable object.
constexpr int16_t LAST_CREATURE_ACTION = 471;

// The ids the creature's dispatcher routes to a handler of its own. 329 is not one of them.
constexpr int16_t ROUTED_IDS[] = {
    0,   1,   3,   5,   6,   8,   9,   10,  11,  12,  13,  14,  15,  17,  18,  19,  20,  21,  22,  23,  24,  25,
    27,  28,  29,  31,  33,  34,  36,  38,  39,  40,  47,  48,  69,  84,  85,  86,  87,  88,  89,  90,  91,  92,
    93,  94,  95,  96,  97,  98,  99,  100, 101, 102, 103, 104, 105, 107, 108, 110, 111, 112, 119, 124, 127, 128,
    129, 130, 134, 135, 137, 138, 139, 142, 145, 146, 147, 148, 149, 150, 152, 166, 168, 174, 175, 176, 179, 180,
    182, 184, 191, 192, 194, 198, 200, 206, 207, 208, 215, 219, 221, 222, 223, 224, 225, 229, 239, 242, 243, 257,
    258, 260, 265, 266, 267, 270, 274, 276, 277, 279, 280, 281, 282, 283, 284, 285, 288, 289, 290, 293, 294, 296,
    297, 322, 324, 334, 336, 339, 345, 350, 354, 355, 356, 358, 382, 383, 386, 389, 409, 410, 411, 470, 471};

// A name taken from an action's strings may become part of a file path: it must pass the
// resource manager's check first. An empty name passes (the handlers treat it as none).
bool NameAllowed(const CString& name, int16_t actionId) {
    // Callers answer ACTION_ERROR on a refusal, which makes DoAction drop the action and go on
    // with the next one.
    if (name.IsEmpty() || dimmIsSafeResourceName(name)) return true;
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Action %d refused the resource name \"%s\"", actionId,
                 static_cast<const char*>(name));
    return false;
}

// A permanent effect of an item-effect block of the opcode, the two parameters set.
CGameEffect* PermanentEffect(uint16_t opcode, int32_t param1, int32_t param2, const CPoint& source, int32_t sourceId,
                             int32_t targetId) {
    // Returns an effect the caller owns, or null when decoding yields none. Ownership passes on
    // with CMessageAddEffect; a caller that does not post it has to delete it.
    Item_effect_st block;
    CGameEffect::ClearItemEffect(&block, opcode);
    CGameEffect* effect = CGameEffect::DecodeEffect(&block, source, sourceId, CPoint(-1, -1), targetId);
    if (effect == nullptr) return nullptr;
    effect->m_param1 = param1;
    effect->m_param2 = param2;
    effect->m_timing = CGameEffect::EFFECTTYPE_PERMANENT;
    return effect;
}

constexpr int16_t MORALE_OPCODE = 23;
constexpr int16_t ANIMATION_CHANGE_OPCODE = 53;
// Actions 281 and 282 set these two bits, and 283 and 284 clear them, in the same order of
// classes.
constexpr uint32_t FLAG_FALLEN_PALADIN = 0x200;
constexpr uint32_t FLAG_FALLEN_RANGER = 0x400;
constexpr uint32_t FLAG_BIT_324 = 0x8000;
constexpr uint32_t FEEDBACK_LOSTCLASS = 16;

} // namespace

bool CGameSprite::RoutedActionId(int16_t id) {
    // The table is filled once, on the first call, and read afterwards. It has
    // LAST_CREATURE_ACTION + 1 = 472 places for ids 0 to 471, so a higher id added to ROUTED_IDS
    // needs that constant raised too, or the fill would write past the end.
    static const std::array<bool, LAST_CREATURE_ACTION + 1> routed = [] {
        std::array<bool, LAST_CREATURE_ACTION + 1> table{};
        for (int16_t each : ROUTED_IDS)
            table[static_cast<size_t>(each)] = true;
        return table;
    }();
    // The range tests come first and guard the lookup; a negative id would otherwise turn into a
    // huge index.
    return id >= 0 && id <= LAST_CREATURE_ACTION && routed[static_cast<size_t>(id)];
}

// One step of the creature's behaviour: advance the counters, run the current action once, then
// let its result decide whether it stays. Handlers rely on being called again on later steps, and
// many of them spread a walk or a wait over several calls.
void CGameSprite::DoAction(int animate) {
    CVanGame* game = Game();
    const uint32_t state = GetActiveStats().GetGeneralState();

    // 1. and 2. The casting and swing counters; a hasted cast advances at the normal pace.
    if (m_nCastingCounter >= 0) {
        // The frame number is mixed with the creature's id so that hasted casters do not all
        // advance on the same frame. A counter at 0 is not held back, so the first step of a cast
        // is taken at once.
        const uint32_t frame = g_pQuorin != nullptr ? g_pQuorin->m_nFrameCount : 0;
        const bool hold = (state & STATE_HASTED) != 0 && m_nCastingCounter != 0 &&
                          ((frame ^ static_cast<uint32_t>(m_id)) & AI_SPEED_NORMAL) != 0;
        if (!hold) ++m_nCastingCounter;
        // A count of -1 means no cast is running. After 99 the counter switches itself off, unless
        // the casting hold is set; then it goes on counting until the hold is gone.
        if (m_nCastingCounter > 99 && m_bCastingHold == 0) m_nCastingCounter = -1;
    }
    // -2 is the resting value and -1 a start signal: ATTACKONEROUND sets -1, and the next step
    // turns it into 0. The counter then runs to 99, and the step that would make it 100 returns it
    // to -2.
    if (m_nSwingTick >= -1) {
        ++m_nSwingTick;
        if (m_nSwingTick > 99) m_nSwingTick = -2;
    }

    // 3. A sleeper or a corpse drops what it cannot do, unrun.
    if ((state & (STATE_SLEEPING | STATE_DEAD)) != 0) {
        const int16_t id = m_curAction.m_actionId;
        // The rule table lists the actions allowed in sleep or death. In a session LEAVEAREALUA is
        // dropped even if it is listed.
        const bool allowed = game != nullptr && game->m_ruleTables.m_allowWhileSleepingActions.Find(id) != nullptr;
        if (!allowed || (InMultiplayerSession() && id == CAIAction::LEAVEAREALUA)) {
            // One action is dropped per step and the method returns, so a long queue empties
            // gradually and neither the action nor the idle animation runs meanwhile.
            SetCurrAction(GetNextAction(m_aiDoAction));
            // With nothing left to run, the numbers that tell which script response the action
            // came from are cleared, so they cannot point at a finished one.
            if (m_curAction.m_actionId == CAIAction::NO_ACTION) {
                m_curResponseNum = -1;
                m_curResponseSetNum = -1;
                m_curScriptNum = -1;
            }
            return;
        }
    }

    // 4. Selectors of "myself" find the creature through its types.
    m_typeAI.m_instance = m_id;
    m_liveTypeAI.m_instance = m_id;
    m_startTypeAI.m_instance = m_id;

    // 6. and 7.
    const int16_t result = ExecuteAction();
    // Read after the run, because ExecuteAction may have replaced a BREAKINSTANTS action by the
    // next in the queue.
    if (m_curAction.m_actionId != CAIAction::ATTACK) m_nLastNonAttackAction = m_curAction.m_actionId;

    // 8. Keep, end or interrupt.
    const bool noInterrupt = (m_baseStats.m_flags & FLAG_NO_INTERRUPT) != 0 || m_bInterruptsDisabled != 0;
    // Success, failure and stopping are treated alike: the action is used up and the next one
    // becomes current. A handler that wants another step must return something else.
    if (result == ACTION_DONE || result == ACTION_ERROR || result == ACTION_STOPPED) {
        SetCurrAction(GetNextAction(m_aiDoAction));
        if (m_curAction.m_actionId == CAIAction::NO_ACTION) {
            m_curResponseNum = -1;
            m_curResponseSetNum = -1;
            m_curScriptNum = -1;
        }
    } else if (result == ACTION_INTERRUPTABLE && m_bNewResponsePending != 0 && !noInterrupt) {
        // The interrupted action may have left the creature walking; without this the old path
        // would carry on under the new action.
        if (m_pPath != nullptr) Post(new CMessageDropPath(m_id, m_id));
        ++m_actionTickCount;
        SetCurrAction(GetNextAction(m_aiDoAction));
        // The pending response has now taken its turn. Left set, the flag would interrupt the new
        // action at its first interruptable step as well.
        m_bNewResponsePending = 0;
    } else {
        // The action stays. Handlers compare this count with 0 to do things once at their start,
        // such as arming the swing counter or playing the greeting.
        ++m_actionTickCount;
    }

    // 9. The idle animation.
    if (animate != 0 && m_bSequenceLock == 0 && m_nIdleCount > READY_COUNT && m_nSequence != SEQ_HEAD_TURN &&
        m_nSequence != SEQ_TWITCH && m_nSequence != SEQ_DIE && m_nSequence != SEQ_DAMAGE && m_nSequence != SEQ_AWAKE &&
        m_nSequence != SEQ_SLEEP) {
        // -1 means the sequence stays as it is. This point is reached only after enough idle
        // steps, counted by NO_ACTION, and outside the sequences that must play to their end, such
        // as dying or being hurt.
        int16_t next = -1;
        // A creature with a path or on the flight list should walk; if it already does, nothing is
        // sent and the animation is not restarted.
        if (m_pPath != nullptr || GetVertListType() == CGameObject::LIST_FLIGHT) {
            if (m_nSequence != SEQ_WALK) next = SEQ_WALK;
        } else if (m_nSequence == SEQ_READY) {
            next = SEQ_HEAD_TURN;
        } else {
            // While the area's combat counter runs, an idle creature stands ready; from ready the
            // branch above turns the head next, so the two alternate during a fight.
            next = m_pArea != nullptr && m_pArea->m_combatCounter > 0 ? SEQ_READY : SEQ_HEAD_TURN;
        }
        if (next != -1) Post(new CMessageSetSequence(static_cast<uint8_t>(next), m_id, m_id));
    }

    // 10.
    m_bDisturbed = 0;
}

// Routes the current action and keeps the result in m_lastActionReturn. m_bExecutingAction is set
// for the length of the call, so code called from a handler can tell that it runs inside an
// action.
int16_t CGameSprite::ExecuteAction() {
    m_bExecutingAction = 1;
    // A BREAKINSTANTS action is never executed itself: the next queued action runs instead.
    if (m_curAction.m_actionId == CAIAction::BREAKINSTANTS) SetCurrAction(GetNextAction(m_aiAction));

    const int16_t id = m_curAction.m_actionId;
    int16_t result = ACTION_DONE;
    // Ids missing from the table go to the scriptable object's dispatch. A listed id without a
    // case of its own gets there too, by the default branch of ExecuteCreatureAction.
    if (!RoutedActionId(id)) {
        result = CGameAIBase::ExecuteAction();
        m_bExecutingAction = 1;
    } else {
        result = ExecuteCreatureAction(id);
    }

    m_bExecutingAction = 0;
    m_lastActionReturn = result;
    return result;
}

// The id is passed by value while action refers to m_curAction. A handler that replaces the
// current action changes what action shows, but not the case already chosen.
int16_t CGameSprite::ExecuteCreatureAction(int16_t id) {
    CVanGame* game = Game();
    CAIAction& action = m_curAction;
    // Looks the target up at the moment of the call, so cases without a target pay nothing. The
    // result may be null, and most handlers receive it unchecked and have to test it themselves.
    const auto creatureObject = [this]() {
        return static_cast<CGameSprite*>(GetTargetShareType(CGameObject::TYPE_SPRITE));
    };
    const auto scriptableObject = [this]() {
        return static_cast<CGameAIBase*>(GetTargetShareType(CGameObject::TYPE_AIBASE));
    };
    // The facing change that FACE, 206 and 229 share.
    const auto face = [this](int32_t direction) {
        // Keeps the low four bits, so any number becomes one of 16 facings: 17 gives 1 and -1
        // gives 15.
        SetDirection(static_cast<int16_t>(direction & 15));
        // The machine in control of the creature notes that an update is owed to the others; a
        // machine that merely shows the creature must not send one.
        if ((m_pos.x >= 0 || m_pArea != nullptr) && ControlledHere()) m_bSpriteUpdateOwed = 1;
    };
    switch (id) {
    case CAIAction::NO_ACTION:
        // The idle animation in DoAction waits for this count to pass READY_COUNT.
        ++m_nIdleCount;
        return ACTION_DONE;
    case CAIAction::ACTIONOVERRIDE:
    case CAIAction::CONTINUE:
    case 127:
        return ACTION_DONE;
    case 5:
        creatureObject();
        return ACTION_NORMAL;
    case 6:
    case 12:
        return ACTION_NORMAL;
    case CAIAction::ENEMY:
        return Enemy();
    case 14:
        GetTargetShare();
        return ACTION_DONE;
    case 17:
        return Help();
    case CAIAction::GROUPATTACK:
        return GroupAttack(creatureObject());
    case CAIAction::ATTACK:
    case CAIAction::ATTACKNOSOUND: {
        CGameSprite* target = creatureObject();
        if (target == nullptr && IsPartyMember()) target = creatureObject();
        return Attack(target);
    }
    case CAIAction::ATTACKONEROUND: {
        // On the first step the swing counter is armed at -1; DoAction moves it to 0 on the next
        // one. Later steps leave it alone, so one round is measured from the start of the action.
        if (m_actionTickCount == 0) m_nSwingTick = -1;
        const int16_t result = Attack(creatureObject());
        if (result != ACTION_ERROR) return result;
        // The attack failed, so the target instance is cleared from the action before a new target
        // is sought; otherwise the search could settle on the same id again.
        action.m_object.m_instance = -1;
        return AttackReevaluate(1);
    }
    case CAIAction::ATTACKREEVALUATE:
        return AttackReevaluate(0);
    case CAIAction::DROPITEM:
        return DropItem();
    case CAIAction::SELECTWEAPONABILITY:
        return SelectWeaponAbility();
    case CAIAction::EQUIPMOSTDAMAGINGMELEE:
        return EquipMostDamagingMelee();
    case CAIAction::EQUIPRANGED:
        return EquipRanged();
    case 242:
        return Ally();
    case 22:
    case 180:
    case 208:
    case 386:
        return MoveToObject(scriptableObject());
    case CAIAction::MOVETOPOINT:
    case CAIAction::MOVETOPOINTNORETICLE:
    case CAIAction::MOVETOPOINTNOINTERRUPT:
    case 239:
    case 297:
        return MoveToPoint();
    case CAIAction::MOVETOOFFSET:
        return MoveToOffset();
    case CAIAction::TURN:
        return Turn();
    case CAIAction::FACE:
    case 206:
        face(action.m_int1);
        return ACTION_DONE;
    case CAIAction::SPELL:
    case CAIAction::SPELLNODEC:
        return Spell(scriptableObject());
    case CAIAction::SPELLPOINT:
    case CAIAction::SPELLPOINTNODEC:
        return SpellPoint();
    case CAIAction::SETINTERRUPT:
        // The sense is reversed: 0 sets the flag that forbids interruption, and any other number
        // clears it. DoAction reads the flag when an interruptable action meets a pending
        // response.
        if (action.m_int1 == 0)
            m_baseStats.m_flags |= FLAG_NO_INTERRUPT;
        else
            m_baseStats.m_flags &= ~FLAG_NO_INTERRUPT;
        return ACTION_DONE;
    // -- Crowds: following and formations, panic and guarding, scripted animations, escaping,
    // wandering and flying.
    case CAIAction::LEADER:
        return Leader();
    case CAIAction::FOLLOW:
        return Follow();
    case CAIAction::WAITINLINE:
        return WaitInLine();
    case CAIAction::FORMATION: {
        // The lookup takes any kind of object, so the type is checked before the cast. A leader
        // that is no creature is passed as null.
        CGameObject* leader = GetTargetShare();
        return Formation(leader != nullptr && leader->GetObjectType() == TYPE_SPRITE ? static_cast<CGameSprite*>(leader)
                                                                                     : nullptr);
    }
    case CAIAction::FOLLOWOBJECTFORMATION:
        return FollowObjectFormation(creatureObject());
    case CAIAction::PANIC:
        return Panic();
    case CAIAction::BERSERK:
        return Berserk();
    case CAIAction::RUNAWAYFROM:
    case CAIAction::RUNAWAYFROMNOINTERRUPT:
    case CAIAction::RUNAWAYFROMNOINTERRUPTNOLEAVEAREA:
    case CAIAction::RUNAWAYFROMNOLEAVEAREA:
        return RunAwayFrom(scriptableObject());
    case CAIAction::PROTECTPOINT:
        // ProtectPoint works on m_ptTarget, so that has to be set from the action and the queue
        // behind it on each step.
        ResolveTargetPoint(&m_curAction, m_queuedActions.GetHeadPosition());
        return ProtectPoint();
    case CAIAction::PROTECTOBJECT:
        return ProtectObject(scriptableObject());
    case CAIAction::SWING:
    case 339:
        // Starts the counter directly at 0, not at -1 as a round of attack does, so the swing
        // counts from this very step.
        if (m_actionTickCount == 0) m_nSwingTick = 0;
        return OneSwing();
    case CAIAction::RECOIL:
        return Recoil();
    case CAIAction::PLAYDEAD:
    case 290:
        return PlayDead();
    case CAIAction::ANKHEGEMERGE:
        return AnkhegEmerge();
    case CAIAction::ANKHEGHIDE:
        return AnkhegHide();
    case CAIAction::ESCAPEAREA:
    case CAIAction::ESCAPEAREADESTROY:
    case 276:
    case 277:
        // The destination area's name is looked up as a resource.
        if (!NameAllowed(action.m_string1, id)) return ACTION_ERROR;
        // Just 277 hands over an object to escape by; the other three ids pass null.
        return EscapeArea(id == 277 ? scriptableObject() : nullptr);
    case CAIAction::RANDOMWALK:
    case CAIAction::RANDOMTURN:
    case 410:
        return RandomWalk();
    case CAIAction::RANDOMWALKCONTINUOUS:
    case 411:
        return RandomWalkContinuous();
    case CAIAction::RANDOMFLY:
        return RandomFly();
    case CAIAction::FLY:
        return Fly();
    // -- End of crowds.
    case 102:
    case 103:
    case 104: {
        // With a first number of 5, 102 and 103 send 5 and 104 sends -5. The second parameter is 1
        // for 102 and 0 for the other two.
        const int32_t amount = id == 104 ? -action.m_int1 : action.m_int1;
        CGameEffect* effect = PermanentEffect(MORALE_OPCODE, amount, id == 102 ? 1 : 0, m_pos, m_id, -1);
        CGameSprite* target = creatureObject();
        // The effect is built before the target is known, so its target id starts at -1 and is
        // filled in here. If there is no target, the effect was never posted and is still owned
        // here, hence the delete.
        if (target != nullptr && effect != nullptr) {
            effect->m_targetId = target->m_id;
            Post(new CMessageAddEffect(effect, CMessage::SEND, 0, m_id, target->m_id));
        } else {
            delete effect;
        }
        return ACTION_DONE;
    }
    case CAIAction::LEAVEAREALUA:
        return LeaveAreaLUA();
    case 111:
        // Only marks the creature: DoAction still uses its members after the handler returns, so
        // it must not be destroyed at this point.
        m_bRemoveSelf = 1;
        return ACTION_DONE;
    case 135:
        if (g_pKorvanQuorin != nullptr && g_pKorvanQuorin->m_pEngineWorld != nullptr)
            g_pKorvanQuorin->m_pEngineWorld->m_nScrollLockId = m_id;
        return ACTION_DONE;
    case 146: {
        CGameEffect* effect = PermanentEffect(ANIMATION_CHANGE_OPCODE, action.m_int1, 0, m_pos, -1, m_id);
        if (effect != nullptr) Post(new CMessageAddEffect(effect, CMessage::SEND, 0, m_id, m_id));
        return ACTION_DONE;
    }
    case 152:
        SetAIType(action.m_object, 1, 1);
        return ACTION_DONE;
    case 166:
        // Setting 0 makes PlayDialogSound use the first meeting line again. The count is unsigned,
        // so a negative number becomes a very large one.
        m_nTimesTalkedTo = static_cast<uint32_t>(action.m_int1);
        return ACTION_DONE;
    case 175: {
        // The length is bounded by the field's size, because a name that fills the field has no
        // terminator.
        const CString name(m_scriptName, static_cast<int>(strnlen(m_scriptName, sizeof(m_scriptName))));
        CString dialog;
        if (game != nullptr) dialog = game->m_ruleTables.GetPostDialogFile(name);
        // The table answers with its default when the name is not listed; that, like a missing
        // game, is replaced by a fixed dialogue name.
        if (game == nullptr || dialog == game->m_ruleTables.m_postDialog.m_defaultValue) dialog = "MULTIG";
        m_dialog = CResRef(dialog);
        return ACTION_DONE;
    }
    case 179:
        // CanSpeak tests this flag last. Only the low byte is kept, so 1 opens the creature to
        // talk and 0 closes it.
        m_dialogInterrupt = static_cast<uint8_t>(action.m_int1);
        // The other machines talk to the creature by the same rule.
        Post(new CMessageAllowDialogInterrupt(m_dialogInterrupt, m_id, m_id));
        return ACTION_DONE;
    case CAIAction::MAKEUNSELECTABLE:
        // Seconds into ticks, held within the countdown's range rather than overflowing.
        m_nUnselectableCountdown =
            static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(action.m_int1) * 15, INT32_MIN, INT32_MAX));
        // Bit 0x2 of these flags also takes the creature's voice while the countdown runs, as
        // CanSpeak tests it.
        m_unselectableFlags = action.m_int2;
        return ACTION_DONE;
    case 221:
    case 222: {
        // 221 sets the value and 222 adds to the present one. The sum is formed in 64 bits, so a
        // huge number cannot wrap round before it is clamped between panic and cocky.
        const int64_t value = id == 221 ? action.m_int1 : static_cast<int64_t>(m_nMoraleAI) + action.m_int1;
        m_nMoraleAI = static_cast<int32_t>(std::clamp<int64_t>(value, MORALEAI_PANIC, MORALEAI_COCKY));
        return ACTION_DONE;
    }
    case 223:
    case 280:
        for (int16_t slot = 0; slot < CGameSpriteEquipment::SLOTS; ++slot) {
            const CItem* item = m_equipment.m_items[slot];
            // The fist slot is passed over, since it is not an item the creature carries and can
            // lose.
            if (item == nullptr || slot == CGameSpriteEquipment::SLOT_FIST) continue;
            if (id == 280) {
                const uint32_t flags = item->GetFlagsFile();
                const uint32_t wanted = static_cast<uint32_t>(action.m_int1);
                // 280 takes an item only if bit 0x4 is set, bit 0x1 is clear and every bit asked
                // for is present. Asked for 0x10, flags of 0x14 match, while 0x15 and 0x04 do not.
                // 223 skips this test and takes everything.
                if ((flags & 0x4) == 0 || (flags & 0x1) != 0 || (flags & wanted) != wanted) continue;
            }
            Post(new CMessageRemoveItem(slot, m_id, m_id));
        }
        return ACTION_DONE;
    case 225: {
        // Both names must pass, since either may end up in a resource lookup. The facing is cut to
        // 0 to 15, as in FACE.
        if (!NameAllowed(action.m_string1, id) || !NameAllowed(action.m_string2, id)) return ACTION_ERROR;
        return JumpToArea(action.m_string1, action.m_point, static_cast<int16_t>(action.m_int1 & 15), 0, 0, m_pos);
    }
    case 229: {
        CGameAIBase* object = scriptableObject();
        if (object == nullptr) return ACTION_ERROR;
        face(GetDirection(object->m_pos));
        return ACTION_DONE;
    }
    case 260: {
        // Read before anything is changed. The base value and the derived one may differ, so each
        // is lowered from its own amount.
        const int32_t gold = GetActiveStats().GetAtOffset(CDerivedStats::OFFSET_GOLD);
        // An amount of 0 means all the gold, not none.
        if (action.m_int1 == 0) {
            m_baseStats.m_gold = 0;
            m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_GOLD, 0);
        } else {
            // Worked in 64 bits and held at 0 or above: 100 less 30 leaves 70, 100 less 150 leaves
            // 0, and an amount of -50 raises 100 to 150. In unsigned arithmetic the second case
            // would wrap to a huge fortune.
            const int64_t stored = static_cast<int64_t>(m_baseStats.m_gold) - action.m_int1;
            m_baseStats.m_gold = static_cast<uint32_t>(std::max<int64_t>(0, std::min<int64_t>(stored, UINT32_MAX)));
            m_derivedStats.SetAtOffset(CDerivedStats::OFFSET_GOLD, static_cast<int32_t>(std::max<int64_t>(
                                                                       0, static_cast<int64_t>(gold) - action.m_int1)));
        }
        return ACTION_DONE;
    }
    case 274:
    case 289:
        m_baseStats.SetKit(static_cast<uint32_t>(action.m_int1));
        return ACTION_DONE;
    case 281:
    case 282: {
        // Fetched before the fallen bit is set below, because the lookup takes the flags as input
        // and should see the class as it was.
        const uint32_t notice = game != nullptr ? game->m_ruleTables.GetClassFallenNotice(
                                                      m_typeAI.m_class, static_cast<int>(GetKit()), m_baseStats.m_flags)
                                                : 0xFFFFFFFF;
        m_baseStats.m_flags |= id == 281 ? FLAG_FALLEN_PALADIN : FLAG_FALLEN_RANGER;
        FeedBack(FEEDBACK_LOSTCLASS, 0, 0, 0, notice, 0, CString());
        return ACTION_DONE;
    }
    case 283:
    case 284: {
        if (game == nullptr) return ACTION_ERROR;
        // Reputation is stored multiplied, so it is divided before the test. More than 9 points
        // give the class back by clearing the bit its fallen action set.
        if (game->m_nReputation / CVanGame::REPUTATION_MULTIPLIER > 9) {
            m_baseStats.m_flags &= ~(id == 283 ? FLAG_FALLEN_PALADIN : FLAG_FALLEN_RANGER);
            return ACTION_DONE;
        }
        game->ReputationAdjustment(10 * CVanGame::REPUTATION_MULTIPLIER, 1);
        // 283 ends here, while 284 stays current and tests the reputation again on the next step.
        return id == 283 ? ACTION_DONE : ACTION_NORMAL;
    }
    case 279:
        if (!NameAllowed(action.m_string1, id)) return ACTION_ERROR;
        AddSpecialAbility(CResRef(action.m_string1), 1);
        return ACTION_DONE;
    case 288:
        // Name and apparent name are set together, so the creature is called the same whether or
        // not it has been identified.
        m_baseStats.m_name = static_cast<uint32_t>(action.m_int1);
        m_baseStats.m_apparentName = static_cast<uint32_t>(action.m_int1);
        return ACTION_DONE;
    case 324:
        m_baseStats.m_flags |= FLAG_BIT_324;
        return ACTION_DONE;
    case 336:
    case 383:
        // A creature that is global already is left alone. 336 and 383 differ in the one argument
        // they pass.
        if (m_bGlobal == 0) MakeGlobal(id == 383);
        return ACTION_DONE;
    case 345:
        Post(new CMessageSetSequence(static_cast<uint8_t>(action.m_int1), m_id, m_id));
        return ACTION_DONE;
    case 356:
        // The scriptable object's own item transformation.
        return CGameAIBase::ExecuteAction();
    case 358: {
        CGameAIBase* object = scriptableObject();
        if (object == nullptr) return ACTION_ERROR;
        return JumpToPoint(object->m_pos, 1, 0, 0, 0);
    }
    // -- Casting, spell books, item use and state actions (the spell actions are above).
    case CAIAction::USEITEM:
        return UseItem(scriptableObject());
    case CAIAction::USEITEMPOINT:
        return UseItemPoint();
    case CAIAction::REMOVESPELL:
        if (!NameAllowed(action.m_string1, id)) return ACTION_ERROR;
        return RemoveSpell();
    case CAIAction::CHANGEANIMATION:
    case CAIAction::CHANGEANIMATIONNOEFFECT:
        return ChangeAnimation();
    case 270:
    case 285: {
        CGameSprite* target = creatureObject();
        // PolymorphCopy is given a target that exists, so a failed lookup ends the action here.
        if (target == nullptr) return ACTION_ERROR;
        return PolymorphCopy(target);
    }
    case CAIAction::BATTLESONG:
        return BattleSong();
    case CAIAction::LAYHANDS:
        return LayHands(creatureObject());
    case 471:
        if (!NameAllowed(action.m_string1, id)) return ACTION_ERROR;
        PlaySound(CResRef(action.m_string1), 1);
        return ACTION_DONE;
    // -- End of casting, spell books, item use and state actions.
    // -- Talking, the party, travel and rest.
    case CAIAction::DIALOGUE:
    case 265: {
        CGameSprite* target = creatureObject();
        if (target == nullptr) return ACTION_ERROR;
        return Dialogue(target);
    }
    case CAIAction::STARTDIALOG:
    case CAIAction::STARTDIALOGNOSET:
    case 266:
    case 267:
    case 293:
    case 294:
    case CAIAction::STARTDIALOGNONAME: {
        // The dialogue named by the action becomes a resource looked up by name.
        if (id != CAIAction::STARTDIALOGNOSET && id != 267 && !NameAllowed(action.m_string1, id)) return ACTION_ERROR;
        CGameSprite* target = creatureObject();
        // Without a target, or with one that is in no area, the protagonist is addressed instead.
        // If that lookup fails too, StartDialog answers a null target with ACTION_ERROR.
        if ((target == nullptr || target->m_pArea == nullptr) && game != nullptr)
            target = FindByHandle(game->GetProtagonist());
        return StartDialog(target);
    }
    case CAIAction::SETDIALOG:
        if (!NameAllowed(action.m_string1, id)) return ACTION_ERROR;
        return SetDialog();
    case CAIAction::PLAYERDIALOG:
        // Null is allowed here and in INTERACT, as both handlers begin by testing the target's
        // presence.
        return PlayerDialog(creatureObject());
    case CAIAction::INTERACT:
        return Interact(creatureObject());
    case CAIAction::JOINPARTY:
        return JoinParty(false);
    case CAIAction::JOINPARTYOVERRIDE:
        return JoinParty(true);
    case CAIAction::LEAVEPARTY:
        return LeaveParty();
    case 409:
        return ResetAIScript();
    case 224:
        return GivePartyAllEquipment();
    case CAIAction::LEAVEAREA:
        return LeaveArea();
    case CAIAction::LEAVEAREANAME:
        return LeaveAreaName();
    case CAIAction::REST:
        // The first argument is what separates the two rests: 1 for the normal one, 0 for the one
        // without spells.
        return Rest(1, 0);
    case CAIAction::RESTNOSPELLS:
        return Rest(0, 0);
    // -- End of talking, the party, travel and rest.
    // -- Thief skills, doors and item transfer.
    case CAIAction::FINDTRAPS:
        return FindTraps();
    case CAIAction::HIDE:
        return Hide();
    case CAIAction::REMOVETRAPS:
        return RemoveTraps(scriptableObject());
    case CAIAction::PICKLOCK:
        return PickLock(scriptableObject());
    case CAIAction::PICKPOCKETS:
        return PickPockets(creatureObject());
    case CAIAction::BASHDOOR:
        return BashDoor(scriptableObject());
    case CAIAction::USEDOOR:
        return UseDoor();
    case CAIAction::EQUIPITEM:
        return EquipItem();
    case CAIAction::GIVEITEM:
        return GiveItem(creatureObject());
    case CAIAction::USECONTAINER:
        return UseContainer();
    case CAIAction::DROPINVENTORY:
        return DropInventory(0, 0);
    case CAIAction::STARTSTORE:
        return StartStore(creatureObject());
    case 257:
        if (!NameAllowed(action.m_string1, id)) return ACTION_ERROR;
        return PickUpItem();
    case 258:
        return FillSlot();
    // -- End of thief skills, doors and item transfer.
    case 350:
        return LeaveAreaLUAEntry();
    case CAIAction::JUMPTOPOINT:
        return JumpToPoint();
    case CAIAction::FAKEEXPIRECHECK:
        // The target's effects that would end within the ticks go now.
        if (CGameObject* target = GetTargetShareType(CGameObject::TYPE_SPRITE))
            Post(new CMessageFakeExpireCheck(action.m_int1, m_id, target->m_id));
        return ACTION_DONE;
    default:
        // A handler of a later part of the creature's behaviour: until it is built the scriptable
        // object's dispatch answers, which fails what it does not know.
        return CGameAIBase::ExecuteAction();
    }
}

// Finds where a chain of actions leads and stores it in m_ptTarget. next must be the queue
// position just after action, or null at the end. For moves to A and then B, the loop passes from
// A to B, finds the queue empty and stores B, so the marker shows the last stop.
void CGameSprite::ResolveTargetPoint(const CAIAction* action, POSITION next) {
    while (action != nullptr) {
        const int16_t id = action->m_actionId;
        if (id == CAIAction::MOVETOPOINT || id == CAIAction::LEADER) {
            if (next == nullptr) {
                m_ptTarget = action->m_point;
                return;
            }
            // Reading the entry also moves next forward, so the loop cannot visit an action twice
            // and ends with the queue.
            const CAIAction* following = m_queuedActions.GetNext(next);
            if (following->m_actionId == CAIAction::MOVETOPOINT || following->m_actionId == CAIAction::LEADER) {
                action = following;
                continue;
            }
            if (m_bGroupDrawnMove == 0) m_ptTarget = following->m_point;
            return;
        }
        if (id == CAIAction::PROTECTPOINT) {
            m_ptTarget = action->m_point;
            return;
        }
        // Short waits and turns have no destination of their own; they are stepped over as long as
        // something follows them.
        if ((id == CAIAction::SMALLWAIT || id == CAIAction::FACE) && next != nullptr) {
            action = m_queuedActions.GetNext(next);
            continue;
        }
        break;
    }
    // Reached when the chain starts with, or runs into, an action without a destination. The pair
    // of -1 stands for no target point and clears what an earlier call stored.
    m_ptTarget = CPoint(-1, -1);
}

// Brings the target point up to date for an action given outside the normal step. During a
// group-drawn move nothing changes, so the points of that move are kept.
void CGameSprite::ResolvePausedAction(CAIAction* action, POSITION next) {
    if (m_bGroupDrawnMove != 0 || action == nullptr) return;
    ResolveTargetPoint(action, next);
    // Walking to or guarding a point replaces an object target, so m_targetId is let go. Other
    // actions may still need it and return here.
    if ((action->m_actionId != CAIAction::MOVETOPOINT && action->m_actionId != CAIAction::PROTECTPOINT) ||
        m_targetId == -1)
        return;
    // The target's marker goes back to its plain ellipse with the creature's presentation; the
    // creature lets go of its target here.
    m_targetId = -1;
}
