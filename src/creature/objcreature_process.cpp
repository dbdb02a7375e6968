// Steps of the creature's AI update: the arena's sides, the refresh broadcast, contingencies,
// and lying down or getting up between the area's drawing lists.
#include <cstdlib>

#include "app/Quorin.h"
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "net/cmessageai.h"
#include "net/cmessagecreature.h"

namespace {

constexpr short STAT_ARENA_SIGHT = 148;

} // namespace

// Can run again and again: sight is added or removed only where the map disagrees, and the side
// changes only from the values tested below.
void CGameSprite::ArenaSetUp() {
    CVanGame* game = Game();
    if (game == nullptr || game->m_bArenaCampaign == 0) return;
    const bool here = ControlledHere();
    if (m_pArea != nullptr) {
        CVisibilityMap& sight = m_pArea->m_visibility;
        const bool onMap = sight.IsCharacterIdOnMap(m_id);
        if (!here) {
            if (onMap) sight.RemoveCharacter(m_pos, m_id, GetVisibleTerrainTable(), m_visualRange, m_visibilityData, 1);
        } else if (!onMap &&
                   (GetActiveStats().GetAtOffset(STAT_ARENA_SIGHT) != 0 || game->GetCharacterPortraitNum(m_id) != -1)) {
            sight.AddCharacter(m_pos, m_id, GetVisibleTerrainTable(), m_visualRange, m_visibilityData);
        }
    }
    // All three records change together, so that none of them still holds the old side.
    const auto setSide = [this](uint8_t side) {
        m_typeAI.m_enemyAlly = side;
        m_liveTypeAI.m_enemyAlly = side;
        m_startTypeAI.m_enemyAlly = side;
    };
    if (!here) {
        // A creature controlled by another machine whose side lies at or below the good cutoff
        // counts as an arena player here.
        if (m_typeAI.m_enemyAlly <= CAIObjectType::EA_GOODCUTOFF) setSide(CAIObjectType::EA_ARENAPC);
        return;
    }
    if (m_typeAI.m_enemyAlly != CAIObjectType::EA_ARENAPC) return;
    // A creature of this machine still marked as an arena player gets an ordinary side again: the
    // player's side when not hosting. When hosting, a party member is told to leave the party and
    // keeps its side for now, while any other creature becomes an enemy.
    if (g_pKorvanQuorin->m_cNetwork.m_bHosting == 0) {
        setSide(CAIObjectType::EA_PC);
    } else if (game->GetCharacterPortraitNum(m_id) != -1) {
        CAIAction leave;
        leave.m_actionId = CAIAction::LEAVEPARTY;
        Post(new CMessageAddAction(leave, m_id, m_id));
    } else {
        setSide(CAIObjectType::EA_ENEMY);
    }
}

void CGameSprite::MultiplayerUpdate() {
    if (!InMultiplayerSession() || !ControlledHere()) return;
    CVanGame* game = Game();
    const bool inParty = game != nullptr && game->GetCharacterPortraitNum(m_id) != -1;
    // Unsigned values keep the remainders below from turning negative.
    const uint32_t count = static_cast<uint32_t>(m_nAIUpdateCount);
    const uint32_t id = static_cast<uint32_t>(m_id);
    const uint32_t rate = REACTION_RATE;
    // Comparing with the id spreads the updates over different steps. If the rate were 15, a party
    // member with id 32 would refresh at counts 2, 17, 32 and so on. Cutscenes use twice that
    // interval, and any other creature waits 128 times as long.
    const bool refresh = (inParty && count % rate == id % rate) ||
                         (game != nullptr && game->m_bInCutSceneMode == 1 && count % (2 * rate) == id % (2 * rate)) ||
                         count % (128 * rate) == id % (128 * rate);
    if (!refresh) return;
    if (inParty && m_nSequence != SEQ_WALK) JumpToPoint(m_pos, 0, 1, 1, 1);
    // Read before the message is made, since the test below needs the value from before it.
    const bool full = m_bFullSpriteUpdate != 0;
    Post(new CMessageSpriteUpdate(this, m_id, m_id));
    // A held, owed update must go out whole again next time.
    if (full && m_bSpriteUpdateHold != 0 && m_bSpriteUpdateOwed != 0) m_bFullSpriteUpdate = 1;
}

void CGameSprite::ContingencyCheck() {
    CVanGame* game = Game();
    // While the timer runs, a delay of 3 makes three calls return early and the fourth process the
    // list. With the timer stopped the delay neither falls nor holds the list back.
    const bool running = game != nullptr && game->m_worldTimer.m_active != 0;
    if (running && m_nContingencyDelay > 0) {
        --m_nContingencyDelay;
        return;
    }
    m_derivedStats.m_contingencyList.Process(this);
}

