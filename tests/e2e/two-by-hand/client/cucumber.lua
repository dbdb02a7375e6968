-- The client of the two-by-hand case, acting only through posted input: the start menu's
-- Multiplayer, the connection screen's address form with the host's address, the password and
-- the player name bob typed, Connect. In the party lobby, once alice has given bob the second
-- slot, the chat key and the chat's Send say a line in the lobby; the slot's Create and the
-- creation's clicks make Bram; once alice's Wren is ready and her slot's row shows her with the
-- class alice clicked, Ready readies Bram; alice's Start brings both games to the village. A click
-- on Wren's portrait selects nothing here, one on Bram's selects him, one on the ground sends him;
-- once Wren has walked too and alice's line shows in the log, the chat key opens the chat line and
-- bob answers. Then the right arrow key scrolls to the road's end and a click on the road walks
-- Bram there, where the party gathers; the world map alice opens shows here without a pick of
-- bob's, and the whole party arrives in the woods. Kicked there, bob reads why on screen.
dofile(contentPath .. '../../harness.lua')
dofile(contentPath .. '../../hand_walk.lua')
dofile(contentPath .. '../secret.lua')
dofile(contentPath .. '../together.lua')
local check, shown, click, clickable = e2e.check, handWalk.shown, handWalk.click, handWalk.clickable

local HOST_LINE = 'hi bob, I am alive in the village; zap quick map'
local CLIENT_LINE = 'hello alice, Bram hears you'
local LOBBY_LINE = 'bob here, thanks for the slot'
local stage, since = 'start menu', 0
local queue, creation, walk = nil, together.creation('Bram', false, together.CLASS.Bram), nil
local wren, bram, goal, settled = nil, nil, {}, nil
local sawBoth, woodsShown = false, false
-- The frame the other's slot row was first looked for (it may show a frame late).
local rowSince = nil

local function go(next, frames) stage, since = next, frames end

