-- What the games of the transition cases share: the hall's party (the fighter in character slot
-- 0, the host's; the mage in slot 1, handed to the client's player), the hall's travel region
-- "ToWoods" (the party must gather at it) and the arrival at the woods' entrance "FromVillage"
-- (150, 224, facing 4), where the party comes in a 2 x 3 formation round the entrance's cell.
party = {
	WOODS = 'WOODS',
	REGION = 'ToWoods',
	ENTRANCE = {x = 150, y = 224, facing = 4},
	NAMES = {[0] = 'HallFighter', [1] = 'HallMage'},
	AREA_TRANSITION = 1,
	IN_WORLD = 5,
	-- The formation's places lie within four cells of the entrance's cell (16 x 12 pixels each).
	REACH = {x = 64, y = 48},
}

-- The party slots 0 and 1 as this game holds them ({slot, id, controller, area, x, y}); nil
-- until both are filled.
function party.slots()
	local found = {}
	for _, entry in ipairs(Vantorix_PartySlots()) do
		if entry.slot == 0 or entry.slot == 1 then
			found[entry.slot] = entry
		end
	end
	if found[0] == nil or found[1] == nil then
		return nil
	end
	return found
end

-- The hall's characters of slots 0 and 1 are party members (the portrait order) on this machine:
-- the start made the slots' characters the party. Only members gather and travel through a region.
function party.join(role)
	local portraits = {}
	for _, member in ipairs(Vantorix_Party().portraits) do
		portraits[member.name or ''] = true
	end
	for slot = 0, 1 do
		e2e.check(portraits[party.NAMES[slot]], string.format('%s is no party member on the %s', party.NAMES[slot], role))
	end
end

-- Whether the character of that slot stands in the woods by the entrance, and, when faced is
-- true, facing its way; and a line of where it is, for the log.
function party.arrived(slot, faced)
	local slots = party.slots()
	if slots == nil then
		return false, 'no party'
	end
	local entry = slots[slot]
	local _, _, _, facing = Vantorix_CreatureWhere(party.NAMES[slot])
	local line = string.format('%s in %s at %d,%d facing %s controller %d', party.NAMES[slot], entry.area, entry.x,
		entry.y, tostring(facing), entry.controller)
	local near = math.abs(entry.x - party.ENTRANCE.x) <= party.REACH.x and
		math.abs(entry.y - party.ENTRANCE.y) <= party.REACH.y
	return entry.area == party.WOODS and near and (not faced or facing == party.ENTRANCE.facing), line
end

-- Both characters arrived and the woods shown: true, else false with what this game shows. The
-- characters this machine moved itself face the entrance's way (the others' facing is their
-- machines' business), except those named in unfaced (slot = true).
function party.allArrived(unfaced)
	local own = Vantorix_MpSettings().id
	local slots = party.slots()
	local results, lines = {}, {}
	for slot = 0, 1 do
		local faced = slots ~= nil and slots[slot].controller == own and not (unfaced and unfaced[slot])
		results[slot], lines[slot] = party.arrived(slot, faced)
	end
	local shown = Vantorix_VisibleArea()
	return results[0] and results[1] and shown == party.WOODS,
		string.format('shown %s; %s; %s', tostring(shown), lines[0], lines[1])
end

-- The host's opening: hosts on the case's port and, once the client's player (2) is ready, starts
-- a new game of campaign "SAMPLE" in the hall with the fighter and the mage in slots 0 and 1.
-- Nil while under way, true once in the world.
function party.hostOpening(state, port)
	if state.stage == nil then
		e2e.check(Vantorix_NetHost('Transition', '', 'alice', port), 'the session could not be hosted')
		e2e.check(Vantorix_MpSetReady(true), 'no session to be ready in')
		state.stage = 'waiting for the client'
		return nil
	end
	local players, open, hosting = Vantorix_NetPlayers()
	e2e.check(open and hosting, 'the hosted session closed while ' .. state.stage)
	if state.stage == 'waiting for the client' then
		if players[2] ~= 'bob' or not Vantorix_MpPlayerReady(2) then
			return nil
		end
		e2e.check(Vantorix_MpStartGame('SAMPLE'), 'the new game of SAMPLE did not start')
		e2e.check(Vantorix_MpTakeIntoSlot(0, party.NAMES[0]), 'the fighter did not take slot 0')
		e2e.check(Vantorix_MpTakeIntoSlot(1, party.NAMES[1]), 'the mage did not take slot 1')
		state.stage = 'starting the game'
		return nil
	end
	if state.stage == 'starting the game' then
		local step, inWorld = Vantorix_MpStartState()
		if step ~= party.IN_WORLD then
			return nil
		end
		e2e.check(inWorld, 'the host started the game but shows no world')
		state.stage = 'waiting for the client\'s party'
		return nil
	end
	-- The client holds the party (its signal '5'): the mage goes to the client's player.
	local came = Vantorix_MpWaitSignal('S', '5')
	e2e.check(came ~= 255, 'the session ended before the client had the party')
	if came == 0 then
		return nil
	end
	party.join('host')
	e2e.check(Vantorix_MpSetController(1, Vantorix_MpSlotOf(2)), 'the mage could not be handed over')
	print('transition host: the mage goes to the client')
	return true
end

-- The client's opening: joins the host, is ready, enters the host's game, tells the host that it
-- holds the party (signal '5') and waits until the mage is this player's. Nil while under way,
-- true once it controls the mage.
function party.clientOpening(state, port, frames)
	local ERROR_NONE, ERROR_CONNECTING = 0, 5
	if state.stage == nil then
		local code = Vantorix_NetJoin('127.0.0.1:' .. port, '', 'bob')
		if code == ERROR_CONNECTING then
			return nil
		end
		e2e.check(code == ERROR_NONE, 'joining gave error ' .. code)
		e2e.check(Vantorix_NetCreatePlayer() == ERROR_NONE, 'the player could not be created')
		state.stage = 'asking to be ready'
		return nil
	end
	local players, open = Vantorix_NetPlayers()
	e2e.check(open, 'the session closed while ' .. state.stage)
	if state.stage == 'asking to be ready' then
		if players[1] ~= 'alice' then
			return nil
		end
		e2e.check(Vantorix_MpSetReady(true), 'no session to be ready in')
		state.stage = 'waiting to be ready'
		return nil
	end
	if state.stage == 'waiting to be ready' then
		if not Vantorix_MpSettings().ready then
			return nil
		end
		e2e.check(Vantorix_MpStartGame(), 'the lobby could not wait for the host')
		state.stage = 'waiting for the host to start'
		return nil
	end
	if state.stage == 'waiting for the host to start' then
		local step, inWorld = Vantorix_MpStartState()
		if step ~= party.IN_WORLD then
			return nil
		end
		e2e.check(inWorld, 'the game started but the client shows no world')
		state.stage = 'waiting for the party'
		return nil
	end
	if state.stage == 'waiting for the party' then
		if party.slots() == nil then
			return nil
		end
		party.join('client')
		e2e.check(Vantorix_MpSignal('S', '5'), 'the party\'s signal did not go')
		state.stage = 'waiting for the mage'
		return nil
	end
	local own = Vantorix_MpSettings()
	local slots = party.slots()
	if own.controllers[1] ~= own.id or slots[1].controller ~= own.id then
		if frames % 300 == 0 then
			print(string.format('transition client %d waits for the mage: character 1 is player %d\'s', own.id,
				own.controllers[1]))
		end
		return nil
	end
	print('transition client: the mage is this player\'s')
	return true
end
