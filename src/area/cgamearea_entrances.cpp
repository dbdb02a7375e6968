// The entrances of an area that would put an arriving party under the world screen's interface:
// the view centred on the entrance and held to the area as the arrival holds it, the entrance's
// place on the screen against the items of the menus the world screen keeps over the area.
#include <SDL_log.h>

#include <vector>

#include "area/careafilecodec.h"
#include "area/cgamearea.h"
#include "area/vantorix.h"
#include "core/QuUtil.h"
#include "ui/uiInput.h"
#include "ui/uiMenu.h"
#include "video/QuVideo.h"

namespace {

// The world screen's menus drawn over the area all the while: the portraits, and the action bar
// with the message log.
constexpr const char* COVERING_MENUS[] = {"PORTRAITS", "WORLD_ACTIONBAR"};
// How far around its point a member standing there is drawn and picked: the selection circle and
// the figure above it.
constexpr int FIGURE_REACH = 32;

} // namespace

std::vector<CString> CGameArea::EntrancesUnderInterface(const CString& file, const std::vector<SEntryPlace>& entrances,
                                                        CSize areaSize, const CVantorix::SViewMargins& margins,
                                                        CSize port) {
    std::vector<CString> problems;
    const SDL_Rect screen = {0, 0, port.cx, port.cy};
    for (const SEntryPlace& entrance : entrances) {
        const CPoint view =
            CVantorix::FitView(entrance.point.x - port.cx / 2, entrance.point.y - port.cy / 2, port, areaSize, margins)
                .position;
        const SDL_Point shown = {entrance.point.x - view.x, entrance.point.y - view.y};
        for (const char* name : COVERING_MENUS) {
            const uiMenu* menu = findMenu(name, 0, 0);
            if (menu == nullptr) continue;
            const SDL_Point origin = uiMenuOrigin(menu, screen, true);
            const uiItem* under = nullptr;
            for (const uiItem* item = menu->items; item != nullptr && under == nullptr; item = item->next) {
                if (item->area.w <= 0 || item->area.h <= 0) continue;
                SDL_Rect rect = uiItemScreenRect(item, origin.x, origin.y);
                rect = {rect.x - FIGURE_REACH, rect.y - FIGURE_REACH, rect.w + 2 * FIGURE_REACH,
                        rect.h + 2 * FIGURE_REACH};
                if (uiRectContains(rect, shown)) under = item;
            }
            if (under == nullptr) continue;
            CString line;
            line.Format("%s.ARE: the entrance %s at %d, %d stands under %s of the menu %s when the party arrives "
                        "(at %d, %d on the screen)",
                        static_cast<const char*>(quTextForLog(file)),
                        static_cast<const char*>(quTextForLog(entrance.name)), entrance.point.x, entrance.point.y,
                        under->name != nullptr ? static_cast<const char*>(quTextForLog(CString(under->name)))
                                               : "an item",
                        name, shown.x, shown.y);
            problems.push_back(line);
            break;
        }
    }
    return problems;
}

void CGameArea::LogEntrancesUnderInterface() const {
    std::vector<SEntryPlace> entrances;
    POSITION pos = m_entryPoints.GetHeadPosition();
    while (pos != nullptr) {
        const CAreaFileCharacterEntryPoint* entrance = m_entryPoints.GetNext(pos);
        entrances.push_back({CAreaFileCodec::ReadName(entrance->m_name), CPoint(entrance->m_posX, entrance->m_posY)});
    }
    const CRect port(0, 0, CVidMode::SCREENWIDTH, CVidMode::SCREENHEIGHT);
    for (const CString& line :
         EntrancesUnderInterface(m_resRef.GetResRefStr(), entrances, m_cVantorix.m_areaSize,
                                 m_cVantorix.ViewMargins(port, true), CSize(port.Width(), port.Height())))
        SDL_Log("%s", static_cast<const char*>(line));
}
