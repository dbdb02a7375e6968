-- What the games of the world-map travel case share. The party of the transition cases (the
-- fighter the host's, the mage the client's) first walks from the hall into the woods by the
-- hall's travel region, as the transition case does. Then the two games travel the world map
-- together twice: the host's player opens the map by the woods' west edge and picks the village,
-- and both games arrive at its entrance "FromWoods"; the client's player asks the host for the
-- map by the village's east edge and picks the woods, which the host checks against its own map
-- before it carries the journey out, and both arrive at "FromVillage".
dofile(contentPath .. '../../mp-transition/party.lua')

journey = {
	WEST = 4,
	EAST = 12,
	-- Each leg: who picks, the edge the map opens by, the destination and its entrance.
	LEGS = {
		{picker = 'host', edge = 4, area = 'VILLAGE', entrance = {x = 980, y = 248}},
		{picker = 'client', edge = 12, area = 'WOODS', entrance = {x = 150, y = 224}},
	},
}

-- Both characters stand in the leg's destination near its entrance and the area is shown:
-- true, else false; and a line of where they are.
function journey.arrived(leg)
	local slots = party.slots()
	if slots == nil then
		return false, 'no party'
	end
	local lines, all = {}, true
	for slot = 0, 1 do
		local entry = slots[slot]
		local near = math.abs(entry.x - leg.entrance.x) <= party.REACH.x and
			math.abs(entry.y - leg.entrance.y) <= party.REACH.y
		all = all and entry.area == leg.area and near
		lines[#lines + 1] = string.format('%s in %s at %d,%d', party.NAMES[slot], entry.area, entry.x, entry.y)
	end
	local shown = Vantorix_VisibleArea()
	return all and shown == leg.area, string.format('shown %s; %s; %s', tostring(shown), lines[1], lines[2])
end

-- The world map's flags of an area by name (nil without a map or the area).
function journey.flags(name)
	local map = Vantorix_WorldMapAreas()
	for _, area in ipairs(map ~= nil and map.areas or {}) do
		if area.name == name then
			return area.flags
		end
	end
	return nil
end

-- One game's steps of a leg; state holds its stage. role is 'host' or 'client'; signal the
-- character this game's arrival is told to the other by ('7', '8'). True once this game has
-- arrived and, for the one waiting, the other's arrival was heard.
function journey.leg(role, leg, state, signal, frames)
	local shown, picks = Vantorix_WorldMapShown()
	local picking = leg.picker == role
	if state.stage == nil then
		if picking then
			e2e.check(Vantorix_WorldMapOpen(leg.edge), 'the world map could not be asked for')
			print(string.format('travel %s: the party leaves %s by its edge %d', role, tostring(Vantorix_VisibleArea()),
				leg.edge))
		end
		state.stage = 'waiting for the map'
		return false
	end
	if state.stage == 'waiting for the map' then
		if not shown then
			-- The watcher may miss a map that shows a frame or two: the arrival says it was.
			if not picking and journey.arrived(leg) then
				state.stage = 'arrived'
			end
			return false
		end
		if picking then
			e2e.check(picks, 'the ' .. role .. '\'s player does not pick the destination')
			local flags = journey.flags(leg.area) or 0
			local shownOnMap, reachable = flags % 2 == 1, math.floor(flags / 4) % 2 == 1
			e2e.check(shownOnMap and reachable, string.format('%s is not shown and reachable on the map (flags %d)', leg.area, flags))
			e2e.check(Vantorix_WorldMapPick(leg.area), 'the destination could not be picked')
			print(string.format('travel %s: picked %s', role, leg.area))
		else
			e2e.check(not picks, 'the ' .. role .. ' would pick the other player\'s destination')
			print(string.format('travel %s: the world map opened for the other player', role))
		end
		state.stage = 'travelling'
		return false
	end
	if state.stage == 'travelling' then
		local arrived, line = journey.arrived(leg)
		if shown or not arrived then
			if frames % 300 == 0 then
				print(string.format('travel %s: travelling; %s', role, line))
			end
			return false
		end
		state.stage = 'arrived'
		return false
	end
	if state.stage == 'arrived' then
		local _, line = journey.arrived(leg)
		print(string.format('travel %s: arrived in %s; %s', role, leg.area, line))
		if role == 'client' then
			e2e.check(Vantorix_MpSignal('S', signal), 'the arrival\'s signal did not go')
			return true
		end
		state.stage = 'waiting for the client'
		return false
	end
	local came = Vantorix_MpWaitSignal('S', signal)
	e2e.check(came ~= 255, 'the session ended before the client arrived')
	return came == 1
end
