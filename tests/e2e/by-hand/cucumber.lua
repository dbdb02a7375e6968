-- The sample adventure played as a player plays it: every step is posted input (pointer moves,
-- clicks, typed text) at a place read from what is on screen, the menus' item and row rectangles
-- (Vantorix_MenuItemRect) and the menus shown (Vantorix_MenuStack), and every check reads state.
-- The case never calls a screen's handler, a menu's Lua or a hook that changes the game.
--
-- The walk: the start screen's New game opens character creation. From there the case answers
-- whichever panel is on top as a player would: a row of its list clicked and its Done (gender,
-- race, the fighter's class row, kit, alignment), the portrait and the abilities as offered, the
-- fighter's four proficiency points by a click on a row and one on its plus, the colours and the
-- voice as they are, the name "Wren" typed into its field, the main panel's Accept, a difficulty.
-- The fighter stands in the village as the party's protagonist, with the hit points and gold her
-- class's tables give. She clicks the elder and takes his quest by its reply's row (the quest set,
-- his key in her pack), clicks the trader and, his line continued, buys a potion in his store by
-- its row and Buy; a click on the road's east end opens the world map, where the woods' place is
-- clicked and Travel takes the party there; a click on the woods' way back brings it home. Escape
-- opens the escape menu, its Save the save screen, whose Save writes the game; Escape and the
-- escape menu's Quit lead to the start screen. The case prints where she stood when the game was
-- saved; check.cmake starts the game again (the part "continue"), whose Continue on the start
-- screen must bring her back there. The wolves, the barrow and the chapter's end are not yet
-- played by hand.

dofile(contentPath .. '../harness.lua')
local check = e2e.check

dofile(contentPath .. '../hand_walk.lua')
local stack, top, shown = handWalk.stack, handWalk.top, handWalk.shown
local clickable, click = handWalk.clickable, handWalk.click
local function value(expression) return Vantorix_LuaValue(expression) end

-- The row of a creation list whose record has that id (chargen's own table, read).
local function rowOf(field, id)
	return tonumber(value("(function() for i, r in ipairs(chargen." .. field .. ") do if r.id == " .. id ..
		" then return i end end end)()"))
end

local FIGHTER = 2
local NAME = 'Wren'
-- What a player does on each panel of the creation: a list of actions, one a frame or two apart,
-- each a click on an item (a list's row with row) or a text typed.
local function row(menu, list, n) return { menu = menu, item = list, row = n } end
local function press(menu, item) return { menu = menu, item = item } end
local function pick(menu, n) return { row(menu, menu .. '_LIST', n), press(menu, menu .. '_DONE') } end
local panels = {
	CHARGEN_GENDER = function() return pick('CHARGEN_GENDER', 1) end,
	CHARGEN_PORTRAIT = function() return { press('CHARGEN_PORTRAIT', 'CHARGEN_PORTRAIT_DONE') } end,
	CHARGEN_RACE = function() return pick('CHARGEN_RACE', 1) end,
	CHARGEN_CLASS = function() return pick('CHARGEN_CLASS', rowOf('class', FIGHTER)) end,
	CHARGEN_KIT = function() return pick('CHARGEN_KIT', 1) end,
	CHARGEN_ALIGNMENT = function() return pick('CHARGEN_ALIGNMENT', 1) end,
	CHARGEN_ABILITIES = function() return { press('CHARGEN_ABILITIES', 'CHARGEN_ABILITIES_DONE') } end,
	CHARGEN_SKILLS = function() return { press('CHARGEN_SKILLS', 'CHARGEN_SKILLS_DONE') } end,
	CHARGEN_PROFICIENCIES = function()
		local actions = {}
		for _, n in ipairs({ 1, 1, 2, 2 }) do
			actions[#actions + 1] = row('CHARGEN_PROFICIENCIES', 'CHARGEN_PROFICIENCIES_LIST', n)
			actions[#actions + 1] = press('CHARGEN_PROFICIENCIES', 'CHARGEN_PROFICIENCIES_PLUS')
		end
		actions[#actions + 1] = { check = function()
			check(tonumber(value('chargen.extraProficiencySlots')) == 0, 'points are left after four clicks of the '
				.. 'plus: ' .. tostring(value('chargen.extraProficiencySlots')))
		end }
		actions[#actions + 1] = press('CHARGEN_PROFICIENCIES', 'CHARGEN_PROFICIENCIES_DONE')
		return actions
	end,
	CHARGEN_HATEDRACE = function() return pick('CHARGEN_HATEDRACE', 1) end,
	CHARACTER_COLOR = function() return { press('CHARACTER_COLOR', 'CHARACTER_COLOR_DONE') } end,
	CHARGEN_CUSTOMSOUNDS = function() return { press('CHARGEN_CUSTOMSOUNDS', 'CHARGEN_CUSTOMSOUNDS_DONE') } end,
	CHARACTER_SOUND = function() return { press('CHARACTER_SOUND', 'CHARACTER_SOUND_DONE') } end,
	CHARGEN_NAME = function()
		return { press('CHARGEN_NAME', 'charNameEditArea'), { text = NAME }, press('CHARGEN_NAME', 'CHARGEN_NAME_DONE') }
	end,
	CHARGEN_DIFFICULTY = function() return { press('CHARGEN_DIFFICULTY', 'CHARGEN_DIFFICULTY_2') } end,
	-- The main panel: Accept once it is offered, else its button opens the step it waits for.
	CHARGEN = function()
		if clickable('CHARGEN', 'CHARGEN_ACCEPT_BUTTON') then return { press('CHARGEN', 'CHARGEN_ACCEPT_BUTTON') } end
		return { press('CHARGEN', 'CHARGEN_GENDER_BUTTON') }
	end,
}

local function act(action)
	if action.check ~= nil then
		action.check()
	elseif action.text ~= nil then
		check(Vantorix_PostTextEvent(action.text), 'the text ' .. action.text .. ' was not queued')
	else
		click(action.menu, action.item, action.row)
	end
end

-- The creation as a queue of actions, refilled from the panel on top whenever it runs dry; a
-- panel answered the same way many times over without leaving is stuck.
local queue, nextAt, handled, lastTop, sameTop = {}, 0, {}, nil, 0
local createdAt, since, savedAt = nil, nil, nil
local phase = 'start'

-- The adventure from the village on, once she leads the party there: the elder's quest, the
-- shop's potion, the world map to the woods and the way back. Each step posts input at a place
-- read from the screen (a menu item's or a list row's rectangle, an object's or an area point's
-- place in the view, an area's place on the world map) and waits for what a player would see.
local fighter, walked, refusals = nil, 0, 0
local function on(menu) return Vantorix_IsMenuOnStack(menu) == 1 end
local function global(name) return Vantorix_GlobalVariable(name) or 0 end
local function worldShown()
	return on('WORLD_ACTIONBAR') and on('PORTRAITS') and Vantorix_LuaValue('rawequal(e:GetActiveEngine(), worldScreen)') == 'true'
end
local function carried(item)
	local n = 0
	for _, name in pairs(Vantorix_CreatureItems(fighter) or {}) do
		if name == item then n = n + 1 end
	end
	return n
end
local function partyIn(area)
	if Vantorix_VisibleArea() ~= area or not worldShown() then return false end
	local party = Vantorix_Party()
	return party ~= nil and #party.portraits > 0 and party.portraits[1].area == area
end

-- A conversation answered as a player answers it: while the window waits for a reply, the row
-- whose text holds the wanted words for that state (the first row when nothing is wanted) is
-- clicked; while it shows a line, its Continue. One click at a time, a few frames apart.
local function converse(answers)
	local nextClick = 0
	return function(frames)
		if not on('WORLD_DIALOG') or frames < nextClick then return end
		local dialog, state, waiting = Vantorix_Dialog()
		if dialog == nil then return end
		nextClick = frames + 10
		local choices = waiting and Vantorix_DialogChoices() or {}
		if #choices == 0 then
			if clickable('WORLD_DIALOG', 'WORLD_DIALOG_CONTINUE') then click('WORLD_DIALOG', 'WORLD_DIALOG_CONTINUE') end
			return
		end
		local wanted, row = answers[dialog .. ' ' .. state], nil
		local texts = {}
		for index, choice in ipairs(choices) do
			texts[#texts + 1] = choice.text
			if row == nil and (wanted == nil or choice.text:find(wanted, 1, true)) then row = index end
		end
		check(row ~= nil, string.format('%s state %d offers no reply "%s" among: %s', dialog, state, tostring(wanted),
			table.concat(texts, ' | ')))
		click('WORLD_DIALOG', 'WORLD_DIALOG_CHOICES', row)
	end
end

-- The store's rows as its panel shows them, and the row whose text begins with an item's name.
local function storeRows(prefix)
	local texts = {}
	for row = 1, 6 do
		local text = handWalk.shownText(prefix .. row)
		if text == nil then break end
		texts[#texts + 1] = text
	end
	return texts
end
local function storeRow(prefix, shown)
	for row, text in ipairs(storeRows(prefix)) do
		if text:find(shown, 1, true) then return row end
	end
	return nil
end

-- Where the world map shows an area: its hit rectangle's middle moved by the map's view, in the
-- map item's place on screen.
local function mapPoint(name)
	local map = Vantorix_WorldMapAreas()
	local item = Vantorix_MenuItemRect('WORLD_MAP', 'WORLD_MAP_MAP')
	if map == nil or item == nil or not map.shown then return nil end
	for _, area in ipairs(map.areas) do
		if area.name == name and area.rect ~= nil then
			return item.x + area.rect.x + math.floor(area.rect.w / 2) - map.view.x,
				item.y + area.rect.y + math.floor(area.rect.h / 2) - map.view.y, area
		end
	end
	return nil
end

-- The road's east end, the village's edge to the world map (sample/areas/VILLAGE.are.txt).
local EDGE = { x = 1000, y = 248 }
local lastEdgeX = nil
local POTION = 'POTHEAL'
local STATE_DEAD = 0x800
-- What attacks the party on sight in the woods (sample/areas/WOODS.are.txt).
local FOES = { Wolf = true, WoodsBeetle = true }
local fightTarget, fightAt, fightCount = nil, nil, nil
local goldBefore, potionsBefore, bought, picked, travelled = nil, nil, false, false, false
local elderTalk, traderTalk = converse({ ['ELDERD 0'] = 'I will bring it back' }), converse({})
local walkSteps = {
	handWalk.pointAndClick('a click on the elder starts his conversation', 600,
		function() return Vantorix_ScreenPoint('Elder') end, function() return on('WORLD_DIALOG') end),
	{ name = 'her reply takes the elder\'s quest and his key', frames = 900,
		done = function(frames)
			elderTalk(frames)
			return Vantorix_Dialog() == nil and global('SampleQuest') == 1 and carried('GATEKEY') == 1 and worldShown()
		end },
	handWalk.pointAndClick('a click on the trader starts his conversation', 600,
		function() return Vantorix_ScreenPoint('Trader') end, function() return on('WORLD_DIALOG') end),
	{ name = 'his line continued, his store opens with the party\'s gold', frames = 600,
		done = function(frames)
			traderTalk(frames)
			if not on('STORE_BUYSELL') then return false end
			goldBefore, potionsBefore = Vantorix_PartyGold(), carried(POTION)
			local shown = handWalk.shownText('STORE_GOLD') or ''
			check(shown:find(tostring(goldBefore), 1, true) ~= nil,
				string.format('the store shows "%s", not the party\'s %d gold', shown, goldBefore))
			return true
		end },
	{ name = 'a potion bought', frames = 300,
		start = function()
			local row = storeRow('STORE_ITEM_', 'Potion of Healing')
			check(row ~= nil, 'the store sells no potion: ' .. table.concat(storeRows('STORE_ITEM_'), ' | '))
			click('STORE_BUYSELL', 'STORE_ITEM_' .. row)
		end,
		done = function()
			if not bought and handWalk.shownText('STORE_COST') ~= 'To pay: 0' and clickable('STORE_BUYSELL', 'STORE_BUY') then
				bought = true
				click('STORE_BUYSELL', 'STORE_BUY')
				return false
			end
			return bought and Vantorix_PartyGold() < goldBefore and carried(POTION) == potionsBefore + 1
		end },
	{ name = 'the store left, the village comes back', frames = 300,
		start = function() click('STORE_CHOOSER', 'STORE_DONE') end,
		done = function() return worldShown() and not on('STORE_BUYSELL') end },
	-- The shop stands west, and the view has followed her there: the right arrow key, held, scrolls
	-- it east until the road's end is well inside it or the view stops at the village's edge.
	{ name = 'the right arrow key scrolls the view to the road\'s end', frames = 600,
		start = function() check(Vantorix_PostKeyEvent('press', 'Right'), 'the press of Right was not queued') end,
		done = function()
			local x = Vantorix_ScreenPoint(EDGE.x, EDGE.y)
			local stopped = x ~= nil and x == lastEdgeX
			lastEdgeX = x
			if x == nil or (x > 900 and not stopped) then return false end
			check(Vantorix_PostKeyEvent('release', 'Right'), 'the release of Right was not queued')
			return true
		end },
	handWalk.pointAndClick('a click on the road\'s east end opens the world map', 1500,
		function() return Vantorix_ScreenPoint(EDGE.x, EDGE.y) end,
		function() return Vantorix_WorldMapShown() == true and on('WORLD_MAP') end),
	{ name = 'the woods picked on the world map, and Travel', frames = 300,
		done = function(frames, since)
			if frames - since < 5 then return false end
			if not picked then
				local x, y, area = mapPoint('WOODS')
				check(x ~= nil, 'the world map does not show the woods')
				check(area.flags % 2 == 1, 'the woods are hidden on the map (flags ' .. area.flags .. ')')
				handWalk.clickAt(x, y)
				picked = true
				return false
			end
			if not travelled then
				if not clickable('WORLD_MAP', 'WORLD_MAP_TRAVEL_BUTTON') then return false end
				click('WORLD_MAP', 'WORLD_MAP_TRAVEL_BUTTON')
				travelled = true
				return false
			end
			return partyIn('WOODS')
		end },
	-- The wolves and the beetle by the path attack on sight, and would follow the party home: the
	-- party, selected as it arrives, is sent at the nearest of them standing by a click on it (the
	-- pointer rested there first), again whenever one falls or a while has passed, until none stands.
	{ name = 'the wolves and the beetle fought by clicks on them until none stands', frames = 3000,
		done = function(frames)
			local wolves = {}
			for _, c in ipairs(Vantorix_AreaCreatures() or {}) do
				if FOES[c.name] and bit32.band(c.state, STATE_DEAD) == 0 then wolves[#wolves + 1] = c end
			end
			check(Vantorix_CreatureHitPoints(fighter) ~= nil and Vantorix_CreatureHitPoints(fighter) > 0,
				NAME .. ' fell to the wolves')
			if #wolves == 0 then
				print(string.format('e2e: the wolves and the beetle lie dead at frame %d; %s has %d hit points', frames, NAME,
					Vantorix_CreatureHitPoints(fighter)))
				return true
			end
			if fightAt ~= nil and frames == fightAt + 5 then
				local x, y = Vantorix_ScreenPoint(fightTarget.x, fightTarget.y)
				if x ~= nil then handWalk.clickAt(x, y) end
			end
			if fightAt == nil or frames > fightAt + 120 or #wolves ~= fightCount then
				local party = Vantorix_Party().portraits[1]
				table.sort(wolves, function(a, b)
					return (a.x - party.x) ^ 2 + (a.y - party.y) ^ 2 < (b.x - party.x) ^ 2 + (b.y - party.y) ^ 2
				end)
				fightTarget, fightAt, fightCount = wolves[1], frames, #wolves
				local x, y = Vantorix_ScreenPoint(fightTarget.x, fightTarget.y)
				if x ~= nil then check(Vantorix_PostMouseEvent('move', x, y), 'the move was not queued') end
			end
			return false
		end },
	-- The way back: the woods' west exit, close by where the party came in, takes it home.
	handWalk.pointAndClick('a click on the woods\' way to the village brings the party home', 1500,
		function()
			local x, y, shown = Vantorix_ObjectScreenPoint('ToVillage')
			if not shown then return nil end
			return x, y
		end,
		function() return partyIn('VILLAGE') end),
}
local walk = handWalk.steps(walkSteps, function(frames)
	print(string.format('e2e: the walk came back to the village at frame %d with the quest, the key and the potion',
		frames))
	phase, since, walked = 'escape', frames, frames - since
	e2e.key('Escape')
	return nil
end)

local function newGame(frames)
	-- The walk's steps keep their own time; the creation and the save around it keep one for all.
	if phase == 'walk' then return walk(frames) end
	check(frames - walked < 2400, string.format('still in the %s phase after %d frames (menus: %s%s)', phase, frames,
		table.concat(stack(), ' '), shown('POPUP_INFO') and ('; the message: ' .. tostring(Vantorix_LuaValue('TEXT_popup_info')))
		or ''))
	if phase == 'start' then
		if shown('START') and clickable('START', 'START_NEW_GAME_BUTTON') then
			click('START', 'START_NEW_GAME_BUTTON')
			phase, nextAt = 'create', frames + 2
			print(string.format('e2e: New game clicked at frame %d', frames))
		end
		return nil
	end
	if phase == 'create' then
		if not shown('CHARGEN') and Vantorix_VisibleArea() == 'VILLAGE' then
			phase, createdAt = 'village', frames
			print(string.format('e2e: the creation ended in the village at frame %d after %s', frames,
				table.concat(handled, ' ')))
			return nil
		end
		if frames < nextAt then return nil end
		if #queue == 0 then
			local name = top()
			local answer = name ~= nil and panels[name] or nil
			if answer == nil then
				-- Between screens (the creation ending, the village loading) nothing is on top to answer.
				check(name == nil or not shown('CHARGEN'), 'no answer for the panel ' .. tostring(name))
				return nil
			end
			sameTop = name == lastTop and sameTop + 1 or 0
			check(sameTop < 4, string.format('%s was answered %d times over and stays (menus: %s)', name, sameTop,
				table.concat(stack(), ' ')))
			lastTop = name
			handled[#handled + 1] = name
			queue = answer()
		end
		act(table.remove(queue, 1))
		nextAt = frames + 2
		return nil
	end
	-- The village: the fighter made by the clicks leads the party.
	if phase == 'village' then
		if frames < createdAt + 10 then return nil end
		local party = handWalk.partyInVillage()
		if party == nil then return nil end
		local tooltip = Vantorix_GetPortraitTooltip(0)
		check(tooltip ~= nil and tooltip:find(NAME, 1, true) == 1, 'the first portrait shows ' .. tostring(tooltip))
		-- The portrait's tooltip names her and her hit points: a fighter has more than one.
		local current = tonumber(tooltip:match('(%d+)%s*/%s*%d+'))
		check(current ~= nil and current > 1, 'the fighter\'s portrait shows ' .. tooltip:gsub('\n', ' | '))
		local gold = Vantorix_PartyGold()
		check(gold ~= nil and gold > 0, 'the party starts with ' .. tostring(gold) .. ' gold')
		print(string.format('e2e: %s, a fighter made by %d panels\' clicks, leads the party in the village with %d hit '
			.. 'points and %d gold', NAME, #handled, current, gold))
		fighter = party.portraits[1].name
		phase, since = 'walk', frames
		return nil
	end
	-- A save refused (the fight in the woods is too recent) says why; the player closes the message,
	-- goes back to the game, lets a few seconds pass and asks again.
	if phase == 'refused' then
		if shown('POPUP_INFO') then
			if clickable('POPUP_INFO', 'POPUP_INFO_OK_BUTTON') then click('POPUP_INFO', 'POPUP_INFO_OK_BUTTON') end
		elseif shown('ESC_MENU') then
			if clickable('ESC_MENU', 'ESC_MENU_RETURN_BUTTON') then click('ESC_MENU', 'ESC_MENU_RETURN_BUTTON') end
			since = frames
		elseif frames > since + 300 then
			phase = 'escape'
			e2e.key('Escape')
		end
		return nil
	end
	if phase == 'escape' then
		if shown('ESC_MENU') and shown('POPUP_INFO') then
			refusals = refusals + 1
			local told = tostring(Vantorix_LuaValue('TEXT_popup_info'))
			print(string.format('e2e: the save was refused at frame %d (string %s)', frames, told))
			check(refusals < 8, 'the save is still refused after ' .. refusals .. ' tries: ' .. told)
			phase = 'refused'
			return nil
		end
		if shown('ESC_MENU') and clickable('ESC_MENU', 'ESC_MENU_SAVE_BUTTON') then
			check(Vantorix_WorldPaused() == true, 'the world runs under the escape menu')
			click('ESC_MENU', 'ESC_MENU_SAVE_BUTTON')
			phase = 'save'
		end
		return nil
	end
	if phase == 'save' then
		if shown('POPUP_INFO') and not shown('SAVE') then
			phase = 'escape'
			return nil
		end
		if shown('SAVE') and clickable('SAVE', 'SAVE_SAVE_BUTTON') then
			local first = Vantorix_Party().portraits[1]
			savedAt = { x = first.x, y = first.y }
			click('SAVE', 'SAVE_SAVE_BUTTON')
			phase = 'saved'
		end
		return nil
	end
	if phase == 'saved' then
		if shown('SAVE') or #(Vantorix_SaveGames() or {}) == 0 then return nil end
		print(string.format('e2e: saved with the protagonist at %d %d', savedAt.x, savedAt.y))
		phase = 'quit'
		e2e.key('Escape')
		return nil
	end
	if phase == 'quit' then
		if shown('ESC_MENU') and clickable('ESC_MENU', 'ESC_MENU_QUIT_BUTTON') then
			click('ESC_MENU', 'ESC_MENU_QUIT_BUTTON')
			phase = 'start screen'
		end
		return nil
	end
	if shown('START') and clickable('START', 'START_CONTINUE_BUTTON') then
		return string.format('%s was made by clicks, saved from the escape menu at %d, %d, and the start screen '
			.. 'offers to continue', NAME, savedAt.x, savedAt.y)
	end
	return nil
end

-- The second run: Continue on the start screen brings the saved village back, the fighter first in
-- the party where she stood when the game was saved (the point the first run printed).
local function continueGame(frames)
	check(frames < 900, string.format('the saved game did not come back (menus: %s)', handWalk.stackText()))
	if phase == 'start' then
		if shown('START') and clickable('START', 'START_CONTINUE_BUTTON') then
			click('START', 'START_CONTINUE_BUTTON')
			phase, since = 'continued', frames
		end
		return nil
	end
	local party = handWalk.partyInVillage()
	if party == nil or frames < since + 10 then return nil end
	local tooltip = Vantorix_GetPortraitTooltip(0)
	check(tooltip ~= nil and tooltip:find(NAME, 1, true) == 1, 'the continued party\'s first portrait shows ' ..
		tostring(tooltip))
	local wanted = options['By Hand']['Where']
	local x, y = wanted:match('^(%-?%d+) (%-?%d+)$')
	local first = party.portraits[1]
	check(x ~= nil and math.abs(first.x - tonumber(x)) <= 16 and math.abs(first.y - tonumber(y)) <= 12,
		string.format('%s stands at %d, %d, not where she was saved (%s)', NAME, first.x, first.y, wanted))
	return string.format('Continue brought %s back to the village at %d, %d, where she was saved', NAME, first.x, first.y)
end

local section = options ~= nil and options['By Hand'] or nil
e2e.run(section ~= nil and section['Part'] == 'continue' and continueGame or newGame)

