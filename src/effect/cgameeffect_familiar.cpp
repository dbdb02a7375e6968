/*
 * Calls a lasting companion creature for a summoner and keeps watch over it while it lives. The
 * summoning effect checks who may call, picks and creates the creature, places it, then posts four
 * bindings by message and ends. One of those bindings is the watch, which sits on the companion
 * and reports its state to the session on its passes. The two effects are linked by the party slot
 * in m_param3, which the summoning copies into the watch, and by the TABLES25_DONE mark in
 * m_param1, which keeps a companion from being upgraded twice.
 */
#include "effect/cgameeffect_familiar.h"

#include <cstdlib>
#include <cstring>

#include <SDL.h>

#include "animation/objanimation.h"
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "area/cpathsearch.h"
#include "core/QuDimm.h"
#include "creature/ccreaturefile.h"
#include "creature/objcreature.h"
#include "effect/cgameeffect_hp.h"
#include "fx/cvisualeffect.h"
#include "game/cvariablehash.h"
#include "game/vangame.h"
#include "net/cmessagecreature.h"
#include "net/cmessagefamiliar.h"
#include "net/cmessagevef.h"
#include "object/cgameobjectarray.h"

namespace {

CString ScriptName(const CGameSprite& creature) {
    // The array is one byte longer than the field and starts zeroed, so a script name that fills
    // the whole field still ends in a null.
    char name[sizeof creature.m_scriptName + 1] = {};
    std::memcpy(name, creature.m_scriptName, sizeof creature.m_scriptName);
    return CString(name);
}

// A binding effect of the summoner's, as an item's block would make it.
CGameEffect* Binding(int32_t opcode, int32_t param1, int32_t param2, uint16_t timing, const CPoint& sourcePoint,
                     int32_t summonerId) {
    Item_effect_st block;
    CGameEffect::ClearItemEffect(&block, static_cast<uint16_t>(opcode));
    // Both parameters are stored as unsigned words that keep the bit pattern of a negative value:
    // -4 goes in as 0xFFFFFFFC.
    CGameEffect::PutItemEffectWord(&block, CGameEffect::ITEM_EFFECT_PARAM1, static_cast<uint32_t>(param1));
    CGameEffect::PutItemEffectWord(&block, CGameEffect::ITEM_EFFECT_PARAM2, static_cast<uint32_t>(param2));
    std::memcpy(block.m_bytes + CGameEffect::ITEM_EFFECT_TIMING, &timing, sizeof timing);
    return CGameEffect::DecodeEffect(&block, sourcePoint, summonerId, CPoint(-1, -1), -1);
}

} // namespace

// Keeps the result within eight characters: "ABCDEFGH" becomes "ABCDEF25", while a shorter "ABC"
// simply becomes "ABC25".
CString CGameEffectFindFamiliar::Name25(const CString& name) { return name.Left(NAME_KEPT) + NAME_SUFFIX_25; }

CGameEffect* CGameEffectFindFamiliar::Copy() { return CopyAs<CGameEffectFindFamiliar>(0); }