void CGameSprite::CheckSleeping() {
    const uint32_t state = GetActiveStats().GetGeneralState();
    const bool sleeping = (state & STATE_SLEEPING) != 0;
    const uint8_t list = GetVertListType();
    // Handles a creature that is awake and alive but still in the back list. The waking sequence
    // is posted even when a move to the front is already under way.
    if (!sleeping && (state & STATE_DEAD) == 0 && list == CGameObject::LIST_BACK) {
        if (m_bMoveToFront == 0) {
            // Asleep for the move, so that it enters the markers and the search map only once:
            // waking up puts it there.
            CDerivedStats& stats = GetActiveStats();
            stats.SetGeneralState(stats.GetGeneralState() | STATE_SLEEPING);
            MoveToFront();
            stats.SetGeneralState(stats.GetGeneralState() & ~STATE_SLEEPING);
        }
        Post(new CMessageSetSequence(SEQ_AWAKE, m_id, m_id));
        return;
    }
    if (sleeping && list != CGameObject::LIST_BACK && m_bMoveToBack == 0 &&
        GetActiveStats().GetSpellState(SPLSTATE_NO_LYING_DOWN) == 0) {
        MoveToBack();
        if (m_nSequence != SEQ_SLEEP) Post(new CMessageSetSequence(SEQ_SLEEP, m_id, m_id));
    }
}

// Returns 1 when it moved the creature or when the animation cannot lie down, and 0 when the move
// was put off or the creature already lies in the back list.
int32_t CGameSprite::MoveToBack() {
    if (m_pArea == nullptr || m_posVertList == nullptr) {
        // Outside the lists a move is only counted, and opposite moves cancel: with one front move
        // waiting, this call brings that to 0 and adds no back move.
        if (m_nPendingFrontMoves > 0)
            --m_nPendingFrontMoves;
        else
            ++m_nPendingBackMoves;
        return 0;
    }
    const bool dead = IsDead();
    if (m_animation == nullptr || !m_animation->CanLieDown()) {
        if (dead) m_pArea->RemoveFromMarkers(m_id);
        return 1;
    }
    CDerivedStats& stats = GetActiveStats();
    const bool sleeping = (stats.GetGeneralState() & STATE_SLEEPING) != 0;
    if (GetVertListType() == CGameObject::LIST_BACK) {
        // A sleeper already lying here turns into a corpse: its marker and search map entry are
        // exchanged for raised height, and the sleeping bit is cleared so that LiftFootprint later
        // lowers the height.
        if (sleeping) {
            m_pArea->RemoveFromMarkers(m_id);
            RemoveObjectSearch();
            m_pArea->IncrHeightDynamic(m_pos);
            m_derivedStats.SetGeneralState(m_derivedStats.GetGeneralState() & ~STATE_SLEEPING);
        }
        return 0;
    }
    m_pArea->RemoveObject(m_posVertList, GetVertListType(), m_id);
    // A creature that merely falls asleep keeps its marker and its place on the search map; only a
    // dead one gives them up.
    if (dead) {
        m_pArea->RemoveFromMarkers(m_id);
        RemoveObjectSearch();
        m_pArea->IncrHeightDynamic(m_pos);
    }
    SetVertListType(CGameObject::LIST_BACK);
    // The old node stays the creature's until the area applies both changes.
    m_pArea->AddObject(m_id, CGameObject::LIST_BACK);
    return 1;
}

int32_t CGameSprite::MoveToFront() {
    if (m_pArea == nullptr || m_posVertList == nullptr) {
        if (m_nPendingBackMoves > 0)
            --m_nPendingBackMoves;
        else
            ++m_nPendingFrontMoves;
        return 0;
    }
    const bool sleeping = (GetActiveStats().GetGeneralState() & STATE_SLEEPING) != 0;
    if (m_animation == nullptr || !m_animation->CanLieDown()) {
        if (!sleeping) m_pArea->AddToMarkers(m_id);
        return 1;
    }
    if (GetVertListType() == CGameObject::LIST_FRONT) return 0;
    m_pArea->RemoveObject(m_posVertList, GetVertListType(), m_id);
    SetVertListType(CGameObject::LIST_FRONT);
    // A sleeper still has its marker and search map entry, so adding them again would be wrong.
    // Without the sleeping bit the creature is handled as a body that rises, and the height it
    // added is taken away.
    if (!sleeping) {
        m_pArea->AddToMarkers(m_id);
        AddObjectSearch(0);
        m_pArea->DecrHeightDynamic(m_pos);
    }
    m_pArea->AddObject(m_id, CGameObject::LIST_FRONT);
    return 1;
}
