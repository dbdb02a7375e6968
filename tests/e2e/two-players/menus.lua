-- What both games of the two-players case do with the menus: click a menu item by its name.
function clickItem(name)
	local item = Vantorix_FindUIItemByName(name)
	e2e.check(item ~= nil, 'no menu item ' .. name)
	Vantorix_ClickItem(item)
end

-- The creation of a fighter named name in the lobby's slot, panel by panel as a player goes
-- through them (the new-character case's walk): the main panel's button opens a step's panel, a
-- row is picked, and the panel's Done stores the choice. The steps run one a frame, in turn;
-- the last accepts the character, which takes the game back to the lobby.
function creationSteps(name)
	local value, number, step = chargenWalk.value, chargenWalk.number, chargenWalk.step
	local openPanel, done = chargenWalk.openPanel, chargenWalk.done
	return {
		function()
			e2e.check(value('rawequal(e:GetActiveEngine(), createCharScreen)') == 'true',
				'the lobby\'s create button did not open the generation screen')
			e2e.check(number('createCharScreen:GetEngineState()') == 3, 'the creation is not a lobby slot\'s')
			openPanel(0, 'CHARGEN_GENDER')
			value("chargenPick('gender', 1)")
			done(1)
			done(3)
			openPanel(3, 'CHARGEN_RACE')
			value("chargenPick('races', 1)")
			done(4)
		end,
		function()
			openPanel(4, 'CHARGEN_CLASS')
			local fighterRow = number("(function() for i, r in ipairs(chargen.class) do if r.id == 2 then return i end end end)()")
			e2e.check(fighterRow ~= nil, 'the class panel offers no fighter')
			value("chargenPick('class', " .. fighterRow .. ")")
			done(6)
			chargenWalk.kitToSkills()
		end,
		function()
			openPanel(9, 'CHARGEN_PROFICIENCIES')
			for _, row in ipairs({1, 1, 2, 2}) do
				value("chargenPick('proficiency', " .. row .. ")")
				value("chargenPlusMinus('proficiency', true)")
			end
			done(15)
			openPanel(15, nil)
			done(16)
			done(17)
			openPanel(17, 'CHARGEN_NAME')
			value("(function() charNameEdit = '" .. name .. "' return 1 end)()")
			done(18)
			e2e.check(value('createCharScreen:IsChargenComplete()') == 'true', 'the named character is not complete')
			value('createCharScreen:AcceptCharacter(-1)')
		end,
	}
end

-- Runs a list of steps (the creation's, the walk's), one every few frames; true once the last has run.
function runSteps(steps, frames)
	steps.next = steps.next or 1
	if steps.at ~= nil and frames - steps.at < 3 then return false end
	steps[steps.next]()
	steps.at = frames
	steps.next = steps.next + 1
	return steps[steps.next] == nil
end

-- The character of party slot slot here (Vantorix_PartySlots), nil while it is not.
function slotEntry(slot)
	for _, entry in ipairs(Vantorix_PartySlots()) do
		if entry.slot == slot then return entry end
	end
	return nil
end

-- What both games print of the party once both characters stand at their goals: per slot its
-- name, cell, controller and a few statistics (Vantorix_CreatureStat: the most hit points, the
-- level, strength and dexterity), which check.cmake compares between the two games.
PARTY_STATS = {1, 34, 36, 40}
function partyLine(role)
	local parts = {}
	for slot = 0, 1 do
		local entry = slotEntry(slot)
		local stats = {}
		for _, stat in ipairs(PARTY_STATS) do stats[#stats + 1] = tostring(Vantorix_CreatureStat(entry.id, stat)) end
		local _, _, _, seen = Vantorix_CreatureState(entry.id)
		parts[#parts + 1] = string.format('%d:%s:%d cell %d,%d controller %d stats %s', slot, entry.name, entry.id,
			seen.cellX, seen.cellY, entry.controller, table.concat(stats, ','))
	end
	return string.format('party %s: %s', role, table.concat(parts, ' | '))
end


-- Whether the selection holds the member at party position.
function selected(position)
	for _, shown in ipairs(Vantorix_Selection() or {}) do
		if shown == position then return true end
	end
	return false
end

-- The walk of this game's own character, as a player gives it, one step every few frames: the
-- party's portraits shown (the menu PORTRAITS, as the side bar's key shows it), a click on the
-- other player's portrait selects nothing of his, a click on the own portrait selects the own
-- character alone, which is sent a few steps away. goal is set to the world point it walks to.
function walkSteps(own, other, goal)
	return {
		function()
			if Vantorix_IsMenuOnStack('PORTRAITS') ~= 1 then Vantorix_PushMenu('PORTRAITS') end
		end,
		function()
			e2e.check(Vantorix_IsMenuOnStack('PORTRAITS') == 1, 'the portraits are not shown')
			clickItem('PORTRAIT_' .. other.position)
		end,
		function()
			e2e.check(not selected(other.position), 'the other player\'s ' .. other.name .. ' was selected here')
			clickItem('PORTRAIT_' .. own.position)
		end,
		function()
			e2e.check(selected(own.position), own.name .. ' was not selected by its portrait')
			e2e.check(not selected(other.position), 'the other player\'s ' .. other.name .. ' is selected here')
			local _, _, _, seen = Vantorix_CreatureState(own.id)
			goal.x, goal.y = seen.x + own.dx, seen.y + own.dy
			-- The order a click on that ground gives the selected character.
			e2e.check(Vantorix_CreatureAction(own.id, string.format('MoveToPoint([%d.%d])', goal.x, goal.y), true),
				own.name .. ' was not sent')
		end,
	}
end

-- Whether the creature stands (not walking) within a cell of the point.
function standsAt(id, point)
	local _, _, _, seen = Vantorix_CreatureState(id)
	return seen ~= nil and seen.sequence ~= 10 and math.abs(seen.x - point.x) <= 16 and math.abs(seen.y - point.y) <= 12
end

-- Whether the creature stands (not walking) away from where it entered the world.
function movedFrom(id, entered)
	local _, _, _, seen = Vantorix_CreatureState(id)
	return seen ~= nil and seen.sequence ~= 10 and (seen.x ~= entered.x or seen.y ~= entered.y)
end

-- A few lines for the log now and then: the stage, the active screen, the two slots as the lobby
-- and the settings show them, and where the two characters stand.
function trace(role, frames, stage)
	if frames % 300 ~= 0 then return end
	local slots = {}
	for slot = 1, 2 do
		local c = mpCharacter(slot)
		local held = (Vantorix_NetworkState().slots or {})[slot] or {}
		local settings = Vantorix_MpSettings()
		slots[#slots + 1] = string.format('%s(%s)%s%s%s status %s controller %s id %s creature %s', tostring(c.name),
			tostring(c.controlled), c.ready and ' ready' or '', c.nameclickable and ' create' or '',
			c.readyclickable and ' readyable' or '', tostring(held.status), tostring(held.controller),
			tostring(settings ~= nil and settings.controllers[slot - 1]), tostring(slotEntry(slot - 1) ~= nil))
	end
	print(string.format('%s at frame %d: %s, screen %s (state %s), slots %s, done %s', role, frames, stage,
		tostring(Vantorix_NetworkState().screen), Vantorix_LuaValue('multiplayerScreen:GetEngineState()'),
		table.concat(slots, ' / '), tostring(multiplayer ~= nil and multiplayer.donebuttonclickable)))
	for slot = 0, 1 do
		local entry = slotEntry(slot)
		local seen = nil
		if entry ~= nil then seen = select(4, Vantorix_CreatureState(entry.id)) end
		if seen ~= nil then
			print(string.format('%s sees %s at %d,%d sequence %d controller %d action %s', role, entry.name, seen.x, seen.y,
				seen.sequence, seen.controller, tostring(Vantorix_CreatureOrder(entry.id))))
		end
	end
end
