-- The host of the two-by-hand case, acting only through posted input: the start menu's
-- Multiplayer, the connection screen's Host, the host's form with the session name, the password
-- and the player name alice typed, New game. In the party lobby, once bob is listed, the second
-- slot's Player button and the player choice give him that slot; once bob's line shows in the
-- lobby's chat, the first slot's Create and the creation's clicks make Wren, whom Ready readies;
-- once bob's Bram stands ready and his slot's row shows him with the class bob clicked, Start
-- starts the game for both. In the village a click on Bram's portrait selects nothing here, one on
-- Wren's selects her, one on the ground sends her; once Bram has walked too, Return opens the chat
-- line and alice says a line, then waits for bob's. Then the party leaves the village: the right
-- arrow key scrolls to the road's end, and once bob has walked Bram there, the select-all key
-- selects Wren and the hero who joined her, a click on the road's east end gathers the party at
-- the edge and opens the world map for alice, and a click on the woods and Travel take the whole
-- party there. In the woods the lobby key opens the in-game lobby, bob's row and Kick send him
-- away.
dofile(contentPath .. '../../harness.lua')
dofile(contentPath .. '../../hand_walk.lua')
dofile(contentPath .. '../secret.lua')
dofile(contentPath .. '../together.lua')
local check, shown, click, clickable = e2e.check, handWalk.shown, handWalk.click, handWalk.clickable

local HOST_LINE = 'hi bob, I am alive in the village; zap quick map'
local CLIENT_LINE = 'hello alice, Bram hears you'
local LOBBY_LINE = 'bob here, thanks for the slot'
local stage, since = 'start menu', 0
local queue, creation, walk = nil, together.creation('Wren', true, together.CLASS.Wren), nil
local wren, bram, goal, settled = nil, nil, {}, nil
local startedAt, travelAt, woodsShown = nil, nil, false
-- The frame the other's slot row was first looked for (it may show a frame late).
local rowSince = nil

local function go(next, frames) stage, since = next, frames end

