-- The road of two players once the client has joined the host's session, whatever the connection:
-- in the party lobby the host hands the client the second slot (the Player button and the player
-- choice), the client says a line in the lobby's chat, each creates its character by the
-- creation's clicks (the host's Wren a fighter, the client's Bram a ranger) and readies it once
-- the other's slot row shows that character with its class, the host's Start brings both to
-- VILLAGE with the same party, each walks its own character and sees the other's walk, a chat line
-- crosses each way in the world, the party leaves the village together by the world map the host
-- opens and picks on and arrives whole in WOODS (where a case may play more of its own first), and
-- there the host kicks the client from the in-game lobby, who reads why on the connection screen. Every step is posted input at a place
-- read from the screen (together.lua); every check reads state. Both games print the party that
-- entered the village and the one in the woods, and the wall-clock times of Start, Travel and the
-- first VILLAGE and WOODS frames, for the cases' check (TwoPlayersCheck.cmake).
-- Loaded after the harness, hand_walk.lua and two-by-hand's together.lua. A case runs its own way
-- into the session first (handWalk.steps' finish may hand over to the road).
twoPlayers = {}
local check, shown, click, clickable = e2e.check, handWalk.shown, handWalk.click, handWalk.clickable

twoPlayers.HOST_LINE = 'hi bob, I am alive in the village; zap quick map'
twoPlayers.CLIENT_LINE = 'hello alice, Bram hears you'
twoPlayers.LOBBY_LINE = 'bob here, thanks for the slot'
-- The frames the host lingers in the lobby once both characters are ready, before Start: longer
-- than a game keeps what it was told of an object it does not know yet (300 pumps), so anything
-- the creations told the other game that it could not place meets the end of that wait while both
-- are still in the lobby.
twoPlayers.LINGER_FRAMES = 330

-- A step function over named stages: stages[name](frames) answers nil to stay, a stage name to go
-- on to, or { pass = text } once the road is done. A stage not in patient fails after 3000 frames.
local function staged(first, stages, patient)
	local stage, since = first, nil
	return function(frames)
		since = since or frames
		if not patient[stage] then
			check(frames - since < 3000, string.format('stuck at the stage "%s" (menus: %s)', stage, handWalk.stackText()))
		end
		local next = stages[stage](frames, since)
		if type(next) == 'table' then return next.pass end
		if next ~= nil then stage, since = next, frames end
		return nil
	end
end

-- The party that entered the world, checked and printed for check.cmake; where each stood.
local function enteredWorld(role)
	local wren, bram = together.slotEntry(0), together.slotEntry(1)
	check(wren ~= nil and bram ~= nil, 'the party that entered the world lacks a slot')
	check(wren.name == 'Wren' and bram.name == 'Bram', 'the party is ' .. tostring(wren.name) .. ', ' .. tostring(bram.name))
	print('e2e: ' .. together.partyLine(role))
	wren.entered, bram.entered = together.seen(wren.id), together.seen(bram.id)
	return wren, bram
end

-- The road's east end, the village's edge to the world map, and a point of the road before it,
-- short of the exit region that leads to the woods without the map (sample/areas/VILLAGE.are.txt).
twoPlayers.EDGE = handWalk.EDGE
twoPlayers.ROAD = { x = 900, y = 252 }

-- The party as this game has it: every member's slot, name and area, in slot order.
function twoPlayers.members()
	local parts = {}
	for _, entry in ipairs(Vantorix_PartySlots()) do
		parts[#parts + 1] = string.format('%d:%s in %s', entry.slot, entry.name, entry.area)
	end
	return table.concat(parts, ' | ')
end

-- Whether the whole party (both players' characters and whoever joined them) stands in the area
-- and this game shows it on its world screen.
function twoPlayers.partyAllIn(area)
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
function twoPlayers.slotNear(slot, point, reach)
	local entry = together.slotEntry(slot)
	if entry == nil or entry.area ~= 'VILLAGE' then return false end
	return (entry.x - point.x) ^ 2 + (entry.y - point.y) ^ 2 <= reach ^ 2
end

-- The host's way out of the village by input, once the client walks Bram to the road's end: the
-- view scrolled there, the select-all key selects the host's own members (Wren and the village's
-- hero, who joined her), a click on the road's east end sends them to the edge, where the party
-- gathers and the world map opens for the host; a click on the woods' place on the map and Travel
-- take the party there. host and client are the player names; travelled(ms) is told when Travel is
-- clicked. Done once the whole party stands in the woods.
function twoPlayers.hostTravel(host, client, travelled)
	return handWalk.steps({
		handWalk.scrollToRoadEnd(),
		{ name = 'Bram stands by the road\'s end', frames = 1800,
			done = function() return twoPlayers.slotNear(1, twoPlayers.EDGE, 160) end },
		{ name = 'the select-all key selects ' .. host .. '\'s own members', frames = 120,
			start = function() e2e.key('0') end,
			done = function()
				if not together.selected(0) then return false end
				check(not together.selected(1), 'the select-all key selected ' .. client .. '\'s Bram here')
				return true
			end },
		handWalk.pointAndClick('a click on the road\'s east end opens the world map', 1500,
			function() return Vantorix_ScreenPoint(twoPlayers.EDGE.x, twoPlayers.EDGE.y) end,
			function()
				local shown, picks = Vantorix_WorldMapShown()
				if not shown or not handWalk.shown('WORLD_MAP') then return false end
				check(picks, 'the world map opened on the host for another player to pick')
				return true
			end),
		handWalk.travelTo('WOODS', 1200, function() return twoPlayers.partyAllIn('WOODS') end,
			function() travelled(together.now()) end),
	}, function() return true end)
end

-- The client's share of the trip: the view scrolled to the road's end, a click on the road just
-- short of it walks Bram (selected since his walk) there, where the party gathers; the world map
-- that opens here is the host's to pick on (no Travel here), and the client follows the party into
-- the woods. host and client are the player names. Done once the whole party stands in the woods
-- here.
function twoPlayers.clientTravel(host, client)
	local mapFrames = 0
	return handWalk.steps({
		handWalk.scrollToRoadEnd(),
		handWalk.pointAndClick('a click on the road sends Bram to its end', 600,
			function() return Vantorix_ScreenPoint(twoPlayers.ROAD.x, twoPlayers.ROAD.y) end,
			function() return twoPlayers.slotNear(1, twoPlayers.ROAD, 32) end),
		{ name = 'the world map opens here for ' .. host .. ', and the party arrives in the woods', frames = 3000,
			done = function()
				local shown, picks = Vantorix_WorldMapShown()
				if shown then
					check(not picks, 'the world map opened on the client for ' .. client .. ' to pick')
					check(clickable('WORLD_MAP', 'WORLD_MAP_TRAVEL_BUTTON') == nil, 'the client\'s world map offers Travel')
					mapFrames = mapFrames + 1
				end
				if not twoPlayers.partyAllIn('WOODS') then return false end
				check(mapFrames > 0, 'the client never showed the world map ' .. host .. ' opened')
				print(string.format('e2e: the world map %s opened showed here for %d frames', host, mapFrames))
				return true
			end },
	}, function() return true end)
end

-- The classes the creation offers, by id, with the names its class list shows them by: read while
-- the creation's tables are up, kept for the lobby's check.
twoPlayers.classNames = {}
function twoPlayers.noteClasses()
	local listed = together.value("(function() local t = {} for _, r in ipairs(chargen ~= nil and chargen.class or {}) do " ..
		"t[#t + 1] = r.id .. '=' .. (Vantorix_FetchString(r.name or -1) or '') end return table.concat(t, ';') end)()") or ''
	for id, name in listed:gmatch('(%d+)=([^;]*)') do twoPlayers.classNames[tonumber(id)] = name end
end

-- The row of character slot slot as the lobby shows it (its label's text), '' while none is shown.
function twoPlayers.slotRow(slot) return handWalk.shownText('MP_SLOT_TEXT_' .. slot) or '' end

-- The class each player clicks in the creation: the host's Wren a fighter, the client's Bram a ranger.
twoPlayers.CLASS = { Wren = 2, Bram = 12 }

-- The other player's character's row as this lobby shows it: whether it shows the name, the class
-- that player clicked in the creation (as the class list named it), the player and Ready. With
-- fail, a row that does not fails the case.
function twoPlayers.otherRowShows(slot, name, player, fail)
	local row = twoPlayers.slotRow(slot)
	local class = twoPlayers.classNames[twoPlayers.CLASS[name]]
	check(class ~= nil and class ~= '', 'the creation listed no name of the class clicked')
	local ready = together.value('uiStrings.MP_READY') or ''
	local shows = row:find(name .. ', ' .. class .. '  (' .. player .. ')', 1, true) == 1 and ready ~= '' and
		row:find(ready, 1, true) ~= nil
	check(shows or not fail, string.format('the lobby shows %s\'s row as "%s", not with the class %s, as %s\'s and ready',
		name, row, class, player))
	if shows then print(string.format('e2e: the lobby shows %s\'s row as "%s"', name, row)) end
	return shows
end

-- The first frame this game shows the woods after the host's Travel, printed once for check.cmake.
local function woodsWatch(role)
	local shownOnce = false
	return function()
		if shownOnce or not together.active('worldScreen') or Vantorix_VisibleArea() ~= 'WOODS' then return end
		shownOnce = true
		print(string.format('e2e: first WOODS frame at %d ms (%s)', together.now(), role))
	end
end

-- The host's road from the moment its party lobby is open with the session hosted; host and client
-- are the player names. With inWoods, once the whole party stands in the woods the host plays the
-- step function inWoods() answers (true once done) before it kicks the client.
function twoPlayers.host(host, client, inWoods)
	local queue, creation, walk = nil, together.creation('Wren', true, twoPlayers.CLASS.Wren), nil
	local woodsStep = nil
	local wren, bram, goal, settled, startedAt = nil, nil, {}, nil, nil
	local travelAt, woods = nil, woodsWatch('host')
	-- The frame the client's slot row was first looked for (it may show a frame late), and the
	-- frame the host began to linger.
	local rowSince, lingerSince = nil, nil
	return staged('lobby', {
		['lobby'] = function()
			local state = Vantorix_NetworkState()
			if state.screen ~= 'lobby' or not shown('MULTIPLAYER') then return nil end
			check(state.hosting and state.session, 'the lobby opened without a hosted session')
			check(together.overlay() == 'MP_CHAT_OVERLAY', 'the lobby shows no chat line')
			print('e2e: in the lobby (host)')
			return 'waiting for the client'
		end,
		['waiting for the client'] = function()
			local players = together.players()
			if #players < 2 or players[2].name ~= client then return nil end
			check(players[1].name == host, 'the host is not the first player')
			check(clickable('MULTIPLAYER', 'MP_PLAYER_BUTTON_1') == nil, 'the protagonist\'s slot may change hands')
			queue = together.queue({
				{ menu = 'MULTIPLAYER', item = 'MP_PLAYER_BUTTON_2' },
				{ menu = 'MP_PICKPLAYER', item = 'MP_PICKPLAYER_LIST', row = 2 },
				{ menu = 'MP_PICKPLAYER', item = 'MP_PICKPLAYER_OK_BUTTON' },
				{ check = function()
					check(not shown('MP_PICKPLAYER'), 'the player choice stayed open')
					check(together.character(2).controlled == client, 'the second slot is held by ' ..
						tostring(together.character(2).controlled))
				end },
			})
			return 'handing out'
		end,
		['handing out'] = function(frames)
			if not queue(frames) then return nil end
			print('e2e: ' .. client .. ' holds the second slot (host)')
			return 'lobby chat'
		end,
		['lobby chat'] = function()
			if not together.lobbyLogShows(twoPlayers.LOBBY_LINE) then return nil end
			print('e2e: ' .. client .. '\'s line shows in the lobby\'s chat (host); creating Wren')
			click('MULTIPLAYER', 'MP_CREATE_BUTTON_1')
			return 'creating'
		end,
		['creating'] = function(frames, since)
			check(frames - since < 6000, 'the creation of Wren took too long (menus: ' .. handWalk.stackText() .. ')')
			twoPlayers.noteClasses()
			if not creation(frames) then return nil end
			return 'created'
		end,
		['created'] = function(frames)
			if not together.active('multiplayerScreen') or not clickable('MULTIPLAYER', 'MP_READY_BUTTON_1') then return nil end
			check(together.character(1).name == 'Wren', 'the first slot shows ' .. tostring(together.character(1).name))
			click('MULTIPLAYER', 'MP_READY_BUTTON_1')
			return 'waiting for Bram'
		end,
		['waiting for Bram'] = function(frames)
			local wrenSlot, bramSlot = together.character(1), together.character(2)
			if not (wrenSlot.ready and bramSlot.ready and clickable('MULTIPLAYER', 'MP_DONE_BUTTON')) then return nil end
			check(bramSlot.name == 'Bram', 'the second slot shows ' .. tostring(bramSlot.name))
			-- The client's Bram as the lobby's row shows him, with the class the client clicked.
			rowSince = rowSince or frames
			if not twoPlayers.otherRowShows(2, 'Bram', client, frames - rowSince > 120) then return nil end
			lingerSince = lingerSince or frames
			if frames - lingerSince < twoPlayers.LINGER_FRAMES then return nil end
			click('MULTIPLAYER', 'MP_DONE_BUTTON')
			startedAt = together.now()
			print(string.format('e2e: Start clicked at %d ms (host)', startedAt))
			return 'starting'
		end,
		['starting'] = function()
			if not together.active('worldScreen') or Vantorix_VisibleArea() ~= 'VILLAGE' then return nil end
			print(string.format('e2e: first VILLAGE frame at %d ms (host), %d ms after Start', together.now(),
				together.now() - startedAt))
			wren, bram = enteredWorld('host')
			return 'walking'
		end,
		['walking'] = function(frames, since)
			if frames - since < 20 then return nil end
			walk = walk or together.walk({ position = 0, id = wren.id, name = 'Wren', dx = -48, dy = 32 },
				{ position = 1, name = 'Bram' }, goal)
			if not walk(frames) then return nil end
			return 'walked'
		end,
		['walked'] = function(frames, since)
			if (frames - since) % 300 == 299 then
				local a, b = together.seen(wren.id), together.seen(bram.id)
				print(string.format('e2e: wren at %d,%d (sequence %d), goal %d,%d; bram at %d,%d (sequence %d), entered at %d,%d',
					a.x, a.y, a.sequence, goal.x, goal.y, b.x, b.y, b.sequence, bram.entered.x, bram.entered.y))
			end
			if not together.standsAt(wren.id, goal) or not together.movedFrom(bram.id, bram.entered) then
				settled = nil
				return nil
			end
			settled = settled or frames
			if frames - settled < 15 then return nil end
			print('e2e: Wren walked here and Bram was seen walking there (host)')
			queue = together.queue(together.say(twoPlayers.HOST_LINE))
			return 'saying'
		end,
		['saying'] = function(frames)
			if not queue(frames) then return nil end
			return 'hearing'
		end,
		['hearing'] = function()
			if not together.logShows(twoPlayers.CLIENT_LINE) then return nil end
			check(together.logShows(twoPlayers.HOST_LINE), 'the host\'s own line is not in its log')
			print('e2e: ' .. client .. '\'s line shows in the host\'s log; leaving the village by the world map')
			walk = twoPlayers.hostTravel(host, client, function(at)
				travelAt = at
				print(string.format('e2e: Travel clicked at %d ms (host)', at))
			end)
			return 'travelling'
		end,
		['travelling'] = function(frames, since)
			check(frames - since < 6000, 'the party never reached the woods here (party: ' .. twoPlayers.members() .. ')')
			if travelAt ~= nil then woods() end
			if not walk(frames) then return nil end
			print('e2e: woods ' .. together.partyLine('host') .. '; ' .. twoPlayers.members())
			return inWoods ~= nil and 'in the woods' or 'in-game lobby'
		end,
		['in the woods'] = function(frames)
			woodsStep = woodsStep or inWoods()
			if not woodsStep(frames) then return nil end
			return 'in-game lobby'
		end,
		['in-game lobby'] = function(frames, since)
			if not together.active('multiplayerScreen') then
				if (frames - since) % 60 == 1 then e2e.key('k') end
				return nil
			end
			check(tonumber(together.value('multiplayerScreen:GetEngineState()')) == 2, 'the key opened no in-game lobby')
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
			return { pass = 'gave ' .. client .. ' a slot, made Wren, walked her beside Bram, chatted, travelled to the woods ' ..
				'and kicked ' .. client }
		end,
	}, { creating = true, travelling = true, ['in the woods'] = true })
end

-- The client's road from the moment its join was sent; host and client are the player names. With
-- inWoods, once the whole party stands in the woods the client plays the step function inWoods()
-- answers (true once done) before it waits for the kick.
function twoPlayers.client(host, client, inWoods)
	local queue, creation, walk = nil, together.creation('Bram', false, twoPlayers.CLASS.Bram), nil
	local woodsStep = nil
	local wren, bram, goal, settled, sawBoth = nil, nil, {}, nil, false
	local woods = woodsWatch('client')
	-- The frame the host's slot row was first looked for (it may show a frame late).
	local rowSince = nil
	return staged('lobby', {
		['lobby'] = function()
			local state = Vantorix_NetworkState()
			if state.screen ~= 'lobby' or not shown('MULTIPLAYER') then
				check(not shown('POPUP_INFO'), 'the join was refused: ' .. tostring(together.value('TEXT_popup_info')))
				return nil
			end
			check(state.session and not state.hosting, 'the lobby opened without a joined session')
			print('e2e: in the lobby (client)')
			return 'waiting for the slot'
		end,
		['waiting for the slot'] = function(frames, since)
			check(frames - since < 9000, host .. ' never gave ' .. client .. ' the second slot')
			local players = together.players()
			if #players == 2 and players[1].name == host and players[2].name == client then sawBoth = true end
			if not sawBoth or together.character(2).controlled ~= client then return nil end
			if not clickable('MULTIPLAYER', 'MP_CREATE_BUTTON_2') then return nil end
			check(clickable('MULTIPLAYER', 'MP_CREATE_BUTTON_1') == nil, client .. ' may create the host\'s character')
			check(clickable('MULTIPLAYER', 'MP_PLAYER_BUTTON_2') == nil, client .. ' may give slots away')
			queue = together.queue(together.sayInLobby(twoPlayers.LOBBY_LINE))
			return 'lobby chat'
		end,
		['lobby chat'] = function(frames)
			if not queue(frames) or not together.lobbyLogShows(twoPlayers.LOBBY_LINE) then return nil end
			click('MULTIPLAYER', 'MP_CREATE_BUTTON_2')
			return 'creating'
		end,
		['creating'] = function(frames, since)
			check(frames - since < 6000, 'the creation of Bram took too long (menus: ' .. handWalk.stackText() .. ')')
			twoPlayers.noteClasses()
			if not creation(frames) then
				-- A creation the host refused leaves the lobby as it was: the button again, a while later.
				if not together.active('createCharScreen') and frames - since > 0 and (frames - since) % 120 == 0 and
					clickable('MULTIPLAYER', 'MP_CREATE_BUTTON_2') then
					click('MULTIPLAYER', 'MP_CREATE_BUTTON_2')
				end
				return nil
			end
			return 'created'
		end,
		['created'] = function(frames)
			if not together.active('multiplayerScreen') or not clickable('MULTIPLAYER', 'MP_READY_BUTTON_2') then return nil end
			check(together.character(2).name == 'Bram', 'the second slot shows ' .. tostring(together.character(2).name))
			-- The host's Wren, once made and readied, as the lobby's row shows her; then Bram is readied.
			if not together.character(1).ready then return nil end
			rowSince = rowSince or frames
			if not twoPlayers.otherRowShows(1, 'Wren', host, frames - rowSince > 120) then return nil end
			click('MULTIPLAYER', 'MP_READY_BUTTON_2')
			print('e2e: Bram made and ready (client)')
			return 'starting'
		end,
		['starting'] = function(frames, since)
			check(frames - since < 9000, 'the game never started here')
			check(Vantorix_NetworkState().session, 'the session ended before the game started')
			if not together.active('worldScreen') or Vantorix_VisibleArea() ~= 'VILLAGE' then return nil end
			print(string.format('e2e: first VILLAGE frame at %d ms (client)', together.now()))
			wren, bram = enteredWorld('client')
			return 'walking'
		end,
		['walking'] = function(frames, since)
			if frames - since < 20 then return nil end
			walk = walk or together.walk({ position = 1, id = bram.id, name = 'Bram', dx = 48, dy = 24 },
				{ position = 0, name = 'Wren' }, goal)
			if not walk(frames) then return nil end
			return 'walked'
		end,
		['walked'] = function(frames, since)
			if (frames - since) % 300 == 299 then
				local a, b = together.seen(bram.id), together.seen(wren.id)
				print(string.format('e2e: bram at %d,%d (sequence %d), goal %d,%d; wren at %d,%d (sequence %d), entered at %d,%d',
					a.x, a.y, a.sequence, goal.x, goal.y, b.x, b.y, b.sequence, wren.entered.x, wren.entered.y))
			end
			check(Vantorix_NetworkState().session, 'the session ended before both walked here')
			if not together.standsAt(bram.id, goal) or not together.movedFrom(wren.id, wren.entered) then
				settled = nil
				return nil
			end
			settled = settled or frames
			if frames - settled < 15 then return nil end
			print('e2e: Bram walked here and Wren was seen walking there (client)')
			return 'hearing'
		end,
		['hearing'] = function()
			if not together.logShows(twoPlayers.HOST_LINE) then return nil end
			print('e2e: ' .. host .. '\'s line shows in the client\'s log')
			queue = together.queue(together.say(twoPlayers.CLIENT_LINE, '/'))
			return 'saying'
		end,
		['saying'] = function(frames)
			if not queue(frames) then return nil end
			walk = twoPlayers.clientTravel(host, client)
			return 'travelling'
		end,
		['travelling'] = function(frames)
			check(Vantorix_NetworkState().session, 'the session ended before the party reached the woods')
			woods()
			if not walk(frames) then return nil end
			print('e2e: woods ' .. together.partyLine('client') .. '; ' .. twoPlayers.members())
			return inWoods ~= nil and 'in the woods' or 'waiting for the kick'
		end,
		['in the woods'] = function(frames)
			check(Vantorix_NetworkState().session, 'the session ended while the party was in the woods')
			woodsStep = woodsStep or inWoods()
			if not woodsStep(frames) then return nil end
			return 'waiting for the kick'
		end,
		['waiting for the kick'] = function(frames, since)
			check(frames - since < 9000, host .. ' never kicked ' .. client)
			if Vantorix_NetworkState().session then return nil end
			return 'kicked'
		end,
		['kicked'] = function()
			if Vantorix_NetworkState().screen ~= 'connection' or not shown('POPUP_INFO') then return nil end
			local told = together.value('popupInfoText()')
			print('e2e: the connection screen says: ' .. tostring(told))
			check(Vantorix_SessionEnd() ~= '', 'no session end was shown')
			-- The popup says why the session ended: the host sent the client away.
			check(tostring(told):find('removed you', 1, true) ~= nil, 'the popup does not say ' .. client ..
				' was kicked: ' .. tostring(told))
			return { pass = 'made Bram, walked him beside Wren, chatted, travelled to the woods and was kicked' }
		end,
	}, { creating = true, ['waiting for the slot'] = true, starting = true, travelling = true,
		['in the woods'] = true, ['waiting for the kick'] = true })
end
