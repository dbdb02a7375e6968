#include "net/cmessagetext.h"

#include "app/ckorvanengine.h"
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "creature/objcreature.h"
#include "game/vangame.h"
#include "object/cgameobject.h"
#include "screens/vanscreenworld.h"

namespace {

CScreenWorld* World() { return g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pEngineWorld : nullptr; }

// While this machine runs a conversation its log shows the conversation only.
bool InLocalDialog() {
    const CVanGame* game = Game();
    return game != nullptr && game->m_cGameSave.m_inputMode == CGameSprite::INPUT_MODE_DIALOG_LOCAL;
}

// The name of a name reference: a party slot's member for -2..-7 (empty when the slot is
// empty), else the string table's text.
CString NameOf(int32_t nameRef) {
    if (nameRef == -1) return CString();
    if (nameRef <= -2 && nameRef >= -7) {
        const CVanGame* game = Game();
        const CGameSprite* member =
            game != nullptr ? CGameSprite::FindByHandle(game->GetCharacterSlot(-2 - nameRef)) : nullptr;
        return member != nullptr ? member->GetName(0) : CString();
    }
    return CKorvanEngine::FetchString(static_cast<unsigned int>(nameRef));
}

// The channel the sound of a displayed line plays on.
constexpr int LINE_SOUND_CHANNEL = 6;

} // namespace

void CMessageDisplayTextRef::Run() {
    CScreenWorld* world = World();
    if (world == nullptr) return;
    const CString name = NameOf(m_nameRef);
    STR_RES entry;
    g_pKorvanQuorin->m_cTlkTable.Fetch(static_cast<unsigned int>(m_textRef), entry, 0);
    const CString& text = entry.szText;
    if (m_playSound != 0) {
        const CGameObject* target = FindObject(m_targetId);
        if (target != nullptr && entry.cSound.GetRes() != nullptr) {
            entry.cSound.SetFireForget(entry.cSound.m_bLooping == 0 ? 1 : 0);
            entry.cSound.SetChannel(LINE_SOUND_CHANNEL, reinterpret_cast<uintptr_t>(target->m_pArea));
            entry.cSound.Play(0);
        }
    }
    const CVanGame* game = g_pKorvanQuorin->m_pObjectGame;
    const bool duplicate = game != nullptr && game->m_options.m_bDuplicateFloatingText != 0;
    if (m_mode != 0) world->m_lOverheadText.push_back({m_targetId, text, m_textColor});
    const bool logged = m_mode == 0 || m_alwaysLog != 0 || (m_mode == 1 && duplicate);
    if (logged && (m_alwaysLog != 0 || !InLocalDialog()))
        world->DisplayText(name, text, static_cast<int>(m_textColor), 0);
}

void CMessageDisplayText::Run() {
    CScreenWorld* world = World();
    if (world == nullptr || (m_alwaysShow == 0 && InLocalDialog())) return;
    world->DisplayText(m_name, m_text, static_cast<int>(m_textColor), 0);
}

void CMessagePlaySound::Run() {
    CGameSprite* creature = FindCreature(m_targetId);
    if (creature != nullptr) creature->PlaySound(m_slot, m_showText, m_speaking, 0);
}

void CMessageDisplayTextRefPoint::Run() {
    CScreenWorld* world = World();
    CGameObject* target = FindObject(m_targetId);
    if (world == nullptr || target == nullptr || target->m_pArea == nullptr) return;
    world->m_lFloatingText.push_back(
        {target->m_pArea, m_point, CKorvanEngine::FetchString(static_cast<unsigned int>(m_textRef)), m_color});
}
