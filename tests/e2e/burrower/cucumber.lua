-- The burrowing and the layered monsters on screen: in the proving ground AREA35 (explored
-- throughout, fog off in setup.cmake) the beetle Beetle of animation 3010 (animations/3010.ini,
-- pictures mksample drew from its [art]) lies buried by the path, and the scout Scout of the
-- layered animation 8010 holds the short bow (code BW), turns east and north-west, then takes the
-- sword (code S1) from his pack (his script SCOUTPG; the area variable Scouted 2, 3, 4). The
-- traveller Walker walks along the path past the beetle, which surfaces and bites (its script
-- BEETLEPG); the case then orders it to hide.
--
-- Vantorix_CreatureAnimation tells what is drawn: buried, the beetle stands below ground with an
-- empty ellipse; surfacing it comes up as the emerge sequence is set, with its ellipse; biting it
-- shows its set 3 file over the ground's, and the kept frame holds the blue of its shell and the
-- brown of the mound in one place; hiding buries it at once. The scout shows the bow's files
-- SCOUB.. and then the sword's SCOUS..; the bow drawn in front of him facing east shows more of
-- its orange than drawn behind him facing north-west. A screenshot is taken of the bite.

dofile(contentPath .. '../harness.lua')
local check = e2e.check

local AREA = 'AREA35'
local BEETLE, SCOUT, WALKER = 'Beetle', 'Scout', 'Walker'
local FRAMES = 2400
local SEQ_EMERGE, SEQ_HIDE = 14, 15
local BITES = {[0] = true, [11] = true, [12] = true, [13] = true}

local function shows(name, animation)
	local id, _, _, _, _, now = Vantorix_CreatureAnimation(name)
	if id == nil then return nil end
	check(id == animation, string.format('%s has the animation %x', name, id))
	return now
end

local function count(now, test)
	local found = 0
	for y = now.top, now.bottom do
		for x = now.left, now.right do
			local r, g, b = Vantorix_ReadPixel(x, y)
			if r ~= nil and test(r, g, b) then found = found + 1 end
		end
	end
	return found
end
local function shell(r, g, b) return b >= 50 and b >= r + 40 and b >= g + 20 end
local function earth(r, g, b) return r >= 30 and r >= g and g >= b and r >= b + 15 end
local function orange(r, g, b) return r >= 60 and r >= g + 20 and g >= b + 10 end

local seen = {}
local pending = nil
local walked = false
local lastWeapon = nil

