// Resource classes of the binary game-data formats: areas, creatures, exported
// characters, saved-game state, stores, dialogues, world maps, effects, items, spells,
// tile layouts, user-interface layouts and biographies. Each checks its file's signature
// (bytes 0..3) and version (bytes 4..7) when the resource is demanded, so a damaged or
// foreign file makes Demand return null and is never interpreted. Items, spells, tile
// layouts and interface layouts also answer pointers into their tables.
//
// Every accessor reads through the bounded reader over the resource's m_nSize bytes: it
// returns null (or 0) when the resource is not parsed, when an index is outside the count
// the file gives, or when the record asked for does not lie wholly inside the resource.
// Returned pointers point into the resource's bytes, which belong to the resource manager
// and stay valid until the resource is dumped. Records are byte arrays (alignment 1):
// their fields are read through the bounded reader, never through a cast to a wider type.
// Objects are created by the application's factory and owned by the resource manager
// (QuDataTypes.h). Main thread only.
#pragma once

#include <cstdint>

#include "core/QuDataTypes.h"

// Records of the formats, by size; their meaning belongs to the subsystems that read them.
struct Item_ability_st {
    uint8_t m_bytes[56];
};
struct Spell_ability_st {
    uint8_t m_bytes[40];
};
struct Item_effect_st {
    uint8_t m_bytes[48];
};
struct WED_LayerHeader_st {
    uint8_t m_bytes[24];
};
struct WED_TileData_st {
    uint8_t m_bytes[10];
};
struct WED_TiledObject_st {
    uint8_t m_bytes[26];
};
struct UI_Panel_st {
    uint8_t m_bytes[28];
};

// ---------------------------------------------------------------------------------------
// Formats checked by signature and version only. Parse(data) is true when data (holding
// m_nSize bytes) is not null, has at least the 8 bytes of signature and version, and
// both match the class's table.

// "AREA" "V1.0"
class CResArea : public CRes {
  public:
    CResArea() {}
    explicit CResArea(unsigned int unused) : CRes(unused) {}
    bool Parse(void* data) override;
};

// "CRE " "V1.0"
class CResCRE : public CRes {
  public:
    CResCRE() {}
    explicit CResCRE(unsigned int unused) : CRes(unused) {}
    bool Parse(void* data) override;
};

// "CHR " with "V1.0", "V2.0" or "V2.1"
class CResCHR : public CRes {
  public:
    CResCHR() {}
    explicit CResCHR(unsigned int unused) : CRes(unused) {}
    bool Parse(void* data) override;
};

// "GAME" with "V1.1", "V2.0" or "V2.1"
class CResGame : public CRes {
  public:
    // The game versions a character of the first campaign can belong to: the original game and its expansion.
    static constexpr int VERSION_KORVAN = 16;
    static constexpr int VERSION_VELLUM = 17;
    CResGame() {}
    explicit CResGame(unsigned int unused) : CRes(unused) {}
    bool Parse(void* data) override;
};

// "STOR" or "STOO" with "V1.0"
class CResStore : public CRes {
  public:
    CResStore() {}
    explicit CResStore(unsigned int unused) : CRes(unused) {}
    bool Parse(void* data) override;
};

// "DLG " "V1.0"
class CResDLG : public CRes {
  public:
    CResDLG() {}
    explicit CResDLG(unsigned int unused) : CRes(unused) {}
    bool Parse(void* data) override;
};

// "WMAP" "V1.0"
class CResWorldMap : public CRes {
  public:
    CResWorldMap() {}
    explicit CResWorldMap(unsigned int unused) : CRes(unused) {}
    bool Parse(void* data) override;
};

// "EFF " "V2.0"
class CResEffect : public CRes {
  public:
    CResEffect() {}
    explicit CResEffect(unsigned int unused) : CRes(unused) {}
    bool Parse(void* data) override;
};

// Biographies have no signature: any non-empty bytes are accepted.
class CResBIO : public CRes {
  public:
    CResBIO() {}
    explicit CResBIO(unsigned int unused) : CRes(unused) {}
    bool Parse(void* data) override;
};

// ---------------------------------------------------------------------------------------
// Formats with tables. Parse also requires the whole fixed header that the accessors read
// from, so a file cut inside its header is refused rather than half read. Dump forgets
// the tables.

// Items: "ITM " "V1  ", a header of 0x72 bytes.
class CResItem : public CRes {
  public:
    CResItem() : m_pHeader(nullptr) {}
    explicit CResItem(unsigned int unused) : CRes(unused), m_pHeader(nullptr) {}
    bool Parse(void* data) override;
    void Dump() override;