int CGameEffectFindFamiliar::ApplyEffect(CGameSprite* summoner) {
    CVanGame* game = Game();
    if (summoner == nullptr || summoner->m_pArea == nullptr || game == nullptr) return 1;
    bool allowed = true;
    if (CQuorin::ENGINE_MODE == ENGINE_MODE_PARTY) {
        m_param3 = game->GetFixedOrderCharacterPortraitNum(summoner->m_id);
        // There is no lower bound, so a negative slot passes here; the familiar block later treats
        // such a slot as having no summoner.
        allowed = m_param3 <= 5;
    } else {
        allowed = game->GetProtagonist() == summoner->m_id;
    }
    // Both refusals end the effect. A caller who is not allowed gets the refusal text even when a
    // familiar is already present, since the text depends on allowed alone.
    if (!allowed || game->m_bFamiliarPresent != 0) {
        summoner->DisplayTextRef(0xFFFFFFFF, allowed ? STRREF_PRESENT : STRREF_REFUSED, 255, 255);
        m_done = 1;
        return 1;
    }
    const CAIObjectType& type = *summoner->GetAIType();
    CString name;
    game->GetFamiliar(summoner->GetActiveStats().GetWizardLevel(type.GetClass()), type.m_alignment, name);
    if (name.IsEmpty()) {
        // No alignment of the nine has no familiar to give: the call ends rather than making a
        // creature of no file.
        SDL_Log("Creature %d finds no familiar for alignment 0x%02X", summoner->m_id, type.m_alignment);
        m_done = 1;
        return 1;
    }
    if (game->m_bFamiliarTables25 != 0) name = Name25(name);
    if (!CGameEffectNewCreature::Exists(CResRef(name))) {
        // Waiting for a file that is not there would hold the summoner's list back on every pass.
        SDL_Log("Creature %d finds no familiar: no creature file \"%s\"", summoner->m_id,
                static_cast<const char*>(name));
        m_done = 1;
        return 1;
    }
    CGameSprite* familiar = CGameEffectNewCreature::Make(CResRef(name));
    // Nothing has been registered, placed or posted yet and m_done is untouched, so a later pass
    // can start over from the top.
    if (familiar == nullptr) return 0;
    game->AddCharacterToFamiliars(familiar->m_id);
    familiar->MakeGlobal(false);
    CGameEffectNewCreature::SetAllegiance(familiar, CAIObjectType::EA_FAMILIAR);

    CGameArea* area = summoner->m_pArea;
    // The stored target point is replaced by the cell actually found, and the placement, the
    // visual and its message below all use that one point.
    m_targetPoint = CGameEffectNewCreature::CellCorner(CGameEffectNewCreature::OpenCell(summoner, m_targetPoint));
    familiar->AddToArea(area, m_targetPoint, 0, CGameEffectNewCreature::ListType(familiar));
    // The mask keeps 15 bits and the shift leaves the top four, giving a facing of 0 to 15: a roll
    // of 20000 gives 9.
    familiar->SetFacing(static_cast<int16_t>(((rand() & 0x7FFF) >> 11) & 15));

    CPoint at = m_targetPoint;
    CVisualEffect::Load(VISUAL, area, at, -1, CPoint(-1, -1), 0, 0, -1);
    CGameAIBase::Post(new CMessageStartVEF(CResRef(VISUAL), area->m_resRef.GetResRefStr(), m_targetPoint, m_targetPoint,
                                           0, summoner->m_id, summoner->m_id));

    // Integer division rounds down, so a familiar with 9 hit points gives a share of 4: the
    // summoner's binding carries 4 and the death binding -4.
    const int16_t share = static_cast<int16_t>(familiar->m_baseStats.m_hitPoints / 2);
    // True just for a machine that has joined a multiplayer game without hosting it; its bindings
    // take the forced broadcast route, while other cases use the plain send.
    const bool client = CQuorin::ENGINE_MODE == ENGINE_MODE_PARTY && g_pKorvanQuorin != nullptr &&
                        g_pKorvanQuorin->IsMultiplayer() && !g_pKorvanQuorin->IsHosting();
    const int16_t route = client ? CMessage::BROADCAST_FORCED : CMessage::SEND;
    // The slot flag marks the bindings that need the summoner's party slot in m_param3. The
    // explore binding goes without it.
    const struct {
        CGameEffect* effect;
        CGameSprite* receiver;
        bool slot;
    } bindings[] = {
        {Binding(OPCODE_HIT_POINTS, share, 0, EFFECTTYPE_PERMANENT, summoner->m_pos, summoner->m_id), summoner, true},
        {Binding(OPCODE_HIT_POINTS_ON_DEATH, -share, CGameEffectHitPointsOnDeath::DAMAGE_MAGIC,
                 EFFECTTYPE_MORETHANPERMANENT, familiar->m_pos, summoner->m_id),
         familiar, true},
        {Binding(OPCODE_EXPLORE, 0, 0, EFFECTTYPE_PERMANENT, familiar->m_pos, summoner->m_id), familiar, false},
        {Binding(CGameEffectFamiliarBlock::OPCODE, game->m_bFamiliarTables25 != 0 ? TABLES25_DONE : 0, 0,
                 EFFECTTYPE_MORETHANPERMANENT, familiar->m_pos, summoner->m_id),
         familiar, true},
    };
    for (const auto& binding : bindings) {
        // A binding that could not be decoded is skipped, and the others are still delivered.
        if (binding.effect == nullptr) continue;
        if (binding.slot) binding.effect->m_param3 = m_param3;
        CGameAIBase::Post(new CMessageAddEffect(binding.effect, route, 1, summoner->m_id, binding.receiver->m_id));
    }
    m_done = 1;
    return 1;
}

CGameEffect* CGameEffectFamiliarBlock::Copy() { return CopyAs<CGameEffectFamiliarBlock>(0); }

void CGameEffectFamiliarBlock::OnLoad(CGameSprite* familiar) { ApplyEffect(familiar); }

