// A fixture for code that builds the rule tables or the game object that holds them: text
// resources served from memory (CTextResourceTest), and the program-wide values that building
// the registry and switching campaigns write (CVanGame::SAVESLOT_NUMBER, the experience limits
// of new characters in CGameSprite) put back after every test.
#pragma once

#include "TextResourceTest.h"
#include "creature/objcreature.h"
#include "game/vangame.h"

#include <array>
#include <cstdint>

class CRuleTablesTest : public CTextResourceTest {
  protected:
    void SetUp() override {
        CTextResourceTest::SetUp();
        m_saveSlots = CVanGame::SAVESLOT_NUMBER;
        m_experience = Experience();
    }
    void TearDown() override {
        CVanGame::SAVESLOT_NUMBER = m_saveSlots;
        SetExperience(m_experience);
        CTextResourceTest::TearDown();
    }

    // EXPERIENCE_STARTING, EXPERIENCE_CAP, EXPERIENCE_STARTING25, EXPERIENCE_CAP_KV2.
    static std::array<uint32_t, 4> Experience() {
        return {CGameSprite::EXPERIENCE_STARTING, CGameSprite::EXPERIENCE_CAP, CGameSprite::EXPERIENCE_STARTING25,
                CGameSprite::EXPERIENCE_CAP_KV2};
    }
    static void SetExperience(const std::array<uint32_t, 4>& values) {
        CGameSprite::EXPERIENCE_STARTING = values[0];
        CGameSprite::EXPERIENCE_CAP = values[1];
        CGameSprite::EXPERIENCE_STARTING25 = values[2];
        CGameSprite::EXPERIENCE_CAP_KV2 = values[3];
    }

  private:
    int32_t m_saveSlots = 0;
    std::array<uint32_t, 4> m_experience{};
};
