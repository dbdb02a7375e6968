-- Blood and sparkles under the real AI driver: the sample's blood range AREA29 makes, on entry,
-- the mage BloodMage (sample/creatures/BLDMAGE.cre.txt), the bowman BloodBowman (BLDBOW.cre.txt)
-- below him and nine cells to the mage's east the hostile bandit dummy BloodDummy (BLDDUMMY,
-- 60 hit points). The mage joins the party (so the range is in sight), conjures gold sparkles
-- about himself (SPSPRKC, the area variable BloodCast 2) and, once the bowman's arrows have hurt
-- the dummy, ends it with the exploding death (SPBLDEX, BloodCast 3).
--
-- The case keeps a frame before anything happens as the ground's own colours; then it reads kept
-- frames: gold sparkle pixels round the mage that the first frame did not have, the dummy hurt
-- before the death spell, and after the death blood-red pixels scattered about where the dummy
-- stood (the spray, its splashes and the flying pieces) that the first frame did not have.
-- For a few frames after each arrow's hit it looks for the gush itself: pixels at the dummy in
-- the shades of its own blood colour (the colour-range gradient row its animation names), which
-- no other picture there has (its red selection ring in particular is another red).
--
-- The area (4 x 2 tiles, 256 x 128 pixels) is smaller than the window, so the view shows it at
-- the screen's pixels 256..511 across and 256..383 down (as in the missiles case).

dofile(contentPath .. '../harness.lua')
local check = e2e.check

local AREA = 'AREA29'
local DUMMY = 'BloodDummy'
local FRAMES = 1800
local SCREEN = 256
-- Round the mage (area 40, 50) and round the dummy (area 184, 50), heights included.
local MAGE_BOX = {10, 0, 72, 64}
local DUMMY_BOX = {130, 0, 250, 124}

local startHp = nil
local hurtAt = nil
local deadAt = nil
local baseline = nil
local pending = nil
local goldAt, goldCount = nil, 0
local bloodAt, bloodCount = nil, 0
local gushAt, gushCount = nil, 0
local gushShades = nil
local lastHp = nil
local gushUntil = 0
-- How many frames after a hit the gush is looked for (it plays its three frames within this).
local GUSH_FRAMES = 24

local function isGold(r, g, b)
	return r >= 170 and g >= 100 and b <= 150 and r >= g and g >= b + 30
end

local function isBlood(r, g, b)
	return r >= 50 and r >= 2 * g and r >= 2 * b
end

-- The shades of the dummy's blood: the gradient row its animation's "color_blood" names.
local function bloodShades()
	local _, _, _, _, text = Vantorix_CreatureAnimation(DUMMY)
	local row = text ~= nil and tonumber(string.match(text, 'color_blood=(%d+)')) or nil
	if row == nil then return nil end
	return Vantorix_RangeGradient(row)
end

local function isGush(r, g, b)
	for _, shade in ipairs(gushShades) do
		if math.abs(r - shade[1]) <= 2 and math.abs(g - shade[2]) <= 2 and math.abs(b - shade[3]) <= 2 then
			return true
		end
	end
	return false
end

-- The pixels of the kept frame in a box that pass a test, as a set of "x,y" keys.
local function matching(box, test)
	local found = {}
	for y = box[2], box[4] do
		for x = box[1], box[3] do
			local r, g, b = Vantorix_ReadPixel(SCREEN + x, SCREEN + y)
			if r ~= nil and test(r, g, b) then found[x .. ',' .. y] = true end
		end
	end
	return found
end

-- How many of the found pixels the first frame did not have.
local function newOnes(found, before)
	local count = 0
	for key in pairs(found) do
		if not before[key] then count = count + 1 end
	end
	return count
end

