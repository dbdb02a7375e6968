-- What the cases that act only as a player does share: a click in the middle of a shown item or
-- list row (read with Vantorix_MenuItemRect), the menus shown (Vantorix_MenuStack), and the check
-- that a party stands in the village with its protagonist first. Nothing here calls a screen's
-- handler or a menu's Lua. Loaded by a case after the harness (e2e.check).
handWalk = {}
local check = e2e.check

function handWalk.stack() return Vantorix_MenuStack() end
function handWalk.stackText() return table.concat(Vantorix_MenuStack(), ' ') end
function handWalk.top() local names = Vantorix_MenuStack() return names[#names] end
function handWalk.shown(menu) return Vantorix_IsMenuOnStack(menu) end
-- The shown item's rectangle (a list row with row), nil when it is not there to click.
function handWalk.clickable(menu, item, row)
	local r = Vantorix_MenuItemRect(menu, item, row)
	if r == nil or not r.shown or not r.clickable then return nil end
	return r
end
-- A click in the middle of a shown item, as the pointer gives it.
function handWalk.click(menu, item, row)
	local r = handWalk.clickable(menu, item, row)
	check(r ~= nil, string.format('%s has no %s%s to click (menus: %s)', menu, tostring(item),
		row ~= nil and (' row ' .. row) or '', handWalk.stackText()))
	e2e.click(r.x + math.floor(r.w / 2), r.y + math.floor(r.h / 2))
end
-- The party in the village, once it is there: its first member the protagonist, standing there.
-- Answers the party table (Vantorix_Party) and the first member's hit points, nil before.
function handWalk.partyInVillage()
	if handWalk.shown('CHARGEN') or Vantorix_VisibleArea() ~= 'VILLAGE' then return nil end
	local party = Vantorix_Party()
	if party == nil or #party.portraits < 1 then return nil end
	local first = party.portraits[1]
	check(first.protagonist == true, 'the party\'s first member is not the protagonist')
	check(first.area == 'VILLAGE', 'the protagonist stands in ' .. tostring(first.area))
	local hp = first.name ~= nil and first.name ~= '' and Vantorix_CreatureHitPoints(first.name) or nil
	return party, hp
end
-- A click of the button (1 left, 3 right, left when nil) at an interface point, the pointer
-- moved there first.
function handWalk.clickAt(x, y, button)
	check(Vantorix_PostMouseEvent('move', x, y), string.format('the move to %d, %d was not queued', x, y))
	check(Vantorix_PostMouseEvent('press', x, y, button), string.format('the press at %d, %d was not queued', x, y))
	check(Vantorix_PostMouseEvent('release', x, y, button), string.format('the release at %d, %d was not queued', x, y))
end
-- The text a named item of the stacked menus shows (Vantorix_ItemRect), nil when none is shown.
function handWalk.shownText(name)
	local x, _, _, _, _, text = Vantorix_ItemRect(name)
	if x == nil then return nil end
	return text or ''
end
-- A step that points at a place of the world (where answers the interface point, nil while the
-- view does not show it), lets the pointer rest there a few frames, as a player's hand does, so
-- that the area's next updates find what is under it, then clicks; done is the step's own.
function handWalk.pointAndClick(name, frames, where, done)
	local clickedAt = nil
	return { name = name, frames = frames,
		start = function()
			clickedAt = nil
			local x, y = where()
			check(x ~= nil, name .. ': the place is not in view')
			check(Vantorix_PostMouseEvent('move', x, y), 'the move was not queued')
		end,
		done = function(now, since)
			if clickedAt == nil and now - since > 5 then
				local x, y = where()
				check(x ~= nil, name .. ': the place went out of view')
				handWalk.clickAt(x, y)
				clickedAt = now
			end
			return clickedAt ~= nil and done(now, since)
		end }
end
-- Runs steps in turn: each {name, frames, start(frames), done(frames, since)}; a step whose done
-- does not answer true within its frames fails the case. finish answers the pass text.
function handWalk.steps(steps, finish)
	local current, since = 1, nil
	return function(frames)
		local step = steps[current]
		if step == nil then return finish(frames) end
		if since == nil then
			since = frames
			if step.start ~= nil then step.start(frames) end
			return nil
		end
		if step.done(frames, since) then
			print(string.format('e2e: step "%s" at frame %d', step.name, frames))
			current, since = current + 1, nil
			return nil
		end
		check(frames - since < step.frames, string.format('"%s" did not happen in %d frames (menus: %s)', step.name,
			step.frames, handWalk.stackText()))
		return nil
	end
end
