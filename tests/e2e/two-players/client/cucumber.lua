-- The client of the two-players case, through the menus: the start menu's multiplayer button,
-- the connection screen's join by address with the password and the player name bob, the lobby
-- with both players; once the host kicks it, the connection screen shows the session's end.
dofile(contentPath .. '../../harness.lua')
dofile(contentPath .. '../secret.lua')
dofile(contentPath .. '../menus.lua')

local stage = 'start menu'
local sawBoth = false

e2e.run(function(frames)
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
		local state = Vantorix_NetworkState()
		if state.session then return nil end
		stage = 'ended'
		return nil
	end
	local state = Vantorix_NetworkState()
	if state.screen ~= 'connection' or not Vantorix_IsMenuOnStack('POPUP_INFO') then return nil end
	e2e.check(sawBoth, 'the lobby never listed alice and bob')
	e2e.check(Vantorix_SessionEnd() ~= '', 'no session end was shown')
	return 'joined by address with the password, met alice in the lobby, kicked to the connection screen'
end)