e2e.run(function(frames)
	if Vantorix_IsMenuOnStack('START') then
		Vantorix_PopMenu('START')
	end
	if frames == 1 then
		check(Vantorix_LoadArea(AREA) == true, 'the blood range did not load')
		return nil
	end
	local cast = Vantorix_AreaVariable(AREA, 'BloodCast') or 0
	if pending ~= nil then
		local what = pending
		pending = nil
		if what == 'baseline' then
			baseline = {gold = matching(MAGE_BOX, isGold), blood = matching(DUMMY_BOX, isBlood),
				gush = matching(DUMMY_BOX, isGush)}
		elseif what == 'gold' then
			local count = newOnes(matching(MAGE_BOX, isGold), baseline.gold)
			if count > goldCount then goldCount = count end
			if goldAt == nil and count >= 3 then goldAt = frames end
		elseif what == 'gush' then
			local count = newOnes(matching(DUMMY_BOX, isGush), baseline.gush)
			if count > gushCount then gushCount = count end
			if gushAt == nil and count >= 4 then gushAt = frames end
		elseif what == 'blood' then
			local count = newOnes(matching(DUMMY_BOX, isBlood), baseline.blood)
			if count > bloodCount then bloodCount = count end
			if bloodAt == nil and count >= 5 then bloodAt = frames end
		end
	end
	local hp = Vantorix_CreatureHitPoints(DUMMY)
	if startHp == nil and hp ~= nil then startHp = hp end
	check(startHp ~= nil or frames < 60, 'the dummy was not made in the blood range')
	if startHp == nil then return nil end
	if gushShades == nil then
		gushShades = bloodShades()
		check(gushShades ~= nil and #gushShades == 12, 'the dummy\'s blood colour has no gradient row')
	end
	if baseline == nil then
		check(cast < 2, 'the mage conjured before the ground was seen')
		Vantorix_CaptureFrame()
		pending = 'baseline'
		return nil
	end
	if hp ~= nil and hp > 0 and hp < startHp and hurtAt == nil then hurtAt = frames end
	if hp ~= nil and lastHp ~= nil and hp > 0 and hp < lastHp then gushUntil = frames + GUSH_FRAMES end
	if hp ~= nil then lastHp = hp end
	if deadAt == nil and (hp == nil or hp <= 0) then
		deadAt = frames
		check(hurtAt ~= nil and cast >= 3, string.format('the dummy died (cast %d) without the arrows first', cast))
	end
	-- The gush shows for two or three frames only: after a hit every frame is kept and read.
	if pending == nil and gushAt == nil and frames <= gushUntil then
		Vantorix_CaptureFrame()
		pending = 'gush'
	end
	if pending == nil and frames % 3 == 0 then
		if goldAt == nil and cast >= 2 then
			Vantorix_CaptureFrame()
			pending = 'gold'
		elseif bloodAt == nil and deadAt ~= nil then
			Vantorix_CaptureFrame()
			pending = 'blood'
		end
	end
	if goldAt ~= nil and bloodAt ~= nil then
		check(gushAt ~= nil, string.format('the dummy died without a gush of its blood after the arrows\' hits ' ..
			'(at most %d pixels in its blood\'s shades)', gushCount))
		return string.format('gold sparkles round the mage at frame %d (%d new pixels); the dummy hurt at frame %d, ' ..
			'%d pixels of its blood\'s gush at frame %d, dead at %d, and %d new blood-red pixels about it at frame %d',
			goldAt, goldCount, hurtAt, gushCount, gushAt, deadAt, bloodCount, bloodAt)
	end
	check(frames < FRAMES, string.format('after %d frames: cast %d, hit points %s of %d, hurt at %s, dead at %s, ' ..
		'gold pixels %d (seen at %s), gush pixels %d (seen at %s), blood pixels %d (seen at %s)', frames, cast,
		tostring(hp), startHp, tostring(hurtAt), tostring(deadAt), goldCount, tostring(goldAt), gushCount,
		tostring(gushAt), bloodCount, tostring(bloodAt)))
	return nil
end)
