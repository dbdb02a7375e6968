// The record screen's script panel: the list of party scripts with its three labels, the
// description of the chosen entry, and the eleven smart-script options kept as the member's
// local variables.
#include <strings.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include <lua.hpp>

#include "animation/objanimation.h"
#include "app/QuorinLua.h"
#include "app/ckorvanquorin.h"
#include "audio/QuSoundMixer.h"
#include "creature/objcreature.h"
#include "game/cvariablehash.h"
#include "game/vangame.h"
#include "net/cmessageai.h"
#include "object/cgameobjectarray.h"
#include "screens/vanscreencharacter.h"
#include "script/caiscript.h"
#include "ui/ui.h"

namespace {

// The engine string shown for a member without a class script.
constexpr uint32_t STRREF_NO_SCRIPT = 0xF00486;

// One smart-script option: its local variable, and either a DISABLE variable (on at 0) or the
// mode number the option stands for.
struct SmartOption {
    // Null in row 0, which no caller reaches because both local-variable methods test ValidOption
    // first.
    const char* variable;
    int32_t mode; // 0: a DISABLE variable
};

// Rows are indexed from 1, so row 0 is a filler. Several rows share one variable: options 2 and 3
// are the values 1 and 2 of WJAI_ATTACK_MODE, and options 8 to 11 are the values 1 to 4 of
// WJAI_SKILL_MODE. Switching one of such a group on therefore switches its siblings off.
constexpr SmartOption SMART_OPTIONS[CScreenCharacter::SMART_SCRIPT_OPTIONS + 1] = {
    {nullptr, 0},
    {"WJAI_DISABLE_ATTACK", 0},
    {"WJAI_ATTACK_MODE", 1},
    {"WJAI_ATTACK_MODE", 2},
    {"WJAI_DISABLE_ITEMS", 0},
    {"WJAI_DISABLE_SPECIAL", 0},
    {"WJAI_DISABLE_OFFENSIVE", 0},
    {"WJAI_DISABLE_DEFENSIVE", 0},
    {"WJAI_SKILL_MODE", 1},
    {"WJAI_SKILL_MODE", 2},
    {"WJAI_SKILL_MODE", 3},
    {"WJAI_SKILL_MODE", 4},
};

// Guards the table and m_smartScriptTemp alike; index 0 fails although both arrays are addressed
// from 1.
bool ValidOption(int index) { return index >= 1 && index <= CScreenCharacter::SMART_SCRIPT_OPTIONS; }

// The text getUiString gives for the key (empty without it).
CString UiString(const char* key) {
    CString text;
    if (g_lua == nullptr) return text;
    // The saved top lets one lua_settop undo every outcome below: a value that is not a function,
    // an error message or a result.
    const int top = lua_gettop(g_lua);
    lua_getglobal(g_lua, "getUiString");
    if (lua_isfunction(g_lua, -1)) {
        lua_pushstring(g_lua, key);
        if (lua_pcall(g_lua, 1, 1, 0) == LUA_OK && lua_type(g_lua, -1) == LUA_TSTRING) text = lua_tostring(g_lua, -1);
    }
    lua_settop(g_lua, top);
    return text;
}

bool SameText(const CString& a, const CString& b) {
    return strcasecmp(static_cast<const char*>(a), static_cast<const char*>(b)) == 0;
}

// The upper-cased name of the member's class script, empty when it has none.
CString ClassScriptName(const CGameSprite* creature) {
    // The level has to be turned into an array slot through ScriptSlot; the level constant is not
    // itself the index here.
    const CAIScript* script = creature->m_pScripts[CGameAIBase::ScriptSlot(CGameAIBase::SCRIPT_LEVEL_CLASS)];
    if (script == nullptr) return CString();
    CString name = script->m_resRef.GetResRefStr();
    name.MakeUpper();
    return name;
}

// Sends the value as a message naming the creature in both id arguments. It does not touch the
// creature's own table, so callers also call SetIntValue; doing one without the other would let
// the local table and the message disagree.
void SendLocal(const CGameSprite* creature, const char* variable, int32_t value) {
    if (g_pKorvanQuorin == nullptr) return;
    g_pKorvanQuorin->m_cMessageHandler.AddMessage(
        new CMessageSetVariable(CString("LOCALS"), CString(variable), value, 0, creature->m_id, creature->m_id), 0);
}

} // namespace

