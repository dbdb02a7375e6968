-- The wolf on screen: in the proving ground AREA20 (explored throughout, fog off, outlines on in
-- setup.cmake) the wolf of animation 7F80 stands drawn from the pictures mksample made of the
-- [art] section of animations/7f80.ini. Vantorix_CreatureAnimation tells the files, cycle,
-- frame, mirroring and the screen rectangle of what it shows: the cycle is that of its facing
-- (9 x group + facing, or 9 x group + 16 - facing drawn mirrored for the east side), and the
-- rectangle holds pixels of its grey fur (gradient row 80: red above green above blue, close
-- together) shaded by the light. The case takes a screenshot of the scene. The fighter joins the
-- party first, so that someone sees the wolf (only what the party sees is drawn); then the wolf
-- hunts her, and its sequence turns to one of its attack swings (her fists and its own swing
-- 40/30/30 between slash, backslash and jab).

dofile(contentPath .. '../harness.lua')
local check = e2e.check

local AREA = 'AREA20'
local WOLF = 'Wolf'
local WOLF_ANIMATION = 0x7F80
-- Fur pixels the wolf's rectangle must hold at least.
local FUR_PIXELS = 20
-- The attack and its three swings.
local ATTACKS = {[0] = true, [11] = true, [12] = true, [13] = true}
-- Looks at the wolf's sequence this many times, ten frames apart, while it hunts.
local LOOKS = 40

local function shows()
	local id, _, _, _, _, now = Vantorix_CreatureAnimation(WOLF)
	if id == nil then return nil end
	check(id == WOLF_ANIMATION, string.format('the wolf has the animation %x', id))
	return now
end

local function checkCycle(now)
	local _, _, _, facing = Vantorix_CreatureWhere(WOLF)
	check(now.body == 'MWOLG1' or now.body == 'MWOLG2', 'the wolf shows the file ' .. tostring(now.body))
	local folded = facing <= 8 and facing or 16 - facing
	check(now.cycle % 9 == folded, string.format('facing %d shows cycle %d', facing, now.cycle))
	check(now.mirrored == (facing > 8), string.format('facing %d is drawn mirrored: %s', facing, tostring(now.mirrored)))
end

local function furPixels(now)
	local count = 0
	for y = now.top, now.bottom do
		for x = now.left, now.right do
			local r, g, b = Vantorix_ReadPixel(x, y)
			if r ~= nil and r >= g and g >= b and r - b >= 4 and r - b <= 24 and r >= 35 then count = count + 1 end
		end
	end
	return count
end

local now = nil
local stages = {
	{wait = 0, run = function()
		check(Vantorix_LoadArea(AREA) == true, 'the proving ground did not load')
	end},
	-- Entering the area made the fighter.
	{wait = 5, run = function()
		check(Vantorix_CreatureAction('Fighter', 'JoinParty()', true) == true, 'the fighter was not ordered to join')
	end},
	{wait = 20, run = function()
		now = shows()
		check(now ~= nil, 'the wolf was not made in the proving ground')
		checkCycle(now)
		check(now.right > now.left and now.bottom > now.top, 'the wolf has no frame on the screen')
		Vantorix_CaptureFrame()
	end},
	{wait = 2, run = function()
		local fur = furPixels(now)
		check(fur >= FUR_PIXELS, string.format('only %d fur pixels in the wolf\'s frame', fur))
		check(Vantorix_Screenshot() == true, 'no screenshot')
	end},
	{wait = 10, run = function()
		now = shows()
		checkCycle(now)
	end},
}
local attacked = nil
for look = 1, LOOKS do
	stages[#stages + 1] = {wait = 10, run = function()
		local seen = shows()
		if attacked == nil and seen ~= nil and ATTACKS[seen.sequence] then
			attacked = string.format('the wolf shows %s cycle %d frame %d, then attack sequence %d', now.body,
				now.cycle, now.frame, seen.sequence)
		end
		if look == LOOKS then
			check(attacked ~= nil, 'the wolf never showed an attack swing; its sequence is ' ..
				tostring(seen ~= nil and seen.sequence or nil))
			return attacked
		end
	end}
end
e2e.run(e2e.stages(1, stages))
