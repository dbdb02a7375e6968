-- A character the player made, saved and imported, as a player does all of it: posted clicks, keys and typed text at
-- the places the menus give (Vantorix_MenuItemRect); the case reads state and waits, and never calls a screen's
-- handler or a menu's Lua.
--
-- From the start screen's New game a male mage is made by clicks (creation_by_hand's panels): his one proficiency
-- point on the dagger, the first of the sample's voice sets, his name typed: "Corvin". At the creation's Accept the
-- case keeps what the main panel shows (the summary whole, the large portrait, the name under it, the title); Accept
-- and a difficulty bring him into the village, where his portrait's tooltip names him. The escape menu saves the
-- game as "Corvin", its Quit leads to the start screen.
-- - The start screen's import takes that save: the creation's main panel shows him as at his Accept (the same
--   summary, line for line, his portrait, his name under it), titled for an imported character; its Cancel leads
--   back to the start screen.
-- - New game, then creation's Import, "Saved game", the save and Corvin in its list, Done: the steps an imported
--   character passes through (colours, voice, name) are answered by their Done; the voice panel offers his voice,
--   the name field "Corvin". The main panel then shows him as at his Accept again; Accept and a difficulty bring him
--   into the village, named on his portrait's tooltip.

dofile(contentPath .. '../harness.lua')
local check = e2e.check
dofile(contentPath .. '../hand_walk.lua')
dofile(contentPath .. '../creation_by_hand.lua')
local shown, clickable, click = handWalk.shown, handWalk.clickable, handWalk.click

local NAME, SAVE = 'Corvin', 'Corvin'
local MAGE, DAGGER = 1, 95

local function value(expression) return Vantorix_LuaValue(expression) end
local function on(menu) return shown(menu) == 1 or shown(menu) == true end
local function inVillage()
	return value('rawequal(e:GetActiveEngine(), worldScreen)') == 'true' and Vantorix_VisibleArea() == 'VILLAGE'
end

-- What the creation's main panel shows of the character on it.
local function mainPanel()
	return {
		summary = tostring(value('chargen.information')),
		portrait = tostring(value('chargen.portrait')),
		name = tostring(handWalk.shownText('CHARGEN_NAME_SHOWN')),
		title = tostring(handWalk.shownText('CHARGEN_TITLE_SHOWN')),
	}
