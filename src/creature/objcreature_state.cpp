// Small changes of one creature's state and questions about it: a new creature in its place,
// another's looks, the battle song, the end of invisibility and sanctuary, its sight, whether it
// shows on the screen, its sounds by name and whether it lets the game be saved.
#include <SDL_log.h>

#include <algorithm>

#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "core/QuDimm.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect.h"
#include "game/vangame.h"
#include "net/cmessageareaobject.h"
#include "net/cmessagecreature.h"
#include "net/cmessagelooks.h"

namespace {

// Changes or questions a single creature, mostly by building permanent effects and posting them as
// messages rather than altering its state on the spot. Visibility, form and sound each follow that
// pattern, while the range of sight is changed directly, together with the area's map. A change of
// form builds a second creature from a resource, hands it hit points and timed effects, and marks
// the old one for removal unless it is in the party. The questions about the screen and about
// saving run through a chain of early exits, so the order of their tests decides the answer.
constexpr int CREATURE_RESOURCE_TYPE = 1009;
// The three visuals of a change of form, in the order they play.
constexpr int32_t CHANGE_VISUALS[] = {14, 12, 13};
constexpr int16_t POLYMORPH_OWN_ANIMATION = 285;
constexpr uint8_t MODAL_BATTLESONG = 1;
constexpr uint8_t MODAL_SONG = 5;
constexpr uint8_t CLASS_BARD = 5;
// Actions and announced actions during which a creature is busy.
constexpr int16_t BUSY_ANNOUNCED[] = {CAIAction::DIALOGUE,
                                      CAIAction::STARTDIALOG,
                                      CAIAction::STARTDIALOGNOSET,
                                      265,
                                      266,
                                      267,
                                      293,
                                      294,
                                      CAIAction::STARTDIALOGNONAME,
                                      CAIAction::MOVETOPOINTNOINTERRUPT};
constexpr uint32_t STATE_CONFUSED = 0x80000000u;

// A permanent effect of the opcode from source at its position, for the message to receiver.
CMessageAddEffect* PermanentEffect(const CGameSprite& source, uint16_t opcode, int32_t param2, int32_t receiver) {
    Item_effect_st block;
    CGameEffect::ClearItemEffect(&block, opcode);
    CGameEffect* effect = CGameEffect::DecodeEffect(&block, source.m_pos, source.m_id, CPoint(-1, -1), -1);
    // The callers test for this null before they post, so an effect that cannot be decoded sends
    // nothing.
    if (effect == nullptr) return nullptr;
    // Set after decoding, on the finished effect, so it replaces whatever timing the cleared block
    // gave.
    effect->m_timing = CGameEffect::EFFECTTYPE_PERMANENT;
    effect->m_param2 = param2;
    return new CMessageAddEffect(effect, CMessage::SEND, 0, source.m_id, receiver);
}

} // namespace

void CGameSprite::SendSelfEffect(uint16_t opcode) {
    if (CMessageAddEffect* message = PermanentEffect(*this, opcode, 0, m_id)) Post(message);
}

void CGameSprite::ForceVisible() {
    // The active stats are asked first, so a creature that is already visible posts no message.
    if ((GetActiveStats().GetGeneralState() & STATE_INVISIBLE) != 0) SendSelfEffect(OPCODE_FORCE_VISIBLE);
}

void CGameSprite::RemoveSanctuary() {
    if (GetActiveStats().GetAtOffset(CDerivedStats::OFFSET_SANCTUARY) != 0) SendSelfEffect(OPCODE_DISPEL_SANCTUARY);
}

uint8_t CGameSprite::SetVisualRange(int16_t range) {
    const uint8_t old = m_visualRange;
    // Only the low byte is kept, so a range of 300 becomes 44.
    const uint8_t next = static_cast<uint8_t>(range & 0xFF);
    if (IsPartyMember() && m_pArea != nullptr) {
        // The map must lose the character with the old range and the same position before it gains
        // it with the new one. Otherwise what is taken off would not match what was once added.
        m_pArea->m_visibility.RemoveCharacter(m_pos, m_id, GetVisibleTerrainTable(), old, m_visibilityData, 1);
        m_visualRange = next;
        m_pArea->m_visibility.AddCharacter(m_pos, m_id, GetVisibleTerrainTable(), next, m_visibilityData);
    } else {
        m_visualRange = next;
    }
    // The caller gets the former range and can use it to put the sight back later.
    return old;
}

