-- Text: a line of the sample's TrueType font (the ttf resource NORMAL) drawn through the
-- engine's own font objects (Vantorix_DrawText) reaches the screen as letters, in the font's
-- colour, and a colour command of the interface scripts' fontcolors table recolours it.
--
-- Frame 1 asks for the two lines, frame CAPTURE - 1 for a kept frame, which frame CAPTURE
-- reads back pixel by pixel.

dofile(contentPath .. '../harness.lua')
local check = e2e.check

local CAPTURE = 6
local SIZE = 20
-- Eight capital I's: eight upright bars, so a row through them crosses sixteen edges.
local WHITE_LINE = {text = 'IIIIIIII', x = 100, y = 200}
-- The sample's fontcolors makes "^2" red (FF0000FF).
local RED_LINE = {text = '^2IIII', x = 100, y = 300}
-- The part of the screen the search for a line's letters covers, above its y.
local LINE_WIDTH, LINE_HEIGHT = 240, 40

local function lit(r, g, b)
	return math.max(r, g, b) > 128
end

-- Scans the box above a line's y: the number of lit pixels, the brightest pixel, and the
-- largest number of dark-to-lit and lit-to-dark changes along one row.
local function scan(line)
	local count, edges, brightest = 0, 0, {0, 0, 0}
	for y = line.y - LINE_HEIGHT, line.y + 8 do
		local rowEdges, before = 0, false
		for x = line.x - 8, line.x + LINE_WIDTH do
			local r, g, b = Vantorix_ReadPixel(x, y)
			check(r ~= nil, string.format('no pixel at %d, %d', x, y))
			local now = lit(r, g, b)
			if now then
				count = count + 1
				if r + g + b > brightest[1] + brightest[2] + brightest[3] then
					brightest = {r, g, b}
				end
			end
			if now ~= before then
				rowEdges = rowEdges + 1
			end
			before = now
		end
		edges = math.max(edges, rowEdges)
	end
	return count, edges, brightest
end

local function checkText()
	local count, edges, colour = scan(WHITE_LINE)
	check(count > 100, string.format('the white line has %d lit pixels', count))
	check(edges >= 16, string.format('a row through the white line crosses %d edges, not 16', edges))
	check(colour[1] > 240 and colour[2] > 240 and colour[3] > 240,
		string.format('the white line reads %d, %d, %d', colour[1], colour[2], colour[3]))

	count, edges, colour = scan(RED_LINE)
	check(count > 50, string.format('the red line has %d lit pixels', count))
	check(edges >= 8, string.format('a row through the red line crosses %d edges, not 8', edges))
	check(colour[1] > 240 and colour[2] < 16 and colour[3] < 16,
		string.format('the ^2 line reads %d, %d, %d, not red', colour[1], colour[2], colour[3]))

	-- Nothing but black below and right of the lines.
	for _, point in ipairs({{100, 240}, {400, 190}, {100, 340}, {700, 600}}) do
		local r, g, b = Vantorix_ReadPixel(point[1], point[2])
		check(r == 0 and g == 0 and b == 0, string.format('the background at %d, %d reads %d, %d, %d',
			point[1], point[2], r, g, b))
	end
end

local function step(frames)
	-- The start menu covers the screen; the pictures are checked on the cleared frame.
	if Vantorix_IsMenuOnStack('START') then
		Vantorix_PopMenu('START')
	end
	if frames == 1 then
		check(type(Vantorix_DrawText) == 'function', 'the engine offers no automation text (Vantorix_DrawText)')
		check(Vantorix_DrawText('NORMAL', WHITE_LINE.text, WHITE_LINE.x, WHITE_LINE.y, SIZE) == true,
			'the sample has no font NORMAL')
		check(Vantorix_DrawText('NORMAL', RED_LINE.text, RED_LINE.x, RED_LINE.y, SIZE) == true,
			'the font NORMAL was refused the second time')
		check(Vantorix_DrawText('NOSUCH', 'x', 0, 0) == false, 'an unknown font was accepted')
		check(not pcall(Vantorix_DrawText, 'NORMAL', 'x', 0, 0, 500), 'a point size of 500 was accepted')
		check(not pcall(Vantorix_DrawText, 'TOOLONGNAME', 'x', 0, 0), 'a name of 11 characters was accepted')
	end
	if frames == CAPTURE - 1 then
		Vantorix_CaptureFrame()
	end
	if frames == CAPTURE then
		checkText()
		return 'the sample font draws its letters in white and, after ^2, in red'
	end
	return nil
end

e2e.run(step)
