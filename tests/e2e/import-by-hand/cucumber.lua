-- Importing from a saved game as a player does it: posted clicks and typed text at the places the
-- menus' item and row rectangles give (Vantorix_MenuItemRect); the case reads state and waits, and
-- never calls a screen's handler or a menu's Lua.
--
-- The first run takes the premade party (Tamsin and Oswin, whom the village's hero Ardan joins) into
-- the village and saves it from the escape menu as "Elders", printing its members. check.cmake puts a torn save beside it and runs the game again (the part
-- "import"):
-- - the start screen's import button opens the load screen as an import list of both saves, with no
--   Delete; Cancel leads back to the start screen;
-- - character creation's Import asks for the source; "Saved game" opens the import list; the torn
--   save is refused on screen; the good one lists its characters (Back on that list returns to the
--   creation's start, nothing accepted), and Tamsin picked becomes the character being made; Cancel
--   ends the creation;
-- - on the party screen Oswin's slot is emptied and its Create leads to creation, whose import from
--   the save brings Oswin back into that slot below Tamsin, the name panel offering his name to keep;
--   the party plays in the village;
-- - the start screen's import refuses the torn save over its list, then takes the good save's whole
--   party into a new game: the creation shows the party's first member as the save holds her (her
--   name beside her large portrait, the summary's name, gender, race, class, alignment, abilities
--   and proficiencies), complete, asking nothing yet; its Cancel leads to the start screen in one
--   press; imported again, Accept asks the difficulty, whose Cancel keeps her on the panel, and a
--   difficulty takes the party, every member in its order, into the village.
-- check.cmake finds both saves unchanged.

dofile(contentPath .. '../harness.lua')
local check = e2e.check

dofile(contentPath .. '../hand_walk.lua')
local shown, clickable, click = handWalk.shown, handWalk.clickable, handWalk.click
local function value(expression) return Vantorix_LuaValue(expression) end
local function on(menu) return shown(menu) == 1 or shown(menu) == true end
local function world()
	return value('rawequal(e:GetActiveEngine(), worldScreen)') == 'true' and Vantorix_VisibleArea() == 'VILLAGE'
end
local function partyNames()
	local names = {}
	for _, member in ipairs((Vantorix_Party() or { portraits = {} }).portraits) do
		local tooltip = Vantorix_GetPortraitTooltip(#names) or ''
		names[#names + 1] = tooltip:match('^(%S+)') or tostring(member.name)
	end
	return table.concat(names, ' ')
end
local function slotName(slot) return value('partyImport.character[' .. slot .. '].name') end
-- The two slots hold Tamsin and Oswin, each in its row: the character a creation accepts for a
-- slot stays in it, beside the protagonist, who stands first.
local function bothOnThePartyScreen()
	return slotName(1) == 'Tamsin' and slotName(2) == 'Oswin'
end
-- The village's hero may join them there (his script's JoinParty); the two come from the save.
local function bothInTheVillage()
	local names = ' ' .. partyNames() .. ' '
	return world() and names:find(' Tamsin ', 1, true) ~= nil and names:find(' Oswin ', 1, true) ~= nil
end

-- The import list's row of a save (gameSaves, as the load screen published it).
local function saveRow(slotName)
	return tonumber(value("(function() for i, s in ipairs(gameSaves.files) do if s.slotName == '" .. slotName ..
		"' then return i end end end)()"))
end
local function importList()
	return on('LOAD') and value('gameSaves.isImporting') == '1'
end
-- The creation's import list's row of a character (the list names the party records by their script names).
local function characterRow(name)
	return tonumber(value("(function() for i, n in ipairs(list_GUICG_20_2 or {}) do if n:upper() == '" ..
		name:upper() .. "' then return i end end end)()"))
end

-- Each action posts its input once (or again while it repeats), then the case waits until ready holds.
local function act(what, input, ready) return { what = what, input = input, ready = ready } end
-- Escape over the world opens the escape menu once the world takes keys.
local function escape()
	local a = act('Escape', function() e2e.key('Escape') end, function() return on('ESC_MENU') end)
	a.repeats = 30
	return a
end
local function press(menu, item, ready)
	return act(menu .. ' ' .. item, function() click(menu, item) end, ready)
end
local function pickSave(name, ready)
	return {
		act('the save ' .. name .. ' in the import list', function()
			local row = saveRow(name)
			check(row ~= nil, 'the import list has no save ' .. name)
			click('LOAD', 'LOAD_LIST', row)
		end, function() return tonumber(value('loadRow')) == saveRow(name) end),
		press('LOAD', 'LOAD_LOAD_BUTTON', ready),
	}
end
-- Creation's Import, its question's "Saved game", the import list.
local function openImportList()
	return {
		press('CHARGEN', 'CHARGEN_IMPORT_BUTTON', function()
			if not on('POPUP_THREEBUTTON') then return false end
			check(handWalk.shownText('POPUP_THREEBUTTON_3') == 'Saved game', 'the third answer reads ' ..
				tostring(handWalk.shownText('POPUP_THREEBUTTON_3')))
			return true
		end),
		press('POPUP_THREEBUTTON', 'POPUP_THREEBUTTON_3', importList),
	}
end
local function pickCharacter(name)
	return {
		act(name .. ' in the import list', function()
			local row = characterRow(name)
			check(row ~= nil, 'the saved game lists no ' .. name .. ' (it lists: ' ..
				tostring(value('table.concat(list_GUICG_20_2, ", ")')) .. ')')
			click('CHARGEN_IMPORT', 'CHARGEN_IMPORT_LIST', row)
		end, function() return tonumber(value('chargenImportRow')) == characterRow(name) end),
		press('CHARGEN_IMPORT', 'CHARGEN_IMPORT_DONE', function()
			return not on('CHARGEN_IMPORT') and value('chargen.name') == name
		end),
	}
end
-- The creation's main panel as it shows the save's Tamsin (the premade fighter, creatures/TAMSIN.cre.txt) that the
-- first run saved: the summary's lines, the name beside the portrait, the portrait itself. withName: the summary
-- names her (a finished character).
local TAMSIN_LINES = { 'Gender: Female', 'Race: Human', 'Class: Fighter', 'Alignment: Lawful good',
	'Strength: 10', 'Dexterity: 10', 'Constitution: 10', 'Intelligence: 10', 'Wisdom: 10', 'Charisma: 10' }
local function showsTamsin(withName)
	if not on('CHARGEN') or on('CHARGEN_IMPORT') or on('LOAD') then return false end
	local summary = tostring(value('chargen.information'))
	local lines = {}
	for line in summary:gmatch('[^\n]+') do lines[line] = true end
	local expected = { table.unpack(TAMSIN_LINES) }
	if withName then expected[#expected + 1] = 'Name: Tamsin' end
	for _, line in ipairs(expected) do
		check(lines[line], 'the summary lacks "' .. line .. '": ' .. summary)
	end
	check(summary:find('Proficiencies', 1, true) ~= nil, 'the summary has no proficiencies: ' .. summary)
	check(value('chargen.portrait') == 'PTAMSINL', 'the panel shows the portrait ' .. tostring(value('chargen.portrait')))
	if withName then
		check(handWalk.shownText('CHARGEN_NAME_SHOWN') == 'Tamsin', 'the name beside the portrait reads ' ..
			tostring(handWalk.shownText('CHARGEN_NAME_SHOWN')))
	end
	return true
end
-- The start screen's import of the party, shown: her on the panel, finished, nothing asked before Accept.
local function importedPartyShown()
	if on('CHARGEN_DIFFICULTY') then check(false, 'the difficulty is asked before the player accepts') end
	if not showsTamsin(true) then return false end
	check(clickable('CHARGEN', 'CHARGEN_ACCEPT_BUTTON') ~= nil, 'the imported character cannot be accepted')
	return true
end
local function append(list, more)
	for _, a in ipairs(more) do list[#list + 1] = a end
	return list
end

-- The creation's remaining panels answered as they come, each by its Done, until the panel shows
-- the party again (the creation was for a party slot).
local STEP_BUTTONS = { 'CHARGEN_GENDER_BUTTON', 'CHARGEN_RACE_BUTTON', 'CHARGEN_CLASS_BUTTON', 'CHARGEN_ALIGNMENT_BUTTON',
	'CHARGEN_ABILITIES_BUTTON', 'CHARGEN_SKILLS_BUTTON', 'CHARGEN_APPEARANCE_BUTTON', 'CHARGEN_NAME_BUTTON' }
local DONES = { CHARGEN_PORTRAIT = 'CHARGEN_PORTRAIT_DONE', CHARACTER_COLOR = 'CHARACTER_COLOR_DONE',
	CHARGEN_CUSTOMSOUNDS = 'CHARGEN_CUSTOMSOUNDS_DONE', CHARACTER_SOUND = 'CHARACTER_SOUND_DONE',
	CHARGEN_NAME = 'CHARGEN_NAME_DONE', CHARGEN_SKILLS = 'CHARGEN_SKILLS_DONE',
	CHARGEN_PROFICIENCIES = 'CHARGEN_PROFICIENCIES_DONE', CHARGEN_HATEDRACE = 'CHARGEN_HATEDRACE_DONE' }
local function finishCreation(name, ready)
	local a = act('the creation finished panel by panel', function()
		local top = handWalk.top()
		-- The name field offers the name the character came with: Done keeps it.
		if top == 'CHARGEN_NAME' then
			check(value('charNameEdit') == name, 'the name field reads ' .. tostring(value('charNameEdit')) .. ', not ' .. name)
		end
		if DONES[top] ~= nil then
			click(top, DONES[top])
		elseif top == 'CHARGEN' then
			if clickable('CHARGEN', 'CHARGEN_ACCEPT_BUTTON') then
				click('CHARGEN', 'CHARGEN_ACCEPT_BUTTON')
				return
			end
			for _, button in ipairs(STEP_BUTTONS) do
				if clickable('CHARGEN', button) then
					click('CHARGEN', button)
					return
				end
			end
			check(false, 'the main panel offers neither a step nor Accept')
		elseif top == 'IMPORTPARTY' then
			check(false, string.format('the party screen shows %s and %s', tostring(slotName(1)), tostring(slotName(2))))
		else
			check(false, 'no answer for the panel ' .. tostring(top))
		end
	end, ready)
	a.repeats = 16
	return a
end

local function firstRun()
	return {
		act('the start screen', function() end, function() return on('START') end),
		press('START', 'START_PARTY_BUTTON', function() return on('IMPORTPARTY') end),
		press('IMPORTPARTY', 'IMPORTPARTY_PREMADE', function()
			return slotName(1) == 'Tamsin' and slotName(2) == 'Oswin'
		end),
		press('IMPORTPARTY', 'IMPORTPARTY_DONE', function() return on('CHARGEN_DIFFICULTY') end),
		press('CHARGEN_DIFFICULTY', 'CHARGEN_DIFFICULTY_3', world),
		escape(),
		press('ESC_MENU', 'ESC_MENU_SAVE_BUTTON', function() return on('SAVE') end),
		press('SAVE', 'SAVE_NAME_EDIT', function() return true end),
		act('the save\'s name typed', function()
			check(Vantorix_PostTextEvent('Elders'), 'the name was not queued')
		end, function() return value('saveNameEdit') == 'Elders' end),
		press('SAVE', 'SAVE_SAVE_BUTTON', function()
			if on('SAVE') then return false end
			for _, name in ipairs(Vantorix_SaveGames() or {}) do
				if name:find('-Elders', 1, true) then return true end
			end
			return false
		end),
	}, function()
		for _, name in ipairs(Vantorix_SaveGames()) do
			if name:find('-Elders', 1, true) then print('e2e: saved the party as ' .. name .. ' with ' .. partyNames()) end
		end
		return 'the premade party was saved in the village from the escape menu'
	end
end

local function importRun()
	local actions = {
		act('the start screen', function() end, function() return on('START') end),
		-- The start screen's import: the load screen as an import list of both saves, and Cancel.
		press('START', 'START_IMPORT_BUTTON', function()
			if not importList() then return false end
			check(handWalk.shownText('LOAD_TITLE') == 'Import from a saved game', 'the list is titled ' ..
				tostring(handWalk.shownText('LOAD_TITLE')))
			check(handWalk.shownText('LOAD_LOAD_BUTTON') == 'Import', 'the list\'s button reads ' ..
				tostring(handWalk.shownText('LOAD_LOAD_BUTTON')))
			check(clickable('LOAD', 'LOAD_DELETE_BUTTON') == nil, 'a save of the import list can be deleted')
			check(saveRow('Elders') ~= nil and saveRow('Torn') ~= nil, 'the import list lacks a save')
			return true
		end),
		press('LOAD', 'LOAD_CANCEL_BUTTON', function() return on('START') and not on('LOAD') end),
		-- Character creation's import: the torn save refused, then Tamsin from the good one.
		press('START', 'START_NEW_GAME_BUTTON', function() return on('CHARGEN') end),
	}
	append(actions, openImportList())
	append(actions, pickSave('Torn', function()
		if not on('POPUP_INFO') then return false end
		local told = tostring(value('TEXT_popup_info'))
		check(told:find('The saved game "Torn" cannot be imported: it is damaged', 1, true) ~= nil, 'the refusal reads ' .. told)
		check(on('CHARGEN') and not on('CHARGEN_IMPORT'), 'the refused import left the creation')
		return true
	end))
	append(actions, { press('POPUP_INFO', 'POPUP_INFO_OK_BUTTON', function() return not on('POPUP_INFO') end) })
	append(actions, openImportList())
	append(actions, pickSave('Elders', function() return on('CHARGEN_IMPORT') and characterRow('Tamsin') ~= nil end))
	-- Back on the character list: the creation is where it began, nothing accepted on the way.
	append(actions, { press('CHARGEN_IMPORT', 'CHARGEN_IMPORT_BACK', function()
		if on('CHARGEN_IMPORT') then return false end
		check(clickable('CHARGEN', 'CHARGEN_ACCEPT_BUTTON') == nil, 'Back on the import list offers Accept')
		return clickable('CHARGEN', 'CHARGEN_GENDER_BUTTON') ~= nil
	end) })
	append(actions, openImportList())
	append(actions, pickSave('Elders', function() return on('CHARGEN_IMPORT') and characterRow('Tamsin') ~= nil end))
	append(actions, pickCharacter('Tamsin'))
	append(actions, {
		act('Tamsin on the main panel', function() end, function() return showsTamsin(false) end),
		-- The first Cancel starts the creation afresh (its first step offered again), the second leaves it.
		press('CHARGEN', 'CHARGEN_CANCEL_BUTTON', function() return clickable('CHARGEN', 'CHARGEN_GENDER_BUTTON') ~= nil end),
		press('CHARGEN', 'CHARGEN_CANCEL_BUTTON', function() return on('START') and not on('CHARGEN') end),
		-- Party creation: Oswin's slot emptied, then filled from the save through creation.
		press('START', 'START_PARTY_BUTTON', function() return on('IMPORTPARTY') end),
		press('IMPORTPARTY', 'IMPORTPARTY_PREMADE', function()
			return slotName(1) == 'Tamsin' and slotName(2) == 'Oswin'
		end),
		press('IMPORTPARTY', 'IMPORTPARTY_SLOT_1', function() return slotName(2) == '' and slotName(1) == 'Tamsin' end),
		press('IMPORTPARTY', 'IMPORTPARTY_SLOT_1', function() return on('CHARGEN') end),
	})
	append(actions, openImportList())
	append(actions, pickSave('Elders', function() return on('CHARGEN_IMPORT') and characterRow('Oswin') ~= nil end))
	append(actions, pickCharacter('Oswin'))
	append(actions, {
		finishCreation('Oswin', function()
			return on('IMPORTPARTY') and not on('CHARGEN') and bothOnThePartyScreen()
		end),
		press('IMPORTPARTY', 'IMPORTPARTY_DONE', function() return on('CHARGEN_DIFFICULTY') end),
		press('CHARGEN_DIFFICULTY', 'CHARGEN_DIFFICULTY_3', bothInTheVillage),
		escape(),
		press('ESC_MENU', 'ESC_MENU_QUIT_BUTTON', function() return on('START') end),
		-- The start screen's import of the whole party; the torn save refused over the list, which stays.
		press('START', 'START_IMPORT_BUTTON', importList),
	})
	append(actions, pickSave('Torn', function()
		if not on('POPUP_INFO') then return false end
		check(importList() and not on('CHARGEN'), 'the refused import left the import list (menus: ' ..
			handWalk.stackText() .. ')')
		return true
	end))
	append(actions, { press('POPUP_INFO', 'POPUP_INFO_OK_BUTTON', function() return not on('POPUP_INFO') and importList() end) })
	append(actions, pickSave('Elders', importedPartyShown))
	append(actions, {
		-- The import's Cancel gives the new game up for the start screen at once.
		press('CHARGEN', 'CHARGEN_CANCEL_BUTTON', function() return on('START') and not on('CHARGEN') end),
		press('START', 'START_IMPORT_BUTTON', importList),
	})
	append(actions, pickSave('Elders', importedPartyShown))
	append(actions, {
		-- Accept asks the difficulty, as a new game's does; its Cancel leaves her on the panel.
		press('CHARGEN', 'CHARGEN_ACCEPT_BUTTON', function() return on('CHARGEN_DIFFICULTY') end),
		press('CHARGEN_DIFFICULTY', 'CHARGEN_DIFFICULTY_BACK', function()
			return not on('CHARGEN_DIFFICULTY') and showsTamsin(true)
		end),
		press('CHARGEN', 'CHARGEN_ACCEPT_BUTTON', function() return on('CHARGEN_DIFFICULTY') end),
		press('CHARGEN_DIFFICULTY', 'CHARGEN_DIFFICULTY_3', function()
			if not bothInTheVillage() then return false end
			-- The party the first run saved, every member in its order.
			local saved = options['Import By Hand']['Party']
			check(partyNames() == saved, 'the new game\'s party is ' .. partyNames() .. ', the saved one ' .. tostring(saved))
			return true
		end),
	})
	return actions, function()
		return 'the saved party was imported by hand: a character into creation, one into a party slot, '
			.. 'the whole party from the start screen (' .. partyNames() .. ' in the village)'
	end
end

local section = options ~= nil and options['Import By Hand'] or nil
local actions, finish
if section ~= nil and section['Part'] == 'import' then
	actions, finish = importRun()
else
	actions, finish = firstRun()
end

e2e.run(e2e.actions(actions, finish, { limit = 600, settle = 3, trace = true, context = function()
	return string.format('menus: %s; area %s, party %s', handWalk.stackText(), tostring(Vantorix_VisibleArea()),
		partyNames())
end }))
