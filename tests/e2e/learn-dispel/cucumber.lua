-- Learning and dispelling under the real AI driver: the sample's study AREA16 makes, on entry,
-- the learner (sample/creatures/LEARND.cre.txt), a clever wizard of the party's side with the
-- scroll SCROLLD (opcode 147, the wizard spell SPLEARND) and the memorised dispel SPDISPD
-- (opcode 58, mode 0), and the fighter Speedy (SPEEDD.cre.txt) with the haste potion POTHASTD
-- (haste, opcode 16, and a doubled pace, opcode 126, both dispellable, for 60 seconds).
-- The learner joins the party and reads the scroll; the fighter drinks the potion; a few
-- seconds later the learner casts the dispel at the fighter.
--
-- The case reads, every frame, the learner's wizard book and experience and the fighter's
-- effects: the spell joins the book (it was not there before) and pays the experience of a
-- first-level spell ("XPBonus", 125); the haste and the pace are on the fighter, whose state shows
-- the hasted bit (0x8000) and whose portrait shows the haste icon 38, and the dispel takes both
-- away, bit and icon with them, long before the potion would run out.

dofile(contentPath .. '../harness.lua')
local check = e2e.check

local AREA = 'AREA16'
local LEARNER, FIGHTER = 'Learner', 'Speedy'
local SPELL = 'SPLEARND'
local XP = 44
local LEARN_XP = 125
local HASTE, PACE = 16, 126
local HASTED_BIT, HASTE_ICON = 0x8000, 38
-- The potion lasts 60 game seconds of 15 ticks.
local POTION_TICKS = 60 * 15
local FRAMES = 1500

local startXP = nil
local learnedAt, hastedAt, hastedTime, dispelledAt = nil, nil, nil, nil
local hasteShown = false
local startScale = nil
local hastedScale = nil

local function knows(spells, name)
	for i = 1, #spells do
		if spells[i] == name then return true end
	end
	return false
end

local function holds(effects, opcode)
	for i = 1, #effects do
		if effects[i] == opcode then return true end
	end
	return false
end

e2e.run(function(frames)
	if frames == 1 then
		check(Vantorix_LoadArea(AREA) == true, 'the study did not load')
		return nil
	end
	local spells = Vantorix_CreatureSpells(LEARNER)
	check(frames < FRAMES, string.format('after %d frames: learned at %s, hasted at %s, dispelled at %s; the book '
		.. 'holds %s, the experience is %s', frames, tostring(learnedAt), tostring(hastedAt), tostring(dispelledAt),
		spells and table.concat(spells, ' ') or 'nothing', tostring(Vantorix_CreatureStat(LEARNER, XP))))
	local effects = Vantorix_CreatureEffects(FIGHTER)
	if spells == nil or effects == nil then
		check(frames < 60, 'the learner and the fighter were not made in the study')
		return nil
	end
	local xp = Vantorix_CreatureStat(LEARNER, XP)
	if startXP == nil then
		check(not knows(spells, SPELL), 'the learner knew ' .. SPELL .. ' before reading the scroll')
		startXP = xp
	end

	if learnedAt == nil then
		if knows(spells, SPELL) and xp ~= startXP then learnedAt = frames end
		check(xp == startXP or learnedAt ~= nil, string.format('experience %d before the spell was learned', xp))
	end
	if learnedAt ~= nil then
		check(knows(spells, SPELL), SPELL .. ' left the book')
		check(xp == startXP + LEARN_XP, string.format('learning paid %d experience, not %d', xp - startXP, LEARN_XP))
	end

	local hasted, paced = holds(effects, HASTE), holds(effects, PACE)
	local state, _, scale = Vantorix_CreatureState(FIGHTER)
	if startScale == nil then
		startScale = scale
		check(startScale ~= nil and startScale > 0, 'the fighter has no move scale to double: ' .. tostring(scale))
	end
	local hastedBit, icon = bit32.band(state, HASTED_BIT) ~= 0, Vantorix_CreatureIcon(FIGHTER, HASTE_ICON)
	-- The pass that follows the potion sets the bit and the icon together.
	check(hastedBit == icon, string.format('the hasted bit is %s and the haste icon %s', tostring(hastedBit),
		tostring(icon)))
	if hastedBit then
		check(hasted, 'the hasted bit without the haste effect')
		-- The pace potion doubles the default move scale while it lasts.
		check(scale == 2 * startScale, string.format('hasted, the move scale is %s, not twice %s', tostring(scale),
			tostring(startScale)))
		hasteShown = true
		hastedScale = scale
	end
	if hastedAt == nil then
		check(hasted == paced, 'the potion gave one of the haste and the pace: ' .. table.concat(effects, ' '))
		if hasted then hastedAt, hastedTime = frames, Vantorix_WorldTime() end
		return nil
	end
	if dispelledAt == nil then
		if not hasted and not paced then
			dispelledAt = frames
			local elapsed = Vantorix_WorldTime() - hastedTime
			check(elapsed < POTION_TICKS, string.format('the haste ended after %d ticks, as the potion ran out', elapsed))
		else
			check(hasted and paced, 'the dispel took one of the haste and the pace and left the other')
		end
		return nil
	end
	if learnedAt == nil or hastedBit then return nil end
	check(hasteShown, 'the haste never showed its bit and icon')
	check(scale == startScale, string.format('dispelled, the move scale is %s, not %s again', tostring(scale),
		tostring(startScale)))
	return string.format('%s learned at frame %d for %d experience; hasted at frame %d, dispelled at frame %d',
		SPELL, learnedAt, LEARN_XP, hastedAt, dispelledAt) .. string.format(', its bit, icon and move scale %d '
		.. '(of %d) gone with it', hastedScale, startScale)
end)
