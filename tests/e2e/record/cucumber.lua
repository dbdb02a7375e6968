-- The character record the interface reads: in the woods the premade fighter Brann
-- (sample/creatures/PREMADE1.cre.txt: 17 hit points, THAC0 19, the bandit blade BANDBLD in his
-- first weapon slot, the bolt SPBOLT memorised twice, the ring RINGCONT whose effect holds a
-- contingency) joins the party and is selected by his portrait. The case calls the game's
-- own Vantorix_UpdateLuaStats and reads characters[id] as the sample's record panel does: his
-- name, hit points, strength, THAC0, first weapon slot, the two copies of the bolt, the
-- contingency and his colours, each an entry of its list; then Vantorix_SetMajorColor and
-- Vantorix_SetHairColor choose colours and the entry's "colors" follows at once, and a rebuild
-- leaves a table that holds only fresh values. His body (main cloth, colour range 2) is drawn
-- in other colours when the major colour changes, and as before when it changes back. The sample's record panel (menu RECORD) opens: its
-- first weapon slot draws the blade's icon (IBANDBLD, steel F0F0FF) fitted into the slot, the
-- second the empty slot's stone (STONWEAP, grey 505050). Brann drops his blade: the next rebuild
-- has no weapon name and the panel's first slot shows the stone.

dofile(contentPath .. '../harness.lua')
local check = e2e.check

local MAJOR = 100
local HAIR = 40 -- past the hair list's end: the last entry, position 32

local function entry() return characters[id] end

-- The pixels of a rectangle of the kept frame within 12 of a colour.
local function count(left, top, right, bottom, colour)
	local n = 0
	for y = top, bottom do
		for x = left, right do
			local r, g, b = Vantorix_ReadPixel(x, y)
			if r ~= nil and math.abs(r - colour[1]) <= 12 and math.abs(g - colour[2]) <= 12
				and math.abs(b - colour[3]) <= 12 then n = n + 1 end
		end
	end
	return n
end
local STEEL = {0xF0, 0xF0, 0xFF}
local STONE = {0x50, 0x50, 0x50}
-- The panel's two weapon slots (sample/resources/UI.menu).
local SLOT0 = {100, 134, 151, 185}
local SLOT1 = {160, 134, 211, 185}

-- The body's recolouring: Brann drawn with the major colour A, then B, then A again, each
-- picture read over the rectangle of his first frame. His standing cycle moves him a little, so
-- the pictures are compared by their colours (a count of pixels per colour class) rather than
-- pixel by pixel: changing the clothes' colour moves many pixels to other classes, his own
-- breathing hardly any.
local COLOUR_A, COLOUR_B = MAJOR, 10
local PLAN = {COLOUR_A, COLOUR_B, COLOUR_A}
local shots, asked, rect = {}, nil, nil
local function brannNow()
	local _, _, _, _, _, now = Vantorix_CreatureAnimation('Brann')
	return now
end
local function colourClasses()
	local classes = {}
	for y = rect.top, rect.bottom do
		for x = rect.left, rect.right do
			local r, g, b = Vantorix_ReadPixel(x, y)
			local key = r ~= nil and string.format('%d/%d/%d', math.floor(r / 24), math.floor(g / 24), math.floor(b / 24)) or 'none'
			classes[key] = (classes[key] or 0) + 1
		end
	end
	return classes
end
-- How many pixels stand in other colour classes in b than in a.
local function moved(a, b)
	local total = 0
	for key, n in pairs(a) do total = total + math.abs(n - (b[key] or 0)) end
	for key, n in pairs(b) do
		if a[key] == nil then total = total + n end
	end
	return math.floor(total / 2)
end
local function recolourStep(frames)
	local shot = #shots + 1
	if shot > #PLAN then
		local changed, restored = moved(shots[1], shots[2]), moved(shots[1], shots[3])
		print(string.format('e2e: %d pixels changed colour class with the major colour, %d with it back', changed, restored))
		check(changed >= 60, string.format('%d pixels of his body changed colour with the major colour', changed))
		check(restored * 4 <= changed,
			string.format('%d pixels differ with the first colour again (%d changed)', restored, changed))
		return true
	end
	if asked == nil then
		if rect == nil then
			local now = brannNow()
			rect = {left = now.left - 2, top = now.top - 2, right = now.right + 2, bottom = now.bottom + 2}
		end
		Vantorix_SetMajorColor(PLAN[shot])
		Vantorix_CaptureFrame()
		asked = frames + 2
		return false
	end
	if frames < asked then return false end
	shots[shot] = colourClasses()
	asked = nil
	return false
end

