-- The client of the connection-buttons case, acting only through input: on the address form that
-- the connection screen opens it types the host's address, its port and its name and connects
-- (again after each "cannot connect" until the host listens); in the party lobby the line of the
-- session (MP_SESSION_TEXT) names the session by the name the host gave it, not by the address.
dofile(contentPath .. '../../harness.lua')
dofile(contentPath .. '../../hand_walk.lua')
dofile(contentPath .. '../../connection-by-hand/form.lua')
dofile(contentPath .. '../session.lua')
local check, click, shown = e2e.check, handWalk.click, handWalk.shown

local PORT = e2e.pairPort(47660)
Vantorix_NetSessionPort(PORT)
local CANNOT_CONNECT_TEXT = 15729510

e2e.run(handWalk.steps(formAddressSteps({
	{ name = 'the party lobby', frames = 4000,
		done = function(now)
			if shown('MULTIPLAYER') then return true end
			if shown('POPUP_INFO') then
				check(tonumber(popupText()) == CANNOT_CONNECT_TEXT, 'the popup says ' .. tostring(popupText()))
				click('POPUP_INFO', 'POPUP_INFO_OK_BUTTON')
				formConnectAgain()
				return false
			end
			formConnect(now, function()
				formType('CONNECTION_IP', { { 'CONNECTION_ADDRESS_EDIT', '127.0.0.1' },
					{ 'CONNECTION_PORT_EDIT', tostring(PORT) }, { 'CONNECTION_IP_PASSWORD_EDIT', '' },
					{ 'CONNECTION_IP_PLAYER_EDIT', 'bob' } })
			end)
			return false
		end },
	{ name = 'the session named', frames = 300,
		done = function(now, since)
			local _, open, hosting = Vantorix_NetPlayers()
			check(open and not hosting, 'the lobby opened without the joined session')
			local text = handWalk.shownText('MP_SESSION_TEXT') or ''
			-- (The line follows the lobby's information a few frames late.)
			check(now - since < 60 or text:find(SESSION_NAME, 1, true) ~= nil, 'the session line reads: ' .. text)
			if text:find(SESSION_NAME, 1, true) == nil then return false end
			check(text:find('127.0.0.1', 1, true) == nil, 'the session line names the address: ' .. text)
			print('e2e: the lobby\'s session line reads: ' .. text)
			return true
		end },
	-- Long enough for the host to see bob listed before this game leaves.
	{ name = 'stayed', frames = 400, done = function(now, since) return now - since > 150 end },
}), function() return 'joined by address and read the session\'s name in the lobby' end))
