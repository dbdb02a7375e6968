-- The world screen of the sample adventure as a player meets it: a new game in the village
-- (started through the automation hook, as the adventure case starts it; the start screen and
-- character creation are the by-hand case's), then nothing but posted input. Every place the case
-- clicks is read from the screen as it stands: a menu item's rectangle as the pointer finds it
-- (Vantorix_ItemRect) and a world point where the view shows it (Vantorix_ScreenPoint). What it
-- then reads back (the selection, the menus on the stack, the pause, the saves, the party's gold
-- and items) only looks.
--
-- The first run: Ctrl and a click on the hero's portrait take him out of the selection and a
-- click takes him back; a right click opens the inventory, where two clicks move his quick
-- potions into the pack, and its Done brings the world back with its bars; the action bar's
-- buttons carry their names after their keys; Escape opens the escape menu over the paused
-- world, its Save button the save screen, whose Save writes a save and brings the world back;
-- Escape again, and the menu's Return, resume the world. The trader is clicked, his line
-- continued, and the store opens showing the party's gold and each row's name and price: the
-- potions are sold, arrows bought with the gold. (The inventory, record, area map and spell book
-- keys open their screens, and Escape on each brings the world back with its bars.) Escape
-- again: the escape menu's Options opens the
-- game-play options and their Back leaves the menu; its Load lists the saves over the game, whose
-- Cancel gives back the escape menu over the same game, the trade since the save and all, and its
-- Return resumes it. The second run ("World By Hand" Part map,
-- check.cmake): a click on the road's east end opens the world map, where the woods have come
-- into sight, and its Cancel brings the village back, where the party takes orders again: a
-- click on the road walks the hero there. The arrow keys scroll the view, which stops at the
-- area's edge; with the view moved, a click on the road's end opens the map again, and after its
-- Cancel a click on the trader walks the hero to him and opens his store, which one Escape
-- leaves, trade panel and all. After Alt+Return the
-- world keeps its bars and log and the escape menu its clicks, and so after a second Alt+Return
-- back to a window; the escape menu's Quit leads to the start screen, where Alt+Return switches to
-- full screen again and the quit menu takes its clicks.

dofile(contentPath .. '../harness.lua')
local check = e2e.check

local HERO = 'Hero'
local POTION, ARROWS = 'POTHEALQ', 'ARROW'
-- The road's east end, the village's edge to the world map (sample/areas/VILLAGE.are.txt).
local EDGE = {x = 1000, y = 248}
-- A point of the road between the square and the way out.
local ROAD = {x = 760, y = 248}
-- The action bar's height, by which the view may pass the area's foot.
local ACTION_BAR = 60

local function woodsFlags()
	for _, area in ipairs(Vantorix_WorldMap().areas) do
		if area.name == 'WOODS' then return area.flags end
	end
	error('the world map has no woods', 0)
end
local function on(menu) return Vantorix_IsMenuOnStack(menu) == 1 end

local function count(item)
	local n = 0
	for _, name in pairs(Vantorix_CreatureItems(HERO) or {}) do
		if name == item then n = n + 1 end
	end
	return n
end

-- The hero as the visible area's creatures list him (his place, action and path), or nil.
local function heroCreature()
	for _, c in ipairs(Vantorix_AreaCreatures() or {}) do
		if tostring(c.name):lower() == HERO:lower() then return c end
	end
	return nil
end

-- The centre of the item of that name on the stacked menus, where the pointer finds it.
local function itemCentre(name)
	local x, y, w, h = Vantorix_ItemRect(name)
	check(x ~= nil, 'no item ' .. name .. ' is shown')
	return x + math.floor(w / 2), y + math.floor(h / 2)
end

-- A click of the button (1 left, 3 right) at an interface point, the pointer moved there first.
local function clickAt(x, y, button)
	check(Vantorix_PostMouseEvent('move', x, y), 'the move was not queued')
	check(Vantorix_PostMouseEvent('press', x, y, button), 'the press was not queued')
	check(Vantorix_PostMouseEvent('release', x, y, button), 'the release was not queued')
end
local function clickItem(name, button)
	local x, y = itemCentre(name)
	clickAt(x, y, button)
end
-- The text an item shows, as it is drawn.
local function shownText(name)
	local x, _, _, _, _, text = Vantorix_ItemRect(name)
	if x == nil then return nil end
	return text or ''
end

local worldShown = e2e.worldShown

-- The store's rows as its panel shows them: the texts of the rows of that prefix.
local function rows(prefix)
	local texts = {}
	for row = 1, 6 do
		local text = shownText(prefix .. row)
		if text == nil then break end
		texts[#texts + 1] = text
	end
	return texts
end
-- The row of that list whose text begins with the item's shown name.
local function rowOf(prefix, shown)
	for row, text in ipairs(rows(prefix)) do
		if text:find(shown, 1, true) then return row end
	end
	return nil
end

local goldBefore, savesBefore, arrowsBefore
-- The gold and arrows the game holds as the escape menu's Load is opened, unsaved since the trade.
local playedGold, playedArrows
local returned, sold, bought, clickedEdge = false, false, false, false
local traderClicks, traderClickedAt = 0, nil
local clickedRoad, clickedEdgeAgain = false, false

local steps = {
	e2e.villageStep('a new game in the village, the hero in the party', e2e.worldShown),
	-- The portrait is the party's: down the left edge while the world is shown.
	{ name = 'Ctrl and a click on the hero\'s portrait leave him out of the selection', frames = 60,
		start = function()
			check(on('PORTRAITS'), 'the world screen shows no portraits')
			check(#(Vantorix_Selection() or {}) == 1, 'the hero is not selected as he joins')
			-- Ctrl and a click take him out of the selection...
			check(Vantorix_PostKeyEvent('press', 'Left Ctrl'), 'the Ctrl press was not queued')
			clickItem('PORTRAIT_0')
			check(Vantorix_PostKeyEvent('release', 'Left Ctrl'), 'the Ctrl release was not queued')
		end,
		done = function() return #(Vantorix_Selection() or {}) == 0 end },
	{ name = 'a click on the hero\'s portrait selects him', frames = 60,
		start = function() clickItem('PORTRAIT_0') end,
		done = function()
			local selection = Vantorix_Selection() or {}
			return #selection == 1 and selection[1] == 0
		end },
	{ name = 'a right click on the portrait opens the inventory', frames = 60,
		start = function() clickItem('PORTRAIT_0', 3) end,
		done = function() return on('INVENTORY') and not on('WORLD_ACTIONBAR') end },
	-- One of the two potions of his first quick-item slot goes into the pack, to be sold: a click
	-- on the slot takes the stack up, a click on the first pack slot puts it there.
	{ name = 'the potions taken from the quick-item slot', frames = 60,
		start = function() clickItem('slot_inv_5') end,
		done = function()
			local _, held = Vantorix_InventorySlots(0)
			return held == POTION
		end },
	{ name = 'the potions put into the pack', frames = 60,
		start = function() clickItem('slot_inv_30') end,
		done = function()
			local slots, held = Vantorix_InventorySlots(0)
			return held == nil and slots ~= nil and slots[30] == POTION
		end },
	{ name = 'the inventory\'s Done brings the world back with its bars', frames = 60,
		start = function() clickItem('INVENTORY_DONE_BUTTON') end,
		done = function() return worldShown() end },
	{ name = 'the action bar\'s buttons carry their names after their keys', frames = 30,
		done = function()
			local tips = {}
			for i = 0, 11 do
				local button = Vantorix_ActionBar().buttons[i + 1]
				local tip = button.tooltip or ''
				tips[#tips + 1] = tip
				-- A button that shows something says what it is: "F1 : Talk", never a bare "F1 : ".
				if button.type ~= 100 and button.type ~= 6 then
					check(tip:match('^F%d+ : %S') ~= nil, string.format('button %d (type %d) has the tooltip "%s"', i,
						button.type, tip))
				end
			end
			check(tips[1] == 'F1 : Talk', 'the first button\'s tooltip is "' .. tips[1] .. '"')
			print('e2e: the action bar: ' .. table.concat(tips, ' | '))
			return true
		end },
	-- Escape opens the escape menu over the paused world (single player).
	{ name = 'Escape opens the escape menu and pauses the world', frames = 60,
		start = function()
			check(Vantorix_WorldPaused() == false, 'the world is paused before Escape')
			e2e.key('Escape')
		end,
		done = function() return on('ESC_MENU') and Vantorix_WorldPaused() == true end },
	{ name = 'the escape menu\'s Save opens the save screen', frames = 60,
		start = function()
			savesBefore = #(Vantorix_SaveGames() or {})
			clickItem('ESC_MENU_SAVE_BUTTON')
		end,
		done = function() return on('SAVE') and not on('ESC_MENU') end },
	{ name = 'the save screen\'s Save writes a save and the world comes back', frames = 300,
		start = function() clickItem('SAVE_SAVE_BUTTON') end,
		done = function() return #(Vantorix_SaveGames() or {}) == savesBefore + 1 and worldShown() end },
	{ name = 'Escape opens the menu again', frames = 60,
		start = function() e2e.key('Escape') end,
		done = function() return on('ESC_MENU') and Vantorix_WorldPaused() == true end },
}
local more = {
	{ name = 'Escape in the escape menu resumes the world', frames = 60,
		start = function() e2e.key('Escape') end,
		done = function() return worldShown() and not on('ESC_MENU') and Vantorix_WorldPaused() == false end },
	{ name = 'the escape menu\'s Return resumes the world', frames = 120,
		start = function() e2e.key('Escape') end,
		done = function()
			if on('ESC_MENU') and Vantorix_ItemRect('ESC_MENU_RETURN_BUTTON') ~= nil and not returned then
				returned = true
				clickItem('ESC_MENU_RETURN_BUTTON')
				return false
			end
			return returned and worldShown() and not on('ESC_MENU') and Vantorix_WorldPaused() == false
		end },
	-- The trader: a click on him, his line continued, and his store opens. The pointer rests on
	-- him first, so that the area's next updates find him under it. A trader the party does not
	-- see yet (the hero far down the road) is clicked as the ground he stands on: the hero walks
	-- up, and a second click, once he stands still, starts the conversation.
	{ name = 'a click on the trader starts his conversation', frames = 600,
		start = function()
			local x, y = Vantorix_ScreenPoint('Trader')
			check(x ~= nil, 'the trader is not in view')
			check(Vantorix_PostMouseEvent('move', x, y), 'the move was not queued')
			traderClicks, traderClickedAt = 0, nil
		end,
		done = function(frames, since)
			if on('WORLD_DIALOG') then return true end
			local hero = heroCreature()
			local still = hero ~= nil and hero.walking == 0 and hero.action == 0
			if frames - since > 5 and traderClicks < 2 and (traderClickedAt == nil or (still and frames - traderClickedAt > 30)) then
				traderClicks, traderClickedAt = traderClicks + 1, frames
				clickAt(Vantorix_ScreenPoint('Trader'))
			end
			return false
		end },
	{ name = 'his line continued, the store opens with the party\'s gold', frames = 300,
		done = function()
			if on('WORLD_DIALOG') then
				if Vantorix_ItemRect('WORLD_DIALOG_CONTINUE') ~= nil then clickItem('WORLD_DIALOG_CONTINUE') end
				return false
			end
			if not on('STORE_BUYSELL') then return false end
			goldBefore = Vantorix_PartyGold()
			local shown = shownText('STORE_GOLD') or ''
			check(shown:find(tostring(goldBefore), 1, true) ~= nil,
				string.format('the store shows "%s", not the party\'s %d gold', shown, goldBefore))
			for _, list in ipairs({'STORE_ITEM_', 'STORE_GROUP_'}) do
				for row, text in ipairs(rows(list)) do
					-- A row names its item and its price: "Short Sword  22".
					check(text == '' or text:match('^>? ?%a.-%s%s%d+$') ~= nil,
						string.format('%s%d reads "%s"', list, row, text))
				end
			end
			-- Each ware the store sells is a row of its own name: two rows alike could not be told apart.
			local named = {}
			for row, text in ipairs(rows('STORE_ITEM_')) do
				local name = text:match('^>? ?(.-)%s%s%d+$')
				if name ~= nil then
					check(named[name] == nil, string.format('the store\'s rows %d and %d both read "%s"', named[name] or 0,
						row, name))
					named[name] = row
				end
			end
			print('e2e: the store sells ' .. table.concat(rows('STORE_ITEM_'), ' | ') .. '; the party offers ' ..
				table.concat(rows('STORE_GROUP_'), ' | '))
			return true
		end },
	{ name = 'the potions sold for gold', frames = 120,
		start = function()
			local row = rowOf('STORE_GROUP_', 'Potion of Healing')
			check(row ~= nil, 'the party offers no potion: ' .. table.concat(rows('STORE_GROUP_'), ' | '))
			clickItem('STORE_GROUP_' .. row)
		end,
		done = function(frames, since)
			if not sold and Vantorix_ItemRect('STORE_SELL') ~= nil and shownText('STORE_PAID') ~= 'To be paid: 0' then
				sold = true
				clickItem('STORE_SELL')
				return false
			end
			-- One of the stack's two sold: the row counts one, the gold has risen by its price.
			return sold and Vantorix_PartyGold() > goldBefore and rowOf('STORE_GROUP_', 'Potion of Healing (1)') ~= nil
		end },
	{ name = 'arrows bought with it', frames = 120,
		start = function()
			goldBefore, arrowsBefore = Vantorix_PartyGold(), count(ARROWS)
			local row = rowOf('STORE_ITEM_', 'Arrows')
			check(row ~= nil, 'the store sells no arrows: ' .. table.concat(rows('STORE_ITEM_'), ' | '))
			clickItem('STORE_ITEM_' .. row)
		end,
		done = function()
			if not bought and shownText('STORE_COST') ~= 'To pay: 0' then
				bought = true
				clickItem('STORE_BUY')
				return false
			end
			return bought and Vantorix_PartyGold() < goldBefore and count(ARROWS) > arrowsBefore
		end },
	{ name = 'the store left, the world comes back', frames = 120,
		start = function() clickItem('STORE_DONE') end,
		done = function() return worldShown() and not on('STORE_CHOOSER') end },
	-- The screens the world's keys open close again with Escape, as a player expects: the world
	-- comes back with its bars, not the screen without its menu (the book's key opens whichever
	-- book the hero has).
}
local function escapeSteps(key, menus)
	local function shown()
		for _, menu in ipairs(menus) do
			if on(menu) then return menu end
		end
		return nil
	end
	return {
		{ name = 'the ' .. key .. ' key opens ' .. menus[1], frames = 90,
			start = function() e2e.key(key) end,
			done = function() return shown() ~= nil and not worldShown() end },
		{ name = 'Escape on ' .. menus[1] .. ' brings the world back with its bars', frames = 90,
			start = function() e2e.key('Escape') end,
			done = function() return shown() == nil and worldShown() end },
	}
end
for _, screen in ipairs({ { 'i', { 'INVENTORY' } }, { 'r', { 'CHARACTER' } }, { 'm', { 'AREA_MAP' } },
	{ 'w', { 'MAGE', 'PRIEST' } }, { 'b', { 'PRIEST', 'MAGE' } } }) do
	for _, step in ipairs(escapeSteps(screen[1], screen[2])) do more[#more + 1] = step end
end
for _, step in ipairs({
	-- The escape menu's other buttons: the options and back, then Load, which lists the saves over
	-- the game, whose Cancel gives back the same game, the trade since the save and all.
	{ name = 'Escape opens the escape menu once more', frames = 60,
		start = function()
			playedGold, playedArrows = Vantorix_PartyGold(), count(ARROWS)
			e2e.key('Escape')
		end,
		done = function() return on('ESC_MENU') and Vantorix_WorldPaused() == true end },
	{ name = 'the escape menu\'s Options opens the game-play options', frames = 60,
		start = function() clickItem('ESC_MENU_OPTIONS_BUTTON') end,
		done = function() return on('OPTIONS_GAMEPLAY') end },
	{ name = 'the options\' Back leaves the escape menu as it was', frames = 60,
		start = function() clickItem('OPTIONS_GAMEPLAY_BACK_BUTTON') end,
		done = function() return not on('OPTIONS_GAMEPLAY') and on('ESC_MENU') and Vantorix_WorldPaused() == true end },
	{ name = 'the escape menu\'s Load lists the saves', frames = 120,
		start = function() clickItem('ESC_MENU_LOAD_BUTTON') end,
		done = function() return on('LOAD') and not on('ESC_MENU') and Vantorix_ItemRect('LOAD_CANCEL_BUTTON') ~= nil end },
	{ name = 'the load screen\'s Cancel gives back the escape menu over the same game', frames = 120,
		start = function() clickItem('LOAD_CANCEL_BUTTON') end,
		done = function()
			if on('LOAD') then return false end
			check(not on('START'), 'the load screen\'s Cancel ended the game for the start screen')
			if not on('ESC_MENU') then return false end
			check(Vantorix_VisibleArea() == 'VILLAGE' and Vantorix_WorldPaused() == true,
				'the escape menu is not over the paused village')
			check(Vantorix_PartyGold() == playedGold and count(ARROWS) == playedArrows, string.format(
				'the game came back with %s gold and %d arrows, not the %d and %d it was left with',
				tostring(Vantorix_PartyGold()), count(ARROWS), playedGold, playedArrows))
			return true
		end },
	{ name = 'the escape menu\'s Return resumes that game', frames = 60,
		start = function() clickItem('ESC_MENU_RETURN_BUTTON') end,
		done = function()
			return worldShown() and not on('ESC_MENU') and Vantorix_WorldPaused() == false and
				Vantorix_PartyGold() == playedGold and count(ARROWS) == playedArrows
		end },
}) do more[#more + 1] = step end
for _, step in ipairs(more) do steps[#steps + 1] = step end

-- The view's top in the area (zoom 1), read from where an area point shows.
local function viewTop()
	local _, y = Vantorix_ScreenPoint(500, 300)
	check(y ~= nil, 'the square is not in view')
	return 300 - y
end
-- A step that holds the arrow key until the view has stood still for ten frames, and checks that
-- it stands inside the area (down to the action bar's height past the foot).
local function scrollStep(key)
	return e2e.holdKeyStep('the ' .. key .. ' key scrolls the view to the area\'s edge', 300, key, viewTop, function(now)
		check(now >= 0 and now <= ACTION_BAR, string.format('the view stopped at %d, past the area\'s edge', now))
		print(string.format('e2e: %s stopped the view at %d', key, now))
	end)
end

-- Alt+Return switches between full screen and a window (the window's own flag, as the options
-- read it, says which it is now, fullScreen '1' or '0'), after which shows() holds.
local function altReturnStep(name, fullScreen, shows)
	return { name = name, frames = 60,
		start = function()
			check(Vantorix_PostKeyEvent('press', 'Left Alt'), 'the Alt press was not queued')
			e2e.key('Return')
			check(Vantorix_PostKeyEvent('release', 'Left Alt'), 'the Alt release was not queued')
		end,
		done = function(frames, since)
			return frames - since > 10 and Vantorix_LuaValue('Vantorix_GetOption(9, 6)') == fullScreen and shows()
		end }
end
-- In the world, which keeps its bars and its message log.
local function altReturn(what, fullScreen)
	return altReturnStep('Alt+Return to ' .. what .. ' keeps the world\'s bars and log', fullScreen, function()
		return worldShown() and Vantorix_ItemRect('WORLD_MESSAGE_LOG') ~= nil
	end)
end

-- The second run (check.cmake): a new game, and the road's east end straight away.
local mapSteps = {
	steps[1],
	-- The road's end: the pointer shows the way out, a click sends the party and the world map opens.
	{ name = 'a click on the road\'s east end opens the world map', frames = 900,
		start = function()
			check(woodsFlags() % 2 == 0, 'the woods show on the map before anybody left the village')
			local x, y = Vantorix_ScreenPoint(EDGE.x, EDGE.y)
			check(x ~= nil, 'the road\'s end is not in view')
			check(Vantorix_PostMouseEvent('move', x, y), 'the move was not queued')
		end,
		done = function(frames, since)
			if not clickedEdge and frames - since > 5 then
				clickedEdge = true
				local x, y = Vantorix_ScreenPoint(EDGE.x, EDGE.y)
				clickAt(x, y)
			end
			local shown = Vantorix_WorldMapShown()
			return shown == true and on('WORLD_MAP')
		end },
	{ name = 'the woods have come into sight on the map', frames = 30,
		done = function()
			check(woodsFlags() % 2 == 1, 'the woods are hidden on the map (flags ' .. woodsFlags() .. ')')
			return true
		end },
	{ name = 'the map\'s Cancel brings the village back', frames = 120,
		start = function() clickItem('WORLD_MAP_CANCEL_BUTTON') end,
		done = function() return worldShown() and Vantorix_VisibleArea() == 'VILLAGE' end },
	-- After the map the party takes orders again: a click on the road walks the hero there.
	{ name = 'after the map\'s Cancel a click on the road walks the hero there', frames = 600,
		start = function()
			local x, y = Vantorix_ScreenPoint(ROAD.x, ROAD.y)
			check(x ~= nil, 'the road is not in view')
			check(Vantorix_PostMouseEvent('move', x, y), 'the move was not queued')
		end,
		done = function(frames, since)
			if not clickedRoad and frames - since > 5 then
				clickedRoad = true
				clickAt(Vantorix_ScreenPoint(ROAD.x, ROAD.y))
			end
			local _, x, y = Vantorix_CreatureWhere(HERO)
			return clickedRoad and x ~= nil and math.abs(x - ROAD.x) <= 24 and math.abs(y - ROAD.y) <= 24
		end },
	-- The arrow keys scroll the view, which stops at the area's edge: the village is as large as
	-- the screen, so the view moves only by the action bar's height, which would hide the road's
	-- foot. Held until the view stands still, each key leaves the view moved, and a click on the
	-- road's end (now elsewhere on the screen) still opens the map.
	scrollStep('Down'),
	scrollStep('Up'),
	{ name = 'with the view moved a click on the road\'s end opens the world map again', frames = 900,
		start = function()
			local x, y = Vantorix_ScreenPoint(EDGE.x, EDGE.y)
			check(x ~= nil, 'the road\'s end is not in view')
			check(Vantorix_PostMouseEvent('move', x, y), 'the move was not queued')
		end,
		done = function(frames, since)
			if not clickedEdgeAgain and frames - since > 5 then
				clickedEdgeAgain = true
				clickAt(Vantorix_ScreenPoint(EDGE.x, EDGE.y))
			end
			return Vantorix_WorldMapShown() == true and on('WORLD_MAP')
		end },
	{ name = 'the map\'s Cancel brings the village back again', frames = 120,
		start = function() clickItem('WORLD_MAP_CANCEL_BUTTON') end,
		done = function() return worldShown() and Vantorix_VisibleArea() == 'VILLAGE' end },
	-- From the road's end a click on the trader walks the hero to him and opens his store; one
	-- Escape leaves it, as its Done does, with its trade panel open: no frame of the store without
	-- a panel is left behind.
	steps[15], steps[16],
	{ name = 'one Escape leaves the store from its trade panel, the world comes back', frames = 120,
		start = function()
			check(on('STORE_BUYSELL'), 'the store opened without its trade panel')
			e2e.key('Escape')
		end,
		done = function(frames, since)
			check(not (on('STORE_CHOOSER') and not on('STORE_BUYSELL')), 'Escape left the store\'s frame without a panel')
			return worldShown() and not on('STORE_CHOOSER') and not on('STORE_BUYSELL')
		end },
	-- Alt+Return switches the window to full screen: the world keeps its bars and the menus their
	-- clicks.
	altReturn('full screen', '1'),
	{ name = 'after Alt+Return Escape still opens the escape menu', frames = 60,
		start = function() e2e.key('Escape') end,
		done = function() return on('ESC_MENU') end },
	{ name = 'after Alt+Return the escape menu takes a click', frames = 120,
		start = function() clickItem('ESC_MENU_RETURN_BUTTON') end,
		done = function() return worldShown() and not on('ESC_MENU') and Vantorix_WorldPaused() == false end },
	-- Alt+Return again brings the window back, with the bars, the log and the menus' clicks.
	altReturn('a window', '0'),
	{ name = 'Escape opens the escape menu to quit', frames = 60,
		start = function() e2e.key('Escape') end,
		done = function() return on('ESC_MENU') end },
	{ name = 'the escape menu\'s Quit leads to the start screen', frames = 120,
		start = function() clickItem('ESC_MENU_QUIT_BUTTON') end,
		done = function() return on('START') and not on('ESC_MENU') and not on('WORLD_ACTIONBAR') end },
	-- On the start screen Alt+Return switches to full screen again, and its quit menu takes clicks.
	altReturnStep('Alt+Return on the start screen switches to full screen', '1', function()
		return on('START') and Vantorix_ItemRect('START_QUIT_BUTTON') ~= nil
	end),
	-- The quit menu is the start screen's overlay (its onopen counts its showings); its Cancel puts
	-- the overlay before it back, after which the start screen takes clicks again.
	{ name = 'after Alt+Return the start screen\'s Quit opens the quit menu', frames = 60,
		start = function() clickItem('START_QUIT_BUTTON') end,
		done = function()
			local cancel = Vantorix_MenuItemRect('QuitMenu', 'QUIT_CANCEL_BUTTON')
			return Vantorix_LuaValue('quitMenuShown') == '1' and cancel ~= nil and cancel.shown and cancel.clickable
		end },
	{ name = 'the quit menu\'s Cancel takes the click', frames = 60,
		start = function()
			local r = Vantorix_MenuItemRect('QuitMenu', 'QUIT_CANCEL_BUTTON')
			e2e.click(r.x + math.floor(r.w / 2), r.y + math.floor(r.h / 2))
		end,
		done = function() return Vantorix_MenuItemRect('QuitMenu', 'QUIT_CANCEL_BUTTON') == nil and on('START') end },
	{ name = 'then the start screen\'s Options takes a click', frames = 60,
		start = function() clickItem('START_OPTIONS_BUTTON') end,
		done = function() return on('OPTIONS') end },
}
local part = options ~= nil and options['World By Hand'] ~= nil and options['World By Hand']['Part'] or 'screens'
if part == 'map' then steps = mapSteps end

-- What the hero does, for a step that ran out of frames: his place, action and path, and the
-- selection.
local function heroState()
	local c = heroCreature()
	if c ~= nil then
			return string.format('the hero at %d, %d, action %d on %d, walking %d, selection %d, action bar %s', c.x, c.y,
				c.action, c.actionTarget, c.walking, #(Vantorix_Selection() or {}), tostring((Vantorix_ActionBar() or {}).state))
	end
	return 'no hero in the visible area'
end

e2e.run(e2e.steps(steps, function()
	if part == 'map' then
		return 'the road\'s east end opened the world map and its Cancel the village; after Alt+Return to full screen ' ..
			'and back the world kept its bars and log and the escape menu its clicks, and its Quit led to the start screen, ' ..
			'whose quit menu took clicks after another Alt+Return'
	end
	return 'the world screen was played by hand: portraits, inventory, action bar, escape menu and save, store, ' ..
		'options, load'
end, function()
	return string.format('menus: %s; %s', tostring(Vantorix_GetCurrentScreenName()), heroState())
end))
