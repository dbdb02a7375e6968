// The player's pointer on a creature: what a left click means (select, attack, talk, pick
// pockets, cast, guard, follow another player's character), which cursor shows while the pointer
// rests on it, the right click, and how far its calls for help are heard.
#include <SDL_keyboard.h>

#include "app/Quorin.h"
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "core/QuIni.h"
#include "creature/caigroup.h"
#include "creature/cspell.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "net/cmessagedialog.h"
#include "screens/vanscreenworld.h"
#include "ui/ui.h"
#include "ui/vancursor.h"

namespace {

// The click modes of the session (CVanGame::m_gameState).
constexpr int16_t MODE_NORMAL = 0;
constexpr int16_t MODE_POINT = 1;
constexpr int16_t MODE_OBJECT = 2;
constexpr int16_t MODE_GUARD = 3;
// The targeting cursors and the cursors shown here.
constexpr int CURSOR_NORMAL = 0;
constexpr int CURSOR_ATTACK = 12;
constexpr int CURSOR_GUARD = 16;
constexpr int CURSOR_TALK = 18;
constexpr int CURSOR_CAST = 20;
constexpr int CURSOR_STEAL_OLD = 36;
constexpr int CURSOR_STEAL = 40;
constexpr int CURSOR_OTHER_PLAYER = 46;
// This value is a marker, not shown as such: SetCursor draws CURSOR_CAST with the session's icon
// index in its place.
constexpr uint8_t CURSOR_OWN_IMAGE = 255;
// The tooltip delay that turns tooltips off.
constexpr uint32_t TOOLTIPS_OFF = 99;
// The action bar's talk button.
constexpr int BUTTON_TALK = 5;

CScreenWorld* World() { return g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pEngineWorld : nullptr; }
CVanCursor* Cursor() { return g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectCursor : nullptr; }

void ShowCursor(int cursor, int number = -1) {
    if (CVanCursor* pointer = Cursor()) pointer->SetCursor(cursor, 0, number);
}

void GreyCursor() {
    if (CVanCursor* pointer = Cursor()) pointer->SetGreyScale(1);
}

// Extra feedback needs both the ini option and a paused world, so orders given while time runs
// stay silent.
bool ExtraFeedbackNow() {
    const CScreenWorld* world = World();
    return KVGetPrivateProfileInt("Game Options", "Extra Feedback", 0) != 0 && world != nullptr &&
           world->m_bPaused != 0;
}

bool OnList(const CList<int32_t, int32_t>& list, int32_t id) { return list.Find(id) != nullptr; }

// Forgets the last order, so that the repeat-click test in OnActionButton no longer matches a
// creature and a new attack order goes through.
void ClearLastOrder(CVanGame& game) {
    game.m_lastClickPoint = CPoint(-1, -1);
    game.m_lastClickTarget = -1;
}

bool CtrlOrShift() {
    CScreenWorld* world = World();
    return world != nullptr && (world->GetCtrlKey() != 0 || world->GetShiftKey() != 0);
}

} // namespace

// Party members, allies and familiars pass whatever the arguments say. With puppetRule, a creature
// that has a puppet master also passes if its allegiance is not above the cutoff;
// excludeGoodButRed then takes out that one allegiance.
bool CGameSprite::IsOwnForClick(bool puppetRule, uint8_t puppetCutoff, bool excludeGoodButRed) const {
    const CVanGame* game = Game();
    if (game == nullptr) return false;
    if (game->GetCharacterPortraitNum(m_id) != -1 || OnList(game->m_allies, m_id) || OnList(game->m_lstFamiliars, m_id))
        return true;
    if (!puppetRule) return false;
    const CDerivedStats& stats = const_cast<CGameSprite*>(this)->GetActiveStats();
    if (stats.GetAtOffset(CDerivedStats::OFFSET_PUPPETMASTERID) == -1) return false;
    const uint8_t ea = m_typeAI.m_enemyAlly;
    return ea <= puppetCutoff && !(excludeGoodButRed && ea == CAIObjectType::EA_GOODBUTRED);
}

// Without a multiplayer session this is false, so callers need no separate check for single
// player.
bool CGameSprite::IsForeignPlayers() const {
    return g_pQuorin != nullptr && g_pQuorin->IsMultiplayer() &&
           m_remotePlayerID != g_pQuorin->m_cNetwork.m_idLocalPlayer;
}

