-- Monsters drawn in pieces, on the pieces proving ground AREA34 (the woods' ground, explored
-- throughout): the wyrm Serpent (animation 1310, a newer multi-piece monster of four pieces in split
-- files, a blue serpent) and the drake Drake (animation 1010, a quadrant monster of four pieces,
-- west files only, red), with the straw target Dummy between them.
--
-- The case reads, through Vantorix_CreatureAnimation's list of pieces, that all four pieces of each
-- show one cycle and frame and the files of the group and block they play (the wyrm's split files
-- change with its sequence, its cycles with its facing); in kept frames it reads pixels of the
-- monster's own colour on both sides of the seam where its left and right pieces meet (no gap
-- between them); the drake walking east is drawn mirrored from its west files and still meets at
-- its seam; then the wyrm attacks the dummy, with the attack group's files on every piece, and the
-- view scrolls until the wyrm's top pieces have left it while its bottom ones still show. A
-- screenshot follows. Last, the barrow's wyrm Wyrm (WYRM, its script WYRM), asleep and neutral in
-- the far corner, is struck by the serpent: it wakes, turns hostile and hurts the serpent back.

dofile(contentPath .. '../harness.lua')
local check = e2e.check

local AREA = 'AREA34'
local FRAMES = 2400
local ATTACKS = {[0] = true, [11] = true, [12] = true, [13] = true}
local SEAM_ROWS = 4
local NEUTRAL, HOSTILE = 128, 255
local SERPENT_HP = 200

local function isWyrm(r, g, b)
	return b > r + 30 and b > g + 30
end

local function isDrake(r, g, b)
	return r > g + 40 and r > b + 40
end

