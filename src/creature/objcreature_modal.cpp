// The modal states a creature keeps up (a battle song, searching for traps, moving in stealth,
// turning undead), entered and left through SetModalState and applied once per modal period by
// CheckModal, with the secret doors party members notice around them; and one attempt to turn
// an undead creature. Everything the period gives another object travels by message.
#include <cstdint>

#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "area/cgamecontainer.h"
#include "area/cgamedoor.h"
#include "area/cgametrigger.h"
#include "core/QuDimm.h"
#include "creature/objcreature.h"
#include "creature/objcreature_combat.h"
#include "effect/cgameeffect.h"
#include "game/vangame.h"
#include "net/cmessageai.h"
#include "net/cmessageareaobject.h"
#include "net/cmessagecreature.h"

namespace {

// Used only with the song's name when the resource manager is asked whether that spell exists.
constexpr int SPELL_RESOURCE_TYPE = 1006;
constexpr const char* BUILT_IN_SONG_SPELL = "BARDSONG";
// A secret door of detection difficulty 0 is as hard to find as one of this.
constexpr int32_t SECRET_DIFFICULTY_DEFAULT = 100;
// The class selector value that matches paladins.
constexpr uint8_t CLASS_SELECTOR_PALADIN = 207;
// A trap that can never be found.
constexpr uint16_t UNDETECTABLE = 100;
// Either of these two bits is enough to make the trap search skip a region. Doors and containers
// are not tested against them.
constexpr uint32_t REGION_TRAP_OFF = 0x100 | 0x800;
// A turner this many levels above the undead destroys (or takes) it.
constexpr int32_t TURN_DESTROY_MARGIN = 4;
constexpr int32_t TURN_CHARM_SECONDS = 60;
constexpr int32_t TURN_PANIC_BASE = 41;
// Read from the turner's own base flags, not the target's. It picks which of two parameters, 4 or
// 8, the death effect carries.
constexpr uint32_t FLAG_TURN_KIND = 0x100000;
constexpr int16_t ACTION_FLEE_TURNER = 354;
// The two last bits of a draw's 15 give the turning allowance 0..3.
int32_t Allowance(int draw) { return (draw & 0x7FFF) >> 13; }

// An alignment that is neither good nor evil fails both this test and the evil one, so callers can
// tell three cases apart with the pair.
bool GoodAlignment(uint8_t alignment) {
    return alignment == CAIObjectType::LAWFUL_GOOD || alignment == CAIObjectType::NEUTRAL_GOOD ||
           alignment == CAIObjectType::CHAOTIC_GOOD;
}
bool EvilAlignment(uint8_t alignment) {
    return alignment == CAIObjectType::LAWFUL_EVIL || alignment == CAIObjectType::NEUTRAL_EVIL ||
           alignment == CAIObjectType::CHAOTIC_EVIL;
}

// Gives null when the lookup fails. The id lists are resolved one entry at a time, so each loop
// must test the result before using it.
CGameObject* Resolve(int32_t id) {
    CGameObject* object = nullptr;
    if (CGameObjectArray::GetShare(id, &object) != CGameObjectArray::SUCCESS) return nullptr;
    return object;
}

// A null game counts as no cut scene, so a caller that goes on after this test must still check
// the game pointer itself.
bool InCutScene(const CVanGame* game) {
    return game != nullptr && game->m_cGameSave.m_inputMode == CVanGame::INTERFACE_STATE_CUTSCENE;
}

} // namespace

// Asking for the state already held does nothing: no message and no toolbar update. Otherwise the
// old state's end message comes first, then the new one's beginning. Going from one song state to
// the other therefore reports both an end and a beginning. Entering trap search or stealth gives
// no message here; only leaving them does.
void CGameSprite::SetModalState(uint8_t state, int updateBar) {
    if (state == m_nModalState) return;
    const auto tell = [this](uint32_t id) { FeedBack(id, 0, 0, 0, 0xFFFFFFFF, 0, CString()); };
    switch (m_nModalState) {
    case MODAL_BATTLESONG:
    case MODAL_SONG:
        tell(FEEDBACK_BATTLESONGEND);
        break;
    case MODAL_FIND_TRAPS:
        tell(FEEDBACK_TRAPDETECTEND);
        break;
    case MODAL_STEALTH:
        tell(FEEDBACK_LEAVING_SHADOWS);
        break;
    case MODAL_TURN_UNDEAD:
        tell(FEEDBACK_TURNUNDEADEND);
        break;
    default:
        break;
    }
    if (state == MODAL_TURN_UNDEAD) tell(FEEDBACK_TURNUNDEADBEGIN);
    if (state == MODAL_BATTLESONG || state == MODAL_SONG) tell(FEEDBACK_BATTLESONGBEGIN);
    // Stored before the toolbar update, so whatever reads the state during that update finds the
    // new one.
    m_nModalState = state;
    if (updateBar != 0) UpdateToolbar(255);
}

