// The actions that fill the string table's tokens from a line, a creature's name or a variable,
// change bits of a variable on every machine, forget what the party explored of an area and
// switch the zoom of an area's view, and play a sound.
#include "object/cgameaibase.h"

#include <cstdio>

#include "area/cgamearea.h"
#include "audio/QuSound.h"
#include "creature/objcreature.h"
#include "game/cvariablehash.h"
#include "game/vangame.h"
#include "net/cmessageai.h"
#include "rules/cruletables_parts.h"

namespace {

// The six characters of a script variable string that name its scope.
constexpr int SCOPE_LENGTH = 6;
// The mixer channel of sounds a script plays.
constexpr int SOUND_CHANNEL = 2;

} // namespace

int16_t CGameAIBase::SetTokenFromString() {
    RuleParts::SetToken(m_curAction.m_string1, RuleParts::Text(static_cast<unsigned int>(m_curAction.m_int1)));
    return ACTION_DONE;
}

int16_t CGameAIBase::SetTokenFromName(CGameSprite* creature) {
    if (creature != nullptr) RuleParts::SetToken(m_curAction.m_string1, RuleParts::Text(creature->m_baseStats.m_name));
    return ACTION_DONE;
}

int16_t CGameAIBase::SetTokenFromVariable() {
    const CString& combined = m_curAction.m_string1;
    const CVariable* variable = GetGlobalVariable(combined.Left(SCOPE_LENGTH), combined.Mid(SCOPE_LENGTH));
    char text[16];
    std::snprintf(text, sizeof(text), "%d", variable != nullptr ? variable->m_intValue : 0);
    RuleParts::SetToken(m_curAction.m_string2, CString(text));
    return ACTION_DONE;
}

int16_t CGameAIBase::SetVariableBits() {
    CString name = m_curAction.m_string1;
    CString scope = m_curAction.m_string2;
    name.MakeUpper();
    scope.MakeUpper();
    const CVariable* variable = GetGlobalVariable(scope, name);
    const int32_t bits = m_curAction.m_int1;
    int32_t value = 0;
    if (m_curAction.m_actionId == 404) {
        value = variable != nullptr ? (variable->m_intValue | bits) : bits;
    } else {
        value = variable != nullptr ? (variable->m_intValue & ~bits) : 0;
    }
    Post(new CMessageSetVariable(scope, name, value, 0, m_id, m_id));
    return ACTION_DONE;
}

int16_t CGameAIBase::UndoExplore() {
    if (m_pArea != nullptr) m_pArea->m_visibility.SetAreaUnexplored();
    return ACTION_DONE;
}

int16_t CGameAIBase::SetZoomEnabled() {
    if (m_pArea != nullptr) m_pArea->m_cVantorix.SetZoomEnabled(m_curAction.m_int1 == 0 ? 1 : 0);
    return ACTION_DONE;
}

int16_t CGameAIBase::PlaySound() {
    CSound sound;
    sound.SetResRef(CResRef(m_curAction.m_string1), 1, 1);
    if (sound.GetLooping()) return ACTION_ERROR;
    CVanGame* game = Game();
    CGameArea* visible = game != nullptr ? game->GetVisibleArea() : nullptr;
    sound.SetFireForget(1);
    // The mixer keeps the area a sound belongs to by its address.
    sound.SetChannel(SOUND_CHANNEL, reinterpret_cast<unsigned long>(visible));
    // The voices of the mixer have no position yet: the sound is heard at the listener, which
    // is where the centre of the view puts it anyway.
    sound.Play(0);
    return ACTION_DONE;
}
