-- The host of the two-players case, through the menus: the start menu's multiplayer button opens
-- the connection screen, which finds the direct provider and offers the address; its host
-- button opens the host's form ("CONNECTION_CREATE")
-- hosts "SAMPLE" with a password and the player name alice, and the lobby ("MULTIPLAYER") opens.
-- Once the lobby lists the client's player bob, the host gives him the second character slot
-- (the lobby's player choice for a slot), creates Wren in the first through the slot's create
-- button and the generation screen, and readies her. Once bob's Bram stands ready in his slot
-- the done button starts the game: both games enter VILLAGE with the same party. A click on
-- bob's Bram's portrait selects nothing here, one on Wren's selects her, and she is sent a few
-- steps; once Bram, sent by bob, has walked too, the host prints the party as it sees it
-- (check.cmake compares it with the client's), waits for bob's game to have seen both walks,
-- opens the in-game lobby from the world and kicks bob from its player list.
dofile(contentPath .. '../../harness.lua')
dofile(contentPath .. '../../chargen_walk.lua')
dofile(contentPath .. '../secret.lua')
dofile(contentPath .. '../menus.lua')

local stage = 'start menu'
local creation = creationSteps('Wren')
local wren, bram = nil, nil
local goal, walk, settled = {}, nil, nil
local kickedAt, openedAt = nil, nil

local function lobbyActive()
	return Vantorix_LuaValue('rawequal(e:GetActiveEngine(), multiplayerScreen)') == 'true'
end

e2e.run(function(frames)
	trace('host', frames, stage)
	e2e.check(frames < 6000, 'stuck at the stage: ' .. stage)
	if stage == 'start menu' then
		if not Vantorix_IsMenuOnStack('START') then return nil end
		Vantorix_NetSessionPort(e2e.pairPort(47630))
		clickItem('START_MULTIPLAYER_BUTTON')
		stage = 'provider'
		return nil
	end
	if stage == 'provider' then
		-- The waiting menu goes once the direct provider is up.
		if not Vantorix_IsMenuOnStack('CONNECTION') or Vantorix_IsMenuOnStack('CONNECTION_WAITING_FOR_PROVIDER') then
			return nil
		end
		-- With the direct provider up the address menu opens: this game hosts instead.
		if not Vantorix_IsMenuOnStack('CONNECTION_IP') then return nil end
		local state = Vantorix_NetworkState()
		e2e.check(state.screen == 'connection', 'the connection screen is not active')
		e2e.check(state.provider == 8, 'the direct provider is not selected')
		clickItem('CONNECTION_IP_HOST_BUTTON')
		stage = 'form'
		return nil
	end
	if stage == 'form' then
		if not Vantorix_IsMenuOnStack('CONNECTION_CREATE') then return nil end
		connectionSessionNameEdit = 'SAMPLE'
		connectionSessionPasswordEdit = SESSION_PASSWORD
		connectionPlayerNameEdit = 'alice'
		clickItem('CONNECTION_NEW_GAME_BUTTON')
		stage = 'lobby'
		return nil
	end
	if stage == 'lobby' then
		local state = Vantorix_NetworkState()
		if state.screen ~= 'lobby' then return nil end
		e2e.check(state.hosting and state.session, 'the lobby opened without a hosted session')
		e2e.check(Vantorix_IsMenuOnStack('MULTIPLAYER'), 'the lobby shows no MULTIPLAYER menu')
		e2e.check(connectionSessionPasswordEdit == '', 'the password stayed in its edit field')
		print('in the lobby (host)')
		stage = 'waiting for bob'
		return nil
	end
	if stage == 'waiting for bob' then
		local players = multiplayer ~= nil and multiplayer.player or {}
		if #players < 2 or players[2].name ~= 'bob' then return nil end
		e2e.check(players[1].name == 'alice', 'the host is not the first player')
		e2e.check(players[1].permissions[6] == true, 'the host does not lead')
		e2e.check(not mpCharacter(1).controlledclickable, 'the protagonist\'s slot may change hands')
		e2e.check(mpCharacter(2).controlledclickable, 'the host may not give the second slot away')
		-- The lobby's player choice for the second slot: bob, the second player.
		Vantorix_LuaValue('(function() multiplayerScreen:SetModifiedCharacterSlot(1) multiplayerScreen:OnPlayerSelection(1) return 1 end)()')
		clickItem('MP_CREATE_BUTTON_1')
		print('bob holds the second slot; creating Wren (host)')
		stage = 'creating'
		return nil
	end
	if stage == 'creating' then
		if runSteps(creation, frames) then stage = 'created' end
		return nil
	end
	if stage == 'created' then
		if not lobbyActive() or not mpCharacter(1).readyclickable then return nil end
		e2e.check(mpCharacter(1).name == 'Wren', 'the first slot shows ' .. tostring(mpCharacter(1).name))
		e2e.check(mpCharacter(2).controlled == 'bob', 'the second slot is held by ' .. tostring(mpCharacter(2).controlled))
		clickItem('MP_READY_BUTTON_1')
		stage = 'waiting for Bram'
		return nil
	end
	if stage == 'waiting for Bram' then
		if not (mpCharacter(1).ready and mpCharacter(2).ready and multiplayer.donebuttonclickable) then return nil end
		e2e.check(mpCharacter(2).name == 'Bram', 'the second slot shows ' .. tostring(mpCharacter(2).name))
		clickItem('MP_DONE_BUTTON')
		print('done pressed (host)')
		stage = 'starting'
		return nil
	end
	if stage == 'starting' then
		if Vantorix_LuaValue('rawequal(e:GetActiveEngine(), worldScreen)') ~= 'true' then return nil end
		e2e.check(Vantorix_VisibleArea() == 'VILLAGE', 'the game started in ' .. tostring(Vantorix_VisibleArea()))
		wren, bram = slotEntry(0), slotEntry(1)
		e2e.check(wren ~= nil and bram ~= nil, 'the party that entered the world lacks a slot')
		e2e.check(wren.name == 'Wren' and bram.name == 'Bram', 'the party is ' .. tostring(wren.name) .. ', ' .. tostring(bram.name))
		e2e.check(wren.area == 'VILLAGE' and bram.area == 'VILLAGE', 'the party does not stand in VILLAGE')
		print('in VILLAGE (host): ' .. partyLine('host'))
		stage = 'walking'
		return nil
	end
	if stage == 'walking' then
		if walk == nil then
			walk = walkSteps({position = 0, id = wren.id, name = 'Wren', dx = -32, dy = -24}, {position = 1, name = 'Bram'}, goal)
		end
		if runSteps(walk, frames) then stage = 'walked' end
		return nil
	end
	if stage == 'walked' then
		-- Wren at her goal, and Bram, sent by bob, stands somewhere else than where he entered.
		if not standsAt(wren.id, goal) or not movedFrom(bram.id, bram) then
			settled = nil
			return nil
		end
		settled = settled or frames
		if frames - settled < 15 then return nil end
		print(partyLine('host'))
		stage = 'waiting for bob\'s walks'
		return nil
	end
	if stage == 'waiting for bob\'s walks' then
		-- bob's game has seen both walks too (its signal 'w').
		local came = Vantorix_MpWaitSignal('S', 'w')
		e2e.check(came ~= 255, 'the session ended before bob saw both walks')
		if came == 0 then return nil end
		stage = 'in-game lobby'
		return nil
	end
	if stage == 'in-game lobby' then
		-- The world's way into the lobby during play (the console's CreateEngine(0), setup.cmake); again a while
		-- later when the world took the screen back (a scene of the village that holds the input).
		if not lobbyActive() then
			if openedAt == nil or frames - openedAt >= 60 then
				local opened, why = Vantorix_LuaValue('(function() C:CreateEngine(0) return 1 end)()')
				e2e.check(opened == '1', 'the in-game lobby did not open: ' .. tostring(why))
				openedAt = frames
			end
			return nil
		end
		e2e.check(tonumber(Vantorix_LuaValue('multiplayerScreen:GetEngineState()')) == 2, 'the world opened no in-game lobby')
		local players = multiplayer ~= nil and multiplayer.player or {}
		e2e.check(#players == 2 and players[2].name == 'bob', 'the in-game lobby does not list bob')
		mpPlayerRow = 2
		clickItem('MP_KICK_BUTTON')
		print('kicked bob (host)')
		kickedAt = frames
		stage = 'kicked'
		return nil
	end
	local players = multiplayer ~= nil and multiplayer.player or {}
	if #players > 1 then return nil end
	if frames - kickedAt < 30 then return nil end
	return 'hosted SAMPLE from the menus, made Wren in the lobby, walked her in VILLAGE beside bob\'s Bram and kicked bob'
end)
