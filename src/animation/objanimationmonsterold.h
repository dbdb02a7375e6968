// The older monster layout of the family 0x7000 (the ids NewSupport refuses): a body drawn from a
// "G1" file (moving and the bodily states) and a "G2" file (attacks), eight cycles a group, one per
// pair of facings, with east files "G1E" and "G2E" unless MIRROR_BAM mirrors the west ones. No
// weapon, glow or split files. Its look comes from the [monster_old] section of its description or
// from the built-in row of its id.
#pragma once

#include <cstdint>

#include "animation/objanimationgroupfiles.h"

class CGameAnimationTypeMonsterOld : public CGameAnimationTypeGroupFiles {
  public:
    // The cycle groups: G1 holds the first six, G2 the attacks.
    static constexpr uint16_t SEQ_MOVE_BAM = 0;
    static constexpr uint16_t SEQ_READY2_BAM = 1;
    static constexpr uint16_t SEQ_READY1_BAM = 2;
    static constexpr uint16_t SEQ_DAMAGE_BAM = 3;
    static constexpr uint16_t SEQ_DIE1_BAM = 4;
    static constexpr uint16_t SEQ_DIE2_BAM = 5;
    static constexpr uint16_t SEQ_ATTACK1_BAM = 0;
    static constexpr uint16_t SEQ_ATTACK2_BAM = 1;
    static constexpr uint16_t SEQ_ATTACK3_BAM = 2;

    // True for the ids the standard monster class draws: the second and the low hex digit decide.
    static bool NewSupport(uint16_t id);

    // Built by the factory: colors points at the creature's seven colour bytes, facing is 0..15.
    CGameAnimationTypeMonsterOld(uint16_t id, const uint8_t* colors, uint16_t facing);
    ~CGameAnimationTypeMonsterOld() override = default;

    bool DetectedByInfravision() const override { return m_bDetectedByInfravision != 0; }
    // The prefix, with the creature digit for the bears, slimes, spiders and wolves; "MGWE" for
    // the werewolves.
    void GetAnimationResRef(CString& out, uint8_t layer) override;
    // The described walking sound or the id's own; the terrain plays no part.
    const char* GetSndWalk(char* buffer, int16_t terrain) const override;
    void Marshal(uint8_t** text, uint32_t* length) override;
    bool Unmarshal(const CResRef& name) override;
    using CGameAnimationType::Unmarshal;

    uint8_t m_bDetectedByInfravision = 1;

  protected:
    CSequenceRow RowOf(int16_t sequence) const override;
    bool Translucent(uint8_t transparency) const override { return m_bTranslucent != 0 || transparency != 0; }
    int TranslucentLevelOf(uint8_t transparency) const override {
        return m_bTranslucent != 0 ? TranslucentLevel(transparency) : transparency;
    }

  private:
    void ApplyBuiltInRow(uint16_t id);
};
