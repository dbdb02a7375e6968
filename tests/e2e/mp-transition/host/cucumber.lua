-- The host of the transition case: hosts "Transition", starts the hall's game with the fighter
-- (its own) and the mage (handed to the client's player) and gives the client's player the
-- area-transition permission. The client's player sends the mage into the hall's travel region
-- "ToWoods"; the host grants the journey and carries it out with the client: both games load the
-- woods and each moves the character it controls to the entrance, the other's arriving as a
-- creature update. Once both stand at the entrance here and the client has said the same of its
-- own game (signal '6'), the host ends the session. check.cmake reads both network logs.
dofile(contentPath .. '../../harness.lua')
dofile(contentPath .. '../party.lua')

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
	local _, open = Vantorix_NetPlayers()
	e2e.check(open, 'the hosted session closed while ' .. stage)
	if stage == 'waiting for the journey' then
		local arrived, line = party.allArrived()
		if not arrived then
			if frames % 300 == 0 then
				print('transition host: waiting; ' .. line)
			end
			return nil
		end
		print('transition host: arrived; ' .. line)
		stage = 'waiting for the client'
		return nil
	end
	local came = Vantorix_MpWaitSignal('S', '6')
	e2e.check(came ~= 255, 'the session ended before the client arrived')
	if came == 0 then
		return nil
	end
	return 'the client\'s player led the party through the hall\'s region; both characters stand at the woods\' entrance'
end)