local steps = {
	{ name = 'Brann joins in the woods and is selected', frames = 60,
		start = function()
			check(Vantorix_LoadArea('WOODS') == true, 'the woods did not load')
			check(Vantorix_JoinParty('PREMADE1', 100, 224) ~= nil, 'Brann did not join')
		end,
		done = function()
			-- A click on his portrait toggles his selection: click until it holds.
			local brann = Vantorix_Party().portraits[1]
			if brann == nil then return false end
			if brann.selected then return true end
			check(Vantorix_Party('select', 'Brann') ~= nil, 'Brann\'s portrait did not answer')
			return false
		end },
	{ name = 'his record is rebuilt and read', frames = 30,
		done = function()
			-- The portrait's click selects him through the message queue, on a later frame.
			Vantorix_UpdateLuaStats()
			if id == nil then return false end
			local e = entry()
			check(type(e) == 'table', 'characters[id] was not written')
			check(e.name == 'Brann', 'the name is ' .. tostring(e.name))
			check(e.HP.current == 17, 'the hit points are ' .. tostring(e.HP.current))
			check(type(e.attr.str.current) == 'number', 'no strength')
			check(type(e.THAC0.current) == 'number' and e.THAC0.current > 0, 'the THAC0 is ' .. tostring(e.THAC0.current))
			check(e.equipment.weapon0.empty == 0, 'the first weapon slot shows empty')
			check(e.equipment.weapon1.item.icon == 'STONWEAP', 'an empty weapon slot shows ' .. tostring(e.equipment.weapon1.item.icon))
			check(e.weaponName ~= nil, 'no weapon name with a weapon in hand')
			check(type(e.proficiencies.details) == 'string' and #e.proficiencies.details > 0, 'no record text')
			local bolt = e.mageSpells[1][1]
			check(bolt ~= nil and bolt.resref == 'SPBOLT', 'the first mage spell is ' .. tostring(bolt and bolt.resref))
			check(bolt.memorizedCount == 2 and bolt.castableCount == 2,
				string.format('the bolt is memorised %s times, castable %s', tostring(bolt.memorizedCount), tostring(bolt.castableCount)))
			check(bolt.memorizedIndex == 1, 'the later copy is at ' .. tostring(bolt.memorizedIndex))
			check(e.mageSpells[1][2] == nil, 'a second spell of level 1')
			check(#e.contingencySpells == 1, #e.contingencySpells .. ' contingencies')
			local held = e.contingencySpells[1]
			check(held.dispellable == true and held.spells[1] ~= nil and held.spells[1].resref == 'SPBOLT',
				'the contingency does not hold the bolt')
			check(held.spells[2] == nil and held.spells[3] == nil, 'the contingency holds empty slots')
			check(#e.sequencerSpells == 0, 'a sequencer')
			-- The premade's colours are entries of the lists (a colour outside its list reads -1).
			for _, key in ipairs({'major', 'minor', 'skin', 'hair'}) do
				check(e.colors[key] >= 0, 'his ' .. key .. ' colour is no entry of its list')
			end
			return true
		end },
	{ name = 'the colour buttons recolour him', frames = 1,
		done = function()
			Vantorix_SetMajorColor(MAJOR)
			Vantorix_SetHairColor(HAIR)
			local colors = entry().colors
			check(colors.major == MAJOR, 'the major colour reads ' .. tostring(colors.major))
			check(colors.hair == 32, 'the hair colour reads ' .. tostring(colors.hair))
			Vantorix_UpdateLuaStats()
			check(entry().colors.major == MAJOR, 'a rebuild lost the major colour')
			return true
		end },
	{ name = 'his body is drawn in the chosen main cloth colour', frames = 60,
		done = function(frames) return recolourStep(frames) end },
	{ name = 'the record panel draws the slot icons', frames = 10,
		start = function()
			Vantorix_PushMenu('RECORD')
		end,
		done = function(frames)
			if frames < 3 then
				Vantorix_CaptureFrame()
				return false
			end
			local steel = count(SLOT0[1], SLOT0[2], SLOT0[3], SLOT0[4], STEEL)
			check(steel >= 20, string.format('the first slot shows %d pixels of the blade', steel))
			local stone = count(SLOT1[1], SLOT1[2], SLOT1[3], SLOT1[4], STONE)
			check(stone >= 400, string.format('the empty slot shows %d pixels of its stone', stone))
			check(count(SLOT1[1], SLOT1[2], SLOT1[3], SLOT1[4], STEEL) == 0, 'the empty slot shows the blade')
			return true
		end },
	{ name = 'Brann drops his blade and the next rebuild has no weapon name', frames = 120,
		start = function()
			check(Vantorix_CreatureAction('Brann', 'DropItem("BANDBLD",[150.224])', true) == true,
				'Brann was not ordered to drop his blade')
		end,
		done = function()
			Vantorix_UpdateLuaStats()
			local e = entry()
			if e.equipment.weapon0.empty ~= 1 then return false end
			check(e.weaponName == nil, 'a weapon name without a weapon: ' .. tostring(e.weaponName))
			return true
		end },
	{ name = 'the panel shows the emptied slot', frames = 10,
		done = function(frames)
			if frames < 3 then
				Vantorix_CaptureFrame()
				return false
			end
			check(count(SLOT0[1], SLOT0[2], SLOT0[3], SLOT0[4], STEEL) == 0, 'the dropped blade still shows')
			local stone = count(SLOT0[1], SLOT0[2], SLOT0[3], SLOT0[4], STONE)
			check(stone >= 400, string.format('the emptied slot shows %d pixels of its stone', stone))
			return true
		end },
}

local step, started = 1, 0
e2e.run(function(frames)
	local current = steps[step]
	if current == nil then return 'the record was read, recoloured and rebuilt' end
	if started == 0 then
		started = frames
		if current.start ~= nil then current.start() end
	end
	check(frames - started <= current.frames, 'step "' .. current.name .. '" did not finish')
	if current.done(frames - started) then
		print(string.format('e2e: record step "%s" at frame %d', current.name, frames))
		step, started = step + 1, 0
	end
	return nil
end)
