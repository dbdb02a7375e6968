// The four answers a game browser's status query would get: basic, info, rules and players, each
// a text of backslash-separated keys and values. Built from the session, the party and the
// options; the application's responder sends none of them, and no port is opened for them.
#include "net/ckorvanmessage.h"
#include "net/ckorvanmessage_wire.h"

#include "app/ckorvanengine.h"
#include "app/ckorvanquorin.h"
#include "core/QuIni.h"
#include "game/vangame.h"
#include "net/QuNetwork.h"
#include "script/caiobjecttype.h"

namespace {

// Both counts bound the slot loops below and also go out as maxcharacters and maxplayers, so what
// is counted and the maximum reported cannot drift apart.
constexpr int CHARACTERS = CMultiplayerSettings::MAX_CHARACTERS;
constexpr int PLAYERS = CMultiplayerSettings::MAX_PLAYERS;
// The most a reply or one of its values holds; a longer one is cut.
constexpr int MAX_VALUE = 255;
// Only Pair applies this limit; a reply put together without it, like the basic one, is not held
// to it.
constexpr int MAX_REPLY = 4096;

// A value as it goes into a reply: cut to MAX_VALUE and without a separator.
CString Value(CString text) {
    // The replacement that follows swaps one character for one, so the cut length still holds
    // afterwards.
    if (text.GetLength() > MAX_VALUE) text = text.Left(MAX_VALUE);
    CKorvanMessage::GameSpyRemoveBadCharacters(text);
    return text;
}

// Appends one key and value. Only the value is cleaned, so a key must come without a backslash. A
// reply that is already full takes no further pair, and one that overflows is cut at the limit,
// perhaps in the middle of a key: at 4090 characters, adding "\password\1" makes 4101, and the cut
// leaves "\passw" at the end.
void Pair(CString& reply, const char* key, const CString& value) {
    if (reply.GetLength() >= MAX_REPLY) return;
    reply += "\\";
    reply += key;
    reply += "\\";
    reply += Value(value);
    if (reply.GetLength() > MAX_REPLY) reply = reply.Left(MAX_REPLY);
}

CString Decimal(int value) {
    CString text;
    text.Format("%d", value);
    return text;
}

CString Flag(bool on) { return on ? "1" : "0"; }

// The title of the session's chapter: the first text of its chapter table, without a final
// colon; empty without one.
CString ChapterTitle(const CVanGame& game) {
    // A game without the chapter variable counts as chapter 0. The const is cast away for the
    // lookup alone; the variable is only read.
    int chapter = 0;
    if (CVariable* variable = const_cast<CVanGame&>(game).m_variables.FindKey(CVanGame::CHAPTER_GLOBAL))
        chapter = variable->m_intValue;
    if (chapter < 0) chapter = 0;
    CString table;
    // Chapter 3 looks up CHPTXT3.
    table.Format("CHPTXT%d", chapter);
    CResRef sound;
    // Race and class are fixed here, so the title does not depend on who is in the party. The
    // returned list belongs to this function, which deletes it below.
    CList<unsigned int, unsigned int&>* texts =
        game.m_ruleTables.GetChapterText(CResRef(table), CAIObjectType::R_HUMAN, CAIObjectType::C_FIGHTER, 10, sound);
    CString title;
    if (texts != nullptr && !texts->IsEmpty()) {
        title = CKorvanEngine::FetchDialogString(texts->GetHead());
        // The length test has to come first: an empty title would otherwise be indexed at -1. One
        // colon goes at most, so "Prologue:" becomes "Prologue".
        if (title.GetLength() > 0 && title[title.GetLength() - 1] == ':') title = title.Left(title.GetLength() - 1);
    }
    // Deleting null does nothing, so a chapter without a table needs no branch of its own.
    delete texts;
    return title;
}

} // namespace

// Works in place and keeps the length: "a\b" becomes "a/b". A backslash left inside a value would
// split it, and the reader would take the rest for further keys.
void CKorvanMessage::GameSpyRemoveBadCharacters(CString& text) {
    for (int i = 0; i < text.GetLength(); ++i)
        if (text[i] == '\\') text.SetAt(i, '/');
}

// Replaces whatever the reply held. Without the application the game name is simply empty, and the
// reply is still made.
bool CKorvanMessage::GetGameSpyQueryBasic(CString& reply) {
    CString name;
    if (g_pQuorin != nullptr) g_pQuorin->GetGameSpyGameName(name);
    char location[128];
    KVGetPrivateProfileString("GameSpy", "Location", "US", location, sizeof location);
    // The basic reply's values come from the program and its options, as they are.
    reply.Format("\\gamename\\%s\\gamever\\%s\\location\\%s", static_cast<const char*>(name),
                 static_cast<const char*>(CQuorin::GetNetworkVersionString()), location);
    return true;
}