void CScreenCharacter::OnScriptButtonClick() {
    CGameSprite* creature = GetSelectedCreature();
    CVanGame* game = Game();
    if (creature == nullptr || game == nullptr) return;
    // Fills m_pScripts and the Lua list before the menu is pushed, so the panel opens on the
    // current member's entries.
    RefreshScripts();
    m_nCurrentScript = -1;
    CString name = ClassScriptName(creature);
    if (name.IsEmpty()) name = FetchString(STRREF_NO_SCRIPT);
    // Sets the SCRIPT token to the current script's name for the panel's text.
    CString title, description;
    game->m_ruleTables.GetScriptDescription(name, title, description);
    uiPush("CHARACTER_SCRIPT");
}

// Rebuilds m_pScripts and the Lua globals scriptList and scriptList_idx from one pass over the
// game's scripts. The two lists run parallel: row n in Lua (from 1) is m_pScripts[n - 1], so
// entries must be added to both in the same order. OnDoneButtonClick later reads the chosen name
// back from m_pScripts.
void CScreenCharacter::RefreshScripts() {
    CGameSprite* creature = GetSelectedCreature();
    CVanGame* game = Game();
    // Cleared ahead of the null test, so without a member no entries of an earlier one stay
    // selectable.
    m_pScripts.clear();
    m_nCurrentScript = -1;
    if (creature == nullptr || game == nullptr) return;
    m_sNoneLabel = UiString("CHARACTER_SCRIPT_NONE");
    m_sSmartScriptLabel = UiString("CHARACTER_SCRIPT_SMART_SCRIPT");
    m_sBlankScriptLabel = UiString("CHARACTER_SCRIPT_BLANK_SCRIPT");

    // The list is handed over to this method, which deletes it after the loop; the names are
    // copied into the vectors before that.
    CStringList* scripts = game->GetScripts();
    std::vector<CString> described, undescribed;
    bool labels = false;
    for (POSITION at = scripts->GetHeadPosition(); at != nullptr;) {
        CString name = scripts->GetNext(at);
        name.MakeUpper();
        // The "none" entry is not listed under its own name. Its presence adds the label rows at
        // the top instead.
        if (SameText(name, CString("none"))) {
            labels = true;
            continue;
        }
        CString title, description;
        game->m_ruleTables.GetScriptDescription(name, title, description);
        // Scripts without a description keep the order they arrived in and go behind the described
        // ones.
        if (description.IsEmpty()) {
            undescribed.push_back(name);
            continue;
        }
        // Finds the first entry that sorts after the new name, which keeps the vector ordered on
        // each insert. With A and C held, B goes before C; an equal name lands behind the one
        // already there.
        auto place = std::find_if(described.begin(), described.end(), [&](const CString& entry) {
            return strcmp(static_cast<const char*>(entry), static_cast<const char*>(name)) > 0;
        });
        described.insert(place, name);
    }
    delete scripts;
    if (labels) {
        m_pScripts.push_back(m_sNoneLabel);
        // In engine mode 2 the smart-script row is left out, so the blank label moves from row 3
        // to row 2.
        if (CQuorin::ENGINE_MODE != 2) m_pScripts.push_back(m_sSmartScriptLabel);
        m_pScripts.push_back(m_sBlankScriptLabel);
    }
    m_pScripts.insert(m_pScripts.end(), described.begin(), described.end());
    m_pScripts.insert(m_pScripts.end(), undescribed.begin(), undescribed.end());

    // What is marked as current falls back in three stages: a choice made in this panel but not
    // yet applied, then the member's class script, then the smart-script label.
    CString current = m_sNewScript;
    if (current.IsEmpty()) current = ClassScriptName(creature);
    if (current.IsEmpty()) current = m_sSmartScriptLabel;
    std::vector<CString> shown;
    // Lua rows count from 1. Row 2 stands if nothing matches, which is the smart-script label when
    // the three labels are present. With those labels and a current script at index 4, the result
    // is 5.
    int position = 2;
    for (size_t i = 0; i < m_pScripts.size(); ++i) {
        const CString& entry = m_pScripts[i];
        // Labels are shown as they are; other entries are shown by their title from the rule
        // tables, while m_pScripts keeps the script name.
        if (SameText(entry, m_sNoneLabel) || SameText(entry, m_sSmartScriptLabel) ||
            SameText(entry, m_sBlankScriptLabel)) {
            shown.push_back(entry);
        } else {
            CString title, description;
            game->m_ruleTables.GetScriptDescription(entry, title, description);
            title.TrimRight();
            shown.push_back(title);
        }
        if (entry == current) position = static_cast<int>(i) + 1;
    }
    if (g_lua == nullptr) return;
    // Leaves the array on the Lua stack, where lua_setglobal takes it.
    PushStringArray(shown);
    lua_setglobal(g_lua, "scriptList");
    lua_pushinteger(g_lua, position);
    lua_setglobal(g_lua, "scriptList_idx");
}

