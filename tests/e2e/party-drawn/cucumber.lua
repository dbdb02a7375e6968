-- Every party member has a body on screen, read back from the frame where it stands. Two parties
-- are made by a player's hand (posted clicks and typed text at the places the menus show, through
-- the start screen's party button and its party screen) and each is started in the village, where
-- the hero joins it as its sixth: first the sample's premade party (Tamsin, a fighter woman, and
-- Oswin, a cleric man) with a mage man, a cleric woman and a ranger man made in creation in the free
-- slots; then, from the start screen again, a fighter woman and a fighter man, a mage woman, a
-- cleric man and a ranger woman. Each class family stands in the village in both genders.
--
-- In the village the select-all key and a click on the road line the party up, its members apart;
-- the case keeps a frame and reads for every member the window its body fills above its selection
-- ring (as wide as the body, inside the ring, from above its head down to the ring's top), in which no other member
-- stands. A click south of the square sends the party away, and once every member has left its place a
-- second frame shows the ground alone. A member drawn there must have changed at least
-- BODY_PIXELS pixels of its window; a member whose animation has no picture is only its ring.
-- The figures made in creation must also be their class's (0x6000 and the class's code).

dofile(contentPath .. '../harness.lua')
local check = e2e.check
dofile(contentPath .. '../hand_walk.lua')
dofile(contentPath .. '../creation_by_hand.lua')
local shown, clickable, click = handWalk.shown, handWalk.clickable, handWalk.click

