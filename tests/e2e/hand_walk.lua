-- What the cases that act only as a player does share: a click in the middle of a shown item or
-- list row (read with Vantorix_MenuItemRect), the menus shown (Vantorix_MenuStack), and the check
-- that a party stands in the village with its protagonist first. Nothing here calls a screen's
-- handler or a menu's Lua. Loaded by a case after the harness (e2e.check).
handWalk = {}
local check = e2e.check

function handWalk.stack() return Vantorix_MenuStack() end
function handWalk.stackText() return table.concat(Vantorix_MenuStack(), ' ') end
function handWalk.top() local names = Vantorix_MenuStack() return names[#names] end
function handWalk.shown(menu) return Vantorix_IsMenuOnStack(menu) end
-- The shown item's rectangle (a list row with row), nil when it is not there to click.
function handWalk.clickable(menu, item, row)
	local r = Vantorix_MenuItemRect(menu, item, row)
	if r == nil or not r.shown or not r.clickable then return nil end
	return r
end
-- A click in the middle of a shown item, as the pointer gives it.
function handWalk.click(menu, item, row)
	local r = handWalk.clickable(menu, item, row)
	check(r ~= nil, string.format('%s has no %s%s to click (menus: %s)', menu, tostring(item),
		row ~= nil and (' row ' .. row) or '', handWalk.stackText()))
	e2e.click(r.x + math.floor(r.w / 2), r.y + math.floor(r.h / 2))
end
-- The party in the village, once it is there: its first member the protagonist, standing there.
-- Answers the party table (Vantorix_Party) and the first member's hit points, nil before.
function handWalk.partyInVillage()
	if handWalk.shown('CHARGEN') or Vantorix_VisibleArea() ~= 'VILLAGE' then return nil end
	local party = Vantorix_Party()
	if party == nil or #party.portraits < 1 then return nil end
	local first = party.portraits[1]
	check(first.protagonist == true, 'the party\'s first member is not the protagonist')
	check(first.area == 'VILLAGE', 'the protagonist stands in ' .. tostring(first.area))
	local hp = first.name ~= nil and first.name ~= '' and Vantorix_CreatureHitPoints(first.name) or nil
	return party, hp
end