// Returns 1 when the option is on. This getter also writes: a variable the member lacks is created
// as 0 and sent. With WJAI_SKILL_MODE at 2, option 9 gives 1 and options 8, 10 and 11 give 0.
int CScreenCharacter::GetSmartScriptLocal(int index) {
    CGameSprite* creature = GetSelectedCreature();
    if (creature == nullptr || !ValidOption(index) || creature->m_localVariables == nullptr) return 0;
    const SmartOption& option = SMART_OPTIONS[index];
    CVariable* variable = creature->m_localVariables->FindKey(CString(option.variable));
    if (variable == nullptr) {
        creature->m_localVariables->SetIntValue(CString(option.variable), 0);
        SendLocal(creature, option.variable, 0);
    }
    // The pointer is not looked up again after the creation above, so null stands for the 0 just
    // stored. A DISABLE option then reads as on and a mode option as off.
    const int32_t value = variable != nullptr ? variable->m_intValue : 0;
    return (option.mode == 0 ? value == 0 : value == option.mode) ? 1 : 0;
}

// The counterpart of GetSmartScriptLocal. It can be run over all options in index order even where
// they share a variable. With WJAI_SKILL_MODE at 1 and option 9 wanted, option 8 off stores 0,
// option 9 on stores 2, and options 10 and 11 off leave the 2 in place.
void CScreenCharacter::SetSmartScriptLocal(int index, int on) {
    CGameSprite* creature = GetSelectedCreature();
    if (creature == nullptr || !ValidOption(index) || creature->m_localVariables == nullptr) return;
    const SmartOption& option = SMART_OPTIONS[index];
    CVariable* variable = creature->m_localVariables->FindKey(CString(option.variable));
    int32_t value = 0;
    if (option.mode == 0) {
        // The sense is inverted: on stores 0, because the variable says what is disabled.
        value = on != 0 ? 0 : 1;
    } else if (on != 0) {
        value = option.mode;
    } else {
        // Switching off a mode that is not the current one leaves the variable alone.
        value = variable == nullptr || variable->m_intValue == option.mode ? 0 : variable->m_intValue;
    }
    creature->m_localVariables->SetIntValue(CString(option.variable), value);
    SendLocal(creature, option.variable, value);
}

int CScreenCharacter::GetTempSmartScriptLocal(int index) const {
    return ValidOption(index) ? m_smartScriptTemp[index] : 0;
}

// Changes the panel's working copy; the member's variables follow when OnDoneButtonClick confirms
// the customize panel.
void CScreenCharacter::SetTempSmartScriptLocal(int index, int value) {
    if (ValidOption(index)) m_smartScriptTemp[index] = value;
}

namespace {

// Gives -1 without a Lua state or when the global is not a number. No case matches -1, so Done is
// then unavailable and Cancel does nothing.
int CurrentPanel() {
    if (g_lua == nullptr) return -1;
    lua_getglobal(g_lua, "currentPanelID");
    const int panel = lua_isnumber(g_lua, -1) != 0 ? static_cast<int>(lua_tointeger(g_lua, -1)) : -1;
    lua_pop(g_lua, 1);
    return panel;
}

// Gives the member a new class script of that name; it owns the script.
void GiveClassScript(CGameSprite* creature, const CString& name) {
    creature->SetScript(CGameAIBase::SCRIPT_LEVEL_CLASS, new CAIScript(CResRef(name)));
}

} // namespace

// Takes the snapshot that OnCancelButtonClick restores from. The portraits are copied twice:
// m_portraitSmall and m_portraitLarge are the backup, while the m_newPortrait pair is the pending
// choice that Done writes to the member. Opening the panel must come before any sub-panel changes
// the creature, or the backup would hold changed values.
void CScreenCharacter::OnCustomizeButtonClick() {
    CGameSprite* creature = GetSelectedCreature();
    if (creature == nullptr) return;
    CCreatureFileHeader& body = creature->m_baseStats;
    std::memcpy(m_portraitSmall, body.m_portraitSmall, sizeof m_portraitSmall);
    std::memcpy(m_portraitLarge, body.m_portraitLarge, sizeof m_portraitLarge);
    std::memcpy(m_newPortraitSmall, body.m_portraitSmall, sizeof m_newPortraitSmall);
    std::memcpy(m_newPortraitLarge, body.m_portraitLarge, sizeof m_newPortraitLarge);
    m_soundSet = creature->m_voiceSet;
    std::memcpy(m_colors, body.m_colors, sizeof m_colors);
    m_sScript = ClassScriptName(creature);
    // A member without a class script gets a name here, since Cancel builds a script from
    // m_sScript without testing it.
    if (m_sScript.IsEmpty()) m_sScript = "NONE";
    for (int i = 1; i <= SMART_SCRIPT_OPTIONS; ++i)
        m_smartScriptTemp[i] = GetSmartScriptLocal(i);
    // Empty means that no script was chosen; Done on the customize panel then leaves the class
    // script alone.
    m_sNewScript = CString();
    uiPush("CHARACTER_CUSTOMIZE");
}

