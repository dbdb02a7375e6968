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
	-- Not while a screen of the new game's start (creation, the party, the difficulty) is still up.
	for _, menu in ipairs({ 'CHARGEN', 'IMPORTPARTY', 'CHARGEN_DIFFICULTY' }) do
		if handWalk.shown(menu) then return nil end
	end
	if Vantorix_VisibleArea() ~= 'VILLAGE' then return nil end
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

-- The adventure from the village on, once the party stands there: the elder's quest, the
-- shop's potion, the world map to the woods and the way back. Each step posts input at a place
-- read from the screen (a menu item's or a list row's rectangle, an object's or an area point's
-- place in the view, an area's place on the world map) and waits for what a player would see.
-- leader is the protagonist's creature name, shownName the name the failures give her.
function handWalk.adventure(leader, shownName)
	local clickable, click = handWalk.clickable, handWalk.click
	local function on(menu) return Vantorix_IsMenuOnStack(menu) == 1 end
	local function global(name) return Vantorix_GlobalVariable(name) or 0 end
	local function worldShown()
		return on('WORLD_ACTIONBAR') and on('PORTRAITS') and Vantorix_LuaValue('rawequal(e:GetActiveEngine(), worldScreen)') == 'true'
	end
	local function carried(item)
		local n = 0
		for _, member in ipairs(Vantorix_Party().portraits) do
			for _, name in pairs(Vantorix_CreatureItems(member.name) or {}) do
				if name == item then n = n + 1 end
			end
		end
		return n
	end
	local function partyIn(area)
		if Vantorix_VisibleArea() ~= area or not worldShown() then return false end
		local party = Vantorix_Party()
		return party ~= nil and #party.portraits > 0 and party.portraits[1].area == area
	end

	-- A conversation answered as a player answers it: while the window waits for a reply, the row
	-- whose text holds the wanted words for that state (the first row when nothing is wanted) is
	-- clicked; while it shows a line, its Continue. One click at a time, a few frames apart.
	local function converse(answers)
		local nextClick = 0
		return function(frames)
			if not on('WORLD_DIALOG') or frames < nextClick then return end
			local dialog, state, waiting = Vantorix_Dialog()
			if dialog == nil then return end
			nextClick = frames + 10
			local choices = waiting and Vantorix_DialogChoices() or {}
			if #choices == 0 then
				if clickable('WORLD_DIALOG', 'WORLD_DIALOG_CONTINUE') then click('WORLD_DIALOG', 'WORLD_DIALOG_CONTINUE') end
				return
			end
			local wanted, row = answers[dialog .. ' ' .. state], nil
			local texts = {}
			for index, choice in ipairs(choices) do
				texts[#texts + 1] = choice.text
				if row == nil and (wanted == nil or choice.text:find(wanted, 1, true)) then row = index end
			end
			check(row ~= nil, string.format('%s state %d offers no reply "%s" among: %s', dialog, state, tostring(wanted),
				table.concat(texts, ' | ')))
			click('WORLD_DIALOG', 'WORLD_DIALOG_CHOICES', row)
		end
	end

	-- The store's rows as its panel shows them, and the row whose text begins with an item's name.
	local function storeRows(prefix)
		local texts = {}
		for row = 1, 6 do
			local text = handWalk.shownText(prefix .. row)
			if text == nil then break end
			texts[#texts + 1] = text
		end
		return texts
	end
	local function storeRow(prefix, shown)
		for row, text in ipairs(storeRows(prefix)) do
			if text:find(shown, 1, true) then return row end
		end
		return nil
	end

	-- Where the world map shows an area: its hit rectangle's middle moved by the map's view, in the
	-- map item's place on screen.
	local function mapPoint(name)
		local map = Vantorix_WorldMapAreas()
		local item = Vantorix_MenuItemRect('WORLD_MAP', 'WORLD_MAP_MAP')
		if map == nil or item == nil or not map.shown then return nil end
		for _, area in ipairs(map.areas) do
			if area.name == name and area.rect ~= nil then
				return item.x + area.rect.x + math.floor(area.rect.w / 2) - map.view.x,
					item.y + area.rect.y + math.floor(area.rect.h / 2) - map.view.y, area
			end
		end
		return nil
	end

	-- The road's east end, the village's edge to the world map (sample/areas/VILLAGE.are.txt).
	local EDGE = { x = 1000, y = 248 }
	local lastEdgeX = nil
	local POTION = 'POTHEAL'
	local STATE_DEAD = 0x800
	-- What attacks the party on sight in the woods (sample/areas/WOODS.are.txt).
	local FOES = { Wolf = true, WoodsBeetle = true }
	local fightTarget, fightAt, fightCount = nil, nil, nil
	local goldBefore, potionsBefore, bought, picked, travelled = nil, nil, false, false, false
	local elderTalk, traderTalk = converse({ ['ELDERD 0'] = 'I will bring it back' }), converse({})
	return {
		handWalk.pointAndClick('a click on the elder starts his conversation', 600,
			function() return Vantorix_ScreenPoint('Elder') end, function() return on('WORLD_DIALOG') end),
		{ name = 'her reply takes the elder\'s quest and his key', frames = 900,
			done = function(frames)
				elderTalk(frames)
				return Vantorix_Dialog() == nil and global('SampleQuest') == 1 and carried('GATEKEY') == 1 and worldShown()
			end },
		handWalk.pointAndClick('a click on the trader starts his conversation', 600,
			function() return Vantorix_ScreenPoint('Trader') end, function() return on('WORLD_DIALOG') end),
		{ name = 'his line continued, his store opens with the party\'s gold', frames = 600,
			done = function(frames)
				traderTalk(frames)
				if not on('STORE_BUYSELL') then return false end
				goldBefore, potionsBefore = Vantorix_PartyGold(), carried(POTION)
				local shown = handWalk.shownText('STORE_GOLD') or ''
				check(shown:find(tostring(goldBefore), 1, true) ~= nil,
					string.format('the store shows "%s", not the party\'s %d gold', shown, goldBefore))
				return true
			end },
		{ name = 'a potion bought', frames = 300,
			start = function()
				local row = storeRow('STORE_ITEM_', 'Potion of Healing')
				check(row ~= nil, 'the store sells no potion: ' .. table.concat(storeRows('STORE_ITEM_'), ' | '))
				click('STORE_BUYSELL', 'STORE_ITEM_' .. row)
			end,
			done = function()
				if not bought and handWalk.shownText('STORE_COST') ~= 'To pay: 0' and clickable('STORE_BUYSELL', 'STORE_BUY') then
					bought = true
					click('STORE_BUYSELL', 'STORE_BUY')
					return false
				end
				return bought and Vantorix_PartyGold() < goldBefore and carried(POTION) == potionsBefore + 1
			end },
		{ name = 'the store left, the village comes back', frames = 300,
			start = function() click('STORE_CHOOSER', 'STORE_DONE') end,
			done = function() return worldShown() and not on('STORE_BUYSELL') end },
		-- The shop stands west, and the view has followed her there: the right arrow key, held, scrolls
		-- it east until the road's end is well inside it or the view stops at the village's edge.
		{ name = 'the right arrow key scrolls the view to the road\'s end', frames = 600,
			start = function() check(Vantorix_PostKeyEvent('press', 'Right'), 'the press of Right was not queued') end,
			done = function()
				local x = Vantorix_ScreenPoint(EDGE.x, EDGE.y)
				local stopped = x ~= nil and x == lastEdgeX
				lastEdgeX = x
				if x == nil or (x > 900 and not stopped) then return false end
				check(Vantorix_PostKeyEvent('release', 'Right'), 'the release of Right was not queued')
				return true
			end },
		handWalk.pointAndClick('a click on the road\'s east end opens the world map', 1500,
			function() return Vantorix_ScreenPoint(EDGE.x, EDGE.y) end,
			function() return Vantorix_WorldMapShown() == true and on('WORLD_MAP') end),
		{ name = 'the woods picked on the world map, and Travel', frames = 300,
			done = function(frames, since)
				if frames - since < 5 then return false end
				if not picked then
					local x, y, area = mapPoint('WOODS')
					check(x ~= nil, 'the world map does not show the woods')
					check(area.flags % 2 == 1, 'the woods are hidden on the map (flags ' .. area.flags .. ')')
					handWalk.clickAt(x, y)
					picked = true
					return false
				end
				if not travelled then
					if not clickable('WORLD_MAP', 'WORLD_MAP_TRAVEL_BUTTON') then return false end
					click('WORLD_MAP', 'WORLD_MAP_TRAVEL_BUTTON')
					travelled = true
					return false
				end
				return partyIn('WOODS')
			end },
		-- The wolves and the beetle by the path attack on sight, and would follow the party home: the
		-- party, selected as it arrives, is sent at the nearest of them standing by a click on it (the
		-- pointer rested there first), again whenever one falls or a while has passed, until none stands.
		{ name = 'the wolves and the beetle fought by clicks on them until none stands', frames = 3000,
			done = function(frames)
				local wolves = {}
				for _, c in ipairs(Vantorix_AreaCreatures() or {}) do
					if FOES[c.name] and bit32.band(c.state, STATE_DEAD) == 0 then wolves[#wolves + 1] = c end
				end
				check(Vantorix_CreatureHitPoints(leader) ~= nil and Vantorix_CreatureHitPoints(leader) > 0,
					shownName .. ' fell to the wolves')
				if #wolves == 0 then
					print(string.format('e2e: the wolves and the beetle lie dead at frame %d; %s has %d hit points', frames, shownName,
						Vantorix_CreatureHitPoints(leader)))
					return true
				end
				if fightAt ~= nil and frames == fightAt + 5 then
					local x, y = Vantorix_ScreenPoint(fightTarget.x, fightTarget.y)
					if x ~= nil then handWalk.clickAt(x, y) end
				end
				if fightAt == nil or frames > fightAt + 120 or #wolves ~= fightCount then
					local party = Vantorix_Party().portraits[1]
					table.sort(wolves, function(a, b)
						return (a.x - party.x) ^ 2 + (a.y - party.y) ^ 2 < (b.x - party.x) ^ 2 + (b.y - party.y) ^ 2
					end)
					fightTarget, fightAt, fightCount = wolves[1], frames, #wolves
					local x, y = Vantorix_ScreenPoint(fightTarget.x, fightTarget.y)
					if x ~= nil then check(Vantorix_PostMouseEvent('move', x, y), 'the move was not queued') end
				end
				return false
			end },
		-- The way back: the woods' west exit, close by where the party came in, takes it home.
		handWalk.pointAndClick('a click on the woods\' way to the village brings the party home', 1500,
			function()
				local x, y, shown = Vantorix_ObjectScreenPoint('ToVillage')
				if not shown then return nil end
				return x, y
			end,
			function() return partyIn('VILLAGE') end),
	}
	end
