-- The runs of the damaged-data case that go on: the game on an installation or a user folder
-- that is damaged in one place starts, shows its start screen and ends cleanly. check.cmake makes
-- every run and reads what each left in the log and the user folder.
--
-- A run may name an area to load ("E2E"/"Load Area" on its command line): the area's file is the
-- damaged one, so the load must fail and the game go on.

dofile(contentPath .. '../harness.lua')
local check = e2e.check

local function step(frames)
	if frames < 5 then
		return nil
	end
	check(Vantorix_IsMenuOnStack('START') == 1, 'the start screen is not shown')
	local area = Vantorix_GetINIString('E2E', 'Load Area', '')
	if area ~= '' then
		check(Vantorix_LoadArea(area) == false, 'the damaged area ' .. area .. ' loaded')
		return 'a damaged area is refused and the game goes on'
	end
	return 'the game starts on damaged data'
end

e2e.run(step)
