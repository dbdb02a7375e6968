-- The road of the late-join-by-hand case, both games, every step posted input at a place read from
-- the screen (two-by-hand's together.lua) and every check a read of state. The host alice hosts by
-- the forms, makes Wren in the first slot, readies her and starts alone; in the village Wren walks
-- by a click. Then the client bob joins by the address form: the host's game under way opens its
-- party lobby for the newcomer, the host gives bob the third slot (its Player button and the
-- player choice), bob makes Cole (a ranger) there by the creation's clicks and readies him, and the
-- host's Done brings both into the village. There Cole stands in the village on both machines, in
-- its creature list, with bob's action bar; bob walks him by a click on his portrait and one on
-- the ground, and alice sees him walk. Each game then prints the village's creatures (woods.lua's
-- form: name, life, hit points, point and the pair the messages name each by) for check.cmake,
-- which finds every pair alike on both; the client says so in the chat and the host kicks it.
-- Loaded after the harness, hand_walk.lua, secret.lua and together.lua.
lateJoin = {}
local check, shown, click, clickable = e2e.check, handWalk.shown, handWalk.click, handWalk.clickable

lateJoin.COUNTED_LINE = 'bob counted the village'
-- The newcomer's character slot (the third: Wren holds the first, the village's hero the second).
lateJoin.SLOT = 2
-- The frames both games let the village run once Cole has walked, before they count its creatures.
lateJoin.QUIET_FRAMES = 150

local STATE_DEAD = 0x800
local socket = require('socket.core')

-- The client must come while the host's game is under way, and the two games share no channel
-- but the session it is to join: so once Wren has walked the host opens a TCP listener on the
-- pair's port (the session itself is UDP), which the client's connection attempts find; the
-- client types its join only then. Nothing of the game goes over it.
function lateJoin.openBarrier()
	local server = socket.tcp()
	check(server ~= nil, 'no TCP socket for the barrier')
	server:setoption('reuseaddr', true)
	check(server:bind('127.0.0.1', e2e.pairPort(47630)) == 1, 'the barrier cannot listen on the pair\'s port')
	check(server:listen(4) == 1, 'the barrier does not listen')
	lateJoin.barrier = server
end

-- The client's first step: done once the host's barrier listens.
function lateJoin.clientWaits()
	return { name = 'the host plays alone in the village', frames = 9000,
		done = function(frames)
			if frames % 15 ~= 0 then return false end
			local probe = socket.tcp()
			if probe == nil then return false end
			-- A refused or accepted connection on the loopback answers at once.
			probe:settimeout(2)
			local connected = probe:connect('127.0.0.1', e2e.pairPort(47630))
			probe:close()
			return connected == 1
		end }
end
local LIST_FLIGHT = 2

-- The creatures of the visible area as one line (name, dead or alive, hit points, point and the pair),
-- sorted so that two games that agree print the same; the creatures of the flight list, which each
-- machine flies by itself, left out.
function lateJoin.creaturesLine()
	local entries = {}
	for _, c in ipairs(Vantorix_AreaCreatures() or {}) do
		if c.list ~= LIST_FLIGHT then
			local dead = bit32.band(c.state, STATE_DEAD) ~= 0
			entries[#entries + 1] = string.format('%s %s %d at %d,%d as %d:%d', c.name, dead and 'dead' or 'alive', c.hp,
				c.x, c.y, c.controller, c.remoteId)
		end
	end
	table.sort(entries)
	return table.concat(entries, ' | ')
end

-- The entry of the visible area's creature list with that handle, nil when it is not listed there.
function lateJoin.listed(id)
	for _, c in ipairs(Vantorix_AreaCreatures() or {}) do
		if c.id == id then return c end
	end
	return nil
end

-- The portrait position of the party member with that handle, nil when it has none.
function lateJoin.position(id)
	local party = Vantorix_Party()
	for position, member in ipairs(party ~= nil and party.portraits or {}) do
		if member.id == id then return position - 1 end
	end
	return nil
end

-- Whether this game has Cole in the newcomer's slot standing in the village and listed there.
function lateJoin.coleInVillage()
	local cole = together.slotEntry(lateJoin.SLOT)
	if cole == nil or cole.name ~= 'Cole' or cole.area ~= 'VILLAGE' then return nil end
	if Vantorix_VisibleArea() ~= 'VILLAGE' or not together.active('worldScreen') then return nil end
	if lateJoin.listed(cole.id) == nil then return nil end
	return cole