// Answers even without a game or a network: the counts are then 0, the names empty and the mode
// closed, so the set of keys stays the same.
bool CKorvanMessage::GetGameSpyQueryInfo(CString& reply) {
    reply.Empty();
    const CVanGame* game = Game();
    const CNetwork* network = g_pQuorin != nullptr ? &g_pQuorin->m_cNetwork : nullptr;
    int characters = 0;
    // The null test sits in the loop condition, so without a game the loop does not run. A slot
    // counts only below the game's character count and when it does not hold -1, the mark of an
    // empty one.
    for (int slot = 0; game != nullptr && slot < CHARACTERS; ++slot)
        if (slot < game->m_nCharacters && game->GetCharacterSlot(slot) != -1) ++characters;
    int players = 0;
    // An ID of 0 marks a slot with no player in it.
    for (int slot = 0; network != nullptr && slot < PLAYERS; ++slot)
        if (network->GetRawPlayerID(slot) != 0) ++players;
    Pair(reply, "hostname", network != nullptr ? network->m_sSessionNameToMake : CString());
    Pair(reply, "hostport", "5123");
    Pair(reply, "mapname", game != nullptr ? ChapterTitle(*game) : CString());
    Pair(reply, "gametype", "cooperative");
    Pair(reply, "numcharacters", Decimal(characters));
    Pair(reply, "maxcharacters", Decimal(CHARACTERS));
    Pair(reply, "numplayers", Decimal(players));
    Pair(reply, "maxplayers", Decimal(PLAYERS));
    Pair(reply, "gamemode",
         network != nullptr && network->m_bAllowNewConnections == 1 ? "openplaying" : "closedplaying");
    // Only whether a password is set goes out, not its text.
    Pair(reply, "password", Flag(network != nullptr && !network->m_sSessionPassword.IsEmpty()));
    return true;
}

// Picks the string reference for a difficulty multiplier; the caller fetches the text. The tests
// run upwards and each bound belongs to its own band, so their order matters: -50 gives 0xF003B9,
// -30 gives 0xF003B6, 0 gives 0xF003B8, 50 gives 0xF003B7 and 51 gives 0xF003BA.
uint32_t CKorvanMessage::GameSpyDifficultyText(int32_t multiplier) {
    if (multiplier <= -50) return 0xF003B9;
    if (multiplier <= -25) return 0xF003B6;
    if (multiplier <= 0) return 0xF003B8;
    if (multiplier <= 50) return 0xF003B7;
    return 0xF003BA;
}

bool CKorvanMessage::GetGameSpyQueryRules(CString& reply) {
    reply.Empty();
    const CVanGame* game = Game();
    Pair(reply, "FrameRate", Decimal(static_cast<int>(CQuorin::TIMER_UPDATES_PER_SECOND)));
    // The game keeps reputation multiplied by REPUTATION_MULTIPLIER; the table wants the plain
    // figure, so it is divided back first.
    Pair(reply, "PartyReputation",
         game != nullptr ? CKorvanEngine::FetchString(game->m_ruleTables.GetReputationDescription(
                               static_cast<int16_t>(game->m_nReputation / CVanGame::REPUTATION_MULTIPLIER)))
                         : CString());
    Pair(reply, "DifficultyLevel",
         game != nullptr ? CKorvanEngine::FetchString(GameSpyDifficultyText(game->m_options.m_nMPDifficultyMultiplier))
                         : CString());
    const CMultiplayerSettings* settings = game != nullptr ? &game->m_multiplayerSettings : nullptr;
    // Without a game no import bit is set, and both flags read 0.
    const uint8_t import = settings != nullptr ? settings->m_importingOption : 0;
    Pair(reply, "Import:XP", Flag((import & CMultiplayerSettings::IMPORT_EXPERIENCE) != 0));
    Pair(reply, "Import:Items", Flag((import & CMultiplayerSettings::IMPORT_ITEMS) != 0));
    // Passes -1 where a player's slot would go, so the answer is not tied to one player. Without a
    // game every permission reads 0.
    auto permission = [&](int kind) { return Flag(settings != nullptr && settings->GetPermission(-1, kind) != 0); };
    Pair(reply, "Permit:ModifyCharacters", permission(CGamePermission::MODIFY_CHARS));
    Pair(reply, "Permit:Buy&Sell", permission(CGamePermission::PURCHASING));
    Pair(reply, "Permit:AreaTransition", permission(CGamePermission::AREA_TRANSITION));
    Pair(reply, "Permit:Dialog", permission(CGamePermission::DIALOG));
    Pair(reply, "Permit:ViewCharacters", permission(CGamePermission::CHAR_RECORDS));
    Pair(reply, "Permit:Pausing", permission(CGamePermission::PAUSING));
    Pair(reply, "Permit:Leader", permission(CGamePermission::LEADER));
    // This reads the application's preset password, while the info reply looks at the session's
    // own, so the two flags can differ.
    Pair(reply, "Password", Flag(g_pQuorin != nullptr && !g_pQuorin->m_sPresetPassword.IsEmpty()));
    return true;
}

bool CKorvanMessage::GetGameSpyQueryPlayers(CString& reply) {
    reply.Empty();
    CVanGame* game = Game();
    const CNetwork* network = g_pQuorin != nullptr ? &g_pQuorin->m_cNetwork : nullptr;
    // Numbers the keys by characters written and not by slot, so they run without gaps: characters
    // in slots 0 and 2 become player_0 and player_1.
    int written = 0;
    for (int slot = 0; game != nullptr && slot < CHARACTERS; ++slot) {
        CString name, race, className, level;
        if (!game->GetGameSpyCharacterInformation(slot, name, race, className, level)) continue;
        CString player;
        const int controller = game->m_multiplayerSettings.GetCharacterControlledByPlayer(slot);
        // A negative controller means that no player runs the character; its team value then stays
        // empty.
        if (network != nullptr && controller >= 0) network->GetPlayerName(controller, player);
        const CString n = Decimal(written);
        Pair(reply, CString("player_") + n, name);
        Pair(reply, CString("team_") + n, player);
        Pair(reply, CString("race_") + n, race);
        Pair(reply, CString("class_") + n, className);
        Pair(reply, CString("level_") + n, level);
        ++written;
    }
    if (written == 0) reply = "\\player_0\\No Game Loaded";
    return true;
}