e2e.run(function(frames)
	if stage ~= 'creating' and stage ~= 'waiting for the slot' and stage ~= 'starting' and stage ~= 'waiting for the kick' and
		stage ~= 'travelling' then
		check(frames - since < 3000, string.format('stuck at the stage "%s" (menus: %s)', stage, handWalk.stackText()))
	end
	if stage == 'start menu' then
		if not clickable('START', 'START_MULTIPLAYER_BUTTON') then return nil end
		click('START', 'START_MULTIPLAYER_BUTTON')
		go('address', frames)
		return nil
	end
	if stage == 'address' then
		if queue == nil then
			if shown('CONNECTION_WAITING_FOR_PROVIDER') or not shown('CONNECTION_IP') then return nil end
			queue = {}
			for _, typed in ipairs({
				together.typeInto('CONNECTION_IP', 'CONNECTION_ADDRESS_EDIT', 'connectionAddressEdit',
					'127.0.0.1:' .. e2e.pairPort(47630)),
				together.typeInto('CONNECTION_IP', 'CONNECTION_IP_PASSWORD_EDIT', 'connectionPasswordPasswordEdit',
					SESSION_PASSWORD),
				together.typeInto('CONNECTION_IP', 'CONNECTION_IP_PLAYER_EDIT', 'connectionPlayerNameEdit', 'bob'),
				{ { menu = 'CONNECTION_IP', item = 'CONNECTION_CONNECT_BUTTON' } } }) do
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
		if state.screen ~= 'lobby' or not shown('MULTIPLAYER') then
			check(not shown('POPUP_INFO'), 'the join was refused: ' .. tostring(together.value('TEXT_popup_info')))
			return nil
		end
		check(state.session and not state.hosting, 'the lobby opened without a joined session')
		print('e2e: in the lobby (client)')
		go('waiting for the slot', frames)
		return nil
	end
	if stage == 'waiting for the slot' then
		check(frames - since < 9000, 'alice never gave bob the second slot')
		local players = together.players()
		if #players == 2 and players[1].name == 'alice' and players[2].name == 'bob' then sawBoth = true end
		if not sawBoth or together.character(2).controlled ~= 'bob' then return nil end
		if not clickable('MULTIPLAYER', 'MP_CREATE_BUTTON_2') then return nil end
		check(clickable('MULTIPLAYER', 'MP_CREATE_BUTTON_1') == nil, 'bob may create the host\'s character')
		check(clickable('MULTIPLAYER', 'MP_PLAYER_BUTTON_2') == nil, 'bob may give slots away')
		queue = together.queue(together.sayInLobby(LOBBY_LINE))
		go('lobby chat', frames)
		return nil
	end
	if stage == 'lobby chat' then
		if not queue(frames) or not together.lobbyLogShows(LOBBY_LINE) then return nil end
		click('MULTIPLAYER', 'MP_CREATE_BUTTON_2')
		go('creating', frames)
		return nil
	end
	if stage == 'creating' then
		check(frames - since < 6000, 'the creation of Bram took too long (menus: ' .. handWalk.stackText() .. ')')
		together.noteClasses()
		if not creation(frames) then
			-- A creation the host refused leaves the lobby as it was: the button again, a while later.
			if not together.active('createCharScreen') and frames - since > 0 and (frames - since) % 120 == 0 and
				clickable('MULTIPLAYER', 'MP_CREATE_BUTTON_2') then
				click('MULTIPLAYER', 'MP_CREATE_BUTTON_2')
			end
			return nil
		end
		go('created', frames)
		return nil
	end
	if stage == 'created' then
		if not together.active('multiplayerScreen') or not clickable('MULTIPLAYER', 'MP_READY_BUTTON_2') then return nil end
		check(together.character(2).name == 'Bram', 'the second slot shows ' .. tostring(together.character(2).name))
		-- Alice's Wren, once made and readied, as the lobby's row shows her; then Bram is readied.
		if not together.character(1).ready then return nil end
		rowSince = rowSince or frames
		if not together.otherRowShows(1, 'Wren', 'alice', frames - rowSince > 120) then return nil end
		click('MULTIPLAYER', 'MP_READY_BUTTON_2')
		print('e2e: Bram made and ready (client)')
		go('starting', frames)
		return nil
	end
	if stage == 'starting' then
		check(frames - since < 9000, 'the game never started here')
		check(Vantorix_NetworkState().session, 'the session ended before the game started')
		if not together.active('worldScreen') or Vantorix_VisibleArea() ~= 'VILLAGE' then return nil end
		print(string.format('e2e: first VILLAGE frame at %d ms (client)', together.now()))
		wren, bram = together.slotEntry(0), together.slotEntry(1)
		check(wren ~= nil and bram ~= nil, 'the party that entered the world lacks a slot')
		check(wren.name == 'Wren' and bram.name == 'Bram', 'the party is ' .. tostring(wren.name) .. ', ' .. tostring(bram.name))
		print('e2e: ' .. together.partyLine('client'))
		wren.entered, bram.entered = together.seen(wren.id), together.seen(bram.id)
		go('walking', frames)
		return nil
	end
	if stage == 'walking' then
		if frames - since < 20 then return nil end
		walk = walk or together.walk({ position = 1, id = bram.id, name = 'Bram', dx = 48, dy = 24 },
			{ position = 0, name = 'Wren' }, goal)
		if not walk(frames) then return nil end
		go('walked', frames)
		return nil
	end
	if stage == 'walked' then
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
		go('hearing', frames)
		return nil
	end
	if stage == 'hearing' then
		if not together.logShows(HOST_LINE) then return nil end
		print('e2e: alice\'s line shows in the client\'s log')
		queue = together.queue(together.say(CLIENT_LINE, '/'))
		go('saying', frames)
		return nil
	end
	if stage == 'saying' then
		if not queue(frames) then return nil end
		walk = together.clientTravel()
		go('travelling', frames)
		return nil
	end
	if stage == 'travelling' then
		check(Vantorix_NetworkState().session, 'the session ended before the party reached the woods')
		if not woodsShown and together.active('worldScreen') and Vantorix_VisibleArea() == 'WOODS' then
			woodsShown = true
			print(string.format('e2e: first WOODS frame at %d ms (client)', together.now()))
		end
		if not walk(frames) then return nil end
		print('e2e: woods ' .. together.partyLine('client') .. '; ' .. together.members())
		go('waiting for the kick', frames)
		return nil
	end
	if stage == 'waiting for the kick' then
		check(frames - since < 9000, 'alice never kicked bob')
		if Vantorix_NetworkState().session then return nil end
		go('kicked', frames)
		return nil
	end
	if Vantorix_NetworkState().screen ~= 'connection' or not shown('POPUP_INFO') then return nil end
	local told = together.value('popupInfoText()')
	print('e2e: the connection screen says: ' .. tostring(told))
	check(Vantorix_SessionEnd() ~= '', 'no session end was shown')
	-- The popup says why the session ended: the host sent bob away.
	check(tostring(told):find('removed you', 1, true) ~= nil, 'the popup does not say bob was kicked: ' .. tostring(told))
	return 'joined by address typing the password, made Bram, walked him beside Wren, chatted, travelled to the woods ' ..
		'and was kicked'
end)
