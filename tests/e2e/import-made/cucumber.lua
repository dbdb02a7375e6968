-- Characters the player made, saved and imported, as a player does all of it: posted clicks, keys and typed text at
-- the places the menus give (Vantorix_MenuItemRect); the case reads state and waits, and never calls a screen's
-- handler or a menu's Lua.
--
-- Twice, for a male mage "Corvin" (his one proficiency point on the dagger) and then a female fighter "Handy" (her
-- points on the long and the short sword): from the start screen's New game the character is made by clicks
-- (creation_by_hand's panels), the voice the first of the sample's voice sets, the name typed. At the creation's
-- Accept the case keeps what the main panel shows (the summary whole, the large portrait, the name under it, the
-- title); Accept and a difficulty bring the character into the village, where the portrait's tooltip names it. The
-- escape menu saves the game under the character's name, its Quit leads to the start screen.
-- - The start screen's import takes that save: the creation's main panel shows the character as at its Accept (the
--   same summary, line for line, the portrait, the name under it), titled for an imported character; its Cancel
--   leads back to the start screen.
-- - New game, then creation's Import, "Saved game", the save and the character in its list, Done: the steps an
--   imported character passes through (colours, voice, name) are answered by their Done; the voice panel offers its
--   voice, the name field its name. The main panel then shows it as at its Accept again; Accept and a difficulty
--   bring it into the village, named on its portrait's tooltip; the escape menu's Quit leads to the start screen.

dofile(contentPath .. '../harness.lua')
local check = e2e.check
dofile(contentPath .. '../hand_walk.lua')
dofile(contentPath .. '../creation_by_hand.lua')
local shown, clickable, click = handWalk.shown, handWalk.clickable, handWalk.click

local MAGE, FIGHTER = 1, 2
local DAGGER, LONG_SWORD, SHORT_SWORD = 95, 90, 93
local CHARACTERS = {
	{ name = 'Corvin', class = MAGE, female = false, proficiencies = { [DAGGER] = true },
		lines = { 'Class: Mage', 'Dagger +' } },
	{ name = 'Handy', class = FIGHTER, female = true, proficiencies = { [LONG_SWORD] = true, [SHORT_SWORD] = true },
		lines = { 'Class: Fighter', 'Long sword ++', 'Short sword ++' } },
}

local function value(expression) return Vantorix_LuaValue(expression) end
local function number(expression) return tonumber(Vantorix_LuaValue(expression)) end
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

-- The main panel shows the character as it was at the creation's Accept: its summary whole, its portrait and its name
-- under the portrait; an imported character's title is not a new character's, and names it.
local function showsTheAccepted(made, where)
	local now, accepted = mainPanel(), made.accepted
	check(now.summary == accepted.summary, where .. ': the summary differs from the one at the Accept: ' ..
		tostring(firstDifference(now.summary, accepted.summary)) .. '\n' .. now.summary)
	check(now.portrait == accepted.portrait, where .. ': the portrait is ' .. now.portrait .. ', at the Accept ' ..
		accepted.portrait)
	check(now.name == made.name, where .. ': the name under the portrait reads "' .. now.name .. '"')
	check(now.title ~= accepted.title, where .. ': the title still reads "' .. now.title .. '"')
	check(now.title:find(made.name, 1, true) ~= nil, where .. ': the title "' .. now.title .. '" does not name ' ..
		made.name)
end

local function portraitNames(made)
	local tooltip = Vantorix_GetPortraitTooltip(0)
	return tooltip ~= nil and tooltip:find(made.name, 1, true) == 1, tostring(tooltip)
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

-- The creation's panels as creation_by_hand answers them, but the proficiency points (each on the chosen row with the
-- fewest points below its most) and the voice (the list's second row, the first of the sample's own sets); the main
-- panel is read at its Accept.
local function panelsFor(made)
	local panels = handWalk.creationPanels(made.name, { class = made.class, female = made.female,
		difficulty = 'CHARGEN_DIFFICULTY_3' })
	local function chosenRow()
		local best, fewest = nil, nil
		for n = 1, number('#chargen.proficiency') or 0 do
			local record = 'chargen.proficiency[' .. n .. ']'
			local points = number(record .. '.value')
			if made.proficiencies[number(record .. '.id')] and points < number(record .. '.max') and
				(fewest == nil or points < fewest) then
				best, fewest = n, points
			end
		end
		return best
	end
	panels.CHARGEN_PROFICIENCIES = function()
		local actions = {}
		for _ = 1, number('chargen.extraProficiencySlots') or 0 do
			actions[#actions + 1] = { check = function()
				local row = chosenRow()
				check(row ~= nil, made.name .. ': no chosen proficiency takes a point')
				click('CHARGEN_PROFICIENCIES', 'CHARGEN_PROFICIENCIES_LIST', row)
			end }
			actions[#actions + 1] = { menu = 'CHARGEN_PROFICIENCIES', item = 'CHARGEN_PROFICIENCIES_PLUS' }
		end
		actions[#actions + 1] = { menu = 'CHARGEN_PROFICIENCIES', item = 'CHARGEN_PROFICIENCIES_DONE' }
		return actions
	end
	panels.CHARGEN_CUSTOMSOUNDS = function()
		return {
			{ menu = 'CHARGEN_CUSTOMSOUNDS', item = 'CHARGEN_CUSTOMSOUNDS_LIST', row = 2 },
			{ check = function()
				made.voice = value('chargen.customSound[2]')
				check(value('currentChargenCustomSound') == '2', 'the voice list did not take the click')
			end },
			{ menu = 'CHARGEN_CUSTOMSOUNDS', item = 'CHARGEN_CUSTOMSOUNDS_DONE' },
		}
	end
	local answerMain = panels.CHARGEN
	panels.CHARGEN = function()
		if clickable('CHARGEN', 'CHARGEN_ACCEPT_BUTTON') then
			made.accepted = mainPanel()
			local summary = made.accepted.summary
			check(made.accepted.name == made.name, 'at the Accept the name under the portrait reads "' ..
				made.accepted.name .. '"')
			for _, line in ipairs({ 'Name: ' .. made.name, table.unpack(made.lines) }) do
				check(summary:find('\n' .. line .. '\n', 1, true) ~= nil or summary:find(line .. '\n', 1, true) == 1,
					'at the Accept the summary lacks "' .. line .. '":\n' .. summary)
			end
			print('e2e: at the Accept the creation shows\n' .. summary)
		end
		return answerMain()
	end
	return panels
end

-- Saved as a player saves: Escape, Save, the name typed, Save.
local function save(made)
	step('Escape opens the escape menu', 300, function()
		if on('ESC_MENU') then return true end
		if elapsed() % 30 == 1 then e2e.key('Escape') end
		return false
	end)
	press('ESC_MENU', 'ESC_MENU_SAVE_BUTTON', 120, function() return on('SAVE') end)
	press('SAVE', 'SAVE_NAME_EDIT', 60, function() return elapsed() > 3 end)
	step('the save\'s name typed', 60, function()
		if elapsed() == 1 then check(Vantorix_PostTextEvent(made.name), 'the name was not queued') end
		return value('saveNameEdit') == made.name
	end)
	local function saved()
		for _, name in ipairs(Vantorix_SaveGames() or {}) do
			if name:find('-' .. made.name, 1, true) then return name end
		end
		return nil
	end
	press('SAVE', 'SAVE_SAVE_BUTTON', 300, function() return not on('SAVE') and saved() ~= nil end)
	step('the save is there', 10, function()
		print('e2e: saved the game as ' .. saved())
		return true
	end)
end

-- The import list's row of the character's save (gameSaves, as the load screen published it).
local function saveRow(made)
	return number("(function() for i, s in ipairs(gameSaves.files) do if s.slotName == '" .. made.name ..
		"' then return i end end end)()")
end
local function importList(made)
	return function() return on('LOAD') and value('gameSaves.isImporting') == '1' and saveRow(made) ~= nil end
end
local function pickSave(made, ready)
	-- Clicked at least once: the list's row of an earlier pick may still read as chosen.
	local clicked = false
	step('the save in the import list', 60, function()
		if clicked and number('loadRow') == saveRow(made) then return true end
		if elapsed() % 20 == 1 then
			click('LOAD', 'LOAD_LIST', saveRow(made))
			clicked = true
		end
		return false
	end)
	press('LOAD', 'LOAD_LOAD_BUTTON', 300, ready)
end
-- The creation's main panel with the character on it, nothing over it.
local function mainPanelShown()
	return on('CHARGEN') and handWalk.top() == 'CHARGEN' and clickable('CHARGEN', 'CHARGEN_ACCEPT_BUTTON') ~= nil
end

-- The steps left after creation's import are answered by their Done, as a player keeps what the character brought;
-- the voice and name panels offer its own.
local DONES = { CHARGEN_PORTRAIT = 'CHARGEN_PORTRAIT_DONE', CHARACTER_COLOR = 'CHARACTER_COLOR_DONE',
	CHARGEN_CUSTOMSOUNDS = 'CHARGEN_CUSTOMSOUNDS_DONE', CHARACTER_SOUND = 'CHARACTER_SOUND_DONE',
	CHARGEN_NAME = 'CHARGEN_NAME_DONE' }
local STEP_BUTTONS = { 'CHARGEN_APPEARANCE_BUTTON', 'CHARGEN_NAME_BUTTON' }
local function finishImported(made)
	local offered = {}
	step('the imported character\'s steps answered by their Done', 600, function()
		if mainPanelShown() then return true end
		if elapsed() % 20 ~= 1 then return false end
		local top = handWalk.top()
		if top == 'CHARGEN_CUSTOMSOUNDS' then
			local row = number('currentChargenCustomSound')
			offered.voice = row ~= nil and value('chargen.customSound[' .. row .. ']') or nil
			check(offered.voice == made.voice, 'the voice panel offers "' .. tostring(offered.voice) ..
				'", not the voice ' .. tostring(made.voice))
		elseif top == 'CHARGEN_NAME' then
			-- The field's text (its var).
			offered.name = value('charNameEdit')
			check(offered.name == made.name, 'the name field offers "' .. tostring(offered.name) .. '", not ' ..
				made.name)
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
	step('creation\'s import shows ' .. made.name .. ' as at the Accept', 10, function()
		check(offered.voice ~= nil, 'the voice step was not offered')
		check(offered.name ~= nil, 'the name step was not offered')
		showsTheAccepted(made, 'creation\'s import')
		return true
	end)
end

local function road(made)
	creationByHand.fromStart(step, elapsed, 'START_NEW_GAME_BUTTON', 'CHARGEN')
	local create = handWalk.creation(panelsFor(made))
	step(made.name .. ' made by clicks joins the village', 1500, function(frames)
		return create(frames) and inVillage()
	end)
	step(made.name .. '\'s portrait names ' .. made.name, 300, function()
		local names, tooltip = portraitNames(made)
		if names then print('e2e: in the game the portrait reads ' .. tooltip) end
		return names
	end)
	save(made)
	creationByHand.quitToStart(step, elapsed)

	-- The start screen's import.
	press('START', 'START_IMPORT_BUTTON', 120, importList(made))
	pickSave(made, mainPanelShown)
	step('the start screen\'s import shows ' .. made.name .. ' as at the Accept', 10, function()
		showsTheAccepted(made, 'the start screen\'s import')
		print('e2e: the start screen\'s import titled "' .. mainPanel().title .. '"')
		return true
	end)
	press('CHARGEN', 'CHARGEN_CANCEL_BUTTON', 120, function() return on('START') and not on('CHARGEN') end)

	-- Creation's import: Import, "Saved game", the save, the character in its list, Done.
	creationByHand.fromStart(step, elapsed, 'START_NEW_GAME_BUTTON', 'CHARGEN')
	press('CHARGEN', 'CHARGEN_IMPORT_BUTTON', 120, function() return on('POPUP_THREEBUTTON') end)
	press('POPUP_THREEBUTTON', 'POPUP_THREEBUTTON_3', 120, importList(made))
	pickSave(made, function() return on('CHARGEN_IMPORT') end)
	local function characterRow()
		return number("(function() for i, n in ipairs(list_GUICG_20_2 or {}) do if n == '" .. made.name ..
			"' then return i end end end)()")
	end
	-- The list opens with no row chosen, as the screen holds none.
	step(made.name .. ' in the character list', 60, function()
		local row = characterRow()
		check(row ~= nil or elapsed() < 10, 'the save lists no ' .. made.name .. ' (it lists: ' ..
			tostring(value('table.concat(list_GUICG_20_2 or {}, ", ")')) .. ')')
		if elapsed() == 1 then
			check(value('chargenImportRow') == 'nil', 'the new list shows row ' .. tostring(value('chargenImportRow')) ..
				' chosen')
		end
		if row ~= nil and number('chargenImportRow') == row then return true end
		if row ~= nil and elapsed() % 20 == 1 then click('CHARGEN_IMPORT', 'CHARGEN_IMPORT_LIST', row) end
		return false
	end)
	press('CHARGEN_IMPORT', 'CHARGEN_IMPORT_DONE', 120, function() return not on('CHARGEN_IMPORT') end)
	finishImported(made)
	press('CHARGEN', 'CHARGEN_ACCEPT_BUTTON', 120, function() return on('CHARGEN_DIFFICULTY') end)
	press('CHARGEN_DIFFICULTY', 'CHARGEN_DIFFICULTY_3', 600, inVillage)
	step(made.name .. ' named by the portrait in the game of the import', 300, function()
		local names, tooltip = portraitNames(made)
		if names then made.tooltip = tooltip end
		return names
	end)
	creationByHand.quitToStart(step, elapsed)
end

for _, made in ipairs(CHARACTERS) do road(made) end

e2e.run(e2e.steps(steps, function()
	local told = {}
	for _, made in ipairs(CHARACTERS) do told[#told + 1] = made.name .. ' (' .. made.tooltip:gsub('\n', ' ') .. ')' end
	return 'characters made by clicks were saved and imported twice as they were made: ' .. table.concat(told, ', ')
end, nil, true))
