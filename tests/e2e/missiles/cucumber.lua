-- Missiles in flight under the real AI driver: the sample's missile range AREA21 makes, on entry,
-- the mage BoltMage (sample/creatures/MISMAGE.cre.txt), who has memorised the fire bolt SPBOLT
-- (8 fire damage, flying as the drawn projectile PBOLT at 6 pixels a tick), the bowman Bowman
-- (MISBOW.cre.txt) below him with a short bow and a quiver of arrows (PARROW, 10 pixels a tick),
-- and nine cells to the mage's east the hostile straw target (MISDUMMY.cre.txt, 60 hit points).
-- The mage's script joins the party (so the range is in sight and drawn) and casts the bolt at
-- the nearest enemy once; the bowman's readies his bow and shoots at it round after round.
--
-- The case counts, every frame, the area's objects of type 0 (projectiles in flight) and reads
-- the target's hit points: on the first frame a projectile flies they must be whole; while
-- projectiles fly, kept frames must show a pixel of the bolt's orange and one of the arrow's
-- pale ash and steel between the shooters and the target; later the message log must tell of the
-- bolt's 8 fire damage, the hit points must have fallen by at least that much (arrows that hit
-- take more), and a frame must come with no projectile left in the area.
--
-- The area (4 x 2 tiles, 256 x 128 pixels) is smaller than the window, so the view shows it at
-- the screen's pixels 256..511 across and 256..383 down (as in the area-view case).

dofile(contentPath .. '../harness.lua')
local check = e2e.check

local AREA = 'AREA21'
local TARGET = 'Target'
local PROJECTILE = 0
local DAMAGE = 8
local FRAMES = 1500
local SCREEN = 256
-- The area rectangle between the shooters (area x 40) and the target (x 184), from above the
-- casting height down to the bowman's ground; the creatures' own pictures stay outside it.
local LEFT, RIGHT, TOP, BOTTOM = 60, 164, 2, 96

local startHp = nil
local flyingAt = nil
local hurtAt = nil
local boltAt = nil
local arrowAt = nil
local capturePending = false
local lastCount = 0

-- Whether the message log tells of the bolt's damage.
local function boltHit()
	for _, line in ipairs(Vantorix_MessageLog()) do
		if string.find(line, 'for 8 fire damage', 1, true) then return true end
	end
	return false
end

local function isBolt(r, g, b)
	return r >= 180 and b <= 120 and r - g >= 60
end

-- The arrow is paler than any ground of the sample (grass, dirt) in all three channels, and
-- nearly grey, unlike the bolt's yellow-white head.
local function isArrow(r, g, b)
	return r >= 150 and g >= 150 and b >= 160 and math.abs(r - b) <= 48
end

-- Looks through the kept frame for the bolt's and the arrow's colours.
local function lookForMissiles(frames)
	for y = TOP, BOTTOM do
		for x = LEFT, RIGHT do
			local r, g, b = Vantorix_ReadPixel(SCREEN + x, SCREEN + y)
			if r ~= nil then
				if boltAt == nil and isBolt(r, g, b) then boltAt = frames end
				if arrowAt == nil and isArrow(r, g, b) then arrowAt = frames end
				if boltAt ~= nil and arrowAt ~= nil then return end
			end
		end
	end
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
		lookForMissiles(frames)
	end
	if count > 0 then
		if flyingAt == nil then
			flyingAt = frames
			check(hp == startHp, string.format('the target was hurt (%d of %d) before a missile arrived', hp, startHp))
		end
		if boltAt == nil or arrowAt == nil then
			Vantorix_CaptureFrame()
			capturePending = true
		end
	end
	if hp < startHp and hurtAt == nil then
		hurtAt = frames
		check(flyingAt ~= nil and frames > flyingAt, 'the target was hurt before anything flew at it')
	end
	if boltAt ~= nil and arrowAt ~= nil and startHp - hp >= DAMAGE and count == 0 and boltHit() then
		return string.format('missiles flew from frame %d (the bolt seen at frame %d, an arrow at %d); the target ' ..
			'was first hurt at frame %d and had lost %d of %d hit points by frame %d, with nothing left in flight',
			flyingAt, boltAt, arrowAt, hurtAt, startHp - hp, startHp, frames)
	end
	check(frames < FRAMES, string.format('after %d frames: hit points %d of %d, projectiles %d, flying from %s, ' ..
		'bolt seen at %s, arrow seen at %s', frames, hp, startHp, lastCount, tostring(flyingAt), tostring(boltAt),
		tostring(arrowAt)))
	return nil
end)
