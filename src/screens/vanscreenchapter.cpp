#include "screens/vanscreenchapter.h"

#include <algorithm>
#include <cstdio>

#include "app/ckorvanquorin.h"
#include "core/QuDimm.h"
#include "game/vangame.h"
#include "net/ckorvanmessage.h"
#include "screens/vanscreenworld.h"

CScreenChapter::CScreenChapter() : m_nTextTicks(0) {}

CScreenChapter::~CScreenChapter() {}

void CScreenChapter::GetNextDreamIndex(int& dream) const {
    constexpr int TEXT_TABLE_TYPE = 1012;
    const CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    const CVariable* chapter =
        game != nullptr ? const_cast<CVariableHash&>(game->m_variables).FindKey(CVanGame::CHAPTER_GLOBAL) : nullptr;
    // Chapters travel as one byte: a saved counter or chapter beyond that range (or below 0)
    // does not make the search wrap or run for billions of names.
    const int64_t last = std::min<int64_t>(chapter != nullptr ? chapter->m_intValue : -1, MAX_DREAM);
    for (int64_t next = std::max<int64_t>(static_cast<int64_t>(dream) + 1, 0); next <= last; ++next) {
        char table[32];
        std::snprintf(table, sizeof table, "DRMTXT%lld", static_cast<long long>(next));
        if (dimmResourceExists(table, TEXT_TABLE_TYPE)) {
            dream = static_cast<int>(next);
            return;
        }
    }
    dream = -1;
}

namespace {

bool ChapterSession() { return g_pKorvanQuorin != nullptr && g_pKorvanQuorin->IsMultiplayer(); }

void ReturnToWorld() {
    if (g_pKorvanQuorin == nullptr) return;
    if (CScreenWorld* world = g_pKorvanQuorin->GetEngineWorld();
        world != nullptr && g_pKorvanQuorin->GetActiveEngine() != world)
        g_pKorvanQuorin->SelectEngine(world);
}

} // namespace

void CScreenChapter::StartChapterMultiplayerHost(uint8_t chapter, const CResRef& text) {
    CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    if (game == nullptr) return;
    if (CVariable* current = game->m_variables.FindKey(CVanGame::CHAPTER_GLOBAL)) current->m_intValue = chapter;
    game->m_nChapterScreen = chapter;
    game->m_chapterText = text;
    g_pKorvanQuorin->m_cKorvanMessage.ChapterAnnounceStatus(chapter, text);
    if (!text.IsValid()) return;
    if (CScreenWorld* world = g_pKorvanQuorin->GetEngineWorld()) world->StartHardPause();
    StartChapter(text);
}

void CScreenChapter::StartTextScreenMultiplayerHost(const CResRef& text) {
    if (g_pKorvanQuorin == nullptr) return;
    if (CScreenWorld* world = g_pKorvanQuorin->GetEngineWorld()) world->StartHardPause();
    g_pKorvanQuorin->m_cKorvanMessage.TextScreenAnnounceStatus(text);
    if (text.IsValid()) StartTextScreen(text);
}

void CScreenChapter::StartChapter(const CResRef& text) {
    m_text = text;
    m_bShowing = 1;
    m_bWaitingForHost = 0;
    m_bHostCompleted = 0;
    m_bHostWaiting = 0;
    m_nTextTicks = 0;
    if (g_pKorvanQuorin != nullptr && g_pKorvanQuorin->GetActiveEngine() != this) g_pKorvanQuorin->SelectEngine(this);
}

void CScreenChapter::StartTextScreen(const CResRef& text) { StartChapter(text); }

void CScreenChapter::OnDoneButtonClick() {
    if (m_bShowing == 0 || g_pKorvanQuorin == nullptr) return;
    if (!ChapterSession()) {
        m_bShowing = 0;
        ReturnToWorld();
        return;
    }
    if (g_pKorvanQuorin->IsHosting()) {
        m_bHostWaiting = 1;
    } else {
        g_pKorvanQuorin->m_cKorvanMessage.SendSignal(CKorvanMessage::SIGNAL_SERVER,
                                                     CKorvanMessage::SIGNAL_END_MAJOR_EVENT);
        m_bWaitingForHost = 1;
    }
    MultiplayerStep();
}

void CScreenChapter::MultiplayerStep() {
    if (m_bShowing == 0 || g_pKorvanQuorin == nullptr) return;
    if (m_bHostWaiting != 0) {
        CScreenWorld* world = g_pKorvanQuorin->GetEngineWorld();
        // Every client read it too: the world runs again and the clients leave their screens.
        if (world != nullptr && world->m_bHardPaused != 0 && !world->CheckEndOfHardPause()) return;
        m_bHostWaiting = 0;
        m_bShowing = 0;
        g_pKorvanQuorin->m_cKorvanMessage.TextScreenCompletion();
        ReturnToWorld();
        return;
    }
    if (m_bWaitingForHost != 0 && m_bHostCompleted != 0) {
        m_bWaitingForHost = 0;
        m_bHostCompleted = 0;
        m_bShowing = 0;
        ReturnToWorld();
    }
}
