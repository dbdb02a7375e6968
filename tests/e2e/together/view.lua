-- What the two games of the together case show once the walks have settled: a kept frame read
-- back where no one stands (the hall's bottom row of cells and the black space around it) and
-- over each walker's feet, at its goal cell and at the cell it left. The hall's ring of watching
-- lifts the fog around its two wearers in both games. The hall (256 x 128 pixels) is smaller than
-- the 1024 x 768 window, so the view is held with the hall at the screen's pixels 256..511 across
-- and 256..383 down. The sample's fighter and mage are drawn in greys, and none of the tiles under
-- the four boxes is grey. Each game prints "view <role>: ..." lines, which check.cmake compares;
-- then it takes a screenshot.
view = {
	ORIGIN = {256, 256},
	-- Where the walkers stood before they walked (the hall's actors), by party slot.
	STARTS = {[0] = {96, 96}, [1] = {160, 96}},
	stage = 'start',
	kept = nil,
}

local function pixel(x, y)
	local r, g, b = Vantorix_ReadPixel(view.ORIGIN[1] + x, view.ORIGIN[2] + y)
	e2e.check(r ~= nil, string.format('no pixel at %d, %d of the hall', x, y))
	return r, g, b
end

-- The ground where no one stands: the hall's bottom row right of the chest, and the black space
-- left and right of the hall.
local function ground()
	local parts = {}
	for x = 56, 248, 16 do
		parts[#parts + 1] = string.format('%d,%d,%d', pixel(x, 122))
	end
	for _, x in ipairs({-200, -8, 264, 700}) do
		parts[#parts + 1] = string.format('%d,%d,%d', pixel(x, 60))
	end
	return table.concat(parts, ' ')
end

-- How many pixels of the box over the feet at (x, y), where a standing character of the hall is
-- drawn, are a lit grey.
local function figureAt(x, y)
	local n = 0
	for py = y - 40, y, 2 do
		for px = x - 10, x + 10, 2 do
			local r, g, b = pixel(px, py)
			if r >= 48 and math.abs(r - g) <= 10 and math.abs(g - b) <= 10 then
				n = n + 1
			end
		end
	end
	return n
end

-- Steps: nil while under way, true once the lines are printed and the screenshot asked for.
function view.look(role, frames)
	if view.stage == 'start' then
		Vantorix_CaptureFrame()
		view.kept = frames
		view.stage = 'reading'
		return nil
	end
	if view.stage == 'reading' then
		if frames < view.kept + 2 then
			return nil
		end
		print(string.format('view %s: ground %s', role, ground()))
		for slot = 0, 1 do
			local seen = together.seen(slot)
			local start = view.STARTS[slot]
			local at, left = figureAt(seen.x, seen.y), figureAt(start[1], start[2])
			print(string.format('view %s: %s at cell %d,%d %s, its first cell %s', role, together.NAMES[slot], seen.cellX,
				seen.cellY, at >= 12 and 'drawn' or 'empty', left >= 12 and 'drawn' or 'empty'))
			print(string.format('%s shows the %s with %d grey pixels, its first cell with %d', role, together.NAMES[slot],
				at, left))
		end
		view.stage = 'screenshot'
		return nil
	end
	if view.stage == 'screenshot' then
		e2e.check(Vantorix_Screenshot() == true, 'no screenshot')
		view.stage = 'done'
	end
	return true
end
