-- What both games of the guest-loot case do once the whole party stands in the woods, by posted
-- input alone. The arrival's wolves attack and the party's AI fights them, while bob sends Bram at
-- them by clicks. Then bob walks Bram to the woods' crate by a click on it; its panel opens, and a
-- click on its arrows takes nothing while the session gives bob no right to take things: the
-- message log says why. bob says so in the world's chat; alice opens the in-game lobby (the lobby
-- key), picks bob's row, opens his rights and gives him the right to trade and take things, and
-- says so; bob clicks the arrows again and Bram takes them. Then the party goes home by the woods'
-- way to the village, its members sent at different moments: alice's first, who wait in it, then
-- bob's Bram, whose arrival takes nobody while bob has no right to lead the party elsewhere (the
-- message log says why), and the whole party once alice has given him that right too and he sends
-- Bram again. Both games print the woods and the village as they have them (pair_area.lua) for
-- check.cmake. Loaded after the harness, hand_walk.lua, secret.lua, together.lua, two_players.lua
-- and pair_area.lua.
guestLoot = {}
local check, click, clickable, shown = e2e.check, handWalk.click, handWalk.clickable, handWalk.shown

guestLoot.TOLD_LINE = 'bob may not take the arrows'
guestLoot.GRANTED_LINE = 'alice gave bob the right'
guestLoot.TOOK_LINE = 'bob took the arrows'
guestLoot.WAITING_LINE = 'alice waits at the way home'
guestLoot.NO_LEAD_LINE = 'bob may not lead us home'
guestLoot.LEAD_LINE = 'alice let bob lead'
guestLoot.HOME_LINE = 'bob sees the village'
guestLoot.ARROW = 'ARROW'
-- Points of the crate (300..324 by 140..160, sample/areas/WOODS.are.txt) a click on it lands on,
-- one after the other.
guestLoot.CRATE_POINTS = { { x = 312, y = 150 }, { x = 304, y = 157 }, { x = 320, y = 143 } }
-- Open ground east of the crate.
guestLoot.BY_CRATE = { x = 350, y = 160 }
-- The words the message log shows for a swap the host's permissions forbid: the sample's text of
-- the no-permission warning (sample/dialog.txt, 2655).
guestLoot.REFUSAL = 'The host has not given you the right to do that.'
-- A point of the woods' way to the village (0..24 by 200..247, sample/areas/WOODS.are.txt) off
-- its middle, where the members who came first wait: a click there finds the region, not one of
-- them.
guestLoot.TO_VILLAGE = { x = 12, y = 240 }

-- How many of the item the creature carries (its equipment and pack), as this game has it.
local function carried(id, item)
	local _, _, _, state = Vantorix_CreatureState(id)
	local count = 0
	for _, name in pairs(state ~= nil and state.items or {}) do
		if name == item then count = count + 1 end
	end
	return count
end

-- Whether this game shows the area with the whole party there.
local function partyIn(area)
	if Vantorix_VisibleArea() ~= area or not together.active('worldScreen') then return false end
	local members = Vantorix_Party().portraits
	if #members < 2 then return false end
	for _, member in ipairs(members) do
		if member.area ~= area then return false end
	end
	return true
end

local function partyLine()
	local parts = {}
	for _, member in ipairs(Vantorix_Party().portraits) do
		parts[#parts + 1] = string.format('%s in %s at %d,%d', tostring(member.name), tostring(member.area), member.x or -1,
			member.y or -1)
	end
	return string.format('shown %s; %s', tostring(Vantorix_VisibleArea()), table.concat(parts, ' | '))
end

-- A chat line said in the world, as a step.
local function say(line)
	local queue = nil
	return { name = 'says "' .. line .. '"', frames = 300,
		start = function() queue = together.queue(together.say(line, '/')) end,
		done = function(frames) return queue(frames) end }
end
local function hears(line)
	return { name = 'hears "' .. line .. '"', frames = 3000, done = function() return together.logShows(line) end }
end

-- The woods' wolves fought until none stands: the client's Bram sent at them by clicks, the host's
-- Wren left to the AI.
local function wolves(role, bram)
	local clicks = nil
	return { name = 'the woods\' wolves fought until none stands', frames = 3000,
		start = function()
			if role == 'client' then
				click('PORTRAITS', 'PORTRAIT_1')
				clicks = handWalk.fight(bram.id, 'Bram', 'the woods\' wolves', { Wolf = true }, false)
			end
		end,
		done = function(frames, since)
			if clicks ~= nil and frames - since >= 3 then clicks.done(frames) end
			return frames - since > 30 and pairArea.standing({ Wolf = true }) == 0
		end }
