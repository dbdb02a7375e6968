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
-- The information popup's text as the screen set it (a string-table number or a text).
function popupText() return Vantorix_LuaValue('TEXT_popup_info') end
