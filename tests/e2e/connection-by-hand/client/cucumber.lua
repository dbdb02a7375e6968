-- The client of the connection-by-hand case, acting only through input. On the address form it
-- types the host's address and port, a wrong password and its name, and Connect: the popup says
-- the password was wrong (until the host listens it says the connection could not be made, and
-- the client tries again). Then it tries to host a game of its own on the host's port: the popup
-- says the port is in use and no lobby opens. Last it chooses the direct connection again, types
-- the right password, and Connect brings it into the party lobby, listed by the host.
dofile(contentPath .. '../../harness.lua')
dofile(contentPath .. '../../hand_walk.lua')
dofile(contentPath .. '../form.lua')
dofile(contentPath .. '../secret.lua')
local check, click, shown = e2e.check, handWalk.click, handWalk.shown

local PORT = e2e.pairPort(47650)
-- A game hosted from these menus would listen on the host's port too.
Vantorix_NetSessionPort(PORT)
local WRONG_PASSWORD_TEXT = 15729670
local CANNOT_CONNECT_TEXT = 15729510

local function fill(password)
	formType('CONNECTION_IP', { { 'CONNECTION_ADDRESS_EDIT', '127.0.0.1' }, { 'CONNECTION_PORT_EDIT', tostring(PORT) },
		{ 'CONNECTION_IP_PASSWORD_EDIT', password }, { 'CONNECTION_IP_PLAYER_EDIT', 'bob' } })
end

e2e.run(handWalk.steps(formAddressSteps({
	{ name = 'the wrong password refused', frames = 3000,
		done = function(now)
			if shown('POPUP_INFO') then
				local text = tonumber(popupText())
				if text == WRONG_PASSWORD_TEXT then return true end
				check(text == CANNOT_CONNECT_TEXT, 'the popup says ' .. tostring(popupText()))
				click('POPUP_INFO', 'POPUP_INFO_OK_BUTTON')
				formConnectAgain()
				return false
			end
			formConnect(now, function() fill(WRONG_PASSWORD) end)
			return false
		end },
	{ name = 'the popup closed', frames = 300, start = function() click('POPUP_INFO', 'POPUP_INFO_OK_BUTTON') end,
		done = function() return not shown('POPUP_INFO') and shown('CONNECTION_IP') end },
	{ name = 'a session form of its own', frames = 60,
		start = function() click('CONNECTION_IP', 'CONNECTION_IP_HOST_BUTTON') end,
		done = function() return shown('CONNECTION_CREATE') end },
	{ name = 'typed', frames = 200,
		start = function()
			formType('CONNECTION_CREATE', { { 'CONNECTION_SESSION_NAME_EDIT', 'Second' },
				{ 'CONNECTION_CREATE_PLAYER_EDIT', 'bob' } })
		end,
		done = function(now) return formRun(now) end },
	{ name = 'the typing through', frames = 30, done = function(now, since) return now - since > 8 end },
	{ name = 'the port in use said', frames = 300,
		start = function() click('CONNECTION_CREATE', 'CONNECTION_NEW_GAME_BUTTON') end,
		done = function()
			if not shown('POPUP_INFO') then return false end
			local text = tostring(popupText())
			check(text:find('port ' .. PORT .. ' is in use', 1, true) ~= nil, 'the popup says ' .. text)
			check(not shown('MULTIPLAYER'), 'a lobby opened on a port in use')
			local _, open = Vantorix_NetPlayers()
			check(not open, 'a session is open on a port in use')
			return true
		end },
	{ name = 'the popup closed again', frames = 60, start = function() click('POPUP_INFO', 'POPUP_INFO_OK_BUTTON') end,
		done = function() return not shown('POPUP_INFO') and handWalk.top() == 'CONNECTION' end },
	{ name = 'the address form again', frames = 300,
		start = function() click('CONNECTION', 'CONNECTION_DIRECT_BUTTON') end,
		done = function() return shown('CONNECTION_IP') end },
	{ name = 'typed the right password', frames = 200, start = function() fill(SESSION_PASSWORD) end,
		done = function(now) return formRun(now) end },
	{ name = 'the typing through', frames = 30, done = function(now, since) return now - since > 8 end },
	{ name = 'the party lobby', frames = 600,
		start = function() click('CONNECTION_IP', 'CONNECTION_CONNECT_BUTTON') end,
		done = function()
			check(not shown('POPUP_INFO'), 'the join was refused: ' .. tostring(popupText()))
			local players, open, hosting = Vantorix_NetPlayers()
			return shown('MULTIPLAYER') and open and not hosting and players[1] == 'alice'
		end },
	{ name = 'listed', frames = 600, done = function()
			local players, open = Vantorix_NetPlayers()
			check(open, 'the session closed in the lobby')
			return players[2] == 'bob'
		end },
	-- Long enough for the host to see bob listed before this game leaves.
	{ name = 'stayed', frames = 400, done = function(now, since) return now - since > 150 end },
}), function() return 'refused with a wrong password, told the port was in use, joined with the right password' end))
