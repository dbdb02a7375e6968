-- The client of the transition case: joins the host, enters the hall's game and, once the mage is
-- this player's and it may lead the party out of the area, sends the mage into the travel region
-- "ToWoods" as a click on it would (the fighter, the host's, has gathered with it). The host
-- grants the journey and both games carry it out; once both characters stand at the woods'
-- entrance here it tells the host (signal '6') and passes when the host has ended the session.
dofile(contentPath .. '../../harness.lua')
dofile(contentPath .. '../party.lua')

local PORT = e2e.pairPort(47670)
local opening = {}
local stage = 'opening'

e2e.run(function(frames)
	e2e.check(frames < 4500, 'stuck while ' .. stage)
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
		local permissions = Vantorix_Permissions()
		if not permissions[party.AREA_TRANSITION] then
			return nil
		end
		local used = Vantorix_UseRegion(party.REGION)
		if not used then
			local slots = party.slots()
			print(string.format('transition client: the region was not used; shown %s, mage %d controller %d, own %d',
				tostring(Vantorix_VisibleArea()), slots[1].id, slots[1].controller, Vantorix_MpSettings().id))
		end
		e2e.check(used == true, 'the hall has no region to the woods')
		print('transition client: the mage goes into ' .. party.REGION)
		stage = 'travelling'
		return nil
	end
	if stage == 'travelling' then
		e2e.check(open, 'the session closed while ' .. stage)
		local arrived, line = party.allArrived()
		if not arrived then
			if frames % 300 == 0 then
				print('transition client: waiting; ' .. line)
			end
			return nil
		end
		print('transition client: arrived; ' .. line)
		e2e.check(Vantorix_MpSignal('S', '6'), 'the arrival\'s signal did not go')
		stage = 'waiting for the end'
		return nil
	end
	if open then
		return nil
	end
	return 'the mage led the party through the hall\'s region; both characters stand at the woods\' entrance'
end)
