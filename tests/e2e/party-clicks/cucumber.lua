-- The premade party by a player's hand: only posted clicks at the places Vantorix_ItemRect reads.
-- The start screen's party button opens the party creation screen with the sample's premade party
-- (resources/ZKRPARTY.2da: Tamsin and Oswin), its premade button fills the party as the table
-- gives it, Escape leaves the screen in place, and Done with a difficulty chosen starts the game
-- in the village with both of them in the party.

dofile(contentPath .. '../harness.lua')
local check = e2e.check

local function value(expression) return Vantorix_LuaValue(expression) end
local function onStack(menu)
	local shown = Vantorix_IsMenuOnStack(menu)
	return shown ~= nil and shown ~= false and shown ~= 0
end
local function clickItem(name)
	local x, y, w, h = Vantorix_ItemRect(name)
	check(x ~= nil, 'no item ' .. name .. ' is on screen')
	e2e.click(x + math.floor(w / 2), y + math.floor(h / 2))
end

-- Each action posts its input once, then the case waits (frames) until ready holds.
local actions = {
	{ what = 'the start screen', input = function() end, ready = function() return onStack('START') end },
	{ what = 'the party button', input = function() clickItem('START_PARTY_BUTTON') end,
		ready = function() return onStack('IMPORTPARTY') end },
	-- No menu lies under the party screen: Escape leaves it in place.
	{ what = 'Escape on the party screen', input = function() e2e.key('Escape') end,
		ready = function() return onStack('IMPORTPARTY') end },
	{ what = 'the premade party', input = function() clickItem('IMPORTPARTY_PREMADE') end, ready = function()
		return value('partyImport.character[1].name') == 'Tamsin' and value('partyImport.character[2].name') == 'Oswin'
			and value('partyImport.playbuttonclickable') == 'true'
	end },
	{ what = 'Done', input = function() clickItem('IMPORTPARTY_DONE') end,
		ready = function() return onStack('CHARGEN_DIFFICULTY') end },
	{ what = 'a difficulty', input = function() clickItem('CHARGEN_DIFFICULTY_3') end, ready = function()
		return value('rawequal(e:GetActiveEngine(), worldScreen)') == 'true' and Vantorix_VisibleArea() == 'VILLAGE'
	end },
}

e2e.run(e2e.actions(actions, function()
	local party = Vantorix_Party().portraits
	check(#party == 2, 'the party has ' .. #party .. ' members, not the premade two')
	local names = {}
	for _, member in ipairs(party) do names[#names + 1] = tostring(member.name) end
	return 'the premade party (' .. table.concat(names, ', ') .. ') started in VILLAGE by clicks alone'
end))
