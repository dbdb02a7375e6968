// Reads arbitrary bytes as the text tables of the chapter screen and the calls made on it: the
// input's first records, split at the byte 0x1E, are served as the text tables "FZTEXT",
// "DRMTXT1", "DRMTXT3", "25ecred" and "CHPTXT0" (a record past the input's end serves none), the
// rest as steps: a chapter with any chapter number, a text screen of any of the tables (the
// credits forms and a missing table among them), a dream named or numbered by any dream number,
// in a store or not, the credits form, the next dream's search from any start, frames of the
// screen, the replay, the mixer coming back, the done button, and the text or the dream stopped.
// Sanitizers catch any read past a table or a text; after every step the chapter shown is within
// 0..31, a text kept has a line, the narration and the picture rotation stay within the text and
// its pictures, and the next dream found is a table that exists within the chapters searched.
#include <cstdint>
#include <string>
#include <vector>

#include "WorldScreenLua.h"
#include "core/ByteReader.h"
#include "core/QuDimm.h"
#include "core/QuDimmPrivate.h"
#include "game/cvariablehash.h"
#include "screens/vanscreenchapter.h"

namespace {

constexpr int TYPE_2DA = 1012;
constexpr size_t MAX_STEPS = 32;
constexpr int MAX_FRAMES = 64;
const char* const TABLES[] = {"FZTEXT", "DRMTXT1", "DRMTXT3", "25ecred", "CHPTXT0"};
const char* const SCREENS[] = {"FZTEXT", "25ecred", "25ecredNORM", "DRMTXT1", "NOTABLE", "25ECREDNORM"};

void SetVariable(CVanGame* game, const char* name, int32_t value) {
    CVariable record;
    record.SetName(CVariableHash::StoredName(name));
    record.m_intValue = value;
    game->m_variables.AddKey(record);
}

void Check(const CScreenChapter& screen) {
    if (screen.m_nChapter < 0 || screen.m_nChapter > CScreenChapter::MAX_CHAPTER) __builtin_trap();
    const int lines = screen.m_pTextList != nullptr ? screen.m_pTextList->GetCount() : 0;
    if (screen.m_pTextList != nullptr && lines == 0) __builtin_trap();
    if (screen.m_nNarrationIndex < -1 || screen.m_nNarrationIndex > (lines > 0 ? lines : 1)) __builtin_trap();
    if (screen.m_nImageIndex < 0 || screen.m_nImageIndex > screen.m_lImages.GetCount()) __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CVanGame* game = worldscreenlua::Game();
    static CScreenChapter* screen = [] {
        auto* made = new CScreenChapter();
        g_pKorvanQuorin->m_pEngineChapter = made;
        return made;
    }();
    game->m_variables.ClearAll();

    // The tables' texts stay served until the input is done.
    std::vector<std::string> texts;
    size_t at = 0;
    for (const char* name : TABLES) {
        if (at >= size) break;
        size_t end = at;
        while (end < size && data[end] != 0x1E)
            ++end;
        texts.emplace_back(reinterpret_cast<const char*>(data) + at, end - at);
        at = end < size ? end + 1 : size;
        CRes* res = dimmGetResObject(CResRef(name), TYPE_2DA, true);
        dimmServiceFromMemory(res, texts.back().data(), static_cast<int>(texts.back().size()), false, true);
    }

    CByteReader in(data + at, size - at);
    for (size_t step = 0; step < MAX_STEPS && !in.Failed(); ++step) {
        const uint8_t what = in.U8();
        const uint8_t choice = in.U8();
        const int32_t value = static_cast<int32_t>(in.U32());
        if (in.Failed()) break;
        switch (what % 10) {
        case 0:
            if ((choice & 1) != 0) SetVariable(game, CVanGame::CHAPTER_GLOBAL, value);
            CQuorin::ENGINE_MODE = (choice & 2) != 0 ? 2 : 0;
            screen->StartChapter(CResRef((choice & 4) != 0 ? "" : TABLES[choice % 5]));
            break;
        case 1:
            screen->StartTextScreen(CString(SCREENS[choice % 6]));
            break;
        case 2:
            if ((choice & 1) != 0) SetVariable(game, CVanGame::DREAM_GLOBAL, value);
            screen->StartDream((choice & 2) != 0 ? 1 : 0, CString((choice & 4) != 0 ? TABLES[choice % 5] : ""));
            break;
        case 3:
            screen->StartCredits((choice & 1) != 0);
            break;
        case 4: {
            if ((choice & 1) != 0) SetVariable(game, CVanGame::CHAPTER_GLOBAL, value);
            const int start = static_cast<int8_t>(choice);
            int dream = start;
            CScreenChapter::GetNextDreamIndex(dream);
            if (dream != -1 && (dream <= start || dream > CScreenChapter::MAX_DREAM)) __builtin_trap();
            if (dream == 1 || dream == 3 || dream == -1) break;
            __builtin_trap();
        }
        case 5:
            for (int frame = 0; frame < 1 + choice % MAX_FRAMES; ++frame) {
                screen->TimerAsynchronousUpdate();
                screen->TimerSynchronousUpdate();
                Check(*screen);
            }
            break;
        case 6:
            if ((choice & 1) != 0)
                screen->OnReplayButtonClick();
            else
                screen->OnMixerInitialize();
            break;
        case 7:
            screen->OnDoneButtonClick();
            break;
        case 8:
            if ((choice & 1) != 0)
                screen->StopDream();
            else
                screen->StopText(choice & 2);
            break;
        default:
            if (screen->IsReplayButtonClickable() != 1) __builtin_trap();
            break;
        }
        Check(*screen);
    }

    screen->StopText(0);
    CQuorin::ENGINE_MODE = 0;
    if (g_pKorvanQuorin->GetActiveEngine() == screen) g_pKorvanQuorin->SelectEngine(g_pKorvanQuorin->GetEngineWorld());
    game->m_variables.ClearAll();
    dimmResetForTests();
    return 0;
}
