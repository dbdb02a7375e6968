-- The client of the two-players case, through the menus: the start menu's multiplayer button,
-- the connection screen's join by address with the password and the player name bob, the lobby
-- with both players. Once the host has given bob the second character slot, its create button
-- and the generation screen make Bram, whom bob readies; the host's done starts the game and
-- both games enter VILLAGE with the same party. A click on the host's Wren's portrait selects
-- nothing here, one on Bram's selects him, and he is sent a few steps; once Wren has walked too,
-- bob prints the party as he sees it (check.cmake compares it with the host's) and tells the
-- host. Once the host kicks him, the connection screen shows the session's end.
dofile(contentPath .. '../../harness.lua')
dofile(contentPath .. '../../chargen_walk.lua')
dofile(contentPath .. '../secret.lua')
dofile(contentPath .. '../menus.lua')

local stage = 'start menu'
local sawBoth = false
local creation = creationSteps('Bram')
local wren, bram = nil, nil
local goal, walk, settled = {}, nil, nil
local clickedAt = nil

local function active(screen)
	return Vantorix_LuaValue('rawequal(e:GetActiveEngine(), ' .. screen .. ')') == 'true'
end

e2e.run(function(frames)
	trace('client', frames, stage)
	e2e.check(frames < 6000, 'stuck at the stage: ' .. stage)
	if stage == 'start menu' then
		if not Vantorix_IsMenuOnStack('START') then return nil end
		clickItem('START_MULTIPLAYER_BUTTON')
		stage = 'provider'
		return nil
	end
	if stage == 'provider' then
		if not Vantorix_IsMenuOnStack('CONNECTION') or Vantorix_IsMenuOnStack('CONNECTION_WAITING_FOR_PROVIDER') then
			return nil
		end
		stage = 'address'
		return nil
	end
	if stage == 'address' then
		-- With the direct provider up the address menu opens by itself.
		if not Vantorix_IsMenuOnStack('CONNECTION_IP') then return nil end
		-- The host listens on this run's port: the address carries it, which the connect button's
		-- check of a plain address does not take, so its action runs here.
		e2e.check(not connectionScreen:IsValidAddress('127.0.0.1:1'), 'an address with a port passed the check')
		e2e.check(connectionScreen:IsValidAddress('127.0.0.1'), 'the loopback address did not pass the check')
		connectionAddressEdit = '127.0.0.1:' .. e2e.pairPort(47630)
		connectionPasswordPasswordEdit = SESSION_PASSWORD
		connectionPlayerNameEdit = 'bob'
		connectByAddress()
		stage = 'lobby'
		return nil
	end
	if stage == 'lobby' then
		local state = Vantorix_NetworkState()
		if state.screen ~= 'lobby' then
			-- A refused join comes back to the connection screen with a popup: try once more.
			e2e.check(not Vantorix_IsMenuOnStack('POPUP_INFO'), 'the join was refused')
			return nil
		end
		e2e.check(state.session and not state.hosting, 'the lobby opened without a joined session')
		e2e.check(connectionPasswordPasswordEdit == '', 'the password stayed in its edit field')
		print('in the lobby (client)')
		stage = 'both listed'
		return nil
	end
	if stage == 'both listed' then
		local players = multiplayer ~= nil and multiplayer.player or {}
		if #players == 2 and players[1].name == 'alice' and players[2].name == 'bob' then
			sawBoth = true
		end
		if not sawBoth or mpCharacter(2).controlled ~= 'bob' or not mpCharacter(2).nameclickable then return nil end
		e2e.check(not mpCharacter(1).nameclickable, 'bob may create the host\'s character')
		e2e.check(not mpCharacter(1).controlledclickable and not mpCharacter(2).controlledclickable,
			'bob may give slots away')
		clickItem('MP_CREATE_BUTTON_2')
		clickedAt = frames
		stage = 'creating'
		return nil
	end
	if stage == 'creating' then
		if not active('createCharScreen') then
			-- A creation the host refused leaves the lobby as it was: the button again, a while later.
			e2e.check(active('multiplayerScreen'), 'the create button left the lobby')
			if frames - clickedAt >= 60 and mpCharacter(2).nameclickable then
				clickItem('MP_CREATE_BUTTON_2')
				clickedAt = frames
			end
			return nil
		end
		stage = 'walking the creation'
		return nil
	end
	if stage == 'walking the creation' then
		if runSteps(creation, frames) then stage = 'created' end
		return nil
	end
	if stage == 'created' then
		if not active('multiplayerScreen') or not mpCharacter(2).readyclickable then return nil end
		e2e.check(mpCharacter(2).name == 'Bram', 'the second slot shows ' .. tostring(mpCharacter(2).name))
		clickItem('MP_READY_BUTTON_2')
		print('Bram made and ready (client)')
		stage = 'starting'
		return nil
	end
	if stage == 'starting' then
		local state = Vantorix_NetworkState()
		e2e.check(state.session, 'the session ended before the game started')
		-- The host's done starts this game too: the lobby's done rule holds once it lets go.
		if not active('worldScreen') then return nil end
		e2e.check(Vantorix_VisibleArea() == 'VILLAGE', 'the game started in ' .. tostring(Vantorix_VisibleArea()))
		wren, bram = slotEntry(0), slotEntry(1)
		e2e.check(wren ~= nil and bram ~= nil, 'the party that entered the world lacks a slot')
		e2e.check(wren.name == 'Wren' and bram.name == 'Bram', 'the party is ' .. tostring(wren.name) .. ', ' .. tostring(bram.name))
		print('in VILLAGE (client): ' .. partyLine('client'))
		stage = 'walking'
		return nil
	end
	if stage == 'walking' then
		if walk == nil then
			walk = walkSteps({position = 1, id = bram.id, name = 'Bram', dx = 32, dy = 24}, {position = 0, name = 'Wren'}, goal)
		end
		if runSteps(walk, frames) then stage = 'walked' end
		return nil
	end
	if stage == 'walked' then
		e2e.check(Vantorix_NetworkState().session, 'the session ended before both walked here')
		if not standsAt(bram.id, goal) or not movedFrom(wren.id, wren) then
			settled = nil
			return nil
		end
		settled = settled or frames
		if frames - settled < 15 then return nil end
		print(partyLine('client'))
		-- The host kicks once it has heard that this game has seen both walks.
		e2e.check(Vantorix_MpSignal('S', 'w'), 'the walks\' signal did not go')
		stage = 'waiting for the kick'
		return nil
	end
	if stage == 'waiting for the kick' then
		local state = Vantorix_NetworkState()
		if state.session then return nil end
		stage = 'ended'
		return nil
	end
	local state = Vantorix_NetworkState()
	if state.screen ~= 'connection' or not Vantorix_IsMenuOnStack('POPUP_INFO') then return nil end
	e2e.check(sawBoth, 'the lobby never listed alice and bob')
	e2e.check(Vantorix_SessionEnd() ~= '', 'no session end was shown')
	return 'joined by address with the password, made Bram in the lobby, walked him in VILLAGE beside Wren, kicked to the connection screen'
end)
