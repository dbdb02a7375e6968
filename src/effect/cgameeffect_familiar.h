// Familiars: the creature a party member calls once and keeps (find familiar, opcode 192), and
// the watch the familiar carries (familiar block, 196), which keeps the session's
// familiar-present state and the summoner's name token up to date, swaps an old familiar for
// its "25" form once the game draws on those tables, and ends when the familiar dies. And the
// steps every effect that brings a creature of its own into the world shares. Main thread only.
#pragma once

#include <cstdint>

#include "core/QuUtil.h"
#include "effect/cgameeffect.h"
#include "effect/cgameeffect_newcreature.h"

class CGameArea;
class CGameSprite;

// Find familiar (opcode 192), on the summoner: a familiar chosen by the summoner's wizard level
// and alignment (its "25" form while the game draws on those tables) joins the session's
// familiars as a global creature, placed at the open cell nearest the target point, which
// becomes that cell's corner; it faces a random way under the "SPANISUM" visual. The summoner
// takes half the familiar's hit points as a permanent gain, the familiar the loss of as many on
// its death, explores its area and gets its familiar block; each binding goes by message to the
// machine that controls its receiver. Only the protagonist may call (with engine mode 2: a
// party member of a fixed slot 0..5, or no party member, whose slot is kept at 0x58); anyone
// else sees STRREF_REFUSED and a second familiar STRREF_PRESENT. Waits while the summoner is in
// no area; ends, logged, when the summoner's alignment has no familiar or its creature file does
// not exist. Done; 1, or 0 without ending when the creature object could not be made.
class CGameEffectFindFamiliar : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 192;
    static constexpr uint32_t STRREF_REFUSED = 0xF003E2;
    static constexpr uint32_t STRREF_PRESENT = 0xF003DD;
    static constexpr const char* VISUAL = "SPANISUM";
    static constexpr int32_t ENGINE_MODE_PARTY = 2;
    static constexpr int32_t OPCODE_HIT_POINTS = 18;
    static constexpr int32_t OPCODE_HIT_POINTS_ON_DEATH = 195;
    static constexpr int32_t OPCODE_EXPLORE = 268;
    // The familiar block's first parameter once the familiar is its "25" form.
    static constexpr int32_t TABLES25_DONE = 2;
    static constexpr int NAME_KEPT = 6;
    static constexpr const char* NAME_SUFFIX_25 = "25";

    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* summoner) override;

    // The "25" form of a familiar's name: its first six characters and "25".
    static CString Name25(const CString& name);
};

// Familiar block (opcode 196), on the familiar, every pass: once the game draws on the "25"
// tables, an old familiar (parameter 1 not 2) is replaced where it stands by its "25" form (a
// leading "*" of its name read as "f"), which inherits copies of all its timed effects and its
// global name while the old one leaves the game; the summoner (the party member of the fixed
// slot at 0x58) names the "FAMILIAR_SUMMONER" token and, in a multiplayer game, is offered
// control of a familiar this machine holds; the session's familiar state follows by a forced
// broadcast whenever it differs. Done once the familiar is dead. 1. A loaded familiar runs one
// such pass at once.
class CGameEffectFamiliarBlock : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 196;

    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* familiar) override;
    void OnLoad(CGameSprite* familiar) override;

  private:
    void Upgrade(CGameSprite* familiar);
};