// Builds the replacement beside the old familiar and moves its effects, position and script name
// record over. It relies on ApplyEffect having already checked the familiar and the game for null.
void CGameEffectFamiliarBlock::Upgrade(CGameSprite* familiar) {
    CString name = familiar->m_resRef.GetResRefStr();
    if (name.IsEmpty()) return;
    // The new form takes the old one's place in its area: an old familiar still on its way into
    // one is upgraded once it stands there.
    CGameArea* area = familiar->m_pArea;
    if (area == nullptr) return;
    // Set before the effects are copied below, so that a copy of this block on the new creature
    // already carries the mark and does not upgrade again. It comes after the area check, so a
    // familiar in no area stays unmarked and is tried again.
    m_param1 = CGameEffectFindFamiliar::TABLES25_DONE;
    // A name "*BCDEF" becomes "fBCDEF" here and "fBCDEF25" after the next step.
    if (name[0] == '*') name = CString("f") + name.Mid(1);
    name = CGameEffectFindFamiliar::Name25(name);
    CGameSprite* upgraded = CGameEffectNewCreature::Make(CResRef(name));
    if (upgraded == nullptr) return;
    CVanGame* game = Game();
    game->AddCharacterToFamiliars(upgraded->m_id);
    upgraded->MakeGlobal(false);
    CGameEffectNewCreature::SetAllegiance(upgraded, CAIObjectType::EA_FAMILIAR);
    upgraded->AddToArea(area, familiar->m_pos, 0, CGameEffectNewCreature::ListType(upgraded));
    for (POSITION pos = familiar->m_timedEffects.GetHeadPosition(); pos != nullptr;) {
        CGameEffect* effect = familiar->m_timedEffects.GetNext(pos);
        // The new creature gets copies of its own, because the originals still belong to the old
        // familiar's list. Null entries and failed copies are passed over.
        if (CGameEffect* copy = effect != nullptr ? effect->Copy() : nullptr) upgraded->m_timedEffects.AddTail(copy);
    }
    // The effects went straight into the list rather than through AddEffect, so the change is
    // flagged by hand.
    upgraded->m_bEffectsChanged = 1;
    CVariable record;
    // The record is keyed by script name and holds the new creature's id, so a lookup by that name
    // leads to the replacement.
    record.SetName(ScriptName(*upgraded));
    record.m_intValue = upgraded->m_id;
    game->m_namedCreatures.AddKey(record);
    familiar->m_bRemoveSelf = 1;
}

int CGameEffectFamiliarBlock::ApplyEffect(CGameSprite* familiar) {
    CVanGame* game = Game();
    if (familiar == nullptr || game == nullptr) return 1;
    if (game->m_bFamiliarTables25 != 0 && m_param1 != CGameEffectFindFamiliar::TABLES25_DONE) Upgrade(familiar);
    // Animate decides whether the watch goes on: once it returns false, the block is done and the
    // message below reports that.
    m_done = familiar->Animate() ? 0 : 1;

    // A slot outside the party's six names no summoner.
    const int32_t slot = m_param3;
    // The range test comes before the lookup, and a slot outside it gives -1. The controller table
    // below is indexed by the same slot, which is in range whenever a summoner was found.
    const int32_t summonerId = slot >= 0 && slot < CVanGame::MAX_PARTY ? game->GetCharacterSlot(slot) : -1;
    CGameObject* object = nullptr;
    if (summonerId != -1 && CGameObjectArray::GetShare(summonerId, &object) == CGameObjectArray::SUCCESS &&
        object != nullptr && object->GetObjectType() == CGameObject::TYPE_SPRITE) {
        auto* summoner = static_cast<CGameSprite*>(object);
        if (g_pKorvanQuorin != nullptr) {
            g_pKorvanQuorin->m_cTlkTable.m_tokens[CVanGame::TOKEN_FAMILIAR_SUMMONER] = summoner->GetName(0);
            if (g_pKorvanQuorin->IsMultiplayer() && familiar->ControlledHere() && !summoner->ControlledHere())
                g_pKorvanQuorin->m_cKorvanMessage.ObjectControlSuggestion(
                    game->m_multiplayerSettings.m_characterControllers[slot], familiar->m_id);
        }
    }
    // Nothing is posted while the session already records this slot with a familiar present and
    // the block goes on. A finished block gets past this test, so the end is reported too.
    if (game->m_nFamiliarSummonerSlot == slot && game->m_bFamiliarPresent != 0 && m_done == 0) return 1;
    CGameAIBase::Post(new CMessageSetFamiliarSummoner(m_done, slot, familiar->m_id, familiar->m_id));
    return 1;
}