// One roll serves the whole pass, so a roll that reveals a hard door also reveals the easier ones
// in range. Doors found earlier are only highlighted again, without sound or message.
void CGameSprite::NoticeSecretDoors() {
    if (m_pArea == nullptr) return;
    const int32_t chance = GetSecretDoorDetection();
    // A low roll is the good one here, which is why luck is passed negated.
    const int32_t roll = combat::RollDie(100, -GetActiveStats().GetAtOffset(CDerivedStats::OFFSET_LUCK));
    CList<int32_t, int32_t> found;
    m_pArea->GetAllInRange(m_pos, CAIObjectType::ANYONE, static_cast<int16_t>(GetVisualRange() / 2),
                           GetVisibleTerrainTable(), found, 0, 1);
    POSITION pos = found.GetHeadPosition();
    while (pos != nullptr) {
        CGameObject* object = Resolve(found.GetNext(pos));
        if (object == nullptr || object->GetObjectType() != TYPE_DOOR) continue;
        auto* door = static_cast<CGameDoor*>(object);
        if ((door->m_dwFlags & CGameDoor::FLAG_SECRET) == 0) continue;
        if ((door->m_dwFlags & CGameDoor::FLAG_FOUND) != 0) {
            door->SetDrawPoly(SEARCH_HIGHLIGHT);
            continue;
        }
        // Widened to 64 bits so that adding the roll to a very large difficulty cannot overflow.
        const int64_t difficulty = door->m_detectionDifficulty == 0 ? SECRET_DIFFICULTY_DEFAULT
                                                                    : static_cast<int64_t>(door->m_detectionDifficulty);
        // The chance must exceed roll + difficulty - 101. With the default difficulty 100 and a
        // roll of 50 the limit is 49, so a chance of 50 finds the door and 49 does not. At
        // difficulty 40 the same roll gives -11, and even a chance of 0 succeeds.
        if (chance <= roll + difficulty - 101) continue;
        PlaySound(CResRef("ACT_09"), 0);
        door->SetDrawPoly(SEARCH_HIGHLIGHT);
        // The flag is set before the message is built, because the message is made from the door
        // itself and should find it already marked.
        door->m_dwFlags |= CGameDoor::FLAG_FOUND;
        Post(new CMessageDoorStatus(door, m_id, door->m_id));
    }
}

// Three sources are tried in order: the song spell in the active stats, the built-in spell if its
// resource exists, and last a set of effects made here for the party. The first one available ends
// the method. Silence stops only MODAL_BATTLESONG, not MODAL_SONG, and a cut scene stops both
// before any message.
void CGameSprite::SingBattleSong() {
    if (m_nModalState == MODAL_BATTLESONG && (m_derivedStats.GetGeneralState() & STATE_SILENCED) != 0) return;
    CVanGame* game = Game();
    if (InCutScene(game)) return;
    FeedBack(FEEDBACK_BATTLESONGBEGIN, 0, 0, 0, 0xFFFFFFFF, 0, CString());
    const CDerivedStats& stats = GetActiveStats();
    if (stats.m_statBlock.m_bardSongSpell != CResRef()) {
        FireSpell(stats.m_statBlock.m_bardSongSpell, this, 0, 0xFFFFFFFF, nullptr, 1, 0);
        return;
    }
    if (dimmResourceExists(BUILT_IN_SONG_SPELL, SPELL_RESOURCE_TYPE)) {
        FireSpell(CResRef(BUILT_IN_SONG_SPELL), this, 0, 0xFFFFFFFF, nullptr, 1, 0);
        return;
    }
    // The spell branches above work without a game, but the effects need its clock and its party
    // list.
    if (game == nullptr) return;
    // The built-in song lasts the block's third duration figure, in ticks (100 after a reload).
    const uint32_t expiry = game->m_worldTimer.m_gameTime + static_cast<uint16_t>(stats.GetSpellDurationModOther());
    CGameEffect* effects[] = {
        MakeEffect(OPCODE_PORTRAIT_ICON, 0, PORTRAIT_ICON_SONG, CGameEffect::EFFECTTYPE_EXPIRE, expiry),
        MakeEffect(OPCODE_MORALE, 10, 0, CGameEffect::EFFECTTYPE_EXPIRE, expiry),
        MakeEffect(OPCODE_REMOVE_PANIC, 1, 0, CGameEffect::EFFECTTYPE_EXPIRE, expiry),
        MakeEffect(OPCODE_IMMUNITY_TO_EFFECT, 1, OPCODE_PANIC, CGameEffect::EFFECTTYPE_EXPIRE, expiry),
    };
    // Each effect made above is a template: every party member is sent a separate copy with its
    // own target id, and the template is deleted here once the loop is done. An effect that could
    // not be made is skipped without losing the others.
    for (CGameEffect* effect : effects) {
        if (effect == nullptr) continue;
        for (int member = 0; member < game->m_nCharacters && member < CVanGame::MAX_PARTY; ++member) {
            const int32_t id = game->m_characterPortraits[member];
            CGameEffect* copy = effect->Copy();
            if (copy == nullptr) continue;
            copy->m_targetId = id;
            SendEffect(copy, id);
        }
        delete effect;
    }
}

