// The creature's voice: a slot's line spoken on its voice channel (flat or at its position), the
// line in the message log, the verbal length, a fixed entry spoken or floated over its head, the
// custom voice's files standing in for missing sounds, the cached common lines, and the channels
// of its movement sounds.
#include <SDL_log.h>

#include <algorithm>

#include "app/Quorin.h"
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "core/QuDimm.h"
#include "creature/objcreature.h"
#include "fx/cgametext.h"
#include "game/vangame.h"
#include "object/cgameobjectarray.h"
#include "screens/vanscreenworld.h"

namespace {

// Chooses and plays what a creature says. PlaySound turns a slot into one line and a route, with
// rotation counters, options and time-outs deciding whether anything is said, and SpeakLine then
// plays it on m_sndVoice and logs its text. VerbalConstant takes a fixed entry instead of a slot
// and can float the text overhead. Both paths let UseSecondarySound replace a missing sound and
// both set m_nVerbalLength. Lines come fresh from the string table or from the m_pCommonStrings
// cache, which is filled on first use.
CScreenWorld* World() { return g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pEngineWorld : nullptr; }

constexpr int SOUND_TYPE_WAV = 4;
// The input modes in which spoken lines stay out of the message log.
constexpr uint32_t INPUT_MODE_NO_LOG_A = 0x182;
constexpr uint32_t INPUT_MODE_NO_LOG_B = 0x502;
// The option bit that lets spoken lines into the message log.
constexpr uint32_t EFFECT_TEXT_VERBAL = 0x20;
// The attack-sound switch among the automatic speed adjustment's states.
constexpr int AUTOMATED_ATTACK_SOUNDS = 10;
// A line of existence is heard within this squared distance of the view's centre.
constexpr int64_t EXISTANCE_RANGE_SQUARED = 0x100000;
// The milliseconds of sound per tick of verbal length.
constexpr unsigned VERBAL_MS_PER_TICK = 66;

// A valid name is not enough; the resource behind it must be there as well.
bool HasSound(const STR_RES& line) { return line.cSound.GetResRef().IsValid() && line.cSound.GetRes() != nullptr; }

} // namespace

// The custom voice only fills gaps: it needs a prefix and a line without a sound of its own. A
// null line counts as one without sound.
bool CGameSprite::ShouldUseSecondarySound(const STR_RES* line) const {
    if (m_secondarySoundPrefix.IsEmpty()) return false;
    return line == nullptr || !HasSound(*line);
}

// Builds a file name from the creature's prefix and the table's suffix for this entry, and puts it
// into the line if such a sound exists. On false the line is unchanged.
bool CGameSprite::UseSecondarySound(STR_RES& line, int entry, bool clearText) const {
    const CVanGame* game = Game();
    if (game == nullptr || entry < 0 || entry >= SOUND_SLOTS || !ShouldUseSecondarySound(&line)) return false;
    CString suffix;
    game->m_ruleTables.GetCustomSound(suffix, static_cast<unsigned char>(entry));
    // Blanks around the suffix would count towards the name's length and spoil the match.
    suffix.TrimLeft();
    suffix.TrimRight();
    const CString name = m_secondarySoundPrefix + suffix;
    // A resource name holds 8 characters at most: a prefix of 6 with a suffix of 2 fits, a suffix
    // of 3 does not.
    if (name.GetLength() > 8 || !dimmResourceExists(name, SOUND_TYPE_WAV)) return false;
    line.cSound.SetResRef(CResRef(name), 1, 1);
    if (clearText) line.szText = CString();
    return true;
}

// The entry is clamped into the array, so a reference can be returned for any number. Entries
// outside the three cached slots are blank lines.
STR_RES& CGameSprite::CommonString(int entry) {
    if (m_pCommonStrings == nullptr) FetchCommonStrings();
    return m_pCommonStrings[std::clamp(entry, 0, SOUND_SLOTS - 1)];
}

