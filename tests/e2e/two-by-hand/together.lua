-- What both games of the two-by-hand case share: every step is posted input (pointer moves,
-- clicks, keys, typed text) at a place read from the menus' item and row rectangles or from the
-- view, and every check reads state. Nothing here calls a screen's handler or a menu's Lua.
-- Loaded by a case after the harness, hand_walk.lua and secret.lua.
together = {}
local check = e2e.check
local shown, click, clickable = handWalk.shown, handWalk.click, handWalk.clickable

-- The wall clock in milliseconds, the same for both games on one machine (the timing lines).
local clock = require('socket.core')
function together.now() return math.floor(clock.gettime() * 1000) end

function together.value(expression) return Vantorix_LuaValue(expression) end
function together.active(screen) return together.value('rawequal(e:GetActiveEngine(), ' .. screen .. ')') == 'true' end
function together.character(slot)
	return multiplayer ~= nil and multiplayer.character ~= nil and multiplayer.character[slot] or {}
end
function together.players() return multiplayer ~= nil and multiplayer.player or {} end
-- The overlay menu shown over the stack (the chat line of a session), nil for none.
function together.overlay() return select(2, Vantorix_MenuStack()) end

-- The actions that type text into an edit field: a click on the field, the keys that empty what it
-- holds (its variable read), the text typed.
function together.typeInto(menu, item, variable, text)
	return {
		{ menu = menu, item = item },
		{ clear = variable },
		{ text = text },
		{ check = function()
			local typed = together.value('(' .. variable .. " or '')")
			check(typed == text, string.format('%s holds "%s", not the text typed', item, tostring(typed)))
		end },
	}
end