// Works in two ways on what lies within half the visual range: creatures that are not allies are
// sent copies of two effects against illusions, while doors, regions and containers are checked
// for traps. Finding a trap takes no roll, only enough skill.
void CGameSprite::SearchForTraps() {
    if (m_pArea == nullptr) return;
    const CDerivedStats& stats = GetActiveStats();
    const auto illusions = static_cast<uint16_t>(stats.GetAtOffset(CDerivedStats::OFFSET_DETECTILLUSIONS) & 0xFFFF);
    CGameEffect* dispel = MakeEffect(OPCODE_DISPEL_SCHOOL, 9, 5, CGameEffect::EFFECTTYPE_TIME, 0);
    CGameEffect* reveal = MakeEffect(OPCODE_APPLY_EFFECT, 7, 7, CGameEffect::EFFECTTYPE_TIME, 0);
    for (CGameEffect* effect : {dispel, reveal}) {
        if (effect == nullptr) continue;
        // The illusion skill becomes the upper end of the effects' probability range, so the
        // creature's skill decides how often they work.
        effect->m_probabilityUpper = illusions;
        effect->m_probabilityLower = 0;
    }
    if (reveal != nullptr) reveal->m_resource = CResRef("destself");

    const int16_t range = static_cast<int16_t>(GetVisualRange() / 2);
    CList<int32_t, int32_t> found;
    // Both searches are given the same list, so one loop below handles the results of the two.
    m_pArea->GetAllInRange(m_pos, CAIObjectType::ANYONE, range, GetVisibleTerrainTable(), found, 1, 1);
    m_pArea->GetAllInRangeBack(m_pos, CAIObjectType::ANYONE, range, GetVisibleTerrainTable(), found, 1, 1, 1);
    const int32_t skill = stats.GetAtOffset(CDerivedStats::OFFSET_TRAPS);

    POSITION pos = found.GetHeadPosition();
    while (pos != nullptr) {
        CGameObject* object = Resolve(found.GetNext(pos));
        if (object == nullptr) continue;
        const uint8_t type = object->GetObjectType();
        if (type == TYPE_SPRITE) {
            auto* creature = static_cast<CGameSprite*>(object);
            if (m_typeAI.IsAllyOf(creature->m_typeAI)) continue;
            for (CGameEffect* effect : {dispel, reveal}) {
                if (effect == nullptr) continue;
                CGameEffect* copy = effect->Copy();
                if (copy == nullptr) continue;
                copy->m_targetId = creature->m_id;
                SendEffect(copy, creature->m_id);
            }
            continue;
        }
        if (type != TYPE_DOOR && type != TYPE_TRIGGER && type != TYPE_CONTAINER) continue;
        auto* scriptable = static_cast<CGameAIBase*>(object);
        CAreaObjectTrap* trap = nullptr;
        uint32_t flags = 0;
        if (type == TYPE_DOOR) {
            trap = &static_cast<CGameDoor*>(object)->m_trap;
            flags = static_cast<CGameDoor*>(object)->m_dwFlags;
        } else if (type == TYPE_TRIGGER) {
            trap = &static_cast<CGameTrigger*>(object)->m_trap;
            flags = static_cast<CGameTrigger*>(object)->m_dwFlags;
            if ((flags & REGION_TRAP_OFF) != 0) continue;
        } else {
            trap = &static_cast<CGameContainer*>(object)->m_trap;
            flags = static_cast<CGameContainer*>(object)->m_dwFlags;
        }
        // An inactive trap is neither highlighted nor detected, even if it was found before.
        if (trap->m_activated == 0) continue;
        const auto highlight = [object, type](int16_t ticks) {
            if (type == TYPE_DOOR)
                static_cast<CGameDoor*>(object)->SetDrawPoly(ticks);
            else if (type == TYPE_TRIGGER)
                static_cast<CGameTrigger*>(object)->SetDrawPoly(ticks);
            else
                static_cast<CGameContainer*>(object)->SetDrawPoly(ticks);
        };
        // A known trap only has its highlight renewed. Without this exit the trigger, the message
        // and the automatic pause would come again every time the search runs.
        if (trap->m_detected != 0) {
            highlight(SEARCH_HIGHLIGHT);
            continue;
        }
        const uint16_t difficulty = trap->m_detectionDifficulty;
        // Doors and regions must also be marked detectable; containers need not.
        const bool detectable = type == TYPE_CONTAINER || (flags & CGameDoor::FLAG_DETECTABLE) != 0;
        // Skill equal to the difficulty is enough: skill 45 finds a trap of 45 but not one of 46.
        // Difficulty 100 is ruled out separately, so even skill 150 does not find it.
        if (difficulty == UNDETECTABLE || skill < difficulty || !detectable) continue;

        RaiseTriggerOn(*scriptable, CAITrigger::DETECTED);
        if (type == TYPE_CONTAINER)
            static_cast<CGameContainer*>(object)->SetTrapDetected(1);
        else
            trap->m_detected = 1;
        FeedBack(FEEDBACK_TRAPDETECTED, 0, 0, 0, 0xFFFFFFFF, 0, CString());
        AutoPause(AUTOPAUSE_TRAP);
        highlight(SEARCH_HIGHLIGHT);
        // The status messages carry the trap's current state, so they must come after it has been
        // marked detected above.
        if (type == TYPE_DOOR) {
            Post(new CMessageDoorStatus(static_cast<CGameDoor*>(object), m_id, object->m_id));
        } else if (type == TYPE_TRIGGER) {
            auto* region = static_cast<CGameTrigger*>(object);
            Post(new CMessageTriggerStatus(region->m_dwFlags, region->m_trap.m_activated, region->m_trap.m_detected,
                                           m_id, region->m_id));
        } else {
            auto* container = static_cast<CGameContainer*>(object);
            Post(new CMessageContainerStatus(container->m_dwFlags, container->m_trap.m_activated,
                                             container->m_trap.m_detected, m_id, container->m_id));
        }
    }
    // The loop sent only copies, so the two templates still belong to this method. Leaving it
    // early after they are made would leak them.
    delete dispel;
    delete reveal;
}

