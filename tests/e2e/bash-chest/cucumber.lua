-- The member who bashes a chest stops within reach of it, not on it. The case prepares the state
-- through the hook: a new game of the sample campaign, the barrow (sample/areas/BARROW.are.txt)
-- shown, and the marksman CdHero joining the party north-west of the lantern's chest LChest, whose
-- rusty lock a blow of average strength breaks one time in two. Then the player's part, by posted
-- input alone, but for his blows: a click on him selects him; he strikes at the chest's lock, again
-- every few seconds until it breaks (ordered through the hook, as the adventure case orders them);
-- then one click on the chest must open it (the container panel). The blow's walk heads for the chest's own position
-- at its foot: when the basher walked on after the blow, he stood on the chest, and the click on
-- the chest picked him instead.

dofile(contentPath .. '../harness.lua')
local check = e2e.check
dofile(contentPath .. '../marksman.lua')

local MEMBER, CHEST = marksman.NAME, 'LChest'
local START = { x = 400, y = 250 }

local member = marksman.member
local function on(menu) return Vantorix_IsMenuOnStack(menu) == 1 end
local function chestPoint()
	local x, y = Vantorix_ObjectScreenPoint(CHEST)
	check(x ~= nil, 'the chest is not in the barrow')
	return x, y
end

local bashAt, clickedAt, stood = nil, nil, nil
local steps = marksman.steps('BARROW', 'north-west of the chest', START)
for _, step in ipairs({
	{ name = 'his blows at the chest\'s lock, every few seconds until it breaks', frames = 3000,
		start = function()
			local locked = Vantorix_ContainerState(CHEST)
			check(locked == true, 'the chest is not locked')
		end,
		done = function(frames)
			if not Vantorix_ContainerState(CHEST) then return true end
			if bashAt == nil or frames - bashAt > 150 then
				bashAt = frames
				check(Vantorix_CreatureAction(MEMBER, 'BashDoor("' .. CHEST .. '")', true) == true,
					'the marksman was not ordered to bash the chest')
			end
			return false
		end },
	{ name = 'the blow is over', frames = 120,
		done = function(frames, since)
			if Vantorix_CreatureOrder(MEMBER) ~= 0 or frames - since <= 30 then return false end
			local m = member()
			stood = string.format('%d, %d', m.x, m.y)
			return true
		end },
	{ name = 'one click on the broken chest opens it', frames = 600,
		start = function()
			check(Vantorix_PostMouseEvent('move', chestPoint()), 'the move was not queued')
			clickedAt = nil
		end,
		done = function(frames, since)
			if clickedAt == nil and frames - since > 3 then
				e2e.click(chestPoint())
				clickedAt = frames
			end
			if on('WORLD_CONTAINER') then return true end
			if clickedAt ~= nil and frames - clickedAt == 300 then
				error('the click on the chest did not open it: after his blows the marksman stood at ' .. stood, 0)
			end
			return false
		end },
}) do steps[#steps + 1] = step end

e2e.run(e2e.steps(steps, function(frames)
	return string.format('the marksman broke the chest standing at %s, and one click opened it (frame %d)', stood, frames)
end))
