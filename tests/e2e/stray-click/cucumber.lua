-- The stray click of the newcomer's road, by posted input alone: a newcomer made in creation by
-- clicks and the hero beside her, both selected by the select-all key, F2 (the group's attack),
-- a click on a container, then a click on the hero's portrait.
--   - In the village the chest is not locked: with nothing to strike there the attack stays
--     readied (the chest's panel does not open), and the portrait's click sends her at the hero,
--     as a readied order goes at the member whose portrait is clicked. The hero does not answer
--     her blow with his own: neither the group's order nor his script turns him on her. F3 (the
--     group's stop) ends her attack.
--   - In the two-game barrow (AREA47, the party brought there by the hook as the seeded cases
--     arrange their start) the chest is locked: the click orders both to strike at its lock and
--     the attack is no longer readied, so the click on the hero's portrait selects him alone and
--     turns nobody on anybody.
-- The hero answered her blow ("Ardan: Attacks Tessa") and struck her down.

dofile(contentPath .. '../harness.lua')
dofile(contentPath .. '../hand_walk.lua')
local check = e2e.check
local NAME = 'Tessa'
local seed, class, arrive = handWalk.newcomer(NAME)
local ATTACK, GROUPATTACK, BASHDOOR, NONE = 3, 94, 148, 100
local function on(menu) return Vantorix_IsMenuOnStack(menu) == 1 end
local newcomer, hero, walk = nil, nil, nil

local function readied() return Vantorix_ActionBar().active end
local function order(id)
	local action, _, target = Vantorix_CreatureOrder(id)
	return action, target
end
local function heroPortrait()
	local r = Vantorix_MenuItemRect('PORTRAITS', 'PORTRAIT_1')
	check(r ~= nil and r.shown, 'the hero\'s portrait is not shown')
	return r.x + math.floor(r.w / 2), r.y + math.floor(r.h / 2)
end
-- The hero turned on her: his own order an attack, or a line of the log that says so.
local function heroStrikesBack()
	local action, target = order(hero)
	if (action == ATTACK or action == GROUPATTACK) and target == newcomer then return 'his order is an attack on her' end
	for _, line in ipairs(Vantorix_MessageLog() or {}) do
		if line:find('^Ardan: Attacks') or line:find(NAME .. ': Hit by Ardan', 1, true) then
			return 'the log reads "' .. line .. '"'
		end
	end
	return nil
end
-- Her portrait's pixels in the frame kept, by row, and the top right box that shows what she
-- is doing: the sample's weapon icons there are 8 wide and 14 high.
local ICON_W, ICON_H = 8, 14
local function portraitPixels()
	local r = Vantorix_MenuItemRect('PORTRAITS', 'PORTRAIT_0')
	check(r ~= nil and r.shown, 'her portrait is not shown')
	local pixels = {}
	for y = r.y, r.y + r.h - 1 do
		for x = r.x, r.x + r.w - 1 do
			local red, green, blue = Vantorix_ReadPixel(x, y)
			pixels[#pixels + 1] = { x = x, y = y, inBox = x >= r.x + r.w - ICON_W and y < r.y + ICON_H,
				colour = string.format('%d,%d,%d', red or -1, green or -1, blue or -1) }
		end
	end
	return pixels
end
local idle = nil
local function selectAllAndReady()
	return { handWalk.selectAll(),
		{ name = 'F2 readies the group\'s attack', frames = 30, start = function() e2e.key('F2') end,
			done = function() return readied() ~= NONE end } }
end

local arrived, bashed, struckAt = nil, {}, nil
local function play(frames)
	if walk ~= nil then return walk(frames) end
	local party = arrive(frames)
	if party == nil then return nil end
	newcomer, hero = party.portraits[1].id, party.portraits[2].id
	check(party.portraits[2].name == 'Hero', 'the second member is not the hero')
	walk = handWalk.steps(handWalk.joined({ handWalk.scrollTo('the village\'s chest', 'VChest') }, selectAllAndReady(), {
		{ name = 'her portrait as it is before the fight', frames = 10, start = function() Vantorix_CaptureFrame() end,
			done = function(now, since)
				if now - since < 2 then return false end
				idle = portraitPixels()
				return true
			end },
		handWalk.pointAndClick('a click on the unlocked chest strikes nothing', 60, handWalk.objectPoint('VChest'),
			function(now, since)
				check(not on('WORLD_CONTAINER'), 'the chest opened with the attack readied')
				if now - since < 30 then return false end
				check(readied() ~= NONE, 'the attack is no longer readied after a click that struck nothing')
				return true
			end),
		handWalk.pointAndClick('the click on the hero\'s portrait sends her at him', 120, heroPortrait, function()
			local action, target = order(newcomer)
			return (action == ATTACK or action == GROUPATTACK) and target == hero
		end),
		-- While she strikes, her portrait shows her weapon's icon in its top right corner, beside the
		-- hit points, and nothing else over the portrait: a grey-white square of the slots' icon hid
		-- the hit points.
		{ name = 'her portrait in the fight shows her weapon beside her hit points', frames = 10,
			start = function() Vantorix_CaptureFrame() end,
			done = function(now, since)
				if now - since < 2 then return false end
				local action = order(newcomer)
				check(action == ATTACK or action == GROUPATTACK, 'she is not striking as her portrait is read')
				local fighting, drawn = portraitPixels(), 0
				for i, pixel in ipairs(fighting) do
					if pixel.inBox then
						if pixel.colour ~= idle[i].colour then drawn = drawn + 1 end
					else
						check(pixel.colour == idle[i].colour, string.format('her portrait at %d, %d reads %s in the fight, '
							.. 'not %s: something is drawn over it', pixel.x, pixel.y, pixel.colour, idle[i].colour))
					end
				end
				check(drawn >= ICON_W * ICON_H / 2, 'her weapon\'s icon is not drawn in her portrait\'s corner (' .. drawn
					.. ' pixels changed)')
				return true
			end },
		-- Struck, a member answers the blow of the last who attacked him (the sample's party AI,
		-- DPLAYER3) once his script's turn comes: she goes on striking a while before F3 stops her.
		{ name = 'her blow lands, and the hero does not answer it', frames = 1800,
			done = function(now)
				local why = heroStrikesBack()
				check(why == nil, 'the hero strikes back at her: ' .. tostring(why))
				if struckAt == nil then
					for _, line in ipairs(Vantorix_MessageLog() or {}) do
						if line:find('Ardan: Hit by ' .. NAME, 1, true) then struckAt = now end
					end
				end
				return struckAt ~= nil and now - struckAt >= 240
			end },
		{ name = 'F3 stops her', frames = 120, start = function() e2e.key('F3') end,
			done = function()
				check(heroStrikesBack() == nil, 'the hero strikes back at her')
				local action = order(newcomer)
				return action ~= ATTACK and action ~= GROUPATTACK
			end },
		{ name = 'the party is brought to the two-game barrow\'s locked chest', frames = 700,
			start = function(now) arrived = handWalk.sendPartyTo(party, 'AREA47', '[232.40]') end,
			done = function(now) return arrived(now) end },
	}, selectAllAndReady(), {
		handWalk.pointAndClick('a click on the locked chest sends both at its lock', 120, handWalk.objectPoint('TChest'),
			function()
				-- A bash is a blow at the lock: the order, then the attack on the chest it becomes.
				for _, id in ipairs({ newcomer, hero }) do
					local action, target = order(id)
					if action == BASHDOOR or (action == ATTACK and target ~= newcomer and target ~= hero) then
						bashed[id] = true
					end
				end
				return bashed[newcomer] and bashed[hero] and readied() == NONE
			end),
		handWalk.pointAndClick('the click on the hero\'s portrait selects him alone', 60, heroPortrait, function()
			local selection = Vantorix_Selection() or {}
			return #selection == 1 and selection[1] == 1
		end),
		{ name = 'nobody turns on a friend', frames = 200,
			done = function(now, since)
				for _, pair in ipairs({ { newcomer, hero }, { hero, newcomer } }) do
					local action, target = order(pair[1])
					check(not ((action == ATTACK or action == GROUPATTACK) and target == pair[2]),
						'a member attacks the other after the bash')
				end
				return now - since >= 150
			end },
	}), function(now)
		return string.format('the %s %s struck the hero only where the readied attack sent her, and he did not '
			.. 'strike back; the bash ended the attack, and the portrait\'s click then selected him (frame %d)',
			class.name, NAME, now)
	end)
	return nil
end

e2e.run(play)