// Acts only when the period count is a multiple of HIDE_FREQUENCY. Success renews a timed
// invisibility; failure ends the modal state and greys the button out for a while.
void CGameSprite::KeepStealth() {
    if (m_nModalPeriods % HIDE_FREQUENCY != 0) return;
    const CDerivedStats& stats = GetActiveStats();
    const int32_t roll = combat::RollDie(100, -stats.GetAtOffset(CDerivedStats::OFFSET_LUCK)) + 1;
    // A total of 100 fails whatever the skill, and so does a disabled first button.
    bool hidden = roll != 100 && stats.m_disabledButtons[0] == 0;
    if (hidden) {
        const int32_t enemy = m_pArea != nullptr ? m_pArea->GetNearest(m_id, m_typeAI.GetEnemyOf(), GetVisualRange(),
                                                                       GetVisibleTerrainTable(), 1, 1, 0, 0, 0)
                                                 : -1;
        const int32_t skill = (stats.GetAtOffset(CDerivedStats::OFFSET_MOVESILENTLY) +
                               stats.GetAtOffset(CDerivedStats::OFFSET_HIDEINSHADOWS)) /
                              2;
        // The value of InDark() is taken off as a percentage of the mean of both skills. Skills of
        // 70 and 50 average 60; a value of 25 leaves 60 * 75 / 100 = 45. A roll of 45 then still
        // succeeds and 46 fails.
        const int32_t chance = skill * (100 - InDark()) / 100;
        if (chance < roll) {
            hidden = false;
        } else if (enemy == -1) {
            // The sound marks only the change from seen to hidden, so m_bHiddenInShadows must
            // still hold the previous result here; it is updated further down.
            if (m_bHiddenInShadows == 0) PlaySound(CResRef("ACT_07"), 0);
        } else {
            // In an enemy's sight one only stays hidden, never becomes so.
            hidden = m_bHiddenInShadows != 0;
        }
    }
    if (hidden) {
        FeedBack(FEEDBACK_HIDESUCCEEDED, 0, 0, 0, 0xFFFFFFFF, 0, CString());
        const CVanGame* game = Game();
        const uint32_t now = game != nullptr ? game->m_worldTimer.m_gameTime : 0;
        SendEffect(MakeEffect(OPCODE_INVISIBLE, 1, 0, CGameEffect::EFFECTTYPE_EXPIRE, now + HIDE_FREQUENCY * 100),
                   m_id);
        m_bHiddenInShadows = 1;
        return;
    }
    m_bHiddenInShadows = 0;
    FeedBack(FEEDBACK_HIDEFAILED, 0, 0, 0, 0xFFFFFFFF, 0, CString());
    SetModalState(MODAL_NONE, 1);
    m_nStealthGreyOut = STEALTH_GREYOUT;
    // SetModalState has already refreshed the toolbar, but before the grey-out was set, so it is
    // refreshed once more.
    UpdateToolbar(255);
}

