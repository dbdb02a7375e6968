-- Character creation by a player's hand: the case acts only through posted pointer clicks, key
-- presses and typed text, at the places where the menus draw their items and list rows (read with
-- Vantorix_ItemRect and Vantorix_MenuItemRect), and reads state back (the menus on the stack, the
-- creation's step, the chargen table, the texts items show) without calling a handler. The start
-- screen shows its labels and no Continue; its Load game finds no save and says so, Escape keeps
-- it, its Cancel leads back. From the start screen's New game the case makes a mage, a cleric and
-- a ranger to the end of creation, each time starting again with the main panel's Cancel, then a
-- fighter that it accepts. Every Done opens the next panel; Escape leaves every creation panel in
-- place (the colour panel, the record screen's too, closes to the main panel, whose button opens
-- it again); the count labels read their names and counts, the spell panels' titles what they
-- ask; no button shows a raw key. Back on the race panel goes back to the gender panel, Back on
-- the abilities to the alignment, Cancel on the alignment and on the proficiencies to the main
-- panel, and the main panel's Back at the end to the name. The fighter arrives in the village
-- with the hit points of its class die at the first level and its constitution's bonus, the THAC0
-- of the class tables and the party's gold within what the starting-gold table can roll.

dofile(contentPath .. '../harness.lua')
local check = e2e.check
-- true prints every action and click into the game's log, for a case that fails.
local TRACE = false

local function value(expression) return Vantorix_LuaValue(expression) end
local function number(expression) return tonumber(Vantorix_LuaValue(expression)) end
local function onStack(menu)
	local shown = Vantorix_IsMenuOnStack(menu)
	return shown ~= nil and shown ~= false and shown ~= 0
end
local function step() return number('createCharScreen:GetCurrentStep()') end

-- What a failure reports: the step, the Done button's state and the creation's menus shown.
local function state()
	local shown = {}
	for _, menu in ipairs({'CHARGEN', 'CHARGEN_GENDER', 'CHARGEN_PORTRAIT', 'CHARGEN_RACE', 'CHARGEN_CLASS',
		'CHARGEN_KIT', 'CHARGEN_ALIGNMENT', 'CHARGEN_ABILITIES', 'CHARGEN_PROFICIENCIES', 'CHARGEN_HATEDRACE',
		'CHARGEN_CHOOSE_SPELLS', 'CHARGEN_MEMORIZE_MAGE', 'CHARGEN_MEMORIZE_PRIEST', 'CHARACTER_COLOR',
		'CHARGEN_CUSTOMSOUNDS', 'CHARGEN_NAME', 'CHARGEN_DIFFICULTY'}) do
		if onStack(menu) then shown[#shown + 1] = menu end
	end
	return 'picked ' .. tostring(value('chargenRow.gender')) .. ', step ' .. tostring(value('createCharScreen:GetCurrentStep()')) .. ', Done ' ..
		tostring(value('createCharScreen:IsDoneButtonClickable()')) .. ', shown ' .. table.concat(shown, ' ')
end

-- A text key shown raw: capitals, digits and underscores with at least one underscore.
local function rawKey(text) return text ~= nil and text:find('^[A-Z0-9_]+$') ~= nil and text:find('_') ~= nil end
local function centre(name)
	local x, y, w, h, _, text = Vantorix_ItemRect(name)
	check(x ~= nil, 'no item ' .. name .. ' is on screen (' .. state() .. ')')
	check(not rawKey(text), name .. ' shows the raw key ' .. tostring(text))
	return x + math.floor(w / 2), y + math.floor(h / 2)
end
local function clickItem(name)
	local x, y = centre(name)
	if TRACE then print('chargen-clicks: click at ' .. x .. ', ' .. y .. ' for ' .. name) end
	e2e.click(x, y)
end
-- The text an item shows, nil without the item.
local function shownText(name)
	local x, _, _, _, _, text = Vantorix_ItemRect(name)
	return x ~= nil and text or nil
end
local function clickRow(list, row)
	local x, _, _, _, menu = Vantorix_ItemRect(list)
	check(x ~= nil, list .. ' is not on screen (' .. state() .. ')')
	local r = Vantorix_MenuItemRect(menu, list, row)
	check(r ~= nil and r.shown, list .. ' shows no row ' .. row .. ' (' .. state() .. ')')
	e2e.click(r.x + math.floor(r.w / 2), r.y + math.floor(r.h / 2))
end
-- The row of a chargen array whose record has the id.
local function rowOf(field, id)
	return number('(function() for i, r in ipairs(chargen.' .. field .. ') do if r.id == ' .. id ..
		' then return i end end end)()')
end

-- The actions in order: each posts its input once, then the case waits (frames, not time) until
-- ready says the game took it.
-- A repeated action posts its input again, two frames after the last, until ready holds (which it
-- asks first: there may be nothing to do).
local actions = {}
local function act(what, input, ready) actions[#actions + 1] = {what = what, input = input, ready = ready} end
local function repeated(what, input, ready)
	actions[#actions + 1] = {what = what, input = input, ready = ready, repeated = true}
end
local function clickTo(name, menu) act('click ' .. name, function() clickItem(name) end, function() return onStack(menu) end) end
-- Escape on a creation panel leaves it open over the main panel.
local function escapeKeeps(menu)
	act('Escape on ' .. menu, function() e2e.key('Escape') end, function() return onStack(menu) and onStack('CHARGEN') end)
end
-- Clicks the item that opens a creation panel, then presses Escape on it.
local function openPanel(name, menu)
	clickTo(name, menu)
	escapeKeeps(menu)
end
-- A count label reads its name and the count it stands for (a chargen field).
local function countShown(label, key, field)
	local text = shownText(label)
	local wanted = value("getUiString('" .. key .. "')") .. ': ' .. tostring(number('chargen.' .. field) or 0)
	check(text == wanted, label .. ' reads ' .. tostring(text) .. ', not ' .. wanted)
	return true
end

-- Picks a row of a panel's list and waits until the list draws that row selected.
local function pick(list, field, row)
	act('pick row ' .. row .. ' of ' .. list, function() clickRow(list, row) end,
		function() return number('chargenRow_' .. field) == row and value('createCharScreen:IsDoneButtonClickable()') == 'true' end)
end
-- Presses a panel's plus until its count reads 0, or until a press changes nothing (a level's
-- limit the panel does not show) while Done can be clicked: on the first row that takes a point
-- (rowTakes), chosen first with a click on it when another row is.
local function spend(panel, field, count, rowTakes, label, key)
	local pressedAt = nil
	local refused = {}
	local stuck = false
	repeated('spend the points of ' .. panel, function()
		local left = number('chargen.' .. count)
		local selected = number('chargenRow_' .. field)
		if pressedAt ~= nil and left == pressedAt and selected ~= nil then refused[selected] = true end
		pressedAt = nil
		local chosen = nil
		for row = 1, number('#chargen.' .. field) do
			if rowTakes(row) and not refused[row] then chosen = row break end
		end
		stuck = chosen == nil
		if stuck then return end
		if selected ~= chosen then
			clickRow(panel .. '_LIST', chosen)
			return
		end
		pressedAt = left
		clickItem(panel .. '_PLUS')
	end, function()
		if onStack(panel) then countShown(label, key, count) end
		if number('chargen.' .. count) == 0 then return true end
		check(not stuck or value('createCharScreen:IsDoneButtonClickable()') == 'true',
			'no row of ' .. panel .. ' takes the points left, and Done cannot be clicked')
		return stuck
	end)
end
local function belowMaximum(row)
	local record = 'chargen.proficiency[' .. row .. ']'
	return number(record .. '.value') < number(record .. '.max')
end
local function anySpell() return true end
-- A spell panel's title names what it asks for, a memorisation panel's the spell level too.
local function titled(panel, level)
	act('the title of ' .. panel, function() end, function()
		local title = shownText(panel .. '_TITLE')
		check(title ~= nil and title:find('%a') ~= nil and not title:find('<', 1, true) and not rawKey(title)
			and (not level or title:find(' ' .. number('chargen.currentSpellLevelChoice') .. '$') ~= nil),
			panel .. ' is titled ' .. tostring(title))
		return true
	end)
end

local NAMES = {[1] = 'Maren', [3] = 'Corwen', [12] = 'Rhos', [2] = 'Bryn'}

-- The rows of a memorisation panel as the list draws them: each a spell's name and the copies
-- memorised ("Mending  x0"), never the spell's resource name; the names read are kept in spells,
-- for the summary to name them too.
local function rowsNamed(panel, spells)
	act('the rows of ' .. panel .. ' name their spells', function() end, function()
		local list = panel .. '_LIST'
		local x, _, _, _, menu = Vantorix_ItemRect(list)
		check(x ~= nil, list .. ' is not on screen')
		local rows = number('#chargen.choose_spell') or 0
		check(rows > 0, panel .. ' lists no spell')
		for row = 1, rows do
			local r = Vantorix_MenuItemRect(menu, list, row)
			local text = r ~= nil and r.text or nil
			local key = value('chargen.choose_spell[' .. row .. '].key') or ''
			local name = text ~= nil and text:match('^(.-)  x%d+$') or nil
			check(name ~= nil and name:find('%a') ~= nil and text:find(key, 1, true) == nil,
				string.format('%s row %d (the spell %s) reads %s', panel, row, key, tostring(text)))
			spells[#spells + 1] = name
		end
		return true
	end)
end
-- The voice panel's rows name the voices, never by their sets' resource names.
local function voicesNamed()
	act('the voice panel names its voices', function() end, function()
		local x, _, _, _, menu = Vantorix_ItemRect('CHARGEN_CUSTOMSOUNDS_LIST')
		check(x ~= nil, 'the voice list is not on screen')
		local rows = number('#chargen.customSound') or 0
		check(rows > 1, 'the voice panel offers ' .. rows .. ' voices')
		for row = 1, rows do
			local r = Vantorix_MenuItemRect(menu, 'CHARGEN_CUSTOMSOUNDS_LIST', row)
			local text = r ~= nil and r.text or nil
			local set = value('chargen.customSound[' .. row .. ']')
			check(text ~= nil and text:find('%l') ~= nil and text:find(set, 1, true) == nil,
				string.format('voice row %d (the set %s) reads %s', row, tostring(set), tostring(text)))
		end
		return true
	end)
end

local function create(classId)
	local name = NAMES[classId]
	local spells = {}
	openPanel('CHARGEN_GENDER_BUTTON', 'CHARGEN_GENDER')
	pick('CHARGEN_GENDER_LIST', 'gender', classId == 3 and 2 or 1)
	openPanel('CHARGEN_GENDER_DONE', 'CHARGEN_PORTRAIT')
	openPanel('CHARGEN_PORTRAIT_DONE', 'CHARGEN_RACE')
	act('the main panel shows the portrait chosen', function() end,
		function() return (value('chargen.portrait') or '') ~= '' end)
	if classId == 1 then
		-- Back on the race panel: the gender panel again, the gender to choose anew.
		act('Back on the race panel', function() clickItem('CHARGEN_RACE_BACK') end,
			function() return onStack('CHARGEN_GENDER') and not onStack('CHARGEN_RACE') and step() == 0 end)
		pick('CHARGEN_GENDER_LIST', 'gender', 1)
		clickTo('CHARGEN_GENDER_DONE', 'CHARGEN_PORTRAIT')
		clickTo('CHARGEN_PORTRAIT_DONE', 'CHARGEN_RACE')
	end
	pick('CHARGEN_RACE_LIST', 'races', 1)
	openPanel('CHARGEN_RACE_DONE', 'CHARGEN_CLASS')
	act('pick the class ' .. classId, function() clickRow('CHARGEN_CLASS_LIST', rowOf('class', classId)) end,
		function() return number('chargenRow_class') == rowOf('class', classId) end)
	act('Done on the class panel', function() clickItem('CHARGEN_CLASS_DONE') end,
		function() return onStack('CHARGEN_KIT') or onStack('CHARGEN_ALIGNMENT') end)
	act('the true class on the kit panel, if it opened', function()
		if onStack('CHARGEN_KIT') then clickRow('CHARGEN_KIT_LIST', 1) end
	end, function() return not onStack('CHARGEN_KIT') or number('chargenRow_kit') == 1 end)
	act('Done on the kit panel, if it opened', function()
		if onStack('CHARGEN_KIT') then clickItem('CHARGEN_KIT_DONE') end
	end, function() return onStack('CHARGEN_ALIGNMENT') end)
	escapeKeeps('CHARGEN_ALIGNMENT')
	act('the alignment list names its rows', function() end, function()
		local rows = number('#chargen.alignment')
		check(rows ~= nil and rows > 1, 'the alignment panel offers ' .. tostring(rows) .. ' rows')
		for row = 1, rows do
			local text = value("chargenRowName('alignment', " .. row .. ")")
			check(text ~= '' and not rawKey(text), 'alignment row ' .. row .. ' reads ' .. tostring(text))
		end
		check(value('tostring(chargenRow_alignment)') == 'nil', 'a row is drawn selected before any pick')
		return true
	end)
	if classId == 3 then
		-- Cancel on a panel the main panel opens: the panel closes, the step waits for its button.
		act('Cancel on the alignment panel', function() clickItem('CHARGEN_ALIGNMENT_CANCEL') end,
			function() return not onStack('CHARGEN_ALIGNMENT') and onStack('CHARGEN') and step() == 7 end)
		openPanel('CHARGEN_ALIGNMENT_BUTTON', 'CHARGEN_ALIGNMENT')
	end
	pick('CHARGEN_ALIGNMENT_LIST', 'alignment', 1)
	openPanel('CHARGEN_ALIGNMENT_DONE', 'CHARGEN_ABILITIES')
	if classId == 12 then
		-- Back on the abilities: the alignment again, nothing picked.
		act('Back on the abilities panel', function() clickItem('CHARGEN_ABILITIES_BACK') end, function()
			return onStack('CHARGEN_ALIGNMENT') and not onStack('CHARGEN_ABILITIES') and step() == 7
				and value('tostring(chargenRow_alignment)') == 'nil'
		end)
		pick('CHARGEN_ALIGNMENT_LIST', 'alignment', 1)
		clickTo('CHARGEN_ALIGNMENT_DONE', 'CHARGEN_ABILITIES')
	end
	local pool = nil
	act('the abilities are named, with the points left and the total', function() end, function()
		for row, ability in ipairs({'Strength', 'Dexterity', 'Constitution', 'Intelligence', 'Wisdom', 'Charisma'}) do
			local text = value("chargenRowName('ability', " .. row .. ")")
			check(text:find('^' .. ability .. ': %d') ~= nil, 'ability row ' .. row .. ' reads ' .. tostring(text))
		end
		countShown('CHARGEN_ABILITIES_POINTS', 'CHARGEN_POINTS_LEFT', 'extraAbilityPoints')
		countShown('CHARGEN_ABILITIES_TOTAL', 'CHARGEN_TOTAL', 'totalRoll')
		check(number('chargenRow_ability') == 1, 'the abilities open without the first row chosen')
		pool = number('chargen.extraAbilityPoints')
		return true
	end)
	-- Minus on the chosen ability gives a point to the pool, plus takes it back: the label follows.
	-- The dice may roll strength at the least the class and race allow, which minus leaves: then
	-- the next ability is chosen and tried, until one gives its point.
	local tried, pressed = 1, false
	repeated('minus on an ability above its least', function()
		if pressed then
			tried, pressed = tried + 1, false
			check(tried <= 6, 'no ability gives a point to the pool')
			clickRow('CHARGEN_ABILITIES_LIST', tried)
			return
		end
		pressed = number('chargenRow_ability') == tried
		if pressed then clickItem('CHARGEN_ABILITIES_MINUS') end
	end, function()
		return number('chargen.extraAbilityPoints') == pool + 1
			and countShown('CHARGEN_ABILITIES_POINTS', 'CHARGEN_POINTS_LEFT', 'extraAbilityPoints')
	end)
	act('plus on that ability', function() clickItem('CHARGEN_ABILITIES_PLUS') end, function()
		return number('chargen.extraAbilityPoints') == pool
			and countShown('CHARGEN_ABILITIES_POINTS', 'CHARGEN_POINTS_LEFT', 'extraAbilityPoints')
	end)
	if classId == 2 then
		-- The fighter's constitution, chosen, is lowered by minus until it goes no lower: a low score
		-- takes hit points away (checked when she arrives).
		local function constitution() return tonumber(value("chargenRowName('ability', 3)"):match(': (%d+)')) end
		act('the constitution row', function() clickRow('CHARGEN_ABILITIES_LIST', 3) end,
			function() return number('chargenRow_ability') == 3 end)
		local before, pressed = nil, false
		repeated('minus on constitution until it goes no lower', function()
			before, pressed = constitution(), true
			clickItem('CHARGEN_ABILITIES_MINUS')
		end, function() return pressed and constitution() == before end)
	end
	openPanel('CHARGEN_ABILITIES_DONE', 'CHARGEN_PROFICIENCIES')
	act('the proficiency list opens with its first row chosen', function() end,
		function() return number('chargenRow_proficiency') == 1 end)
	if classId == 12 then
		-- A point spent, then Cancel: back to the skills step, its button opens the panel again
		-- with every slot to spend.
		local slots = nil
		act('a proficiency point', function()
			slots = number('chargen.extraProficiencySlots')
			clickItem('CHARGEN_PROFICIENCIES_PLUS')
		end, function() return number('chargen.extraProficiencySlots') == slots - 1 end)
		act('Cancel on the proficiencies', function() clickItem('CHARGEN_PROFICIENCIES_CANCEL') end,
			function() return not onStack('CHARGEN_PROFICIENCIES') and onStack('CHARGEN') and step() == 9 end)
		act('the skills button', function() clickItem('CHARGEN_SKILLS_BUTTON') end, function()
			return onStack('CHARGEN_PROFICIENCIES') and number('chargen.extraProficiencySlots') == slots
				and number('chargenRow_proficiency') == 1
		end)
	end
	spend('CHARGEN_PROFICIENCIES', 'proficiency', 'extraProficiencySlots', belowMaximum, 'CHARGEN_PROFICIENCIES_SLOTS',
		'CHARGEN_SLOTS_LEFT')
	local after = ({[1] = 'CHARGEN_CHOOSE_SPELLS', [3] = 'CHARGEN_MEMORIZE_PRIEST', [12] = 'CHARGEN_HATEDRACE'})[classId]
	clickTo('CHARGEN_PROFICIENCIES_DONE', after or 'CHARACTER_COLOR')
	if after ~= nil then escapeKeeps(after) end
	if classId == 1 then titled('CHARGEN_CHOOSE_SPELLS') elseif classId == 3 then titled('CHARGEN_MEMORIZE_PRIEST', true) end
	if classId == 3 then rowsNamed('CHARGEN_MEMORIZE_PRIEST', spells) end
	if classId == 1 then
		repeated('learn the spells', function()
			for index = 1, number('#chargen.choose_spell') do
				if value('chargen.choose_spell[' .. index .. '].enabled') ~= 'true' then
					clickRow('CHARGEN_CHOOSE_SPELLS_LIST', index)
					return
				end
			end
		end, function()
			countShown('CHARGEN_CHOOSE_SPELLS_LEFT', 'CHARGEN_SPELLS_LEFT', 'extraSpells')
			return number('chargen.extraSpells') == 0
		end)
		openPanel('CHARGEN_CHOOSE_SPELLS_DONE', 'CHARGEN_MEMORIZE_MAGE')
		titled('CHARGEN_MEMORIZE_MAGE', true)
		rowsNamed('CHARGEN_MEMORIZE_MAGE', spells)
		spend('CHARGEN_MEMORIZE_MAGE', 'choose_spell', 'extraSpells', anySpell, 'CHARGEN_MEMORIZE_MAGE_LEFT',
			'CHARGEN_SPELLS_LEFT')
		clickTo('CHARGEN_MEMORIZE_MAGE_DONE', 'CHARACTER_COLOR')
	elseif classId == 3 then
		spend('CHARGEN_MEMORIZE_PRIEST', 'choose_spell', 'extraSpells', anySpell, 'CHARGEN_MEMORIZE_PRIEST_LEFT',
			'CHARGEN_SPELLS_LEFT')
		act('Done on the priest spells, level by level', function() clickItem('CHARGEN_MEMORIZE_PRIEST_DONE') end,
			function() return onStack('CHARACTER_COLOR') or number('chargen.extraSpells') > 0 end)
		spend('CHARGEN_MEMORIZE_PRIEST', 'choose_spell', 'extraSpells', anySpell, 'CHARGEN_MEMORIZE_PRIEST_LEFT',
			'CHARGEN_SPELLS_LEFT')
		act('the colours after the priest spells', function()
			if onStack('CHARGEN_MEMORIZE_PRIEST') then clickItem('CHARGEN_MEMORIZE_PRIEST_DONE') end
		end, function() return onStack('CHARACTER_COLOR') end)
	elseif classId == 12 then
		pick('CHARGEN_HATEDRACE_LIST', 'hatedRace', 1)
		clickTo('CHARGEN_HATEDRACE_DONE', 'CHARACTER_COLOR')
	end
	-- The colour panel is the record screen's too and closes on Escape: the main panel stays, its
	-- Appearance button opens the colours again.
	act('Escape on the colours', function() e2e.key('Escape') end,
		function() return not onStack('CHARACTER_COLOR') and onStack('CHARGEN') and step() == 15 end)
	clickTo('CHARGEN_APPEARANCE_BUTTON', 'CHARACTER_COLOR')
	act('a colour', function() clickItem('CHARACTER_COLOR_MAJOR') end, function() return true end)
	openPanel('CHARACTER_COLOR_DONE', 'CHARGEN_CUSTOMSOUNDS')
	voicesNamed()
	act('a voice', function() clickRow('CHARGEN_CUSTOMSOUNDS_LIST', 1) end,
		function() return number('currentChargenCustomSound') == 1 end)
	openPanel('CHARGEN_CUSTOMSOUNDS_DONE', 'CHARGEN_NAME')
	act('focus the name field', function() clickItem('charNameEditArea') end, function() return true end)
	act('type the name', function() check(Vantorix_PostTextEvent(name), 'the name was not queued') end,
		function() return value('charNameEdit') == name end)
	act('Done on the name panel', function() clickItem('CHARGEN_NAME_DONE') end,
		function() return not onStack('CHARGEN_NAME') and step() == 18 end)
	act('the summary of ' .. name, function() end, function()
		local information = value('chargen.information') or ''
		check(information:find(name, 1, true) ~= nil, 'the summary does not name ' .. name .. ': ' .. information)
		check(information:find('Strength: ', 1, true) ~= nil, 'the summary lists no abilities')
		-- Every line of the summary that gives a value has its label.
		check(('\n' .. information):find('\n: ', 1, true) == nil, 'a line of the summary has no label: ' .. information)
		-- The spells the memorisation rows named are the ones the summary names.
		for _, spell in ipairs(spells) do
			check(information:find('\n' .. spell .. '\n', 1, true) ~= nil,
				'the summary does not name the spell ' .. spell .. ': ' .. information)
		end
		if classId == 12 then
			local hated = value("chargenRowName('hatedRace', chargenRow_hatedRace)") or ''
			check(hated ~= '' and information:find('Hated race: ' .. hated, 1, true) ~= nil,
				'the summary does not give the hated race ' .. hated .. ' with its label: ' .. information)
		end
		-- The summary names the race, class and alignment as their lists named them.
		for _, field in ipairs({'races', 'class', 'alignment'}) do
			local chosen = value("chargenRowName('" .. field .. "', chargenRow_" .. field .. ")") or ''
			check(chosen ~= '' and information:find(chosen, 1, true) ~= nil,
				'the summary does not name the ' .. field .. ' ' .. chosen .. ': ' .. information)
		end
		check(shownText('CHARGEN_NAME_SHOWN') == name, 'the main panel names ' .. tostring(shownText('CHARGEN_NAME_SHOWN')))
		check((value('chargen.portrait') or '') ~= '', 'the main panel shows no portrait')
		check(value('createCharScreen:IsChargenComplete()') == 'true', 'the character cannot be accepted')
		return true
	end)
	act('Escape on the main panel', function() e2e.key('Escape') end,
		function() return onStack('CHARGEN') and step() == 18 end)
	if classId == 1 then
		-- The main panel's Back at the end: the name panel again, the name to give anew, nothing to
		-- accept until then.
		act('Back on the main panel', function() clickItem('CHARGEN_BACK_BUTTON') end, function()
			return onStack('CHARGEN_NAME') and step() == 17 and value('createCharScreen:IsChargenComplete()') == 'false'
				and shownText('CHARGEN_NAME_SHOWN') == '' and value('charNameEdit') == ''
		end)
		-- The panel opened again gives its field the keys: the name is typed without a click.
		act('type the name again', function() check(Vantorix_PostTextEvent(name), 'the name was not queued') end,
			function() return value('charNameEdit') == name end)
		act('Done on the name panel again', function() clickItem('CHARGEN_NAME_DONE') end,
			function() return not onStack('CHARGEN_NAME') and step() == 18 and value('createCharScreen:IsChargenComplete()') == 'true' end)
	end
end

local function again()
	act('Cancel starts the character again', function() clickItem('CHARGEN_CANCEL_BUTTON') end,
		function() return onStack('CHARGEN') and step() == 0 and not onStack('CHARGEN_GENDER') end)
end

act('the start screen', function() end, function() return onStack('START') end)
act('the start screen\'s labels', function() end, function()
	local labels = {START_NEW_GAME_BUTTON = 'New game', START_LOAD_BUTTON = 'Load game', START_MULTIPLAYER_BUTTON = 'Multiplayer',
		START_OPTIONS_BUTTON = 'Options', START_QUIT_BUTTON = 'Quit'}
	for button, label in pairs(labels) do
		check(shownText(button) == label, button .. ' reads ' .. tostring(shownText(button)) .. ', not ' .. label)
	end
	local party = shownText('START_PARTY_BUTTON')
	check(party ~= nil and party ~= '' and not rawKey(party), 'the premade party\'s button reads ' .. tostring(party))
	-- Quit is the last of the list, below every other button shown.
	local quit = Vantorix_MenuItemRect('START', 'START_QUIT_BUTTON')
	check(quit ~= nil and quit.shown, 'the start screen shows no Quit')
	for _, button in ipairs({'START_NEW_GAME_BUTTON', 'START_LOAD_BUTTON', 'START_OPTIONS_BUTTON', 'START_MULTIPLAYER_BUTTON',
		'START_PARTY_BUTTON', 'START_IMPORT_BUTTON'}) do
		local r = Vantorix_MenuItemRect('START', button)
		check(r == nil or not r.shown or r.y + r.h <= quit.y, button .. ' lies below Quit')
	end
	-- No save yet: no Continue to offer.
	local continue = Vantorix_MenuItemRect('START', 'START_CONTINUE_BUTTON')
	check(continue == nil or not continue.shown, 'the start screen offers Continue without a save')
	return true
end)
-- A fresh user folder has no save: the load screen says so, and its Escape keeps it, its Cancel leads back.
clickTo('START_LOAD_BUTTON', 'LOAD')
-- The load screen has no menu under it: Escape leaves it in place.
act('Escape on the load screen', function() e2e.key('Escape') end, function() return onStack('LOAD') end)
act('the load screen has nothing to load', function() end, function()
	check(number('#saveFiles()') == 0, 'a fresh user folder lists saves')
	local note = Vantorix_MenuItemRect('LOAD', 'LOAD_NO_SAVES')
	check(note ~= nil and note.shown, 'the load screen does not say there is no save')
	local text = shownText('LOAD_NO_SAVES')
	check(text ~= nil and text ~= '' and not rawKey(text), 'the load screen says ' .. tostring(text))
	return true
end)
clickTo('LOAD_CANCEL_BUTTON', 'START')
clickTo('START_NEW_GAME_BUTTON', 'CHARGEN')
create(1)
again()
create(3)
again()
create(12)
again()
create(2)
clickTo('CHARGEN_ACCEPT_BUTTON', 'CHARGEN_DIFFICULTY')
escapeKeeps('CHARGEN_DIFFICULTY')
-- The question has a way back to the finished character, which can still be accepted.
act('Cancel on the difficulty', function() clickItem('CHARGEN_DIFFICULTY_BACK') end, function()
	return not onStack('CHARGEN_DIFFICULTY') and onStack('CHARGEN') and value('createCharScreen:IsChargenComplete()') == 'true'
end)
clickTo('CHARGEN_ACCEPT_BUTTON', 'CHARGEN_DIFFICULTY')
act('a difficulty', function() clickItem('CHARGEN_DIFFICULTY_3') end,
	function() return value('rawequal(e:GetActiveEngine(), worldScreen)') == 'true' and Vantorix_VisibleArea() == 'VILLAGE' end)

local arrivedAt = nil
-- The input posted in one frame reaches the menus in the next: e2e.actions reads no answer before
-- that (it settles for two frames).
e2e.run(e2e.actions(actions, function(frame)
	local member = Vantorix_Party().portraits[1]
	check(member ~= nil, 'the party is empty')
	local hp = Vantorix_CreatureStat(member.id, 1)
	local thac0 = Vantorix_CreatureStat(member.id, 7)
	-- A first level is never rolled: the fighter's die (1d10, HPFIGHT) gives its sides, and her
	-- constitution its warrior's bonus for one level (HPCONBon, by score).
	local con = Vantorix_CreatureStat(member.id, 41)
	local conBonus = tonumber((Vantorix_RuleCell('HPCONBon', 0, con - 1)))
	check(conBonus ~= nil, 'the constitution table has no warrior\'s bonus for ' .. tostring(con))
	check(conBonus < 0, 'the fighter\'s lowered constitution ' .. con .. ' takes no hit points away')
	check(hp == 10 + conBonus, string.format('the fighter of constitution %d has %s hit points, not %d', con,
		tostring(hp), 10 + conBonus))
	local base = tonumber((Vantorix_RuleCell('THAC0', 0, 1)))
	local bonus = tonumber((Vantorix_RuleCell('clasTHAC', 1, 0)))
	check(base == 20 and thac0 == base + bonus, 'the fighter\'s THAC0 is ' .. tostring(thac0) .. ', not ' ..
		tostring(base) .. ' + ' .. tostring(bonus))
	local sides, rolls = tonumber((Vantorix_RuleCell('StrtGold', 0, 1))), tonumber((Vantorix_RuleCell('StrtGold', 1, 1)))
	local modifier, multiplier = tonumber((Vantorix_RuleCell('StrtGold', 2, 1))), tonumber((Vantorix_RuleCell('StrtGold', 3, 1)))
	local gold = Vantorix_PartyGold()
	check(gold ~= nil and gold >= rolls * (modifier + 1) * multiplier and gold <= rolls * (modifier + sides) * multiplier,
		'the party has ' .. tostring(gold) .. ' gold')
	-- Her arrival tells the party's gold once, in the gold feedback's form.
	local goldLines = {}
	for _, line in ipairs(Vantorix_MessageLog() or {}) do
		if line:find('Gold', 1, true) then goldLines[#goldLines + 1] = line end
	end
	check(#goldLines <= 1, 'the arrival logged the gold ' .. #goldLines .. ' times: ' .. table.concat(goldLines, ' | '))
	arrivedAt = arrivedAt or frame
	if #goldLines == 0 then
		check(frame - arrivedAt < 100, 'the arrival logged no gold line')
		return nil
	end
	check(goldLines[1] == 'Gold gained: ' .. gold, 'the arrival logged "' .. goldLines[1] .. '"')
	return string.format('a mage, a cleric and a ranger made and a fighter accepted by clicks alone: %d hit points ' ..
		'at constitution %d, THAC0 %d, %d gold', hp, con, thac0, gold)
end, { context = state, posting = function(a, again)
	if TRACE then print('chargen-clicks: ' .. (again and 'again ' or '') .. a.what .. ' (' .. state() .. ')') end
end }))
