// Whether the party may rest or enter a store now: together, saving allowed, permitted, in an
// area that allows resting, and no creature's effect forbidding it.
#include "game/vangame.h"

#include "area/careafile.h"
#include "area/cgamearea.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect_mind.h"
#include "net/cmultiplayersettings.h"

#include <cstdint>

namespace {

constexpr uint32_t REST_REFUSED = 0xF00372;
constexpr uint32_t REST_REFUSED_AREA = 0xF00374;
constexpr uint32_t REST_REFUSED_ENEMIES = 0xF00375;
constexpr uint32_t REST_REFUSED_BUSY = 0xF00376;
constexpr uint32_t REST_REFUSED_APART = 0xF00377;
constexpr uint32_t REST_REFUSED_PERMISSION = 0xF00492;
constexpr uint32_t REST_ALLOWED = 0xF0039F;
// What saving refuses with, as the rest and the store translate it.
constexpr uint32_t SAVE_REFUSED_NO_SAVE_HERE = 0xF00373;
constexpr uint32_t SAVE_REFUSED_BUSY = 0xF00378;
constexpr uint32_t SAVE_REFUSED_ENEMIES = 0xF0037D;
constexpr uint32_t SAVE_REFUSED_SOMEONE = 0xF0037E;
constexpr uint32_t STORE_REFUSED_BUSY = 0xF00369;
constexpr uint32_t STORE_REFUSED_ENEMIES = 0xF0036A;
constexpr uint32_t STORE_REFUSED_APART = 0xF0036B;
constexpr uint32_t STORE_REFUSED = 0xF00466;
// Area types a party may rest in outside an inn: outdoors, a dungeon, or one marked for it.
constexpr uint16_t AREA_TYPES_RESTING = CAreaFileHeader::TYPE_OUTDOOR | CAreaFileHeader::TYPE_DUNGEON | 0x80;
// The reach of the party's gathering: dx² + 16·dy²/9 within it (an ellipse of 512 pixels to
// either side of the first member and 384 above or below, as far as items are passed).
constexpr int64_t RANGE_TOGETHER = 262144;

struct CGathering {
    bool anyone = false;  // a living member or familiar stands in an area
    bool apart = false;   // one is elsewhere, too far, or no longer resolves
    bool restArea = true; // every one stands in an area that allows resting
};

// The living party members (portrait order) and familiars in an area, measured against the first
// member; with distance, members also within RANGE_TOGETHER of it.
CGathering Gather(const CVanGame& game, bool distance) {
    CGathering gathering;
    const CGameSprite* first = nullptr;
    const auto counts = [&gathering](const CGameSprite* creature) {
        if (creature->m_pArea == nullptr || !creature->Animate()) return false;
        gathering.anyone = true;
        if ((creature->m_pArea->m_header.m_areaType & AREA_TYPES_RESTING) == 0) gathering.restArea = false;
        return true;
    };
    for (int slot = 0; slot < game.m_nCharacters && slot < CVanGame::MAX_PARTY; ++slot) {
        const CGameSprite* member = CGameSprite::FindByHandle(game.m_characterPortraits[slot]);
        if (member == nullptr) {
            gathering.apart = true;
            continue;
        }
        if (!counts(member)) continue;
        if (first == nullptr) {
            first = member;
            continue;
        }
        if (member->m_pArea != first->m_pArea) {
            gathering.apart = true;
            continue;
        }
        const int64_t dx = member->m_pos.x - first->m_pos.x;
        const int64_t dy = member->m_pos.y - first->m_pos.y;
        if (distance && 16 * dy * dy / 9 + dx * dx > RANGE_TOGETHER) gathering.apart = true;
    }
    for (POSITION pos = game.m_lstFamiliars.GetHeadPosition(); pos != nullptr;) {
        const CGameSprite* familiar = CGameSprite::FindByHandle(game.m_lstFamiliars.GetNext(pos));
        if (familiar == nullptr) {
            gathering.apart = true;
            continue;
        }
        if (!counts(familiar)) continue;
        if (first == nullptr) {
            first = familiar;
        } else if (familiar->m_pArea != first->m_pArea) {
            gathering.apart = true;
        }
    }
    return gathering;
}

} // namespace

int CVanGame::CanRestParty(uint32_t& strRef, uint8_t inInn) {
    strRef = REST_REFUSED;
    const CGathering gathering = Gather(*this, true);
    int allowed = 0;
    uint32_t refusal = 0;
    if (!gathering.anyone) {
        refusal = REST_REFUSED;
    } else if (uint32_t saving = 0; !CanSaveGame(saving, 1, inInn, 1)) {
        refusal = saving == SAVE_REFUSED_ENEMIES        ? REST_REFUSED_ENEMIES
                  : saving == SAVE_REFUSED_SOMEONE      ? REST_REFUSED_BUSY
                  : saving == SAVE_REFUSED_NO_SAVE_HERE ? SAVE_REFUSED_NO_SAVE_HERE
                                                        : REST_REFUSED;
    } else if (gathering.apart) {
        refusal = REST_REFUSED_APART;
    } else if (m_singlePlayerPermissions.GetSinglePermission(CGamePermission::LEADER) == 0) {
        refusal = REST_REFUSED_PERMISSION;
    } else if (inInn == 0 && !gathering.restArea) {
        refusal = REST_REFUSED_AREA;
    } else {
        allowed = 1;
        refusal = REST_ALLOWED;
    }
    strRef = refusal;
    // Whatever the outcome so far, an effect on a member forbids the rest with its own text.
    for (int slot = 0; slot < m_nCharacters && slot < MAX_PARTY; ++slot) {
        const CGameSprite* member = CGameSprite::FindByHandle(m_characterPortraits[slot]);
        uint32_t reason = REST_REFUSED;
        if (member != nullptr && CGameEffectCannotSaveOrRest::Forbids(*member, false, reason)) {
            strRef = reason;
            return 0;
        }
    }
    return allowed;
}

int CVanGame::CanEnterStore(uint32_t& strRef) {
    const CGathering gathering = Gather(*this, false);
    uint32_t saving = 0;
    if (!CanSaveGame(saving, 1, 1, 1)) {
        strRef = saving == SAVE_REFUSED_BUSY      ? STORE_REFUSED_BUSY
                 : saving == SAVE_REFUSED_ENEMIES ? STORE_REFUSED_ENEMIES
                                                  : STORE_REFUSED;
        return 0;
    }
    if (gathering.apart) {
        strRef = STORE_REFUSED_APART;
        return 0;
    }
    strRef = saving;
    return 1;
}