end
-- The summary's lines in order, for a message that shows where two differ.
local function lines(text)
	local list = {}
	for line in text:gmatch('[^\n]*') do list[#list + 1] = line end
	return list
end
local function firstDifference(a, b)
	local x, y = lines(a), lines(b)
	for i = 1, math.max(#x, #y) do
		if x[i] ~= y[i] then
			return string.format('line %d reads "%s", at the Accept "%s"', i, tostring(x[i]), tostring(y[i]))
		end
	end
	return nil
end

local accepted = nil
-- The main panel shows the character as it was at the creation's Accept: its summary whole, its portrait and its name
-- under the portrait; an imported character's title is not a new character's.
local function showsTheAccepted(where)
	local now = mainPanel()
	check(now.summary == accepted.summary, where .. ': the summary differs from the one at the Accept: ' ..
		tostring(firstDifference(now.summary, accepted.summary)) .. '\n' .. now.summary)
	check(now.portrait == accepted.portrait, where .. ': the portrait is ' .. now.portrait .. ', at the Accept ' ..
		accepted.portrait)
	check(now.name == NAME, where .. ': the name under the portrait reads "' .. now.name .. '"')
	check(now.title ~= accepted.title, where .. ': the title still reads "' .. now.title .. '"')
	check(now.title:find(NAME, 1, true) ~= nil, where .. ': the title "' .. now.title .. '" does not name ' .. NAME)
end

local function portraitNames()
	local tooltip = Vantorix_GetPortraitTooltip(0)
	return tooltip ~= nil and tooltip:find(NAME, 1, true) == 1, tostring(tooltip)
end

local steps, step, elapsed = creationByHand.counted()
-- A click on an item once the step starts (again every 30 frames while it is offered), done when ready holds.
local function press(menu, item, frames, ready, row)
	step(menu .. ' ' .. item, frames or 120, function()
		if ready() then return true end
		if elapsed() % 30 == 1 and clickable(menu, item, row) then click(menu, item, row) end
		return false
	end)
end

-- The creation by clicks: the mage's panels as creation_by_hand answers them, his proficiency checked, and the main
-- panel read at its Accept.
local panels = handWalk.creationPanels(NAME, { class = MAGE, female = false, difficulty = 'CHARGEN_DIFFICULTY_3',
	proficiencies = function()
		for n = 1, tonumber(value('#chargen.proficiency')) or 0 do
			local record = 'chargen.proficiency[' .. n .. ']'
			if tonumber(value(record .. '.id')) == DAGGER then
				check(tonumber(value(record .. '.value')) == 1, 'the dagger has ' .. tostring(value(record .. '.value')) ..
					' points')
				return
			end
		end
		check(false, 'the mage is offered no dagger')
	end })
-- His voice: the list's second row (the first of the sample's own voice sets), then Done.
local voice = nil
panels.CHARGEN_CUSTOMSOUNDS = function()
	return {
		{ menu = 'CHARGEN_CUSTOMSOUNDS', item = 'CHARGEN_CUSTOMSOUNDS_LIST', row = 2 },
		{ check = function()
			voice = value('chargen.customSound[2]')
			check(value('currentChargenCustomSound') == '2', 'the voice list did not take the click')
		end },
		{ menu = 'CHARGEN_CUSTOMSOUNDS', item = 'CHARGEN_CUSTOMSOUNDS_DONE' },
	}
end
local answerMain = panels.CHARGEN
panels.CHARGEN = function()
	if clickable('CHARGEN', 'CHARGEN_ACCEPT_BUTTON') then
		accepted = mainPanel()
		check(accepted.name == NAME, 'at the Accept the name under the portrait reads "' .. accepted.name .. '"')
		check(accepted.summary:find('Name: ' .. NAME, 1, true) ~= nil, 'at the Accept the summary names no ' .. NAME)
		check(accepted.summary:find('Dagger +', 1, true) ~= nil, 'at the Accept the summary has no dagger')
		print('e2e: at the Accept the creation shows\n' .. accepted.summary)
	end
	return answerMain()
end

creationByHand.fromStart(step, elapsed, 'START_NEW_GAME_BUTTON', 'CHARGEN')
local create = handWalk.creation(panels)
step('the mage made by clicks joins the village', 1500, function(frames)
	return create(frames) and inVillage()
end)
step('his portrait names him', 300, function()
	local names, tooltip = portraitNames()
	if not names then return false end
	print('e2e: in the game the portrait reads ' .. tooltip)
	return true
end)

-- Saved as a player saves: Escape, Save, the name typed, Save.
step('Escape opens the escape menu', 300, function()
	if on('ESC_MENU') then return true end
	if elapsed() % 30 == 1 then e2e.key('Escape') end
	return false
end)
press('ESC_MENU', 'ESC_MENU_SAVE_BUTTON', 120, function() return on('SAVE') end)
press('SAVE', 'SAVE_NAME_EDIT', 60, function() return elapsed() > 3 end)
step('the save\'s name typed', 60, function()
	if elapsed() == 1 then check(Vantorix_PostTextEvent(SAVE), 'the name was not queued') end
	return value('saveNameEdit') == SAVE
end)
local function saved()
	for _, name in ipairs(Vantorix_SaveGames() or {}) do
		if name:find('-' .. SAVE, 1, true) then return name end
	end
	return nil
end
press('SAVE', 'SAVE_SAVE_BUTTON', 300, function() return not on('SAVE') and saved() ~= nil end)
step('the save is there', 10, function()
	print('e2e: saved the game as ' .. saved())
	return true
end)
creationByHand.quitToStart(step, elapsed)

-- The import list's row of the save (gameSaves, as the load screen published it).
local function saveRow()
	return tonumber(value("(function() for i, s in ipairs(gameSaves.files) do if s.slotName == '" .. SAVE ..
		"' then return i end end end)()"))
end
local function importList() return on('LOAD') and value('gameSaves.isImporting') == '1' and saveRow() ~= nil end
local function pickSave(ready)
	step('the save in the import list', 60, function()
		if tonumber(value('loadRow')) == saveRow() then return true end
		if elapsed() % 20 == 1 then click('LOAD', 'LOAD_LIST', saveRow()) end
		return false
	end)
	press('LOAD', 'LOAD_LOAD_BUTTON', 300, ready)
end
-- The creation's main panel with the character on it, nothing over it.
local function mainPanelShown()
	return on('CHARGEN') and handWalk.top() == 'CHARGEN' and clickable('CHARGEN', 'CHARGEN_ACCEPT_BUTTON') ~= nil
end

-- The start screen's import.
press('START', 'START_IMPORT_BUTTON', 120, importList)
pickSave(mainPanelShown)
step('the start screen\'s import shows him as at his Accept', 10, function()
	showsTheAccepted('the start screen\'s import')
	print('e2e: the start screen\'s import titled "' .. mainPanel().title .. '"')
	return true
end)
press('CHARGEN', 'CHARGEN_CANCEL_BUTTON', 120, function() return on('START') and not on('CHARGEN') end)

-- Creation's import: Import, "Saved game", the save, Corvin in its list, Done.
creationByHand.fromStart(step, elapsed, 'START_NEW_GAME_BUTTON', 'CHARGEN')
press('CHARGEN', 'CHARGEN_IMPORT_BUTTON', 120, function() return on('POPUP_THREEBUTTON') end)
press('POPUP_THREEBUTTON', 'POPUP_THREEBUTTON_3', 120, importList)
pickSave(function() return on('CHARGEN_IMPORT') end)
local function characterRow()
	return tonumber(value("(function() for i, n in ipairs(list_GUICG_20_2 or {}) do if n == '" .. NAME ..
		"' then return i end end end)()"))
end
step(NAME .. ' in the character list', 60, function()
	local row = characterRow()
	check(row ~= nil or elapsed() < 10, 'the save lists no ' .. NAME .. ' (it lists: ' ..
		tostring(value('table.concat(list_GUICG_20_2 or {}, ", ")')) .. ')')
	if row ~= nil and tonumber(value('chargenImportRow')) == row then return true end
	if row ~= nil and elapsed() % 20 == 1 then click('CHARGEN_IMPORT', 'CHARGEN_IMPORT_LIST', row) end
	return false
end)
press('CHARGEN_IMPORT', 'CHARGEN_IMPORT_DONE', 120, function() return not on('CHARGEN_IMPORT') end)

-- The steps left are answered by their Done, as a player keeps what the character brought; the name field offers his
-- name.
local DONES = { CHARGEN_PORTRAIT = 'CHARGEN_PORTRAIT_DONE', CHARACTER_COLOR = 'CHARACTER_COLOR_DONE',
	CHARGEN_CUSTOMSOUNDS = 'CHARGEN_CUSTOMSOUNDS_DONE', CHARACTER_SOUND = 'CHARACTER_SOUND_DONE',
	CHARGEN_NAME = 'CHARGEN_NAME_DONE' }
local STEP_BUTTONS = { 'CHARGEN_APPEARANCE_BUTTON', 'CHARGEN_NAME_BUTTON' }
local nameOffered, voiceOffered = nil, false
step('the imported character\'s steps answered by their Done', 600, function()
	if mainPanelShown() then return true end
	if elapsed() % 20 ~= 1 then return false end
	local top = handWalk.top()
	if top == 'CHARGEN_CUSTOMSOUNDS' then
		local row = tonumber(value('currentChargenCustomSound'))
		check(row ~= nil and value('chargen.customSound[' .. row .. ']') == voice, 'the voice panel offers "' ..
			tostring(row ~= nil and value('chargen.customSound[' .. row .. ']')) .. '", not his voice ' .. tostring(voice))
		voiceOffered = true
	end
	if top == 'CHARGEN_NAME' then
		nameOffered = value('charNameEdit')
		-- The field's text (its var).
		check(nameOffered == NAME, 'the name field offers "' .. tostring(nameOffered) .. '", not ' .. NAME)
	end
	if DONES[top] ~= nil then
		click(top, DONES[top])
	elseif top == 'CHARGEN' then
		for _, button in ipairs(STEP_BUTTONS) do
			if clickable('CHARGEN', button) then
				click('CHARGEN', button)
				return false
			end
		end
		check(false, 'the main panel offers neither a step nor Accept')
	else
		check(false, 'no answer for the panel ' .. tostring(top))
	end
	return false
end)
step('creation\'s import shows him as at his Accept', 10, function()
	check(nameOffered == NAME, 'the name step was not offered')
	check(voiceOffered, 'the voice step was not offered')
	showsTheAccepted('creation\'s import')
	return true
end)
press('CHARGEN', 'CHARGEN_ACCEPT_BUTTON', 120, function() return on('CHARGEN_DIFFICULTY') end)
press('CHARGEN_DIFFICULTY', 'CHARGEN_DIFFICULTY_3', 600, inVillage)
step('his portrait names him in the game he was imported into', 300, function()
	local names = portraitNames()
	return names
end)

e2e.run(e2e.steps(steps, function()
	local _, tooltip = portraitNames()
	return 'the mage ' .. NAME .. ' made by clicks was saved and imported twice as he was made (' .. tooltip .. ')'
end, nil, true))
