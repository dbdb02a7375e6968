-- The host of the direct-session case: hosts "Direct Test" with a password, waits until the
-- client's player has joined (players 1 and 2 listed by name), kicks player 2, and lets a few
-- frames pass so the disconnect reaches the client before the game ends.
dofile(contentPath .. '../../harness.lua')
dofile(contentPath .. '../secret.lua')

local hosted = false
local bothSince = nil
local kickedAt = nil

e2e.run(function(frames)
	if not hosted then
		e2e.check(Vantorix_NetHost('Direct Test', SESSION_PASSWORD, 'alice', e2e.pairPort(47630)), 'the session could not be hosted')
		hosted = true
		return nil
	end
	local players, open, hosting = Vantorix_NetPlayers()
	e2e.check(open and hosting, 'the hosted session is no longer open')
	e2e.check(players[1] == 'alice', 'the host does not list itself as player 1')
	if kickedAt == nil then
		if players[2] == 'bob' then
			bothSince = bothSince or frames
			-- The client lists both players a moment after the host does.
			if frames - bothSince >= 30 then
				e2e.check(Vantorix_NetKick(2), 'player 2 could not be kicked')
				kickedAt = frames
			end
		end
		e2e.check(frames < 4000, 'the client never joined')
		return nil
	end
	e2e.check(players[2] == nil, 'player 2 is still listed after the kick')
	if frames - kickedAt < 60 then
		return nil
	end
	return 'hosted, listed players 1 and 2, kicked player 2'
end)
