-- A member who sprang the woods' snare takes the next walk order. The case prepares the state
-- through the hook: a new game of the sample campaign, the woods (sample/areas/WOODS.are.txt)
-- shown, and the marksman CdHero joining the party west of the snare, the trap region across the
-- path (300..340, 200..247). Then the player's part, by posted input alone: a click on him selects
-- him, a click east of the snare sends him over it, and the snare springs ("A snare springs
-- shut!" in the message log). He stops where the click sent him, under the pointer. A click on
-- the ground away from him, its move, press and release in one frame (a player quick with the
-- mouse: the area's update has not looked under the pointer again in between), must walk him
-- there. When the press took what lay under the pointer before it moved, the member standing
-- there took the click as a click on himself: no walk, and nothing on the screen said why.

dofile(contentPath .. '../harness.lua')
local check = e2e.check
dofile(contentPath .. '../marksman.lua')

local MEMBER = marksman.NAME
local START = { x = 260, y = 224 }
-- East of the snare on the path, and back south-west off it.
local PAST_SNARE = { x = 380, y = 224 }
local AWAY = { x = 200, y = 300 }
local SNARE_LINE = 'A snare springs shut!'
local MOVETOPOINT = 23

local member = marksman.member
local function selected()
	local m = member()
	return m ~= nil and m.selected == true
end
local function near(m, point) return m ~= nil and math.abs(m.x - point.x) <= 16 and math.abs(m.y - point.y) <= 16 end
local function logHolds(text)
	for _, line in ipairs(Vantorix_MessageLog()) do
		if line:find(text, 1, true) then return true end
	end
	return false
end
-- A click at the area point: the pointer's move, press and release in one frame.
local function clickAtArea(point)
	local x, y = Vantorix_ScreenPoint(point.x, point.y)
	check(x ~= nil, string.format('the point %d, %d is not in view', point.x, point.y))
	e2e.click(x, y)
end

local pointed = nil
local steps = marksman.steps('WOODS', 'west of the snare', START)
for _, step in ipairs({
	{ name = 'a click past the snare sends him over it, and it springs', frames = 300,
		start = function()
			local x, y = Vantorix_ScreenPoint(PAST_SNARE.x, PAST_SNARE.y)
			check(Vantorix_PostMouseEvent('move', x, y), 'the move was not queued')
			pointed = nil
		end,
		done = function(frames, since)
			-- The pointer rests a few frames before the press, as a player's does.
			if pointed == nil and frames - since > 3 then
				clickAtArea(PAST_SNARE)
				pointed = frames
			end
			local m = member()
			return near(m, PAST_SNARE) and logHolds(SNARE_LINE) and Vantorix_CreatureOrder(MEMBER) ~= MOVETOPOINT
		end },
	{ name = 'he stands a while under the pointer, selected', frames = 60,
		done = function(frames, since) return frames - since > 30 and selected() end },
	{ name = 'a quick click away from him walks him there', frames = 300,
		start = function() clickAtArea(AWAY) end,
		done = function(frames, since)
			if frames - since == 10 then
				check(Vantorix_CreatureOrder(MEMBER) == MOVETOPOINT,
					'the marksman took no walk order from the click (his action ' ..
					tostring(Vantorix_CreatureOrder(MEMBER)) .. ')')
			end
			return near(member(), AWAY)
		end },
}) do steps[#steps + 1] = step end

e2e.run(e2e.steps(steps, function(frames)
	return string.format('the marksman sprang the snare and walked on at the next click (frame %d)', frames)
end))
