// The effects that take a creature out of play or out of the game: maze and imprisonment keep it
// where it stands but inactive (CMessageSetActiveImprisonment 0 on every machine; while it is so
// its effect lists run only freedom, maze and the weapon-proficiency effect) until a freedom
// effect (212, cgameeffect_cure.h) brings it back; the pocket plane stores the party's locations
// and hands over to a cut scene; destroy self sends a creature out of the game on its next
// update. Main thread only.
#pragma once

#include <cstdint>

#include "effect/cgameeffect.h"

class CGameSprite;

// Destroy self (168): a party member other than the protagonist leaves the party first (its
// post-dialogue file, an empty default script); then the creature's leave-game request is set,
// so that its next update takes it out of the game. The protagonist is only asked to leave. The
// effect stays until then; always 1.
class CGameEffectDestroySelf : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 168;

    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};

// Imprisonment (211): out of play until freed, counted as a death. In an arena game a death of
// kind 4 instead. A party member other than the protagonist is sent away ("KickedOut" 1); a
// creature outside the party drops its critical carried items and gold; a familiar of the party,
// by special, 2 dies, 1 leaves the game, 3 is imprisoned, any other value ends the bond and
// leaves the game. Always 1.
class CGameEffectImprisonment : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 211;
    static constexpr const char* KICKED_OUT = "KickedOut";
    static constexpr const char* DEFAULT_POST_DIALOG = "MULTIJ";
    static constexpr int32_t FAMILIAR_DIES = 2;
    static constexpr int32_t FAMILIAR_LEAVES = 1;
    static constexpr int32_t FAMILIAR_IMPRISONED = 3;

    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
    // Takes a party member that is not the protagonist out of the party: its dialogue the
    // post-dialogue file of its script name (or DEFAULT_POST_DIALOG when the table has no row
    // for it), its default script empty, and, with kickedOut, its "KickedOut" local set to 1.
    // Nothing for anyone else.
    static void EndMembership(CGameSprite& creature, bool kickedOut);
};

// Maze (213): out of play for a time rolled from the intelligence table ("INTMOD" columns 3 and
// 4: dice count and size; 100 ticks a point, luck against the roll) unless the second parameter
// is not 0 (a maze a freedom effect sends keeps the duration it came with). Its first application
// makes it permanent and leaves a delayed freedom effect for the rest of its time; every
// application shows its icon (special, or ICON_MAZE) and keeps the creature out of play. Its end
// plays "EFF_E02". Always 1.
class CGameEffectMaze : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 213;
    static constexpr int32_t ICON_MAZE = 78;
    static constexpr int32_t TICKS_PER_POINT = 100;
    static constexpr const char* END_SOUND = "EFF_E02";
    static constexpr uint8_t SOUND_CHANNEL = 14;

    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
    // Rolls the duration as an absolute game time. A maze that arrives timed (mode 0) becomes
    // EFFECTTYPE_EXPIRE with that end, since the timed mode would read the end as seconds.
    void OnAddSpecific(CGameSprite* creature) override;
    void OnRemove(CGameSprite* creature) override;
    // The ticks a maze lasts for the creature: 100 x the dice that the "INTMOD" row of its
    // intelligence names (the table's default value outside it), each die biased by -luck; 0
    // for a count below 1.
    static int64_t RollTicks(CGameSprite& creature);
};

// Jump to pocket plane (298): outside a cut scene, the party's locations go into the game's
// second stored-location list, the game enters cut-scene mode and the protagonist is given the
// script action that starts CUTSCENE. Done at once; always 1.
class CGameEffectJumpToPocketPlane : public CGameEffect {
  public:
    static constexpr int32_t OPCODE = 298;
    static constexpr const char* CUTSCENE = "cut250a";
    static constexpr int POCKET_PLANE_LOCATIONS = 1;

    using CGameEffect::CGameEffect;
    CGameEffect* Copy() override;
    int ApplyEffect(CGameSprite* creature) override;
};
