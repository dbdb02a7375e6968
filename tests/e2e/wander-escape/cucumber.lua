-- A crowd under the real AI driver: the sample area AREA03 (sample/areas/AREA03.are.txt) holds a
-- villager at home at (128, 64), cell (8, 5), with a wander range of 64 pixels, whose script
-- VILLAGER sends him on a continuous random walk, and a runaway whose script RUNAWAY makes him
-- escape from the area. The case reads both creatures' cells every frame for a few hundred
-- frames: the villager walks, never farther from home than his wander box allows (half the range
-- around home, or around himself within the range's root of home, plus the cell he stops in),
-- and the runaway, once his script has run, is gone from the area.

dofile(contentPath .. '../harness.lua')
local check = e2e.check

local AREA = 'AREA03'
local HOME_COLUMN, HOME_ROW = 8, 5
-- 32 + 8 pixels of the box and the walk's last cell: 4 columns of 16 pixels, 5 rows of 12.
local MOST_COLUMNS, MOST_ROWS = 4, 5
local FRAMES = 600

local villagerCells, lastColumn, lastRow = 0, nil, nil
local farthestColumns, farthestRows = 0, 0
local runawaySeen, runawayGoneAt = false, nil

e2e.run(function(frames)
	if frames == 1 then
		check(Vantorix_LoadArea(AREA) == true, 'the crowd\'s sample area did not load')
		return nil
	end
	local column, row = Vantorix_CreatureCell('Villager')
	check(column ~= nil, string.format('frame %d: the villager is not in the area', frames))
	local columns, rows = math.abs(column - HOME_COLUMN), math.abs(row - HOME_ROW)
	check(columns <= MOST_COLUMNS and rows <= MOST_ROWS,
		string.format('frame %d: the villager at cell (%d, %d) left his wander box around (%d, %d)', frames, column,
			row, HOME_COLUMN, HOME_ROW))
	farthestColumns, farthestRows = math.max(farthestColumns, columns), math.max(farthestRows, rows)
	if column ~= lastColumn or row ~= lastRow then
		villagerCells = villagerCells + 1
		lastColumn, lastRow = column, row
	end

	if Vantorix_CreatureCell('Runaway') ~= nil then
		check(runawayGoneAt == nil, string.format('frame %d: the runaway came back', frames))
		runawaySeen = true
	elseif runawaySeen and runawayGoneAt == nil then
		check(Vantorix_AreaVariable(AREA, 'RunawayLeft') == 1, 'the runaway left before his script sent him')
		runawayGoneAt = frames
	end
	check(runawaySeen or frames < 30, 'the runaway was not made in the area')

	if frames < FRAMES then
		return nil
	end
	check(runawayGoneAt ~= nil, string.format('the runaway was still in the area after %d frames', frames))
	check(villagerCells >= 3, string.format('the villager stood in only %d cells: he did not wander', villagerCells))
	return string.format('the villager walked through %d cells, at most %d columns and %d rows from home; the runaway was gone at frame %d',
		villagerCells, farthestColumns, farthestRows, runawayGoneAt)
end)
