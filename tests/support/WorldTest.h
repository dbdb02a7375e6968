// A small world for tests of game objects, areas and the AI: the application object (no window,
// no engines but the world screen), a game session over rule tables served from memory, one
// loaded area in slot 0 that is the visible one, the cursor, world time running, and rand()
// seeded the same way before every test. Objects made with Make are registered in the object
// table (and placed when given a point); the session destroys everything when the test ends.
//
// The id lists the objects read are served before the session is built: instant actions
// INSTANT_IDS, no-decode actions NO_DECODE_IDS and the triggers whose object is remembered as the
// last trigger object REMEMBERED_TRIGGER_IDS. A test that wants other lists overrides
// ServeRuleTables.
#pragma once

#include "AreaWriter.h"
#include "GameDataWriters.h"
#include "ImageWriters.h"
#include "RuleTablesTest.h"
#include "RuleTextWriters.h"
#include "ScriptBuilder.h"
#include "SentMessages.h"
#include "app/ckorvanquorin.h"
#include "area/cgamearea.h"
#include "core/QuDimm.h"
#include "game/vangame.h"
#include "object/cgameaibase.h"
#include "object/cgameobjectarray.h"
#include "screens/vanscreenworld.h"
#include "ui/vanbuttonarray.h"
#include "ui/vancursor.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

// A scriptable object whose actions answer from a table instead of the generic dispatch: the
// result an action id gives (ACTION_DONE for ids the table does not name), the ids run in order,
// the script passes run, the actions removed unfinished, and an action id on which the object
// removes itself from its area (which ends its life). The AI tick around ExecuteAction is the
// real one; the null action, SETINTERRUPT and CONTINUE keep their generic rows.
class CScriptedObject : public CGameAIBase {
  public:
    int16_t ExecuteAction() override {
        const int16_t id = m_curAction.m_actionId;
        m_executed.push_back(id);
        if (id == CAIAction::NO_ACTION || id == CAIAction::SETINTERRUPT || id == CAIAction::CONTINUE)
            return CGameAIBase::ExecuteAction();
        const auto found = m_results.find(id);
        m_lastActionReturn = found != m_results.end() ? found->second : ACTION_DONE;
        if (id == m_removeSelfOn) {
            const int16_t result = m_lastActionReturn;
            RemoveFromArea();
            return result;
        }
        return m_lastActionReturn;
    }
    void ProcessPendingTriggers(int overrideOnly) override {
        ++m_passes;
        CGameAIBase::ProcessPendingTriggers(overrideOnly);
    }
    void OnActionRemoval(CAIAction& action) override { m_removed.push_back(action.m_actionId); }

    std::map<int16_t, int16_t> m_results;
    std::vector<int16_t> m_executed;
    std::vector<int16_t> m_removed;
    int m_passes = 0;
    int16_t m_removeSelfOn = -100;
};

class CWorldTest : public CRuleTablesTest {
  protected:
    static constexpr unsigned SEED = 1;
    // Action ids the world's instant-action list holds (a few harmless ids and SETINTERRUPT).
    static constexpr int16_t INSTANT_A = 30;
    static constexpr int16_t INSTANT_B = 31;
    static constexpr int16_t NOT_INSTANT = 63;
    static constexpr int16_t NO_DECODE = 32;

    void SetUp() override {
        CRuleTablesTest::SetUp();
        srand(SEED);
        ServeRuleTables();
        m_app = std::make_unique<CKorvanQuorin>();
        m_app->m_pObjectGame = new CVanGame();
        m_app->m_pEngineWorld = new CScreenWorld();
        m_app->m_pObjectCursor = new CVanCursor();
        m_game = m_app->m_pObjectGame;
        m_game->m_worldTimer.m_active = 1;
        // Away from the hourly reaction reset, which posts a message on every trigger pass.
        m_game->m_worldTimer.m_gameTime = 100;
        m_area = new CGameArea(0);
        m_area->m_resRef = "AR0100";
        m_area->m_bAreaLoaded = 1;
        m_game->m_gameAreas[0] = m_area;
        m_game->m_visibleArea = 0;
        SetSearchMap(OPEN_MAP_CELLS, OPEN_MAP_CELLS, {});
    }

