// The world screen's debug keys: with the cheat keys on, a key pressed with Ctrl runs a test
// command on the creature under the pointer or the selected ones, or prints positions and lists
// to the message log; and the spell grant that makes a creature a caster of every spell.
// Every one of them passes the console's permission check first.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <utility>

#include "animation/objanimation_sequences.h"
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "area/vantorix.h"
#include "core/QuDimm.h"
#include "core/QuIni.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect.h"
#include "fx/cvisualeffect.h"
#include "game/vangame.h"
#include "net/cmessageai.h"
#include "net/cmessagecreature.h"
#include "object/cgameobjectarray.h"
#include "object/cwildsurge.h"
#include "screens/vanscreenchapter.h"
#include "screens/vanscreenworld.h"
#include "script/caiaction.h"
#include "ui/cluaconsole.h"

namespace {

// Pairs the text shown in the log with the sequence to play. The S key moves through the table and
// the A key plays the chosen row.
struct CTestSequence {
    const char* name;
    int16_t sequence;
};
// The size is fixed by DEBUG_SEQUENCES, which also bounds m_nDebugSequence. Change both together:
// extra rows do not compile, and too few would leave rows with a null name.
constexpr CTestSequence TEST_SEQUENCES[CScreenWorld::DEBUG_SEQUENCES] = {
    {"Sequence Pause", SEQ_HEAD_TURN},
    {"Sequence Ready", SEQ_READY},
    {"Sequence Attack - Slash", SEQ_ATTACK_SLASH},
    {"Sequence Attack - Backslash", SEQ_ATTACK_BACKSLASH},
    {"Sequence Attack - Jab", SEQ_ATTACK_JAB},
    {"Sequence Attack - Shoot", SEQ_SHOOT},
    {"Sequence Damage", SEQ_DAMAGE},
    {"Sequence Die", SEQ_DIE},
    {"Sequence Sleep", SEQ_SLEEP},
    {"Sequence Awake", SEQ_AWAKE},
    {"Sequence Conjure", SEQ_CONJURE},
    {"Sequence Cast", SEQ_CAST},
};

// The speed test's values run 0..SPEED_TOP.
constexpr int SPEED_TOP = 22;
// The facing test's values run below FACINGS.
constexpr int FACINGS = 16;
// The highest value the surge counter may hold. The counter moves in steps of two, so this is
// about twice the highest number shown.
constexpr int SURGE_TOP = 201;
constexpr int RESOURCE_TYPE_VVC = 1019;
constexpr int32_t OPCODE_MOVEMENT_RATE = 126;
constexpr int32_t OPCODE_RESTORE_MOVEMENT_RATE = 163;
// Used when the E key has shrunk the range to zero or below.
constexpr int16_t VISUAL_RANGE_FALLBACK = 24;
constexpr int32_t OPCODE_DAMAGE = 12;
constexpr int32_t OPCODE_DEATH = 13;
constexpr int32_t OPCODE_HEAL = 17;
constexpr int32_t OPCODE_COLOR_PULSE = 50;
// The kill test's damage (parameter 1) and its three damage kinds, one for all with Shift.
constexpr int32_t KILL_DAMAGE = 1149;
// One damage effect is sent for each kind. Shift replaces the kind in all three but does not
// change their number.
constexpr int32_t KILL_KINDS[3] = {0x400000, 0x80000, 0x20000};
constexpr int32_t KILL_KIND_SHIFT = 8;
constexpr int32_t KILL_DEATH_KIND = 0x31;
constexpr int32_t KILL_DEATH_TYPE = 8;
constexpr uint32_t KILL_FLAGS = 2;
constexpr int32_t HEAL_AMOUNT = 200;
constexpr int32_t HEAL_MODE = 0x30000;
// The value does not fit a signed 32-bit integer as written, hence the cast, which keeps the bits.
constexpr int32_t PULSE_COLOR = static_cast<int32_t>(0xFFFFFF00u);
constexpr int32_t PULSE_TIMING = 0x001E0000;
constexpr int32_t JUMP_WAIT = 3;

// An id of -1 stands for no object, as when nothing is under the pointer. Together with the failed
// lookup it gives null, so the key commands can pass the hovered id without testing it first.
CGameObject* ObjectOf(int32_t id) {
    CGameObject* object = nullptr;
    if (id == -1 || CGameObjectArray::GetShare(id, &object) != CGameObjectArray::SUCCESS) return nullptr;
    return object;
}

// The type is checked before the static cast, so doors and other objects that are not creatures
// give null.
CGameSprite* SpriteOf(int32_t id) {
    CGameObject* object = ObjectOf(id);
    return object != nullptr && object->GetObjectType() == CGameObject::TYPE_SPRITE ? static_cast<CGameSprite*>(object)
                                                                                    : nullptr;
}

// The first selected creature, or null.
CGameSprite* Leader(CVanGame& game) {
    // The group is asked for its leader only when it has members.
    if (game.m_group.GetCount() == 0) return nullptr;
    return SpriteOf(game.m_group.GetGroupLeader());
}

void Post(CMessage* message) { g_pKorvanQuorin->m_cMessageHandler.AddMessage(message, 0); }

// An effect of that opcode for the object (source and target the same); null when it does not
// decode.
CGameEffect* MakeEffect(int32_t target, int32_t opcode, int32_t param1, int32_t param2, uint32_t timing,
                        int32_t duration) {
    // The record supplies just the opcode. Amounts, timing and duration are written into the
    // decoded effect afterwards, so they replace whatever decoding put there.
    Item_effect_st record;
    CGameEffect::ClearItemEffect(&record, static_cast<uint16_t>(opcode));
    CGameEffect* effect = CGameEffect::DecodeEffect(&record, CPoint(-1, -1), target, CPoint(-1, -1), -1);
    if (effect == nullptr) return nullptr;
    effect->m_param1 = param1;
    effect->m_param2 = param2;
    effect->m_timing = timing;
    effect->m_duration = duration;
    return effect;
}

// Accepts null, so the result of MakeEffect can be passed on untested. Commands that must change
// more fields first call MakeEffect themselves and then use this overload.
void SendEffect(CGameEffect* effect, int32_t target) {
    if (effect != nullptr) Post(new CMessageAddEffect(effect, CMessage::SEND, 0, target, target));
}

// An effect of that opcode sent to the object.
void SendEffect(int32_t target, int32_t opcode, int32_t param1, int32_t param2, uint32_t timing, int32_t duration) {
    SendEffect(MakeEffect(target, opcode, param1, param2, timing, duration), target);
}

// The names of the visual-effect resources, in the resource manager's order.
std::vector<CString> VisualEffectNames() {
    // A null list gives an empty result, so callers must check for that before they index it.
    std::vector<CString> names;
    CStringList* list = dimmGetAllOfType(RESOURCE_TYPE_VVC, nullptr);
    for (POSITION pos = list != nullptr ? list->GetHeadPosition() : nullptr; pos != nullptr;)
        names.push_back(list->GetNext(pos));
    // The list belongs to this function and is freed once its names are in the vector. Deleting
    // null does nothing.
    delete list;
    return names;
}

} // namespace