bool CGameSprite::OnScreen(int useCurrentFrame) {
    CVanGame* game = Game();
    if (m_pArea == nullptr || game == nullptr || game->GetVisibleArea() != m_pArea) return false;
    const CVisibilityMap& fog = m_pArea->m_visibility;
    if (fog.m_pMap != nullptr) {
        const CSize& size = m_pArea->m_cVantorix.m_areaSize;
        // The inner max keeps the upper limit at 0 or more. An area of size 0 would otherwise give
        // std::clamp a limit below its lower one, which is undefined.
        const int32_t x = std::clamp<int32_t>(m_pos.x, 0, std::max<int32_t>(size.cx - 1, 0));
        const int32_t y = std::clamp<int32_t>(m_pos.y, 0, std::max<int32_t>(size.cy - 1, 0));
        // Row times width plus column, in 64 bits so that the product cannot overflow. With a map
        // 20 squares wide, row 1 and column 2 give square 22.
        const int64_t square =
            static_cast<int64_t>(y / CVisibilityMap::SQUARE_SIZEY) * fog.m_nWidth + x / CVisibilityMap::SQUARE_SIZEX;
        if (square < 0 || square >= static_cast<int64_t>(fog.m_nTiles)) return false;
        // A creature on an unexplored square does not show, wherever the view is. Without a map
        // this test is skipped.
        if ((fog.m_pMap[square] & CVisibilityMap::EXPLORED_FLAG) == 0) return false;
    }

    CRect fx(0, 0, 0, 0);
    CPoint reference(0, 0);
    const int32_t height = m_pArea->GetHeightOffset(m_pos, GetVertListType());
    // One pixel at the creature's position stands in when it has no animation or the animation's
    // rectangle is empty.
    CRect bounds(m_pos.x, m_pos.y, m_pos.x + 1, m_pos.y + 1);
    if (m_animation != nullptr) {
        if (useCurrentFrame != 0)
            m_animation->CalculateFxRect(fx, reference, height);
        else
            m_animation->CalculateFxRectMax(fx, reference, height);
        if (fx.right > fx.left && fx.bottom > fx.top)
            m_animation->CalculateGCBoundsRect(bounds, m_pos, reference, -height, fx.right - fx.left,
                                               fx.bottom - fx.top);
    }
    const CVantorix& view = m_pArea->m_cVantorix;
    const CPoint& corner = view.m_ptCurrentPosition;
    const CRect& port = view.m_rectViewPort;
    const int32_t left = std::max(bounds.left, corner.x);
    const int32_t top = std::max(bounds.top, corner.y);
    const int32_t right = std::min(bounds.right, corner.x + (port.right - port.left));
    const int32_t bottom = std::min(bounds.bottom, corner.y + (port.bottom - port.top));
    // The overlap must have a real width and height. Bounds that end at 100 against a view that
    // starts at 100 give left and right both 100, and so false.
    return right > left && bottom > top;
}

int CGameSprite::GetChannel() const {
    const CVanGame* game = Game();
    int slot = game != nullptr ? game->GetCharacterSlotFromId(m_id) : -1;
    // The portrait number is asked only when the character slot gives nothing. A result of 2 means
    // the third party channel; below 0, or from MAX_PARTY up, it is the stranger's.
    if (slot < 0 && game != nullptr) slot = game->GetCharacterPortraitNum(m_id);
    return slot >= 0 && slot < CVanGame::MAX_PARTY ? SOUND_CHANNEL_PARTY_FIRST + slot : SOUND_CHANNEL_STRANGER;
}