void CGameSprite::FetchCommonStrings() {
    // The array is allocated even when nothing can be fetched, because CommonString reads from it
    // straight afterwards. A repeated call reuses it and refreshes the entries.
    if (m_pCommonStrings == nullptr) m_pCommonStrings = std::make_unique<STR_RES[]>(SOUND_SLOTS);
    if (g_pKorvanQuorin == nullptr) return;
    for (const uint8_t slot : {SOUND_DAMAGE, SOUND_DAMAGE2, SOUND_SELECT_COMMON}) {
        const CVanGame* game = Game();
        if (game == nullptr) return;
        int32_t first = game->m_ruleTables.m_speechFirst[slot];
        int32_t count = game->m_ruleTables.m_speechCount[slot];
        // A negative start or count in the table is treated as an empty slot.
        if (first < 0 || count < 0) first = count = 0;
        // Only entries inside the voice set are cached: the table may name more.
        const int64_t end = static_cast<int64_t>(first) + count;
        for (int32_t entry = std::max(first, 0); entry < end && entry < SOUND_SLOTS; ++entry) {
            // Reset first, so a failed fetch leaves a blank line and not the previous one.
            m_pCommonStrings[entry] = STR_RES();
            g_pKorvanQuorin->m_cTlkTable.Fetch(m_baseStats.m_speech[entry], m_pCommonStrings[entry], 1);
        }
    }
}

// The area goes to the sounds as a number taken at the moment of the call. A later change of
// m_pArea does not reach them until this runs again.
void CGameSprite::SetFootstepChannel() {
    const auto area = reinterpret_cast<unsigned long>(m_pArea);
    const int walk = IsPartyMember() ? SOUND_CHANNEL_WALK_PARTY : SOUND_CHANNEL_WALK;
    for (CSound& step : m_stepSounds)
        step.SetChannel(walk, area);
    m_sndReady.SetChannel(walk, area);
    m_armorSound.SetChannel(SOUND_CHANNEL_ARMOR, area);
    m_sndDeath.SetChannel(SOUND_CHANNEL_DEATH, area);
}

void CGameSprite::InitializeWalkingSound() {
    m_nStepSound = 0;
    m_nSteps = 0;
    int16_t terrain = 0;
    // The ground under the creature's feet picks the step sound; without an area terrain 0 is
    // used.
    if (m_pArea != nullptr) terrain = m_pArea->m_searchBitmap.GetTerrain(CellOf(m_pos));
    char buffer[CGameAnimationType::SOUND_NAME_SIZE] = {};
    const char* walk = m_animation != nullptr ? m_animation->GetSndWalk(buffer, terrain) : nullptr;
    // The returned name may point into the local buffer, so it is copied into a CString before the
    // function ends.
    m_stepSoundNames[0] = walk != nullptr ? CString(walk) : CString();
    if (!m_stepSoundNames[0].IsEmpty()) m_stepSounds[0].SetResRef(CResRef(m_stepSoundNames[0]), 1, 1);
}

namespace {

// How one line of a slot is played: its channel, whether the creature's area goes with it, and
// whether it plays flat whatever the creature.
struct VoiceRoute {
    int channel;
    bool withArea;
    bool common;
};

} // namespace

