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

namespace {

constexpr int TYPE_2DA = 1012;

const CVariable* Variable(const char* name) {
    CVanGame* game = g_pKorvanQuorin != nullptr ? g_pKorvanQuorin->m_pObjectGame : nullptr;
    return game != nullptr ? game->m_variables.FindKey(name) : nullptr;
}

CResRef DreamTable(int dream) {
    char name[16];
    std::snprintf(name, sizeof name, "DRMTXT%d", dream);
    return CResRef(name);
}

} // namespace

void CScreenChapter::GetNextDreamIndex(int& dream) {
    const CVariable* chapter = Variable(CVanGame::CHAPTER_GLOBAL);
    // A saved counter or chapter out of range does not make the search wrap or run long.
    const int64_t last = chapter != nullptr ? std::min<int64_t>(chapter->m_intValue, MAX_DREAM) : -1;
    for (int64_t i = std::max<int64_t>(static_cast<int64_t>(dream) + 1, 0); i <= last; ++i) {
        if (dimmResourceExists(DreamTable(static_cast<int>(i)).GetResRefStr(), TYPE_2DA)) {
            dream = static_cast<int>(i);
            return;
        }
    }
    dream = -1;
}

int CScreenChapter::StartDream(uint8_t fromStore, const CString& table) {
    CResRef name(table);
    if (table.IsEmpty()) {
        const CVariable* dream = Variable(CVanGame::DREAM_GLOBAL);
        name = DreamTable(dream != nullptr ? std::clamp(dream->m_intValue, 0, MAX_DREAM) : 0);
    }
    if (!name.IsValid() || !dimmResourceExists(name.GetResRefStr(), TYPE_2DA)) return 0;
    m_bDreamFromStore = fromStore != 0 ? 1 : 0;
    StartTextScreen(name);
    return 1;
}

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