// Undead in range are tried one by one through TryToTurn. After that, a good turner also affects
// evil paladins and an evil turner good ones; a turner who is neither skips that part.
void CGameSprite::TurnUndead() {
    FeedBack(FEEDBACK_TURNUNDEADBEGIN, 0, 0, 0, 0xFFFFFFFF, 0, CString());
    if (m_pArea == nullptr) return;
    const int16_t range = static_cast<int16_t>(GetVisualRange() / 2);
    bool turned = false;

    CAIObjectType undead;
    // Starts from a selector that matches anyone and narrows a single field, so all others stay
    // open. The paladin selector below is built the same way.
    undead.Set(CAIObjectType::ANYONE);
    undead.m_general = CAIObjectType::G_UNDEAD;
    CList<int32_t, int32_t> found;
    m_pArea->GetAllInRange(m_pos, undead, range, GetVisibleTerrainTable(), found, 1, 0);
    POSITION pos = found.GetHeadPosition();
    while (pos != nullptr) {
        CGameObject* object = Resolve(found.GetNext(pos));
        if (object != nullptr && object->GetObjectType() == TYPE_SPRITE && object != this &&
            TryToTurn(static_cast<CGameSprite*>(object)) != 0)
            turned = true;
    }

    const uint8_t alignment = m_typeAI.m_alignment;
    if (GoodAlignment(alignment) || EvilAlignment(alignment)) {
        CAIObjectType paladins;
        paladins.Set(CAIObjectType::ANYONE);
        paladins.m_class = CLASS_SELECTOR_PALADIN;
        CList<int32_t, int32_t> opposed;
        m_pArea->GetAllInRange(m_pos, paladins, range, GetVisibleTerrainTable(), opposed, 1, 0);
        const int32_t level = GetActiveStats().GetAtOffset(CDerivedStats::OFFSET_TURNUNDEADLEVEL);
        pos = opposed.GetHeadPosition();
        while (pos != nullptr) {
            CGameObject* object = Resolve(opposed.GetNext(pos));
            if (object == nullptr || object->GetObjectType() != TYPE_SPRITE || object == this) continue;
            auto* paladin = static_cast<CGameSprite*>(object);
            const uint8_t theirs = paladin->m_typeAI.m_alignment;
            if (GoodAlignment(alignment) ? !EvilAlignment(theirs) : !GoodAlignment(theirs)) continue;
            const int32_t allowance = Allowance(Random());
            const auto theirLevel =
                static_cast<uint16_t>(paladin->GetActiveStats().GetAtOffset(CDerivedStats::OFFSET_LEVEL1));
            // The turning level less 2 must exceed the paladin's level plus the allowance. At
            // turning level 10, a level 5 paladin is turned with an allowance of 2 (8 > 7) but
            // resists with 3 (8 > 8 fails).
            if (level - 2 <= theirLevel + allowance) continue;
            turned = true;
            FeedBack(FEEDBACK_TURNPALADINTURNED, 0, 0, 0, 0xFFFFFFFF, 0, CString());
            CGameEffect* hit = MakeEffect(OPCODE_VISUAL_SPELL_HIT, 0, 0, CGameEffect::EFFECTTYPE_TIME, 0);
            SendEffect(hit, paladin->m_id);
            // Higher levels recover sooner: an average level of 11 gives 41 - 11 = 30. The panic
            // and its portrait icon share this duration, so they end together.
            const int32_t seconds =
                TURN_PANIC_BASE - paladin->GetActiveStats().GetAverageLevel(paladin->m_typeAI.GetClass());
            for (const auto& [opcode, param2] :
                 {std::pair<uint16_t, int32_t>{OPCODE_PANIC, 1}, {OPCODE_PORTRAIT_ICON, PORTRAIT_ICON_TURNED}}) {
                CGameEffect* effect =
                    MakeEffect(opcode, 0, param2, CGameEffect::EFFECTTYPE_TIME, static_cast<uint32_t>(seconds));
                if (effect == nullptr) continue;
                effect->m_targetPoint = paladin->m_pos;
                effect->m_targetId = paladin->m_id;
                SendEffect(effect, paladin->m_id);
            }
            RaiseTriggerOn(*paladin, CAITrigger::TURNEDBY);
        }
    }
    if (turned) PlaySound(CResRef("ACT_06"), 0);
}

