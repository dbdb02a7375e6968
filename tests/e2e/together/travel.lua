-- The together case's journey: once both games have reported the walk, the client's player
-- leaves the hall by its east edge. The client asks the host for the world map, which opens on
-- both games with the client's player picking; the client picks the two-game barrow AREA47 at its
-- entrance Start, the host saves first and travels, and both games arrive there, each with the
-- party members it controls, the area shown. The client tells the host with the signal '8'; the
-- host tells the client with its own '8' once it shows the party there. The host's world map
-- stops the whole party when it closes, also the members a client controls, so the client gives
-- its mage no order before the host has arrived.
travel = {
	DESTINATION = 'AREA47',
	ENTRY = 'Start',
	EAST = 12,
	AREA_TRANSITION = 1,
	stage = 'opening the map',
}

-- Whether the shown area holds the fighter and the mage (by their hall names).
function travel.partyShown()
	local found = {}
	for _, c in ipairs(Vantorix_AreaCreatures() or {}) do
		found[c.name] = true
	end
	return found.HallFighter == true and found.HallMage == true
end

-- The host's steps; true once the client has arrived too.
function travel.host()
	local shown, picks, visible = Vantorix_WorldMapShown()
	if travel.stage == 'opening the map' then
		if not shown then
			-- The map is shown only while the client picks: a slow frame may come only after
			-- the journey, which the arrival (it stays) shows had happened.
			if visible ~= travel.DESTINATION or not travel.partyShown() then
				return false
			end
			print('together travel host: the client picked while this game did not look')
		else
			e2e.check(not picks, 'the host would pick the client\'s destination')
			print('together travel host: the world map opened for the client')
		end
		travel.stage = 'travelling'
		return false
	end
	if travel.stage == 'travelling' then
		if shown or visible ~= travel.DESTINATION or not travel.partyShown() then
			return false
		end
		print('together travel host: the party arrived in ' .. visible)
		e2e.check(Vantorix_MpSignal('C', '8'), 'the host\'s arrival signal did not go')
		travel.stage = 'waiting for the client'
		return false
	end
	local seen = Vantorix_MpWaitSignal('S', '8')
	e2e.check(seen ~= 255, 'the session ended before the client arrived')
	return seen == 1
end

-- The client's steps; true once it has arrived and told the host.
function travel.client()
	local shown, picks, visible = Vantorix_WorldMapShown()
	if travel.stage == 'opening the map' then
		e2e.check(Vantorix_WorldMapOpen(travel.EAST), 'the world map could not be asked for')
		print('together travel client: the party leaves the hall by the east edge')
		travel.stage = 'waiting for the map'
		return false
	end
	if travel.stage == 'waiting for the map' then
		if not shown then
			return false
		end
		e2e.check(picks, 'the client\'s player does not pick the destination')
		e2e.check(Vantorix_WorldMapPick(travel.DESTINATION, travel.ENTRY, 0), 'the destination could not be picked')
		print('together travel client: picked ' .. travel.DESTINATION)
		travel.stage = 'travelling'
		return false
	end
	if travel.stage == 'travelling' then
		if shown or visible ~= travel.DESTINATION or not travel.partyShown() then
			return false
		end
		print('together travel client: the party arrived in ' .. visible)
		e2e.check(Vantorix_MpSignal('S', '8'), 'the arrival\'s signal did not go')
		travel.stage = 'waiting for the host'
		return false
	end
	local came = Vantorix_MpWaitSignal('C', '8')
	e2e.check(came ~= 255, 'the session ended before the host arrived')
	if came == 0 then
		return false
	end
	print('together travel client: the host arrived too')
	return true
end
