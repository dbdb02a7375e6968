-- The small folk on screen: in the proving ground AREA26 (a strip of bare earth, terrain 3, over a
-- strip of grass, terrain 6; fog off, "Sprite Mirror" 1 and "Memory Level" 0 in setup.cmake) stand
-- the cow AMCOW (a standing animal 0xB000 of the sample's own description), a wandering chicken
-- (0xC200), the child AMCHILD (0xC710), the villager AMMAN (0xC600, its footsteps the terrain's),
-- the bat AMBAT (0xC500) and the bird AMBIRD (0xD000).
--
-- Through Vantorix_CreatureAnimation the case reads: the cow turned east shows its west file
-- VCOWG1 mirrored (no east file under the mirror); the villager's footsteps are the earth's WAL_02
-- while it walks the earth strip and the grass's WAL_01 once it is on the grass; the bat and the bird stand in the flight list, unseen by
-- infravision, and the bird's frame is drawn over the villager's (pixels of the bird's brown inside
-- both rectangles); the child is invulnerable and survives a bolt cast at it by script.

dofile(contentPath .. '../harness.lua')
local check = e2e.check

local AREA = 'AREA26'
local COW, CHICKEN, CHILD, WALKER, BAT, BIRD = 'Cow', 'Chicken', 'Child', 'Walker', 'Bat', 'Bird'
local FRAMES = 2400
local EAST = 12
local LIST_FLIGHT = 2
local STATE_DEAD = 0x800
-- The grass begins at search-map row 5 (y 60); the walk goes from y 30 to y 100.
local GRASS_Y = 60
local WALK_TO = '[120.100]'

local function animation(name)
	local id, _, _, _, text, now = Vantorix_CreatureAnimation(name)
	return id, now, text
end

local function stem(name)
	return name ~= nil and string.sub(string.upper(name), 1, 6) or ''
end

-- The bird's brown (#6A4A30), as the area's light shades it: red above green above blue.
local function isBird(r, g, b)
	return r > g and g > b and r - b >= 20 and r <= 200 and r >= 40
end

local phase = 'start'
local seen = {steps = {}}
local read = nil

e2e.run(function(frames)
	if frames == 1 then
		check(Vantorix_LoadArea(AREA) == true, 'the proving ground did not load')
		return nil
	end
	check(frames < FRAMES, string.format('after %d frames the case is at the stage "%s"', frames, phase))
	if read ~= nil then
		read()
		read = nil
		return nil
	end
	if phase == 'start' then
		if animation(COW) == nil then return nil end
		-- Only what the party sees is drawn: the child joins it.
		check(Vantorix_CreatureAction(CHILD, 'JoinParty()', false) == true, 'the child was not ordered to join')
		check(Vantorix_CreatureAction(COW, 'Face(12)', true) == true, 'the cow was not turned')
		check(Vantorix_CreatureAction(WALKER, 'MoveToPoint(' .. WALK_TO .. ')', true) == true, 'the villager was not sent')
		-- The bird flies to where the villager will stand.
		check(Vantorix_CreatureAction(BIRD, 'MoveToPoint(' .. WALK_TO .. ')', true) == true, 'the bird was not sent')
		local cowId, cow, text = animation(COW)
		check(cowId == 0xB000, string.format('the cow has the animation %x', cowId))
		check(string.find(text, 'resref=VCOW\n', 1, true) ~= nil, 'the cow describes itself as ' .. text)
		for _, flyer in ipairs({{BAT, 0xC500}, {BIRD, 0xD000}}) do
			local id, now = animation(flyer[1])
			check(id == flyer[2], string.format('%s has the animation %x', flyer[1], id or -1))
			check(now.listType == LIST_FLIGHT, string.format('%s stands in the list %d', flyer[1], now.listType))
			check(now.infravision == false, flyer[1] .. ' shows under infravision')
		end
		local chickenId, chicken = animation(CHICKEN)
		check(chickenId == 0xC200 and chicken.listType == 0, 'the chicken is not a walker of the front list')
		local _, child = animation(CHILD)
		check(child.invulnerable == true, 'the child can be killed with the gore level 0')
		phase = 'walk'
		return nil
	end
	if phase == 'walk' then
		local _, walker = animation(WALKER)
		check(walker ~= nil, 'the villager left the proving ground')
		local _, _, y = Vantorix_CreatureWhere(WALKER)
		for _, name in ipairs({walker.walkSound, walker.walkSoundPlayed}) do
			if name ~= '' then seen.steps[stem(name) .. (y < GRASS_Y - 12 and '@earth' or y >= GRASS_Y + 12 and '@grass' or '')] = true end
		end
		local _, cow = animation(COW)
		local _, _, _, cowFacing = Vantorix_CreatureWhere(COW)
		-- Every facing of the turn: the west file, facings above 7 mirrored from cycle (15 - f) / 2
		-- of the group shown, the others cycle f / 2.
		check(cow.body == 'VCOWG1', 'the cow shows the file ' .. tostring(cow.body))
		check(cow.mirrored == (cowFacing > 7), string.format('the cow facing %d is mirrored: %s', cowFacing,
			tostring(cow.mirrored)))
		local stored = math.floor((cowFacing > 7 and 15 - cowFacing or cowFacing) / 2)
		check(cow.cycle % 8 == stored, string.format('the cow facing %d shows the cycle %d', cowFacing, cow.cycle))
		if cowFacing == EAST then seen.cow = true end
		if y >= 96 and walker.sequence ~= 10 then
			check(seen.steps['WAL_02@earth'], 'no earth footstep on the earth strip')
			check(seen.steps['WAL_01@grass'], 'no grass footstep on the grass strip')
			check(not seen.steps['WAL_01@earth'] and not seen.steps['WAL_02@grass'], 'a footstep of the other strip')
			check(seen.cow, 'the cow never showed its east facing mirrored')
			phase = 'over'
		end
		return nil
	end
	if phase == 'over' then
		local _, bird = animation(BIRD)
		local _, walker = animation(WALKER)
		local _, bx, by = Vantorix_CreatureWhere(BIRD)
		if bx == nil or math.abs(bx - 120) > 8 or math.abs(by - 100) > 8 or bird.sequence == 10 then return nil end
		Vantorix_CaptureFrame()
		read = function()
			local left, right = math.max(bird.left, walker.left), math.min(bird.right, walker.right)
			local top, bottom = math.max(bird.top, walker.top), math.min(bird.bottom, walker.bottom)
			local count = 0
			for y = top, bottom do
				for x = left, right do
					local r, g, b = Vantorix_ReadPixel(x, y)
					if r ~= nil and isBird(r, g, b) then count = count + 1 end
				end
			end
			check(count >= 10, string.format('only %d pixels of the bird where it flies over the villager', count))
			seen.overlap = count
			check(Vantorix_Screenshot() == true, 'no screenshot')
			check(Vantorix_CreatureAction(CHILD, 'ReallyForceSpellRES("SPBOLT",Myself)', true) == true,
				'the child was not made to cast')
			seen.hitAt = frames
		end
		phase = 'hit'
		return nil
	end
	if phase == 'hit' then
		local state = Vantorix_CreatureState(CHILD)
		check(state ~= nil, 'the child left the proving ground')
		check(bit32.band(state, STATE_DEAD) == 0, 'the invulnerable child died')
		local hp = Vantorix_CreatureHitPoints(CHILD)
		if hp ~= nil and hp < 4 then seen.hurt = hp end
		if frames > seen.hitAt + 300 then
			check(seen.hurt ~= nil, 'the bolt never reached the child')
			return string.format('the cow faced east mirrored, the villager walked from WAL_02 to WAL_01, ' ..
				'the bat and the bird fly in the flight list (%d bird pixels over the villager), and the child ' ..
				'took the bolt (%d hit points) and lives', seen.overlap, seen.hurt)
		end
	end
	return nil
end)
