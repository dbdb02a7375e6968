-- The wolf on screen: in the proving ground AREA20 (explored throughout, fog off, outlines on in
-- setup.cmake) the wolf WOLFPG of animation 7F80 is drawn from the pictures mksample made of the
-- [art] section of animations/7f80.ini, and its script WOLF (sample/scripts/WOLF.baf) turns it
-- south (the area variable WolfShown 1), then east (2), then sets it on its quarry WOLFPREY, a
-- person of 2 hit points some steps west of it, whom it walks up to and bites until she falls.
--
-- Vantorix_CreatureAnimation tells the files, cycle, frame, mirroring, sequence, the frame's
-- screen rectangle and the creature's point on the screen. At each stage the case reads the
-- file and cycle of the sequence shown: the cycle is 9 x group + facing, or 9 x group + 16 -
-- facing drawn mirrored for the east side; walking is group 0 of MWOLG1. In kept frames it reads the pixels: the grey fur (gradient row 80: red above green
-- above blue, close together, shaded by the light), the amber eye (#FFC020), which looks the
-- way the wolf faces (east of its point when it faces east, drawn mirrored; west of it when it
-- walks west), and the enemy outline (255, 0, 32) round the frame (the sample's sprite shader
-- draws it a texel wide round the solid texels). A screenshot is taken.

dofile(contentPath .. '../harness.lua')
local check = e2e.check

local AREA = 'AREA20'
local WOLF = 'Wolf'
local QUARRY = 'Fighter'
local WOLF_ANIMATION = 0x7F80
local FRAMES = 1500
local SOUTH, EAST = 0, 12
local SEQ_WALK = 10
local ATTACKS = {[0] = true, [11] = true, [12] = true, [13] = true}
local STATE_DEAD = 0x800
-- Fur pixels the wolf's rectangle must hold at least, and outline pixels round it.
local FUR_PIXELS = 20
local OUTLINE_PIXELS = 10

local function shows()
	local id, _, _, _, _, now = Vantorix_CreatureAnimation(WOLF)
	if id == nil then return nil end
	check(id == WOLF_ANIMATION, string.format('the wolf has the animation %x', id))
	return now
end

local function facing()
	local _, _, _, direction = Vantorix_CreatureWhere(WOLF)
	return direction
end

-- The cycle of the facing within the group of the sequence shown, and the mirroring.
local function checkCycle(now, direction, group)
	local folded = direction <= 8 and direction or 16 - direction
	check(now.cycle % 9 == folded, string.format('facing %d shows cycle %d', direction, now.cycle))
	check(now.mirrored == (direction > 8),
		string.format('facing %d is drawn mirrored: %s', direction, tostring(now.mirrored)))
	if group ~= nil then
		check(math.floor(now.cycle / 9) == group, string.format('sequence %d shows cycle %d, not of group %d', now.sequence,
			now.cycle, group))
	end
end

local function isFur(r, g, b)
	return r >= g and g >= b and r - b >= 4 and r - b <= 24 and r >= 35
end

-- The eye and the outline are told by their hue, not their brightness: the area is explored but
-- not in anyone's sight, so everything on it, the wolf and its outline too, is drawn darkened.
local function isEye(r, g, b)
	return r >= 60 and r - b >= 50 and b * 2.5 <= r and g >= r * 0.45 and g <= r * 0.9
end

local function isOutline(r, g, b)
	return r >= 100 and g * 8 <= r and b * 16 >= r and b * 4 <= r
end

-- Counts the pixels of the kept frame in the wolf's rectangle (grown by margin) that pass test,
-- and their mean x.
local function pixels(now, test, margin)
	local count, sum = 0, 0
	for y = now.top - margin, now.bottom + margin do
		for x = now.left - margin, now.right + margin do
			local r, g, b = Vantorix_ReadPixel(x, y)
			if r ~= nil and test(r, g, b) then
				count = count + 1
				sum = sum + x
			end
		end
	end
	return count, count > 0 and sum / count or nil
end

local phase = 'south'
local read = nil
local seen = {}
local startX = nil

e2e.run(function(frames)
	if frames == 1 then
		check(Vantorix_LoadArea(AREA) == true, 'the proving ground did not load')
		return nil
	end
	-- Only what the party sees is drawn: the quarry joins it once entering has made her.
	if frames == 3 then
		check(Vantorix_CreatureAction(QUARRY, 'JoinParty()', false) == true, 'the quarry was not ordered to join')
		return nil
	end
	check(frames < FRAMES, string.format('after %d frames the wolf is at the stage "%s" (WolfShown %s)', frames,
		phase, tostring(Vantorix_AreaVariable(AREA, 'WolfShown'))))
	-- The pixels of the frame kept at the last stage.
	if read ~= nil then
		read()
		read = nil
		return nil
	end
	local now = shows()
	if now == nil then
		check(frames < 60, 'the wolf was not made in the proving ground')
		return nil
	end
	local shown = Vantorix_AreaVariable(AREA, 'WolfShown')
	local direction = facing()
	if phase == 'south' then
		if shown == 1 and direction == SOUTH and now.sequence ~= SEQ_WALK then
			checkCycle(now, direction)
			check(now.body == 'MWOLG1' or now.body == 'MWOLG2', 'the wolf shows the file ' .. tostring(now.body))
			startX = now.x
			Vantorix_CaptureFrame()
			read = function()
				local fur = pixels(now, isFur, 0)
				check(fur >= FUR_PIXELS, string.format('only %d fur pixels in the wolf\'s frame', fur))
				local eyes = pixels(now, isEye, 0)
				check(eyes >= 1, 'no eye pixel in the frame of the wolf facing south')
				local outline = pixels(now, isOutline, 2)
				check(outline >= OUTLINE_PIXELS, string.format('only %d pixels of the enemy outline round the wolf',
					outline))
				seen.outline = outline
				check(Vantorix_Screenshot() == true, 'no screenshot')
			end
			phase = 'east'
		end
	elseif phase == 'east' then
		if shown == 2 and direction == EAST and now.sequence ~= SEQ_WALK then
			checkCycle(now, direction)
			check(now.mirrored, 'the wolf facing east is not drawn mirrored')
			Vantorix_CaptureFrame()
			read = function()
				local eyes, x = pixels(now, isEye, 0)
				check(eyes >= 1, 'no eye pixel in the frame of the wolf facing east')
				check(x > now.x, string.format('facing east, the eye is at %.1f, not east of the wolf at %d', x, now.x))
				seen.eastEye = x - now.x
			end
			phase = 'walk'
		end
	elseif phase == 'walk' then
		if now.sequence == SEQ_WALK and direction >= 1 and direction <= 7 then
			check(now.body == 'MWOLG1', 'walking, the wolf shows the file ' .. tostring(now.body))
			checkCycle(now, direction, 0)
			Vantorix_CaptureFrame()
			read = function()
				local eyes, x = pixels(now, isEye, 0)
				check(eyes >= 1, 'no eye pixel in the frame of the walking wolf')
				check(x < now.x, string.format('walking west (facing %d), the eye is at %.1f, not west of the wolf at %d',
					direction, x, now.x))
				seen.walkEye = x - now.x
				seen.walkEyes = eyes
			end
			seen.walkFacing = direction
			phase = 'bite'
		end
	elseif phase == 'bite' then
		-- The bite once the wolf has walked up west to its quarry.
		if ATTACKS[now.sequence] and now.x < startX - 20 then
			-- The creature asks for the attack sequence 0, which the standard monster shows in the
			-- group it was in, from its start; only the attack moves 11-13 show the bites of MWOLG2.
			local group = ({MWOLG1 = 0, MWOLG2 = 0})[now.body]
			check(group ~= nil, 'biting, the wolf shows the file ' .. tostring(now.body))
			checkCycle(now, direction)
			seen.bite = now.sequence
			phase = 'fall'
		end
	elseif phase == 'fall' then
		local state, sequence = Vantorix_CreatureState(QUARRY)
		check(state ~= nil, 'the quarry left the proving ground')
		if bit32.band(state, STATE_DEAD) ~= 0 then
			return string.format('the wolf faced south (%d outline pixels), then east (the eye %.1f east of it), ' ..
				'walked facing %d (%d eye pixels, %.1f west), bit with sequence %d, and its quarry fell (sequence %s)',
				seen.outline, seen.eastEye, seen.walkFacing, seen.walkEyes, -seen.walkEye, seen.bite, tostring(sequence))
		end
	end
	return nil
end)