// Works in three stages: general refusals, then the switch that picks a line and its route, then
// SpeakLine. A case that returns says nothing and logs nothing, while a case that breaks has a
// line ready. force overrides the frequency options of the select and action lines, though not
// CanSpeak.
void CGameSprite::PlaySound(uint8_t slot, int showText, int setLength, int force) {
    // Recorded before any check, so a slot that ends up silent is still noted as the last one
    // asked for.
    m_nLastVoice = slot;
    m_playedSounds.push_back(slot);
    if (slot > LAST_VOICE_SLOT || g_pKorvanQuorin == nullptr) return;
    CVanGame* game = Game();
    if (game == nullptr) return;
    const int v = GetChannel();
    const bool stranger = v == SOUND_CHANNEL_STRANGER;
    uint32_t reason = 0;
    // The flag tells CanSpeak that this is a dying line, which it may judge differently from
    // ordinary speech.
    if (!CanSpeak(slot == SOUND_DYING, reason)) return;
    const CGameOptions& options = game->m_options;
    // A draw only where there is a choice: one line needs no dice.
    const auto random = [](int n) {
        // Scales a 15-bit draw to 0 up to n - 1. For n = 5 a draw of 16384 gives 81920 >> 15 = 2,
        // and the highest draw, 32767, gives 4.
        return n <= 1 ? 0 : static_cast<int>((static_cast<int64_t>(Random() & 0x7FFF) * n) >> 15);
    };

    // The routes of the table: the select lines, the hurt lines, the positional voice.
    const VoiceRoute selectRoute =
        stranger ? VoiceRoute{SOUND_CHANNEL_STRANGER_SELECT, true, false} : VoiceRoute{v, false, true};
    // Without the area SpeakLine gets 0 and plays the line flat, so only strangers are heard from
    // where they stand.
    const VoiceRoute hurtRoute =
        stranger ? VoiceRoute{SOUND_CHANNEL_STRANGER, true, false} : VoiceRoute{v, false, false};
    const VoiceRoute voiceRoute{v, true, false};

    // Holds a line fetched for this call. The pointer below refers either to it or to an entry of
    // the shared cache.
    STR_RES fresh;
    STR_RES* line = nullptr;
    int entry = -1;
    VoiceRoute route = voiceRoute;
    // An entry out of range leaves a blank line here, never a null pointer.
    const auto fetch = [&](int e) {
        entry = e;
        fresh = STR_RES();
        if (e >= 0 && e < SOUND_SLOTS) g_pKorvanQuorin->m_cTlkTable.Fetch(m_baseStats.m_speech[e], fresh, 1);
        line = &fresh;
    };
    // Hands out the cache entry itself and not a copy, so the channel and any substitute sound
    // that SpeakLine sets stay in the cache. An entry out of range gives null, which is tested
    // before speaking.
    const auto cached = [&](int e) {
        entry = e;
        line = e >= 0 && e < SOUND_SLOTS ? &CommonString(e) : nullptr;
    };
    // Random in one slot; false for an empty one.
    const auto inSlot = [&](uint8_t s) {
        int32_t first = 0;
        const int n = GetNumSounds(s, first);
        if (n == 0) return false;
        fetch(first + random(n));
        return true;
    };
    // Random over two slots; false when both are empty.
    const auto overPair = [&](uint8_t a, uint8_t b, bool fromCache) {
        int32_t firstA = 0;
        int32_t firstB = 0;
        const int na = GetNumSounds(a, firstA);
        const int nb = GetNumSounds(b, firstB);
        if (na + nb == 0) return false;
        // One draw over both slots together gives each line the same weight, however the lines are
        // split. With 2 lines in a and 3 in b, a draw of 3 means the second line of b.
        const int r = random(na + nb);
        const int e = r < na ? firstA + r : firstB + (r - na);
        if (fromCache)
            cached(e);
        else
            fetch(e);
        return true;
    };
    // The cached common select line in rotation (first(21) alone when the slot is empty).
    const auto commonSelect = [&]() {
        int32_t first = 0;
        const int n = GetNumSounds(SOUND_SELECT_COMMON, first);
        // The double remainder keeps the position from going negative: index -1 with 3 lines gives
        // -1 + 3 = 2.
        cached(n > 0 ? first + ((m_nSelectIndex % n) + n) % n : first);
    };
    // The animation's own selection sound stands in for a missing select line.
    const auto animationSelect = [&]() {
        if (m_animation == nullptr) return;
        m_animation->PickSound(CGameAnimationType::SOUND_LIST_SELECT);
        if (CQuorin::ENGINE_MODE == 1)
            m_animation->m_sequenceSounds[CGameAnimationType::SOUND_LIST_SELECT].PlaySound(-1, this);
        else
            m_animation->PlaySound(m_nSequence, this);
    };

    switch (slot) {
    case SOUND_INITIAL_MEETING: {
        route = selectRoute;
        const bool picked = inSlot(SOUND_INITIAL_MEETING);
        // The order of the test matters: line is still null when the slot was empty. The common
        // select lines step in both for an empty slot and for a line without sound.
        if (!picked || !HasSound(*line)) {
            commonSelect();
            ++m_nSelectIndex;
        }
        break;
    }
    case SOUND_MORALE:
    case SOUND_DYING:
    case SOUND_HURT: {
        route = hurtRoute;
        const uint8_t second = slot == SOUND_MORALE ? SOUND_MORALE2 : slot == SOUND_DYING ? SOUND_DYING2 : SOUND_HURT2;
        // An empty pair ends the call silently, as these lines have no substitute.
        if (!overPair(slot, second, false)) return;
        break;
    }
    case SOUND_UNHAPPY_BREAKING_POINT:
        route = hurtRoute;
        if (!inSlot(slot)) return;
        break;
    case SOUND_LEADER:
    case SOUND_TIRED:
    case SOUND_BORED:
    case SOUND_REACT_TO_DIE_GENERAL: {
        const uint8_t second = slot == SOUND_LEADER  ? SOUND_LEADER2
                               : slot == SOUND_TIRED ? SOUND_TIRED2
                               : slot == SOUND_BORED ? SOUND_BORED2
                                                     : SOUND_REACT_TO_DIE_GENERAL2;
        if (!overPair(slot, second, false)) return;
        break;
    }
    case SOUND_BATTLE_CRY: {
        if (stranger) {
            CScreenWorld* world = World();
            if (world != nullptr) {
                // The time-out belongs to the world screen and is shared by all strangers, so a
                // crowd does not shout all at once.
                if (world->m_nBattleCryTimeOut > 0) return;
                world->m_nBattleCryTimeOut = CScreenWorld::BATTLECRYTIMEOUT;
            }
        }
        if (options.m_automatedState[AUTOMATED_ATTACK_SOUNDS] == 0 || options.m_nAttackSounds == 0) return;
        if (!inSlot(SOUND_BATTLE_CRY)) {
            // With no recorded cry the animation's own sound is played directly. There is no line,
            // so SpeakLine and the log are passed over.
            if (m_animation != nullptr) {
                m_animation->PickSound(CGameAnimationType::SOUND_LIST_BATTLE_CRY);
                m_animation->m_sequenceSounds[CGameAnimationType::SOUND_LIST_BATTLE_CRY].PlaySound(-1, this);
            }
            return;
        }
        break;
    }
    case SOUND_ATTACK:
        // The dead zone spaces out attack lines; while it is above 0 further ones are dropped.
        if (m_nAttackSoundDeadZone > 0) return;
        m_nAttackSoundDeadZone = ATTACK_SOUND_COOLDOWN;
        if (!inSlot(SOUND_ATTACK)) return;
        break;
    case SOUND_DAMAGE:
        route = hurtRoute;
        // Read from the cache, which FetchCommonStrings fills for both damage slots.
        if (!overPair(SOUND_DAMAGE, SOUND_DAMAGE2, true)) return;
        break;
    case SOUND_SELECT: {
        route = selectRoute;
        const uint32_t frequency = options.m_nSelectionSoundsFrequency;
        // At frequency 3 a selection is always answered, at 2 about one time in five, and at lower
        // settings only when forced.
        const bool gate = frequency == 3 || (frequency == 2 && (random(5) == 0 || force != 0)) || force != 0;
        if (!gate) return;
        bool spoken = false;
        // After more than SOUNDS_COMMON_TO_RARE_RATIO common lines the rare ones take over.
        if (m_nSelectionsSinceRare > SOUNDS_COMMON_TO_RARE_RATIO) {
            int32_t firstA = 0;
            int32_t firstB = 0;
            const int na = CQuorin::ENGINE_MODE == 1 ? 0 : GetNumSounds(SOUND_SELECT_RARE, firstA);
            const int nb = GetNumSounds(SOUND_SELECT_RARE2, firstB);
            if (na + nb > 0) {
                const int j = ((m_nRareIndex % (na + nb)) + (na + nb)) % (na + nb);
                fetch(j < na ? firstA + j : firstB + (j - na));
                // The counter of common lines is left alone until the last rare line has been
                // used, so the rare lines follow one another. With 3 of them and the index at 0,
                // the next three spoken selections are rare, and then both counters start again.
                if (++m_nRareIndex >= na + nb) m_nSelectionsSinceRare = m_nRareIndex = 0;
                spoken = true;
            } else {
                m_nSelectionsSinceRare = m_nRareIndex = 0;
            }
        }
        if (!spoken) {
            commonSelect();
            // A common line without sound gives way to the animation's sound. Neither counter
            // moves, since no line was spoken.
            if (line == nullptr || !HasSound(*line)) {
                animationSelect();
                return;
            }
            ++m_nSelectIndex;
            ++m_nSelectionsSinceRare;
        }
        break;
    }
    case SOUND_SELECT_COMMON:
        route = selectRoute;
        if (!overPair(SOUND_SELECT_COMMON, SOUND_SELECT_COMMON2, false)) return;
        break;
    case SOUND_SELECT_ACTION: {
        const uint32_t frequency = options.m_nCommandSoundsFrequency;
        // At frequency 2 a command is answered only while m_bSelectSoundPending is set. It is
        // cleared below, so several orders in a row get one reply.
        const bool gate = frequency == 3 || force != 0 || (frequency == 2 && m_bSelectSoundPending != 0);
        if (!gate) return;
        if (CQuorin::ENGINE_MODE != 1) {
            route = voiceRoute;
            if (!overPair(SOUND_SELECT_ACTION, SOUND_SELECT_ACTION2, false)) return;
        } else {
            route = selectRoute;
            int32_t firstRare = 0;
            const int rare = GetNumSounds(SOUND_SELECT_RARE, firstRare);
            // In this mode a rare line is drawn at random once enough ordinary action lines have
            // gone by.
            if (m_nActionsSinceRare > SOUNDS_COMMON_TO_RARE_RATIO && rare > 0) {
                fetch(firstRare + random(rare));
                m_nActionsSinceRare = 0;
            } else {
                // With no rare lines the count is kept from running on, as it could never be used
                // up.
                if (rare == 0) m_nActionsSinceRare = 0;
                int32_t firstA = 0;
                int32_t firstB = 0;
                const int na = GetNumSounds(SOUND_SELECT_ACTION, firstA);
                const int nb = GetNumSounds(SOUND_SELECT_ACTION2, firstB);
                // Both slots empty: nothing to rotate over, nothing said.
                if (na + nb == 0) return;
                const int j = ((m_nActionIndex % (na + nb)) + (na + nb)) % (na + nb);
                fetch(j < na ? firstA + j : firstB + (j - na));
                ++m_nActionIndex;
                ++m_nActionsSinceRare;
            }
        }
        // Reached only when a line was picked. An action line also ends the run of selections, so
        // the count towards the rare select lines starts from 0.
        m_bSelectSoundPending = 0;
        m_nSelectionsSinceRare = 0;
        break;
    }
    case SOUND_SELECT_RARE:
        route = selectRoute;
        if (!inSlot(SOUND_SELECT_RARE)) return;
        break;
    case SOUND_INTERACTION:
        // The area goes along, but the last value makes the line play flat for any creature.
        route = VoiceRoute{v, true, true};
        if (!inSlot(SOUND_INTERACTION)) return;
        break;
    case SOUND_EXISTANCE: {
        route = hurtRoute;
        const CGameArea* visible = game->GetVisibleArea();
        // Heard only in the area now on view; elsewhere the view's position would mean nothing for
        // the distance.
        if (m_pArea == nullptr || m_pArea != visible) return;
        const CVantorix& view = m_pArea->m_cVantorix;
        const int64_t cx = view.m_ptCurrentPosition.x + view.m_rectViewPort.Width() / 2;
        const int64_t cy = view.m_ptCurrentPosition.y + view.m_rectViewPort.Height() / 2;
        const int64_t dx = m_pos.x - cx;
        const int64_t dy = m_pos.y - cy;
        // The limit is 1024 squared. Offsets of 600 and 800 give 1,000,000 and are heard, while
        // 800 and 800 give 1,280,000 and are not.
        if (dx * dx + dy * dy > EXISTANCE_RANGE_SQUARED) return;
        if (!inSlot(SOUND_EXISTANCE)) return;
        break;
    }
    default:
        if (!inSlot(slot)) return;
        break;
    }
    if (line == nullptr) return;
    SpeakLine(*line, entry, route.channel, route.withArea, route.common, showText, setLength);
}

