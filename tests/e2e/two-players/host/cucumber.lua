-- The host of the two-players case, through the menus: the start menu's multiplayer button opens
-- the connection screen, which finds the direct provider and offers the address; its host
-- button opens the host's form ("CONNECTION_CREATE")
-- hosts "SAMPLE" with a password and the player name alice, and the lobby ("MULTIPLAYER") opens.
-- Once the lobby lists the client's player bob, the host kicks it from the lobby's player list.
dofile(contentPath .. '../../harness.lua')
dofile(contentPath .. '../secret.lua')
dofile(contentPath .. '../menus.lua')

local stage = 'start menu'
local listedAt = nil

e2e.run(function(frames)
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
		listedAt = listedAt or frames
		-- The client lists both a moment after the host does.
		if frames - listedAt < 60 then return nil end
		mpPlayerRow = 2
		clickItem('MP_KICK_BUTTON')
		print('kicked bob (host)')
		stage = 'kicked'
		return nil
	end
	local players = multiplayer ~= nil and multiplayer.player or {}
	if #players > 1 then return nil end
	if listedAt ~= nil and frames - listedAt < 120 then return nil end
	return 'hosted SAMPLE from the menus, met bob in the lobby and kicked him'
end)