int CGameSprite::TryToTurn(CGameSprite* target) {
    // Drawn before any of the exits, so each call uses exactly one random number even when the
    // target cannot be turned.
    const int draw = Random();
    if (target == nullptr) return 0;
    const CVanGame* game = Game();
    if (target->m_derivedStats.GetAtOffset(CDerivedStats::OFFSET_IMMUNETOTURNUNDEAD) != 0 ||
        (game != nullptr && game->m_allies.Find(target->m_id) != nullptr))
        return 0;
    const int32_t level =
        static_cast<uint16_t>(target->GetActiveStats().GetAtOffset(CDerivedStats::OFFSET_LEVEL1)) + Allowance(draw);
    const int32_t turning = static_cast<int16_t>(GetActiveStats().GetAtOffset(CDerivedStats::OFFSET_TURNUNDEADLEVEL));

    // Take a target of level 5 with an allowance of 2, which counts as 7. Turning level 12 exceeds
    // 7 + 4 and destroys it, or charms it if the turner is evil. Levels 7 to 11 make it flee, and
    // 6 does nothing to it.
    if (turning > level + TURN_DESTROY_MARGIN) {
        CGameEffect* effect = nullptr;
        if (EvilAlignment(m_typeAI.m_alignment)) {
            effect = MakeEffect(OPCODE_CHARM, 0, 4, CGameEffect::EFFECTTYPE_TIME, TURN_CHARM_SECONDS);
        } else {
            effect = MakeEffect(OPCODE_DEATH, 0, (m_baseStats.m_flags & FLAG_TURN_KIND) != 0 ? 4 : 8,
                                CGameEffect::EFFECTTYPE_TIME, 0);
            if (effect != nullptr) effect->m_targetId = target->m_id;
        }
        SendEffect(effect, target->m_id);
        return 1;
    }
    if (level <= turning) {
        FeedBack(FEEDBACK_TURNUNDEADTURNED, 0, 0, 0, 0xFFFFFFFF, 0, CString());
        SendEffect(MakeEffect(OPCODE_VISUAL_SPELL_HIT, 0, 0, CGameEffect::EFFECTTYPE_TIME, 0), target->m_id);
        RaiseTriggerOn(*target, CAITrigger::TURNEDBY);
        // The flight is an action posted to the undead creature, with the turner as its object,
        // and its number grows with the turning level: level 9 gives 900.
        CAIAction flee;
        flee.m_actionId = ACTION_FLEE_TURNER;
        flee.m_object.Set(m_typeAI);
        flee.m_int1 = turning * 100;
        Post(new CMessageAddAction(flee, m_id, target->m_id));
    }
    return 1;
}
