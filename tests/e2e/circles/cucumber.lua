-- Circles, health bars and portraits as the player sees them. The circles' proving ground AREA32
-- (explored throughout) holds Aldo (CIRCLEA, Brann's portrait PBRANN) and Beryl (CIRCLEB, Ilse's
-- portrait PILSE, with a haste potion), who join the party, a neutral stray dog (CIRCLEN) and a
-- hostile raider (CIRCLEH). With "GUI Feedback Level" 6 everyone shows a circle.
--
-- In kept frames the case reads, on each creature's ring (its ellipse round its feet): Aldo,
-- selected alone, in green 250; Beryl, unselected, in green 128; the stray in the neutral colour
-- (blue and green); the raider in the enemy red. No health bar shows before the fight. Then the
-- raider starts the battle music and goes for the stray while Aldo strikes the raider: once the
-- raider is hurt, its bar above it shows as many red segments as its hit points give
-- ((hp x 100 / max) / 25 + 1). Last the portraits menu: Aldo's picture at its place, his hit points
-- in white (full health), and, once Beryl has drunk her potion, the haste icon (the yellow bolt of
-- "STATES" sequence 103) at the bottom left of her portrait, where there was none before.

dofile(contentPath .. '../harness.lua')
local check = e2e.check

local AREA = 'AREA32'
local FRAMES = 2400
local RAIDER_HP = 60
-- The portrait items of the menu "PORTRAITS": 54 x 84 from (8, 8), one every 90 pixels down; a
-- 38 x 60 picture stands in the inner rectangle 8 pixels in from the left, 12 down.
local PORTRAIT = {x = 8, y = 8, step = 90, innerX = 8, innerY = 12, width = 38, height = 60}
local ICON = 13

-- The ring's colours drawn at two thirds over the grass (green 3C7A2C or 5A9A3C).
local RINGS = {
	CircleAldo = {what = 'green 250', test = function(r, g, b) return g >= 185 and r < 50 and b < 50 end},
	CircleBeryl = {what = 'green 128', test = function(r, g, b) return g >= 95 and g <= 150 and r < 40 and b < 35 end},
	CircleStray = {what = 'the neutral colour', test = function(r, g, b) return b >= 140 and g >= 170 and r < 80 end},
	CircleRaider = {what = 'the enemy colour', test = function(r, g, b) return r >= 150 and g < 80 and b < 80 end},
}

local function barRed(r, g, b) return r >= 100 and g < 60 and b < 70 end
local function white(r, g, b) return r >= 220 and g >= 220 and b >= 220 end
local function yellow(r, g, b) return r >= 200 and g >= 190 and b < 100 end

local function where(name)
	local id, _, space, _, _, now = Vantorix_CreatureAnimation(name)
	check(id ~= nil and now ~= nil and now.x ~= nil, name .. ' is not on the screen')
	return now, space
end

-- Whether a pixel passing test lies within one pixel of (x, y) in the kept frame.
local function near(x, y, test)
	for dy = -1, 1 do
		for dx = -1, 1 do
			local r, g, b = Vantorix_ReadPixel(x + dx, y + dy)
			if r ~= nil and test(r, g, b) then return true end
		end
	end
	return false
end

local function count(left, top, right, bottom, test)
	local n = 0
	for y = top, bottom do
		for x = left, right do
			local r, g, b = Vantorix_ReadPixel(x, y)
			if r ~= nil and test(r, g, b) then n = n + 1 end
		end
	end
	return n
end

-- The raider's bar: the widest row of red above its ring, and how many segments of width w it
-- spans; 0 when none shows.
local function barSegments(now, w)
	local best = 0
	for y = now.y - 140, now.y - now.ellipseBottom - 3 do
		local first, last = nil, nil
		for x = now.x - 3 * w, now.x + 3 * w do
			local r, g, b = Vantorix_ReadPixel(x, y)
			if r ~= nil and barRed(r, g, b) then
				first = first or x
				last = x
			end
		end
		if first ~= nil and last - first + 1 > best then best = last - first + 1 end
	end
	return math.floor(best / w + 0.5)
end

local function segmentsFor(hp, maximum)
	return math.floor(math.floor(hp * 100 / math.max(1, maximum)) / 25) + 1
end

local function portraitRect(slot)
	local left = PORTRAIT.x + PORTRAIT.innerX
	local top = PORTRAIT.y + slot * PORTRAIT.step + PORTRAIT.innerY
	return left, top, left + PORTRAIT.width - 1, top + PORTRAIT.height - 1
end

local seen = {}
local phase = 'join'
local read = nil
local waitUntil = 0
local captured = nil

