-- What the pair cases share to tell whether the two machines agree on an area: every creature of
-- the visible area as this game has it, on one line that check.cmake compares with the other
-- game's (PairCreatures.cmake), and who stands among the named ones. Loaded after the harness.
pairArea = {}

pairArea.STATE_DEAD = 0x800
local LIST_FLIGHT = 2

-- Whether the creature is dead as its state says.
function pairArea.dead(c) return bit32.band(c.state, pairArea.STATE_DEAD) ~= 0 end

-- The creatures of the visible area whose names are keys of names that stand.
function pairArea.standing(names)
	local standing = 0
	for _, c in ipairs(Vantorix_AreaCreatures() or {}) do
		if names[c.name] and not pairArea.dead(c) then standing = standing + 1 end
	end
	return standing
end

-- The creatures of the visible area as one line: name, dead or alive, hit points, point and the
-- pair the messages name it by (its controller's player id and its handle there), and "walking"
-- for one on its way, sorted so that the two games print them in the same order when they agree.
-- The creatures of the flight list (a bird each machine flies by itself) are left out.
function pairArea.creaturesLine()
	local entries = {}
	for _, c in ipairs(Vantorix_AreaCreatures() or {}) do
		if c.list ~= LIST_FLIGHT then
			entries[#entries + 1] = string.format('%s %s %d at %d,%d as %d:%d%s', c.name, pairArea.dead(c) and 'dead' or 'alive',
				c.hp, c.x, c.y, c.controller, c.remoteId, c.walking == 1 and ' walking' or '')
		end
	end
	table.sort(entries)
	return table.concat(entries, ' | ')
end

-- Prints the area's creatures for check.cmake under the tag.
function pairArea.print(tag, role)
	print(string.format('e2e: %s creatures %s (%s): %s', tag, role, tostring(Vantorix_VisibleArea()),
		pairArea.creaturesLine()))
end

-- A step that selects the party member at the portrait position by a click on its portrait, as a
-- player does: only while it is not selected (a click on a selected member's portrait unselects
-- it), and done once the selection has held it a few frames (a click shows in the next frame).
function pairArea.selectStep(position, name)
	local clickedAt, heldSince = nil, nil
	return { name = name .. ' selected by the portrait', frames = 120,
		done = function(frames)
			if together.selected(position) then
				heldSince = heldSince or frames
				return frames - heldSince >= 3
			end
			heldSince = nil
			if clickedAt == nil or frames - clickedAt > 10 then
				handWalk.click('PORTRAITS', 'PORTRAIT_' .. position)
				clickedAt = frames
			end
			return false
		end }
end