void CScreenCharacter::OnCusomizeBiographyButtonClick() {
    CGameSprite* creature = GetSelectedCreature();
    if (creature == nullptr) return;
    SetLuaString("recBioEdit", FetchString(creature->m_baseStats.m_speech[BIOGRAPHY_SLOT]));
    uiPush("CHARACTER_BIOGRAPHY");
}

// The id must belong to an existing object, but the answer depends on the panel. Script and sound
// need a selected row, export needs a name that is more than blanks, and the listed others accept
// at once.
int CScreenCharacter::IsDoneButtonClickable(int id) {
    CGameObject* object = nullptr;
    if (CGameObjectArray::GetShare(id, &object) != CGameObjectArray::SUCCESS || object == nullptr) return 0;
    switch (CurrentPanel()) {
    case PANEL_SCRIPT:
        return m_nCurrentScript >= 0 ? 1 : 0;
    case PANEL_SOUND:
        return m_nCurrentSound >= 0 ? 1 : 0;
    case PANEL_EXPORT: {
        CString typed = GetLuaString("characterExportCharacterEdit");
        typed.TrimLeft();
        typed.TrimRight();
        return typed.IsEmpty() ? 0 : 1;
    }
    case 0:
    case 12:
    case PANEL_CUSTOMIZE:
    case PANEL_PORTRAIT:
    case PANEL_BIOGRAPHY:
    case 24:
        return 1;
    default:
        return 0;
    }
}

// Sub-panels and the customize panel commit in two stages. The script panel records its choice in
// m_sNewScript, and the class script is replaced when the customize panel itself is confirmed. The
// sound and biography panels write to the game directly.
void CScreenCharacter::OnDoneButtonClick() {
    CGameSprite* creature = GetSelectedCreature();
    if (creature == nullptr || IsDoneButtonClickable(creature->m_id) == 0) return;
    CVanGame* game = Game();
    switch (CurrentPanel()) {
    case PANEL_SCRIPT: {
        if (static_cast<size_t>(m_nCurrentScript) >= m_pScripts.size()) return;
        CString name = m_pScripts[static_cast<size_t>(m_nCurrentScript)];
        // The label is not a script name, so it is exchanged for the member's default script
        // before being kept.
        if (SameText(name, m_sSmartScriptLabel) && game != nullptr)
            name = game->m_ruleTables.GetDefaultScript(creature);
        m_sNewScript = name;
        m_pScripts.clear();
        m_nCurrentScript = -1;
        break;
    }
    case PANEL_EXPORT:
        OnCharacterExport(0);
        break;
    case PANEL_CUSTOMIZE: {
        CCreatureFileHeader& body = creature->m_baseStats;
        std::memcpy(body.m_portraitSmall, m_newPortraitSmall, sizeof m_newPortraitSmall);
        std::memcpy(body.m_portraitLarge, m_newPortraitLarge, sizeof m_newPortraitLarge);
        // Runs upwards through the options; SetSmartScriptLocal relies on the stored value to keep
        // a mode set by an earlier sibling.
        for (int i = 1; i <= SMART_SCRIPT_OPTIONS; ++i)
            SetSmartScriptLocal(i, m_smartScriptTemp[i]);
        if (!m_sNewScript.IsEmpty()) GiveClassScript(creature, m_sNewScript);
        creature->UpdateLuaStats();
        UpdateMainPanel(1);
        if (g_pKorvanQuorin != nullptr && game != nullptr)
            g_pKorvanQuorin->m_cKorvanMessage.BroadcastUpdateCharacterSlot(
                0, static_cast<uint8_t>(game->GetCharacterSlotFromId(creature->m_id)), 0);
        break;
    }
    case PANEL_SOUND: {
        CString name;
        if (static_cast<size_t>(m_nCurrentSound) < m_pSounds.size())
            name = m_pSounds[static_cast<size_t>(m_nCurrentSound)];
        // DEFAULT is a list entry rather than a resource, so it clears the voice set. The name
        // itself still goes to GetCharacterSound below.
        creature->m_voiceSet = name != "DEFAULT" ? CResRef(name) : CResRef();
        if (game != nullptr) {
            // Slot 74 holds the biography, not a voice line.
            for (int slot = 0; slot < CGameSprite::SOUND_SLOTS; ++slot)
                if (slot != BIOGRAPHY_SLOT)
                    creature->m_baseStats.m_speech[slot] = game->m_ruleTables.GetCharacterSound(
                        name, static_cast<unsigned int>(slot), creature->m_liveTypeAI.m_gender);
        }
        // Empties m_pSounds, so the name has to be copied out beforehand, as it is above.
        LeaveVoicePanel();
        creature->FetchCommonStrings();
        break;
    }
    case PANEL_BIOGRAPHY:
        if (game != nullptr)
            game->ChangeBiography(static_cast<uint8_t>(game->GetFixedOrderCharacterPortraitNum(creature->m_id)),
                                  GetLuaString("recBioEdit"));
        break;
    default:
        break;
    }
}

