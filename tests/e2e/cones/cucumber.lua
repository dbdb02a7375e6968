-- Cones, volleys and storms under the real AI driver, on the cones proving ground AREA45 (the
-- woods' ground, sample/areas/AREA45.are.txt). The wizard ConeWizard (CONEWIZ) joins the party and
-- casts, one after the other, the storm SPSTORM (built-in projectile 82: two strikes, each link the
-- drawn projectile PSTORMLK, 5 electricity damage) at StormA, with StormB 300 pixels east of it;
-- the volley SPMMISS (built-in projectile 70: three missiles PMAGMIS, 3 magic damage each) at
-- ConeVolley; and the cone of frost SPCONEF (built-in projectile 25, 7 cold damage) at ConeA, with
-- ConeB inside the cone between them and ConeC beside it. All the targets are hostile straw targets
-- of 60 hit points.
--
-- The case reads: ConeVolley 9 hit points lower (three missiles); ConeA 14 lower (the fan and the
-- cone's own arrival), ConeB 7 and ConeC unharmed; StormA 5 lower and StormB 5 lower 85 to 100
-- ticks of world time after StormA was struck; and, while the fan stands (at least ten projectile
-- objects in the area, Vantorix_AreaObjectCount), pixels between ConeB and ConeA about the cone's
-- aim that a frame kept once the wizard had joined, before his spells, did not have. Some 240
-- frames; without the fog the whole ground is drawn.

dofile(contentPath .. '../harness.lua')
local check = e2e.check

local AREA = 'AREA45'
local FRAMES = 400
local PROJECTILE = 0
local NAMES = {'ConeWizard', 'ConeVolley', 'ConeA', 'ConeB', 'ConeC', 'StormA', 'StormB'}
-- Area rectangle between ConeB (250, 215) and ConeA (420, 200) about the aim, inside the fan and
-- clear of every creature's picture.
local FAN_BOX = {290, 150, 390, 250}
local FAN_PIXELS = 20

local start = nil
local shift = nil
local baseline = nil
local pending = nil
local fanPixels, fanObjects, mostObjects = 0, 0, 0
local stormA, stormB = nil, nil

local function hp(name) return Vantorix_CreatureHitPoints(name) end

-- The kept frame's pixels of the area rectangle, every second one across and down.
local function pixels(box)
	local found = {}
	for y = box[2], box[4], 2 do
		for x = box[1], box[3], 2 do
			local r, g, b = Vantorix_ReadPixel(x + shift.x, y + shift.y)
			check(r ~= nil, string.format('the area point %d, %d is not on the screen', x, y))
			found[x .. ',' .. y] = {r, g, b}
		end
	end
	return found
end

local function changed(now, before)
	local count = 0
	for key, p in pairs(now) do
		local q = before[key]
		if math.abs(p[1] - q[1]) + math.abs(p[2] - q[2]) + math.abs(p[3] - q[3]) > 60 then count = count + 1 end
	end
	return count
end

e2e.run(function(frames)
	check(frames < FRAMES, string.format('after %d frames: cast %s, hit points %s, fan pixels %d (%d objects at most), ' ..
		'storm at %s and %s',
		frames, tostring(Vantorix_AreaVariable(AREA, 'ConeCast')), (function()
			local t = {}
			for _, name in ipairs(NAMES) do t[#t + 1] = name .. ' ' .. tostring(hp(name)) end
			return table.concat(t, ', ')
		end)(), fanPixels, mostObjects, tostring(stormA), tostring(stormB)))
	if Vantorix_IsMenuOnStack('START') then
		Vantorix_PopMenu('START')
	end
	if frames == 1 then
		check(Vantorix_LoadArea(AREA) == true, 'the cones proving ground did not load')
		return nil
	end
	if pending ~= nil then
		local what = pending
		pending = nil
		if what == 'baseline' then
			baseline = pixels(FAN_BOX)
		else
			fanPixels = math.max(fanPixels, changed(pixels(FAN_BOX), baseline))
		end
	end
	if start == nil then
		start = {}
		for _, name in ipairs(NAMES) do
			start[name] = hp(name)
			if start[name] == nil then
				start = nil
				check(frames < 60, name .. ' was not made')
				return nil
			end
		end
		return nil
	end
	local cast = Vantorix_AreaVariable(AREA, 'ConeCast') or 0
	if baseline == nil then
		-- Once the wizard is in the party (the ground drawn) and before his first spell lands.
		if cast < 2 or pending ~= nil then return nil end
		local _, x, y = Vantorix_CreatureWhere('ConeA')
		local _, _, _, _, _, shown = Vantorix_CreatureAnimation('ConeA')
		check(shown ~= nil and shown.x ~= nil and x ~= nil, 'ConeA is not drawn')
		shift = {x = shown.x - x, y = shown.y - y}
		check(hp('ConeA') == start.ConeA, 'the cone struck before a frame was kept')
		Vantorix_CaptureFrame()
		pending = 'baseline'
		return nil
	end
	local objects = Vantorix_AreaObjectCount(PROJECTILE) or 0
	mostObjects = math.max(mostObjects, objects)
	if objects >= 10 and pending == nil then
		fanObjects = math.max(fanObjects, objects)
		Vantorix_CaptureFrame()
		pending = 'fan'
	end
	local world = Vantorix_WorldTime()
	if stormA == nil and hp('StormA') < start.StormA then stormA = world end
	if stormB == nil and hp('StormB') < start.StormB then
		stormB = world
		check(stormA ~= nil, 'the storm struck StormB before StormA')
	end
	local lost = {}
	for _, name in ipairs(NAMES) do lost[name] = start[name] - hp(name) end
	check(lost.ConeC == 0, string.format('ConeC, beside the cone, lost %d hit points', lost.ConeC))
	check(lost.ConeWizard == 0, string.format('the wizard lost %d hit points', lost.ConeWizard))
	if stormB == nil or lost.ConeVolley < 9 or lost.ConeA < 14 or lost.ConeB < 7 or fanPixels < FAN_PIXELS then
		return nil
	end
	check(stormB - stormA >= 85 and stormB - stormA <= 100, string.format('the storm\'s second strike came %d ticks ' ..
		'after the first', stormB - stormA))
	check(lost.StormA == 5 and lost.StormB == 5, string.format('the storm took %d and %d hit points, not 5 each',
		lost.StormA, lost.StormB))
	check(lost.ConeVolley == 9, string.format('the volley took %d hit points, not three missiles\' 9', lost.ConeVolley))
	check(lost.ConeA == 14 and lost.ConeB == 7, string.format('the cone took %d from its target and %d from ' ..
		'the one inside it, not 14 and 7', lost.ConeA, lost.ConeB))
	return string.format('the volley took %d hit points, the cone %d (its target) and %d (inside), none beside it; ' ..
		'%d new pixels between the one inside and the target with %d projectile objects; the storm struck ' ..
		'at ticks %d and %d',
		lost.ConeVolley, lost.ConeA, lost.ConeB, fanPixels, fanObjects, stormA, stormB)
end)