end

-- Whether the crate holds arrows, as this game has it.
local function crateHoldsArrows()
	local _, items = Vantorix_ContainerState('Crate')
	for _, name in pairs(items or {}) do
		if name == guestLoot.ARROW then return true end
	end
	return false
end

-- The client's loot: Bram walks to the crate by a click on it, whose panel opens; a click on the
-- arrows' slot takes nothing and the message log says why, until alice has given bob the right;
-- then the same click takes them.
local function clientLoot()
	local clickedAt = nil
	local steps = {
		handWalk.scrollTo('the woods\' crate', 'Crate'),
		pairArea.selectStep(1, 'Bram'),
		-- The wolves fall about the crate's west side, where their bodies and the others stand: Bram
		-- first walks round to its east side by a click on the ground there.
		handWalk.pointAndClick('a click on the ground east of the crate walks Bram there', 900,
			function() return Vantorix_ScreenPoint(guestLoot.BY_CRATE.x, guestLoot.BY_CRATE.y) end,
			function()
				local _, _, _, state = Vantorix_CreatureState(together.slotEntry(1).id)
				return state ~= nil and state.sequence ~= 10 and math.abs(state.x - guestLoot.BY_CRATE.x) <= 24 and
					math.abs(state.y - guestLoot.BY_CRATE.y) <= 24
			end),
		-- A player clicks the crate again where a body lies over it and took the click.
		{ name = 'a click on the crate walks Bram there and opens it', frames = 900,
			done = function(frames, since)
				if shown('WORLD_CONTAINER') and clickable('WORLD_CONTAINER', 'WORLD_CONTAINER_0') ~= nil then return true end
				local tick = (frames - since) % 150
				local point = guestLoot.CRATE_POINTS[math.floor((frames - since) / 150) % #guestLoot.CRATE_POINTS + 1]
				local x, y = Vantorix_ScreenPoint(point.x, point.y)
				check(x ~= nil, 'the crate is not in view')
				if tick == 0 and not together.selected(1) then click('PORTRAITS', 'PORTRAIT_1') end
				if tick == 10 then check(Vantorix_PostMouseEvent('move', x, y), 'the move was not queued') end
				if tick == 16 then handWalk.clickAt(x, y) end
				return false
			end },
		{ name = 'a click on the arrows takes nothing, and the message log says why', frames = 300,
			start = function()
				check(crateHoldsArrows(), 'the crate holds no arrows here')
				click('WORLD_CONTAINER', 'WORLD_CONTAINER_0')
			end,
			done = function()
				-- The message log beside the open panel says why.
				local log = handWalk.shownText('WORLD_CONTAINER_LOG') or ''
				if log:find(guestLoot.REFUSAL, 1, true) == nil then return false end
				check(crateHoldsArrows(), 'the arrows left the crate without the right to take them')
				return true
			end },
		{ name = 'a click on Bram\'s portrait closes the panel', frames = 120,
			start = function() click('PORTRAITS', 'PORTRAIT_1') end,
			done = function() return not shown('WORLD_CONTAINER') and shown('WORLD_ACTIONBAR') end },
		say(guestLoot.TOLD_LINE),
		hears(guestLoot.GRANTED_LINE),
		{ name = 'a click on the arrows, the right given, takes them', frames = 300,
			done = function(frames)
				if not shown('WORLD_CONTAINER') then
					-- Bram selected again by his portrait, a click on the crate opens it again.
					if clickedAt == nil or frames - clickedAt > 60 then
						if not together.selected(1) then
							click('PORTRAITS', 'PORTRAIT_1')
						else
							local x, y = handWalk.objectPoint('Crate')()
							if x ~= nil then handWalk.clickAt(x, y) end
						end
						clickedAt = frames
					end
					return false
				end
				if crateHoldsArrows() then
					if clickedAt == nil or frames - clickedAt > 30 then
						if clickable('WORLD_CONTAINER', 'WORLD_CONTAINER_0') then click('WORLD_CONTAINER', 'WORLD_CONTAINER_0') end
						clickedAt = frames
					end
					return false
				end
				return true
			end },
		{ name = 'a click on Bram\'s portrait closes the panel again', frames = 120,
			start = function() click('PORTRAITS', 'PORTRAIT_1') end,
			done = function() return not shown('WORLD_CONTAINER') and shown('WORLD_ACTIONBAR') end },
		say(guestLoot.TOOK_LINE),
		{ name = 'the woods as bob has them once he took the arrows', frames = 1,
			done = function()
				pairArea.print('looted', 'client')
				return true
			end },
	}
	steps[4].report = function()
		local _, _, _, state = Vantorix_CreatureState(together.slotEntry(1).id)
		print(string.format('e2e: Bram at %s,%s; %s', tostring(state and state.x), tostring(state and state.y), partyLine()))
		for _, line in ipairs(Vantorix_MessageLog() or {}) do print('e2e:   log: ' .. line) end
	end
	return steps
end

-- The host's grant, by input, once it hears the line: the lobby key opens the in-game lobby,
-- bob's row is picked and his Rights opened, and the right of that number given (0 to trade and
-- take things, 1 to lead the party elsewhere); Done keeps them, the lobby's Start returns to the
-- world, and alice says the line.
local function hostGrant(heard, right, said)
	local queue = nil
	local item = 'MP_RIGHT_' .. right
	return {
		hears(heard),
		{ name = 'the lobby key opens the in-game lobby', frames = 600,
			done = function(frames, since)
				if together.active('multiplayerScreen') and shown('MULTIPLAYER') then return true end
				if (frames - since) % 60 == 1 then e2e.key('k') end
				return false
			end },
		{ name = 'bob\'s row, his rights and the right ' .. right, frames = 600,
			start = function()
				queue = together.queue({
					{ menu = 'MULTIPLAYER', item = 'MP_PLAYER_LIST', row = 2 },
					{ menu = 'MULTIPLAYER', item = 'MP_RIGHTS_BUTTON' },
					{ check = function()
						check(shown('MP_PERMISSIONS'), 'the Rights opened nothing: ' .. handWalk.stackText())
						local text = handWalk.shownText(item) or ''
						local no = together.value('uiStrings.MP_NO') or 'No'
						check(text:sub(-#no) == no, 'bob holds the right already: ' .. text)
					end },
					{ menu = 'MP_PERMISSIONS', item = item },
				})
			end,
			done = function(frames) return queue(frames) end },
		{ name = 'the right ' .. right .. ' shows given', frames = 120,
			done = function()
				local text = handWalk.shownText(item) or ''
				local yes = together.value('uiStrings.MP_YES') or 'Yes'
				return text:sub(-#yes) == yes
			end },
		{ name = 'Done keeps the rights, and Start returns to the world', frames = 600,
			start = function()
				queue = together.queue({
					{ menu = 'MP_PERMISSIONS', item = 'MP_RIGHTS_DONE_BUTTON' },
					{ menu = 'MULTIPLAYER', item = 'MP_DONE_BUTTON' },
				})
			end,
			done = function(frames)
				if not queue(frames) then return false end
				-- Given the right to lead, bob's Bram waiting by the way home may take the party on at once.
				return together.active('worldScreen') and shown('PORTRAITS')
			end },
		say(said),
	}
end

-- The host's share of the loot: the right given once bob says he may not take the arrows, and
-- the crate empty here too once he took them.
local function hostLoot()
	local steps = hostGrant(guestLoot.TOLD_LINE, 0, guestLoot.GRANTED_LINE)
	steps[#steps + 1] = hears(guestLoot.TOOK_LINE)
	steps[#steps + 1] = { name = 'the crate holds no arrows here either', frames = 300,
		done = function()
			if crateHoldsArrows() then return false end
			pairArea.print('looted', 'host')
			return true
		end }
	return steps
end

-- How many lines of the message log (all of them, Vantorix_MessageLog) hold the text, and whether
-- the log on screen shows it.
local function logCount(text)
	local count = 0
	for _, line in ipairs(Vantorix_MessageLog() or {}) do
		if line:find(text, 1, true) ~= nil then count = count + 1 end
	end
	return count
end

-- The party's way home, members at different moments: alice's sent first into the woods' way to
-- the village, where they wait (the party is not gathered: nobody goes). Then bob sends Bram after
-- them; the session gives bob no right to lead the party elsewhere, so his arrival takes nobody
-- and the message log says why; alice gives him the right by the lobby, and a click of bob's on
-- the region again takes the whole party to the village.
local function homeSteps(role, bram)
	local steps = {}
	if role == 'host' then
		steps[#steps + 1] = { name = 'the select-all key selects alice\'s members', frames = 120,
			start = function() e2e.key('0') end,
			done = function() return together.selected(0) end }
		steps[#steps + 1] = handWalk.scrollTo('the woods\' way to the village', 'ToVillage')
		local settled = nil
		steps[#steps + 1] = handWalk.pointAndClick('alice\'s members sent into the woods\' way home wait there', 1500,
			handWalk.objectPoint('ToVillage'), function(frames)
				local home = true
				for _, member in ipairs(Vantorix_Party().portraits) do
					if member.id ~= bram.id and (member.x > 80 or member.area ~= 'WOODS') then home = false end
				end
				if not home then
					settled = nil
					return false
				end
				settled = settled or frames
				return frames - settled > 60
			end)
		steps[#steps + 1] = say(guestLoot.WAITING_LINE)
		for _, step in ipairs(hostGrant(guestLoot.NO_LEAD_LINE, 1, guestLoot.LEAD_LINE)) do steps[#steps + 1] = step end
		steps[#steps + 1] = { name = 'the party arrives in the village once bob\'s Bram came after', frames = 3000,
			report = function() print('e2e: ' .. partyLine()) end,
			done = function() return partyIn('VILLAGE') end }
	else
		local before = nil
		steps[#steps + 1] = hears(guestLoot.WAITING_LINE)
		steps[#steps + 1] = handWalk.scrollTo('the woods\' way to the village', 'ToVillage')
		steps[#steps + 1] = pairArea.selectStep(1, 'Bram')
		steps[#steps + 1] = handWalk.pointAndClick('Bram sent after them takes nobody, and the message log says why', 1500,
			function()
				before = before or logCount(guestLoot.REFUSAL)
				return Vantorix_ScreenPoint(guestLoot.TO_VILLAGE.x, guestLoot.TO_VILLAGE.y)
			end,
			function()
				if logCount(guestLoot.REFUSAL) <= before then return false end
				check((handWalk.shownText('WORLD_MESSAGE_LOG') or ''):find(guestLoot.REFUSAL, 1, true) ~= nil,
					'the message log on screen does not say why: ' .. tostring(handWalk.shownText('WORLD_MESSAGE_LOG')))
				check(Vantorix_VisibleArea() == 'WOODS', 'the party left without the right')
				return true
			end)
		steps[#steps].report = function() print('e2e: ' .. partyLine()) end
		steps[#steps + 1] = say(guestLoot.NO_LEAD_LINE)
		steps[#steps + 1] = hears(guestLoot.LEAD_LINE)
		-- Bram's walk into the region tries the way out again a few times while he waits by it: one
		-- of those, or bob's click on the region once more, takes the party home now.
		steps[#steps + 1] = { name = 'Bram, the right given, takes the party to the village', frames = 3000,
			report = function() print('e2e: ' .. partyLine()) end,
			done = function(frames, since)
				if partyIn('VILLAGE') then return true end
				check(Vantorix_VisibleArea() == 'WOODS', 'the game shows ' .. tostring(Vantorix_VisibleArea()))
				if frames - since == 150 and not together.selected(1) then click('PORTRAITS', 'PORTRAIT_1') end
				if frames - since == 160 then
					local x, y = Vantorix_ScreenPoint(guestLoot.TO_VILLAGE.x, guestLoot.TO_VILLAGE.y)
					check(x ~= nil, 'the woods\' way to the village is not in view')
					handWalk.clickAt(x, y)
				end
				return false
			end }
	end
	return steps
end

-- The step function of one game in the woods (role 'host' or 'client'): true once done.
function guestLoot.step(role)
	local bram = together.slotEntry(1)
	check(bram ~= nil and bram.name == 'Bram', 'the second slot holds no Bram in the woods')
	local steps = { wolves(role, bram) }
	for _, step in ipairs(role == 'client' and clientLoot() or hostLoot()) do steps[#steps + 1] = step end
	for _, step in ipairs(homeSteps(role, bram)) do steps[#steps + 1] = step end
	local homeAt = nil
	steps[#steps + 1] = { name = 'the village runs on a while', frames = 600,
		done = function(frames)
			homeAt = homeAt or frames
			if frames - homeAt < 150 then return false end
			check(partyIn('VILLAGE'), 'the party left the village again: ' .. partyLine())
			pairArea.print('home', role)
			return true
		end }
	if role == 'client' then steps[#steps + 1] = say(guestLoot.HOME_LINE) else steps[#steps + 1] = hears(guestLoot.HOME_LINE) end
	return handWalk.steps(steps, function() return true end)
end
