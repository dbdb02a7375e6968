-- Run by bench_start_screen through the game's automation hook: the sample's start menu left
-- alone for IDLE frames, then the same menu with a small square moving over it every frame
-- for as many frames, then the end of the game. Each phase begins with a
-- line the benchmark times ("bench: idle", "bench: changing", "bench: end").

local SETTLE = 90
local IDLE = 600
local CHANGING = 600
local frames = 0
local finished = false

function tick_cucumber()
	if finished then
		return
	end
	frames = frames + 1
	if frames == SETTLE then
		print('bench: idle')
	elseif frames == SETTLE + IDLE then
		print('bench: changing')
	elseif frames > SETTLE + IDLE and frames < SETTLE + IDLE + CHANGING then
		-- A 16-pixel square a pixel further right each frame, drawn over the menu.
		Vantorix_DrawRect(frames % 1000, 300, 16, 16, 0xFFFFFFFF)
	elseif frames == SETTLE + IDLE + CHANGING then
		print('bench: end')
		finished = true
		Vantorix_ShutdownGame()
	end
end
