-- A creature's script under the real AI driver: the warden that the sample area's spawn file
-- makes on entry runs the script WARDEN, compiled from sample/scripts/WARDEN.baf by mksample.
-- Its first response sets the area variable WardenPosted, waits two seconds and sets
-- WardenReady. The case loads the area, reads both variables every frame and checks the gap
-- between the frames at which they were first seen.
--
-- Two game seconds are 30 AI updates of the warden; the area runs a creature of normal speed on
-- every second logic update, so the second variable follows the first by about 60 frames.

dofile(contentPath .. '../harness.lua')
local check = e2e.check

local AREA = 'AREA01'
-- Generous bounds: the first script pass comes within the warden's first 16 AI updates.
local POSTED_FRAMES = 120
local GAP_LOW, GAP_HIGH = 50, 80

local postedAt, readyAt = nil, nil

local function variable(name)
	return Vantorix_AreaVariable(AREA, name)
end

e2e.run(function(frames)
	if frames == 1 then
		check(Vantorix_LoadArea(AREA) == true, 'the sample area did not load')
		check(variable('WardenPosted') == nil, 'the warden was posted before the area ran')
		return nil
	end
	if postedAt == nil then
		if variable('WardenPosted') == 1 then
			check(variable('WardenReady') == nil, 'the warden was ready at once, without his wait')
			postedAt = frames
			return nil
		end
		check(frames < POSTED_FRAMES,
			string.format('the warden\'s script set no WardenPosted in %d frames', frames))
		return nil
	end
	if variable('WardenReady') ~= 1 then
		check(frames - postedAt <= GAP_HIGH,
			string.format('WardenReady was not set %d frames after WardenPosted', frames - postedAt))
		return nil
	end
	readyAt = frames
	local gap = readyAt - postedAt
	check(gap >= GAP_LOW, string.format('WardenReady followed WardenPosted after only %d frames', gap))
	check(variable('WardenPosted') == 1, 'the first variable changed')
	return string.format('WardenPosted at frame %d, WardenReady at frame %d, %d frames apart', postedAt,
		readyAt, gap)
end)
