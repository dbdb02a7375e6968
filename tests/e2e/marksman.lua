-- The preparation two cases share: a new game of the sample campaign showing an area (through the
-- hook), the marksman CdHero (sample/creatures/CDHERO.cre.txt) joining the party at a point of it,
-- and then, by posted input, a click on him that selects him. A case loads it after harness.lua
-- with dofile(contentPath .. '../marksman.lua').

marksman = { NAME = 'Marksman' }

-- His record of the party table, or nil.
function marksman.member()
	for _, m in ipairs((Vantorix_Party() or {}).portraits or {}) do
		if m.name == marksman.NAME then return m end
	end
	return nil
end

-- The three steps (for e2e.steps): the area shown, his joining at start ({x, y}) described by where,
-- and the click that selects him (the pointer moved onto him a few frames before the press).
function marksman.steps(area, where, start)
	local pressed = nil
	return {
		{ name = 'a new game shows ' .. area, frames = 120,
			start = function()
				e2e.check(Vantorix_NewGame('SAMPLE') == true, 'no new game started in the campaign SAMPLE')
				e2e.check(Vantorix_LoadArea(area) == true, area .. ' did not load')
			end,
			done = function(frames, since) return Vantorix_VisibleArea() == area and frames - since > 3 end },
		{ name = 'the marksman joins the party ' .. where, frames = 60,
			start = function()
				e2e.check(Vantorix_JoinParty('CDHERO', start.x, start.y) ~= nil, 'the marksman did not join')
			end,
			done = function(frames, since) return marksman.member() ~= nil and frames - since > 20 end },
		{ name = 'a click on him selects him', frames = 60,
			start = function()
				local m = marksman.member()
				local x, y = Vantorix_ScreenPoint(m.x, m.y)
				e2e.check(x ~= nil, 'the marksman is not in view')
				e2e.check(Vantorix_PostMouseEvent('move', x, y), 'the move was not queued')
			end,
			done = function(frames, since)
				if pressed == nil and frames - since > 3 then
					local m = marksman.member()
					e2e.click(Vantorix_ScreenPoint(m.x, m.y))
					pressed = frames
				end
				local m = marksman.member()
				return m ~= nil and m.selected == true
			end },
	}
end