e2e.run(function(frames)
	if stage ~= 'creating' and stage ~= 'travelling' then
		check(frames - since < 3000, string.format('stuck at the stage "%s" (menus: %s)', stage, handWalk.stackText()))
	end
	if stage == 'start menu' then
		if not clickable('START', 'START_MULTIPLAYER_BUTTON') then return nil end
		-- Where this run's host listens (the port RunPair.cmake chose for the pair).
		Vantorix_NetSessionPort(e2e.pairPort(47630))
		click('START', 'START_MULTIPLAYER_BUTTON')
		go('provider', frames)
		return nil
	end
	if stage == 'provider' then
		if shown('CONNECTION_WAITING_FOR_PROVIDER') or not clickable('CONNECTION_IP', 'CONNECTION_IP_HOST_BUTTON') then
			return nil
		end
		click('CONNECTION_IP', 'CONNECTION_IP_HOST_BUTTON')
		go('form', frames)
		return nil
	end
	if stage == 'form' then
		if queue == nil then
			if not shown('CONNECTION_CREATE') then return nil end
			queue = {}
			for _, typed in ipairs({
				together.typeInto('CONNECTION_CREATE', 'CONNECTION_SESSION_NAME_EDIT', 'connectionSessionNameEdit', 'SAMPLE'),
				together.typeInto('CONNECTION_CREATE', 'CONNECTION_SESSION_PASSWORD_EDIT', 'connectionSessionPasswordEdit',
					SESSION_PASSWORD),
				together.typeInto('CONNECTION_CREATE', 'CONNECTION_CREATE_PLAYER_EDIT', 'connectionPlayerNameEdit', 'alice'),
				{ { menu = 'CONNECTION_CREATE', item = 'CONNECTION_NEW_GAME_BUTTON' } } }) do
				for _, action in ipairs(typed) do queue[#queue + 1] = action end
			end
			queue = together.queue(queue)
		end
		if not queue(frames) then return nil end
		queue = nil
		go('lobby', frames)
		return nil
	end
	if stage == 'lobby' then
		local state = Vantorix_NetworkState()
		if state.screen ~= 'lobby' or not shown('MULTIPLAYER') then return nil end
		check(state.hosting and state.session, 'the lobby opened without a hosted session')
		check(together.overlay() == 'MP_CHAT_OVERLAY', 'the lobby shows no chat line')
		print('e2e: in the lobby (host)')
		go('waiting for bob', frames)
		return nil
	end
	if stage == 'waiting for bob' then
		local players = together.players()
		if #players < 2 or players[2].name ~= 'bob' then return nil end
		check(players[1].name == 'alice', 'the host is not the first player')
		check(clickable('MULTIPLAYER', 'MP_PLAYER_BUTTON_1') == nil, 'the protagonist\'s slot may change hands')
		queue = together.queue({
			{ menu = 'MULTIPLAYER', item = 'MP_PLAYER_BUTTON_2' },
			{ menu = 'MP_PICKPLAYER', item = 'MP_PICKPLAYER_LIST', row = 2 },
			{ menu = 'MP_PICKPLAYER', item = 'MP_PICKPLAYER_OK_BUTTON' },
			{ check = function()
				check(not shown('MP_PICKPLAYER'), 'the player choice stayed open')
				check(together.character(2).controlled == 'bob', 'the second slot is held by ' ..
					tostring(together.character(2).controlled))
			end },
		})
		go('handing out', frames)
		return nil
	end
	if stage == 'handing out' then
		if not queue(frames) then return nil end
		print('e2e: bob holds the second slot (host)')
		go('lobby chat', frames)
		return nil
	end
	if stage == 'lobby chat' then
		if not together.lobbyLogShows(LOBBY_LINE) then return nil end
		print('e2e: bob\'s line shows in the lobby\'s chat (host); creating Wren')
		click('MULTIPLAYER', 'MP_CREATE_BUTTON_1')
		go('creating', frames)
		return nil
	end
	if stage == 'creating' then
		check(frames - since < 6000, 'the creation of Wren took too long (menus: ' .. handWalk.stackText() .. ')')
		together.noteClasses()
		if not creation(frames) then return nil end
		go('created', frames)
		return nil
	end
	if stage == 'created' then
		if not together.active('multiplayerScreen') or not clickable('MULTIPLAYER', 'MP_READY_BUTTON_1') then return nil end
		check(together.character(1).name == 'Wren', 'the first slot shows ' .. tostring(together.character(1).name))
		click('MULTIPLAYER', 'MP_READY_BUTTON_1')
		go('waiting for Bram', frames)
		return nil
	end
	if stage == 'waiting for Bram' then
		local wrenSlot, bramSlot = together.character(1), together.character(2)
		if not (wrenSlot.ready and bramSlot.ready and clickable('MULTIPLAYER', 'MP_DONE_BUTTON')) then return nil end
		check(bramSlot.name == 'Bram', 'the second slot shows ' .. tostring(bramSlot.name))
		-- Bob's Bram as the lobby's row shows him, with the class bob clicked.
		rowSince = rowSince or frames
		if not together.otherRowShows(2, 'Bram', 'bob', frames - rowSince > 120) then return nil end
		click('MULTIPLAYER', 'MP_DONE_BUTTON')
		startedAt = together.now()
		print(string.format('e2e: Start clicked at %d ms (host)', startedAt))
		go('starting', frames)
		return nil
	end
	if stage == 'starting' then
		if not together.active('worldScreen') or Vantorix_VisibleArea() ~= 'VILLAGE' then return nil end
		print(string.format('e2e: first VILLAGE frame at %d ms (host), %d ms after Start', together.now(),
			together.now() - startedAt))
		wren, bram = together.slotEntry(0), together.slotEntry(1)
		check(wren ~= nil and bram ~= nil, 'the party that entered the world lacks a slot')
		check(wren.name == 'Wren' and bram.name == 'Bram', 'the party is ' .. tostring(wren.name) .. ', ' .. tostring(bram.name))
		print('e2e: ' .. together.partyLine('host'))
		wren.entered, bram.entered = together.seen(wren.id), together.seen(bram.id)
		go('walking', frames)
		return nil
	end
	if stage == 'walking' then
		if frames - since < 20 then return nil end
		walk = walk or together.walk({ position = 0, id = wren.id, name = 'Wren', dx = -48, dy = 32 },
			{ position = 1, name = 'Bram' }, goal)
		if not walk(frames) then return nil end
		go('walked', frames)
		return nil
	end
	if stage == 'walked' then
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
		queue = together.queue(together.say(HOST_LINE))
		go('saying', frames)
		return nil
	end
	if stage == 'saying' then
		if not queue(frames) then return nil end
		go('hearing', frames)
		return nil
	end
	if stage == 'hearing' then
		if not together.logShows(CLIENT_LINE) then return nil end
		check(together.logShows(HOST_LINE), 'the host\'s own line is not in its log')
		print('e2e: bob\'s line shows in the host\'s log; leaving the village by the world map')
		walk = together.hostTravel(function(at)
			travelAt = at
			print(string.format('e2e: Travel clicked at %d ms (host)', at))
		end)
		go('travelling', frames)
		return nil
	end
	if stage == 'travelling' then
		check(frames - since < 6000, 'the party never reached the woods here (party: ' .. together.members() .. ')')
		if travelAt ~= nil and not woodsShown and together.active('worldScreen') and Vantorix_VisibleArea() == 'WOODS' then
			woodsShown = true
			print(string.format('e2e: first WOODS frame at %d ms (host)', together.now()))
		end
		if not walk(frames) then return nil end
		print('e2e: woods ' .. together.partyLine('host') .. '; ' .. together.members())
		go('in-game lobby', frames)
		return nil
	end
	if stage == 'in-game lobby' then
		if not together.active('multiplayerScreen') then
			if (frames - since) % 60 == 1 then e2e.key('k') end
			return nil
		end
		check(tonumber(together.value('multiplayerScreen:GetEngineState()')) == 2, 'the key opened no in-game lobby')
		queue = together.queue({
			{ menu = 'MULTIPLAYER', item = 'MP_PLAYER_LIST', row = 2 },
			{ menu = 'MULTIPLAYER', item = 'MP_KICK_BUTTON' },
		})
		go('kicking', frames)
		return nil
	end
	if stage == 'kicking' then
		if not queue(frames) then return nil end
		go('kicked', frames)
		return nil
	end
	if #together.players() > 1 or frames - since < 30 then return nil end
	return 'hosted SAMPLE by clicks, gave bob a slot, made Wren, walked her beside Bram, chatted, travelled to the woods ' ..
		'and kicked bob'
end)
