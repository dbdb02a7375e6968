-- What both games of the woods-together case do once the whole party stands in the woods: the young
-- wolf meets it on arrival and the party's AI fights it, while bob sends Bram at it by clicks
-- (a click on his portrait, then on the nearest wolf in sight: handWalk.fight; Bram may fall and
-- the others fight on; alice leaves her Wren to the AI); once no wolf stands
-- here, both games let the woods run on for twenty seconds of frames, then print every creature of the
-- woods as this game has it (name, alive or dead, hit points, point in the area, and the pair of its
-- controller's player id and handle there that the messages name it by) for check.cmake, which
-- finds each pair's creature alike and within a cell of itself on both; the bird of the flight list,
-- which every machine flies by itself, is printed apart and not compared. The client then says a line
-- in the world's chat, which tells the host that both counted the woods before it kicks the
-- client. Both also print the p50 and p95 of what their frames took during the fight, whole, in
-- logic and in drawing (Vantorix_FrameTimes, the wait for the next frame left out). Loaded
-- after the harness, hand_walk.lua, secret.lua, together.lua and two_players.lua.
woodsTogether = {}
local check = e2e.check

woodsTogether.STATE_DEAD = 0x800
-- Frames the fight may take from the arrival: the wolf comes at once.
woodsTogether.FIGHT_FRAMES = 3000
-- Twenty seconds after the fight, counted in frames (30 a second), no wall-clock wait: two machines
-- out of step refused each other's messages within seconds of the arrival and then about once a
-- second, and the bodies' points and hit points have settled by then.
woodsTogether.QUIET_FRAMES = 600
woodsTogether.COUNTED_LINE = 'bob counted the woods'

-- The wolves standing here.
local function wolvesStanding()
	local standing = 0
	for _, c in ipairs(Vantorix_AreaCreatures() or {}) do
		if c.name == 'Wolf' and bit32.band(c.state, woodsTogether.STATE_DEAD) == 0 then standing = standing + 1 end
	end
	return standing
end

-- The creatures of the visible area as one line for check.cmake: name, dead or alive, hit points
-- and point, sorted so that the two games print them in the same order when they agree. With
-- fliers, the creatures of the flight list (the woods' bird) alone, which every machine flies by
-- itself; else every other creature.
local LIST_FLIGHT = 2
local function creaturesLine(fliers)
	local entries = {}
	for _, c in ipairs(Vantorix_AreaCreatures() or {}) do
		if (c.list == LIST_FLIGHT) == (fliers == true) then
			local dead = bit32.band(c.state, woodsTogether.STATE_DEAD) ~= 0
			entries[#entries + 1] = string.format('%s %s %d at %d,%d as %d:%d', c.name, dead and 'dead' or 'alive', c.hp,
				c.x, c.y, c.controller, c.remoteId)
		end
	end
	table.sort(entries)
	return table.concat(entries, ' | ')
end

-- The share's percentile of the frame times (ms) measured.
local function percentile(times, share)
	local sorted = {}
	for i, t in ipairs(times) do sorted[i] = t end
	table.sort(sorted)
	return sorted[math.max(1, math.ceil(#sorted * share))]
end

-- The step function of one game in the woods (role 'host' or 'client'): true once done.
function woodsTogether.step(role)
	local stage, since, fightEnd = 'fight', nil, nil
	-- What each frame of the fight took (ms): the whole frame, its logic and its drawing.
	local times, queue, sawWolves, clicks = { frame = {}, logic = {}, drawing = {} }, nil, false, nil
	return function(frames)
		if since == nil then
			since = frames
			if role == 'client' then
				local bram = together.slotEntry(1)
				check(bram ~= nil and bram.name == 'Bram', 'the client\'s second slot holds no Bram in the woods')
				handWalk.click('PORTRAITS', 'PORTRAIT_1')
				clicks = handWalk.fight(bram.id, 'Bram', 'the woods\' wolves', { Wolf = true }, true)
			end
		end
		if stage == 'fight' then
			-- What this frame took, the wait for the next one left out.
			local frame, logic, drawing = Vantorix_FrameTimes()
			times.frame[#times.frame + 1] = frame
			times.logic[#times.logic + 1] = logic
			times.drawing[#times.drawing + 1] = drawing
			if clicks ~= nil and frames - since >= 3 then clicks.done(frames) end
			local standing = wolvesStanding()
			if standing > 0 then sawWolves = true end
			if frames - since >= woodsTogether.FIGHT_FRAMES then
				print('e2e: the woods as the ' .. role .. ' has them: ' .. creaturesLine())
				check(false, string.format('a wolf still stands here %d frames after the arrival (%d standing)',
					frames - since, standing))
			end
			if standing > 0 or not sawWolves then return false end
			fightEnd = frames
			print(string.format('e2e: no wolf stands in the woods at frame %d, %d frames after the arrival (%s)', frames,
				frames - since, role))
			print(string.format('e2e: fight frame times (%s): %d frames, p50 %d ms, p95 %d ms; logic p50 %d ms, ' ..
				'p95 %d ms; drawing p50 %d ms, p95 %d ms', role, #times.frame, percentile(times.frame, 0.5),
				percentile(times.frame, 0.95), percentile(times.logic, 0.5), percentile(times.logic, 0.95),
				percentile(times.drawing, 0.5), percentile(times.drawing, 0.95)))
			stage = 'quiet'
			return false
		end
		if stage == 'quiet' then
			check(wolvesStanding() == 0, 'a wolf stands again in the woods after the fight')
			if frames - fightEnd < woodsTogether.QUIET_FRAMES then return false end
			check(Vantorix_VisibleArea() == 'WOODS', 'the game shows ' .. tostring(Vantorix_VisibleArea()))
			print('e2e: woods creatures ' .. role .. ': ' .. creaturesLine())
			print('e2e: woods fliers ' .. role .. ' (its own): ' .. creaturesLine(true))
			if role == 'client' then queue = together.queue(together.say(woodsTogether.COUNTED_LINE, '/')) end
			stage = 'telling'
			return false
		end
		-- The client tells the host it counted; the host waits for the line.
		if role == 'client' then return queue(frames) end
		return together.logShows(woodsTogether.COUNTED_LINE)
	end
end
