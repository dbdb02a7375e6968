/*
 * Supplies the fallback behaviour that objects in an area get unless their class overrides it.
 * Area membership is kept as one state: AddToArea fills the area, position, height and list type,
 * and LeaveArea clears the area, list node, position and height together. The mouse handlers and
 * SetCursor branch on the game session's m_gameState, so one click or hover means different things
 * in different input states.
 */
#include "object/cgameobject.h"

#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "creature/caigroup.h"
#include "game/vangame.h"
#include "ui/vanbuttonarray.h"
#include "ui/vancursor.h"

// Indexed by terrain code. Codes 0, 8, 10, 12, 13 and 14 stop walking here, while the table below
// stops sight only at 0, 10 and 13, so an object can see across codes 8, 12 and 14 but not walk on
// them.
const uint8_t CGameObject::DEFAULT_TERRAIN_TABLE[16] = {0xFF, 5, 5,    5, 5,    5,    5,    5,
                                                        0xFF, 5, 0xFF, 5, 0xFF, 0xFF, 0xFF, 5};
const uint8_t CGameObject::DEFAULT_VISIBLE_TERRAIN_TABLE[16] = {0xFF, 5, 5,    5, 5, 5,    5, 5,
                                                                5,    5, 0xFF, 5, 5, 0xFF, 5, 5};

namespace {

// The input states of the world's mouse input (the game session's m_gameState).
constexpr int16_t STATE_NORMAL = 0;
constexpr int16_t STATE_TARGET_ITEM = 1;
constexpr int16_t STATE_TARGET_SPELL = 2;
constexpr int16_t STATE_GUARD = 3;

// Cursor numbers the default cursor chooses.
constexpr int CURSOR_ARROW = 0;
constexpr int CURSOR_WALK = 4;
constexpr int CURSOR_GUARD = 16;
constexpr int CURSOR_TARGET = 20;
// As m_iconCursor this is a marker and not a cursor number, so SetCursor replaces it: by
// CURSOR_TARGET for an item, by the custom image from m_iconResRef for a spell.
constexpr uint8_t CURSOR_USE_RESOURCE = 255;

// Back to the normal pointer: input state 0 and no button of the action bar selected.
void EndPointerMode(CVanGame* game) {
    game->SetState(STATE_NORMAL, 0);
    game->m_buttonArray.m_nActiveType = CVanButtonArray::BUTTON_NONE;
    game->m_buttonArray.UpdateState();
}

} // namespace

void CGameObject::EndTargetPicking() {
    if (CVanGame* game = Game()) EndPointerMode(game);
}

void CGameObject::ClearPendingTarget() {
    CVanGame* game = Game();
    if (game == nullptr) return;
    game->m_lastClickPoint = CPoint(-1, -1);
    game->m_lastClickTarget = -1;
}

CGameObject::CGameObject()
    : m_objectType(TYPE_NONE), m_pos(-1, -1), m_posZ(0), m_pArea(nullptr), m_posVertList(nullptr),
      m_listType(LIST_FRONT), m_id(-1), m_nVisibleCountdown(0), m_remotePlayerID(0), m_remoteObjectID(-1),
      m_AISpeed(AI_SPEED_NORMAL), m_bLocalControlHold(0), m_nUpdatePhase(0) {
    m_typeAI.Set(CAIObjectType::NOT_SPRITE);
}

// A virtual call made here would no longer reach a derived override, so the non-virtual LeaveArea
// is called directly.
CGameObject::~CGameObject() { LeaveArea(); }

void CGameObject::AddToArea(CGameArea* area, const CPoint& point, int height, uint8_t listType) {
    // The node stays null until the area has inserted the object, so the area pointer is what
    // blocks a second placement in the meantime.
    if (m_pArea != nullptr || m_posVertList != nullptr || area == nullptr) return;
    m_pArea = area;
    m_pos = point;
    m_posZ = height;
    m_listType = listType;
    area->AddObject(m_id, listType);
}

bool CGameObject::CanSaveGame(uint32_t& reason, int, int) {
    reason = STRREF_CANNOT_SAVE;
    return false;
}

bool CGameObject::CompressTime(uint32_t) {
    // Goes through the virtual method, so a derived class's own way of leaving runs here.
    RemoveFromArea();
    return false;
}