local MAGE, FIGHTER, CLERIC, RANGER = 1, 2, 3, 12
-- Five members each, whom the village's hero joins as the sixth.
local PARTIES = {
	{ premade = true, made = {
		{ name = 'Bram', class = MAGE, female = false }, { name = 'Cora', class = CLERIC, female = true },
		{ name = 'Dunn', class = RANGER, female = false } } },
	{ premade = false, made = {
		{ name = 'Aster', class = FIGHTER, female = true }, { name = 'Egan', class = FIGHTER, female = false },
		{ name = 'Fenna', class = MAGE, female = true }, { name = 'Gid', class = CLERIC, female = false },
		{ name = 'Hale', class = RANGER, female = true } } },
}
-- The figure each class family made in creation wears: 0x6000, the class's code, 0x10 for a woman
-- (a human's race code is 0).
local CODES = { [MAGE] = 0x200, [FIGHTER] = 0x100, [CLERIC] = 0, [RANGER] = 0x100 }
local FIGURES = {}
for _, party in ipairs(PARTIES) do
	for _, made in ipairs(party.made) do FIGURES[made.name] = 0x6000 + CODES[made.class] + (made.female and 0x10 or 0) end
end
-- The least number of a window's pixels the body changes: a body changes some 180 to 290 of them,
-- a member drawn as its ring alone some 40 (the ring's and the shadow's edge).
local BODY_PIXELS = 100
-- How far above its point a member's window reaches, and where it stops above the ring; and how
-- far to each side it reaches at most (the body's breadth, inside the ring).
local WINDOW_TOP, WINDOW_BOTTOM, WINDOW_HALF = 38, 10, 8
-- Where the party lines up, on the road east of the square, and where it is sent away to after,
-- the open ground south of the square, off the line it stood in (sample/areas/VILLAGE.are.txt).
local FORMED, AWAY = { x = 720, y = 248 }, { x = 420, y = 420 }
-- The interface point of an area point, which must be in view.
local function screenPoint(point)
	local x, y = Vantorix_ScreenPoint(point.x, point.y)
	check(x ~= nil, string.format('the area point %d, %d is out of view', point.x, point.y))
	return x, y
end

local slotName = creationByHand.slotName

-- What the case does, step by step; each step's run is asked every frame until it answers true.
local steps, step, elapsed = creationByHand.counted()

-- The creation of one character from its slot's Create button, answered panel by panel until the
-- party screen shows it in a slot.
local function freeSlot()
	for n = 1, 6 do
		if slotName(n) == '' then return n end
	end
	return nil
end
local function create(made)
	step('a free slot\'s Create opens creation for ' .. made.name, 120, function()
		if shown('CHARGEN') then return true end
		local slot = freeSlot()
		check(slot ~= nil, 'the party screen has no free slot for ' .. made.name)
		if clickable('IMPORTPARTY', 'IMPORTPARTY_SLOT_' .. (slot - 1)) and elapsed() % 20 == 1 then
			click('IMPORTPARTY', 'IMPORTPARTY_SLOT_' .. (slot - 1))
		end
		return false
	end)
	step(made.name .. ' made panel by panel', 1500, creationByHand.driver(made, function()
		if shown('CHARGEN') then return false end
		for n = 1, 6 do
			if slotName(n) == made.name then return true end
		end
		return false
	end))
end

-- The window a member's body fills: as wide as its selection ring, from above its head to the
-- ring's top, around its point on the screen (nil while the view does not show the point).
local function window(x, y, halfWidth)
	local sx, sy = Vantorix_ScreenPoint(x, y)
	if sx == nil then return nil end
	return { left = sx - halfWidth, right = sx + halfWidth, top = sy - WINDOW_TOP, bottom = sy - WINDOW_BOTTOM }
end

local places, kept, report = nil, nil, {}
local function village(index)
	local party = PARTIES[index]
	local size = (party.premade and 2 or 0) + #party.made + 1
	step('the village shows the party of ' .. size, 900, function()
		if shown('CHARGEN_DIFFICULTY') then
			if elapsed() % 10 == 5 and clickable('CHARGEN_DIFFICULTY', 'CHARGEN_DIFFICULTY_2') then
				click('CHARGEN_DIFFICULTY', 'CHARGEN_DIFFICULTY_2')
			end
			return false
		end
		local shownParty = handWalk.partyInVillage()
		return shownParty ~= nil and #shownParty.portraits == size and e2e.worldShown() and elapsed() > 60
	end)
	-- The party walks into its formation on the road (the select-all key and a click on the ground),
	-- where its members stand apart, and stands still there.
	local still, last = 0, nil
	step('the select-all key and a click on the road line the party up', 900, function()
		if elapsed() == 1 then
			e2e.key('0')
			check(Vantorix_PostMouseEvent('move', screenPoint(FORMED)), 'the move was not queued')
		end
		-- The pointer rests there first, so that the area finds what is under it.
		if elapsed() == 8 then handWalk.clickAt(screenPoint(FORMED)) end
		if elapsed() < 12 then return false end
		local now = {}
		for _, member in ipairs(Vantorix_Party().portraits) do now[#now + 1] = member.x .. ',' .. member.y end
		local text = table.concat(now, ' ')
		still = text == last and still + 1 or 0
		last = text
		return still >= 15
	end)
	-- Every member where it stands, with its ring's half-width, in a kept frame; no other member
	-- stands in its window (its body, ring and shadow), so what the window shows is its own.
	step('a frame of the party where it stands', 30, function()
		if places == nil then
			places = {}
			local members = Vantorix_Party().portraits
			for slot, member in ipairs(members) do
				local name = tostring(Vantorix_GetPortraitTooltip(slot - 1)):match('^[^\n]*')
				local id, _, _, halfWidth, _, now = Vantorix_CreatureAnimation(member.id)
				check(id ~= nil, name .. ' has no animation')
				local half = math.min(WINDOW_HALF, math.max(4, halfWidth - 2))
				check(window(member.x, member.y, half) ~= nil, name .. ' stands out of view')
				places[#places + 1] = { id = member.id, x = member.x, y = member.y, half = half, animation = id,
					body = now.body, name = name }
			end
			for _, place in ipairs(places) do
				for _, other in ipairs(places) do
					check(other == place or math.abs(other.x - place.x) > place.half + other.half + 4 or
						other.y + 8 < place.y - WINDOW_TOP or other.y - WINDOW_TOP - 4 > place.y - WINDOW_BOTTOM,
						string.format('%s stands in the window of %s (%d, %d and %d, %d)', other.name, place.name, other.x,
							other.y, place.x, place.y))
				end
			end
			Vantorix_CaptureFrame()
			return false
		end
		for _, place in ipairs(places) do place.before = e2e.pixels(window(place.x, place.y, place.half)) end
		return true
	end)
	step('the select-all key and a click south of the square send the party away', 900, function()
		if elapsed() == 1 then
			e2e.key('0')
			check(Vantorix_PostMouseEvent('move', screenPoint(AWAY)), 'the move was not queued')
		end
		-- The pointer rests there first, so that the area finds what is under it (the member who
		-- stands where it clicked last would take the click).
		if elapsed() == 8 then handWalk.clickAt(screenPoint(AWAY)) end
		if elapsed() < 12 then return false end
		-- No member's body may stand over a window read, its own or another's.
		for _, member in ipairs(Vantorix_Party().portraits) do
			for _, place in ipairs(places) do
				if math.abs(member.x - place.x) < place.half + 12 and math.abs(member.y - place.y) < WINDOW_TOP + 12 then
					return false
				end
			end
		end
		return true
	end)
	step('a frame of the ground where the party stood', 30, function()
		if not kept then
			Vantorix_CaptureFrame()
			kept = true
			return false
		end
		for _, place in ipairs(places) do
			local after = e2e.pixels(window(place.x, place.y, place.half))
			local changed = 0
			for i, before in ipairs(place.before) do
				local now = after[i]
				if math.abs(before[1] - now[1]) + math.abs(before[2] - now[2]) + math.abs(before[3] - now[3]) > 30 then
					changed = changed + 1
				end
			end
			report[#report + 1] = string.format('%s (%04x) %d', place.name, place.animation, changed)
			check(FIGURES[place.name] == nil or FIGURES[place.name] == place.animation, string.format(
				'%s wears the figure %04x, not its class\'s %04x', place.name, place.animation, FIGURES[place.name] or 0))
			check(changed >= BODY_PIXELS, string.format('%s (animation %04x, body file "%s") has no body: %d pixels of '
				.. 'its window changed when it left', place.name, place.animation, tostring(place.body), changed))
		end
		places, kept = nil, nil
		return true
	end)
end

local function party(index)
	local spec = PARTIES[index]
	creationByHand.fromStart(step, elapsed, 'START_PARTY_BUTTON', 'IMPORTPARTY')
	-- A party screen opened again may show the party made before: its slots are emptied first.
	step('the party screen\'s slots are free', 200, function()
		for n = 1, 6 do
			if slotName(n) ~= '' then
				if elapsed() % 10 == 1 then click('IMPORTPARTY', 'IMPORTPARTY_SLOT_' .. (n - 1)) end
				return false
			end
		end
		return true
	end)
	if spec.premade then creationByHand.premadeParty(step, elapsed) end
	for _, made in ipairs(spec.made) do create(made) end
	creationByHand.partyDone(step, elapsed)
	village(index)
end

party(1)
creationByHand.quitToStart(step, elapsed)
party(2)

e2e.run(e2e.steps(steps, function()
	return 'every member of both parties showed a body where it stood (pixels changed: ' .. table.concat(report, ', ') .. ')'
end, nil, true))
