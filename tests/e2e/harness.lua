-- What every end-to-end case shares. A case loads it with
--   dofile(contentPath .. '../harness.lua')
-- (contentPath is the case's folder) and hands its step function to e2e.run. The step runs
-- once a frame with the frame number (from 1); it returns nil to go on, or a text saying what
-- passed. An error raised in it (e2e.check) fails the case. Either way the outcome is printed
-- ("e2e: passed ..." or "e2e: FAILED ..."), which RunCase.cmake looks for, and the game ends.

e2e = {}

-- Raises message as the failure when condition does not hold.
function e2e.check(condition, message)
	if not condition then
		error(message, 0)
	end
end

function e2e.run(step)
	local frames = 0
	local finished = false
	function tick_cucumber()
		if finished then
			return
		end
		frames = frames + 1
		local ok, result = pcall(step, frames)
		if ok and result == nil then
			return
		end
		finished = true
		if ok then
			print(string.format('e2e: passed after %d frames, %s', frames, result))
		else
			print(string.format('e2e: FAILED at frame %d: %s', frames, tostring(result)))
		end
		Vantorix_ShutdownGame()
	end
end