e2e.run(function(frames)
	check(frames < FRAMES, string.format('after %d frames the case is at the stage "%s"', frames, phase))
	if frames == 1 then
		check(Vantorix_LoadArea(AREA) == true, 'the circles\' proving ground did not load')
		return nil
	end
	if read ~= nil then
		read()
		read = nil
		return nil
	end
	if frames < waitUntil then return nil end
	if phase == 'join' then
		for _, name in ipairs({'CircleAldo', 'CircleBeryl'}) do
			check(Vantorix_CreatureAction(name, 'JoinParty()', false) == true, name .. ' was not ordered to join')
		end
		phase = 'select'
		waitUntil = frames + 40
	elseif phase == 'select' then
		check(Vantorix_CreatureClick('CircleAldo') == true, 'Aldo was not clicked')
		phase = 'circles'
		waitUntil = frames + 20
	elseif phase == 'circles' then
		local at = {}
		for name in pairs(RINGS) do at[name] = where(name) end
		Vantorix_CaptureFrame()
		read = function()
			for name, ring in pairs(RINGS) do
				local now = at[name]
				local w, h = now.ellipseRight, now.ellipseBottom
				check(w > 0 and h > 0, name .. ' has no ellipse')
				local onRing = near(now.x - w, now.y, ring.test) or near(now.x + w, now.y, ring.test) or
					near(now.x, now.y + h, ring.test)
				check(onRing, string.format('no %s on the ring of %s at (%d, %d), %d x %d', ring.what, name, now.x,
					now.y, w, h))
				check(not near(now.x, now.y + h + 6, ring.test), 'the colour of ' .. name .. '\'s ring spreads below it')
			end
			local _, space = where('CircleRaider')
			local w = 10 * math.max(1, math.floor(space / 5))
			check(barSegments(at.CircleRaider, w) == 0, 'a health bar shows before the fight')
			seen.w = w
			phase = 'fight'
		end
	elseif phase == 'fight' then
		check(Vantorix_CreatureAction('CircleRaider', 'StartBattleMusic()\nAttack("CircleStray")', true) == true,
			'the raider was not set on the stray')
		check(Vantorix_CreatureAction('CircleAldo', 'Attack("CircleRaider")', true) == true,
			'Aldo was not ordered to strike the raider')
		phase = 'hit'
	elseif phase == 'hit' then
		local hp = Vantorix_CreatureHitPoints('CircleRaider')
		check(hp ~= nil and hp > 0, 'the raider fell before its bar was read')
		if hp < RAIDER_HP then
			-- Aldo stops striking, so the bar stays as the hit left it.
			check(Vantorix_CreatureAction('CircleAldo', 'Wait(30)', true) == true, 'Aldo was not stopped')
			phase = 'bar'
			waitUntil = frames + 10
		end
	elseif phase == 'bar' then
		local now = where('CircleRaider')
		local hp = Vantorix_CreatureHitPoints('CircleRaider')
		Vantorix_CaptureFrame()
		read = function()
			local shown = barSegments(now, seen.w)
			local hpNow = Vantorix_CreatureHitPoints('CircleRaider')
			local wanted, wantedNow = segmentsFor(hp, RAIDER_HP), segmentsFor(hpNow, RAIDER_HP)
			check(shown == wanted or shown == wantedNow, string.format(
				'the raider at %d of %d hit points shows %d red segments, not %d', hp, RAIDER_HP, shown, wanted))
			seen.hp, seen.segments = hp, shown
			Vantorix_PushMenu('PORTRAITS')
			phase = 'portraits'
			waitUntil = frames + 10
		end
	elseif phase == 'portraits' then
		Vantorix_CaptureFrame()
		read = function()
			local left, top, right, bottom = portraitRect(0)
			-- The picture's background (2C3C58) right of the head, above the shoulders.
			local r, g, b = Vantorix_ReadPixel(left + 35, top + 30)
			check(r ~= nil and math.abs(r - 0x2C) <= 12 and math.abs(g - 0x3C) <= 12 and math.abs(b - 0x58) <= 12,
				string.format('Aldo\'s portrait shows (%s, %s, %s) where its background is', tostring(r), tostring(g),
					tostring(b)))
			seen.text = count(left, top - 12, right, bottom, white)
			check(seen.text >= 3, string.format('only %d white pixels of hit points on Aldo\'s portrait', seen.text))
			local bLeft, _, _, bBottom = portraitRect(1)
			local icon = count(bLeft, bBottom - ICON + 1, bLeft + ICON - 1, bBottom, yellow)
			check(icon == 0, string.format('%d yellow pixels of a state icon on Beryl\'s portrait before her potion', icon))
			check(Vantorix_CreatureAction('CircleBeryl', 'UseItem("POTHASTD",Myself)', true) == true,
				'Beryl was not ordered to drink')
			phase = 'potion'
		end
	elseif phase == 'potion' then
		for _, opcode in ipairs(Vantorix_CreatureEffects('CircleBeryl') or {}) do
			if opcode == 16 then
				phase = 'icon'
				waitUntil = frames + 20
			end
		end
	elseif phase == 'icon' then
		Vantorix_CaptureFrame()
		read = function()
			local bLeft, _, _, bBottom = portraitRect(1)
			local icon = count(bLeft, bBottom - ICON + 1, bLeft + ICON - 1, bBottom, yellow)
			check(icon >= 10, string.format('only %d yellow pixels of the haste icon on Beryl\'s portrait', icon))
			check(Vantorix_Screenshot() == true, 'no screenshot')
			phase = 'done'
			seen.icon = icon
		end
	elseif phase == 'done' then
		return string.format('the four rings showed their colours, the raider at %d hit points showed %d segments, ' ..
			'Aldo\'s portrait its picture and %d white pixels of hit points, Beryl\'s the haste icon (%d pixels)',
			seen.hp, seen.segments, seen.text, seen.icon)
	end
	return nil
end)
