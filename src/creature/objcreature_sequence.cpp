// The one door through which a creature's body changes sequence: the armour, death and ready
// sounds it starts and stops, the swing an attack shows, the damage indication, the facing snap;
// and the fitting of an attack sequence from another machine to the weapon held here.
#include <cstdint>

#include "animation/objanimation.h"
#include "animation/objanimationmonster.h"
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "creature/citem.h"
#include "creature/objcreature.h"
#include "fx/csequencesound.h"
#include "game/vangame.h"

namespace {

// Channels of the armour rattle, the death cry and the ready loop.
constexpr int ARMOR_CHANNEL = 20;
constexpr int DEATH_CHANNEL = 15;
// The party channel is for a creature that has a portrait number; SetSequence picks it when
// GetCharacterPortraitNum gives something other than -1.
constexpr int READY_CHANNEL_PARTY = 18;
constexpr int READY_CHANNEL_OTHER = 19;
// The attack type of a ranged ability (byte 0 of the record).
constexpr uint8_t ABILITY_RANGED = 2;
// The cumulative swing percentages: six words from this offset.
constexpr int SWING_PERCENTAGES = 0x2C;

// Reads two bytes low byte first: bytes 0x2C, 0x01 give 300. Both offset and offset + 1 must lie
// inside the record.
uint16_t Word(const Item_ability_st& ability, int offset) {
    return static_cast<uint16_t>(ability.m_bytes[offset] | (ability.m_bytes[offset + 1] << 8));
}

// Sequences that end the ready loop; on a change to one not listed here, SetSequence starts the
// loop or leaves it running.
bool StopsReady(int16_t sequence) {
    return sequence == CGameSprite::SEQ_AWAKE || sequence == CGameSprite::SEQ_DIE ||
           sequence == CGameSprite::SEQ_TWITCH || sequence == CGameSprite::SEQ_WALK ||
           sequence == CGameSprite::SEQ_SLEEP;
}

} // namespace

// Maps a roll to a swing by adding up the ability's six shares until the sum passes r. With shares
// 30, 30, 40 a roll of 45 fails at 30 and passes at 60, giving the backslash. The last three
// shares all show the plain attack. If the shares add up to r or less, as when all are zero, the
// result is SEQ_READY.
int16_t CGameSprite::SwingFor(int r, const Item_ability_st& ability) {
    static constexpr int16_t SWINGS[6] = {SEQ_ATTACK_SLASH, SEQ_ATTACK_BACKSLASH, SEQ_ATTACK_JAB,
                                          SEQ_ATTACK,       SEQ_ATTACK,           SEQ_ATTACK};
    int sum = 0;
    for (int i = 0; i < 6; ++i) {
        sum += Word(ability, SWING_PERCENTAGES + 2 * i);
        if (r < sum) return SWINGS[i];
    }
    return SEQ_READY;
}

// Null when the selected slot is out of range or empty, so callers must be ready for it. The item
// is demanded before its ability is asked for.
const Item_ability_st* CGameSprite::SequenceWeaponAbility() {
    const uint8_t slot = m_equipment.m_selectedWeapon;
    CItem* weapon = slot < CGameSpriteEquipment::SLOTS ? m_equipment.m_items[slot] : nullptr;
    if (weapon == nullptr) return nullptr;
    weapon->Demand();
    return weapon->GetAbility(m_equipment.m_selectedWeaponAbility);
}

// Silence mutes any creature, and the combat option mutes any creature in an area whose combat
// counter is above zero. The footstep option mutes only those with a portrait; others are still
// heard.
bool CGameSprite::MovementSoundsAllowed() {
    if ((GetActiveStats().GetGeneralState() & STATE_SILENCED) != 0) return false;
    const CVanGame* game = Game();
    if (game == nullptr) return true;
    if (m_pArea != nullptr && game->m_options.m_bDisableFootStepsDuringCombat != 0 && m_pArea->m_combatCounter > 0)
        return false;
    return game->GetCharacterPortraitNum(m_id) == -1 || game->m_options.m_soundFootStepsOn != 0;
}

