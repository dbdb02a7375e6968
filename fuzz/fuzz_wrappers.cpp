// Hands arbitrary bytes to every game-data resource class as its demanded bytes, then asks
// every accessor for indices in and around the counts the bytes claim; sanitizers catch
// any read outside the bytes. The bytes are also a typed address for the connection screen's check.
#include "core/QuResGame.h"
#include "screens/vanscreenconnection.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Index arguments: the first few, the ends of the ranges and values that wrap.
constexpr int INDICES[] = {-1, 0, 1, 2, 3, 7, 255, 65535, 65536, 0x7FFFFFFF};

template <class RES> bool Give(RES& res, void* bytes, size_t size) {
    res.m_pData = bytes;
    res.m_nSize = static_cast<uint32_t>(size);
    return res.Parse(bytes);
}

void Touch(const void* record, size_t length) {
    // Reads every byte the accessor promised, so an overlong record shows.
    volatile uint8_t sink = 0;
    for (size_t i = 0; record != nullptr && i < length; ++i)
        sink = sink ^ static_cast<const uint8_t*>(record)[i];
}

template <class RES> void Abilities(RES& res) {
    for (int n : INDICES) {
        Touch(res.GetAbility(n), sizeof(*res.GetAbility(n)));
        res.GetAbilityEffectNo(n);
        for (int k : INDICES)
            Touch(res.GetAbilityEffect(n, k), sizeof(Item_effect_st));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An exactly sized heap copy, so one byte past the end is a detected overflow.
    void* bytes = std::malloc(size > 0 ? size : 1);
    if (size > 0) std::memcpy(bytes, data, size);

    CResArea area;
    CResCRE cre;
    CResCHR chr;
    CResGame game;
    CResStore store;
    CResDLG dlg;
    CResWorldMap worldMap;
    CResEffect effect;
    CResBIO bio;
    Give(area, bytes, size), Give(cre, bytes, size), Give(chr, bytes, size), Give(game, bytes, size);
    Give(store, bytes, size), Give(dlg, bytes, size), Give(worldMap, bytes, size), Give(effect, bytes, size);
    Give(bio, bytes, size);

    CResItem item;
    if (Give(item, bytes, size)) {
        Abilities(item);
        for (int k : INDICES)
            Touch(item.GetEquipedEffect(k), sizeof(Item_effect_st));
    }
    CResSpell spell;
    if (Give(spell, bytes, size)) {
        Abilities(spell);
        for (int k : INDICES)
            Touch(spell.GetCastingEffect(k), sizeof(Item_effect_st));
    }
    CResWED wed;
    if (Give(wed, bytes, size)) {
        for (int n : INDICES) {
            const unsigned int layer = static_cast<unsigned int>(n);
            Touch(wed.GetLayerHeader(layer), sizeof(WED_LayerHeader_st));
            Touch(wed.GetTileList(layer), 2);
            for (int x : INDICES) {
                Touch(wed.GetTileData(layer, x), sizeof(WED_TileData_st));
                for (int y : INDICES)
                    Touch(wed.GetTileData(layer, x, y), sizeof(WED_TileData_st));
            }
            Touch(wed.GetTiledObject(static_cast<unsigned short>(n)), sizeof(WED_TiledObject_st));
        }
        Touch(wed.GetTiledObjects(), sizeof(WED_TiledObject_st));
        Touch(wed.GetTiledObjectList(), 2);
        Touch(wed.GetSecondaryHeader(), 0x14);
        Touch(wed.GetScreenPolyData(), 1), Touch(wed.GetPolygons(), 1), Touch(wed.GetVertices(), 1);
        Touch(wed.GetWallGroups(), 1);
    }
    CResUI ui;
    if (Give(ui, bytes, size)) {
        for (int p : INDICES) {
            Touch(ui.GetPanel(static_cast<unsigned int>(p)), sizeof(UI_Panel_st));
            for (int c : INDICES)
                Touch(ui.GetControl(static_cast<unsigned int>(p), static_cast<unsigned int>(c)),
                      ui.GetControlSize(static_cast<unsigned int>(p), static_cast<unsigned int>(c)));
        }
    }
    // The same bytes as a typed address: an address taken has exactly three dots and only
    // digits, blanks, signs and dots.
    std::string text(reinterpret_cast<const char*>(data), size);
    text = text.substr(0, text.find('\0'));
    if (CScreenConnection::IsValidAddress(text.c_str())) {
        int dots = 0;
        for (char c : text) {
            if (c == '.')
                ++dots;
            else if (std::strchr("0123456789+- \t\n\v\f\r", c) == nullptr)
                std::abort();
        }
        if (dots != 3) std::abort();
    }
    std::free(bytes);
    return 0;
}
