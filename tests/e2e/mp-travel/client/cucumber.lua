-- The client of the world-map travel case (journey.lua): joins the host, enters the hall's game
-- and, once the mage is this player's and it may lead the party, sends the mage into the hall's
-- region to the woods; arrived, it tells the host (signal '6'). It follows the host's journey to
-- the village (signal '7'), then asks for the map itself and picks the woods (signal '8'), and
-- passes when the host has ended the session.
dofile(contentPath .. '../../harness.lua')
dofile(contentPath .. '../journey.lua')

local PORT = e2e.pairPort(47690)
local opening = {}
local legs = {{}, {}}
local stage = 'opening'

e2e.run(function(frames)
	e2e.check(frames < 6000, 'stuck while ' .. stage)
	if stage == 'opening' then
		if not party.clientOpening(opening, PORT, frames) then
			return nil
		end
		stage = 'waiting for the permission'
		return nil
	end
	local _, open = Vantorix_NetPlayers()
	if stage == 'waiting for the permission' then
		e2e.check(open, 'the session closed while ' .. stage)
		if not Vantorix_Permissions()[party.AREA_TRANSITION] then
			return nil
		end
		e2e.check(Vantorix_UseRegion(party.REGION) == true, 'the hall has no region to the woods')
		stage = 'walking into the woods'
		return nil
	end
	if stage == 'walking into the woods' then
		e2e.check(open, 'the session closed while ' .. stage)
		if not party.allArrived() then
			return nil
		end
		print('travel client: the party stands in the woods')
		e2e.check(Vantorix_MpSignal('S', '6'), 'the woods\' signal did not go')
		stage = 1
		return nil
	end
	if stage == 1 or stage == 2 then
		e2e.check(open, 'the session closed while on leg ' .. stage)
		if journey.leg('client', journey.LEGS[stage], legs[stage], stage == 1 and '7' or '8', frames) then
			stage = stage + 1
		end
		return nil
	end
	if open then
		return nil
	end
	return 'the party travelled the world map to the village and back to the woods with the host'
end)
