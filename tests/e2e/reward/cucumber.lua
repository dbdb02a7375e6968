-- A reward by potion: the sample's treasury AREA17 makes, on entry, the heir
-- (sample/creatures/HEIRW.cre.txt), whose script HEIRW has her join the party and then drink her
-- potion of fortune POTREWW: it sets the global variable REWARDED to 7 (opcode 265), the party's
-- gold to 100 (opcode 105, mode 1), gives her 250 experience for good (opcode 104), shows state
-- icon 5 on her portrait for 600 seconds (opcode 142) and makes a fortune stone GEMI in her pack
-- (opcode 122, for good).
--
-- The case reads the variable (Vantorix_GlobalVariable), the party's gold (Vantorix_PartyGold),
-- her experience (statistic 44), the icon (Vantorix_CreatureIcon) and the stone among her items
-- (Vantorix_CreatureItems: a party member's new item goes to the first free pack slot, 18 to 33),
-- and reads them again a while later: the experience is hers for good, the icon lasts with its
-- effect and there is one stone, made once. (A party
-- member is kept in a saved game, not in its area, so the case waits for saving a game before it
-- reloads one.)

dofile(contentPath .. '../harness.lua')
local check = e2e.check

local AREA = 'AREA17'
local HEIR = 'Heir'
local XP = 44
local ICON = 5
local STONE = 'GEMI'
local FRAMES = 900

local rewardedAt = nil
local stoneSlot = nil
-- How long the case reads the reward again after it came.
local HOLD_FRAMES = 120

-- The pack slots (18 to 33) holding a fortune stone, as "slot slot ..."; nil without the heir.
local function stones()
	local items = Vantorix_CreatureItems(HEIR)
	if items == nil then return nil end
	local found = {}
	for slot, name in pairs(items) do
		check(slot >= 0 and slot <= 38, 'an item in slot ' .. tostring(slot))
		if name == STONE then
			check(slot >= 18 and slot <= 33, 'the stone lies in slot ' .. slot .. ', outside the pack')
			found[#found + 1] = slot
		end
	end
	table.sort(found)
	return table.concat(found, ' ')
end

local function readings()
	return Vantorix_GlobalVariable('REWARDED'), Vantorix_PartyGold(), Vantorix_CreatureStat(HEIR, XP),
		Vantorix_CreatureIcon(HEIR, ICON), stones()
end

e2e.run(function(frames)
	if frames == 1 then
		check(Vantorix_LoadArea(AREA) == true, 'the treasury did not load')
		check(Vantorix_GlobalVariable('REWARDED') == nil, 'the reward was there before the potion')
		check(Vantorix_CreatureIcon('Nobody', ICON) == nil, 'a creature that is not there showed an icon')
		check(Vantorix_CreatureItems('Nobody') == nil, 'a creature that is not there carried items')
		check(not pcall(Vantorix_CreatureItems, {}), 'a creature name that is no string was taken')
		check(not pcall(Vantorix_GlobalVariable, {}), 'a variable name that is no string was taken')
		check(not pcall(Vantorix_CreatureIcon, HEIR, 'five'), 'an icon that is no number was taken')
		return nil
	end
	local variable, gold, xp, icon, stone = readings()
	check(frames < FRAMES, string.format('after %d frames: REWARDED %s, gold %s, experience %s, icon %s, '
		.. 'stone in slots "%s", rewarded at %s', frames, tostring(variable), tostring(gold), tostring(xp),
		tostring(icon), tostring(stone), tostring(rewardedAt)))
	if xp == nil then
		check(frames < 60, 'the heir was not made in the treasury')
		return nil
	end
	if rewardedAt == nil then
		-- The potion's five effects come in one pass once she drinks.
		if variable == nil and xp == 0 then
			check(stone == '', 'the stone was there before the potion')
			return nil
		end
		if not (variable == 7 and gold == 100 and xp == 250 and icon == true) then return nil end
		check(stone ~= nil and stone:match('^%d+$') ~= nil, 'not one stone with the reward: slots "' .. tostring(stone) .. '"')
		rewardedAt = frames
		stoneSlot = stone
		check(Vantorix_AreaVariable(AREA, 'HeirDrank') == 1, 'the reward came without the drink')
		return nil
	end
	-- Every later pass keeps the reward as it came: the permanent experience is not given again.
	check(variable == 7 and gold == 100 and xp == 250 and icon == true and stone == stoneSlot, string.format(
		'at frame %d: REWARDED %s, gold %s, experience %s, icon %s, stone in slots "%s"', frames,
		tostring(variable), tostring(gold), tostring(xp), tostring(icon), tostring(stone)))
	if frames - rewardedAt < HOLD_FRAMES then return nil end
	return string.format('the potion set REWARDED to 7, the party gold to 100, gave 250 experience, icon %d and a '
		.. 'fortune stone in slot %s by frame %d, all unchanged %d frames later', ICON, stoneSlot, rewardedAt,
		frames - rewardedAt)
end)
