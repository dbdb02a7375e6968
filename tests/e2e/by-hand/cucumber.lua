-- The sample adventure played as a player plays it: every step is posted input (pointer moves,
-- clicks, typed text) at a place read from what is on screen, the menus' item and row rectangles
-- (Vantorix_MenuItemRect) and the menus shown (Vantorix_MenuStack), and every check reads state.
-- The case never calls a screen's handler, a menu's Lua or a hook that changes the game.
--
-- The walk: the start screen's New game opens character creation. From there the case answers
-- whichever panel is on top as a player would: a row of its list clicked and its Done (gender
-- female, race, the fighter's class row, kit, alignment), the portrait and the abilities as
-- offered, the fighter's four proficiency points by a click on a row and one on its plus, the
-- colours and the voice as they are, the name "Wren" typed into its field, the main panel's Accept,
-- a difficulty. The fighter stands in the village as the party's protagonist, with the hit points
-- and gold her class's tables give. She clicks the elder and takes his quest by its reply's row
-- (the quest set, his key in her pack, his line read from the female string table with its word for
-- a woman), clicks the trader and, his line continued, buys a potion in his store by its row and
-- Buy; the journal key shows the quest open and Close closes it; the area map key opens the
-- village's map, whose World map button shows the world map for viewing and whose Done comes back;
-- a click on the road's east end opens the world map, where the woods' place is clicked and Travel
-- takes the party there. The whole party, selected by the select-all key, fights the young wolf by
-- clicks on it, the gate is opened by a click with the elder's key, the beetle and the scout
-- beyond it fought, the cave's mouth clicked; in the barrow, the party rested at the way in if the
-- woods left a member wounded, the guard and then the bandits fought (a rest between fights where
-- no foe stands in sight), the hidden door found on a walk to the wall and opened by her click
-- alone, the mage fought, the chest's lock broken by the action bar's attack and a click on the
-- chest (its fire trap, its rune glowing before it, burns those beside it), the chest opened and
-- the lantern taken from its slot; the ways out are clicked back to the village (the arrow keys
-- scroll the view to each place first), and the rest key rests the party and heals the burned. Home
-- at the road's end, too far off to see the elder (an unseen creature is neither drawn nor picked),
-- she walks back by a click on the square, clicks him and hands him the lantern by her reply's row;
-- the chapter screen that his thanks open is closed by its Done. Escape opens the escape menu, its
-- Save the save screen, whose Save writes the game; Escape and the escape menu's Quit lead to the
-- start screen. The case prints where she stood when the game was saved; check.cmake starts the
-- game again (the part "continue"), whose Continue on the start screen must bring her back there,
-- selected as she was saved.

dofile(contentPath .. '../harness.lua')
local check = e2e.check

dofile(contentPath .. '../hand_walk.lua')
local stack, top, shown = handWalk.stack, handWalk.top, handWalk.shown
local clickable, click = handWalk.clickable, handWalk.click
local function value(expression) return Vantorix_LuaValue(expression) end

local NAME = 'Wren'
-- The elder's line that hands over his key, as the conversation showed it: nil if he never said it.
local function elderKeyLine()
	local _, spoken = Vantorix_MessageLog()
	for _, line in pairs(spoken or {}) do
		if line:find('Take this key', 1, true) then return line end
	end
	return nil
end
-- What a player does on each panel of the creation (handWalk.creationPanels): the female fighter
-- Wren, with no proficiency point left after the four clicks of the plus, on the second difficulty.
local panels = handWalk.creationPanels(NAME, {
	proficiencies = function()
		check(tonumber(value('chargen.extraProficiencySlots')) == 0, 'points are left after four clicks of the '
			.. 'plus: ' .. tostring(value('chargen.extraProficiencySlots')))
	end,
	difficulty = 'CHARGEN_DIFFICULTY_2' })

-- The creation answered panel by panel, and the panels answered.
local create, handled = handWalk.creation(panels)
local createdAt, since, savedAt = nil, nil, nil
local phase = 'start'

local fighter, walked, refusals, walk = nil, 0, 0, nil
local function walkFrom(frames)
	print(string.format('e2e: the walk came back to the village at frame %d with the quest done, the lantern given and the chapter ended',
		frames))
	phase, since, walked = 'escape', frames, frames - since
	e2e.key('Escape')
	return nil
end

local function newGame(frames)
	-- The walk's steps keep their own time; the creation and the save around it keep one for all.
	if phase == 'walk' then return walk(frames) end
	check(frames - walked < 2400, string.format('still in the %s phase after %d frames (menus: %s%s)', phase, frames,
		table.concat(stack(), ' '), shown('POPUP_INFO') and ('; the message: ' .. tostring(Vantorix_LuaValue('TEXT_popup_info')))
		or ''))
	if phase == 'start' then
		if shown('START') and clickable('START', 'START_NEW_GAME_BUTTON') then
			click('START', 'START_NEW_GAME_BUTTON')
			phase = 'create'
			print(string.format('e2e: New game clicked at frame %d', frames))
		end
		return nil
	end
	if phase == 'create' then
		if create(frames) then
			phase, createdAt = 'village', frames
			print(string.format('e2e: the creation ended in the village at frame %d after %s', frames,
				table.concat(handled, ' ')))
		end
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
		walk = handWalk.steps(handWalk.adventure(fighter, NAME), walkFrom)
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
		-- A woman reads the female string table's line, with its gendered word for her.
		local key = elderKeyLine()
		check(key ~= nil and key:find("woods' gate, good lady,", 1, true) ~= nil and key:find('sir', 1, true) == nil,
			'the elder hands her the key with: ' .. tostring(key))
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
	-- The party was saved with somebody selected: the continued game takes a click on the ground
	-- and shows the action bar without the player selecting anew.
	local selected = #(Vantorix_Selection() or {})
	check(selected > 0, 'nobody is selected in the continued game: a click on the ground orders nobody')
	return string.format('Continue brought %s back to the village at %d, %d, where she was saved, with %d selected', NAME,
		first.x, first.y, selected)
end

local section = options ~= nil and options['By Hand'] or nil
e2e.run(section ~= nil and section['Part'] == 'continue' and continueGame or newGame)

