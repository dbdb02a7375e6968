-- A party member leaves through a travel region: the sample's crossing yard AREA22 makes, on
-- entry, the traveller (sample/creatures/TRAVELT.cre.txt, 20 hit points of 30), whose script
-- has him join the party and drink his potion of haste POTHASTD (opcodes 16 and 126, 60 seconds).
-- The yard's east end is the travel region "ToLanding", which leads to the entrance "FromYard"
-- (56, 66, facing 6) of the landing AREA23.
--
-- Once both haste effects are on him, the case selects him (as his portrait would) and clicks the
-- region through posted mouse events on the world screen, at the point where the view shows the
-- region's middle (the 256 x 128 area lies wherever the view places an area smaller than the
-- window). The click orders him to walk into the region
-- and leave by it; he must arrive in the landing at its entrance, facing its way, with the hit
-- points and the effects he left with.

dofile(contentPath .. '../harness.lua')
local check = e2e.check

local YARD = 'AREA22'
local LANDING = 'AREA23'
local TRAVELLER = 'Traveller'
local ENTRANCE = {x = 56, y = 66, facing = 6}
local HASTE, PACE = 16, 126
-- The script's passes come within 16 AI updates, the drink within a round (100 AI updates, one
-- every second frame) and the walk of some 150 pixels within a few seconds: 900 frames leave
-- room for all.
local FRAMES = 900

-- Where the view shows an area point (Vantorix_ScreenPoint): the small yard sits wherever the view
-- places an area smaller than the window.
local function screen(x, y) return Vantorix_ScreenPoint(x, y) end

-- A click on the world screen as a player makes it: the pointer rests on the point first, so
-- that the area's next updates find the object under it, and only then the button goes down and
-- up (the press takes the object found under the pointer).
local function pointAt(x, y)
	check(Vantorix_PostMouseEvent('move', x, y), string.format('the move to %d, %d was not queued', x, y))
end
local function pressAt(x, y)
	check(Vantorix_PostMouseEvent('press', x, y), string.format('the press at %d, %d was not queued', x, y))
	check(Vantorix_PostMouseEvent('release', x, y), string.format('the release at %d, %d was not queued', x, y))
end
local REST = 10

local function hasBoth(effects)
	local haste, pace = false, false
	for _, opcode in ipairs(effects or {}) do
		haste = haste or opcode == HASTE
		pace = pace or opcode == PACE
	end
	return haste and pace
end

local hpBefore = nil
local clickedAt = nil
local stage = 0
local REGION = nil

e2e.run(function(frames)
	if frames == 1 then
		check(Vantorix_CreatureWhere(TRAVELLER) == nil, 'a traveller stood somewhere before any area loaded')
		check(Vantorix_LoadArea(YARD) == true, 'the crossing yard did not load')
		check(not pcall(Vantorix_CreatureWhere, {}), 'a script name that is no string was taken')
		return nil
	end
	local area, x, y, facing = Vantorix_CreatureWhere(TRAVELLER)
	check(frames < FRAMES, string.format('after %d frames the traveller is in %s at %s, %s (clicked at %s)', frames,
		tostring(area), tostring(x), tostring(y), tostring(clickedAt)))
	if area == nil then
		check(frames < 60, 'the traveller was not made in the crossing yard')
		return nil
	end
	if clickedAt == nil then
		if not hasBoth(Vantorix_CreatureEffects(TRAVELLER)) then return nil end
		check(area == YARD, string.format('the traveller left for %s before the click', area))
		hpBefore = Vantorix_CreatureHitPoints(TRAVELLER)
		check(hpBefore == 20, string.format('the traveller has %s hit points before leaving', tostring(hpBefore)))
		-- Selected as his portrait would select him (the portraits are not on screen yet).
		check(Vantorix_SelectCreature('Nobody') == false, 'a creature that is not there was selected')
		check(Vantorix_SelectCreature(TRAVELLER) == true, 'the traveller could not be selected')
		-- Where a player points at the region and at him, read through the view: the region's
		-- box (192, 16 to 239, 111, held one past its right and bottom) has its middle at (216, 64).
		local rx, ry, onScreen = Vantorix_ObjectScreenPoint('ToLanding')
		local ex, ey = screen(216, 64)
		check(rx == ex and ry == ey and onScreen == true, string.format('the region is pointed at %s, %s (%s), not %d, %d',
			tostring(rx), tostring(ry), tostring(onScreen), ex, ey))
		local px, py = Vantorix_ObjectScreenPoint(TRAVELLER)
		local sx, sy = screen(x, y)
		check(px == sx and py == sy, string.format('the traveller is pointed at %s, %s, not %d, %d', tostring(px),
			tostring(py), sx, sy))
		check(Vantorix_ObjectScreenPoint('Nobody') == nil, 'a point was found for nobody')
		REGION = {rx, ry}
		pointAt(REGION[1], REGION[2])
		clickedAt = frames
		return nil
	end
	-- The pointer has rested on the region: the button goes down and up there.
	if stage == 0 then
		if frames < clickedAt + REST then return nil end
		pressAt(REGION[1], REGION[2])
		stage = 1
		return nil
	end
	if area ~= LANDING then return nil end
	-- He stands on the cell of the entrance (or the nearest open one) and faces its way.
	check(math.abs(x - ENTRANCE.x) <= 32 and math.abs(y - ENTRANCE.y) <= 24,
		string.format('the traveller arrived at %d, %d, not by the entrance at %d, %d', x, y, ENTRANCE.x, ENTRANCE.y))
	check(facing == ENTRANCE.facing, string.format('the traveller faces %d, not the entrance\'s %d', facing,
		ENTRANCE.facing))
	-- The landing shown, his statistics read there: what he carried came with him.
	check(Vantorix_LoadArea(LANDING) == true, 'the landing is not loaded')
	local hp = Vantorix_CreatureHitPoints(TRAVELLER)
	check(hp == hpBefore, string.format('the traveller arrived with %s hit points, not %d', tostring(hp), hpBefore))
	check(hasBoth(Vantorix_CreatureEffects(TRAVELLER)), 'the haste did not travel with him')
	return string.format('the traveller walked into %s\'s region and arrived in %s at %d, %d facing %d with %d '
		.. 'hit points and his haste', YARD, LANDING, x, y, facing, hp)
end)