    // The world's area has an open search map of this many cells square (terrain 1 everywhere,
    // 4 bits per pixel) until a test sets another.
    static constexpr int32_t OPEN_MAP_CELLS = 160;
    static constexpr uint8_t OPEN_TERRAIN = 1;
    static constexpr uint8_t WALL_TERRAIN = 0;
    // Gives the area a 4-bit search map of width x height cells, open ground (OPEN_TERRAIN)
    // except the cells listed, which are walls (WALL_TERRAIN).
    void SetSearchMap(int32_t width, int32_t height, const std::vector<CPoint>& walls) {
        std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height), OPEN_TERRAIN);
        for (const CPoint& wall : walls)
            pixels[static_cast<size_t>(wall.y) * width + wall.x] = WALL_TERRAIN;
        m_area->m_searchBitmap.SetPixels(m_area, pixels.data(), width, height, 4);
    }
    // Gives the area a fog map covering the search map, every tile explored and, with seen, in
    // sight now.
    void ExploreArea(bool seen) {
        m_area->m_cVantorix.m_areaSize =
            CSize(m_area->m_searchBitmap.m_size.cx * 16, m_area->m_searchBitmap.m_size.cy * 12);
        m_area->m_visibility.Init(m_area);
        for (uint32_t tile = 0; tile < m_area->m_visibility.m_nTiles; ++tile)
            m_area->m_visibility.m_pMap[tile] = seen ? 0x8001 : 0x8000;
    }

    void TearDown() override {
        m_app.reset();
        CRuleTablesTest::TearDown();
    }

    virtual void ServeRuleTables() {
        ServeIds("INSTANT", CIdsWriter()
                                .Entry(INSTANT_A, "SetGlobal")
                                .Entry(INSTANT_B, "Spell")
                                .Entry(CAIAction::SETINTERRUPT, "SetInterrupt")
                                .Text());
        ServeIds("NODECODE", CIdsWriter().Entry(NO_DECODE, "Attack").Text());
        ServeIds(CVanGame::SAVE_OBJECT_LIST_NAME,
                 CIdsWriter().Entry(CAITrigger::RECEIVEDORDER, "ReceivedOrder").Text());
    }

    // A new object of type T registered in the object table; the session owns it.
    template <class T> T* Make() {
        T* object = new T();
        if (object->m_id == -1) CGameObjectArray::Add(&object->m_id, object, 0);
        // A creature lives only while its abilities are above 0, as a creature file's are.
        if constexpr (std::is_base_of_v<CGameSprite, T>) GiveLivingAbilities(*object);
        return object;
    }
    static constexpr uint8_t LIVING_ABILITY = 10;
    static void GiveLivingAbilities(CGameSprite& creature) {
        CCreatureFileHeader& base = creature.m_baseStats;
        base.m_STR = base.m_INT = base.m_WIS = base.m_DEX = base.m_CON = base.m_CHR = LIVING_ABILITY;
        creature.m_derivedStats.Reload(&base, nullptr, nullptr);
        creature.m_tempStats = creature.m_derivedStats;
    }
    // The same, placed in the world's area at the point (the insertion is applied at once).
    template <class T> T* Make(const CPoint& point, uint8_t listType = CGameObject::LIST_FRONT) {
        T* object = Make<T>();
        object->AddToArea(m_area, point, 0, listType);
        m_area->SortLists();
        return object;
    }

    // Serves what an area over the tile layout of that name needs to load: a layout of one
    // overlay of 2 x 2 tiles and 8 x 8 light and search maps of terrain 0.
    static void ServeAreaLayout(const char* layout) {
        ServeImage(layout, CGameArea::RESOURCE_TYPE_WED, WriteWed(CWedFile{"V1.3", {{2, 2}}, 0, true}).bytes);
        CBmpImage map;
        map.width = 8;
        map.height = 8;
        map.bits = 4;
        map.pixels.assign(64, 0);
        map.palette.assign(16, 0);
        ServeImage((std::string(layout) + "LM").c_str(), CGameArea::RESOURCE_TYPE_BITMAP, CBmpWriter::Build(map));
        ServeImage((std::string(layout) + "SR").c_str(), CGameArea::RESOURCE_TYPE_BITMAP, CBmpWriter::Build(map));
    }
    // Serves an area image of that name over the layout, as CAreaWriter writes one.
    static void ServeArea(const char* name, const char* layout) {
        CAreaWriter writer;
        std::memcpy(writer.Header().m_areaWED, layout, std::strlen(layout));
        const std::vector<uint8_t> image = writer.Build();
        ServeImage(name, CGameArea::RESOURCE_TYPE_AREA, std::vector<unsigned char>(image.begin(), image.end()));
    }
    static void ServeImage(const char* name, int type, const std::vector<unsigned char>& bytes) {
        Serve(name, type, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }

    // What a save needs: the area "ARSAVE" (over the layout "SESSWD") loaded, settled, as the visible
    // and master area, and one party member "ANNA" standing in it. The member, or null (a failure
    // recorded) when the area does not load. (A template, so that only its users need the
    // creature's definition.)
    template <class MEMBER = CGameSprite> MEMBER* LoadSaveArea() {
        ServeAreaLayout("SESSWD");
        ServeArea("ARSAVE", "SESSWD");
        CGameArea* area = m_game->LoadArea("ARSAVE", CVanGame::RANDOM_LOADING_SCREEN, 0, 0);
        EXPECT_NE(area, nullptr) << "the save area does not load";
        if (area == nullptr) return nullptr;
        // Settled, as the area is after its first updates (a settling area takes no pause).
        area->m_activationCountdown = 0;
        m_game->m_visibleArea = area->m_areaSlot;
        m_game->m_pGameAreaMaster = area;
        MEMBER* member = Make<MEMBER>();
        std::strncpy(member->m_scriptName, "ANNA", sizeof member->m_scriptName);
        member->AddToArea(area, CPoint(40, 40), 0, CGameObject::LIST_FRONT);
        area->SortLists();
        m_game->m_characterFixedOrder[0] = member->m_id;
        m_game->m_characterPortraits[0] = member->m_id;
        m_game->m_nCharacters = 1;
        return member;
    }

    // Serves an item resource whose file flags are flags (the rest of the header 0).
    static void ServeItem(const char* name, uint32_t flags = 0, uint16_t lore = 0) {
        std::vector<unsigned char> bytes = WriteSignedFile("ITM ", "V1  ", ABILITY_FILE_HEADER_SIZE);
        PokeU32(bytes, ITEM_FLAGS_OFFSET, flags);
        bytes[ITEM_LORE_OFFSET] = static_cast<unsigned char>(lore);
        bytes[ITEM_LORE_OFFSET + 1] = static_cast<unsigned char>(lore >> 8);
        Serve(name, ITEM_RESOURCE_TYPE, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    static constexpr int ITEM_RESOURCE_TYPE = 1005;
    static constexpr size_t ITEM_FLAGS_OFFSET = 0x18;
    static constexpr size_t ITEM_LORE_OFFSET = 0x42;

    // Runs the messages queued so far.
    void Pump() { m_app->m_cMessageHandler.AsynchronousUpdate(); }

    // The player ids of a two-machine session: the host in slot 0 ("host"), a client in slot 1
    // ("client").
    static constexpr int32_t HOST_PLAYER = 7;
    static constexpr int32_t CLIENT_PLAYER = 9;
    // Opens that session as the transport would, with this machine the host or the client.
    void OpenSession(bool hosting) {
        CNetwork& network = m_app->m_cNetwork;
        network.m_idLocalPlayer = hosting ? HOST_PLAYER : CLIENT_PLAYER;
        network.AddPlayerToList(HOST_PLAYER, "host", 1, 1);
        network.AddPlayerToList(CLIENT_PLAYER, "client", 0, 1);
        network.m_bSessionOpen = 1;
        network.m_bHosting = hosting ? 1 : 0;
        network.m_idLocalPlayer = hosting ? HOST_PLAYER : CLIENT_PLAYER;
    }

    // The game-wide variable of that name takes the value (made when the game has none), and its
    // value (missing when the game has none).
    void SetGameVariable(const char* name, int32_t value) {
        if (CVariable* variable = m_game->m_variables.FindKey(name)) {
            variable->m_intValue = value;
            return;
        }
        CVariable made;
        made.SetName(name);
        made.m_intValue = value;
        m_game->m_variables.AddKey(made);
    }
    int32_t GameVariable(const char* name, int32_t missing) {
        const CVariable* variable = m_game->m_variables.FindKey(name);
        return variable != nullptr ? variable->m_intValue : missing;
    }

    // The host of a client session has sent the area file of that name, the bytes served here
    // (none when there are none): the reply waits in the host's window, where a client's
    // LoadArea, which waits for the host's copy, finds it.
    void HostSendsArea(const char* name) {
        CNetwork& network = m_app->m_cNetwork;
        const int slot = network.FindPlayerLocationByID(HOST_PLAYER, 0);
        if (slot == -1) return;
        std::vector<uint8_t> bytes;
        if (CRes* res = dimmGetResObject(CResRef(name), CGameArea::RESOURCE_TYPE_AREA, false))
            if (const auto* data = static_cast<const uint8_t*>(res->Demand())) bytes.assign(data, data + res->m_nSize);
        const std::string text = static_cast<const char*>(CResRef(name).GetResRefStr());
        std::vector<uint8_t> reply = {0xFF, 'R', 'R', static_cast<uint8_t>(text.size())};
        reply.insert(reply.end(), text.begin(), text.end());
        for (uint32_t value :
             {static_cast<uint32_t>(CGameArea::RESOURCE_TYPE_AREA), static_cast<uint32_t>(bytes.size())})
            for (int i = 0; i < 4; ++i)
                reply.push_back(static_cast<uint8_t>(value >> (8 * i)));
        reply.insert(reply.end(), bytes.begin(), bytes.end());
        auto* copy = new unsigned char[reply.size()];
        std::copy(reply.begin(), reply.end(), copy);
        network.m_pSlidingWindow[slot].AddToIncomingQueue(HOST_PLAYER, network.m_idLocalPlayer, copy,
                                                          static_cast<unsigned>(reply.size()));
    }

    // What this machine has handed on for the other machines and not yet sent (SentMessages.h).
    // Valid until the next call.
    const std::vector<CSentMessage>& SentMessages() const {
        m_sent = netSentMessages(m_app->m_cNetwork);
        return m_sent;
    }
    // Drops everything SentMessages lists.
    void ClearSentMessages() { netClearSentMessages(m_app->m_cNetwork); }
    mutable std::vector<CSentMessage> m_sent;

    // The queued messages of class T, in queue order (the handler keeps them).
    template <class T> std::vector<T*> Queued() const {
        std::vector<T*> found;
        const CTypedPtrList<CPtrList, CMessage*>& queue = m_app->m_cMessageHandler.GetQueue();
        POSITION pos = queue.GetHeadPosition();
        while (pos != nullptr) {
            if (T* message = dynamic_cast<T*>(queue.GetNext(pos))) found.push_back(message);
        }
        return found;
    }
    // Drops the queued messages without running them.
    void DropMessages() { m_app->m_cMessageHandler.ClearMessages(); }

    // Makes the action current for the object (its selectors resolved for it) and executes
    // it once, as the AI tick would.
    static int16_t Execute(CGameAIBase* object, const CAIAction& action) {
        object->SetCurrAction(action);
        return object->ExecuteAction();
    }

    // The ids of the object's queued actions, head first.
    static std::vector<int16_t> QueuedIds(const CGameAIBase* object) {
        std::vector<int16_t> ids;
        POSITION pos = object->m_queuedActions.GetHeadPosition();
        while (pos != nullptr)
            ids.push_back(object->m_queuedActions.GetNext(pos)->m_actionId);
        return ids;
    }

    std::unique_ptr<CKorvanQuorin> m_app;
    CVanGame* m_game = nullptr;
    CGameArea* m_area = nullptr;
};