void CGameSprite::PlaySound(const CResRef& resource, int asVoice) {
    uint8_t channel = static_cast<uint8_t>(SOUND_CHANNEL_STRING);
    const uintptr_t area = reinterpret_cast<uintptr_t>(m_pArea);
    if (asVoice != 0) {
        // A voice already playing this resource is left to finish instead of starting over. The
        // message below still goes out, then with the string channel.
        const bool same = m_sndVoice.IsSoundPlaying() && m_sndVoice.GetResRef() == resource;
        if (!same) {
            channel = static_cast<uint8_t>(GetChannel());
            m_sndVoice.Stop();
            m_sndVoice.SetResRef(resource, 1, 1);
            m_sndVoice.SetChannel(GetChannel(), area);
            m_sndVoice.Play(m_pos.x, m_pos.y, 0, 0);
        }
    } else {
        CSound sound;
        sound.SetResRef(resource, 1, 1);
        if (sound.GetRes() != nullptr) {
            // A looping sound is not made fire and forget; one that ends by itself is.
            if (sound.GetLooping() == 0) sound.SetFireForget(1);
            sound.SetChannel(SOUND_CHANNEL_STRING, area);
            sound.Play(m_pos.x, m_pos.y, 0, 0);
        }
    }
    // Posted in every case, even when the resource could not be loaded here.
    Post(new CMessagePlaySoundRef(resource, channel, 1, m_id, m_id));
}

bool CGameSprite::CanSaveGame(uint32_t& reason, int, int checkEnemies) {
    // This value goes with every answer of true; each refusal overwrites it with its own reason.
    reason = 0xFFFFFFFF;
    // A creature that is inactive in any of these three ways cannot hold up a save, so it is let
    // through before anything else is asked.
    if (m_active == 0 || m_activeAI == 0 || m_activeImprisonment == 0) return true;
    const uint32_t state = GetActiveStats().GetGeneralState();
    const bool member = IsPartyMember();
    // The enemy test comes before the busy ones, so an enemy that is both in sight and talking
    // reports REASON_ENEMY_NEAR. Dead, frozen or petrified enemies do not count.
    if (checkEnemies != 0 && m_typeAI.m_enemyAlly >= CAIObjectType::EA_EVILCUTOFF && m_nVisibleCountdown > 0 &&
        (state & STATE_DEAD) == 0 && !member && (state & (STATE_FROZEN | STATE_PETRIFIED)) == 0) {
        reason = REASON_ENEMY_NEAR;
        return false;
    }
    const CVanGame* game = Game();
    const bool cutScene = game != nullptr && game->m_bInCutSceneMode != 0;
    const auto busy = [&]() {
        reason = REASON_BUSY;
        return false;
    };
    if (cutScene || m_bInDialog != 0 || (m_curAction.m_flags & 0x1) != 0) return busy();
    const int16_t current = m_curAction.m_actionId;
    if (current == CAIAction::DIALOGUE || current == CAIAction::STARTDIALOG ||
        current == CAIAction::MOVETOPOINTNOINTERRUPT)
        return busy();
    for (const int16_t id : BUSY_ANNOUNCED)
        if (m_nAnnouncedActionId == id) return busy();
    if (m_nAnnouncedActionId == CAIAction::ESCAPEAREA && !m_curAction.m_string1.IsEmpty()) return busy();
    if ((m_baseStats.m_flags & FLAG_NO_INTERRUPT) != 0) return busy();
    // Here -1 means no puppet master. Any other value blocks the save for a creature outside the
    // party, while a member goes on to the tests of its mind.
    if (GetActiveStats().GetAtOffset(CDerivedStats::OFFSET_PUPPETMASTERID) != -1 && !member) return busy();
    if (!member) return true;
    // Berserk alone does not block the save; m_bMoraleBerserk must be set as well. Confusion or
    // panic is enough by itself.
    if ((state & (STATE_CONFUSED | STATE_PANIC)) != 0 || ((state & STATE_BERSERK) != 0 && m_bMoraleBerserk != 0)) {
        reason = REASON_OUT_OF_MIND;
        return false;
    }
    return true;
}

int16_t CGameSprite::BattleSong() {
    const CVanGame* game = Game();
    // The group leader is refused while m_gameState is not 0; other creatures are not asked about
    // it.
    if (game != nullptr && game->m_group.GetGroupLeader() == m_id && game->m_gameState != 0) return ACTION_ERROR;
    SetModalState(m_typeAI.GetClass() == CLASS_BARD ? MODAL_BATTLESONG : MODAL_SONG, 1);
    return ACTION_DONE;
}