void CScreenWorld::DebugLine(const CString& text) { DisplayText(CString(), text, 0xFFFFFF, 0xFFFFFF, -1, 0, 0, 0); }

// Commands reach their target in one of two ways: through the hovered id, or through the selected
// group and its leader. Without a visible area the hovered id is -1, which makes the commands on a
// hovered object do nothing. The permission check comes before anything is read or changed.
void CScreenWorld::OnDebugKey(int32_t key) {
    if (!CLUAConsole::CheatsAllowed()) return;
    CVanGame* game = Game();
    CGameArea* area = game != nullptr ? game->GetVisibleArea() : nullptr;
    if (game == nullptr) return;
    const int32_t hovered = area != nullptr ? area->m_iPicked : -1;
    CString text;
    switch (key) {
    case SDLK_TAB:
        // The plain Tab, also over the interface; the tooltip waits only when no highlight came on.
        if (area != nullptr) {
            const CPoint mouse = g_pQuorin != nullptr ? g_pQuorin->m_ptMouse : CPoint(0, 0);
            const CRect& view = area->m_cVantorix.m_rectScreen;
            // The right and bottom edges lie outside: for a view from 0 to 800, x = 799 is inside
            // and x = 800 is not.
            const bool inView =
                mouse.x >= view.left && mouse.x < view.right && mouse.y >= view.top && mouse.y < view.bottom;
            if (area->m_iPicked == -1 && inView)
                SetHighlightEnabled(1);
            else
                area->m_nToolTip = static_cast<int32_t>(game->m_options.m_toolTips);
        }
        break;
    case SDLK_RETURN:
    case SDLK_SPACE:
        ToggleCheatConsole();
        break;
    case SDLK_1:
    case SDLK_6:
    case SDLK_7:
        // SDL's codes for the digit keys equal their characters, so the cast hands over '1', '6'
        // or '7'.
        game->StepAnimation(static_cast<char>(key));
        break;
    case SDLK_2:
    case SDLK_3:
        game->m_group.GroupAction(
            CAIAction(key == SDLK_2 ? CAIAction::FADETOCOLOR : CAIAction::FADEFROMCOLOR, CPoint(-1, -1), 0, -1), 1,
            nullptr);
        break;
    case SDLK_5:
        // Both lines need a creature with an animation. The resource names and the sequence are
        // asked for separately, so either line can appear without the other.
        if (CGameSprite* creature = SpriteOf(hovered); creature != nullptr && creature->m_animation != nullptr) {
            CString body, weapon, shield, helmet;
            if (creature->m_animation->GetCurrentResRef(body, weapon, shield, helmet)) {
                text.Format("Base Res Ref: %s", static_cast<const char*>(body));
                // Each label is itself a format string. A creature with a weapon but no shield or
                // helmet gets the base name followed by the weapon part alone.
                for (const auto& [label, part] : {std::pair<const char*, const CString*>{", Weapon: %s", &weapon},
                                                  {", Shield: %s", &shield},
                                                  {", Helmet: %s", &helmet}}) {
                    if (part->IsEmpty()) continue;
                    CString more;
                    more.Format(label, static_cast<const char*>(*part));
                    text += more;
                }
                DebugLine(text);
            }
            int16_t sequence = 0, frame = 0;
            if (creature->m_animation->GetCurrentSequenceAndFrame(sequence, frame)) {
                text.Format("Sequence: %d, Frame: %d", sequence, frame);
                DebugLine(text);
            }
        }
        break;
    case SDLK_4:
        game->m_bShowRegions = game->m_bShowRegions != 0 ? 0 : 1;
        break;
    case SDLK_8:
        // Flips every bit, so a second press restores the earlier value.
        if (g_pKorvanQuorin != nullptr) g_pKorvanQuorin->m_nFontRectOutline ^= 0xFFFFFFFFu;
        break;
    case SDLK_c:
        if (CScreenChapter* chapter = g_pKorvanQuorin->GetEngineChapter()) {
            chapter->StartTextScreen(CResRef(DEBUG_TEXT_SCREEN));
            SelectEngine(chapter);
        }
        break;
    case SDLK_j: {
        // The jump target comes from the mouse position, which needs an area to be turned into
        // world coordinates.
        if (area == nullptr) break;
        // The effect is made for target -1, because it goes to the whole group and not to one
        // object.
        game->m_group.AddEffect(MakeEffect(-1, OPCODE_COLOR_PULSE, PULSE_COLOR, PULSE_TIMING, 0, 0));
        const CPoint point = area->m_cVantorix.GetWorldCoordinates(area->m_ptMousePos);
        game->m_group.GroupAction(CAIAction(CAIAction::JUMPTOPOINT, point, 0, -1), 1, nullptr);
        // The wait follows the jump in the order given to the group, so the two calls must not be
        // swapped.
        game->m_group.GroupAction(CAIAction(CAIAction::SMALLWAIT, CPoint(-1, -1), JUMP_WAIT, -1), 0, nullptr);
        break;
    }
    case SDLK_m:
        // Dumps the hovered object if there is one, otherwise the area itself.
        if (CGameObject* object = ObjectOf(hovered))
            object->DebugDump(CString("Debug"), 1);
        else if (area != nullptr)
            area->DebugDump(CString("Debug"), 1);
        break;
    case SDLK_r:
        if (ObjectOf(hovered) != nullptr)
            if (CGameEffect* heal =
                    MakeEffect(hovered, OPCODE_HEAL, HEAL_AMOUNT, HEAL_MODE, CGameEffect::EFFECTTYPE_PERMANENT, 0)) {
                // Opens the effect's probability range to 0 through 100 before it is sent.
                heal->m_probabilityUpper = 100;
                heal->m_probabilityLower = 0;
                SendEffect(heal, hovered);
            }
        break;
    case SDLK_y: {
        // Unlike the commands that need a creature, this one and the healing above accept any
        // object that still exists.
        if (ObjectOf(hovered) == nullptr) break;
        const bool shifted = (SDL_GetModState() & KMOD_SHIFT) != 0;
        for (const int32_t kind : KILL_KINDS)
            if (CGameEffect* damage = MakeEffect(hovered, OPCODE_DAMAGE, KILL_DAMAGE, shifted ? KILL_KIND_SHIFT : kind,
                                                 CGameEffect::EFFECTTYPE_PERMANENT, 0)) {
                // Zero dice leave the fixed amount in parameter 1 as the damage set here.
                damage->m_diceCount = 0;
                damage->m_diceSize = 0;
                damage->m_flags |= KILL_FLAGS;
                SendEffect(damage, hovered);
            }
        // The death effect is queued after the damage effects. It is made separately, so it goes
        // out even if one of those did not decode.
        if (CGameEffect* death = MakeEffect(hovered, OPCODE_DEATH, KILL_DEATH_KIND, KILL_DEATH_TYPE,
                                            CGameEffect::EFFECTTYPE_PERMANENT, 0)) {
            death->m_diceCount = 0;
            death->m_diceSize = 0;
            death->m_flags |= KILL_FLAGS;
            SendEffect(death, hovered);
        }
        break;
    }
    case SDLK_a:
        // Plays the row chosen with the S key without moving on, so the same sequence can be
        // repeated.
        if (CGameSprite* leader = Leader(*game)) {
            leader->SetSequence(TEST_SEQUENCES[m_nDebugSequence].sequence);
            DebugLine(TEST_SEQUENCES[m_nDebugSequence].name);
        }
        break;
    case SDLK_b:
        // Counts 0 to 22 and wraps: 21 becomes 22, and 22 would become 23 and so turns into 0. The
        // speed, facing and visual effect commands share m_nDebugValue, so a 40 left by the effect
        // list also restarts at 0 here.
        m_nDebugValue = static_cast<uint8_t>(m_nDebugValue + 1 > SPEED_TOP ? 0 : m_nDebugValue + 1);
        text.Format("Speed %d", m_nDebugValue);
        DebugLine(text);
        // The value has already moved and been printed, so the key steps through the speeds even
        // with nothing under the pointer.
        if (ObjectOf(hovered) == nullptr) break;
        // The restoring effect is queued before the new rate, so that the new rate is the later of
        // the two.
        SendEffect(hovered, OPCODE_RESTORE_MOVEMENT_RATE, 0, 1, CGameEffect::EFFECTTYPE_PERMANENT, 0);
        SendEffect(hovered, OPCODE_MOVEMENT_RATE, m_nDebugValue, 0, CGameEffect::EFFECTTYPE_DELAYPERMANENT, 1);
        break;
    case SDLK_e:
        if (CGameSprite* leader = Leader(*game)) {
            // Turns the range into steps of 32 and takes one off. A range of 448 gives 448 / 32 -
            // 1 = 13, while 32 gives 0 and falls back to 24, so repeated presses shrink the view
            // and then start over.
            const int16_t range = static_cast<int16_t>(leader->GetVisualRange() / 32 - 1);
            leader->SetVisualRange(range <= 0 ? VISUAL_RANGE_FALLBACK : range);
        }
        break;
    case SDLK_f:
        // FACINGS is a count and not a top value, so the test is >= where the speed test uses >:
        // 15 wraps to 0. The value moves even when nobody is selected.
        m_nDebugValue = static_cast<uint8_t>(m_nDebugValue + 1 >= FACINGS ? 0 : m_nDebugValue + 1);
        if (CGameSprite* leader = Leader(*game))
            Post(new CMessageChangeDirection(m_nDebugValue, leader->m_id, leader->m_id));
        break;
    case SDLK_g:
        DebugLine("The Following Areas are Loaded");
        // The area array can have empty slots, which are skipped.
        for (const CGameArea* loaded : game->m_gameAreas)
            if (loaded != nullptr) DebugLine(loaded->m_resRef.GetResRefStr());
        break;
    case SDLK_h:
        // The key stays off unless the ini file turns it on, since the default is 0.
        if (KVGetPrivateProfileInt("Game Options", "WILD SURGE KEYS", 0) == 0) break;
        // Steps by two and wraps past the top: 198 becomes 200, and 200 would become 202 and so
        // turns into 0. The number printed is half the counter, so 200 is shown as 100.
        CWildSurge::m_curSurgeNum =
            static_cast<uint8_t>(CWildSurge::m_curSurgeNum + 2 > SURGE_TOP ? 0 : CWildSurge::m_curSurgeNum + 2);
        text.Format("Surge Number %d", CWildSurge::m_curSurgeNum / 2);
        DebugLine(text);
        break;
    case SDLK_i: {
        const std::vector<CString> names = VisualEffectNames();
        // Without visual effects there is nothing to step through.
        if (names.empty()) break;
        // Moves to the next name and wraps at the end of the list. The comparison also brings a
        // value left too high by another command back to 0, which keeps the index below valid.
        m_nDebugValue = static_cast<uint8_t>(m_nDebugValue + 1u >= names.size() ? 0 : m_nDebugValue + 1);
        m_bInteractionForced = 1;
        DebugLine(names[m_nDebugValue]);
        break;
    }
    case SDLK_k:
        if (CGameSprite* creature = SpriteOf(hovered)) {
            // In a multiplayer game, removing a creature controlled elsewhere takes the leader
            // permission. One's own creatures, and any creature in single player, pass without it.
            const bool othersMember = g_pKorvanQuorin->IsMultiplayer() && !creature->ControlledHere();
            const int slot = g_pKorvanQuorin->m_cNetwork.m_nLocalSlot;
            if (othersMember && game->m_multiplayerSettings.GetPermission(slot, CGamePermission::LEADER) == 0) break;
            Post(new CMessageAddAction(CAIAction(CAIAction::LEAVEPARTY, CPoint(-1, -1), 0, -1), creature->m_id,
                                       creature->m_id));
        }
        break;
    case SDLK_l: {
        const std::vector<CString> names = VisualEffectNames();
        if (names.empty() || area == nullptr) break;
        // The shared value may come from the speed or facing test and lie past the end of a short
        // list, so it is checked before it is used as an index.
        if (m_nDebugValue >= names.size()) m_nDebugValue = 0;
        CPoint point = area->m_cVantorix.GetWorldCoordinates(area->m_ptMousePos);
        DebugLine(names[m_nDebugValue]);
        CVisualEffect::Load(names[m_nDebugValue], area, point, game->GetProtagonist(), point, 32, 0, -1);
        break;
    }
    case SDLK_n:
        if (area != nullptr) area->SetScreenFlash(90, 30, 128);
        break;
    case SDLK_p:
        // Pressing the key with no object under the pointer releases the lock, as -1 stands for no
        // target.
        m_nScrollLockId = ObjectOf(hovered) != nullptr ? hovered : -1;
        break;
    case SDLK_q:
        if (CGameSprite* creature = SpriteOf(hovered)) {
            // A creature busy escaping the area with a string in its action has that action voided
            // first, so that it does not walk off while it is being asked to join.
            if (creature->m_curAction.m_actionId == CAIAction::ESCAPEAREA && !creature->m_curAction.m_string1.IsEmpty())
                creature->m_curAction.m_actionId = CAIAction::NO_ACTION;
            Post(new CMessageAddAction(CAIAction(CAIAction::JOINPARTY, CPoint(-1, -1), 0, -1), creature->m_id,
                                       creature->m_id));
        }
        break;
    case SDLK_s:
        // Wraps before the index reaches DEBUG_SEQUENCES, the size of the table, so both uses of
        // the index stay inside it.
        m_nDebugSequence = static_cast<int16_t>(m_nDebugSequence + 1 >= DEBUG_SEQUENCES ? 0 : m_nDebugSequence + 1);
        DebugLine(TEST_SEQUENCES[m_nDebugSequence].name);
        break;
    case SDLK_t:
        game->m_worldTimer.m_gameTime += CTimerWorld::TIMESCALE_MSEC_PER_HOUR;
        // The clock was moved forward by hand, so events whose time lies within the skipped hour
        // are checked for here.
        game->m_worldTimer.CheckForTriggerEventPast();
        break;
    case SDLK_x: {
        if (area == nullptr) break;
        const CPoint at = area->m_cVantorix.GetWorldCoordinates(area->m_ptMousePos);
        // Integer division turns world coordinates into cells of 64 by 64 for tiles and 16 by 12
        // for search squares. The point 200,130 gives tile 3,2 and search square 12,10.
        text.Format("Mouse Position:%d,%d  Tile Position:%d,%d  Search Square:%d,%d", at.x, at.y, at.x / 64, at.y / 64,
                    at.x / 16, at.y / 12);
        DebugLine(text + " Area: " + area->m_resRef.GetResRefStr());
        break;
    }
    case SDLK_z:
        Cheat_GiveAllSpells();
        break;
    default:
        // Any other key does nothing; the rest of its batch is dropped all the same.
        break;
    }
}

