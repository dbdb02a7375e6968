-- What both games of the together case share: the two walkers, where each goes, when they stand
-- and the line each game prints of what it sees of them. The walkers are the party characters of
-- slots 0 (the fighter) and 1 (the mage), named by their object ids, which are the same on both
-- machines.
together = {
	-- The cells the two walk to, either side of the hall's well (cells 7 to 9 across, 2 to 4
	-- down, a wall on the search map), a few cells from where they start (the hall is 16 x 10).
	GOALS = {[0] = {6, 3}, [1] = {10, 3}},
	NAMES = {[0] = 'fighter', [1] = 'mage'},
	ids = nil,
}

-- Whether this game shows its world screen (no other screen, such as the chapter screen, in front).
function together.worldShown()
	return Vantorix_LuaValue('rawequal(e:GetActiveEngine(), worldScreen)') == 'true'
end

-- The walkers' object ids by party slot, once both slots are filled here; nil before.
function together.walkers()
	if together.ids ~= nil then
		return together.ids
	end
	local ids = {}
	for _, entry in ipairs(Vantorix_PartySlots()) do
		if entry.slot == 0 or entry.slot == 1 then
			ids[entry.slot] = entry.id
		end
	end
	if ids[0] == nil or ids[1] == nil then
		return nil
	end
	together.ids = ids
	return ids
end

function together.order(slot)
	local goal = together.GOALS[slot]
	return string.format('MoveToPoint([%d.%d])', goal[1] * 16 + 8, goal[2] * 12 + 6)
end

-- What this game sees of the walker of that slot (the fourth answer of Vantorix_CreatureState).
function together.seen(slot)
	local _, _, _, seen = Vantorix_CreatureState(together.walkers()[slot])
	return seen
end

-- Whether the walker stands (not walking) at its goal cell here.
function together.arrived(slot)
	local goal = together.GOALS[slot]
	local seen = together.seen(slot)
	if seen == nil or seen.sequence == 10 then
		return false
	end
	return goal == nil or (seen.cellX == goal[1] and seen.cellY == goal[2])
end

function together.standing()
	return together.arrived(0) and together.arrived(1)
end

-- What this game sees of the walker of that slot: "<name> cell x,y at px,py standing s facing f
-- items slot=item,... gold g controller c". A standing creature now and then turns its head
-- (sequence 6), each game on its own: the line gives the ready sequence (7) for both.
function together.describe(slot)
	local seen = together.seen(slot)
	local items = {}
	for index = 0, 38 do
		if seen.items[index] ~= nil then
			items[#items + 1] = index .. '=' .. seen.items[index]
		end
	end
	local sequence = seen.sequence == 6 and 7 or seen.sequence
	return string.format('%s cell %d,%d at %d,%d standing %d facing %d items %s gold %d controller %d',
		together.NAMES[slot], seen.cellX, seen.cellY, seen.x, seen.y, sequence, seen.facing, table.concat(items, ','),
		seen.gold, seen.controller)
end

-- One line per walker, "together <role>: " and its description, then one of the party slots,
-- "together <role>: slots 0:<name>:<id>:<controller> ...".
function together.report(role)
	for slot = 0, 1 do
		print(string.format('together %s: %s', role, together.describe(slot)))
	end
	local slots = {}
	for _, entry in ipairs(Vantorix_PartySlots()) do
		slots[#slots + 1] = string.format('%d:%s:%d:%d', entry.slot, entry.name, entry.id, entry.controller)
	end
	print(string.format('together %s: slots %s', role, table.concat(slots, ' ')))
end

-- Where the two stand now, for the log while they walk.
function together.trace(role)
	if together.walkers() == nil then
		print(role .. ' has no party yet')
		return
	end
	for slot = 0, 1 do
		local seen = together.seen(slot)
		if seen == nil then
			print(string.format('%s sees no %s', role, together.NAMES[slot]))
		else
			local current, queued = Vantorix_CreatureOrder(together.walkers()[slot])
			print(string.format('%s sees the %s at cell %d,%d sequence %d controller %d action %s next %s', role,
				together.NAMES[slot], seen.cellX, seen.cellY, seen.sequence, seen.controller, tostring(current),
				tostring(queued)))
		end
	end
end

-- Fails unless the shown area holds each walker once: the hall's own actors are the party's
-- characters, not a second creature beside each record the host sent.
function together.once(role)
	for slot, name in pairs({[0] = 'HallFighter', [1] = 'HallMage'}) do
		local count = 0
		for _, c in ipairs(Vantorix_AreaCreatures() or {}) do
			if c.name == name then
				count = count + 1
				e2e.check(c.id == together.walkers()[slot],
					string.format('the %s hall holds %s as %d, not the party\'s %d', role, name, c.id, together.walkers()[slot]))
			end
		end
		e2e.check(count == 1, string.format('the %s hall holds %d of %s', role, count, name))
	end
end

-- Every creature of the shown area, for the log.
function together.area(role)
	local parts = {}
	for _, c in ipairs(Vantorix_AreaCreatures() or {}) do
		parts[#parts + 1] = string.format('%s#%d@%d,%d:a%d:w%d', c.name, c.id, c.x, c.y, c.action, c.walking)
	end
	print(role .. ' area ' .. table.concat(parts, ' '))
end

-- Whether a step's state has shown done on this game for the frames asked for: the step's table
-- keeps the frame it first showed done in its field settled, cleared whenever it does not.
function together.held(step, done, frames, wanted)
	if not done then
		step.settled = nil
		return false
	end
	step.settled = step.settled or frames
	return frames - step.settled >= wanted
end

-- Whether the list (a table of item names by slot, or nil) holds the item.
function together.holds(list, item)
	for _, name in pairs(list or {}) do
		if name == item then
			return true
		end
	end
	return false
end

-- Whether this game shows the mage carrying the item anywhere.
function together.mageHas(item)
	local mage = together.seen(1)
	return mage ~= nil and together.holds(mage.items, item)
end
