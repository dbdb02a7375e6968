-- Spells cast under the real AI driver: the sample's spell range AREA04 makes, on entry, the
-- wizard (sample/creatures/WIZARD.cre.txt), who has memorised the bolt SPWI101 (sample/spells: a
-- wizard spell of level 1 that deals 6 fire damage through the instant projectile) and the ray
-- SPWI104 (the same damage, which a target may save against as a spell), and six cells away the
-- hostile dummy (DUMMY.cre.txt, 40 hit points, every roll saving against spells). His script
-- WIZARD casts the bolt, then the ray, at the nearest enemy once each.
--
-- The case reads, every frame, the dummy's hit points and the new lines of the message log: the
-- casting line ("Casts Magic Bolt" with the dummy's name) must show and the dummy must have lost
-- the bolt's 6 hit points; then the ray's casting line and the dummy's saving line ("Save vs.
-- Spell", the effect text being on by default) must show, and the hit points must stay.

dofile(contentPath .. '../harness.lua')
local check = e2e.check

local AREA = 'AREA04'
local DUMMY = 'Dummy'
-- The script passes come within 16 AI updates, each cast within a few more: 600 frames leave room.
local FRAMES = 600
local BOLT = 6
-- Frames the hit points are watched after the saving line, for a late hit.
local WATCH = 60

local startHp = nil
local castLine = nil
local rayLine = nil
local saveLine = nil
local savedAt = nil

e2e.run(function(frames)
	if frames == 1 then
		check(Vantorix_LoadArea(AREA) == true, 'the spell range did not load')
		return nil
	end
	local hp = Vantorix_CreatureHitPoints(DUMMY)
	if hp == nil then
		check(frames < 60, 'the dummy was not made in the spell range')
		return nil
	end
	if startHp == nil then startHp = hp end
	local lines = Vantorix_MessageLog()
	for i = 1, #lines do
		if castLine == nil and lines[i]:find('Casts Magic Bolt', 1, true) and lines[i]:find('Dummy', 1, true) then
			castLine = lines[i]
		end
		if rayLine == nil and lines[i]:find('Casts Searing Ray', 1, true) and lines[i]:find('Dummy', 1, true) then
			rayLine = lines[i]
		end
		if saveLine == nil and lines[i]:find('Save vs. Spell', 1, true) and lines[i]:find('Dummy', 1, true) then
			saveLine = lines[i]
			savedAt = frames
		end
	end
	check(hp >= startHp - BOLT, string.format('the dummy lost %d hit points, more than one bolt', startHp - hp))
	if savedAt ~= nil then
		check(castLine ~= nil and hp == startHp - BOLT,
			string.format('the dummy saved at hit points %d of %d, the bolt line %s', hp, startHp, tostring(castLine)))
		check(rayLine ~= nil, 'the dummy saved before the ray was cast: ' .. saveLine)
		if frames >= savedAt + WATCH then
			check(Vantorix_AreaVariable(AREA, 'WizardCast') == 2, 'the wizard cast without his script')
			return string.format('the dummy fell from %d to %d hit points and kept them for %d frames after %q; %q, %q',
				startHp, hp, WATCH, saveLine, castLine, rayLine)
		end
	end
	check(frames < FRAMES, string.format('after %d frames: hit points %d of %d, casting lines %s and %s, save line %s, WizardCast %s',
		frames, hp, startHp, tostring(castLine), tostring(rayLine), tostring(saveLine),
		tostring(Vantorix_AreaVariable(AREA, 'WizardCast'))))
	return nil
end)
