-- Saved games: the village loads with Ilse (sample/creatures/PREMADE2.cre.txt) in the party, the
-- game is saved as "000000001-Village" (a save named "../x", "CON" or "a/b" is refused), the
-- list of saves shows it once, the game is saved again and loaded back with the party in the
-- village. check.cmake runs the case four times: the second run is killed while it saves (after
-- the archive is written into the unfinished copy), the third between the two renames, and the
-- fourth finds the save of the first run put right, listed once, and loads it before it saves.

dofile(contentPath .. '../harness.lua')
local check = e2e.check

local SAVE = '000000001-Village'

local function listed(name)
	local count = 0
	for _, entry in ipairs(Vantorix_SaveGames()) do
		if entry == name then count = count + 1 end
		check(not entry:find('%.tmp$') and not entry:find('%.bak$'), 'the list shows the copy ' .. entry)
	end
	return count
end

local function partyInVillage()
	local party = Vantorix_Party()
	check(party ~= nil and #party.portraits == 1, 'the loaded game has no party of one')
	local member = party.portraits[1]
	check(member.area == 'VILLAGE', 'the loaded member stands in ' .. tostring(member.area))
	return member
end

local loadedAt = nil
local found = 0

e2e.run(function(frames)
	if frames == 1 then
		check(type(Vantorix_SaveGame) == 'function' and type(Vantorix_LoadGame) == 'function' and
			type(Vantorix_SaveGames) == 'function', 'the engine offers no save hooks')
		-- A later run finds the first run's save, put right after the crashes.
		found = listed(SAVE)
		check(found <= 1, 'the save is listed ' .. found .. ' times')
		if found == 1 then
			check(Vantorix_LoadGame(SAVE) == true, 'the save of the first run did not load')
			partyInVillage()
		else
			check(Vantorix_LoadArea('VILLAGE') == true, 'the village did not load')
			check(Vantorix_JoinParty('PREMADE2') ~= nil, 'Ilse did not join')
		end
		return nil
	end
	if frames == 3 then
		for _, bad in ipairs({'../x', 'CON', 'a/b'}) do
			check(Vantorix_SaveGame(bad) == false, 'the save name ' .. bad .. ' was taken')
		end
		check(Vantorix_SaveGame(SAVE) == true, 'the game was not saved')
		check(listed(SAVE) == 1, 'the save is not listed once')
		return nil
	end
	-- The second save takes its pictures: the screenshot and Ilse's portrait are drawn on the
	-- next frame (check.cmake reads them).
	if frames == 5 then
		check(Vantorix_SaveGame(SAVE, true) == true, 'the game was not saved a second time')
		return nil
	end
	if frames == 7 then
		check(Vantorix_LoadGame('nosave') == false, 'a save that does not exist loaded')
		check(Vantorix_LoadGame(SAVE) == true, 'the save did not load')
		partyInVillage()
		loadedAt = frames
		return nil
	end
	if loadedAt == nil or frames < loadedAt + 10 then return nil end
	partyInVillage()
	check(listed(SAVE) == 1, 'the save is not listed once after loading')
	return string.format('saved, listed once and loaded back%s', found == 1 and ' after the crashes' or '')
end)