// Undoes what the current panel changed. The script and export cases need no creature and just
// drop their lists; the customize and portrait cases copy the backup taken by
// OnCustomizeButtonClick. Smart-script options need no undo, as they are still in
// m_smartScriptTemp.
void CScreenCharacter::OnCancelButtonClick() {
    CGameSprite* creature = GetSelectedCreature();
    switch (CurrentPanel()) {
    case PANEL_SCRIPT:
        m_pScripts.clear();
        m_nCurrentScript = -1;
        break;
    case PANEL_EXPORT:
        m_characterFiles.clear();
        m_nSelectedCharacterFile = -1;
        break;
    case PANEL_CUSTOMIZE: {
        if (creature == nullptr) return;
        CCreatureFileHeader& body = creature->m_baseStats;
        std::memcpy(body.m_portraitSmall, m_portraitSmall, sizeof m_portraitSmall);
        std::memcpy(body.m_portraitLarge, m_portraitLarge, sizeof m_portraitLarge);
        // The pending pair is reset too, so that it agrees with the restored member.
        std::memcpy(m_newPortraitSmall, m_portraitSmall, sizeof m_portraitSmall);
        std::memcpy(m_newPortraitLarge, m_portraitLarge, sizeof m_portraitLarge);
        creature->m_voiceSet = m_soundSet;
        // m_colors is counted in bytes, one colour to a byte, so its size is also the number of
        // ranges. The stored colour is restored for every range, the drawn one where GetFalseColor
        // gives 255.
        for (int i = 0; i < static_cast<int>(sizeof m_colors); ++i) {
            body.m_colors[i] = m_colors[i];
            // A colour an effect forces stays drawn.
            if (creature->GetActiveStats().GetFalseColor(static_cast<unsigned char>(i)) == 255 &&
                creature->m_animation != nullptr)
                creature->m_animation->SetColorRange(static_cast<uint8_t>(i | CGameAnimationType::RANGE_BODY),
                                                     m_colors[i]);
        }
        // Replaces the class script even if it was unchanged, using the name saved on opening, or
        // "NONE".
        GiveClassScript(creature, m_sScript);
        creature->UpdateLuaStats();
        break;
    }
    case PANEL_SOUND:
        LeaveVoicePanel();
        if (creature != nullptr) creature->m_voiceSet = m_soundSet;
        break;
    case PANEL_PORTRAIT:
        if (creature == nullptr) return;
        std::memcpy(creature->m_baseStats.m_portraitSmall, m_portraitSmall, sizeof m_portraitSmall);
        std::memcpy(creature->m_baseStats.m_portraitLarge, m_portraitLarge, sizeof m_portraitLarge);
        std::memcpy(m_newPortraitSmall, m_portraitSmall, sizeof m_portraitSmall);
        std::memcpy(m_newPortraitLarge, m_portraitLarge, sizeof m_portraitLarge);
        break;
    default:
        break;
    }
}

// Shared by Done and Cancel. Dropping the selection together with the list keeps m_nCurrentSound
// from pointing into an empty vector, and StopAll ends a voice still playing.
void CScreenCharacter::LeaveVoicePanel() {
    m_pSounds.clear();
    m_nCurrentSound = -1;
    if (CSoundMixer* mixer = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->GetSoundMixer() : nullptr) {
        mixer->StopAll();
        mixer->QuietMusic(0);
    }
}
