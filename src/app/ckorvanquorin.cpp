#include "app/ckorvanquorin.h"

#include "core/MemINI.h"
#include "core/QuResGame.h"
#include "core/QuResText.h"

CKorvanQuorin* g_pKorvanQuorin = nullptr;

CKorvanQuorin::CKorvanQuorin() { g_pKorvanQuorin = this; }

CKorvanQuorin::~CKorvanQuorin() {
    if (g_pKorvanQuorin == this) g_pKorvanQuorin = nullptr;
}

CRes* CKorvanQuorin::AllocResObject(int type) {
    switch (type) {
    case 1001: // wed
        return new CResWED();
    case 1002: // chu
        return new CResUI();
    case 1005: // itm
        return new CResItem();
    case 1006: // spl
        return new CResSpell();
    case 1007: // bcs
    case 1008: // ids
    case 1012: // 2da
    case 1017: // bs
    case 1026: // gui
    case 1027: // sql
    case 1032: // menu
    case 1033: // lua
        return new CResText();
    case 1009: // cre
        return new CResCRE();
    case 1010: // are
        return new CResArea();
    case 1011: // dlg
        return new CResDLG();
    case 1013: // gam
        return new CResGame();
    case 1014: // sto
        return new CResStore();
    case 1015: // wmp
        return new CResWorldMap();
    case 1016: // eff
        return new CResEffect();
    case 1018: // chr
        return new CResCHR();
    case 1019: // vvc
    case 1020: // vef
    case 1021: // pro
        return new CResBinary();
    case 1022: // bio
        return new CResBIO();
    case 2050: // ini
        return new CResINI();
    default: // 1023 wbm joins here when the movie resource arrives
        return CQuorin::AllocResObject(type);
    }
}
