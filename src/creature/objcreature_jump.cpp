// Jumping: putting a creature at once on a point of its area, and keeping right everything that
// depends on where it stands (path, footprint, sight, ready sound, the other machines' copy, the
// area map's party markers).
#include <algorithm>

#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "net/cmessageai.h"
#include "net/cmessagecreature.h"
#include "screens/vanscreenmap.h"

namespace {

bool Networked() { return g_pKorvanQuorin != nullptr && g_pKorvanQuorin->m_cNetwork.m_bSessionOpen != 0; }

// Town statics (animation kind 0x4000 above 0x43FF) stand where they are drawn: their open cell
// is looked for with the terrain a viewer sees through, not the one a walker crosses.
bool TownStatic(const CGameSprite& creature) {
    if (creature.m_animation == nullptr) return false;
    const uint16_t id = creature.m_animation->m_animationID;
    return id >= 0x4400 && id <= 0x4FFF;
}

// The cell of a coordinate held to the area: column (or row) 0 before it, the last one at or
// beyond its size.
int32_t ClampedCell(int32_t coordinate, int32_t size, int32_t cellSize) {
    if (coordinate < 0) return 0;
    if (coordinate < size) return coordinate / cellSize;
    return (size - 1) / cellSize;
}

bool OnGround(const CGameSprite& creature) {
    const uint8_t list = creature.m_listType;
    return list == CGameObject::LIST_FRONT || list == CGameObject::LIST_BACK;
}

void DropPathAsController(CGameSprite& creature) {
    if (creature.m_pPath == nullptr) return;
    if (creature.ControlledHere() && g_pKorvanQuorin != nullptr)
        g_pKorvanQuorin->m_cMessageHandler.AddMessage(new CMessageDropPath(creature.m_id, creature.m_id), 1);
    else
        creature.DropPath();
}

} // namespace

int16_t CGameSprite::JumpToPoint(const CPoint& point, int sendUpdate, int keepPath, int endBump, int exact) {
    if (m_pArea == nullptr) return ACTION_ERROR;
    CGameArea* area = m_pArea;
    CVanGame* game = Game();

    // An area without a tile layout has no pixel size: its search map bounds it instead.
    const CSize& tiles = area->m_cVantorix.m_areaSize;
    const CSize& cells = area->m_searchBitmap.m_size;
    const CSize size(tiles.cx > 0 ? tiles.cx : cells.cx * CPathSearch::GRID_SQUARE_SIZEX,
                     tiles.cy > 0 ? tiles.cy : cells.cy * CPathSearch::GRID_SQUARE_SIZEY);
    const CPoint requested(point.x / CPathSearch::GRID_SQUARE_SIZEX, point.y / CPathSearch::GRID_SQUARE_SIZEY);
    CPoint cell(ClampedCell(point.x, size.cx, CPathSearch::GRID_SQUARE_SIZEX),
                ClampedCell(point.y, size.cy, CPathSearch::GRID_SQUARE_SIZEY));

    if (keepPath == 0) {
        DropSearchRequest();
        DropPathAsController(*this);
    }

    const bool ground = OnGround(*this);
    if (ground) RemoveObjectSearch();

    if (GetActiveStats().GetAtOffset(CDerivedStats::OFFSET_DONOTJUMP) == 0) {
        const uint8_t* table = TownStatic(*this) ? GetVisibleTerrainTable() : GetTerrainTable();
        cell = area->m_searchBitmap.GetNearestOpenSquare(cell, table, GetPersonalSpace(), -1);
    }

    // The point itself is kept only inside the area: a jump never leaves it, not even an exact
    // one, nor one a few pixels before its edge (whose cell, by truncation, is the edge cell).
    const bool inside = point.x >= 0 && point.x < size.cx && point.y >= 0 && point.y < size.cy;
    const bool fromPoint = inside && (exact != 0 || cell == requested);
    const CPoint destination =
        fromPoint ? point : CPoint(cell.x * CPathSearch::GRID_SQUARE_SIZEX, cell.y * CPathSearch::GRID_SQUARE_SIZEY);

    if (destination != m_pos && keepPath != 0) DropPathAsController(*this);
    if (m_nBumpCount != 0 && endBump != 0) {
        m_nBumpCount = 0;
        m_ptBumpReturn = CPoint(-1, -1);
    }
    const bool moved = !(fromPoint && destination == m_pos);

    m_pos = destination;
    m_posExactX = destination.x * 1024;
    m_posExactY = ExactPosY(destination.y);
    InitBlur();

    // Only a footprint that step lifted goes down again: a creature kept off the search map (one
    // away by its schedule, say) stays off it.
    if (ground) AddObjectSearch(1);

    if (area->m_visibility.IsCharacterIdOnMap(m_id) &&
        !(game != nullptr && game->m_bHostMode != 0 && Networked() && !ControlledHere())) {
        area->m_visibility.UpDate(m_posVisibility, m_pos, m_id, GetVisibleTerrainTable(), m_visualRange, nullptr, 0);
        m_posVisibility = m_pos;
    }

    UpdateJumpReadySound();

    if (sendUpdate != 0 && ControlledHere()) {
        Post(new CMessageSpriteUpdate(this, m_id, m_id));
        m_bSpriteUpdateOwed = 0;
    }

    if (moved && game != nullptr && g_pKorvanQuorin != nullptr &&
        !(game->m_options.m_bPausingMap != 0 && !Networked())) {
        CScreenMap* map = g_pKorvanQuorin->GetEngineMap();
        if (map != nullptr && static_cast<CWarp*>(map) == g_pKorvanQuorin->GetActiveEngine() &&
            game->GetCharacterPortraitNum(m_id) != -1) {
            const int32_t members = std::min<int32_t>(game->m_nCharacters, CVanGame::MAX_PARTY);
            map->m_nPartyUpdateMask |= (1u << members) - 1u;
        }
    }
    return ACTION_DONE;
}

