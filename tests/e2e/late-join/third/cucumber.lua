-- The third game of the late-join case plays another network version ("v9.9.9", set through the
-- automation hook): it joins the host on the case's port, its version check ends the session at
-- once, and the connection screen shows the reason with both versions.
dofile(contentPath .. '../../harness.lua')

local ERROR_NONE, ERROR_CANNOTCONNECT, ERROR_CONNECTING = 0, 3, 5
local stage = 'joining'
local own = Vantorix_SetNetworkVersion(-1)
local other = Vantorix_SetNetworkVersion(9, 9, 9)

e2e.run(function(frames)
	e2e.check(frames < 9000, 'stuck while ' .. stage)
	if stage == 'joining' then
		local code = Vantorix_NetJoin('127.0.0.1:' .. e2e.pairPort(47660), '', 'carol')
		-- Until the host's fight is on its session refuses joins: the join starts over.
		if code == ERROR_CONNECTING or code == ERROR_CANNOTCONNECT then
			return nil
		end
		e2e.check(code == ERROR_NONE, 'joining gave error ' .. code)
		e2e.check(Vantorix_NetCreatePlayer() == ERROR_NONE, 'the player could not be created')
		stage = 'waiting for the version check'
		return nil
	end
	local _, open = Vantorix_NetPlayers()
	if open then
		return nil
	end
	local shown = Vantorix_SessionEnd()
	local wanted = 'Version mismatch: the host runs ' .. own .. ', this game ' .. other
	e2e.check(shown == wanted, 'the end of the session shows "' .. shown .. '", not "' .. wanted .. '"')
	print('late-join third: sent back, ' .. shown)
	return 'sent back by the version check'
end)