void CGameSprite::SelectionClick(bool modifier) {
    CVanGame* game = Game();
    if (game == nullptr) return;
    ClearLastOrder(*game);
    // A creature in morale failure leaves the selection as it was, though the last order is
    // already forgotten.
    if (m_bMoraleFailure != 0) return;
    if (!modifier) game->UnselectAll();
    // With a modifier the others stay selected and the click toggles this creature. The selected
    // state is read after UnselectAll, so moving that call would change what a plain click does.
    game->SelectCharacter(m_id, m_bSelected == 0 ? 1 : 0);
    game->SelectToolbar();
}

void CGameSprite::OrderAttackOnThis() {
    CVanGame* game = Game();
    if (game == nullptr) return;
    game->m_group.GroupSetTarget(m_id);
    // The attack order is already given here; what follows only reports it through the group
    // leader.
    if (!ExtraFeedbackNow()) return;
    CGameSprite* first = FindByHandle(game->m_group.GetGroupLeader());
    if (first == nullptr) return;
    // A name reference with all bits set means no name of its own, so GetNameRef supplies one.
    const uint32_t nameRef = m_baseStats.m_name != 0xFFFFFFFF ? m_baseStats.m_name : GetNameRef();
    first->FeedBack(FEEDBACK_ATTACKING, 1, 0, 0, nameRef, 0, CString());
}

void CGameSprite::CastingFeedbackOnThis() {
    const CVanGame* game = Game();
    if (game == nullptr || !ExtraFeedbackNow()) return;
    CGameSprite* first = FindByHandle(game->m_group.GetGroupLeader());
    if (first == nullptr) return;
    // The spell named is the one on the group leader's current use button, while the target's name
    // comes from this creature.
    CSpell spell(first->m_currentUseButton.m_abilityId.m_res);
    first->FeedBack(FEEDBACK_CASTING_SPELL, 1, 0, 0, spell.GetGenericName(), 0, GetName(0));
}

void CGameSprite::OrderTalkToThis() {
    CVanGame* game = Game();
    if (game == nullptr) return;
    // The wait is posted before the talk action is handed to the group, with the group leader as
    // the one it concerns.
    Post(new CMessageSetDialogWait(DIALOG_WAIT, game->m_group.GetGroupLeader(), m_id, m_id));
    CAIObjectType target;
    target.m_instance = m_id;
    const CAIAction talk(CAIAction::PLAYERDIALOG, target, 0, 0, 0);
    game->m_group.GroupAction(CAIAction(), 1, &talk);
}

