-- What both games of the connection-by-hand case do on the connection screen's forms, by input
-- only: a field clicked (which focuses it) and emptied with End and Backspace, and some frames
-- later, once those keys are through, the text typed. formType queues that for fields in turn;
-- formRun, called every frame, does the next part when its frame has come and answers true once
-- all is typed.
local queue, nextAt = {}, 0
function formType(menu, fields)
	for _, field in ipairs(fields) do
		queue[#queue + 1] = function()
			handWalk.click(menu, field[1])
			e2e.key('End')
			for _ = 1, 20 do e2e.key('Backspace') end
		end
		queue[#queue + 1] = function()
			if field[2] ~= '' then e2e.check(Vantorix_PostTextEvent(field[2]), 'the text was not queued') end
		end
	end
end
function formRun(now)
	if #queue == 0 then return true end
	if now < nextAt then return false end
	table.remove(queue, 1)()
	nextAt = now + 8
	return false
end
-- The steps of a game with the first steps both games share put before them: the start menu's
-- Multiplayer, once it can be clicked, opens the address form of the direct connection.
function formAddressSteps(steps)
	table.insert(steps, 1, { name = 'the address form', frames = 300,
		start = function() handWalk.click('START', 'START_MULTIPLAYER_BUTTON') end,
		done = function() return handWalk.shown('CONNECTION_IP') end })
	table.insert(steps, 1, { name = 'the start menu', frames = 600,
		done = function() return handWalk.clickable('START', 'START_MULTIPLAYER_BUTTON') ~= nil end })
	return steps
end
-- The information popup's text as the screen set it (a string-table number or a text).
function popupText() return Vantorix_LuaValue('TEXT_popup_info') end
