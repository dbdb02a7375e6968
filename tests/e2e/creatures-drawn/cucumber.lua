-- Creatures on screen as the party sees them. The drawing ground AREA25 (explored throughout, fog
-- on) holds the marksman Marksman (CDHERO), who joins the party, and four hostile wolves of
-- animation 7F80: SeenWolf in his sight, InvisibleWolf in his sight but invisible by its ring,
-- MirroredWolf in his sight with a potion of mirror images, and UnseenWolf behind a wall
-- (terrain 0 down column 11) that his sight does not cross, kept shown by the dither of its ring.
--
-- In kept frames the case reads: the seen wolf's fur (grey, red above green above blue); the
-- unseen wolf drawn with its tint halved, its fur darker than the seen wolf's by half; nothing
-- of the invisible wolf where it stands, only ground; and, once the mirrored wolf has drunk its
-- potion, the images at their offsets of 25 pixels west and east of it, where the ground was
-- before. Then the marksman is ordered to attack the seen wolf: the case waits for his attack
-- sequence, his swing's grunt (MANSWING, the men's attack sound of animations/5000.ini) and the
-- wolf's yelp as his blade hurts it (WOLFYELP, the wolf's hurt sound of 7f80.ini).

dofile(contentPath .. '../harness.lua')
local check = e2e.check

local AREA = 'AREA25'
local HERO = 'Marksman'
local FRAMES = 1500
local MIRROR_RUN = 159
local ATTACKS = {[0] = true, [11] = true, [12] = true, [13] = true}
local MIRROR_OFFSET = 25
local FUR_PIXELS = 20

local function isFur(r, g, b)
	return r >= g and g >= b and r - b >= 2 and r - b <= 24 and r >= 12
end

-- The window round a wolf's body on the screen: its frame's rectangle has wide clear margins, so
-- the window is taken round its point, as wide as the wolf facing south and up to its back.
local BODY = {left = -8, right = 8, top = -32, bottom = 0}

local function window(x, y)
	return {left = x + BODY.left, right = x + BODY.right, top = y + BODY.top, bottom = y + BODY.bottom}
end

-- The window round the wolf's body now.
local function where(name)
	local id, _, _, _, _, now = Vantorix_CreatureAnimation(name)
	check(id ~= nil, name .. ' is not in the drawing ground')
	check(now.x ~= nil, name .. ' has no point on the screen')
	return window(now.x, now.y), now
end

-- The count and mean brightness (r + g + b) of the kept frame's pixels in the rectangle that
-- pass test.
local function scan(rect, test)
	local count, sum = 0, 0
	for y = rect.top, rect.bottom do
		for x = rect.left, rect.right do
			local r, g, b = Vantorix_ReadPixel(x, y)
			if r ~= nil and test(r, g, b) then
				count = count + 1
				sum = sum + r + g + b
			end
		end
	end
	return count, count > 0 and sum / count or 0
end

-- The pixels of the rectangle in the kept frame, row by row.
local function grab(rect)
	local pixels = {}
	for _, pixel in ipairs(e2e.pixels(rect)) do pixels[#pixels + 1] = table.concat(pixel, ',') end
	return pixels
end

-- The windows west and east of the body where the two nearest mirror images stand.
local function mirrorStrips(now)
	return {window(now.x - MIRROR_OFFSET, now.y), window(now.x + MIRROR_OFFSET, now.y)}
end

local seen = {}
local before = nil
local phase = 'join'
local read = nil
local waitUntil = 0

e2e.run(function(frames)
	check(frames < FRAMES, string.format('after %d frames the case is at the stage "%s"', frames, phase))
	if frames == 1 then
		check(Vantorix_LoadArea(AREA) == true, 'the drawing ground did not load')
		return nil
	end
	if read ~= nil then
		read()
		read = nil
		return nil
	end
	if frames < waitUntil then return nil end
	if phase == 'join' then
		check(Vantorix_CreatureAction(HERO, 'JoinParty()', false) == true, 'the marksman was not ordered to join')
		phase = 'before'
		waitUntil = frames + 40
	elseif phase == 'before' then
		-- The ground beside the mirrored wolf before the images come.
		local _, mirrored = where('MirroredWolf')
		Vantorix_CaptureFrame()
		read = function()
			before = {}
			for i, strip in ipairs(mirrorStrips(mirrored)) do
				before[i] = grab(strip)
				local fur = scan(strip, isFur)
				check(fur == 0, string.format('%d fur pixels beside the mirrored wolf before its potion', fur))
			end
			check(Vantorix_CreatureAction('MirroredWolf', 'UseItem("POTMIRR",Myself)', false) == true,
				'the mirrored wolf was not ordered to drink')
			phase = 'images'
		end
	elseif phase == 'images' then
		local found = false
		for _, opcode in ipairs(Vantorix_CreatureEffects('MirroredWolf') or {}) do
			if opcode == MIRROR_RUN then found = true end
		end
		if found then
			phase = 'read'
			waitUntil = frames + 10
		end
	elseif phase == 'read' then
		local seenWolf, unseenWolf = where('SeenWolf'), where('UnseenWolf')
		local invisible = where('InvisibleWolf')
		local _, mirrored = where('MirroredWolf')
		Vantorix_CaptureFrame()
		read = function()
			local fur, bright = scan(seenWolf, isFur)
			check(fur >= FUR_PIXELS, string.format('only %d fur pixels on the seen wolf', fur))
			local dim, dimBright = scan(unseenWolf, isFur)
			check(dim >= FUR_PIXELS, string.format('only %d fur pixels on the unseen wolf', dim))
			check(dimBright <= bright * 0.65,
				string.format('the unseen wolf\'s fur (%.1f) is not darker by half than the seen wolf\'s (%.1f)',
					dimBright, bright))
			local ghost = scan(invisible, isFur)
			check(ghost == 0, string.format('%d fur pixels where the invisible wolf stands', ghost))
			local changed = 0
			for i, strip in ipairs(mirrorStrips(mirrored)) do
				local now = grab(strip)
				local side = 0
				for k = 1, #now do
					if now[k] ~= before[i][k] then side = side + 1 end
				end
				check(side >= FUR_PIXELS, string.format('only %d pixels changed where mirror image %d stands', side, i))
				changed = changed + side
			end
			seen.fur, seen.bright, seen.dim, seen.dimBright, seen.changed = fur, bright, dim, dimBright, changed
			check(Vantorix_Screenshot() == true, 'no screenshot')
			check(Vantorix_CreatureAction(HERO, 'Attack("SeenWolf")', true) == true,
				'the marksman was not ordered to attack')
			phase = 'attack'
		end
	elseif phase == 'attack' then
		local _, sequence = Vantorix_CreatureState(HERO)
		if ATTACKS[sequence] then seen.attack = sequence end
		for _, voice in ipairs(Vantorix_SoundVoices() or {}) do
			if voice.name ~= nil then seen[voice.name] = true end
		end
		if seen.attack ~= nil and seen.MANSWING and seen.WOLFYELP then
			return string.format('the seen wolf showed %d fur pixels (brightness %.1f), the unseen one %d (%.1f), ' ..
				'the invisible one none, the mirror images changed %d pixels, and the marksman attacked (sequence %d) ' ..
				'with his grunt, and the wolf yelped', seen.fur, seen.bright, seen.dim, seen.dimBright, seen.changed,
				seen.attack)
		end
	end
	return nil
end)
