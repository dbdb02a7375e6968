-- A teleport and a contingency under the real AI driver: the sample's proving ground AREA19 makes,
-- on entry, the mage (sample/creatures/MAGEV.cre.txt, 11 hit points of 20, the teleport SPTELEPT
-- memorised, the ring of contingency RINGCONV worn) in the west and the hostile brawler
-- (BRAWLERV.cre.txt, fists, one attack a round) in the east. The mage's script casts the teleport
-- at the point [200.90] (opcode 124 moves him there); the brawler walks up and punches him. The
-- ring's contingency (opcode 232, hit points below 50 %, use-once) casts the healing surge SPHEALV
-- (8 hit points) at him once his hit points fall below 10.
--
-- The case reads the mage's cell (Vantorix_CreatureCell) until he stands at the point's cell, then
-- his hit points: once they fall below half, the heal must come within the contingency's poll of
-- 100 updates, and the message log (Vantorix_MessageLog) must hold the mage's name and the line
-- of a spent contingency (engine string 0xF000F6, "Contingency spent"), once.

dofile(contentPath .. '../harness.lua')
local check = e2e.check

local AREA = 'AREA19'
local MAGE, BRAWLER = 'Mage', 'Brawler'
-- The point the teleport is cast at, and its search-map cell (16 x 12 pixels a cell).
local POINT_CELL_X, POINT_CELL_Y = math.floor(200 / 16), math.floor(90 / 12)
local MAXIMUM = 20
local HEAL = 8
-- The contingency polls once every 100 updates; a few ticks of slack for the cast.
local POLL_TICKS = 100
local SLACK_TICKS = 10
local SPENT = 'Contingency spent'
local FRAMES = 3000

local arrivedAt, woundedAt, woundedHp, lastHp = nil, nil, nil, nil

local function spentLines()
	local count = 0
	for _, line in ipairs(Vantorix_MessageLog()) do
		if line:find(SPENT, 1, true) ~= nil then
			check(line:find('Mage', 1, true) ~= nil, string.format('the spent line does not name the mage: "%s"', line))
			count = count + 1
		end
	end
	return count
end

e2e.run(function(frames)
	if frames == 1 then
		check(Vantorix_LoadArea(AREA) == true, 'the proving ground did not load')
		return nil
	end
	local now = Vantorix_WorldTime()
	local hp = Vantorix_CreatureHitPoints(MAGE)
	local x, y = Vantorix_CreatureCell(MAGE)
	check(frames < FRAMES, string.format('after %d frames: the mage at cell %s,%s with %s hit points, arrived at tick '
		.. '%s, wounded at tick %s; MageTeleported %s', frames, tostring(x), tostring(y), tostring(hp),
		tostring(arrivedAt), tostring(woundedAt), tostring(Vantorix_AreaVariable(AREA, 'MageTeleported'))))
	if hp == nil or Vantorix_CreatureHitPoints(BRAWLER) == nil then
		check(frames < 60, 'the mage and the brawler were not made in the proving ground')
		return nil
	end
	if arrivedAt == nil then
		if x ~= POINT_CELL_X or y ~= POINT_CELL_Y then return nil end
		check(Vantorix_AreaVariable(AREA, 'MageTeleported') == 1, 'the mage reached the point without his spell')
		arrivedAt = now
		return nil
	end
	if woundedAt == nil then
		check(spentLines() == 0, 'the contingency was spent before the mage was wounded')
		if hp * 2 >= MAXIMUM then
			lastHp = hp
			return nil
		end
		woundedAt, woundedHp = now, hp
		return nil
	end
	if hp <= woundedHp then
		check(now - woundedAt <= POLL_TICKS + SLACK_TICKS, string.format(
			'no heal %d ticks after the mage fell to %d hit points', now - woundedAt, woundedHp))
		woundedHp = math.min(woundedHp, hp)
		return nil
	end
	check(hp <= woundedHp + HEAL, string.format('the mage rose from %d to %d hit points, more than the heal',
		woundedHp, hp))
	check(hp >= woundedHp + HEAL - 2, string.format('the mage rose from %d only to %d hit points', woundedHp, hp))
	local spent = spentLines()
	check(spent == 1, string.format('the message log holds %d spent-contingency lines, not 1', spent))
	return string.format('the mage teleported to the point at tick %d, fell to %d hit points at tick %d and the '
		.. 'contingency healed him to %d %d ticks later, spent', arrivedAt, woundedHp, woundedAt, hp, now - woundedAt)
end)