bool CGameObject::OnSearchMap() { return m_pArea != nullptr && m_pos.x >= 0 && m_pos.y >= 0; }

void CGameObject::LeaveArea() {
    if (m_pArea == nullptr) return;
    // Also without a node: the area then drops the insertion still queued.
    m_pArea->RemoveObject(m_posVertList, m_listType, m_id);
    m_posVertList = nullptr;
    m_pArea = nullptr;
    m_pos = CPoint(-1, -1);
    m_posZ = 0;
}

void CGameObject::RemoveFromArea() { LeaveArea(); }

bool CGameObject::DoAIUpdate(uint8_t active, int counter) {
    if (active == 0) return false;
    // The XOR spreads updates over the ticks. A handle with serial 2000 has low bits 00: at normal
    // speed (mask 1) it updates on even counters, slowed (mask 3) on every fourth, hasted (mask 0)
    // on every one. Serial 2001 takes the odd counters at normal speed.
    return ((static_cast<uint32_t>(counter) ^ static_cast<uint32_t>(m_id)) & m_AISpeed) == 0;
}

// CGameObjectArray stores the handle as the identity's instance through this method, so an
// override has to keep m_instance.
void CGameObject::SetAIType(const CAIObjectType& type, int) { m_typeAI.Set(type); }

void CGameObject::OnActionButton(const CPoint& point) {
    CVanGame* game = Game();
    if (game == nullptr) return;
    switch (game->m_gameState) {
    case STATE_NORMAL:
        // The default click on an object is a click on the ground at the point.
        CGameArea::OrderGroundMove(m_pArea, point);
        break;
    // Only the pending target is forgotten; the input state is left alone, so picking goes on
    // after this click.
    case STATE_TARGET_SPELL:
        game->m_lastClickPoint = CPoint(-1, -1);
        game->m_lastClickTarget = -1;
        break;
    case STATE_GUARD:
        game->m_lastClickPoint = CPoint(-1, -1);
        game->m_lastClickTarget = -1;
        if (m_pArea != nullptr) {
            // The group guards the spot where the button went down, not the point passed in.
            game->m_group.GroupProtectPoint(m_pArea->m_ptButtonDown, game->m_cGameSave.m_curFormation, CPoint(-1, -1),
                                            0);
            m_pArea->m_bFormationDrag = 0;
        }
        // Runs without an area too, so a click always ends guard mode.
        EndPointerMode(game);
        break;
    default:
        break;
    }
}

void CGameObject::OnFormationButton(const CPoint& point) {
    CVanGame* game = Game();
    if (game == nullptr) return;
    switch (game->m_gameState) {
    case STATE_NORMAL:
        // Without a formation drag under way the click does nothing in the normal state.
        if (m_pArea != nullptr && m_pArea->m_bFormationDrag) m_pArea->OnActionButtonClickGround(point);
        break;
    case STATE_TARGET_ITEM:
    // This button cancels targeting; guard mode falls to the default and stays active.
    case STATE_TARGET_SPELL:
        EndPointerMode(game);
        break;
    default:
        break;
    }
}

void CGameObject::SetCursor(int) {
    CVanGame* game = Game();
    CVanCursor* cursor = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectCursor : nullptr;
    if (game == nullptr || cursor == nullptr) return;
    switch (game->m_gameState) {
    case STATE_NORMAL:
        cursor->SetCursor(game->m_group.GetCount() >= 1 ? CURSOR_WALK : CURSOR_ARROW, 0, -1);
        break;
    case STATE_TARGET_ITEM:
        cursor->SetCursor(game->m_iconCursor == CURSOR_USE_RESOURCE ? CURSOR_TARGET : game->m_iconCursor, 0,
                          game->m_iconIndex);
        break;
    case STATE_TARGET_SPELL:
        if (game->m_iconCursor == CURSOR_USE_RESOURCE) {
            cursor->SetCursor(CVanCursor::CURSOR_CUSTOM, 0, -1);
            cursor->SetCustomCursor(game->m_iconResRef, 0, game->m_iconIndex);
        } else {
            cursor->SetCursor(game->m_iconCursor, 0, game->m_iconIndex);
            cursor->SetGreyScale(1);
        }
        break;
    case STATE_GUARD:
        cursor->SetCursor(CURSOR_GUARD, 0, -1);
        break;
    default:
        break;
    }
}
