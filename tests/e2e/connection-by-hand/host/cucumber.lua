-- The host of the connection-by-hand case, acting only through input: the start menu's
-- Multiplayer opens the connection screen on the direct connection, whose address form comes up;
-- its Host opens the new session's form, where the session's name, the password and the player's
-- name are typed, and New game opens the party lobby. The host then waits until the client (bob)
-- is listed, and until it has gone again.
dofile(contentPath .. '../../harness.lua')
dofile(contentPath .. '../../hand_walk.lua')
dofile(contentPath .. '../form.lua')
dofile(contentPath .. '../secret.lua')

-- Where a game hosted from the menus listens: the port of this run.
Vantorix_NetSessionPort(e2e.pairPort(47650))

local joined = false

local steps = formHostingSteps({}, 'By Hand', SESSION_PASSWORD, 'alice')
steps[#steps + 1] = { name = 'the client joined', frames = 4000, done = function() joined = formListed('bob') return joined end }
steps[#steps + 1] = { name = 'the client left', frames = 2000, done = function() return not formListed('bob') end }
e2e.run(handWalk.steps(formAddressSteps(steps),
	function() return 'hosted with a password from the menus; the client joined and left' end))
