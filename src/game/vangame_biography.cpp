// The party members' biographies, kept equal on every machine of a session.
#include "game/vangame.h"

#include "app/ckorvanquorin.h"
#include "core/QuTlkTbl.h"
#include "creature/objcreature.h"
#include "net/ckorvanmessage.h"

// A host announces the text and applies it at once. A client only sends it and returns; it reaches
// the code below when called again with m_bApplyingBiography set.
void CVanGame::ChangeBiography(uint8_t slot, const CString& text) {
    CKorvanQuorin* app = g_pKorvanQuorin;
    if (app == nullptr) return;
    if (app->IsMultiplayer()) {
        CKorvanMessage& layer = app->m_cKorvanMessage;
        if (app->IsHosting()) {
            layer.AnnounceBiography(slot, text);
        } else if (layer.m_bApplyingBiography == 0) {
            // It comes back with the host's announcement.
            layer.SendBiographyToServer(slot, text);
            return;
        }
    }
    if (slot >= MAX_PARTY) return;
    CGameSprite* creature = CGameSprite::FindByHandle(m_characterFixedOrder[slot]);
    if (creature == nullptr) return;
    CTlkFileOverride& table = app->m_cTlkTable.m_override;
    uint32_t& reference = creature->m_baseStats.m_speech[SPEECH_BIOGRAPHY];
    STR_RES old;
    // The old override goes before the default is checked, so a biography set back to the default
    // leaves no entry behind.
    if (table.Fetch(reference, old)) table.Remove(reference);
    STR_RES standard;
    if (app->m_cTlkTable.Fetch(BIOGRAPHY_DEFAULT, standard, 0) && standard.szText == text) {
        reference = BIOGRAPHY_DEFAULT;
        return;
    }
    STR_RES entry;
    entry.szText = text;
    // Each slot has one fixed reference: slot 2 writes BIOGRAPHY_SLOT_BASE + 2, however often its
    // text changes.
    reference = BIOGRAPHY_SLOT_BASE + slot;
    table.Add(reference, entry);
}
