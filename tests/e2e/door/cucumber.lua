-- A door bashed open under the real AI driver: the sample's door yard AREA05 holds the door
-- DOOR04, shut and locked at difficulty 5 (sample/areas/AREA05.are.txt), and to its right the
-- basher (sample/creatures/BASHER.cre.txt), whose script BASHER bashes the door while it is shut.
-- A blow opens the door when the basher's roll (0 to 9: the sample has no strength bonus) beats
-- the lock; each blow's outcome reaches the message log as the sample's line "The door holds."
-- or "The door gives way.".
--
-- The case reads, every frame, the door's state and the new lines of the log: the door must be
-- shut and locked at first, then stand open and unlocked, with the line of the blow that opened
-- it in the log.

dofile(contentPath .. '../harness.lua')
local check = e2e.check

local AREA = 'AREA05'
local DOOR = 'DOOR04'
-- A blow every script pass (16 AI updates at most), four in ten opening the door: 1200 frames
-- hold some thirty blows.
local FRAMES = 1200

local firstState = nil
local held = 0
local gaveWay = nil

local function readLog()
	held = 0
	for _, line in ipairs(Vantorix_MessageLog()) do
		if line:find('The door holds.', 1, true) then held = held + 1 end
		if gaveWay == nil and line:find('The door gives way.', 1, true) then gaveWay = line end
	end
end

e2e.run(function(frames)
	if frames == 1 then
		check(Vantorix_LoadArea(AREA) == true, 'the door yard did not load')
		return nil
	end
	local open, locked, flags = Vantorix_DoorState(DOOR)
	check(open ~= nil or frames < 60, 'the door is not in the yard')
	if open == nil then return nil end
	if firstState == nil then
		firstState = string.format('open %s, locked %s', tostring(open), tostring(locked))
		check(not open and locked, 'the door did not start shut and locked: ' .. firstState)
	end
	readLog()
	if open and not locked and gaveWay ~= nil then
		return string.format('the door gave way by frame %d after %d blows that held (flags 0x%x); %q', frames,
			held, flags, gaveWay)
	end
	check(frames < FRAMES, string.format('after %d frames: open %s, locked %s, %d blows held, gave way %s', frames,
		tostring(open), tostring(locked), held, tostring(gaveWay)))
	return nil
end)