local step = function(frame)
	if frame >= FRAMES then
		local list = {}
		for k in pairs(seen) do list[#list + 1] = k end
		table.sort(list)
		local _, _, _, facing = Vantorix_CreatureWhere(SCOUT)
		check(false, string.format('the burrowers did not finish: seen %s (Scouted %s, the scout facing %s with %s)',
			table.concat(list, ','), tostring(Vantorix_AreaVariable(AREA, 'Scouted')), tostring(facing),
			tostring(lastWeapon)))
	end
	if frame == 1 then
		check(Vantorix_LoadArea(AREA) == true, 'the proving ground did not load')
		return nil
	end
	if frame == 3 then
		check(Vantorix_CreatureAction(WALKER, 'JoinParty()', false) == true, 'the traveller was not ordered to join')
		check(Vantorix_CreatureAction(SCOUT, 'JoinParty()', false) == true, 'the scout was not ordered to join')
		return nil
	end
	if pending ~= nil and frame < pending.at then return nil end
	if pending ~= nil then
		local read = pending.read
		pending = nil
		read()
		return nil
	end
	local beetle = shows(BEETLE, 0x3010)
	local scout = shows(SCOUT, 0x8010)
	if beetle == nil or scout == nil then
		check(frame < 60, 'the beetle or the scout was not made')
		return nil
	end
	-- Buried at first: below ground, no ellipse.
	if seen.buried == nil then
		check(not beetle.aboveGround, 'the beetle is not buried at first')
		check(beetle.ellipseLeft == 0 and beetle.ellipseTop == 0 and beetle.ellipseRight == 0 and
			beetle.ellipseBottom == 0, 'the buried beetle has an ellipse')
		check(beetle.body:sub(1, 4) == 'BEET', 'the beetle shows ' .. tostring(beetle.body))
		seen.buried = true
	end
	-- The scout's weapon files for each code, and the bow before and behind him.
	local stage = Vantorix_AreaVariable(AREA, 'Scouted')
	local _, _, _, facing = Vantorix_CreatureWhere(SCOUT)
	if (stage == 2 and facing == 12 and seen.front == nil) or (stage == 3 and facing == 5 and seen.behind == nil) then
		check(scout.weapon:sub(1, 5) == 'SCOUB', 'the scout with the bow shows ' .. tostring(scout.weapon))
		check(scout.body:sub(1, 4) == 'SCOU', 'the scout shows ' .. tostring(scout.body))
		local key = stage == 2 and 'front' or 'behind'
		check((facing > 9) == (scout.weapon:sub(-1) == 'E'), string.format('facing %d shows %s', facing, scout.weapon))
		seen[key] = -1
		Vantorix_CaptureFrame()
		pending = {at = frame + 2, read = function() seen[key] = count(scout, orange) end}
		return nil
	end
	-- The sword shows once the equipping is through.
	if stage == 4 and seen.sword == nil and scout.weapon:sub(1, 5) == 'SCOUS' then seen.sword = scout.weapon end
	lastWeapon = scout.weapon
	-- The traveller walks by once the scout has turned.
	if not walked and stage == 4 then
		walked = true
		check(Vantorix_CreatureAction(WALKER, 'MoveToPoint([240.100])', true) == true, 'the traveller was not sent')
		return nil
	end
	if seen.up == nil and beetle.aboveGround then
		check(beetle.sequence == SEQ_EMERGE, 'the beetle came up with the sequence ' .. tostring(beetle.sequence))
		check(beetle.ellipseRight > 0 and beetle.ellipseBottom > beetle.ellipseTop, 'above ground, no ellipse')
		seen.up = true
		return nil
	end
	if seen.up and seen.bite == nil and BITES[beetle.sequence] then
		check(beetle.body:sub(1, 6) == 'BEETG3', 'biting, the beetle shows ' .. tostring(beetle.body))
		seen.bite = beetle.body
		Vantorix_CaptureFrame()
		pending = {at = frame + 2, read = function()
			seen.shell = count(beetle, shell)
			seen.earth = count(beetle, earth)
			check(Vantorix_Screenshot() == true, 'no screenshot')
			check(Vantorix_CreatureAction(BEETLE, 'AnkhegHide()', true) == true, 'the beetle was not ordered to hide')
		end}
		return nil
	end
	if seen.bite ~= nil and seen.shell ~= nil and seen.hid == nil and not beetle.aboveGround then
		check(beetle.sequence == SEQ_HIDE, 'the beetle went below with the sequence ' .. tostring(beetle.sequence))
		check(beetle.ellipseRight == 0 and beetle.ellipseBottom == 0, 'the hidden beetle keeps an ellipse')
		check(seen.shell >= 20, string.format('only %d pixels of the shell', seen.shell))
		check(seen.earth >= 20, string.format('only %d pixels of the mound under it', seen.earth))
		seen.hid = true
	end
	if seen.hid and seen.sword ~= nil and seen.front ~= nil and seen.behind ~= nil then
		check(seen.front > seen.behind, string.format('the bow shows %d pixels in front and %d behind', seen.front,
			seen.behind))
		return string.format('the beetle lay buried, came up and bit (%s: %d shell and %d earth pixels), then hid; ' ..
			'the scout held the bow (%d pixels in front, %d behind) and then %s', seen.bite, seen.shell, seen.earth,
			seen.front, seen.behind, seen.sword)
	end
	return nil
end

e2e.run(step)
