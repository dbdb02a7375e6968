// Any bytes as an earlier game's saved game file: read for the import (Unmarshal after the
// version gate), its import lists, every party character and the first non-party ones built
// and released, and the variables the import table names copied into a session.
#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "QuietSession.h"
#include "core/QuDimm.h"
#include "core/QuDimmPrivate.h"
#include "core/list_s.h"
#include "creature/objcreature.h"
#include "game/cimportgame.h"
#include "game/vangame.h"
#include "object/cgameobjectarray.h"

namespace {

constexpr int TYPE_2DA = 1012;

void Serve(const char* name, int type, const std::string& bytes) {
    CRes* res = dimmGetResObject(CResRef(name), type, true);
    dimmServiceFromMemory(res, const_cast<char*>(bytes.data()), static_cast<int>(bytes.size()), false, true);
}

void Drop(int32_t id) {
    CGameObject* object = nullptr;
    if (CGameObjectArray::GetShare(id, &object) != CGameObjectArray::SUCCESS || object == nullptr) return;
    if (CGameObjectArray::Delete(id) == CGameObjectArray::SUCCESS) delete object;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CVanGame* game = fuzzsession::Session();
    if (size > (1u << 20)) return 0;
    static const std::string table = "2DA V1.0\n0\n    NAME\n0   QUEST_STAGE\n1   SPRITE_IS_DEADVESSAR\n";
    Serve("VARIMPRT", TYPE_2DA, table);

    CImportGame import;
    if (import.Unmarshal(data, size)) {
        // A read keeps only what the file holds: at least one and at most six party records.
        if (import.m_image.m_party.empty() || import.m_image.m_party.size() > SAVED_GAME_MAX_PARTY) std::abort();
        for (int unnamed = 0; unnamed < 2; ++unnamed) {
            CStringList* names = import.GetImportableCharacters(unnamed);
            if (names != nullptr && names->IsEmpty()) std::abort();
            delete names;
        }
        for (size_t i = 0; i < import.m_image.m_party.size(); ++i)
            Drop(import.GetCharacterAtIndex(static_cast<int>(i)));
        for (size_t i = 0; i < import.m_image.m_globals.size() && i < 4; ++i)
            Drop(import.GetNPCAtIndex(static_cast<int>(i)));
        if (import.GetCharacterAtIndex(static_cast<int>(import.m_image.m_party.size())) != -1) std::abort();
        import.CopyGlobals(game, false);
        game->m_variables.ClearAll();
    }
    dimmResetForTests();
    return 0;
}