int16_t CGameSprite::ChangeAnimation() {
    const bool member = IsPartyMember();
    // Anyone but a party member leaves, whether or not the new form can be had.
    if (!member) m_bRemoveSelf = 1;
    const CString& name = m_curAction.m_string1;
    // The name comes from a script action, so it is checked before it is used to look up a
    // resource. An empty name skips the log entry and fails at the next test.
    if (!name.IsEmpty() && !dimmIsSafeResourceName(name)) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Action %d refused the creature name \"%s\"", m_curAction.m_actionId,
                     static_cast<const char*>(name));
        return ACTION_ERROR;
    }
    if (name.IsEmpty() || !dimmResourceExists(name, CREATURE_RESOURCE_TYPE)) return ACTION_ERROR;
    const CResRef resRef(name);
    CCreatureFile file(resRef);
    auto* creature = new CGameSprite(static_cast<const uint8_t*>(file.GetData()), static_cast<int>(file.GetDataSize()),
                                     m_spawnedMarker, m_removalTime, m_moveRestriction, m_moveToObjectRestriction,
                                     m_schedule, m_destination, static_cast<uint16_t>(m_nDirection), 1);
    // An id of -1 means the new creature was not taken up, so it is deleted here before anything
    // refers to it.
    if (creature->m_id == -1) {
        delete creature;
        return ACTION_INTERRUPTABLE;
    }
    creature->SetResRef(resRef);
    creature->m_baseStats.m_hitPoints = m_baseStats.m_hitPoints;
    // The hit points come from the old form, so the dead flag has to follow them. It must be set
    // before the list is chosen below, which sends a corpse that can lie down to the back.
    if (creature->m_baseStats.m_hitPoints <= 0) creature->m_baseStats.m_generalState |= STATE_DEAD;
    if (m_pArea != nullptr) {
        uint8_t list = creature->m_animation != nullptr ? creature->m_animation->GetListType() : LIST_FRONT;
        if ((creature->m_baseStats.m_generalState & STATE_DEAD) != 0 && creature->m_animation != nullptr &&
            creature->m_animation->CanLieDown())
            list = LIST_BACK;
        creature->AddToArea(m_pArea, m_pos, 0, list);
        // The script name may fill its whole array without a closing zero. The buffer is one
        // longer and starts zeroed, so the copy always ends properly.
        char scriptName[sizeof(creature->m_scriptName) + 1] = {};
        for (size_t i = 0; i < sizeof(creature->m_scriptName) && creature->m_scriptName[i] != '\0'; ++i)
            scriptName[i] = creature->m_scriptName[i];
        m_pArea->AddNamedObject(CString(scriptName), creature->m_id);
    }
    for (POSITION pos = m_timedEffects.GetHeadPosition(); pos != nullptr;) {
        CGameEffect* effect = m_timedEffects.GetNext(pos);
        // Each creature gets effect objects of its own; sharing the pointers would leave two lists
        // holding the same effect.
        if (effect != nullptr) creature->m_timedEffects.AddTail(effect->Copy());
    }
    if (m_curAction.m_actionId != CAIAction::CHANGEANIMATIONNOEFFECT) {
        for (const int32_t visual : CHANGE_VISUALS)
            if (CMessageAddEffect* message = PermanentEffect(*this, OPCODE_VISUAL_SPELL_HIT, visual, creature->m_id))
                Post(message);
    }
    return ACTION_DONE;
}

int16_t CGameSprite::PolymorphCopy(CGameSprite* target) {
    if (target == nullptr) return ACTION_ERROR;
    // Equipment comes off before the looks change and goes back on after the new animation stands,
    // so that it is put on the new form.
    UnequipAll(1);
    // Action 285, or a target without an animation, takes the type from the target's base stats.
    // Otherwise the type it shows at the moment is used, which may differ.
    const uint16_t animation = m_curAction.m_actionId == POLYMORPH_OWN_ANIMATION || target->m_animation == nullptr
                                   ? static_cast<uint16_t>(target->m_baseStats.m_animationType)
                                   : target->m_animation->m_animationID;
    m_baseStats.m_animationType = animation;
    delete m_animation;
    m_animation = CGameAnimationType::SetAnimationType(animation, target->m_baseStats.m_colors,
                                                       static_cast<uint16_t>(target->m_nDirection));
    m_displayName = target->GetName(0);
    m_baseStats.m_name = target->GetNameRef();
    m_baseStats.m_apparentName = target->GetNameRef();
    EquipAll(1);
    Post(new CMessageAnimationChange(animation, m_id, m_id));
    Post(new CMessageColorChange(m_baseStats.m_colors, 1, m_id, m_id));
    return ACTION_DONE;
}
