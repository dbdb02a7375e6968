-- The client of the direct-session case: joins the host on this machine first with a wrong
-- password (error 4), then with the right one, creates its player, lists players 1 and 2 by
-- name and passes once the host's kick has closed its session.
dofile(contentPath .. '../../harness.lua')
dofile(contentPath .. '../secret.lua')

local ERROR_NONE, ERROR_INVALIDPASSWORD, ERROR_CONNECTING = 0, 4, 5
local stage = 'wrong password'
local sawBoth = false

e2e.run(function(frames)
	if stage == 'wrong password' or stage == 'right password' then
		local password = stage == 'wrong password' and 'not-the-password' or SESSION_PASSWORD
		local code = Vantorix_NetJoin('127.0.0.1:' .. e2e.pairPort(47630), password, 'bob')
		e2e.check(frames < 4000, 'still joining (' .. stage .. ')')
		if code == ERROR_CONNECTING then
			return nil
		end
		if stage == 'wrong password' then
			e2e.check(code == ERROR_INVALIDPASSWORD, "the wrong password gave error " .. code)
			stage = 'right password'
			return nil
		end
		e2e.check(code == ERROR_NONE, "the right password gave error " .. code)
		e2e.check(Vantorix_NetCreatePlayer() == ERROR_NONE, 'the player could not be created')
		stage = 'joined'
		return nil
	end
	local players, open = Vantorix_NetPlayers()
	if open then
		e2e.check(frames < 6000, 'the host never kicked this player')
		sawBoth = sawBoth or (players[1] == 'alice' and players[2] == 'bob')
		return nil
	end
	e2e.check(sawBoth, 'players 1 and 2 were never both listed by name')
	return 'refused with a wrong password, joined, listed players 1 and 2, kicked'
end)
