-- The road of two players once the client has joined the host's session, whatever the connection:
-- in the party lobby the host hands the client the second slot (the Player button and the player
-- choice), the client says a line in the lobby's chat, each creates its fighter by the creation's
-- clicks and readies it, the host's Start brings both to VILLAGE with the same party, each walks
-- its own character and sees the other's walk, a chat line crosses each way in the world, and the
-- host kicks the client from the in-game lobby, who reads why on the connection screen. Every step
-- is posted input at a place read from the screen (together.lua); every check reads state.
-- Loaded after the harness, hand_walk.lua and two-by-hand's together.lua. A case runs its own way
-- into the session first (handWalk.steps' finish may hand over to the road).
twoPlayers = {}
local check, shown, click, clickable = e2e.check, handWalk.shown, handWalk.click, handWalk.clickable

twoPlayers.HOST_LINE = 'hi bob, I am alive in the village; zap quick map'
twoPlayers.CLIENT_LINE = 'hello alice, Bram hears you'
twoPlayers.LOBBY_LINE = 'bob here, thanks for the slot'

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

-- The host's road from the moment its party lobby is open with the session hosted; host and client
-- are the player names.
function twoPlayers.host(host, client)
	local queue, creation, walk = nil, together.creation('Wren', true), nil
	local wren, bram, goal, settled, startedAt = nil, nil, {}, nil, nil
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
			if not creation(frames) then return nil end
			return 'created'
		end,
		['created'] = function()
			if not together.active('multiplayerScreen') or not clickable('MULTIPLAYER', 'MP_READY_BUTTON_1') then return nil end
			check(together.character(1).name == 'Wren', 'the first slot shows ' .. tostring(together.character(1).name))
			click('MULTIPLAYER', 'MP_READY_BUTTON_1')
			return 'waiting for Bram'
		end,
		['waiting for Bram'] = function()
			local wrenSlot, bramSlot = together.character(1), together.character(2)
			if not (wrenSlot.ready and bramSlot.ready and clickable('MULTIPLAYER', 'MP_DONE_BUTTON')) then return nil end
			check(bramSlot.name == 'Bram', 'the second slot shows ' .. tostring(bramSlot.name))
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
			print('e2e: ' .. client .. '\'s line shows in the host\'s log')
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
			return { pass = 'gave ' .. client .. ' a slot, made Wren, walked her beside Bram, chatted and kicked ' .. client }
		end,
	}, { creating = true })
end

-- The client's road from the moment its join was sent; host and client are the player names.
function twoPlayers.client(host, client)
	local queue, creation, walk = nil, together.creation('Bram', false), nil
	local wren, bram, goal, settled, sawBoth = nil, nil, {}, nil, false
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
		['created'] = function()
			if not together.active('multiplayerScreen') or not clickable('MULTIPLAYER', 'MP_READY_BUTTON_2') then return nil end
			check(together.character(2).name == 'Bram', 'the second slot shows ' .. tostring(together.character(2).name))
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
			return { pass = 'made Bram, walked him beside Wren, chatted and was kicked' }
		end,
	}, { creating = true, ['waiting for the slot'] = true, starting = true, ['waiting for the kick'] = true })
end