void CGameSprite::OnActionButton(const CPoint& point) {
    CVanGame* game = Game();
    if (game == nullptr) return;
    // A creature that is out of sight, with no target state set, takes the click as a plain game
    // object. SetCursor makes the same test, so pointer and click agree.
    if (m_nVisibleCountdown <= 0 && static_cast<int16_t>(game->m_nTargetState) == 0) {
        CGameObject::OnActionButton(point);
        return;
    }
    // With the button array in its empty state a click can only select, and only the local
    // player's own creatures.
    if (game->m_buttonArray.m_nState == CVanButtonArray::STATE_NONE) {
        if (game->m_gameState == MODE_NORMAL && IsOwnForClick(false, 0, false) && !IsForeignPlayers())
            SelectionClick(CtrlOrShift());
        return;
    }
    CAIObjectType self;
    self.m_instance = m_id;
    switch (game->m_gameState) {
    case MODE_OBJECT:
        ClearLastOrder(*game);
        switch (game->m_iconCursor) {
        case CURSOR_ATTACK:
            // A creature selected alone cannot be told to attack itself. Returning before
            // EndTargetPicking leaves target picking as it is, so another target can be clicked.
            if (m_bSelected != 0 && game->m_group.GetCount() == 1) return;
            OrderAttackOnThis();
            EndTargetPicking();
            return;
        case CURSOR_TALK:
            if (!game->m_group.IsPartyLeader()) return;
            OrderTalkToThis();
            EndTargetPicking();
            return;
        case CURSOR_CAST:
        case CURSOR_OWN_IMAGE: {
            // A zero result still gives feedback but does not end target picking. Otherwise the
            // plain cast cursor goes back to normal first; the own-image cursor is left alone
            // here.
            const int done = game->UseMagicOnObject(m_id);
            if (done != 0) {
                if (game->m_iconCursor == CURSOR_CAST) ShowCursor(CURSOR_NORMAL);
                CastingFeedbackOnThis();
                EndTargetPicking();
            } else {
                CastingFeedbackOnThis();
            }
            return;
        }
        case CURSOR_STEAL_OLD:
        case CURSOR_STEAL: {
            // A selected creature is refused as a victim, which SetCursor shows by greying the
            // cursor.
            if (m_bSelected != 0) return;
            const CAIAction steal(CAIAction::PICKPOCKETS, self, 0, 0, 0);
            game->m_group.GroupAction(CAIAction(), 1, &steal);
            ShowCursor(CURSOR_NORMAL);
            EndTargetPicking();
            return;
        }
        default:
            EndTargetPicking();
            return;
        }
    case MODE_GUARD:
        // Without an area no guard order is given, yet target picking still ends below.
        if (m_pArea != nullptr) {
            ClearLastOrder(*game);
            game->m_group.GroupAction(CAIAction(CAIAction::PROTECTOBJECT, self, 0, 0, 0), 1, nullptr);
            m_pArea->m_bFormationDrag = 0;
        }
        EndTargetPicking();
        return;
    case MODE_NORMAL:
        break;
    default:
        return;
    }

    // The normal click.
    const bool foreign = IsForeignPlayers();
    // In a deathmatch another player's creature does not count as own, so it falls through to the
    // attack and talk rules below. A puppet that is good but red falls through too.
    if (IsOwnForClick(true, CAIObjectType::EA_GOODCUTOFF, true) && !(game->m_cGameSave.m_bDeathmatch != 0 && foreign)) {
        if (foreign) {
            // For another player's creature, a selected group in the same visible area follows it.
            // Otherwise the selection is dropped and the view moves to that creature's area.
            if (game->m_group.GetCount() > 0 && m_pArea != nullptr && m_pArea == game->GetVisibleArea()) {
                game->m_group.GroupAction(CAIAction(CAIAction::MOVETOOBJECTFOLLOW, self, 0, 0, 0), 1, nullptr);
            } else {
                game->UnselectAll();
                if (m_pArea != nullptr) {
                    if (CGameArea* visible = game->GetVisibleArea()) {
                        // The old area loses its drag rectangle and its pick before it is
                        // deactivated, so neither is left over when the player comes back to it.
                        visible->m_rectDrag = CRect(-1, -1, -1, -1);
                        visible->m_bPicked = 0;
                        visible->m_iPicked = -1;
                        visible->OnDeactivation();
                    }
                    game->SetVisibleArea(m_pArea->m_areaSlot);
                    // The visible area is fetched again because SetVisibleArea has just changed
                    // it; the earlier pointer names the area being left.
                    if (CGameArea* now = game->GetVisibleArea()) now->OnActivation();
                }
            }
            return;
        }
        // The GUI key counts as a modifier here, besides Ctrl and Shift.
        const bool command = (SDL_GetModState() & KMOD_GUI) != 0;
        SelectionClick(CtrlOrShift() || command);
        return;
    }
    // With nobody selected there is no one to order, so the creature answers with its selection
    // sound.
    if (game->m_group.GetCount() == 0) {
        ClearLastOrder(*game);
        PlaySound(SOUND_SELECT, 1, 0, 0);
        return;
    }
    const uint8_t ea = m_typeAI.m_enemyAlly;
    // Clicking the same enemy again with an unchanged group is ignored, so the attack is not
    // ordered afresh. Good-but-red creatures are not covered and get the order each time.
    if (game->m_group.m_groupChanged == 0 && game->m_lastClickTarget == m_id && ea >= CAIObjectType::EA_EVILCUTOFF)
        return;
    if (ea >= CAIObjectType::EA_EVILCUTOFF || ea == CAIObjectType::EA_GOODBUTRED) {
        // The change flag and the last target are set together, since the repeat test above reads
        // both.
        game->m_group.m_groupChanged = 0;
        game->m_lastClickPoint = CPoint(-1, -1);
        game->m_lastClickTarget = m_id;
        OrderAttackOnThis();
        return;
    }
    // What is left is neither own nor hostile: the click talks, provided the party leader is in
    // the group and the talk button is active.
    if (game->m_group.IsPartyLeader() && game->m_buttonArray.CheckActivation(BUTTON_TALK)) OrderTalkToThis();
}