    // The header (0x72 bytes), null when not parsed.
    const unsigned char* GetHeader() const { return m_pHeader; }
    // The number of abilities the header gives; 0 when not parsed.
    int GetAbilityNo() const;
    // Ability n, for 0 <= n < GetAbilityNo().
    const Item_ability_st* GetAbility(int n) const;
    // The number of effects of ability n; 0 when there is no such ability.
    int GetAbilityEffectNo(int n) const;
    // Effect k of ability n: the effect record at the ability's first index + k, for
    // 0 <= k < GetAbilityEffectNo(n).
    const Item_effect_st* GetAbilityEffect(int n, int k) const;
    // The number of equipping effects; -1 when not parsed.
    int GetEquipedEffectNo() const;
    // Effect record k counted from the start of the effect records, for
    // 0 <= k < GetEquipedEffectNo().
    const Item_effect_st* GetEquipedEffect(int k) const;

  private:
    const unsigned char* m_pHeader;
};

// Spells: "SPL " "V1  ", a header of 0x72 bytes. The same tables as items, with the
// casting effects in place of the equipping effects.
class CResSpell : public CRes {
  public:
    CResSpell() : m_pHeader(nullptr) {}
    explicit CResSpell(unsigned int unused) : CRes(unused), m_pHeader(nullptr) {}
    bool Parse(void* data) override;
    void Dump() override;

    const unsigned char* GetHeader() const { return m_pHeader; }
    int GetAbilityNo() const;
    const Spell_ability_st* GetAbility(int n) const;
    int GetAbilityEffectNo(int n) const;
    const Item_effect_st* GetAbilityEffect(int n, int k) const;
    // The number of casting effects; -1 when not parsed.
    int GetCastingEffectNo() const;
    const Item_effect_st* GetCastingEffect(int k) const;

  private:
    const unsigned char* m_pHeader;
};

// Tile layouts: "WED " "V1.3", a header of 0x20 bytes.
//
// The lists (tile lookup list, door tile-cell list, polygon lookup list, polygons,
// vertices, wall groups) have no length of their own in the file: their pointers are
// given only when the list starts inside the resource, and a reader of a list bounds
// itself by the resource's end (m_nSize bytes from m_pData).
class CResWED : public CRes {
  public:
    CResWED() : m_pHeader(nullptr) {}
    explicit CResWED(unsigned int unused) : CRes(unused), m_pHeader(nullptr) {}
    bool Parse(void* data) override;
    void Dump() override;

    const unsigned char* GetHeader() const { return m_pHeader; }
    // Overlay header n, for n below the number of overlays.
    const WED_LayerHeader_st* GetLayerHeader(unsigned int n) const;
    // The tile-map entry at column x and row y of overlay n, for 0 <= x < width and
    // 0 <= y < height.
    const WED_TileData_st* GetTileData(unsigned int n, int x, int y) const;
    // Tile-map entry i of overlay n, for 0 <= i < width * height.
    const WED_TileData_st* GetTileData(unsigned int n, int i) const;
    // The tile lookup list of overlay n (uint16 entries): null unless one entry fits.
    const unsigned char* GetTileList(unsigned int n) const;
    // The number of doors; 0 when not parsed.
    unsigned int GetNumTiledObjects() const;
    // Door record n, for n below the number of doors.
    const WED_TiledObject_st* GetTiledObject(unsigned short n) const;
    // The first door record; null when there is none.
    const WED_TiledObject_st* GetTiledObjects() const;
    // The door tile-cell list (uint16 entries): null unless one entry fits.
    const unsigned char* GetTiledObjectList() const;
    // The secondary header (0x14 bytes), null when its offset is 0 or it does not fit.
    const unsigned char* GetSecondaryHeader() const;
    // The lists the secondary header points to; null without a secondary header or when
    // the list's offset lies outside the resource.
    const unsigned char* GetScreenPolyData() const;
    const unsigned char* GetPolygons() const;
    const unsigned char* GetVertices() const;
    const unsigned char* GetWallGroups() const;

  private:
    const unsigned char* m_pHeader;
};

// Interface layouts: "CHUI" "V1  ", a header of 0x14 bytes.
class CResUI : public CRes {
  public:
    CResUI() : m_pHeader(nullptr) {}
    explicit CResUI(unsigned int unused) : CRes(unused), m_pHeader(nullptr) {}
    bool Parse(void* data) override;
    void Dump() override;

    const unsigned char* GetHeader() const { return m_pHeader; }
    // The number of panels; 0 when not parsed.
    unsigned int GetPanelNo() const;
    // Panel p, for p below the number of panels.
    const UI_Panel_st* GetPanel(unsigned int p) const;
    // The number of controls of panel p; 0 when there is no such panel.
    unsigned int GetControlNo(unsigned int p) const;
    // The control record of control c of panel p (the control-table entry at the panel's
    // first control + c), for c below its control count; null also when the record is
    // empty or does not lie wholly inside the resource.
    const unsigned char* GetControl(unsigned int p, unsigned int c) const;
    // The length of that record; 0 whenever GetControl gives null.
    unsigned int GetControlSize(unsigned int p, unsigned int c) const;

  private:
    // Where control c of panel p lies; false when GetControl gives null.
    bool LocateControl(unsigned int p, unsigned int c, uint32_t& offset, uint32_t& length) const;

    const unsigned char* m_pHeader;
};
