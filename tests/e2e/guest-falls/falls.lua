-- What both games of the guest-falls case do once the whole party stands in the woods, by posted
-- input alone: the arrival's wolves attack and the party's AI fights them, while bob sends Bram at
-- them by clicks (his portrait, then the nearest wolf in sight); should Bram stand after that, bob
-- scrolls down to the den in the woods' south and walks him into the old bear's reach, where it
-- kills him. Once Bram has fallen both games let the woods run on a while and print every creature
-- there (pair_area.lua) for check.cmake; bob says so in the world's chat, and alice, once the line
-- shows, selects her members (the select-all key) and clicks the woods' way to the village. Both
-- follow the party there: bob, whose only character lies dead, sees the village with the rest of
-- the party, prints it and says so; alice prints it too, takes the party out again by the
-- village's way to the woods, where bob's view follows the body carried a second time, both
-- print the woods once more, and alice kicks bob as the road does.
-- Loaded after the harness, hand_walk.lua, secret.lua, together.lua, two_players.lua and
-- pair_area.lua.
guestFalls = {}
local check = e2e.check

guestFalls.COUNTED_LINE = 'bob counted the woods'
guestFalls.HOME_LINE = 'bob sees the village'
guestFalls.BACK_LINE = 'bob sees the woods again'
-- A point of the village's way to the woods clear of where the party comes home (the region
-- spans 944..991 by 212..284, sample/areas/VILLAGE.are.txt), so the click finds the region and
-- not a member standing on it.
guestFalls.TO_WOODS = { x = 985, y = 280 }
-- Frames the woods run on after Bram's death before each game prints them: the bodies' points and
-- the bear's hit points have settled by then.
guestFalls.QUIET_FRAMES = 300
-- Where Bram walks to meet the bear: the open ground north of its den (sample/areas/WOODS.are.txt).
guestFalls.DEN = { x = 320, y = 610 }

-- Whether Bram is dead as this game has him: his state as a party member, also when the blow
-- that felled him left no body in the area.
local function bramDead(bram)
	for _, member in ipairs(Vantorix_Party().portraits) do
		if member.id == bram.id then return member.state ~= nil and bit32.band(member.state, pairArea.STATE_DEAD) ~= 0 end
	end
	return false
end

-- Whether this game shows the area on its world screen with the whole party there: every member
-- that stands in an area stands in it (a blow that destroys a body leaves none of it), the
-- living ones among them.
local function partyIn(area)
	if Vantorix_VisibleArea() ~= area or not together.active('worldScreen') then return false end
	local members = Vantorix_Party().portraits
	if #members < 2 then return false end
	for _, member in ipairs(members) do
		local living = member.state ~= nil and bit32.band(member.state, pairArea.STATE_DEAD) == 0
		if member.area ~= area and (living or member.area ~= nil) then return false end
	end
	return true
end
local function partyHome() return partyIn('VILLAGE') end