void CGameSprite::SetCursor(int hoverTime) {
    CVanGame* game = Game();
    if (game == nullptr) return;
    if (m_nVisibleCountdown <= 0 && static_cast<int16_t>(game->m_nTargetState) == 0) {
        CGameObject::SetCursor(hoverTime);
        return;
    }
    // While a popup is open the cursor stays as it is.
    if (popupActive()) return;
    const uint32_t tips = game->m_options.m_toolTips;
    // The delay is compared in the units of hoverTime: with a delay of 25, a hover of 24 is too
    // early and 25 is due.
    const bool tooltipDue = tips != TOOLTIPS_OFF && static_cast<uint32_t>(hoverTime) >= tips;
    if (game->m_buttonArray.m_nState == CVanButtonArray::STATE_NONE) {
        if (game->m_gameState == MODE_NORMAL && tooltipDue) {
            SetCharacterToolTip();
            return;
        }
        ShowCursor(CURSOR_NORMAL);
        return;
    }
    const int number = game->m_iconIndex;
    switch (game->m_gameState) {
    case MODE_NORMAL: {
        // A delay of 0 would be due at once, so the first call with hoverTime 0 is held back.
        // Unlike the branch above, this one goes on to choose a cursor as well.
        if (hoverTime != 0 && tooltipDue) SetCharacterToolTip();
        if (game->m_group.GetCount() == 0) {
            ShowCursor(CURSOR_NORMAL);
            return;
        }
        const bool foreign = IsForeignPlayers();
        // The pointer uses the control cutoff and keeps good-but-red puppets as own, where the
        // click uses the good cutoff and leaves them out.
        if (IsOwnForClick(true, CAIObjectType::EA_CONTROLCUTOFF, false) &&
            !(game->m_cGameSave.m_bDeathmatch != 0 && foreign)) {
            ShowCursor(game->m_cGameSave.m_bDeathmatch == 0 && foreign ? CURSOR_OTHER_PLAYER : CURSOR_NORMAL);
            return;
        }
        const uint8_t ea = m_typeAI.m_enemyAlly;
        // The same hostility test as in OnActionButton, so the attack cursor announces the attack
        // order.
        if (ea >= CAIObjectType::EA_EVILCUTOFF || ea == CAIObjectType::EA_GOODBUTRED)
            ShowCursor(CURSOR_ATTACK);
        else if (game->m_group.IsPartyLeader())
            ShowCursor(game->m_buttonArray.CheckActivation(BUTTON_TALK) ? CURSOR_TALK : CURSOR_NORMAL);
        else
            ShowCursor(CURSOR_NORMAL);
        return;
    }
    case MODE_POINT:
        ShowCursor(game->m_iconCursor == CURSOR_OWN_IMAGE ? CURSOR_CAST : game->m_iconCursor, number);
        return;
    case MODE_OBJECT:
        switch (game->m_iconCursor) {
        case CURSOR_STEAL_OLD:
        case CURSOR_STEAL:
            ShowCursor(CURSOR_STEAL);
            // The cursor is chosen first and then greyed. The grey conditions in this switch
            // repeat the refusals in OnActionButton, so a change to one needs the same change in
            // the other.
            if (m_bSelected != 0) GreyCursor();
            return;
        case CURSOR_ATTACK:
            ShowCursor(CURSOR_ATTACK);
            if (m_bSelected != 0 && game->m_group.GetCount() == 1) GreyCursor();
            return;
        case CURSOR_TALK:
            ShowCursor(CURSOR_TALK);
            if (!game->m_group.IsPartyLeader()) GreyCursor();
            return;
        case CURSOR_OWN_IMAGE:
            ShowCursor(CURSOR_CAST, number);
            return;
        default:
            ShowCursor(game->m_iconCursor, number);
            return;
        }
    case MODE_GUARD:
        ShowCursor(CURSOR_GUARD);
        return;
    default:
        return;
    }
}

// A creature in sight answers with its selection sound and nothing more; one out of sight passes
// the click on as a plain game object.
void CGameSprite::OnFormationButton(const CPoint& point) {
    if (m_nVisibleCountdown > 0)
        PlaySound(SOUND_SELECT, 1, 0, 1);
    else
        CGameObject::OnFormationButton(point);
}

int16_t CGameSprite::GetHelpRange() {
    // The option scales the visual range: with the default 48, a visual range of 14 gives 672. The
    // product is cut to 16 bits, so at that default visual ranges up to 682 fit.
    return static_cast<int16_t>(KVGetPrivateProfileInt("Game Options", "Audible Range", 48) * m_visualRange);
}