// Plays the line if it has a sound and logs it if showText is set; the two are independent, so a
// silent line can still be written out. The line may be a cache entry and is changed in place.
void CGameSprite::SpeakLine(STR_RES& line, int entry, int channel, bool withArea, bool common, int showText,
                            int setLength) {
    const auto area = withArea ? reinterpret_cast<unsigned long>(m_pArea) : 0UL;
    line.cSound.SetChannel(channel, area);
    if (UseSecondarySound(line, entry, false)) line.cSound.SetChannel(channel, area);
    const bool sounds = HasSound(line);
    if (sounds) {
        // A line that is already sounding is left to finish and is not started again, and the
        // verbal length stays as it was.
        const bool same = m_sndVoice.IsSoundPlaying() != 0 && m_sndVoice.GetResRef() == line.cSound.GetResRef();
        if (!same) {
            m_sndVoice.Stop();
            m_sndVoice.SetResRef(line.cSound.GetResRef(), 1, 1);
            m_sndVoice.SetChannel(channel, area);
            const unsigned ms = m_sndVoice.GetPlayTime();
            // A looping sound is not released to play itself out, so it stays under the control of
            // m_sndVoice.
            if (m_sndVoice.GetLooping() == 0) m_sndVoice.SetFireForget(1);
            // The player's own creatures, common lines and lines without an area play flat; the
            // rest sound from the creature's position.
            const bool flat = m_typeAI.m_enemyAlly == CAIObjectType::EA_PC || common || area == 0;
            const int started = flat ? m_sndVoice.Play(0) : m_sndVoice.Play(m_pos.x, m_pos.y, 0, 0);
            // Set only when playback really started. A sound of 3300 ms gives 3300 / 66 = 50
            // ticks, cut to STANDARD_VERBAL_CONSTANT_LENGTH if that is lower.
            if (started != 0 && setLength != 0)
                m_nVerbalLength =
                    std::min<int32_t>(static_cast<int32_t>(ms / VERBAL_MS_PER_TICK), STANDARD_VERBAL_CONSTANT_LENGTH);
        }
    }
    if (showText != 0) LogVerbalLine(line, sounds, 1);
}

