-- The host of the connection-by-hand case, acting only through input: the start menu's
-- Multiplayer opens the connection screen on the direct connection, whose address form comes up;
-- its Host opens the new session's form, where the session's name, the password and the player's
-- name are typed, and New game opens the party lobby. The host then waits until the client (bob)
-- is listed, and until it has gone again.
dofile(contentPath .. '../../harness.lua')
dofile(contentPath .. '../../hand_walk.lua')
dofile(contentPath .. '../form.lua')
dofile(contentPath .. '../secret.lua')
local click, shown = handWalk.click, handWalk.shown

-- Where a game hosted from the menus listens: the port of this run.
Vantorix_NetSessionPort(e2e.pairPort(47650))

local function listed(name)
	local players, open = Vantorix_NetPlayers()
	return open and players[2] == name
end
local joined = false

e2e.run(handWalk.steps(formAddressSteps({
	{ name = 'the session form', frames = 60, start = function() click('CONNECTION_IP', 'CONNECTION_IP_HOST_BUTTON') end,
		done = function() return shown('CONNECTION_CREATE') end },
	{ name = 'typed', frames = 200,
		start = function()
			formType('CONNECTION_CREATE', { { 'CONNECTION_SESSION_NAME_EDIT', 'By Hand' },
				{ 'CONNECTION_SESSION_PASSWORD_EDIT', SESSION_PASSWORD }, { 'CONNECTION_CREATE_PLAYER_EDIT', 'alice' } })
		end,
		done = function(now) return formRun(now) end },
	{ name = 'the typing through', frames = 30, done = function(now, since) return now - since > 8 end },
	{ name = 'the party lobby', frames = 300,
		start = function() click('CONNECTION_CREATE', 'CONNECTION_NEW_GAME_BUTTON') end,
		done = function()
			local _, open, hosting = Vantorix_NetPlayers()
			return shown('MULTIPLAYER') and open and hosting
		end },
	{ name = 'the client joined', frames = 4000, done = function() joined = listed('bob') return joined end },
	{ name = 'the client left', frames = 2000, done = function() return not listed('bob') end },
}), function() return 'hosted with a password from the menus; the client joined and left' end))