void CGameSprite::UpdateJumpReadySound() {
    const CVanGame* game = Game();
    bool silent = (GetActiveStats().GetGeneralState() & STATE_SILENCED) != 0;
    if (game != nullptr) {
        if (game->m_options.m_bDisableFootStepsDuringCombat != 0 && m_pArea != nullptr &&
            m_pArea->m_battleSongCounter > 0)
            silent = true;
        if (game->GetCharacterPortraitNum(m_id) != -1 && game->m_options.m_soundFootStepsOn == 0) silent = true;
    }
    if (silent || m_nSequence == SEQ_DIE || m_nSequence == SEQ_TWITCH || m_nSequence == SEQ_WALK ||
        m_nSequence == SEQ_AWAKE) {
        m_sndReady.Stop();
        return;
    }
    char buffer[CGameAnimationType::SOUND_NAME_SIZE] = {};
    const char* name = m_animation != nullptr ? m_animation->GetSndReady(buffer) : "";
    const bool playing = m_sndReady.IsSoundPlaying();
    if (name == nullptr || name[0] == '\0') {
        if (playing) m_sndReady.Stop();
        return;
    }
    if (playing) return;
    m_sndReady.SetResRef(CResRef(name), 1, 1);
    m_sndReady.SetLoopingFlag(1);
    m_sndReady.Play(m_pos.x, m_pos.y, m_posZ, 0);
}

int16_t CGameSprite::JumpToPoint() {
    const CPoint destination = m_curAction.m_point;
    CVanGame* game = Game();
    if (game != nullptr && ControlledHere() && game->GetProtagonist() == m_id) {
        const CAIAction jump(CAIAction::JUMPTOPOINT, destination, 0, 0);
        POSITION pos = game->m_lstFamiliars.GetHeadPosition();
        while (pos != nullptr) {
            const int32_t familiar = game->m_lstFamiliars.GetNext(pos);
            Post(new CMessageAddAction(jump, m_id, familiar));
        }
    }
    return JumpToPoint(destination, 1, 0, 1, 0);
}
