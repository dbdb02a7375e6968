-- Creatures answer the player, in the voices' proving ground AREA28 (sample/areas/AREA28.are.txt):
-- the case joins Tamsin and Oskar (sample/creatures/VCTAMSIN, VCOSKAR) to the party beside the
-- hostile brute the area makes (VCBRUTE). Oskar drops his arrows, which makes a ground pile. Then:
-- - a click on Tamsin (Vantorix_CreatureClick, the click the world screen hands a creature) selects
--   her, and her select line "Tamsin, ready." (spoken by sounds/VCTAMS) reaches the message log;
-- - the pointer resting on the brute (Vantorix_CreatureHover) shows the attack cursor 12, not greyed;
-- - a click on him orders her attack (action 3 on him, Vantorix_CreatureOrder);
-- - the action 271 (VerbalConstantHead, sample/resources/ACTION.ids) has him speak entry 50 of his
--   voice set, "Turn back!", floating over him (Vantorix_FloatingText): lit pixels of the text's
--   white over his head in a kept frame, more than the same box held before; the words go in
--   time, and most of those pixels with them (Tamsin may have walked into the box meanwhile);
-- - Tamsin's quick-loot list (Vantorix_GroundItems, the table "loot"."groundItems") holds Oskar's
--   arrows: keys from 0, the pile's id and slot 0 first.

dofile(contentPath .. '../harness.lua')
local check = e2e.check

local AREA = 'AREA28'
local TAMSIN, OSKAR, BRUTE = 'VoiceTamsin', 'VoiceOskar', 'VoiceBrute'
local FRAMES = 1500
local ATTACK = 3
local CURSOR_ATTACK = 12
-- The box round the floating words' anchor, and how bright a pixel of the white text is.
local HALF_WIDTH, HALF_HEIGHT = 40, 12
local function white(r, g, b) return r >= 200 and g >= 200 and b >= 200 end

local function whitePixels(x, y)
	local count = 0
	for py = y - HALF_HEIGHT, y + HALF_HEIGHT do
		for px = x - HALF_WIDTH, x + HALF_WIDTH do
			local r, g, b = Vantorix_ReadPixel(px, py)
			if r ~= nil and white(r, g, b) then count = count + 1 end
		end
	end
	return count
end

local function logHas(words)
	local plain, spoken = Vantorix_MessageLog()
	for _, lines in ipairs({plain, spoken or {}}) do
		for _, line in ipairs(lines) do
			if line:find(words, 1, true) then return true end
		end
	end
	return false
end

local function selected(name)
	local party = Vantorix_Party()
	for _, member in ipairs(party.portraits) do
		if member.name == name then return member.selected end
	end
	return nil
end

local stage = 'load'
local waitUntil = 0
local anchor = nil
local before = nil
local during = nil
local words = nil

e2e.run(function(frames)
	check(frames < FRAMES, string.format('after %d frames the case is at the stage "%s"', frames, stage))
	if frames < waitUntil then return nil end
	if stage == 'load' then
		check(Vantorix_LoadArea(AREA) == true, 'the proving ground did not load')
		stage = 'join'
	elseif stage == 'join' then
		if Vantorix_CreatureHitPoints(BRUTE) == nil then
			check(frames < 60, 'the brute was not made')
			return nil
		end
		check(Vantorix_JoinParty('VCTAMSIN', 64, 64) ~= nil, 'Tamsin did not join')
		check(Vantorix_JoinParty('VCOSKAR', 96, 64) ~= nil, 'Oskar did not join')
		stage = 'drop'
	elseif stage == 'drop' then
		-- The members stand in the area once the messages of their joining ran.
		if Vantorix_CreatureAction(OSKAR, 'DropItem("ARROW",[96.64])', true) == nil then
			check(frames < 120, 'Oskar never stood in the proving ground')
			return nil
		end
		stage, waitUntil = 'pile', frames + 10
	elseif stage == 'pile' then
		local piles = Vantorix_AreaPiles()
		if piles == nil or #piles == 0 then return nil end
		stage = 'select'
	elseif stage == 'select' then
		check(Vantorix_CreatureClick(TAMSIN) == true, 'Tamsin is not in the visible area')
		stage, waitUntil = 'selected', frames + 2
	elseif stage == 'selected' then
		check(selected(TAMSIN) == true, 'the click did not select Tamsin')
		check(selected(OSKAR) ~= true, 'the click left Oskar selected')
		if not logHas('Tamsin, ready.') then
			local plain, spoken = Vantorix_MessageLog()
			check(false, 'her select line is not in the log: ' .. table.concat(plain, ' | ') .. ' || ' ..
				table.concat(spoken or {}, ' | '))
		end
		local cursor, greyed = Vantorix_CreatureHover(BRUTE)
		check(cursor == CURSOR_ATTACK, 'over the brute the cursor is ' .. tostring(cursor))
		check(greyed == false, 'the attack cursor is greyed over the brute')
		check(Vantorix_CreatureClick(BRUTE) == true, 'the brute is not in the visible area')
		stage, waitUntil = 'attack', frames + 2
	elseif stage == 'attack' then
		local current, queued = Vantorix_CreatureOrder(TAMSIN)
		check(current == ATTACK or queued == ATTACK, string.format('Tamsin does %s then %s, no attack', tostring(current),
			tostring(queued)))
		-- The frame before he speaks is kept: its box over him is read once the anchor is known.
		Vantorix_CaptureFrame()
		stage, waitUntil = 'before', frames + 2
	elseif stage == 'before' then
		check(Vantorix_CreatureAction(BRUTE, 'VerbalConstantHead(Myself,50)', true) == true, 'the brute was not told to speak')
		stage = 'floating'
	elseif stage == 'floating' then
		local text, x, y, left = Vantorix_FloatingText(BRUTE)
		if text == nil then return nil end
		check(text == 'Turn back!', 'the brute floats ' .. tostring(text))
		anchor = {x = x, y = y}
		before = whitePixels(x, y)
		words = text
		Vantorix_CaptureFrame()
		stage, waitUntil = 'read', frames + 2
	elseif stage == 'read' then
		during = whitePixels(anchor.x, anchor.y)
		check(during > before + 10, string.format('the words over the brute lit %d white pixels, %d before', during, before))
		stage = 'fading'
	elseif stage == 'fading' then
		if Vantorix_FloatingText(BRUTE) ~= nil then return nil end
		Vantorix_CaptureFrame()
		stage, waitUntil = 'gone', frames + 2
	elseif stage == 'gone' then
		local after = whitePixels(anchor.x, anchor.y)
		check(during - after >= (during - before) / 2, string.format(
			'after the words went the box holds %d white pixels, %d with them, %d before', after, during, before))
		local count = Vantorix_GroundItems(TAMSIN)
		check(count ~= nil and count >= 1, 'Tamsin sees no ground items: ' .. tostring(count))
		check(type(loot) == 'table' and type(loot.groundItems) == 'table', 'no quick-loot table')
		local first = loot.groundItems[0]
		check(first ~= nil and first.slotId == 0 and type(first.containerId) == 'number',
			'the quick-loot table does not start at key 0 with slot 0')
		check(loot.groundItems[count] == nil, 'the quick-loot table runs past its length')
		return string.format('%q floated over the brute (%d white pixels, %d before), %d ground items', words, during,
			before, count)
	end
	return nil
end)
