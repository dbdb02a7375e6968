-- Images: the sample's frame animation (BAM) and mosaic (MOS), drawn through the engine's
-- own image classes, reach the screen with their palette colours, and a screenshot of them
-- is written into the user folder.
--
-- Frame 1 asks for the pictures, frame CAPTURE - 1 for a kept frame, which frame CAPTURE
-- checks pixel by pixel; then a PNG screenshot is asked for and, two frames later, a bitmap
-- one. The files (1024 x 768) are checked by check.cmake after the run, the bitmap's pixels
-- against the same palette colours (the scripts here have no file access).

dofile(contentPath .. '../harness.lua')
local check = e2e.check

local CAPTURE = 6

-- sample/images/SWATCH.bam.txt: 16 x 16, red rows 0-7 and blue rows 8-15 in columns 0-11,
-- columns 12-15 transparent; its centre is its top-left.
local BAM = {name = 'SWATCH', x = 200, y = 300}
-- sample/images/PANEL.mos.txt: 32 x 16, yellow columns 0-15, purple columns 16-31.
local MOS = {name = 'PANEL', x = 400, y = 300}

local RED = {0xC0, 0x30, 0x20}
local BLUE = {0x20, 0x40, 0xD0}
local YELLOW = {0xE0, 0xC0, 0x40}
local PURPLE = {0x80, 0x30, 0xA0}
local BLACK = {0, 0, 0}

local screenshotFrame = nil

local function checkPixel(what, x, y, colour)
	local r, g, b = Vantorix_ReadPixel(x, y)
	check(r ~= nil, string.format('no pixel at %d, %d', x, y))
	check(r == colour[1] and g == colour[2] and b == colour[3],
		string.format('%s at %d, %d reads %d, %d, %d, not %d, %d, %d', what, x, y, r, g, b,
			colour[1], colour[2], colour[3]))
end

local function checkPixels()
	checkPixel('the BAM red bar', BAM.x + 5, BAM.y + 3, RED)
	checkPixel('the BAM blue bar', BAM.x + 5, BAM.y + 12, BLUE)
	checkPixel('the BAM transparent column', BAM.x + 14, BAM.y + 4, BLACK)
	checkPixel('the MOS yellow half', MOS.x + 7, MOS.y + 8, YELLOW)
	checkPixel('the MOS purple half', MOS.x + 24, MOS.y + 8, PURPLE)
	checkPixel('the background', 700, 600, BLACK)
end

local function step(frames)
	-- The start menu covers the screen; the pictures are checked on the cleared frame.
	if Vantorix_IsMenuOnStack('START') then
		Vantorix_PopMenu('START')
	end
	if frames == 1 then
		check(type(Vantorix_DrawImage) == 'function', 'the engine offers no automation images (Vantorix_DrawImage)')
		check(type(Vantorix_Screenshot) == 'function', 'the engine offers no screenshot request (Vantorix_Screenshot)')
		check(Vantorix_DrawImage('bam', BAM.name, BAM.x, BAM.y, 0, 0) == true, 'the sample has no BAM ' .. BAM.name)
		check(Vantorix_DrawImage('mos', MOS.name, MOS.x, MOS.y) == true, 'the sample has no MOS ' .. MOS.name)
		check(Vantorix_DrawImage('bam', 'NOSUCH', 0, 0) == false, 'an unknown BAM was accepted')
		check(not pcall(Vantorix_DrawImage, 'tga', BAM.name, 0, 0), 'an unknown kind of picture was accepted')
	end
	if frames == CAPTURE - 1 then
		Vantorix_CaptureFrame()
	end
	if frames == CAPTURE then
		checkPixels()
		check(Vantorix_Screenshot() == true, 'the screenshot request was refused')
		screenshotFrame = frames
	end
	-- A second screenshot as an uncompressed bitmap, whose pixels check.cmake reads back.
	if screenshotFrame ~= nil and frames == screenshotFrame + 2 then
		SetPrivateProfileString('Program Options', 'BMP Screensaves', '1')
		check(Vantorix_Screenshot() == true, 'the bitmap screenshot request was refused')
	end
	if screenshotFrame ~= nil and frames == screenshotFrame + 4 then
		return 'BAM and MOS pixels match their palettes; screenshots requested'
	end
	return nil
end

e2e.run(step)
