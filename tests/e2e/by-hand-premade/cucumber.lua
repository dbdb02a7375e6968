-- The by-hand case's second way into the adventure: the start screen's premade party, by clicks
-- alone at the places the menus show (tests/e2e/hand_walk.lua). The party screen opens on the
-- sample's start party, its Done (clickable once the party may play) and a difficulty start the game, and the
-- party stands in the village with its protagonist first; from there it plays the adventure's
-- road as the created fighter does (handWalk.adventure): the elder, the journal, the store, the
-- area map and the world map, the woods' fights and gate, the barrow and its lantern, the way home,
-- a rest, the lantern handed to the elder and the chapter screen.

dofile(contentPath .. '../harness.lua')
local check = e2e.check
dofile(contentPath .. '../hand_walk.lua')
local shown, clickable, click = handWalk.shown, handWalk.clickable, handWalk.click

local phase, since, walk = 'start', 0, nil
e2e.run(function(frames)
	check(walk ~= nil or frames < 900, string.format('still in the %s phase after %d frames (menus: %s)', phase, frames,
		handWalk.stackText()))
	if phase == 'start' then
		if shown('START') and clickable('START', 'START_PARTY_BUTTON') then
			click('START', 'START_PARTY_BUTTON')
			phase = 'party'
		end
		return nil
	end
	if phase == 'party' then
		-- The premade party fills the slots; Done is offered once the party may play.
		if shown('IMPORTPARTY') and clickable('IMPORTPARTY', 'IMPORTPARTY_DONE') then
			click('IMPORTPARTY', 'IMPORTPARTY_DONE')
			phase, since = 'village', frames
		elseif shown('IMPORTPARTY') and frames % 30 == 0 and clickable('IMPORTPARTY', 'IMPORTPARTY_PREMADE') then
			click('IMPORTPARTY', 'IMPORTPARTY_PREMADE')
		end
		return nil
	end
	if walk ~= nil then return walk(frames) end
	-- The party's Done asks for a difficulty, as a new game does after creation.
	if phase == 'village' and shown('CHARGEN_DIFFICULTY') then
		if frames % 10 == 0 and clickable('CHARGEN_DIFFICULTY', 'CHARGEN_DIFFICULTY_2') then
			click('CHARGEN_DIFFICULTY', 'CHARGEN_DIFFICULTY_2')
			since = frames
		end
		return nil
	end
	local party, hp = handWalk.partyInVillage()
	if party == nil or frames < since + 10 then return nil end
	local names = {}
	for slot, member in ipairs(party.portraits) do
		names[#names + 1] = tostring(Vantorix_GetPortraitTooltip(slot - 1))
	end
	check(#party.portraits > 1, 'the premade party has ' .. #party.portraits .. ' members: ' .. table.concat(names, ', '))
	print(string.format('e2e: the premade party of %d (%s) stands in the village, its protagonist first',
		#party.portraits, table.concat(names, ', '):gsub('\n', ' ')))
	-- Then the same adventure as the created fighter's (tests/e2e/hand_walk.lua).
	local leader = party.portraits[1].name
	walk = handWalk.steps(handWalk.adventure(leader, 'the premade party\'s leader'), function(done)
		return string.format('the premade party of %d took the elder\'s quest, bought a potion, travelled to the woods '
			.. 'by the world map, fought through the woods and the barrow, handed the lantern to the elder and ended the chapter, %d frames after the start', #party.portraits, done)
	end)
	return nil
end)
