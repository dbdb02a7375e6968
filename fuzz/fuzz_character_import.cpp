// Any bytes as a character to import into character creation: the creature of a character file of each version
// (16, 17, 32, 33, chosen by the first byte) or the whole file, through the session's reader and the creation
// screen's fitting to the campaign; or as a saved game whose listed characters the creation screen imports one by
// one and whose party the party creation screen takes. A file that does not import leaves no creature; a later
// version's experience stays within the campaign's range.
#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "QuietSession.h"
#include "core/QuDimm.h"
#include "core/QuDimmPrivate.h"
#include "core/list_s.h"
#include "creature/objcreature.h"
#include "game/ccharacterfileheader.h"
#include "game/vangame.h"
#include "object/cgameobjectarray.h"
#include "screens/vanscreencreatechar.h"
#include "screens/vanscreencreateparty.h"

namespace {

constexpr int TYPE_CHR = 1018;
constexpr const char* SIGNATURES[4] = {"CHR V1.0", "CHR V1.1", "CHR V2.0", "CHR V2.1"};

void Serve(const char* name, int type, const std::string& bytes) {
    CRes* res = dimmGetResObject(CResRef(name), type, true);
    dimmServiceFromMemory(res, const_cast<char*>(bytes.data()), static_cast<int>(bytes.size()), false, true);
}

CScreenCreateChar& Creation() {
    static CScreenCreateChar* screen = [] {
        fuzzsession::Session();
        auto* created = new CScreenCreateChar();
        g_pKorvanQuorin->m_pEngineCreateChar = created;
        g_pKorvanQuorin->m_pEngineCreateParty = new CScreenCreateParty();
        return created;
    }();
    return *screen;
}

// The later versions' experience lies between the start and the later cap.
void CheckExperience(const CScreenCreateChar& screen) {
    const CGameSprite* sprite = screen.GetCreature();
    if (sprite == nullptr || screen.m_nCharacterVersion != 33) return;
    const uint32_t xp = sprite->m_baseStats.m_xp;
    const uint32_t floor = CGameSprite::EXPERIENCE_STARTING;
    const uint32_t cap = std::max(CGameSprite::EXPERIENCE_CAP_KV2, floor);
    if (xp < floor || xp > cap) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CVanGame* game = fuzzsession::Session();
    CScreenCreateChar& screen = Creation();
    if (size < 2 || size > (1u << 20)) return 0;
    const uint8_t mode = data[0] % 6;
    screen.m_nPartySlot = data[1] % 7 - 1;
    const std::string body(reinterpret_cast<const char*>(data + 2), size - 2);

    if (mode < 5) {
        std::string file = body;
        if (mode < 4) {
            CCharacterFileHeader header;
            std::memcpy(header.m_signature, SIGNATURES[mode], 8);
            const std::vector<uint8_t> whole =
                header.Write(reinterpret_cast<const uint8_t*>(body.data()), static_cast<uint32_t>(body.size()));
            file.assign(whole.begin(), whole.end());
        }
        Serve("FUZZ", TYPE_CHR, file);
        screen.m_nImportState = 0;
        screen.ImportCharacter(CString("FUZZ"));
        CheckExperience(screen);
        screen.DropCreature();
        if (screen.m_nSpriteId != -1) std::abort();
    } else if (screen.m_importGame.Unmarshal(reinterpret_cast<const uint8_t*>(body.data()), body.size())) {
        screen.m_nImportState = 2;
        if (CStringList* names = screen.m_importGame.GetImportableCharacters(0)) {
            for (POSITION at = names->GetHeadPosition(); at != nullptr;) {
                screen.ImportCharacter(names->GetNext(at));
                CheckExperience(screen);
                screen.DropCreature();
            }
            delete names;
        }
        g_pKorvanQuorin->GetEngineCreateParty()->ImportFromSave(screen.m_importGame);
        if (game->m_nCharacters > CVanGame::MAX_PARTY) std::abort();
        game->DeleteCharacters(0);
        game->m_variables.ClearAll();
        game->m_namedCreatures.ClearAll();
        game->m_lstGlobalCreatures.RemoveAll();
    }
    // What the character's effects and its rest queued, and the items that left it, go with the
    // input, so that each input is checked for leaks.
    g_pKorvanQuorin->m_cMessageHandler.ClearMessages();
    game->DestroyDisposableItems();
    dimmResetForTests();
    return 0;
}