// The order matters: class, levels and kit are set and passed through the effects, then the slots
// are raised and passed through again, and only then are the spell lists emptied and refilled.
// Memorising before the second pass would meet the old slot counts.
void CScreenWorld::Cheat_GiveAllSpells() {
    // Checked here as well, so the grant does not rely on its caller having done so.
    if (!CLUAConsole::CheatsAllowed()) return;
    CVanGame* game = Game();
    CGameArea* area = game != nullptr ? game->GetVisibleArea() : nullptr;
    CGameSprite* creature = area != nullptr ? SpriteOf(area->m_iPicked) : nullptr;
    if (creature == nullptr) return;
    // A level-18 cleric/mage of no kit.
    // The effects' pass makes the live type the start type again: all three take the class.
    for (CAIObjectType* type : {&creature->m_typeAI, &creature->m_liveTypeAI, &creature->m_startTypeAI})
        type->m_class = CLASS_CLERIC_MAGE;
    for (uint8_t& level : creature->m_baseStats.m_level)
        level = 18;
    creature->m_baseStats.SetKit(KIT_TRUECLASS);
    // The flag is set before each of the two passes, because the base values were changed
    // directly.
    creature->m_bEffectsChanged = 1;
    creature->ProcessEffectList(1);
    for (int level = 0; level < GRANT_MAGE_LEVELS; ++level)
        creature->SetMaxMemorizedSpellsMage(level, GRANT_SLOTS);
    for (int level = 0; level < GRANT_PRIEST_LEVELS; ++level)
        creature->SetMaxMemorizedSpellsPriest(level, GRANT_SLOTS);
    // The raised slots reach the active statistics, which memorising asks, with the effects'
    // next pass.
    creature->m_bEffectsChanged = 1;
    creature->ProcessEffectList(1);
    // Emptying both lists first means that what the creature knows and has memorized afterwards
    // comes from the loop below.
    creature->RemoveAllSpellsPriest();
    creature->RemoveAllSpellsMage();
    for (int level = 1; level <= 9; ++level) {
        // Spell names carry their level in the hundreds: level 3 covers 301 to 399, as in SPWI304.
        // With four letters and three digits a name takes 8 bytes with its ending zero, which fits
        // the buffer of 9.
        for (int number = level * 100 + 1; number <= level * 100 + 99; ++number) {
            char name[9];
            for (const char* book : {"SPWI", "SPPR"}) {
                std::snprintf(name, sizeof name, "%s%d", book, number);
                // Most numbers in a range need not exist as spells, so each name is looked up
                // before it is added.
                if (!dimmResourceExists(name, RESOURCE_TYPE_SPL)) continue;
                // The third letter tells the books apart: W in SPWI for mages, P in SPPR for
                // priests.
                const bool mage = book[2] == 'W';
                const CResRef spell(name);
                // The creature's lists count spell levels from 0, hence level - 1: a spell
                // numbered 304 goes to index 2. A spell that is refused is not memorized either.
                if (mage ? !creature->AddKnownSpellMage(spell, level - 1)
                         : !creature->AddKnownSpellPriest(spell, level - 1))
                    continue;
                for (int copy = 0; copy < GRANT_COPIES; ++copy) {
                    const int known = mage ? creature->GetKnownSpellIndexMage(spell, level - 1)
                                           : creature->GetKnownSpellIndexPriest(spell, level - 1);
                    int memorized = -1;
                    const bool done = mage ? creature->MemorizeSpellMage(level - 1, known, memorized)
                                           : creature->MemorizeSpellPriest(level - 1, known, memorized);
                    // A refusal ends the copies of this spell, and the loop goes on with the next
                    // one.
                    if (!done) break;
                    CCreatureFileMemorizedSpell* entry = mage ? creature->GetMemorizedSpellMage(level - 1, memorized)
                                                              : creature->GetMemorizedSpellPriest(level - 1, memorized);
                    // Memorizing hands back the position of the new copy, which is used here to
                    // mark that copy as castable.
                    if (entry != nullptr) entry->m_flags |= CGameSprite::MEMORIZED_CASTABLE;
                }
            }
        }
    }
}