void CGameSprite::LogVerbalLine(const STR_RES& line, bool sounds, int flag) {
    const CVanGame* game = Game();
    CScreenWorld* world = World();
    if (game == nullptr || world == nullptr) return;
    // The trimmed copy serves only to detect blank text; the line is shown as it was stored.
    CString text = line.szText;
    text.TrimLeft();
    if (text.IsEmpty()) return;
    // With verbal text switched off a line that was heard needs no log entry, but one without
    // sound is still considered, as the player would otherwise miss it.
    if (game->m_options.m_displayVerbalText == 0 && sounds) return;
    if ((game->m_options.m_nEffectTextLevel & EFFECT_TEXT_VERBAL) == 0) return;
    const uint32_t mode = game->m_cGameSave.m_inputMode;
    if (mode == INPUT_MODE_NO_LOG_A || mode == INPUT_MODE_NO_LOG_B) return;
    const uint32_t textColor = m_typeAI.m_enemyAlly == CAIObjectType::EA_PC ? VERBAL_TEXT_COLOR_PC : VERBAL_TEXT_COLOR;
    world->ShowDialogLine(GetName(0), line.szText, GetNameColor(), textColor, -1, 0, 0, flag);
}

// Speaks one given entry with no draw, rotation or frequency option. Unlike SpeakLine it sets the
// verbal length whenever playback starts, and its text can go to the log, over the creature's
// head, or both.
void CGameSprite::VerbalConstant(int entry, int overhead) {
    if (entry < 0 || entry >= SOUND_SLOTS || g_pKorvanQuorin == nullptr) return;
    CVanGame* game = Game();
    if (game == nullptr) return;
    int32_t firstDying = 0;
    const int dyingCount = GetNumSounds(SOUND_DYING, firstDying);
    uint32_t reason = 0;
    // An entry within the dying slot's range is announced as a dying line. With a first entry of
    // 30 and a count of 2, entries 30 and 31 qualify. The sum is made in 64 bits so that it cannot
    // overflow.
    if (!CanSpeak(entry >= firstDying && entry < static_cast<int64_t>(firstDying) + dyingCount, reason)) return;
    STR_RES line;
    g_pKorvanQuorin->m_cTlkTable.Fetch(m_baseStats.m_speech[entry], line, 1);
    const int channel = GetChannel();
    const auto area = reinterpret_cast<unsigned long>(m_pArea);
    line.cSound.SetChannel(channel, area);
    // A substitute sound clears the text as well, because the stored words belong to another
    // recording. The empty text then ends the function before logging or floating.
    UseSecondarySound(line, entry, true);
    const bool sounds = HasSound(line);
    if (sounds) {
        const bool same = m_sndVoice.IsSoundPlaying() != 0 && m_sndVoice.GetResRef() == line.cSound.GetResRef();
        if (!same) {
            m_sndVoice.Stop();
            m_sndVoice.SetResRef(line.cSound.GetResRef(), 1, 1);
            m_sndVoice.SetChannel(channel, area);
            const unsigned ms = m_sndVoice.GetPlayTime();
            if (m_sndVoice.GetLooping() == 0) m_sndVoice.SetFireForget(1);
            const bool flat = m_typeAI.m_enemyAlly == CAIObjectType::EA_PC || area == 0;
            const int started = flat ? m_sndVoice.Play(0) : m_sndVoice.Play(m_pos.x, m_pos.y, 0, 0);
            if (started != 0)
                m_nVerbalLength =
                    std::min<int32_t>(static_cast<int32_t>(ms / VERBAL_MS_PER_TICK), STANDARD_VERBAL_CONSTANT_LENGTH);
        }
    }
    CString trimmed = line.szText;
    trimmed.TrimLeft();
    if (trimmed.IsEmpty()) return;
    if (game->m_options.m_displayVerbalText == 0 && sounds) return;
    // A line meant for the log goes there directly. One floated overhead is logged too only if the
    // option for duplicates is on.
    if (overhead == 0 || game->m_options.m_bDuplicateFloatingText != 0) LogVerbalLine(line, sounds, 0);
    if (overhead == 0) return;
    // Starts from the creature's own height and adds the top of the animation's rectangle, so the
    // text follows the size of the figure. Without an animation the creature's height alone is
    // used.
    int height = m_posZ;
    if (m_animation != nullptr) {
        CRect fx;
        CPoint reference;
        m_animation->CalculateFxRect(fx, reference, m_posZ);
        height += fx.top;
    }
    CGameText::ShowFor(*this, m_pos, height, VERBAL_FLOAT_DURATION, VERBAL_FLOAT_FADE, line.szText, 0, false, this);
}
