-- What both games of a two-player case share: every step is posted input (pointer moves,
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

-- A step that clicks the item once its menu shows it to be clicked; before, when given, runs just
-- before the click.
function together.clickStep(name, limit, menu, item, before)
	return { name = name, frames = limit,
		done = function()
			if not (shown(menu) and clickable(menu, item)) then return false end
			if before ~= nil then before() end
			click(menu, item)
			return true
		end }
end

-- A step that fills in a form as a player does once ready() says it is up: each field of fields
-- ({ item, variable, text }) typed into (together.typeInto), then the button pressed.
function together.formStep(name, limit, ready, menu, fields, button)
	local form = nil
	return { name = name, frames = limit,
		done = function(frames)
			if form == nil then
				if not ready() then return false end
				local actions = {}
				for _, field in ipairs(fields) do
					for _, action in ipairs(together.typeInto(menu, field[1], field[2], field[3])) do
						actions[#actions + 1] = action
					end
				end
				actions[#actions + 1] = { menu = menu, item = button }
				form = together.queue(actions)
			end
			return form(frames)
		end }
end

-- The host's way from the start menu to its party lobby over the direct connection, as steps: the
-- start menu's Multiplayer (the host then listens on the port RunPair.cmake chose for the pair),
-- the connection screen's Host, the host's form with the session name SAMPLE, the password and the
-- player name typed, New game.
function together.hostOpening(player, password)
	return {
		together.clickStep('Multiplayer', 3000, 'START', 'START_MULTIPLAYER_BUTTON', function()
			Vantorix_NetSessionPort(e2e.pairPort(47630))
		end),
		{ name = 'Host', frames = 3000,
			done = function()
				if shown('CONNECTION_WAITING_FOR_PROVIDER') or not clickable('CONNECTION_IP', 'CONNECTION_IP_HOST_BUTTON') then
					return false
				end
				click('CONNECTION_IP', 'CONNECTION_IP_HOST_BUTTON')
				return true
			end },
		together.formStep('the host\'s form typed and New game', 3000, function() return shown('CONNECTION_CREATE') end,
			'CONNECTION_CREATE', {
				{ 'CONNECTION_SESSION_NAME_EDIT', 'connectionSessionNameEdit', 'SAMPLE' },
				{ 'CONNECTION_SESSION_PASSWORD_EDIT', 'connectionSessionPasswordEdit', password },
				{ 'CONNECTION_CREATE_PLAYER_EDIT', 'connectionPlayerNameEdit', player },
			}, 'CONNECTION_NEW_GAME_BUTTON'),
	}
end

-- The client's way from the start menu to its join: the start menu's Multiplayer, the connection
-- screen's address form with the host's address on this machine, the password and the player name
-- typed, Connect.
function together.clientOpening(player, password)
	return {
		together.clickStep('Multiplayer', 3000, 'START', 'START_MULTIPLAYER_BUTTON'),
		together.formStep('the address form typed and Connect', 3000,
			function() return not shown('CONNECTION_WAITING_FOR_PROVIDER') and shown('CONNECTION_IP') end, 'CONNECTION_IP', {
				{ 'CONNECTION_ADDRESS_EDIT', 'connectionAddressEdit', '127.0.0.1:' .. e2e.pairPort(47630) },
				{ 'CONNECTION_IP_PASSWORD_EDIT', 'connectionPasswordPasswordEdit', password },
				{ 'CONNECTION_IP_PLAYER_EDIT', 'connectionPlayerNameEdit', player },
			}, 'CONNECTION_CONNECT_BUTTON'),
	}
end

-- A step that types the text into an edit field (typeInto: the click, the keys that empty what the
-- field held, the text, the check of what it holds).
function together.typeStep(name, menu, item, variable, text)
	local queue = nil
	return { name = name, frames = 120,
		start = function() queue = together.queue(together.typeInto(menu, item, variable, text)) end,
		done = function(frames) return queue(frames) end }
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
-- by-hand case's answers, handWalk.creationPanels); female says the gender, class is the class id
-- whose row is clicked (the fighter's when nil). Answers a step function that is true once the
-- creation has left its screen.
function together.creation(name, female, class)
	local panels = handWalk.creationPanels(name, { female = female and true or false, class = class })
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
