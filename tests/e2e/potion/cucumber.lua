-- Two potions under the real AI driver: the sample's potion room AREA06 makes, on entry, the
-- potion tester (sample/creatures/DRINKER.cre.txt), who carries the potion of strength POTSTR
-- (strength set to 18 for 3 seconds) and the potion of fire resistance POTFIRE (+50 for good).
-- His script DRINKER drinks both once.
--
-- The case reads, every frame, his strength and fire resistance as the rules see them and as his
-- creature file holds them: strength 18 over an unchanged base while the first potion lasts, the
-- base again once it has run out, and the fire resistance raised in the base itself; the message
-- log shows the strength potion's effect text ("EFFTEXT" row 44, the detailed effect text being
-- the option's default); then the game is saved and loaded back, and the tester read back keeps
-- the resistance.

dofile(contentPath .. '../harness.lua')
local check = e2e.check

local AREA = 'AREA06'
local DRINKER = 'Drinker'
local SAVE = 'potion'
local STR, RESISTFIRE = 36, 14
local STR_BASE, RESISTFIRE_BASE = 0x238, 0x59
-- The script passes come within 16 AI updates; the strength lasts 3 seconds (45 game ticks).
local FRAMES = 900

local STRENGTH_TEXT = 'Strength changed'

local baseStrength, baseFire = nil, nil
local textSeen = false
local strongAt, weakAgainAt, restoredAt = nil, nil, nil

local function stat(id, offset)
	return Vantorix_CreatureStat(DRINKER, id, offset)
end

e2e.run(function(frames)
	if frames == 1 then
		check(Vantorix_LoadArea(AREA) == true, 'the potion room did not load')
		return nil
	end
	check(frames < FRAMES, string.format('after %d frames: strong at %s, weak again at %s, restored at %s',
		frames, tostring(strongAt), tostring(weakAgainAt), tostring(restoredAt)))
	local strength, strengthBase = stat(STR, STR_BASE)
	if strength == nil then
		check(frames < 60 or restoredAt ~= nil, 'the potion tester was not made in the potion room')
		return nil
	end
	local fire, fireBase = stat(RESISTFIRE, RESISTFIRE_BASE)
	local lines = Vantorix_MessageLog()
	for i = 1, #lines do
		if lines[i]:find(STRENGTH_TEXT, 1, true) then textSeen = true end
	end
	if baseStrength == nil then
		baseStrength, baseFire = strengthBase, fireBase
		check(strength ~= 18, 'the tester was as strong as the potion before drinking it')
	end
	if restoredAt ~= nil then
		check(textSeen, 'the strength potion showed no effect text in the message log')
		check(fireBase == baseFire + 50 and fire == baseFire + 50,
			string.format('read back, the fire resistance is %d over a base of %d', fire, fireBase))
		return string.format('strength 18 over base %d from frame %d, the base again from frame %d; fire '
			.. 'resistance %d kept through the save', baseStrength, strongAt, weakAgainAt, fire)
	end
	check(strengthBase == baseStrength, string.format('the base strength changed to %d', strengthBase))
	if strongAt == nil then
		if strength == 18 then strongAt = frames end
		return nil
	end
	if weakAgainAt == nil then
		if strength == baseStrength then
			weakAgainAt = frames
		else
			check(strength == 18, string.format('the strength is %d while the potion lasts', strength))
		end
		return nil
	end
	-- Both potions drunk: the fire resistance is the creature's own now, and the rules see it from
	-- the next effect pass on.
	if fireBase ~= baseFire + 50 or fire ~= fireBase then
		check(frames < FRAMES - 1, string.format('the fire resistance is %d over a base of %d, not %d', fire,
			fireBase, baseFire + 50))
		return nil
	end
	check(Vantorix_SaveGame(SAVE) == true, 'the game was not saved')
	check(Vantorix_LoadGame(SAVE) == true, 'the game was not loaded from the save')
	restoredAt = frames
	return nil
end)
