-- The host of the silent-client case: the hall's game as in the transition case, the mage handed
-- to the client's player with the area-transition permission. The client's player sends the mage
-- into the hall's travel region "ToWoods" and the host grants and carries the journey out, but
-- the client drops the journey's announcement: it never moves the mage nor signals, so ten
-- seconds before the 31-second time-out the host removes the client's player and then walks the
-- mage over itself. The host passes with both characters at the woods' entrance and the client
-- gone; check.cmake reads both network logs.
dofile(contentPath .. '../../harness.lua')
dofile(contentPath .. '../../mp-transition/party.lua')

local PORT = e2e.pairPort(47670)
local opening = {}
local stage = 'opening'

e2e.run(function(frames)
	e2e.check(frames < 4500, 'stuck while ' .. stage)
	if stage == 'opening' then
		if not party.hostOpening(opening, PORT) then
			return nil
		end
		e2e.check(Vantorix_MpSetPermission(Vantorix_MpSlotOf(2), party.AREA_TRANSITION, true),
			'the client could not be given the area-transition permission')
		stage = 'waiting for the journey'
		return nil
	end
	local players, open = Vantorix_NetPlayers()
	e2e.check(open, 'the hosted session closed while ' .. stage)
	-- The mage walked over by the host faces where the host's move leaves it.
	local arrived, line = party.allArrived({[1] = true})
	if not arrived or players[2] ~= nil then
		if frames % 300 == 0 then
			print(string.format('transition host: waiting (client %s); %s', tostring(players[2]), line))
		end
		return nil
	end
	print('transition host: arrived without the client; ' .. line)
	return 'the silent client was removed from the journey and the host walked the mage to the woods\' entrance'
end)