-- One action of a queue: a click on an item (a list's row with row), keys, typed text, or a check.
function together.act(action)
	if action.check ~= nil then
		action.check()
	elseif action.text ~= nil then
		-- A text event carries at most 31 bytes: a longer text comes as several, as a fast typist's.
		for at = 1, #action.text, 31 do
			local piece = action.text:sub(at, at + 30)
			check(Vantorix_PostTextEvent(piece), 'the text ' .. piece .. ' was not queued')
		end
	elseif action.key ~= nil then
		e2e.key(action.key)
	elseif action.clear ~= nil then
		local held = together.value('(' .. action.clear .. " or '')") or ''
		e2e.key('End')
		for _ = 1, #held do e2e.key('Backspace') end
	else
		click(action.menu, action.item, action.row)
	end
end

-- A queue of actions run one every other frame; true once it is empty.
function together.queue(actions)
	local nextAt = 0
	return function(frames)
		if #actions == 0 then return true end
		if frames < nextAt then return false end
		together.act(table.remove(actions, 1))
		nextAt = frames + 2
		return false
	end
end

-- The creation of a character named name, panel by panel as a player answers them (the one-player
-- by-hand case's answers): a row of the panel's list and its Done, the name typed, the main
-- panel's Accept; class is the class id whose row is clicked (the fighter's when nil). Answers a
-- step function that is true once the creation has left its screen.
local FIGHTER, FEMALE, MALE = 2, 2, 1
function together.creation(name, female, class)
	local function rowOf(field, id)
		return tonumber(together.value("(function() for i, r in ipairs(chargen." .. field .. ") do if r.id == " .. id ..
			" then return i end end end)()"))
	end
	local function row(menu, list, n) return { menu = menu, item = list, row = n } end
	local function press(menu, item) return { menu = menu, item = item } end
	local function pick(menu, n) return { row(menu, menu .. '_LIST', n), press(menu, menu .. '_DONE') } end
	local panels = {
		CHARGEN_GENDER = function() return pick('CHARGEN_GENDER', rowOf('gender', female and FEMALE or MALE)) end,
		CHARGEN_PORTRAIT = function() return { press('CHARGEN_PORTRAIT', 'CHARGEN_PORTRAIT_DONE') } end,
		CHARGEN_RACE = function() return pick('CHARGEN_RACE', 1) end,
		CHARGEN_CLASS = function() return pick('CHARGEN_CLASS', rowOf('class', class or FIGHTER)) end,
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
			actions[#actions + 1] = press('CHARGEN_PROFICIENCIES', 'CHARGEN_PROFICIENCIES_DONE')
			return actions
		end,
		CHARGEN_HATEDRACE = function() return pick('CHARGEN_HATEDRACE', 1) end,
		CHARACTER_COLOR = function() return { press('CHARACTER_COLOR', 'CHARACTER_COLOR_DONE') } end,
		CHARGEN_CUSTOMSOUNDS = function() return { press('CHARGEN_CUSTOMSOUNDS', 'CHARGEN_CUSTOMSOUNDS_DONE') } end,
		CHARACTER_SOUND = function() return { press('CHARACTER_SOUND', 'CHARACTER_SOUND_DONE') } end,
		CHARGEN_NAME = function()
			return { press('CHARGEN_NAME', 'charNameEditArea'), { text = name }, press('CHARGEN_NAME', 'CHARGEN_NAME_DONE') }
		end,
		CHARGEN = function()
			if clickable('CHARGEN', 'CHARGEN_ACCEPT_BUTTON') then return { press('CHARGEN', 'CHARGEN_ACCEPT_BUTTON') } end
			return { press('CHARGEN', 'CHARGEN_GENDER_BUTTON') }
		end,
	}
	local queue, nextAt, lastTop, sameTop, started = {}, 0, nil, 0, false
	return function(frames)
		if not together.active('createCharScreen') then return started end
		started = true
		if frames < nextAt then return false end
		if #queue == 0 then
			local top = handWalk.top()
			local answer = top ~= nil and panels[top] or nil
			if answer == nil then return false end
			sameTop = top == lastTop and sameTop + 1 or 0
			check(sameTop < 4, string.format('%s was answered %d times over and stays (menus: %s)', top, sameTop,
				handWalk.stackText()))
			lastTop = top
			queue = answer()
		end
		together.act(table.remove(queue, 1))
		nextAt = frames + 2
		return false
	end
end

-- Whether the selection holds the member at party position.
function together.selected(position)
	for _, shownPosition in ipairs(Vantorix_Selection() or {}) do
		if shownPosition == position then return true end
	end
	return false
end

-- The character of party slot slot here (Vantorix_PartySlots), nil while it is not.
function together.slotEntry(slot)
	for _, entry in ipairs(Vantorix_PartySlots()) do
		if entry.slot == slot then return entry end
	end
	return nil
end

-- Where a creature stands (nil while it is not in view of the game).
function together.seen(id)
	local _, _, _, seen = Vantorix_CreatureState(id)
	return seen
end

-- The party line both games print once both walked; check.cmake compares the two.
function together.partyLine(role)
	local parts = {}
	for slot = 0, 1 do
		local entry = together.slotEntry(slot)
		local seen = together.seen(entry.id)
		parts[#parts + 1] = string.format('%d:%s controller %d level %d', slot, entry.name, entry.controller,
			Vantorix_CreatureStat(entry.id, 34))
	end
	return string.format('party %s: %s', role, table.concat(parts, ' | '))
end

-- The message log's lines as the world screen shows them (its label WORLD_MESSAGE_LOG).
function together.logShows(text)
	local log = handWalk.shownText('WORLD_MESSAGE_LOG') or ''
	return log:find(text, 1, true) ~= nil
end

-- The actions of a click on a shown item in the world: the pointer moves onto it and rests there a
-- few frames, as a player's hand does, so that the world's next updates see what is under it, then
-- the button goes down and up.
function together.restAndClick(menu, item)
	local function centre()
		local r = clickable(menu, item)
		check(r ~= nil, string.format('%s has no %s to click (menus: %s)', menu, item, handWalk.stackText()))
		return r.x + math.floor(r.w / 2), r.y + math.floor(r.h / 2)
	end
	return {
		{ check = function()
			local x, y = centre()
			check(Vantorix_PostMouseEvent('move', x, y), 'the move was not queued')
		end },
		{ check = function() end },
		{ check = function() end },
		{ check = function()
			local x, y = centre()
			handWalk.clickAt(x, y)
		end },
	}
end

-- The walk of the own character, as a player gives it: a click on the other player's portrait
-- selects nothing of his, a click on the own portrait selects the own character alone, and a click
-- on the ground a few steps away sends it there. goal gets the world point it walks to.
function together.walk(own, other, goal)
	local actions, at = {}, nil
	local function add(list) for _, action in ipairs(list) do actions[#actions + 1] = action end end
	add({ { check = function()
		check(shown('PORTRAITS') and shown('WORLD_ACTIONBAR'), 'the world shows no portraits or action bar: ' ..
			handWalk.stackText())
		check(clickable('PORTRAITS', 'PORTRAIT_1') ~= nil, 'the portraits show no second character')
	end } })
	add(together.restAndClick('PORTRAITS', 'PORTRAIT_' .. other.position))
	add({ { check = function()
		check(not together.selected(other.position), 'the other player\'s ' .. other.name .. ' was selected here')
	end } })
	add(together.restAndClick('PORTRAITS', 'PORTRAIT_' .. own.position))
	add({ { check = function() end }, { check = function()
		check(together.selected(own.position), string.format('%s was not selected by its portrait (selection: %s)',
			own.name, table.concat(Vantorix_Selection() or {}, ',')))
		check(not together.selected(other.position), 'the other player\'s ' .. other.name .. ' is selected here')
		local seen = together.seen(own.id)
		goal.x, goal.y = seen.x + own.dx, seen.y + own.dy
		local x, y = Vantorix_ScreenPoint(goal.x, goal.y)
		check(x ~= nil, 'the point a few steps from ' .. own.name .. ' is not in view')
		check(Vantorix_PostMouseEvent('move', x, y), 'the move was not queued')
		at = { x = x, y = y }
	end } })
	add({ { check = function() end }, { check = function() end }, { check = function() handWalk.clickAt(at.x, at.y) end } })
	return together.queue(actions)
end

-- Whether the creature stands (not walking) within a cell of the point.
function together.standsAt(id, point)
	local seen = together.seen(id)
	return seen ~= nil and seen.sequence ~= 10 and math.abs(seen.x - point.x) <= 16 and math.abs(seen.y - point.y) <= 12
end

-- Whether the creature stands (not walking) away from where it entered the world.
function together.movedFrom(id, entered)
	local seen = together.seen(id)
	return seen ~= nil and seen.sequence ~= 10 and (seen.x ~= entered.x or seen.y ~= entered.y)
end

-- The chat line said in the party lobby: the chat key opens its chat line, the text is typed, and
-- the chat's Send says it.
function together.sayInLobby(line)
	return {
		{ key = '/' },
		{ text = line },
		{ check = function()
			check(together.value('mpChatEdit') == line, 'the lobby\'s chat line holds "' ..
				tostring(together.value('mpChatEdit')) .. '"')
			check(together.active('multiplayerScreen'), 'the letters typed into the chat line left the lobby')
		end },
		{ menu = 'MP_CHAT_OVERLAY', item = 'MP_CHAT_SEND' },
	}
end

-- Whether the lobby's chat log shows the text.
function together.lobbyLogShows(text)
	local log = Vantorix_MenuItemRect('MP_CHAT_OVERLAY', 'MP_CHAT_LOG')
	if log == nil or not log.shown then return false end
	return (together.value('mpChatLogText()') or ''):find(text, 1, true) ~= nil
end

-- Where the world map shows an area: its hit rectangle's middle moved by the map's view, in the map
-- item's place on screen (nil while the map does not show it).
function together.mapPoint(name)
	local map = Vantorix_WorldMapAreas()
	local item = Vantorix_MenuItemRect('WORLD_MAP', 'WORLD_MAP_MAP')
	if map == nil or item == nil or not map.shown then return nil end
	for _, area in ipairs(map.areas) do
		if area.name == name and area.rect ~= nil then
			return item.x + area.rect.x + math.floor(area.rect.w / 2) - map.view.x,
				item.y + area.rect.y + math.floor(area.rect.h / 2) - map.view.y
		end
	end
	return nil
end

-- Whether both characters of the party stand in the area, which this game shows.
function together.bothIn(area)
	if Vantorix_VisibleArea() ~= area or not together.active('worldScreen') then return false end
	for slot = 0, 1 do
		local entry = together.slotEntry(slot)
		if entry == nil or entry.area ~= area then return false end
	end
	return true
end

-- The chat line said in the world: Return opens the chat line, the text is typed (its hot-key
-- letters must stay in the line), and the chat's Send says it.
function together.say(line, key)
	return {
		{ key = key or 'Return' },
		{ check = function()
			check(clickable('MP_CHAT_OVERLAY', 'mpChatEdit') ~= nil, 'Return opened no chat line (menus: ' ..
				handWalk.stackText() .. ')')
		end },
		{ text = line },
		{ check = function()
			check(together.value('mpChatEdit') == line, 'the chat line holds "' .. tostring(together.value('mpChatEdit')) .. '"')
			check(together.active('worldScreen'), 'the letters typed into the chat line left the world screen')
			check(shown('PORTRAITS') and shown('WORLD_ACTIONBAR'), 'the letters typed into the chat line hid the interface')
			check(Vantorix_WorldPaused() ~= true, 'the letters typed into the chat line paused the game')
		end },
		{ menu = 'MP_CHAT_OVERLAY', item = 'MP_CHAT_WORLD_SEND' },
	}
end

-- The road's east end, the village's edge to the world map, and a point of the road before it,
-- short of the exit region that leads to the woods without the map (sample/areas/VILLAGE.are.txt).
together.EDGE = { x = 1000, y = 248 }
together.ROAD = { x = 900, y = 252 }

-- The party as this game has it: every member's slot, name and area, in slot order.
function together.members()
	local parts = {}
	for _, entry in ipairs(Vantorix_PartySlots()) do
		parts[#parts + 1] = string.format('%d:%s in %s', entry.slot, entry.name, entry.area)
	end
	return table.concat(parts, ' | ')
end

-- Whether the whole party (both players' characters and whoever joined them) stands in the area
-- and this game shows it on its world screen.
function together.partyAllIn(area)
	if Vantorix_VisibleArea() ~= area or not together.active('worldScreen') then return false end
	local slots = Vantorix_PartySlots()
	if #slots < 2 then return false end
	for _, entry in ipairs(slots) do
		if entry.area ~= area then return false end
	end
	return true
end

-- Whether the character of party slot slot stands (as this game has it) within reach of the
-- point, close enough to gather with the party at an exit there.
function together.slotNear(slot, point, reach)
	local entry = together.slotEntry(slot)
	if entry == nil or entry.area ~= 'VILLAGE' then return false end
	return (entry.x - point.x) ^ 2 + (entry.y - point.y) ^ 2 <= reach ^ 2
end

-- The step that holds the right arrow key until the road's east end is well inside the view, or
-- the view stops at the village's edge.
function together.scrollToRoadEnd()
	local lastX = nil
	return { name = 'the right arrow key scrolls the view to the road\'s end', frames = 600,
		start = function() check(Vantorix_PostKeyEvent('press', 'Right'), 'the press of Right was not queued') end,
		done = function()
			local x = Vantorix_ScreenPoint(together.EDGE.x, together.EDGE.y)
			local stopped = x ~= nil and x == lastX
			lastX = x
			if x == nil or (x > 900 and not stopped) then return false end
			check(Vantorix_PostKeyEvent('release', 'Right'), 'the release of Right was not queued')
			return true
		end }
end

-- The host's way out of the village by input, once bob walks Bram to the road's end: the view
-- scrolled there, the select-all key selects alice's own members (Wren and the village's hero, who
-- joined her), a click on the road's east end sends them to the edge, where the party gathers and
-- the world map opens for alice; a click on the woods' place on the map and Travel take the party
-- there. travelled(ms) is told when Travel is clicked. Done once the whole party stands in the woods.
function together.hostTravel(travelled)
	local picked, clicked = false, false
	return handWalk.steps({
		together.scrollToRoadEnd(),
		{ name = 'Bram stands by the road\'s end', frames = 1800,
			done = function() return together.slotNear(1, together.EDGE, 160) end },
		{ name = 'the select-all key selects alice\'s own members', frames = 120,
			start = function() e2e.key('0') end,
			done = function()
				if not together.selected(0) then return false end
				check(not together.selected(1), 'the select-all key selected bob\'s Bram here')
				return true
			end },
		handWalk.pointAndClick('a click on the road\'s east end opens the world map', 1500,
			function() return Vantorix_ScreenPoint(together.EDGE.x, together.EDGE.y) end,
			function()
				local shown, picks = Vantorix_WorldMapShown()
				if not shown or not handWalk.shown('WORLD_MAP') then return false end
				check(picks, 'the world map opened on the host for another player to pick')
				return true
			end),
		{ name = 'the woods picked on the world map, and Travel', frames = 1200,
			done = function(frames, since)
				if frames - since < 5 then return false end
				if not picked then
					local x, y = together.mapPoint('WOODS')
					check(x ~= nil, 'the world map does not show the woods')
					handWalk.clickAt(x, y)
					picked = true
					return false
				end
				if not clicked then
					if not clickable('WORLD_MAP', 'WORLD_MAP_TRAVEL_BUTTON') then return false end
					click('WORLD_MAP', 'WORLD_MAP_TRAVEL_BUTTON')
					travelled(together.now())
					clicked = true
					return false
				end
				return together.partyAllIn('WOODS')
			end },
	}, function() return true end)
end

-- The client's share of the trip: the view scrolled to the road's end, a click on the road just
-- short of it walks Bram (selected since his walk) there, where the party gathers; the world map
-- that opens here is alice's to pick on (no Travel here), and the client follows the party into
-- the woods. Done once the whole party stands in the woods here.
function together.clientTravel()
	local mapFrames = 0
	return handWalk.steps({
		together.scrollToRoadEnd(),
		handWalk.pointAndClick('a click on the road sends Bram to its end', 600,
			function() return Vantorix_ScreenPoint(together.ROAD.x, together.ROAD.y) end,
			function() return together.slotNear(1, together.ROAD, 32) end),
		{ name = 'the world map opens here for alice, and the party arrives in the woods', frames = 3000,
			done = function()
				local shown, picks = Vantorix_WorldMapShown()
				if shown then
					check(not picks, 'the world map opened on the client for bob to pick')
					check(clickable('WORLD_MAP', 'WORLD_MAP_TRAVEL_BUTTON') == nil, 'the client\'s world map offers Travel')
					mapFrames = mapFrames + 1
				end
				if not together.partyAllIn('WOODS') then return false end
				check(mapFrames > 0, 'the client never showed the world map alice opened')
				print(string.format('e2e: the world map alice opened showed here for %d frames', mapFrames))
				return true
			end },
	}, function() return true end)
end

-- The classes the creation offers, by id, with the names its class list shows them by: read while
-- the creation's tables are up, kept for the lobby's check.
together.classNames = {}
function together.noteClasses()
	local listed = together.value("(function() local t = {} for _, r in ipairs(chargen ~= nil and chargen.class or {}) do " ..
		"t[#t + 1] = r.id .. '=' .. (Vantorix_FetchString(r.name or -1) or '') end return table.concat(t, ';') end)()") or ''
	for id, name in listed:gmatch('(%d+)=([^;]*)') do together.classNames[tonumber(id)] = name end
end

-- The row of character slot slot as the lobby shows it (its label's text), '' while none is shown.
function together.slotRow(slot) return handWalk.shownText('MP_SLOT_TEXT_' .. slot) or '' end

-- The class each player clicks in the creation: alice's Wren a fighter, bob's Bram a ranger.
together.CLASS = { Wren = 2, Bram = 12 }

-- The other player's character's row as this lobby shows it: whether it shows the name, the class
-- that player clicked in the creation (as the class list named it), the player and Ready. With
-- fail, a row that does not fails the case.
function together.otherRowShows(slot, name, player, fail)
	local row = together.slotRow(slot)
	local class = together.classNames[together.CLASS[name]]
	check(class ~= nil and class ~= '', 'the creation listed no name of the class clicked')
	local ready = together.value('uiStrings.MP_READY') or ''
	local shows = row:find(name .. ', ' .. class .. '  (' .. player .. ')', 1, true) == 1 and ready ~= '' and
		row:find(ready, 1, true) ~= nil
	check(shows or not fail, string.format('the lobby shows %s\'s row as "%s", not with the class %s, as %s\'s and ready',
		name, row, class, player))
	if shows then print(string.format('e2e: the lobby shows %s\'s row as "%s"', name, row)) end
	return shows
end
