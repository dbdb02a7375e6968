-- The chest step of the together case, run by both games once the walks are reported: the host
-- gives the client's player PURCHASING; the client takes the ring out of the hall's chest (the
-- host's: the swap is asked of the host, which takes it out and answers) and puts it on the mage
-- (its own creature: the right-ring slot 8, the left hand wears the hall's ring). Each game then
-- waits until it shows the ring on the mage and no ring in the chest, and prints that as
-- "chest <role>: ..." lines, which check.cmake compares; the client tells the host with the
-- signal '6' once it has printed its own.
chest = {
	ITEM = 'RING01',
	CHEST = 'HallChest',
	RING_SLOT = 8,
	PURCHASING = 0,
	stage = 'start',
	settled = nil,
}

-- The chest's items as this game has them, by slot from 0; nil without the chest.
local function items()
	local _, found = Vantorix_ContainerState(chest.CHEST)
	if found == nil then
		return nil
	end
	local list = {}
	for index, name in pairs(found) do
		list[index - 1] = name
	end
	return list
end

local function chestHolds(item)
	return together.holds(items(), item)
end

-- Whether this game shows the step done: the ring on the mage and no longer in the chest.
local function done()
	local mage = together.seen(1)
	return mage ~= nil and mage.items[chest.RING_SLOT] == chest.ITEM and items() ~= nil and not chestHolds(chest.ITEM)
end

-- "chest <role>: items slot=item,..." (the chest's items in slot order) and the mage's line of
-- together.describe.
local function report(role)
	local list, parts = items(), {}
	local slots = {}
	for slot in pairs(list) do
		slots[#slots + 1] = slot
	end
	table.sort(slots)
	for _, slot in ipairs(slots) do
		parts[#parts + 1] = slot .. '=' .. list[slot]
	end
	print(string.format('chest %s: items %s', role, table.concat(parts, ',')))
	print(string.format('chest %s: %s', role, together.describe(1)))
end

-- Both games: true once this game has shown the step done for a while.
local function settled(role, frames)
	local shown = done()
	if not shown and frames % 300 == 0 then
		local mage = together.seen(1)
		print(string.format('chest %s waits: ring on the mage %s, ring in the chest %s', role,
			tostring(mage ~= nil and mage.items[chest.RING_SLOT]), tostring(chestHolds(chest.ITEM))))
	end
	return together.held(chest, shown, frames, 30)
end

-- The client's steps: nil while under way, true once done.
function chest.client(frames)
	if chest.stage == 'start' then
		-- The host's chest: once the host has given this player PURCHASING, the ring is asked of
		-- the host (the swap waits for its answer) and the mage puts it on.
		local own = Vantorix_MpSettings()
		if own.permissions[chest.PURCHASING] ~= 1 then
			return nil
		end
		local ringSlot
		for slot, name in pairs(items() or {}) do
			if name == chest.ITEM then
				ringSlot = slot
			end
		end
		e2e.check(ringSlot ~= nil, 'the client sees no ring in the hall\'s chest')
		local result, strref, held = Vantorix_SwapItem(chest.CHEST, ringSlot)
		e2e.check(result == 1 and held == chest.ITEM, string.format('the host gave %s (result %s, string %s)',
			tostring(held), tostring(result), tostring(strref)))
		result, strref, held = Vantorix_SwapItem(together.walkers()[1], chest.RING_SLOT)
		e2e.check(result == 1 and held == nil, string.format('the mage did not put the ring on (result %s, string %s)',
			tostring(result), tostring(strref)))
		print('chest client: the mage took the ring out of the host\'s chest')
		chest.stage = 'waiting'
		return nil
	end
	if chest.stage == 'waiting' then
		if not settled('client', frames) then
			return nil
		end
		report('client')
		e2e.check(Vantorix_MpSignal('S', '6'), 'the chest\'s signal did not go')
		chest.stage = 'done'
	end
	return true
end

-- The host's steps: nil while under way, true once both games have shown the step done.
function chest.host(frames)
	if chest.stage == 'start' then
		e2e.check(Vantorix_MpSetPermission(Vantorix_MpSlotOf(2), chest.PURCHASING, true),
			'the client was not given PURCHASING')
		print('chest host: the client may take from the chest')
		chest.stage = 'waiting'
		return nil
	end
	if chest.stage == 'waiting' then
		if not settled('host', frames) then
			return nil
		end
		report('host')
		chest.stage = 'waiting for the client'
		return nil
	end
	if chest.stage == 'waiting for the client' then
		local came = Vantorix_MpWaitSignal('S', '6')
		e2e.check(came ~= 255, 'the session ended before the client saw the ring on the mage')
		if came == 0 then
			return nil
		end
		e2e.check(done(), 'the ring left the mage or came back to the chest on the host')
		chest.stage = 'done'
	end
	return true
end
