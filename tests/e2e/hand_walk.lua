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
-- What a player answers on each panel of character creation, by the panel's name: a list of actions,
-- each a click on an item ({ menu, item }, a list's row with row), a text typed ({ text }) or a
-- check ({ check }). A row of the panel's list and its Done (the gender, female unless
-- settings.female is false; the first race, kit and alignment and hated race; the class whose id
-- is settings.class, the fighter's when nil), the portrait, abilities, skills, colours and voices
-- as offered, every proficiency point by a click on the row with the fewest below its most and one on its plus (then
-- settings.proficiencies, when given, as a check), the name typed, the main panel's Accept once it
-- is offered (else its first button), and on the difficulty panel the button settings.difficulty
-- (no answer there when nil).
handWalk.FIGHTER, handWalk.FEMALE, handWalk.MALE = 2, 2, 1
function handWalk.creationPanels(name, settings)
	settings = settings or {}
	-- The row of a creation list whose record has that id (chargen's own table, read).
	local function rowOf(field, id)
		return tonumber(Vantorix_LuaValue("(function() for i, r in ipairs(chargen." .. field .. ") do if r.id == " ..
			id .. " then return i end end end)()"))
	end
	local function row(menu, list, n) return { menu = menu, item = list, row = n } end
	local function press(menu, item) return { menu = menu, item = item } end
	local function pick(menu, n) return { row(menu, menu .. '_LIST', n), press(menu, menu .. '_DONE') } end
	-- A memorisation panel: a click on a row and one on its plus for every point left, then Done.
	local function memorise(panel)
		local actions = {}
		local rows = tonumber(Vantorix_LuaValue('#chargen.choose_spell')) or 0
		for point = 1, tonumber(Vantorix_LuaValue('chargen.extraSpells')) or 0 do
			if rows == 0 then break end
			actions[#actions + 1] = row(panel, panel .. '_LIST', (point - 1) % rows + 1)
			actions[#actions + 1] = press(panel, panel .. '_PLUS')
		end
		actions[#actions + 1] = press(panel, panel .. '_DONE')
		return actions
	end
	local gender = settings.female == false and handWalk.MALE or handWalk.FEMALE
	local panels = {
		CHARGEN_GENDER = function() return pick('CHARGEN_GENDER', rowOf('gender', gender)) end,
		CHARGEN_PORTRAIT = function() return { press('CHARGEN_PORTRAIT', 'CHARGEN_PORTRAIT_DONE') } end,
		CHARGEN_RACE = function() return pick('CHARGEN_RACE', 1) end,
		CHARGEN_CLASS = function() return pick('CHARGEN_CLASS', rowOf('class', settings.class or handWalk.FIGHTER)) end,
		CHARGEN_KIT = function() return pick('CHARGEN_KIT', 1) end,
		CHARGEN_ALIGNMENT = function() return pick('CHARGEN_ALIGNMENT', 1) end,
		CHARGEN_ABILITIES = function() return { press('CHARGEN_ABILITIES', 'CHARGEN_ABILITIES_DONE') } end,
		CHARGEN_SKILLS = function() return { press('CHARGEN_SKILLS', 'CHARGEN_SKILLS_DONE') } end,
		CHARGEN_PROFICIENCIES = function()
			-- Each point on the row with the fewest points of those below their most (the first of
			-- them on a tie): a click on the row, one on its plus.
			local actions = {}
			local function firstOpenRow()
				local best, fewest = nil, nil
				for n = 1, tonumber(Vantorix_LuaValue('#chargen.proficiency')) or 0 do
					local record = 'chargen.proficiency[' .. n .. ']'
					local points = tonumber(Vantorix_LuaValue(record .. '.value'))
					if points < tonumber(Vantorix_LuaValue(record .. '.max')) and (fewest == nil or points < fewest) then
						best, fewest = n, points
					end
				end
				return best
			end
			for _ = 1, tonumber(Vantorix_LuaValue('chargen.extraProficiencySlots')) or 0 do
				actions[#actions + 1] = { check = function()
					local n = firstOpenRow()
					if n ~= nil then handWalk.click('CHARGEN_PROFICIENCIES', 'CHARGEN_PROFICIENCIES_LIST', n) end
				end }
				actions[#actions + 1] = press('CHARGEN_PROFICIENCIES', 'CHARGEN_PROFICIENCIES_PLUS')
			end
			if settings.proficiencies ~= nil then actions[#actions + 1] = { check = settings.proficiencies } end
			actions[#actions + 1] = press('CHARGEN_PROFICIENCIES', 'CHARGEN_PROFICIENCIES_DONE')
			return actions
		end,
		CHARGEN_HATEDRACE = function() return pick('CHARGEN_HATEDRACE', 1) end,
		-- A mage's spells to learn: the first rows not yet taken, as many as the panel lets her learn.
		CHARGEN_CHOOSE_SPELLS = function()
			local actions, left = {}, tonumber(Vantorix_LuaValue('chargen.extraSpells')) or 0
			for index = 1, tonumber(Vantorix_LuaValue('#chargen.choose_spell')) or 0 do
				if left <= 0 then break end
				if Vantorix_LuaValue('chargen.choose_spell[' .. index .. '].enabled') ~= 'true' then
					actions[#actions + 1] = row('CHARGEN_CHOOSE_SPELLS', 'CHARGEN_CHOOSE_SPELLS_LIST', index)
					left = left - 1
				end
			end
			actions[#actions + 1] = press('CHARGEN_CHOOSE_SPELLS', 'CHARGEN_CHOOSE_SPELLS_DONE')
			return actions
		end,
		CHARGEN_MEMORIZE_MAGE = function() return memorise('CHARGEN_MEMORIZE_MAGE') end,
		-- A priest's panel asks level by level: answered again while it stays.
		CHARGEN_MEMORIZE_PRIEST = function() return memorise('CHARGEN_MEMORIZE_PRIEST') end,
		CHARACTER_COLOR = function() return { press('CHARACTER_COLOR', 'CHARACTER_COLOR_DONE') } end,
		CHARGEN_CUSTOMSOUNDS = function() return { press('CHARGEN_CUSTOMSOUNDS', 'CHARGEN_CUSTOMSOUNDS_DONE') } end,
		CHARACTER_SOUND = function() return { press('CHARACTER_SOUND', 'CHARACTER_SOUND_DONE') } end,
		CHARGEN_NAME = function()
			return { press('CHARGEN_NAME', 'charNameEditArea'), { text = name },
				press('CHARGEN_NAME', 'CHARGEN_NAME_DONE') }
		end,
		-- The main panel: Accept once it is offered, else its button opens the step it waits for.
		CHARGEN = function()
			if handWalk.clickable('CHARGEN', 'CHARGEN_ACCEPT_BUTTON') then
				return { press('CHARGEN', 'CHARGEN_ACCEPT_BUTTON') }
			end
			return { press('CHARGEN', 'CHARGEN_GENDER_BUTTON') }
		end,
	}
	if settings.difficulty ~= nil then
		panels.CHARGEN_DIFFICULTY = function() return { press('CHARGEN_DIFFICULTY', settings.difficulty) } end
	end
	return panels
end
-- Posts one action of a panel's answer: a check run, a text typed, or a click on an item or a
-- list row.
function handWalk.act(action)
	if action.check ~= nil then
		action.check()
	elseif action.text ~= nil then
		check(Vantorix_PostTextEvent(action.text), 'the text ' .. action.text .. ' was not queued')
	else
		handWalk.click(action.menu, action.item, action.row)
	end
end
-- The creation answered panel by panel as a player answers it (panels: handWalk.creationPanels):
-- a queue of actions, refilled from the panel on top whenever it runs dry, one action every two
-- frames; a panel answered the same way many times over without leaving is stuck. Gives the step
-- function, asked each frame from the frame New game was clicked, which answers true once the
-- creation has ended in the village, and the list of the panels answered so far.
function handWalk.creation(panels)
	local queue, nextAt, lastTop, sameTop, handled = {}, 0, nil, 0, {}
	local act = handWalk.act
	return function(frames)
		if not handWalk.shown('CHARGEN') and Vantorix_VisibleArea() == 'VILLAGE' then return true end
		if nextAt == 0 then nextAt = frames + 2 end
		if frames < nextAt then return false end
		if #queue == 0 then
			local name = handWalk.top()
			local answer = name ~= nil and panels[name] or nil
			if answer == nil then
				-- Between screens (the creation ending, the village loading) nothing is on top to answer.
				check(name == nil or not handWalk.shown('CHARGEN'), 'no answer for the panel ' .. tostring(name))
				return false
			end
			sameTop = name == lastTop and sameTop + 1 or 0
			check(sameTop < 4, string.format('%s was answered %d times over and stays (menus: %s)', name, sameTop,
				handWalk.stackText()))
			lastTop = name
			handled[#handled + 1] = name
			queue = answer()
		end
		act(table.remove(queue, 1))
		nextAt = frames + 2
		return false
	end, handled
end
-- A newcomer's new game on the run's dice, as the seeded fight cases play it: the start screen's
-- New game, the creation answered by clicks (handWalk.creation) for a level-1 character named name
-- of the class the seed names (fighter, mage, cleric, ranger in turn, so that twenty seeds in a row
-- make each class five times), on Normal difficulty, until she leads the party in the village with
-- the hero beside her. Gives the seed, the class ({ id, name }) and the step function, asked each
-- frame from the start, which answers the party table (Vantorix_Party) once she and the hero stand
-- in the village, nil before. The option "Fight Case" "Class" (fighter, mage, cleric or ranger, set
-- with --set on the command line) plays every seed with that class instead, as the figures of each
-- class family are measured.
function handWalk.newcomer(name)
	local CLASSES = { [0] = { id = 2, name = 'fighter' }, [1] = { id = 1, name = 'mage', spell = 'Magic Bolt' },
		[2] = { id = 3, name = 'cleric' }, [3] = { id = 12, name = 'ranger' } }
	local seed = Vantorix_RandomSeed()
	local class = CLASSES[(seed or 0) % 4]
	local wanted = options ~= nil and options['Fight Case'] ~= nil and options['Fight Case']['Class'] or nil
	if wanted ~= nil then
		class = nil
		for _, c in pairs(CLASSES) do
			if c.name == wanted then class = c end
		end
		check(class ~= nil, 'no class family "' .. tostring(wanted) .. '" to play (fighter, mage, cleric or ranger)')
	end
	-- A mage opens her fights with the bolt creation has her memorise.
	handWalk.openingSpell = class.spell
	local create = handWalk.creation(handWalk.creationPanels(name, { class = class.id, difficulty = 'CHARGEN_DIFFICULTY_3' }))
	local phase = 'start'
	return seed, class, function(frames)
		check(frames < 2400, string.format('still in the %s phase after %d frames (menus: %s)', phase, frames,
			handWalk.stackText()))
		if phase == 'start' then
			check(seed ~= nil, 'the game names no random seed')
			if handWalk.shown('START') and handWalk.clickable('START', 'START_NEW_GAME_BUTTON') then
				handWalk.click('START', 'START_NEW_GAME_BUTTON')
				phase = 'create'
			end
			return nil
		end
		if phase == 'create' then
			if create(frames) then phase = 'village' end
			return nil
		end
		-- The village: the new character leads, and the hero has joined her.
		local party = handWalk.partyInVillage()
		if party == nil or #party.portraits < 2 then return nil end
		check(tonumber(Vantorix_GlobalVariable('GameDifficulty')) == 3, 'the difficulty is '
			.. tostring(Vantorix_GlobalVariable('GameDifficulty')) .. ', not Normal')
		return party
	end
end
-- A seeded fight case's start state, arranged by the hook and no player's input: every member of
-- the party (party, a Vantorix_Party table) leaves for that area's way in at point ('[x.y]'), as
-- the road there would bring it (a script action, LeaveAreaLUA, for each member). Gives the
-- function, asked each frame with the frame count, that answers true once every member stands in
-- the area and the world shows it, and fails the run if the party has not come within 600 frames.
function handWalk.sendPartyTo(party, area, point)
	for _, member in ipairs(party.portraits) do
		check(Vantorix_CreatureAction(member.name, 'LeaveAreaLUA("' .. area .. '","",' .. point .. ',4)', true) == true,
			member.name .. ' was not sent to ' .. area)
	end
	local sentAt = nil
	return function(frames)
		sentAt = sentAt or frames
		check(frames < sentAt + 600, string.format('the party did not arrive in %s (it shows %s)', area,
			tostring(Vantorix_VisibleArea())))
		if Vantorix_VisibleArea() ~= area or not e2e.worldShown() then return false end
		local now = Vantorix_Party()
		if now == nil or #now.portraits == 0 then return false end
		for _, member in ipairs(now.portraits) do
			if member.area ~= area then return false end
		end
		return true
	end
end
-- The party in the village, once it is there: its first member the protagonist, standing there.
-- Answers the party table (Vantorix_Party) and the first member's hit points, nil before.
function handWalk.partyInVillage()
	-- Not while a screen of the new game's start (creation, the party, the difficulty) is still up.
	for _, menu in ipairs({ 'CHARGEN', 'IMPORTPARTY', 'CHARGEN_DIFFICULTY' }) do
		if handWalk.shown(menu) then return nil end
	end
	if Vantorix_VisibleArea() ~= 'VILLAGE' then return nil end
	local party = Vantorix_Party()
	if party == nil or #party.portraits < 1 then return nil end
	local first = party.portraits[1]
	check(first.protagonist == true, 'the party\'s first member is not the protagonist')
	check(first.area == 'VILLAGE', 'the protagonist stands in ' .. tostring(first.area))
	local hp = first.name ~= nil and first.name ~= '' and Vantorix_CreatureHitPoints(first.name) or nil
	return party, hp
end
-- A click of the button (1 left, 3 right, left when nil) at an interface point, the pointer
-- moved there first.
function handWalk.clickAt(x, y, button)
	check(Vantorix_PostMouseEvent('move', x, y), string.format('the move to %d, %d was not queued', x, y))
	check(Vantorix_PostMouseEvent('press', x, y, button), string.format('the press at %d, %d was not queued', x, y))
	check(Vantorix_PostMouseEvent('release', x, y, button), string.format('the release at %d, %d was not queued', x, y))
end
-- The text a named item of the stacked menus shows (Vantorix_ItemRect), nil when none is shown.
function handWalk.shownText(name)
	local x, _, _, _, _, text = Vantorix_ItemRect(name)
	if x == nil then return nil end
	return text or ''
end
-- A step that points at a place of the world (where answers the interface point, nil while the
-- view does not show it), lets the pointer rest there a few frames, as a player's hand does, so
-- that the area's next updates find what is under it, then clicks; done is the step's own.
function handWalk.pointAndClick(name, frames, where, done)
	local clickedAt = nil
	return { name = name, frames = frames,
		start = function()
			clickedAt = nil
			local x, y = where()
			check(x ~= nil, name .. ': the place is not in view')
			check(Vantorix_PostMouseEvent('move', x, y), 'the move was not queued')
		end,
		done = function(now, since)
			if clickedAt == nil and now - since > 5 then
				local x, y = where()
				check(x ~= nil, name .. ': the place went out of view')
				handWalk.clickAt(x, y)
				clickedAt = now
			end
			return clickedAt ~= nil and done(now, since)
		end }
end
-- The harness's step runner, under the name the by-hand cases call it by.
handWalk.steps = e2e.steps

-- The road's east end, the village's edge to the world map (sample/areas/VILLAGE.are.txt).
handWalk.EDGE = { x = 1000, y = 248 }

-- Where the world map shows an area: its hit rectangle's middle moved by the map's view, in the
-- map item's place on screen, and the map's entry of the area (nil while the map does not show it).
function handWalk.mapPoint(name)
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

-- The step that holds the right arrow key until the road's east end is well inside the view, or
-- the view stops at the village's edge.
function handWalk.scrollToRoadEnd()
	local lastX = nil
	return { name = 'the right arrow key scrolls the view to the road\'s end', frames = 600,
		start = function()
			lastX = nil
			check(Vantorix_PostKeyEvent('press', 'Right'), 'the press of Right was not queued')
		end,
		done = function()
			local x = Vantorix_ScreenPoint(handWalk.EDGE.x, handWalk.EDGE.y)
			local stopped = x ~= nil and x == lastX
			lastX = x
			if x == nil or (x > 900 and not stopped) then return false end
			check(Vantorix_PostKeyEvent('release', 'Right'), 'the release of Right was not queued')
			return true
		end }
end

-- The step on the open world map (at most limit frames): a click on the area's place (which the map must show, not
-- hidden), then Travel; travelled(), when given, is told as Travel is clicked. Done once arrived().
function handWalk.travelTo(name, limit, arrived, travelled)
	local picked, clicked = false, false
	return { name = name .. ' picked on the world map, and Travel', frames = limit,
		start = function() picked, clicked = false, false end,
		done = function(frames, since)
			if frames - since < 5 then return false end
			if not picked then
				local x, y, area = handWalk.mapPoint(name)
				check(x ~= nil, 'the world map does not show ' .. name)
				check(area.flags % 2 == 1, name .. ' is hidden on the map (flags ' .. area.flags .. ')')
				handWalk.clickAt(x, y)
				picked = true
				return false
			end
			if not clicked then
				if not handWalk.clickable('WORLD_MAP', 'WORLD_MAP_TRAVEL_BUTTON') then return false end
				handWalk.click('WORLD_MAP', 'WORLD_MAP_TRAVEL_BUTTON')
				if travelled ~= nil then travelled() end
				clicked = true
				return false
			end
			return arrived()
		end }
end

-- The spell the protagonist opens each fight with while she has it memorised, by the name her action
-- bar's tooltip gives it: handWalk.newcomer sets it for a mage (her bolt), nil for the classes that
-- open with their blades.
handWalk.openingSpell = nil

-- The action bar's button whose tooltip holds text and that takes a click, as WORLD_ACTIONBAR's
-- item name, or nil.
local function barButton(text)
	local bar = Vantorix_ActionBar()
	if bar == nil then return nil end
	for index, button in ipairs(bar.buttons) do
		if button.enabled and (button.tooltip or ''):find(text, 1, true) then return 'WORLD_ACTIONBAR_' .. (index - 1) end
	end
	return nil
end

-- The opening cast of a fight as a player casts it: a click on the protagonist's portrait selects
-- her alone, the bar's Cast a spell button opens her memorised spells, a click on the spell and
-- one on the foe (the pointer rested on it, following it as it runs) cast it; once the message log
-- says she casts it, the select-all key selects the whole party again. Gives the function asked
-- each frame with the frame count and the foe aimed at (a Vantorix_AreaCreatures entry, read
-- afresh each frame), which answers true once the cast is over or the bar offers her no such spell
-- (none left memorised: the fight goes on by blades alone). A step the game does not take fails.
local function openingCast(shownName, spell)
	local phase, since, aim, lastLine, clicked = 'select', nil, nil, nil, nil
	local function log() return Vantorix_MessageLog() or {} end
	return function(frames, foe)
		since = since or frames
		check(frames < since + 240, string.format('the opening cast of %s stayed at its %s step (selected: %s; menus: %s)',
			spell, phase, table.concat(Vantorix_Selection() or {}, ' '), handWalk.stackText()))
		if phase == 'select' then
			handWalk.click('PORTRAITS', 'PORTRAIT_0')
			phase, clicked = 'alone', frames
			return false
		end
		if phase == 'alone' then
			local selection = Vantorix_Selection() or {}
			if #selection ~= 1 or selection[1] ~= 0 then
				-- A click the world did not take (it came as another order still ran) is given again.
				if frames > clicked + 20 then phase = 'select' end
				return false
			end
			local cast = barButton('Cast a spell')
			if cast == nil then phase = 'regroup' return false end
			handWalk.click('WORLD_ACTIONBAR', cast)
			phase = 'list'
			return false
		end
		if phase == 'list' then
			local button = barButton(spell)
			if button == nil then
				-- Nothing of it left memorised: the bar's list holds no such spell.
				if frames > since + 30 then phase = 'regroup' end
				return false
			end
			local lines = log()
			lastLine = lines[#lines]
			handWalk.click('WORLD_ACTIONBAR', button)
			phase, aim = 'aim', frames
			return false
		end
		if phase == 'aim' then
			local x, y = Vantorix_ScreenPoint(foe.x, foe.y)
			if x ~= nil then
				if frames >= aim + 5 then
					handWalk.clickAt(x, y)
					phase, aim = 'casting', frames
				else
					check(Vantorix_PostMouseEvent('move', x, y), 'the move was not queued')
				end
			end
			return false
		end
		if phase == 'casting' then
			local lines, from = log(), 1
			for index = #lines, 1, -1 do
				if lines[index] == lastLine then from = index + 1 break end
			end
			local cast = false
			for index = from, #lines do
				if lines[index]:find(shownName .. ': Casts ' .. spell, 1, true) then cast = true end
			end
			if not cast then
				-- A cast the game did not take up (the foe out of her sight in the dark, say): she
				-- fights on with her blade, as a player does whose pointer shows no target.
				if frames < aim + 60 then return false end
				print(string.format('e2e: %s\'s %s at %s did not start: she fights on with her blade', shownName, spell,
					foe.name))
				-- Escape takes the spell off the pointer, which would cast it at the next click.
				e2e.key('Escape')
			end
			phase = 'regroup'
			return false
		end
		local living = 0
		for _, member in ipairs(Vantorix_Party().portraits) do
			if (Vantorix_CreatureHitPoints(member.name) or 0) > 0 then living = living + 1 end
		end
		if #(Vantorix_Selection() or {}) == living then return true end
		if phase == 'regroup' then
			e2e.key('0')
			phase, clicked = 'regrouped', frames
		elseif frames > clicked + 20 then
			phase = 'regroup'
		end
		return false
	end
end

-- A fight by clicks, as a player fights: the members selected are sent at the nearest foe in sight
-- of those script names standing by a click on it (the pointer rested on it first, following it
-- as it runs), and again once it falls, or once a member has stood idle a while (an order given
-- again while a member swings would start her round over, so a member at her attack is left to
-- it), until none stands. A protagonist with an opening spell (handWalk.openingSpell) casts it
-- first at the nearest foe in sight, as the fight begins. The step fails as soon as the
-- protagonist (leader, the creature's name or handle; shownName in the failure) has fallen, unless
-- mayFall: then the clicks end with the one who gave them and the step waits for the rest of the
-- party to end the fight.
function handWalk.fight(leader, shownName, title, foes, mayFall)
	local STATE_DEAD, ACTION_ATTACK = 0x800, 3
	local target, at, count, idleSince = nil, nil, nil, nil
	local opening = handWalk.openingSpell ~= nil and openingCast(shownName, handWalk.openingSpell) or nil
	local aimed = nil
	return { name = title .. ' fought by clicks on them until none stands', frames = 3000,
		done = function(frames)
			local standing, members = {}, {}
			local inParty = {}
			for _, member in ipairs(Vantorix_Party().portraits) do inParty[member.name] = true end
			for _, c in ipairs(Vantorix_AreaCreatures() or {}) do
				if foes[c.name] and bit32.band(c.state, STATE_DEAD) == 0 then standing[#standing + 1] = c end
				if inParty[c.name] and c.hp > 0 and bit32.band(c.state, STATE_DEAD) == 0 then members[#members + 1] = c end
			end
			local fallen = Vantorix_CreatureHitPoints(leader) == nil or Vantorix_CreatureHitPoints(leader) <= 0
			if fallen and mayFall and #standing > 0 then return false end
			if fallen and not mayFall then
				-- How the fight went, for whoever reads the failure: the log's lines and where each stood.
				for _, line in ipairs(Vantorix_MessageLog() or {}) do print('e2e:   log: ' .. line) end
				for _, c in ipairs(Vantorix_AreaCreatures() or {}) do
					print(string.format('e2e:   %s at %d, %d: %d hit points, state %x, action %d on %d', c.name, c.x, c.y,
						c.hp, c.state, c.action, c.actionTarget))
				end
				check(false, shownName .. ' fell to ' .. title)
			end
			if #standing == 0 then
				print(string.format('e2e: %s lie dead at frame %d; %s has %d hit points', title, frames, shownName,
					Vantorix_CreatureHitPoints(leader) or 0))
				return true
			end
			if opening ~= nil then
				-- The nearest foe in sight of her is the one she casts at; none in sight yet, none.
				local her = Vantorix_Party().portraits[1]
				local nearest = nil
				for _, c in ipairs(standing) do
					if aimed ~= nil and c.id == aimed.id then nearest = c break end
					if c.seen == 1 and her ~= nil and (nearest == nil or (c.x - her.x) ^ 2 + (c.y - her.y) ^ 2 <
						(nearest.x - her.x) ^ 2 + (nearest.y - her.y) ^ 2) then
						nearest = c
					end
				end
				if nearest == nil then
					if aimed == nil then opening = nil end
				else
					aimed = nearest
					if opening(frames, nearest) then opening = nil end
					return false
				end
			end
			-- The foe runs about: the pointer follows where it stands now, and the click lands there.
			if at ~= nil and frames <= at + 5 then
				for _, c in ipairs(standing) do
					if c.id == target.id then target = c end
				end
				local x, y = Vantorix_ScreenPoint(target.x, target.y)
				if x ~= nil then
					if frames == at + 5 then
						handWalk.clickAt(x, y)
					else
						check(Vantorix_PostMouseEvent('move', x, y), 'the move was not queued')
					end
				end
			end
			local idle = false
			for _, c in ipairs(members) do
				if c.action ~= ACTION_ATTACK then idle = true end
			end
			if not idle then idleSince = nil elseif idleSince == nil then idleSince = frames end
			if at == nil or #standing ~= count or (frames > at + 30 and idleSince ~= nil and frames > idleSince + 30) then
				-- A player clicks the foe she sees: one out of sight (a beetle still buried) only once
				-- none is in sight, where she last saw it.
				local party = Vantorix_Party().portraits[1]
				table.sort(standing, function(a, b)
					if a.seen ~= b.seen then return a.seen == 1 end
					return (a.x - party.x) ^ 2 + (a.y - party.y) ^ 2 < (b.x - party.x) ^ 2 + (b.y - party.y) ^ 2
				end)
				target, at, count, idleSince = standing[1], frames, #standing, nil
				local x, y = Vantorix_ScreenPoint(target.x, target.y)
				if x ~= nil then check(Vantorix_PostMouseEvent('move', x, y), 'the move was not queued') end
			end
			return false
		end }
end

-- The step that opens the named door by a click on it, as a player clicks it again when the one
-- she sent stands idle before it still closed (a click the world did not take, or one that went
-- to the ground beside it): done once it is open.
function handWalk.openDoor(title, name)
	local clickedAt, movedAt = nil, nil
	return { name = title, frames = 900,
		done = function(frames)
			if (Vantorix_DoorState(name)) == true then return true end
			local busy = false
			for _, c in ipairs(Vantorix_AreaCreatures() or {}) do
				for _, member in ipairs(Vantorix_Party().portraits) do
					if c.x == member.x and c.y == member.y and c.action ~= 0 then busy = true end
				end
			end
			if movedAt == nil and (clickedAt == nil or (not busy and frames > clickedAt + 60)) then
				local x, y = handWalk.objectPoint(name)()
				check(x ~= nil, title .. ': the door is not in view')
				check(Vantorix_PostMouseEvent('move', x, y), 'the move was not queued')
				movedAt = frames
			elseif movedAt ~= nil and frames > movedAt + 5 then
				local x, y = handWalk.objectPoint(name)()
				check(x ~= nil, title .. ': the door went out of view')
				handWalk.clickAt(x, y)
				clickedAt, movedAt = frames, nil
			end
			return false
		end }
end

-- The step that selects the protagonist alone by a click on her portrait (the first), given again
-- while the world has not taken it: done once the selection holds her alone.
function handWalk.selectAlone()
	local clicked = nil
	return { name = 'a click on her portrait selects the protagonist alone', frames = 120,
		done = function(frames)
			local selection = Vantorix_Selection() or {}
			if #selection == 1 and selection[1] == 0 then return true end
			if clicked == nil or frames > clicked + 20 then
				handWalk.click('PORTRAITS', 'PORTRAIT_0')
				clicked = frames
			end
			return false
		end }
end

-- The step that selects every living member of the party by the select-all key, as a player
-- sends the whole party into a fight: done once the selection holds them all (one the fights
-- killed cannot be selected).
function handWalk.selectAll()
	return { name = 'the select-all key selects the whole party', frames = 60,
		start = function() e2e.key('0') end,
		done = function()
			local living = 0
			for _, member in ipairs(Vantorix_Party().portraits) do
				if (Vantorix_CreatureHitPoints(member.name) or 0) > 0 then living = living + 1 end
			end
			return living > 0 and #(Vantorix_Selection() or {}) == living
		end }
end

-- The step on the open world map (at most limit frames) that picks the area by a click on its
-- picture, as a player clicks a place she sees, not on the mark in its middle: the frame kept, a
-- point of the picture (a pixel isPicture(r, g, b) accepts, unlike the parchment around it) 14 to
-- 22 pixels from the area's place on the map, clear of the mark; then Travel, which the click must
-- have offered. Done once arrived().
function handWalk.travelByPicture(name, limit, isPicture, arrived)
	local keptAt, pickedAt, point, travelled = nil, nil, nil, false
	local function place()
		local map = Vantorix_WorldMapAreas()
		local item = Vantorix_MenuItemRect('WORLD_MAP', 'WORLD_MAP_MAP')
		if map == nil or item == nil or not map.shown then return nil end
		for _, area in ipairs(map.areas) do
			if area.name == name then
				return item.x + area.position.x - map.view.x, item.y + area.position.y - map.view.y
			end
		end
		return nil
	end
	return { name = name .. ' picked by a click on its picture on the world map, and Travel', frames = limit,
		start = function() keptAt, pickedAt, point, travelled = nil, nil, nil, false end,
		done = function(frames, since)
			if frames - since < 5 then return false end
			if keptAt == nil then
				Vantorix_CaptureFrame()
				keptAt = frames
				return false
			end
			if pickedAt == nil then
				if frames < keptAt + 2 then return false end
				local x, y = place()
				check(x ~= nil, 'the world map does not show ' .. name)
				for _, distance in ipairs({ 14, 18, 22 }) do
					for _, d in ipairs({ { -1, -1 }, { 1, -1 }, { -1, 1 }, { 1, 1 }, { 0, -1 }, { -1, 0 }, { 1, 0 } }) do
						local px, py = x + d[1] * distance, y + d[2] * distance
						local r, g, b = Vantorix_ReadPixel(px, py)
						if point == nil and r ~= nil and isPicture(r, g, b) then point = { x = px, y = py } end
					end
				end
				check(point ~= nil, 'no picture of ' .. name .. ' is drawn around its place at ' .. x .. ', ' .. y)
				handWalk.clickAt(point.x, point.y)
				pickedAt = frames
				return false
			end
			if not travelled then
				if not handWalk.clickable('WORLD_MAP', 'WORLD_MAP_TRAVEL_BUTTON') then
					check(frames < pickedAt + 30, string.format('a click on the picture of %s at %d, %d leaves Travel grey',
						name, point.x, point.y))
					return false
				end
				handWalk.click('WORLD_MAP', 'WORLD_MAP_TRAVEL_BUTTON')
				travelled = true
				return false
			end
			return arrived()
		end }
end

-- Whether the world shows the area with the party's first member standing in it.
function handWalk.partyIn(area)
	if Vantorix_VisibleArea() ~= area or not e2e.worldShown() then return false end
	local party = Vantorix_Party()
	return party ~= nil and #party.portraits > 0 and party.portraits[1].area == area
end

-- The road from the village to the woods as a player takes it: the right arrow key scrolls the
-- view to the road's east end, whose click opens the world map, where a click on the woods' picture
-- (where their trees are drawn, greener than the parchment around them, not on the mark in its
-- middle) and Travel take the party there. A list of steps for handWalk.steps.
function handWalk.roadToWoods()
	return { handWalk.scrollToRoadEnd(),
		handWalk.pointAndClick('a click on the road\'s east end opens the world map', 1500,
			function() return Vantorix_ScreenPoint(handWalk.EDGE.x, handWalk.EDGE.y) end,
			function() return Vantorix_WorldMapShown() == true and Vantorix_IsMenuOnStack('WORLD_MAP') == 1 end),
		handWalk.travelByPicture('WOODS', 300, function(r, g, b) return g > r + 16 and g > b + 16 end,
			function() return handWalk.partyIn('WOODS') end) }
end

-- A click on a named object of the area (a door, a container, a region) where it is drawn.
function handWalk.objectPoint(name)
	return function()
		local x, y, shown = Vantorix_ObjectScreenPoint(name)
		if not shown then return nil end
		return x, y
	end
end
-- The arrow keys held, as a player scrolls the view, until the named object (a creature, a
-- door, a container, a region) stands well inside it, or the view stops at the area's edge.
function handWalk.scrollTo(title, name)
	local held, last, still, released = {}, nil, 0, false
	local function release()
		for _, key in ipairs(held) do check(Vantorix_PostKeyEvent('release', key), 'the release was not queued') end
		held = {}
	end
	return { name = 'the arrow keys scroll the view to ' .. title, frames = 900,
		done = function()
			local x, y, shown = Vantorix_ObjectScreenPoint(name)
			check(x ~= nil, title .. ' is not in this area')
			-- Once the keys are up the view may glide on a little: the step waits until it rests.
			if released then
				local moved = last.x ~= x or last.y ~= y
				still = moved and 0 or still + 1
				last = { x = x, y = y }
				return still >= 3
			end
			local wanted = {}
			if x < 150 then wanted[#wanted + 1] = 'Left' elseif x > 870 then wanted[#wanted + 1] = 'Right' end
			if y < 100 then wanted[#wanted + 1] = 'Up' elseif y > 520 then wanted[#wanted + 1] = 'Down' end
			if #held == 0 then
				if #wanted == 0 then return true end
				for _, key in ipairs(wanted) do check(Vantorix_PostKeyEvent('press', key), 'the press was not queued') end
				held, last, still = wanted, nil, 0
				return false
			end
			local moved = last == nil or last.x ~= x or last.y ~= y
			still = moved and 0 or still + 1
			last = { x = x, y = y }
			if #wanted == 0 or still >= 10 then
				release()
				check(shown, title .. ' stays out of view at the area\'s edge')
				released, still = true, 0
			end
			return false
		end }
end

-- The lists of steps one after the other, as one list.
function handWalk.joined(...)
	local all = {}
	for _, steps in ipairs({ ... }) do
		for _, step in ipairs(steps) do all[#all + 1] = step end
	end
	return all
end

-- The living wounded members of the party (name, hit points and most), and every member so read.
function handWalk.wounded()
	local all, hurt = {}, {}
	for _, member in ipairs(Vantorix_Party().portraits) do
		local hp, most = Vantorix_CreatureHitPoints(member.name), Vantorix_CreatureStat(member.name, 1)
		all[#all + 1] = { name = member.name, hp = hp, most = most }
		-- A rest does not raise the fallen: only the living wounded must heal.
		if hp ~= nil and hp > 0 and hp < most then hurt[#hurt + 1] = all[#all] end
	end
	return hurt, all
end

-- The rest key rests the party in that area until its wounded are healed, as the rest button's
-- tooltip says (the sample's options rest until healed): the clock moves on by eight hours or
-- more, every member wounded as the party lay down is whole again and nobody loses a hit point.
-- The step is taken where a member is wounded (the walk knows it: a trap's burn, say) and fails
-- where nobody is, for then a rest mends nothing the step could see. The key is pressed once the game would let
-- the party rest (not while a fight is recent: Vantorix_CanRest, read through the hook), and only
-- once; the wounded are read again as it is pressed, for a foe still about may strike meanwhile.
-- A dream on the way shows on the chapter screen, which its Done closes. leader is the
-- protagonist's creature name, shownName the name the failures give her. goOn, when given, is
-- asked each frame until the key is pressed: a text it answers (why the party does not rest after
-- all) ends the step there, unrested.
function handWalk.rest(area, leader, shownName, goOn)
	local TIME_RESTING = 36000
	local from, before, wounded, dream = nil, nil, nil, false
	local asked = false
	local function on(menu) return Vantorix_IsMenuOnStack(menu) == 1 end
	local function partyIn()
		if Vantorix_VisibleArea() ~= area or not e2e.worldShown() then return false end
		local party = Vantorix_Party()
		return party ~= nil and #party.portraits > 0 and party.portraits[1].area == area
	end
	return { name = 'the rest key rests the party in the ' .. area .. ' and heals its wounded', frames = 1800,
		start = function()
			from, dream, asked = Vantorix_WorldTime(), false, false
			wounded, before = handWalk.wounded()
			check(#wounded > 0, string.format('nobody is wounded in the %s: a rest there heals nobody', area))
		end,
		done = function(frames)
			local function label(member) return member.name == leader and shownName or member.name end
			-- A foe still about may fell her while the party waits to lie down.
			check((Vantorix_CreatureHitPoints(leader) or 0) > 0, shownName .. ' fell to a foe before the rest')
			check(not on('POPUP_INFO'), 'the rest was refused: ' .. tostring(Vantorix_LuaValue('TEXT_popup_info')))
			if on('CHAPTER') then
				if handWalk.clickable('CHAPTER', 'CHAPTER_DONE') and frames % 10 == 0 then
					dream = true
					handWalk.click('CHAPTER', 'CHAPTER_DONE')
				end
				return false
			end
			-- Just after a fight the party may not rest yet: the player presses the rest key once the
			-- game would let the party rest (read through the hook), and only once.
			if not asked then
				local why = goOn ~= nil and goOn() or nil
				if why ~= nil then
					print(string.format('e2e: the party in the %s goes on without a rest: %s', area, why))
					return true
				end
				if Vantorix_CanRest(false) ~= true then return false end
				-- The party as it lies down: what the rest must not take and whom it must heal.
				asked = true
				from = Vantorix_WorldTime()
				wounded, before = handWalk.wounded()
				check(#wounded > 0, string.format('nobody is wounded as the party lies down in the %s', area))
				-- What the rest button's tooltip promises is what the rest must do.
				local tip = Vantorix_LuaValue('restTip()') or ''
				check(tip:find('until healed', 1, true) ~= nil, 'the rest button\'s tooltip reads "' .. tip .. '"')
				e2e.key('Z')
				return false
			end
			if Vantorix_WorldTime() - from < TIME_RESTING - 1 or not partyIn() then return false end
			for _, member in ipairs(before) do
				-- The fallen stay as they lay.
				if (member.hp or 0) > 0 then
					local now = Vantorix_CreatureHitPoints(member.name)
					check(now ~= nil and now >= member.hp, string.format('%s has %s hit points after the rest, %d before',
						label(member), tostring(now), member.hp))
				end
			end
			local healed = {}
			-- The rest button's word: the party rests until healed.
			for _, member in ipairs(wounded) do
				local now = Vantorix_CreatureHitPoints(member.name)
				check(now == member.most, string.format('%s has %s of %d hit points after the rest, %d before', label(member),
					tostring(now), member.most, member.hp))
				healed[#healed + 1] = string.format('%s from %d to %d', label(member), member.hp, now)
			end
			print(string.format('e2e: the rest in the %s took %d ticks and healed %s%s', area, Vantorix_WorldTime() - from,
				table.concat(healed, ', '), dream and ', a dream closed' or ''))
			return true
		end }
end

-- A player's choice between fights: where the last one left a member wounded the party rests
-- (handWalk.rest, with all its checks), and where nobody is wounded it goes on at once and the
-- walk says so; foes in sight (the game refuses the rest for them, as the message log would say,
-- or the next foes of those script names, ahead, stand in the party's sight) are fought first, not
-- waited out, so the party goes on then too. This step tests nothing of the rest itself; the walks
-- that rest by it also take handWalk.rest where a member is surely wounded.
function handWalk.restIfWounded(area, leader, shownName, ahead)
	-- The string reference of the rest's refusal while enemies are near.
	local REST_REFUSED_ENEMIES = 0xF00375
	local STATE_DEAD = 0x800
	local rest = handWalk.rest(area, leader, shownName, function()
		local can, why = Vantorix_CanRest(false)
		if can ~= true and why == REST_REFUSED_ENEMIES then return 'foes are in sight' end
		for _, c in ipairs(Vantorix_AreaCreatures() or {}) do
			if ahead ~= nil and ahead[c.name] and c.seen == 1 and bit32.band(c.state, STATE_DEAD) == 0 then
				return c.name .. ' stands in sight'
			end
		end
		return nil
	end)
	local resting = false
	return { name = 'the party rests in the ' .. area .. ' if a member is wounded', frames = rest.frames,
		start = function(frames)
			resting = #handWalk.wounded() > 0
			if resting then rest.start(frames) end
		end,
		done = function(frames, since)
			if resting then return rest.done(frames, since) end
			print(string.format('e2e: nobody is wounded in the %s: the party goes on without a rest', area))
			return true
		end }
end

-- The barrow's fights from the party's arrival at its way in, as the adventure plays them (leader
-- the protagonist's creature name, shownName the name the failures give her): a party the road
-- left wounded rests at the way in if no foe is in sight there; the whole party, selected by the select-all key, is sent at
-- the skeleton guard of the entrance hall and then at the two bandits in its far corners; it
-- walks to the hall's east wall, where it notices the hidden door, opens it by a click, and fights
-- the bandit mage of the inner chamber, one fight after the other as a player goes on through a
-- hall whose foes strike for a point or two.
function handWalk.barrowFights(leader, shownName)
	local FLAG_FOUND = 0x100
	local objectPoint, scrollTo = handWalk.objectPoint, handWalk.scrollTo
	local function fightStep(title, foes) return handWalk.fight(leader, shownName, title, foes) end
	return {
		-- Wounded on the road, the party rests at the way in first, unless the guards are in sight.
		handWalk.restIfWounded('BARROW', leader, shownName),
		handWalk.selectAll(),
		-- The skeleton guard comes at the party, then the two bandits in the hall's far corners; a
		-- fight that left a member wounded is rested off before the next where no foe is in sight.
		fightStep('the skeleton guard', { SkeletonGuard = true }),
		handWalk.restIfWounded('BARROW', leader, shownName, { Bandit = true }),
		handWalk.selectAll(),
		fightStep('the bandits', { Bandit = true }),
		handWalk.restIfWounded('BARROW', leader, shownName, { BanditMage = true }),
		handWalk.selectAll(),
		-- The hall's east wall hides a door: the party walks up to it and notices it as it passes.
		scrollTo('the hall\'s east wall', 'Hidden'),
		handWalk.pointAndClick('a walk to the hall\'s east wall finds the hidden door', 900,
			function() return Vantorix_ScreenPoint(240, 160) end,
			function()
				local _, _, flags = Vantorix_DoorState('Hidden')
				return flags ~= nil and bit32.band(flags, FLAG_FOUND) ~= 0
			end),
		-- She opens it alone: a door's use goes to every member selected, and the second would close
		-- what the first opened.
		handWalk.selectAlone(),
		handWalk.openDoor('a click on the found door opens it', 'Hidden'),
		handWalk.selectAll(),
		-- The bandit mage of the inner chamber.
		fightStep('the bandit mage', { BanditMage = true }),
	}
end

-- The adventure from the village on, once the party stands there: the elder's quest, the
-- journal, the shop's potion, the area map and the world map seen from it, the world map to the
-- woods, the fights there, the gate, the barrow and its lantern, the way back, a rest, and the
-- lantern handed to the elder, which ends the chapter on its text screen. Each step posts input at a place
-- read from the screen (a menu item's or a list row's rectangle, an object's or an area point's
-- place in the view, an area's place on the world map) and waits for what a player would see.
-- leader is the protagonist's creature name, shownName the name the failures give her.
function handWalk.adventure(leader, shownName)
	local clickable, click = handWalk.clickable, handWalk.click
	local function on(menu) return Vantorix_IsMenuOnStack(menu) == 1 end
	local function global(name) return Vantorix_GlobalVariable(name) or 0 end
	local function worldShown()
		return on('WORLD_ACTIONBAR') and on('PORTRAITS') and Vantorix_LuaValue('rawequal(e:GetActiveEngine(), worldScreen)') == 'true'
	end
	local function carried(item)
		local n = 0
		for _, member in ipairs(Vantorix_Party().portraits) do
			for _, name in pairs(Vantorix_CreatureItems(member.name) or {}) do
				if name == item then n = n + 1 end
			end
		end
		return n
	end
	local function partyIn(area)
		if Vantorix_VisibleArea() ~= area or not worldShown() then return false end
		local party = Vantorix_Party()
		return party ~= nil and #party.portraits > 0 and party.portraits[1].area == area
	end
	-- Whether the party sees the creature of that script name: only then is it drawn and picked.
	local function seen(name)
		for _, c in ipairs(Vantorix_AreaCreatures() or {}) do
			if c.name == name then return c.seen == 1 end
		end
		return false
	end
	local function activeIs(screen) return Vantorix_LuaValue('rawequal(e:GetActiveEngine(), ' .. screen .. ')') == 'true' end

	-- The journal's rows as its list holds them (the table quests the game fills), and the row of
	-- the quest of that string reference with the state the list shows beside it (1 open, 2 done).
	local QUEST, QUEST_OPEN = 1004, 1
	local function journalRowOf(strref)
		local rows = tonumber(Vantorix_LuaValue('#(quests or {})')) or 0
		for row = 1, rows do
			if tonumber(Vantorix_LuaValue('quests[' .. row .. '].strref')) == strref then
				return row, tonumber(Vantorix_LuaValue('quests[' .. row .. '].type'))
			end
		end
		return nil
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

	local mapPoint, EDGE = handWalk.mapPoint, handWalk.EDGE
	local POTION = 'POTHEAL'
	local function fightStep(title, foes) return handWalk.fight(leader, shownName, title, foes) end
	local objectPoint, scrollTo = handWalk.objectPoint, handWalk.scrollTo
	-- The action bar's attack: the group's Attack button, or for one member the weapon button
	-- after Talk (its tooltip names the weapon), as the bar shows them now (Vantorix_ActionBar).
	local function attackButton()
		local bar = Vantorix_ActionBar()
		if bar == nil then return nil end
		for index, button in ipairs(bar.buttons) do
			if (button.tooltip or ''):find('Attack', 1, true) then return 'WORLD_ACTIONBAR_' .. (index - 1) end
		end
		local talk = bar.buttons[1] and bar.buttons[1].tooltip or ''
		local weapon = bar.buttons[2] and bar.buttons[2].tooltip or ''
		if talk:find('Talk', 1, true) and weapon:match('^F2 : %S') then return 'WORLD_ACTIONBAR_1' end
		return nil
	end
	local LANTERN, LANTERN_NAME = 'LANTERN', 'Well-Lantern'
	local bashAt, lanternRow = nil, nil
	local goldBefore, potionsBefore, bought = nil, nil, false
	local elderTalk, traderTalk = converse({ ['ELDERD 0'] = 'I will bring it back' }), converse({})
	local lanternTalk, chapterShown = converse({ ['ELDERD 2'] = 'Here it is' }), false
	-- The village's square, where the party began (sample/areas/VILLAGE.are.txt), in sight of the elder.
	local SQUARE = { x = 400, y = 248 }
	return handWalk.joined({
		handWalk.pointAndClick('a click on the elder starts his conversation', 600,
			function() return Vantorix_ScreenPoint('Elder') end, function() return on('WORLD_DIALOG') end),
		{ name = 'her reply takes the elder\'s quest and his key', frames = 900,
			done = function(frames)
				elderTalk(frames)
				return Vantorix_Dialog() == nil and global('SampleQuest') == 1 and carried('GATEKEY') == 1 and worldShown()
			end },
		-- The journal key: the journal opens over the world (a panel the world screen toggles) with the
		-- elder's quest in its list, shown open; its Close button closes it.
		{ name = 'the journal key shows the elder\'s quest open', frames = 120,
			start = function() e2e.key('J') end,
			done = function()
				if not on('JOURNAL') or not activeIs('worldScreen') then return false end
				local row, state = journalRowOf(QUEST)
				check(row ~= nil, 'the journal lists no quest "' .. tostring(Vantorix_FetchString(QUEST)) .. '"')
				check(state == QUEST_OPEN, 'the elder\'s quest stands in the journal as ' .. tostring(state))
				check(clickable('JOURNAL', 'JOURNAL_LIST', row) ~= nil, 'the journal does not show its row ' .. row)
				return true
			end },
		{ name = 'the journal\'s Close closes it', frames = 120,
			start = function() click('JOURNAL', 'JOURNAL_CLOSE_BUTTON') end,
			done = function() return not on('JOURNAL') and worldShown() end },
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
		-- The elder's key is not for sale: the party's list shows it greyed, and a click on it picks
		-- nothing to sell.
		{ name = 'the elder\'s key is shown but a click on it offers nothing to sell', frames = 120,
			start = function()
				local row = storeRow('STORE_GROUP_', 'Gate Key')
				check(row ~= nil, 'the party offers no gate key: ' .. table.concat(storeRows('STORE_GROUP_'), ' | '))
				local r = Vantorix_MenuItemRect('STORE_BUYSELL', 'STORE_GROUP_' .. row)
				check(r ~= nil and r.shown and not r.clickable, 'the gate key\'s row takes a click')
				e2e.click(r.x + math.floor(r.w / 2), r.y + math.floor(r.h / 2))
			end,
			done = function(frames, since)
				if frames - since < 5 then return false end
				check(clickable('STORE_BUYSELL', 'STORE_SELL') == nil, 'the store offers to buy the gate key')
				check(handWalk.shownText('STORE_PAID') == 'To be paid: 0', 'the store would pay for the gate key: ' ..
					tostring(handWalk.shownText('STORE_PAID')))
				return true
			end },
		{ name = 'the store left, the village comes back', frames = 300,
			start = function() click('STORE_CHOOSER', 'STORE_DONE') end,
			done = function() return worldShown() and not on('STORE_BUYSELL') end },
		-- The area map key opens the village's map; its World map button shows the world map for
		-- viewing only (no Travel), with the village on it, whose Done comes back to the area map; the
		-- area map's Done brings the village back.
		{ name = 'the area map key opens the village\'s map', frames = 120,
			start = function() e2e.key('M') end,
			done = function() return on('AREA_MAP') and activeIs('mapScreen') and clickable('AREA_MAP', 'AREA_MAP_WORLD_MAP_BUTTON') end },
		{ name = 'the area map\'s World map button shows the world map', frames = 120,
			start = function() click('AREA_MAP', 'AREA_MAP_WORLD_MAP_BUTTON') end,
			done = function()
				if not on('WORLD_MAP') or not activeIs('worldMapScreen') then return false end
				local map = Vantorix_WorldMapAreas()
				check(map ~= nil and map.shown and not map.travel, 'the world map was not opened for viewing')
				check(not on('AREA_MAP'), 'the area map stays under the world map')
				check(clickable('WORLD_MAP', 'WORLD_MAP_TRAVEL_BUTTON') == nil, 'the viewed world map offers Travel')
				check(mapPoint('VILLAGE') ~= nil, 'the world map does not show the village')
				return true
			end },
		{ name = 'the world map\'s Done comes back to the area map', frames = 120,
			start = function() click('WORLD_MAP', 'WORLD_MAP_DONE_BUTTON') end,
			done = function() return not on('WORLD_MAP') and on('AREA_MAP') and activeIs('mapScreen') end },
		{ name = 'the area map\'s Done brings the village back', frames = 120,
			start = function() click('AREA_MAP', 'AREA_MAP_DONE_BUTTON') end,
			done = function() return not on('AREA_MAP') and worldShown() and partyIn('VILLAGE') end },
		-- The shop stands west, and the view has followed her there: the right arrow key, held, scrolls
		-- it east until the road's end is well inside it or the view stops at the village's edge.
		handWalk.scrollToRoadEnd(),
		handWalk.pointAndClick('a click on the road\'s east end opens the world map', 1500,
			function() return Vantorix_ScreenPoint(EDGE.x, EDGE.y) end,
			function() return Vantorix_WorldMapShown() == true and on('WORLD_MAP') end),
		handWalk.travelTo('WOODS', 300, function() return partyIn('WOODS') end),
		-- The young wolf by the path attacks on sight, and would follow the party home: the whole
		-- party fights it.
		handWalk.selectAll(),
		fightStep('the young wolf', { Wolf = true }),
		-- The palisade's gate: a click on it walks the party there, and the elder's key opens it.
		{ name = 'the gate is shut and locked', frames = 1,
			done = function()
				local open, locked = Vantorix_DoorState('Gate')
				check(open == false and locked == true, 'the gate is not shut and locked')
				return true
			end },
		handWalk.pointAndClick('a click on the gate opens it with the elder\'s key', 1500,
			objectPoint('Gate'),
			function() return (Vantorix_DoorState('Gate')) == true end),
		-- Beyond the open gate the buried beetle rises, and the scout on the path sees the party
		-- and shoots.
		handWalk.selectAll(),
		fightStep('the beetle and the scout', { WoodsBeetle = true, Scout = true }),
		-- The cave's mouth at the path's east end leads into the barrow.
		scrollTo('the cave\'s mouth', 'ToBarrow'),
		-- The way in is where the cave's dark mouth is drawn, not on the ground beside it.
		{ name = 'the cave\'s way in is drawn as its dark mouth', frames = 30,
			start = function() Vantorix_CaptureFrame() end,
			done = function(frames, since)
				if frames < since + 2 then return false end
				local x, y = objectPoint('ToBarrow')()
				check(x ~= nil, 'the cave\'s way in is not in view')
				local dark, seen = 0, {}
				for _, d in ipairs({ { 0, 0 }, { -6, 0 }, { 6, 0 }, { 0, -6 }, { 0, 6 } }) do
					local r, g, b = Vantorix_ReadPixel(x + d[1], y + d[2])
					if r ~= nil and r < 70 and g < 70 and b < 70 then dark = dark + 1 end
					seen[#seen + 1] = string.format('(%s, %s, %s)', tostring(r), tostring(g), tostring(b))
				end
				check(dark >= 3, string.format('the way in at %d, %d is drawn as %s, not as the dark mouth', x, y,
					table.concat(seen, ' ')))
				return true
			end },
		handWalk.pointAndClick('a click on the cave\'s mouth takes the party into the barrow', 1500, objectPoint('ToBarrow'),
			function() return partyIn('BARROW') end),
	}, handWalk.barrowFights(leader, shownName), {
		-- The fire trap before the chest bursts on whoever walks up to it: a wounded party rests first.
		handWalk.restIfWounded('BARROW', leader, shownName),
		-- The lantern's chest is locked: the action bar's attack (the party's Attack button, or one
		-- member's weapon button), then a click on the chest, strikes at its lock, again every few
		-- seconds until it breaks. Whoever walks up to it sets off the fire trap before it.
		scrollTo('the lantern\'s chest', 'LChest'),
		{ name = 'the chest\'s lock broken by Attack and clicks on the chest', frames = 3000,
			start = function()
				local locked, items = Vantorix_ContainerState('LChest')
				check(locked == true and items[1] == LANTERN, 'the lantern is not in the locked chest')
			end,
			done = function(frames)
				if not Vantorix_ContainerState('LChest') then return true end
				if bashAt == nil or frames - bashAt > 150 then
					local attack = attackButton()
					if attack == nil then return false end
					bashAt = frames
					click('WORLD_ACTIONBAR', attack)
				elseif frames == bashAt + 5 then
					local x, y = objectPoint('LChest')()
					check(x ~= nil, 'the chest is not in view')
					check(Vantorix_PostMouseEvent('move', x, y), 'the move was not queued')
				elseif frames == bashAt + 10 then
					local x, y = objectPoint('LChest')()
					handWalk.clickAt(x, y)
				end
				return false
			end },
		-- Every living member: one the fights killed (the dice may fell a companion) cannot be selected.
		handWalk.selectAll(),
		-- Opened, the chest shows what it holds in the container panel; a click on the lantern's
		-- slot takes it.
		-- The one who broke it stands on the chest, where a click would pick him: a click on the floor
		-- before it walks him off, and a click on the chest then opens it. A click the party did not
		-- take (it went to a member standing over that floor, who is then selected alone) is given
		-- again with the whole party selected, a little further off.
		(function()
			local FLOOR = { { x = 400, y = 260 }, { x = 370, y = 236 } }
			local tries, at = 0, nil
			local function away()
				for _, member in ipairs(Vantorix_Party().portraits) do
					if math.abs(member.x - 454) < 40 and math.abs(member.y - 310) < 40 then return false end
				end
				return true
			end
			return { name = 'a click on the floor steps the party back from the chest', frames = 600,
				done = function(frames)
					if away() then return true end
					if at == nil or frames > at + 90 then
						tries, at = tries + 1, frames
						e2e.key('0')
					elseif frames == at + 5 or frames == at + 10 then
						local floor = FLOOR[(tries - 1) % #FLOOR + 1]
						local x, y = Vantorix_ScreenPoint(floor.x, floor.y)
						check(x ~= nil, 'the floor before the chest is not in view')
						if frames == at + 5 then
							check(Vantorix_PostMouseEvent('move', x, y), 'the move was not queued')
						else
							handWalk.clickAt(x, y)
						end
					end
					return false
				end }
		end)(),
		handWalk.pointAndClick('a click on the broken chest opens it', 900, objectPoint('LChest'),
			function() return on('WORLD_CONTAINER') end),
		{ name = 'the lantern taken from the chest\'s slot', frames = 300,
			done = function(frames, since)
				if carried(LANTERN) == 1 then
					-- The barrow's lines name their speakers as the player reads them (its wyrm casts
					-- its sleep), and a line's text follows its speaker with one blank.
					for _, line in ipairs(Vantorix_MessageLog() or {}) do
						local speaker = line:match('^([^:]*): ')
						check(speaker == nil or (speaker:find('^%l+$') == nil and speaker:find('^[%u%d_]+$') == nil),
							'the message log names a speaker as a resource: ' .. line)
						check(line:find('^[^:]*:  ') == nil, 'a line of the message log begins with a blank: ' .. line)
					end
					return true
				end
				if lanternRow == nil and frames - since > 5 then
					for slot = 0, 5 do
						local text = handWalk.shownText('WORLD_CONTAINER_' .. slot)
						-- The panel labels a slot with the item's name, as the player reads it.
						check(text ~= LANTERN, 'the chest\'s panel labels a slot with the resource name ' .. LANTERN)
						if text == LANTERN_NAME then lanternRow = slot end
					end
					check(lanternRow ~= nil, 'the chest\'s panel shows no lantern')
					click('WORLD_CONTAINER', 'WORLD_CONTAINER_' .. lanternRow)
				end
				return false
			end },
		-- Out of the barrow by its way to the woods, and through the woods home.
		scrollTo('the barrow\'s way out', 'ToWoods'),
		handWalk.pointAndClick('a click on the barrow\'s way out brings the party to the woods', 1500,
			objectPoint('ToWoods'), function() return partyIn('WOODS') end),
		-- The way back: the woods' west exit, close by where the party came in, takes it home.
		scrollTo('the woods\' way to the village', 'ToVillage'),
		handWalk.pointAndClick('a click on the woods\' way to the village brings the party home', 2000,
			objectPoint('ToVillage'), function() return partyIn('VILLAGE') end),
		-- Home with the lantern, the party rests before it sees the elder: the chest's fire trap burned
		-- those who broke the chest, and the rest heals them.
		handWalk.rest('VILLAGE', leader, shownName),
		-- The elder again, the lantern in a pack: his question, her reply that hands it over, his
		-- thanks; the quest done, the lantern gone and the chapter's end on its text screen.
		-- The party comes home at the road's east end, too far off to see the elder by his house:
		-- a creature out of the party's sight is neither drawn nor picked by a click. A click on
		-- the square walks it back within sight of him, as a player walks to whom she would speak to.
		scrollTo('the elder', 'Elder'),
		{ name = 'the elder is out of the party\'s sight at the road\'s end', frames = 1,
			done = function()
				check(not seen('Elder'), 'the elder is seen from the road\'s end')
				return true
			end },
		handWalk.pointAndClick('a click on the square walks the party back within sight of the elder', 1500,
			function() return Vantorix_ScreenPoint(SQUARE.x, SQUARE.y) end, function() return seen('Elder') end),
		handWalk.pointAndClick('a click on the elder, home with the lantern, starts his conversation', 900,
			function()
				if not seen('Elder') then return nil end
				return Vantorix_ScreenPoint('Elder')
			end, function() return on('WORLD_DIALOG') end),
		{ name = 'her reply hands the lantern to the elder', frames = 900,
			done = function(frames)
				lanternTalk(frames)
				return global('SampleQuest') == 2 and carried(LANTERN) == 0 and Vantorix_Dialog() == nil
			end },
		{ name = 'the chapter ends on its text screen, whose Done goes back to the village', frames = 900,
			done = function(frames)
				if Vantorix_ChapterText() == 'CHPTXT1' then
					check(global('CHAPTER') == 1, 'the chapter is ' .. global('CHAPTER'))
					if clickable('CHAPTER', 'CHAPTER_DONE') and frames % 10 == 0 then click('CHAPTER', 'CHAPTER_DONE') end
					chapterShown = true
					return false
				end
				return chapterShown and Vantorix_ChapterText() == '' and partyIn('VILLAGE')
			end },
	})
end
