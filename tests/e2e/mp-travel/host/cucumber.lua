-- The host of the world-map travel case (journey.lua): hosts "Travel", starts the hall's game
-- with the fighter (its own) and the mage (the client's), gives the client's player the
-- area-transition permission and, once the client's player led the party into the woods (signal
-- '6'), opens the world map and picks the village; then it follows the client's pick back to the
-- woods. Once the client has said it arrived (signal '8') the host ends the session.
dofile(contentPath .. '../../harness.lua')
dofile(contentPath .. '../journey.lua')

local PORT = e2e.pairPort(47690)
local opening = {}
local legs = {{}, {}}
local stage = 'opening'

e2e.run(function(frames)
	e2e.check(frames < 6000, 'stuck while ' .. stage)
	if stage == 'opening' then
		if not party.hostOpening(opening, PORT) then
			return nil
		end
		e2e.check(Vantorix_MpSetPermission(Vantorix_MpSlotOf(2), party.AREA_TRANSITION, true),
			'the client could not be given the area-transition permission')
		stage = 'walking into the woods'
		return nil
	end
	local _, open = Vantorix_NetPlayers()
	e2e.check(open, 'the hosted session closed while ' .. stage)
	if stage == 'walking into the woods' then
		if not party.allArrived() then
			return nil
		end
		print('travel host: the party stands in the woods')
		stage = 'waiting for the client in the woods'
		return nil
	end
	if stage == 'waiting for the client in the woods' then
		local came = Vantorix_MpWaitSignal('S', '6')
		e2e.check(came ~= 255, 'the session ended before the client reached the woods')
		if came == 1 then
			stage = 1
		end
		return nil
	end
	if not journey.leg('host', journey.LEGS[stage], legs[stage], stage == 1 and '7' or '8', frames) then
		return nil
	end
	if stage == 1 then
		stage = 2
		return nil
	end
	return 'the host\'s player took the party to the village and the client\'s back to the woods on the world map'
end)
