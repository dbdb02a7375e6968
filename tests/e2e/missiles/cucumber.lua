-- Missiles in flight under the real AI driver: the sample's missile range AREA21 makes, on entry,
-- the mage BoltMage (sample/creatures/MISMAGE.cre.txt), who has memorised the fire bolt SPBOLT
-- (8 fire damage, flying as the drawn projectile PBOLT at 6 pixels a tick), and nine cells to
-- his east the hostile straw target (MISDUMMY.cre.txt, 60 hit points). His script joins the
-- party (so the range is in sight and drawn) and casts the bolt at the nearest enemy once.
--
-- The case counts, every frame, the area's objects of type 0 (projectiles in flight) and reads
-- the target's hit points: on the first frame the bolt flies they must be whole; while it flies,
-- a kept frame must show a pixel of the bolt's orange between the mage and the target; a few
-- ticks later the hit points must be 8 lower and no projectile may be left in the area.
--
-- The area (4 x 2 tiles, 256 x 128 pixels) is smaller than the window, so the view shows it at
-- the screen's pixels 256..511 across and 256..383 down (as in the area-view case).

dofile(contentPath .. '../harness.lua')
local check = e2e.check

local AREA = 'AREA21'
local TARGET = 'Target'
local PROJECTILE = 0
local DAMAGE = 8
local FRAMES = 900
-- The screen rectangle between the mage (area x 40) and the target (x 184), from the ground up
-- to the casting height.
local LEFT, RIGHT, TOP, BOTTOM = 256 + 44, 256 + 180, 256 + 2, 256 + 64

local startHp = nil
local flyingAt = nil
local seenAt = nil
local capturePending = false
local lastCount = 0

local function isBolt(r, g, b)
	return r >= 180 and b <= 120 and r - g >= 60
end

-- The first pixel of the bolt's colour in the kept frame, or nil.
local function findBolt()
	for y = TOP, BOTTOM, 2 do
		for x = LEFT, RIGHT, 2 do
			local r, g, b = Vantorix_ReadPixel(x, y)
			if r ~= nil and isBolt(r, g, b) then return x, y, r, g, b end
		end
	end
	return nil
end

e2e.run(function(frames)
	if Vantorix_IsMenuOnStack('START') then
		Vantorix_PopMenu('START')
	end
	if frames == 1 then
		check(type(Vantorix_AreaObjectCount) == 'function', 'the engine offers no Vantorix_AreaObjectCount')
		check(Vantorix_LoadArea(AREA) == true, 'the missile range did not load')
		return nil
	end
	local hp = Vantorix_CreatureHitPoints(TARGET)
	if hp == nil then
		check(startHp == nil and frames < 60, 'the target was not made in the missile range, or left it')
		return nil
	end
	if startHp == nil then startHp = hp end
	local count = Vantorix_AreaObjectCount(PROJECTILE)
	check(count ~= nil, 'no visible area to count projectiles in')
	lastCount = count
	if capturePending then
		capturePending = false
		if seenAt == nil and findBolt() ~= nil then seenAt = frames end
	end
	if count > 0 then
		if flyingAt == nil then
			flyingAt = frames
			check(hp == startHp, string.format('the target was hurt (%d of %d) before the bolt arrived', hp, startHp))
		end
		if seenAt == nil then
			Vantorix_CaptureFrame()
			capturePending = true
		end
	end
	if flyingAt ~= nil and hp < startHp then
		check(hp == startHp - DAMAGE, string.format('the bolt took %d hit points, not %d', startHp - hp, DAMAGE))
		check(frames > flyingAt, 'the bolt hurt on the frame it was fired')
		check(seenAt ~= nil, 'no pixel of the bolt was seen between the mage and the target while it flew')
		if count == 0 then
			return string.format('the bolt flew from frame %d, was seen at frame %d, and took %d of %d hit points by frame %d',
				flyingAt, seenAt, DAMAGE, startHp, frames)
		end
	end
	check(frames < FRAMES, string.format('after %d frames: hit points %d of %d, projectiles %d, flying from %s, seen at %s',
		frames, hp, startHp, lastCount, tostring(flyingAt), tostring(seenAt)))
	return nil
end)