local function partyLine()
	local parts = {}
	for _, member in ipairs(Vantorix_Party().portraits) do
		parts[#parts + 1] = string.format('%s in %s state %x', tostring(member.name), tostring(member.area), member.state or -1)
	end
	return string.format('shown %s; %s', tostring(Vantorix_VisibleArea()), table.concat(parts, ' | '))
end

-- The steps of the fight with the wolves: the client's Bram sent at them by clicks, the host's
-- Wren left to the AI; done once no wolf stands.
local function wolves(role, bram)
	local clicks = nil
	return { name = 'the woods\' wolves fought until none stands', frames = 3000,
		start = function()
			if role == 'client' then
				handWalk.click('PORTRAITS', 'PORTRAIT_1')
				clicks = handWalk.fight(bram.id, 'Bram', 'the woods\' wolves', { Wolf = true }, true)
			end
		end,
		done = function(frames, since)
			if clicks ~= nil and frames - since >= 3 then clicks.done(frames) end
			return frames - since > 30 and pairArea.standing({ Wolf = true }) == 0
		end }
end

-- The client's walk into the bear's reach, should Bram stand after the wolves: the view scrolled
-- to the den, Bram's portrait clicked, and a click on the open ground by the den; done once he lies
-- dead.
local function bear(bram)
	local sent = false
	local steps = {
		handWalk.scrollTo('the den\'s bear', 'DenBear'),
		pairArea.selectStep(1, 'Bram'),
		handWalk.pointAndClick('a click by the den walks Bram into the bear\'s reach, where he falls', 3000,
			function() return Vantorix_ScreenPoint(guestFalls.DEN.x, guestFalls.DEN.y) end,
			function() return bramDead(bram) end),
	}
	return steps
end

-- The step function of one game in the woods (role 'host' or 'client'): true once done.
function guestFalls.step(role)
	local bram = together.slotEntry(1)
	check(bram ~= nil and bram.name == 'Bram', 'the second slot holds no Bram in the woods')
	local fellAt, queue = nil, nil
	local steps = { wolves(role, bram) }
	if role == 'client' then
		steps[#steps + 1] = { name = 'Bram stands or lies after the wolves', frames = 1, done = function() return true end }
		for _, step in ipairs(bear(bram)) do
			local done = step.done
			-- A Bram the wolves killed skips the walk to the bear.
			step.done = function(frames, since) return bramDead(bram) or done(frames, since) end
			local start = step.start
			step.start = function(frames) if not bramDead(bram) and start ~= nil then start(frames) end end
			steps[#steps + 1] = step
		end
	end
	steps[#steps + 1] = { name = 'Bram lies dead here and the woods run on a while', frames = 4000,
		done = function(frames)
			if not bramDead(bram) then return false end
			fellAt = fellAt or frames
			if frames - fellAt < guestFalls.QUIET_FRAMES then return false end
			check(Vantorix_VisibleArea() == 'WOODS', 'the game shows ' .. tostring(Vantorix_VisibleArea()))
			pairArea.print('fallen', role)
			return true
		end }
	if role == 'client' then
		steps[#steps + 1] = { name = 'bob says he counted the woods', frames = 300,
			start = function() queue = together.queue(together.say(guestFalls.COUNTED_LINE, '/')) end,
			done = function(frames) return queue(frames) end }
		steps[#steps + 1] = { name = 'bob, his Bram dead, sees the village with the party', frames = 3000,
			report = function() print('e2e: ' .. partyLine()) end,
			done = function(frames)
				if not partyHome() then return false end
				check(handWalk.shown('PORTRAITS'), 'the village shows no portraits here: ' .. handWalk.stackText())
				return true
			end }
	else
		steps[#steps + 1] = { name = 'bob\'s line shows', frames = 600,
			done = function() return together.logShows(guestFalls.COUNTED_LINE) end }
		steps[#steps + 1] = { name = 'the select-all key selects alice\'s members', frames = 120,
			start = function() e2e.key('0') end,
			done = function() return together.selected(0) end }
		steps[#steps + 1] = handWalk.scrollTo('the woods\' way to the village', 'ToVillage')
		steps[#steps + 1] = handWalk.pointAndClick('a click on the woods\' way to the village takes the party home', 3000,
			handWalk.objectPoint('ToVillage'), partyHome)
	end
	local homeAt = nil
	steps[#steps + 1] = { name = 'the village runs on a while', frames = 600,
		done = function(frames)
			homeAt = homeAt or frames
			if frames - homeAt < 150 then return false end
			check(partyHome(), 'the party left the village again: ' .. partyLine())
			pairArea.print('home', role)
			return true
		end }
	if role == 'client' then
		steps[#steps + 1] = { name = 'bob says he sees the village', frames = 300,
			start = function() queue = together.queue(together.say(guestFalls.HOME_LINE, '/')) end,
			done = function(frames) return queue(frames) end }
		-- Alice takes the party out again by the village's way to the woods: Bram's body, carried
		-- twice now, and bob's view go along.
		steps[#steps + 1] = { name = 'bob, his Bram dead, sees the woods again with the party', frames = 3000,
			report = function() print('e2e: ' .. partyLine()) end,
			done = function() return partyIn('WOODS') end }
	else
		steps[#steps + 1] = { name = 'bob\'s second line shows', frames = 600,
			done = function() return together.logShows(guestFalls.HOME_LINE) end }
		steps[#steps + 1] = { name = 'the select-all key selects alice\'s members again', frames = 120,
			start = function() e2e.key('0') end,
			done = function() return together.selected(0) end }
		steps[#steps + 1] = handWalk.scrollTo('the village\'s way to the woods', 'ToWoods')
		steps[#steps + 1] = handWalk.pointAndClick('a click on the village\'s way to the woods takes the party back', 3000,
			function() return Vantorix_ScreenPoint(guestFalls.TO_WOODS.x, guestFalls.TO_WOODS.y) end,
			function() return partyIn('WOODS') end)
	end
	local backAt = nil
	steps[#steps + 1] = { name = 'the woods run on a while', frames = 600,
		done = function(frames)
			backAt = backAt or frames
			if frames - backAt < 150 then return false end
			check(partyIn('WOODS'), 'the party left the woods again: ' .. partyLine())
			pairArea.print('back', role)
			return true
		end }
	if role == 'client' then
		steps[#steps + 1] = { name = 'bob says he sees the woods again', frames = 300,
			start = function() queue = together.queue(together.say(guestFalls.BACK_LINE, '/')) end,
			done = function(frames) return queue(frames) end }
	else
		steps[#steps + 1] = { name = 'bob\'s third line shows', frames = 600,
			done = function() return together.logShows(guestFalls.BACK_LINE) end }
	end
	return handWalk.steps(steps, function() return true end)
end