void CGameSprite::SetSequence(int16_t sequence) {
    // SEQ_READY passes even when already shown, so the animation is set again; changes is then
    // false, and no armour or death sound starts.
    if (sequence == m_nSequence && sequence != SEQ_READY) return;
    const uint32_t state = GetActiveStats().GetGeneralState();
    // A frozen or petrified creature keeps its present sequence. Only one that has none yet (-1)
    // is given SEQ_DIE.
    if ((state & (STATE_FROZEN | STATE_PETRIFIED)) != 0) {
        if (m_nSequence == -1) m_nSequence = SEQ_DIE;
        return;
    }
    if (m_animation == nullptr) {
        m_nSequence = sequence;
        return;
    }
    CVanGame* game = Game();
    // Taken before m_nSequence is overwritten at the end; the sound steps below depend on the old
    // value.
    const bool changes = sequence != m_nSequence;
    const bool inView = game != nullptr && m_pArea != nullptr && game->GetVisibleArea() == m_pArea;
    const bool allowed = MovementSoundsAllowed();
    const auto area = reinterpret_cast<uintptr_t>(m_pArea);
    char buffer[CGameAnimationType::SOUND_NAME_SIZE] = {};

    if (allowed && changes && inView) {
        m_armorSound.Stop();
        const char* name = m_animation->GetSndArmor(buffer);
        if (name != nullptr && name[0] != '\0') {
            m_armorSound.SetResRef(CResRef(name), 1, 1);
            m_armorSound.SetChannel(ARMOR_CHANNEL, area);
            m_armorSound.SetPriority(static_cast<uint8_t>(ListenerPriority()));
            m_armorSound.Play(m_pos.x, m_pos.y, m_posZ, 0);
        }
    }

    // This tests silence alone and not allowed, so the footstep and combat options do not mute a
    // fall. A fall list on the animation takes precedence over the single death sound, which is
    // not restarted while it plays.
    if ((state & STATE_SILENCED) == 0 && changes && (sequence == SEQ_DIE || sequence == SEQ_SLEEP) && inView) {
        CSequenceSoundList& fall = m_animation->m_sequenceSounds[CGameAnimationType::SOUND_LIST_FALL];
        if (!fall.IsEmpty()) {
            m_animation->PickSound(CGameAnimationType::SOUND_LIST_FALL);
            fall.PlaySound(-1, this);
        } else if (!m_sndDeath.IsSoundPlaying()) {
            const char* name = m_animation->GetSndDeath(buffer);
            if (name != nullptr && name[0] != '\0') {
                m_sndDeath.SetResRef(CResRef(name), 1, 1);
                m_sndDeath.SetChannel(DEATH_CHANNEL, area);
                m_sndDeath.SetPriority(static_cast<uint8_t>(ListenerPriority()));
                m_sndDeath.Play(m_pos.x, m_pos.y, m_posZ, 0);
            }
        }
    }

    // Unlike the armour sound, the loop does not need the area to be the visible one, and it is
    // stopped here even when the sequence stays the same.
    if (!allowed) {
        m_sndReady.Stop();
    } else if (changes && m_pArea != nullptr) {
        if (StopsReady(sequence)) {
            m_sndReady.Stop();
        } else {
            const char* name = m_animation->GetSndReady(buffer);
            const bool empty = name == nullptr || name[0] == '\0';
            const bool playing = m_sndReady.IsSoundPlaying();
            // A loop already playing is left alone when the animation still names a ready sound,
            // so going from one ready sequence to another does not restart it.
            if (playing && empty) {
                m_sndReady.Stop();
            } else if (!playing && !empty) {
                m_sndReady.SetResRef(CResRef(name), 1, 1);
                m_sndReady.SetLoopingFlag(1);
                const bool party = game != nullptr && game->GetCharacterPortraitNum(m_id) != -1;
                m_sndReady.SetChannel(party ? READY_CHANNEL_PARTY : READY_CHANNEL_OTHER, area);
                m_sndReady.Play(m_pos.x, m_pos.y, m_posZ, 0);
            }
        }
    }

    // Outside walking the low bit is dropped, so facing 7 becomes 6; a walk keeps odd facings.
    const int16_t facing = sequence == SEQ_WALK ? m_nDirection : static_cast<int16_t>(m_nDirection & ~1);
    int16_t shown = sequence;
    if (sequence == SEQ_TWITCH) {
        m_nTwitches = 0;
    } else if (sequence == SEQ_DAMAGE) {
        m_bDamageIndicator = 1;
        m_nDamageIndicatorTop = DAMAGE_INDICATOR_TICKS;
        m_nDamageIndicatorBottom = DAMAGE_INDICATOR_TICKS;
        if (game != nullptr) game->UpdatePortrait(static_cast<short>(game->GetCharacterPortraitNum(m_id)), 1);
    } else if (sequence == SEQ_ATTACK) {
        const Item_ability_st* ability = SequenceWeaponAbility();
        if (m_equipment.m_selectedWeapon >= CGameSpriteEquipment::SLOTS ||
            m_equipment.m_items[m_equipment.m_selectedWeapon] == nullptr)
            SelectWeaponAbility(10, 0, 0, 1);
        // The ability was read before the selection moved, so an empty hand swings by
        // DEFAULT_ATTACK this time.
        if (ability == nullptr) ability = &DEFAULT_ATTACK;
        // Scales 0..32767 to 0..99: 16384 * 25 >> 13 is 50, and 32767 gives 99.
        const int r = ((Random() & 0x7FFF) * 25) >> 13;
        auto* orv = m_animation->m_animationID == ORV_ANIMATION
                        ? dynamic_cast<CGameAnimationTypeMonster*>(m_animation.m_animation)
                        : nullptr;
        if (orv != nullptr) {
            // The shoot group and split go through locals and are stored back after OrvAttack, so
            // the animation carries them to its next attack.
            int16_t group = orv->m_currentShootSequence;
            char split = orv->m_currentShootSplit;
            shown = OrvAttack(r, group, split);
            orv->SetCurrentShootSequence(group);
            orv->SetCurrentShootSplit(split);
        } else {
            shown = SwingFor(r, *ability);
        }
    }
    // The animation's answer is what is stored, and it may differ from the swing asked for. When
    // it is SEQ_ATTACK, a second pick is made for the swing itself.
    m_nSequence = m_animation->SetSequence(shown);
    m_animation->PickSound(m_nSequence);
    if (m_nSequence == SEQ_ATTACK) m_animation->PickSound(shown);
    // With no turn pending, the target is snapped along with the facing; otherwise the snap alone
    // would leave the two different. A pending turn keeps its target. The comparison must come
    // before m_nDirection changes.
    if (m_nNewDirection == m_nDirection) m_nNewDirection = facing;
    m_nDirection = facing;
}

// Only shoot and attack are adjusted. A shoot arriving for a creature that holds a melee weapon
// here becomes an attack, an attack with a ranged ability becomes a shoot, and without an ability
// either becomes SEQ_READY.
void CGameSprite::CheckSequence(uint8_t& sequence) {
    if (sequence != SEQ_SHOOT && sequence != SEQ_ATTACK) return;
    const Item_ability_st* ability = SequenceWeaponAbility();
    if (ability == nullptr) {
        sequence = static_cast<uint8_t>(SEQ_READY);
        return;
    }
    const bool ranged = ability->m_bytes[0] == ABILITY_RANGED;
    if (sequence == SEQ_SHOOT && !ranged)
        sequence = static_cast<uint8_t>(SEQ_ATTACK);
    else if (sequence == SEQ_ATTACK && ranged)
        sequence = static_cast<uint8_t>(SEQ_SHOOT);
}
