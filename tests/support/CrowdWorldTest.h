// The walking world of SpriteWorldTest.h for crowds: an area of a given size whose border cells
// are the map's edge (terrain 14), seen through a view rectangle; travel regions; herd
// creatures, fliers and burrowers; a melee weapon; the attack round's schedules; and a scripted
// sequence of dice for handlers that draw several times.
#pragma once

#include "ImageWriters.h"
#include "SpellWriter.h"
#include "SpriteWorldTest.h"
#include "area/cgametrigger.h"
#include "creature/citem.h"
#include "net/cmessagecreature.h"

#include <string>
#include <vector>

// A test animation whose largest frame rectangle and ground state a test sets.
class CCrowdAnimation : public CTestAnimation {
  public:
    using CTestAnimation::CTestAnimation;
    void CalculateFxRectMax(CRect& rect, CPoint& reference, int) override {
        rect = m_fxRect;
        reference = CPoint(-m_fxRect.left, -m_fxRect.top);
    }
    CRect m_fxRect = CRect(0, 0, 0, 0);
};

class CCrowdWorldTest : public CSpriteWorldTest {
  protected:
    static constexpr uint8_t EDGE_TERRAIN = 14;
    static constexpr uint8_t ENEMY = CAIObjectType::EA_ENEMY;
    static constexpr uint16_t BURROWER_ANIMATION = 0x3000;

    void TearDown() override {
        s_dice.clear();
        CSpriteWorldTest::TearDown();
    }

    // An area of width x height cells: open ground inside a one-cell border of the map's edge,
    // walls at the cells listed, every fog tile explored and in sight, as large in pixels as its
    // cells.
    void SetEdgedArea(int32_t width, int32_t height, const std::vector<CPoint>& walls = {}) {
        std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height), OPEN_TERRAIN);
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
                if (x == 0 || y == 0 || x == width - 1 || y == height - 1)
                    pixels[static_cast<size_t>(y) * width + x] = EDGE_TERRAIN;
        for (const CPoint& wall : walls)
            pixels[static_cast<size_t>(wall.y) * width + wall.x] = WALL_TERRAIN;
        m_area->m_searchBitmap.SetPixels(m_area, pixels.data(), width, height, 4);
        ExploreArea(true);
    }
    // The player sees width x height pixels of the area from the corner on.
    void SetView(const CPoint& corner, int32_t width, int32_t height) {
        m_area->m_cVantorix.m_rectViewPort = CRect(0, 0, width, height);
        m_area->m_cVantorix.m_ptCurrentPosition = corner;
    }

    // A travel region over the cells (right and bottom exclusive) leading to the area.
    CGameTrigger* TravelRegion(const CRect& cells, const char* area) {
        const CPoint centre((cells.left + cells.right) * 8, (cells.top + cells.bottom) * 6);
        auto* region = Make<CGameTrigger>(centre, CGameObject::LIST_BACK);
        region->m_triggerType = 2;
        region->m_rBounding = CRect(cells.left * 16, cells.top * 12, cells.right * 16, cells.bottom * 12);
        region->m_newArea = area;
        region->m_newEntryPoint = "Nowhere";
        return region;
    }

    // A creature of the crowd: CCrowdAnimation, its visual range 14 (448 pixels), seen by the
    // party (its seen countdown full).
    CGameSprite* Member(const CPoint& cell, uint8_t enemyAlly = NEUTRAL, Looks looks = Looks()) {
        CGameSprite* sprite = Creature(cell, enemyAlly, looks);
        delete sprite->m_animation;
        sprite->m_animation =
            new CCrowdAnimation(looks.moveScale, looks.pathSmooth, looks.personalSpace, looks.listType);
        sprite->m_visualRange = 14;
        sprite->m_nVisibleCountdown = 8;
        return sprite;
    }
    CCrowdAnimation* Animation(CGameSprite* sprite) {
        return static_cast<CCrowdAnimation*>(sprite->m_animation.m_animation);
    }
    // A herd creature: the creature flags' herd bits and a general type.
    CGameSprite* Herd(const CPoint& cell, uint32_t herdBits, uint8_t general) {
        CGameSprite* sprite = Member(cell);
        sprite->m_baseStats.m_flags |= herdBits;
        for (CAIObjectType* type : {&sprite->m_typeAI, &sprite->m_liveTypeAI, &sprite->m_startTypeAI})
            type->m_general = general;
        return sprite;
    }
    // A flier of the flight list.
    CGameSprite* Flier(const CPoint& cell) {
        Looks looks;
        looks.listType = CGameObject::LIST_FLIGHT;
        return Member(cell, NEUTRAL, looks);
    }
    // A burrowing monster, above or below ground.
    CGameSprite* Burrower(const CPoint& cell, bool aboveGround) {
        CGameSprite* sprite = Member(cell, ENEMY);
        sprite->m_animation->m_animationID = BURROWER_ANIMATION;
        KitAnimation(sprite)->m_bAboveGround = aboveGround ? 1 : 0;
        return sprite;
    }
    // Puts a melee weapon of that reach (cells) in the creature's selected weapon slot.
    void Arm(CGameSprite* sprite, uint16_t range = 1) {
        CItemAbility melee;
        melee.range = range;
        const std::vector<unsigned char> bytes = WriteItemWithAbilities({melee});
        const std::string name = "CLUB" + std::to_string(range);
        Serve(name.c_str(), ITEM_RESOURCE_TYPE,
              std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        delete sprite->m_equipment.m_items[CGameSpriteEquipment::SLOT_WEAPON];
        sprite->m_equipment.m_items[CGameSpriteEquipment::SLOT_WEAPON] =
            new CItem(CResRef(name.c_str()), 1, 0, 0, 0, 0);
        sprite->m_equipment.m_selectedWeapon = CGameSpriteEquipment::SLOT_WEAPON;
        sprite->m_equipment.m_selectedWeaponAbility = 0;
    }
    // Serves the round schedule "RNDBASE<attacks>" (rows as WriteRoundSchedule reads them).
    static void ServeRoundSchedule(int attacks, const std::vector<std::string>& rows) {
        const CImageBytes bytes = WriteRoundSchedule(rows);
        const std::string name = "RNDBASE" + std::to_string(attacks);
        Serve(name.c_str(), 1, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }

    // The dice: the values in order, the last one again once they run out.
    static inline std::vector<int> s_dice;
    static inline size_t s_nextDie = 0;
    static int Dice() {
        if (s_dice.empty()) return 0;
        const int value = s_dice[std::min(s_nextDie, s_dice.size() - 1)];
        ++s_nextDie;
        return value;
    }
    static void UseDice(std::vector<int> values) {
        s_dice = std::move(values);
        s_nextDie = 0;
        CGameSprite::RANDOM = &Dice;
    }

    static CPoint Shift(const CPoint& point, int32_t dx, int32_t dy) { return CPoint(point.x + dx, point.y + dy); }
    // The actions queued for the creature, head first.
    static std::vector<CAIAction> Queue(const CGameSprite* sprite) {
        std::vector<CAIAction> actions;
        POSITION pos = sprite->m_queuedActions.GetHeadPosition();
        while (pos != nullptr)
            actions.push_back(*sprite->m_queuedActions.GetNext(pos));
        return actions;
    }
    // The sequences asked for by the messages queued so far.
    std::vector<int> RequestedSequences(const CGameSprite* sprite) const {
        std::vector<int> sequences;
        for (const CMessageSetSequence* message : Queued<CMessageSetSequence>())
            if (message->m_targetId == sprite->m_id) sequences.push_back(message->m_sequence);
        return sequences;
    }
};
