-- The client of the silent-client case: joins the host and enters the hall's game; once the mage
-- is this player's and it may lead the party out, it drops every announcement of a journey by a
-- travel region ('x','A') from then on, as a machine that no longer answers, and sends the mage
-- into the travel region "ToWoods". The host grants the journey, which this game never carries
-- out: it neither moves the mage nor signals that it is ready, and it passes once the host has
-- removed it from the session.
dofile(contentPath .. '../../harness.lua')
dofile(contentPath .. '../../mp-transition/party.lua')

local PORT = e2e.pairPort(47670)
local opening = {}
local stage = 'opening'

e2e.run(function(frames)
	e2e.check(frames < 9000, 'stuck while ' .. stage)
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
		e2e.check(Vantorix_MpIgnore('x', 'A'), 'no session to fall silent in')
		e2e.check(Vantorix_UseRegion(party.REGION) == true, 'the hall has no region to the woods')
		print('transition client: the mage goes into ' .. party.REGION .. '; the journey\'s announcement is ignored')
		stage = 'silent'
		return nil
	end
	if open then
		return nil
	end
	Vantorix_MpIgnore()
	local slots = party.slots()
	e2e.check(slots == nil or slots[1].area ~= party.WOODS, 'the silent client moved the mage into the woods')
	return 'the client ignored the journey and was removed from the session'
end)