-- The animation's table now, its pieces checked: four, one cycle and frame, every file named
-- <prefix><group><piece><block> with the piece's number (block a letter, or a list of the letters
-- allowed, the first piece's deciding for all).
local function pieces(name, prefix, group, block)
	local id, _, _, _, _, now = Vantorix_CreatureAnimation(name)
	check(id ~= nil, name .. ' is not on the proving ground')
	local list = now.pieces
	check(list ~= nil and #list == 4, string.format('%s shows %s pieces, not 4', name, list and #list or 'no'))
	if type(block) == 'table' then
		local letter = list[1].file:sub(#prefix + #group + 2)
		local allowed = false
		for _, b in ipairs(block) do
			if b == letter then allowed = true end
		end
		check(allowed, string.format('%s\'s first piece plays %s', name, list[1].file))
		block = letter
	end
	for i, piece in ipairs(list) do
		check(piece.cycle == list[1].cycle and piece.frame == list[1].frame,
			string.format('%s\'s piece %d shows cycle %d frame %d, its first piece cycle %d frame %d', name, i,
				piece.cycle, piece.frame, list[1].cycle, list[1].frame))
		local file = prefix .. group .. i .. block
		check(piece.file == file, string.format('%s\'s piece %d plays %s, not %s', name, i, piece.file, file))
		check(piece.width ~= nil, string.format('%s\'s piece %d has no frame', name, i))
	end
	return now, list
end

-- The screen rectangle of a piece: its centre on the creature's point, mirrored about it.
local function rect(now, piece)
	local left = now.mirrored and now.x - (piece.width - piece.centreX) or now.x - piece.centreX
	local top = now.y - piece.centreY
	return {left = left, top = top, right = left + piece.width, bottom = top + piece.height}
end

-- The rows where the pieces left and right of the seam meet with the monster's colour on both
-- sides, over the rows of the left column's pieces (1 and 3), or of the right one's mirrored.
local function seam(now, list, test)
	local a, b = rect(now, list[1]), rect(now, list[2])
	if now.mirrored then a, b = b, a end
	check(a.right == b.left, string.format('the seam does not close: the left piece ends at %d, the right one ' ..
		'begins at %d', a.right, b.left))
	local lower = rect(now, list[3])
	local rows = 0
	for y = math.min(a.top, b.top), math.max(lower.bottom, rect(now, list[4]).bottom) - 1 do
		local r1, g1, b1 = Vantorix_ReadPixel(b.left - 1, y)
		local r2, g2, b2 = Vantorix_ReadPixel(b.left, y)
		if r1 ~= nil and r2 ~= nil and test(r1, g1, b1) and test(r2, g2, b2) then rows = rows + 1 end
	end
	return rows
end

-- The count of pixels of the monster's colour in a rectangle of the kept frame.
local function count(r, test)
	local n = 0
	for y = r.top, r.bottom - 1, 2 do
		for x = r.left, r.right - 1, 2 do
			local red, green, blue = Vantorix_ReadPixel(x, y)
			if red ~= nil and test(red, green, blue) then n = n + 1 end
		end
	end
	return n
end

local seen = {}
local phase = 'load'
local read = nil
local waitUntil = 0
local readyCycle = nil

e2e.run(function(frames)
	check(frames < FRAMES, string.format('after %d frames the case is at the stage "%s"', frames, phase))
	if read ~= nil then
		local result = read()
		read = nil
		return result
	end
	if frames < waitUntil then return nil end
	if phase == 'load' then
		check(Vantorix_LoadArea(AREA) == true, 'the pieces proving ground did not load')
		phase = 'view'
		waitUntil = frames + 5
	elseif phase == 'view' then
		-- Only what the party sees is drawn: the dummy joins it.
		if Vantorix_CreatureAnimation('Serpent') == nil then return nil end
		check(Vantorix_CreatureAction('Dummy', 'JoinParty()', false) == true, 'the dummy was not ordered to join')
		check(Vantorix_CreatureAction('Dummy', 'MoveViewPoint([520.360],0)', false) == true, 'the view was not moved')
		phase = 'still'
		waitUntil = frames + 30
	elseif phase == 'still' then
		-- Both standing: the wyrm's ready or head-turn block (its files without a block letter or
		-- with 2), the drake's G2.
		local wyrm, wyrmPieces = pieces('Serpent', 'MWRM', 'G1', {'', '2'})
		local drake, drakePieces = pieces('Drake', 'MDRK', 'G2', '')
		readyCycle = wyrmPieces[1].cycle
		Vantorix_CaptureFrame()
		read = function()
			seen.wyrmSeam = seam(wyrm, wyrmPieces, isWyrm)
			check(seen.wyrmSeam >= SEAM_ROWS, string.format('the wyrm\'s pieces meet on only %d rows', seen.wyrmSeam))
			seen.drakeSeam = seam(drake, drakePieces, isDrake)
			check(seen.drakeSeam >= SEAM_ROWS, string.format('the drake\'s pieces meet on only %d rows', seen.drakeSeam))
			check(Vantorix_CreatureAction('Serpent', 'MoveToPoint([400.700])', true) == true, 'the wyrm was not ordered to walk')
			check(Vantorix_CreatureAction('Drake', 'MoveToPoint([1000.380])', true) == true,
				'the drake was not ordered to walk')
			phase = 'walk'
		end
	elseif phase == 'walk' then
		-- Walking: the wyrm's walking files (block letter 1) on the cycles of its facing south, the
		-- drake's G1 facing east, mirrored.
		local _, sequence = Vantorix_CreatureState('Serpent')
		local _, drakeSequence = Vantorix_CreatureState('Drake')
		if sequence ~= 10 or drakeSequence ~= 10 then return nil end
		waitUntil = frames + 10
		phase = 'walking'
	elseif phase == 'walking' then
		local _, wyrmPieces = pieces('Serpent', 'MWRM', 'G1', '1')
		local drake, drakePieces = pieces('Drake', 'MDRK', 'G1', '')
		check(wyrmPieces[1].cycle ~= readyCycle, 'the walking wyrm shows its ready cycle')
		seen.walkCycle = wyrmPieces[1].cycle
		check(drake.mirrored == true, 'the drake walking east is not mirrored')
		Vantorix_CaptureFrame()
		read = function()
			seen.mirroredSeam = seam(drake, drakePieces, isDrake)
			check(seen.mirroredSeam >= SEAM_ROWS,
				string.format('the mirrored drake\'s pieces meet on only %d rows', seen.mirroredSeam))
			check(Vantorix_CreatureAction('Serpent', 'MoveToPoint([200.700])', true) == true, 'the wyrm was not turned')
			phase = 'turn'
			waitUntil = frames + 20
		end
	elseif phase == 'turn' then
		-- Walking west now: the same walking files, the cycle of another facing.
		local _, wyrmPieces = pieces('Serpent', 'MWRM', 'G1', '1')
		check(wyrmPieces[1].cycle ~= seen.walkCycle,
			string.format('the wyrm turned west still shows cycle %d', seen.walkCycle))
		seen.westCycle = wyrmPieces[1].cycle
		check(Vantorix_CreatureAction('Serpent', 'Attack("Dummy")', true) == true, 'the wyrm was not ordered to attack')
		phase = 'attack'
	elseif phase == 'attack' then
		-- A swing (slash, backslash or jab) plays the attack group G2; the attack round itself keeps
		-- the group shown before it.
		local _, sequence = Vantorix_CreatureState('Serpent')
		if not ATTACKS[sequence] then return nil end
		local _, _, _, _, _, now = Vantorix_CreatureAnimation('Serpent')
		local file = now.pieces[1].file
		if file:sub(1, 6) ~= 'MWRMG2' then return nil end
		pieces('Serpent', 'MWRM', 'G2', file:sub(8))
		seen.attack = file
		-- The view scrolls down (into the black past the area's foot) until the wyrm's top pieces
		-- are above it.
		check(Vantorix_CreatureAction('Dummy', 'MoveViewPoint([520.780],0)', true) == true, 'the view was not scrolled')
		phase = 'scrolled'
		waitUntil = frames + 20
	elseif phase == 'scrolled' then
		local _, _, _, _, _, wyrm = Vantorix_CreatureAnimation('Serpent')
		local list = wyrm.pieces
		local upper, lower = rect(wyrm, list[1]), rect(wyrm, list[3])
		check(upper.bottom <= 0 and lower.bottom > 0, string.format('after the scroll the wyrm\'s top piece spans ' ..
			'rows %d to %d and its bottom one %d to %d: not the top ones out of the view and the bottom ones in it',
			upper.top, upper.bottom, lower.top, lower.bottom))
		local shown = {left = math.min(lower.left, rect(wyrm, list[4]).left), top = 0,
			right = math.max(lower.right, rect(wyrm, list[4]).right), bottom = lower.bottom}
		Vantorix_CaptureFrame()
		read = function()
			seen.shown = count(shown, isWyrm)
			check(seen.shown >= 10, string.format('only %d pixels of the wyrm\'s bottom pieces in the view', seen.shown))
			check(Vantorix_Screenshot() == true, 'no screenshot')
			seen.upper, seen.lower = upper, lower
			phase = 'asleep'
		end
		phase = 'end'
	elseif phase == 'asleep' then
		-- The barrow's wyrm, once its own sleep holds it, neutral, is struck by the serpent.
		local state = Vantorix_CreatureState('Wyrm')
		check(state ~= nil, 'the barrow\'s wyrm is not on the proving ground')
		if bit32.band(state, 0x1) == 0 then return nil end
		check((Vantorix_CreatureAllegiance('Wyrm')) == NEUTRAL, 'the sleeping wyrm is not neutral')
		check(Vantorix_CreatureAction('Serpent', 'Attack("Wyrm")', true) == true, 'the serpent was not ordered to strike')
		phase = 'woken'
	elseif phase == 'woken' then
		-- Struck, it wakes, turns hostile and fights back: the serpent (no one else fights it) is hurt.
		local state = Vantorix_CreatureState('Wyrm')
		local serpent = Vantorix_CreatureHitPoints('Serpent')
		if bit32.band(state, 0x1) ~= 0 or (Vantorix_CreatureAllegiance('Wyrm')) ~= HOSTILE or serpent >= SERPENT_HP then
			return nil
		end
		local upper, lower = seen.upper, seen.lower
		return string.format('the wyrm\'s pieces met on %d rows, the drake\'s on %d and mirrored on %d; the ' ..
			'walking wyrm turned from cycle %d to %d and attacked with %s; after the scroll its top piece spans ' ..
			'rows %d to %d, its bottom one %d to %d with %d of its pixels; the sleeping wyrm, struck, woke, turned ' ..
			'hostile and brought the serpent down to %d hit points', seen.wyrmSeam, seen.drakeSeam, seen.mirroredSeam,
			seen.walkCycle, seen.westCycle, seen.attack, upper.top, upper.bottom, lower.top, lower.bottom, seen.shown,
			serpent)
	end
	return nil
end)