end

-- The walk of one member by the player's hand: a click on its portrait selects it alone, and a
-- click on the ground a few steps off (own.dx, own.dy) sends it there; goal gets that point.
function lateJoin.walk(own, goal)
	local actions, at = {}, nil
	for _, action in ipairs(together.restAndClick('PORTRAITS', 'PORTRAIT_' .. own.position)) do
		actions[#actions + 1] = action
	end
	local function add(list) for _, action in ipairs(list) do actions[#actions + 1] = action end end
	add({ { check = function() end }, { check = function()
		check(together.selected(own.position), string.format('%s was not selected by its portrait (selection: %s)',
			own.name, table.concat(Vantorix_Selection() or {}, ',')))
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

-- A step a few cells from the creature with that handle to a point where no other creature of the
-- area stands (a click on another player's member would have the own one follow it): dx, dy.
function lateJoin.freeStep(id)
	local from = together.seen(id)
	local steps = { { 64, 48 }, { -64, 48 }, { 64, -48 }, { -64, -48 }, { 96, 0 }, { -96, 0 }, { 0, 72 }, { 0, -72 } }
	for _, step in ipairs(steps) do
		local x, y = from.x + step[1], from.y + step[2]
		local free = Vantorix_ScreenPoint(x, y) ~= nil
		for _, c in ipairs(Vantorix_AreaCreatures() or {}) do
			if c.id ~= id and (c.x - x) ^ 2 + (c.y - y) ^ 2 < 48 ^ 2 then free = false end
		end
		if free then return step[1], step[2] end
	end
	check(false, 'no free point in view a few steps from the member')
end

-- A step function over named stages (two_players.lua's staged): stages[name](frames, since)
-- answers nil to stay, a stage name to go on to, or { pass = text }. A stage not in patient fails
-- after 3000 frames.
local function staged(first, stages, patient)
	local stage, since = first, nil
	return function(frames)
		since = since or frames
		if not patient[stage] then
			check(frames - since < 3000, string.format('stuck at the stage "%s" (menus: %s)', stage, handWalk.stackText()))
		end
		local next = stages[stage](frames, since)
		if type(next) == 'table' then return next.pass end
		if next ~= nil then
			print(string.format('e2e: stage "%s" at frame %d', next, frames))
			stage, since = next, frames
		end
		return nil
	end
end

-- The village's creatures printed once Cole stands and the village has run a while; the step
-- function answers true once printed.
local function counting(role)
	local since = nil
	return function(frames)
		since = since or frames
		if frames - since < lateJoin.QUIET_FRAMES then return false end
		check(Vantorix_VisibleArea() == 'VILLAGE', 'the game shows ' .. tostring(Vantorix_VisibleArea()))
		print('e2e: village creatures ' .. role .. ': ' .. lateJoin.creaturesLine())
		return true
	end
end

-- The host's road from its party lobby with the session hosted.
function lateJoin.host(host, client)
	local queue, creation, walk = nil, together.creation('Wren', true, 2), nil
	local wren, goal, count = nil, {}, counting('host')
	local cole, coleEntered = nil, nil
	return staged('lobby', {
		['lobby'] = function()
			local state = Vantorix_NetworkState()
			if state.screen ~= 'lobby' or not shown('MULTIPLAYER') then return nil end
			check(state.hosting and state.session, 'the lobby opened without a hosted session')
			click('MULTIPLAYER', 'MP_CREATE_BUTTON_1')
			return 'creating'
		end,
		['creating'] = function(frames, since)
			check(frames - since < 6000, 'the creation of Wren took too long (menus: ' .. handWalk.stackText() .. ')')
			if not creation(frames) then return nil end
			return 'created'
		end,
		['created'] = function()
			if not together.active('multiplayerScreen') or not clickable('MULTIPLAYER', 'MP_READY_BUTTON_1') then return nil end
			click('MULTIPLAYER', 'MP_READY_BUTTON_1')
			return 'starting alone'
		end,
		['starting alone'] = function()
			if together.character(1).ready and clickable('MULTIPLAYER', 'MP_DONE_BUTTON') then
				click('MULTIPLAYER', 'MP_DONE_BUTTON')
				return 'entering'
			end
			return nil
		end,
		['entering'] = function()
			if not together.active('worldScreen') or Vantorix_VisibleArea() ~= 'VILLAGE' then return nil end
			wren = together.slotEntry(0)
			check(wren ~= nil and wren.name == 'Wren', 'the first slot holds no Wren in the village')
			print('e2e: alice plays alone in the village')
			return 'walking'
		end,
		['walking'] = function(frames, since)
			if frames - since < 20 then return nil end
			walk = walk or lateJoin.walk({ position = 0, id = wren.id, name = 'Wren', dx = -48, dy = 32 }, goal)
			if not walk(frames) then return nil end
			return 'walked'
		end,
		['walked'] = function()
			if not together.standsAt(wren.id, goal) then return nil end
			print('e2e: Wren walked in the village, alone in the session')
			lateJoin.openBarrier()
			return 'waiting for the client'
		end,
		-- The game under way takes the join: its party lobby opens for arbitration by itself.
		['waiting for the client'] = function()
			local players = together.players()
			if #players < 2 or players[2].name ~= client then return nil end
			if not together.active('multiplayerScreen') or not clickable('MULTIPLAYER', 'MP_PLAYER_BUTTON_3') then return nil end
			print('e2e: ' .. client .. ' joined and the lobby opened over the game under way')
			queue = together.queue({
				{ menu = 'MULTIPLAYER', item = 'MP_PLAYER_BUTTON_3' },
				{ menu = 'MP_PICKPLAYER', item = 'MP_PICKPLAYER_LIST', row = 2 },
				{ menu = 'MP_PICKPLAYER', item = 'MP_PICKPLAYER_OK_BUTTON' },
				{ check = function()
					check(not shown('MP_PICKPLAYER'), 'the player choice stayed open')
					check(together.character(3).controlled == client, 'the third slot is held by ' ..
						tostring(together.character(3).controlled))
				end },
			})
			return 'handing out'
		end,
		['handing out'] = function(frames)
			if not queue(frames) then return nil end
			print('e2e: ' .. client .. ' holds the third slot (host)')
			return 'waiting for Cole'
		end,
		['waiting for Cole'] = function()
			local slot = together.character(3)
			if not (slot.ready and slot.name == 'Cole' and clickable('MULTIPLAYER', 'MP_DONE_BUTTON')) then return nil end
			click('MULTIPLAYER', 'MP_DONE_BUTTON')
			print('e2e: Done clicked with Cole ready (host)')
			return 'starting together'
		end,
		['starting together'] = function()
			cole = lateJoin.coleInVillage()
			if cole == nil then return nil end
			coleEntered = { x = cole.x, y = cole.y }
			print(string.format('e2e: Cole stands in the village at %d,%d as %d:%d (host)', cole.x, cole.y, cole.controller,
				cole.remote))
			return 'watching Cole'
		end,
		['watching Cole'] = function()
			check(lateJoin.coleInVillage() ~= nil, 'Cole left the village here')
			if not together.movedFrom(cole.id, coleEntered) then return nil end
			print('e2e: Cole was seen walking here (host)')
			return 'counting'
		end,
		['counting'] = function(frames)
			if not count(frames) then return nil end
			return 'waiting for the count'
		end,
		['waiting for the count'] = function()
			if not together.logShows(lateJoin.COUNTED_LINE) then return nil end
			return 'in-game lobby'
		end,
		['in-game lobby'] = function(frames, since)
			if not together.active('multiplayerScreen') then
				if (frames - since) % 60 == 1 then e2e.key('k') end
				return nil
			end
			queue = together.queue({
				{ menu = 'MULTIPLAYER', item = 'MP_PLAYER_LIST', row = 2 },
				{ menu = 'MULTIPLAYER', item = 'MP_KICK_BUTTON' },
			})
			return 'kicking'
		end,
		['kicking'] = function(frames)
			if not queue(frames) then return nil end
			return 'kicked'
		end,
		['kicked'] = function(frames, since)
			if #together.players() > 1 or frames - since < 30 then return nil end
			return { pass = 'played alone, let ' .. client .. ' into the game under way, saw Cole walk in the village ' ..
				'and kicked ' .. client }
		end,
	}, { creating = true, ['waiting for the client'] = true, ['waiting for Cole'] = true, ['watching Cole'] = true,
		['waiting for the count'] = true })
end

-- The client's road from the moment its join was sent.
function lateJoin.client(host, client)
	local queue, creation, walk = nil, together.creation('Cole', false, 12), nil
	local cole, goal, count = nil, {}, counting('client')
	return staged('lobby', {
		['lobby'] = function()
			local state = Vantorix_NetworkState()
			if state.screen ~= 'lobby' or not shown('MULTIPLAYER') then
				check(not shown('POPUP_INFO'), 'the join was refused: ' .. tostring(together.value('TEXT_popup_info')))
				return nil
			end
			check(state.session and not state.hosting, 'the lobby opened without a joined session')
			print('e2e: in the lobby of the game under way (client)')
			return 'waiting for the slot'
		end,
		['waiting for the slot'] = function()
			if together.character(3).controlled ~= client or not clickable('MULTIPLAYER', 'MP_CREATE_BUTTON_3') then return nil end
			check(clickable('MULTIPLAYER', 'MP_CREATE_BUTTON_1') == nil, client .. ' may create the host\'s character')
			click('MULTIPLAYER', 'MP_CREATE_BUTTON_3')
			return 'creating'
		end,
		['creating'] = function(frames, since)
			check(frames - since < 6000, 'the creation of Cole took too long (menus: ' .. handWalk.stackText() .. ')')
			if not creation(frames) then return nil end
			return 'created'
		end,
		['created'] = function()
			if not together.active('multiplayerScreen') or not clickable('MULTIPLAYER', 'MP_READY_BUTTON_3') then return nil end
			check(together.character(3).name == 'Cole', 'the third slot shows ' .. tostring(together.character(3).name))
			click('MULTIPLAYER', 'MP_READY_BUTTON_3')
			print('e2e: Cole made and ready (client)')
			return 'starting'
		end,
		['starting'] = function(frames, since)
			check(frames - since < 9000, 'the game never started here')
			check(Vantorix_NetworkState().session, 'the session ended before the game started')
			cole = lateJoin.coleInVillage()
			if cole == nil then return nil end
			check(shown('WORLD_ACTIONBAR'), 'the world shows no action bar for Cole')
			print(string.format('e2e: Cole stands in the village at %d,%d as %d:%d (client)', cole.x, cole.y, cole.controller,
				cole.remote))
			return 'walking'
		end,
		['walking'] = function(frames, since)
			if frames - since < 20 then return nil end
			if walk == nil then
				local own = lateJoin.position(cole.id)
				check(own ~= nil, 'Cole has no portrait here')
				local other = own == 0 and 1 or 0
				local dx, dy = lateJoin.freeStep(cole.id)
				walk = together.walk({ position = own, id = cole.id, name = 'Cole', dx = dx, dy = dy },
					{ position = other, name = 'a member of ' .. host .. '\'s' }, goal)
			end
			if not walk(frames) then return nil end
			return 'walked'
		end,
		['walked'] = function(frames, since)
			check(Vantorix_NetworkState().session, 'the session ended before Cole walked')
			if (frames - since) % 300 == 299 then
				local seen = together.seen(cole.id)
				local listed = lateJoin.listed(cole.id) or {}
				print(string.format('e2e: Cole at %d,%d (sequence %d, action %s, walking %s), goal %d,%d, selection %s',
					seen.x, seen.y, seen.sequence, tostring(listed.action), tostring(listed.walking), goal.x, goal.y,
					table.concat(Vantorix_Selection() or {}, ',')))
			end
			if not together.standsAt(cole.id, goal) then return nil end
			print('e2e: Cole walked by bob\'s clicks (client)')
			return 'counting'
		end,
		['counting'] = function(frames)
			if not count(frames) then return nil end
			queue = together.queue(together.say(lateJoin.COUNTED_LINE, '/'))
			return 'telling'
		end,
		['telling'] = function(frames)
			if not queue(frames) then return nil end
			return 'waiting for the kick'
		end,
		['waiting for the kick'] = function(frames, since)
			check(frames - since < 9000, host .. ' never kicked ' .. client)
			if Vantorix_NetworkState().session then return nil end
			return { pass = 'joined the game under way, made Cole, walked him in the village and was kicked' }
		end,
	}, { creating = true, ['waiting for the slot'] = true, starting = true, walked = true,
		['waiting for the kick'] = true })
end
