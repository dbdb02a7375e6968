-- A creature walking round a wall: the warden that the sample area makes on entry is sent by his
-- script WARDEN (sample/scripts/WARDEN.baf) to the point (216, 30), cell (13, 2), once he has
-- taken his post. The sample's search map has a wall (terrain 0) down column 8 from the top
-- edge to row 7 between his post at cell (3, 1) and that point, so the path service must lead
-- him down and round its end. The case reads his cell every frame: it is never a wall cell, he
-- crosses the wall's column below its end, and he ends on the goal cell.

dofile(contentPath .. '../harness.lua')
local check = e2e.check

local AREA = 'AREA01'
local WARDEN = 'Warden'
local GOAL_COLUMN, GOAL_ROW = 13, 2
local WALL_COLUMN, WALL_LAST_ROW = 8, 7
local WALL_TERRAIN = 0
-- His post is marked within 120 frames and two game seconds later (about 60 frames) he is
-- ready; then about 40 cells of walking at normal speed, a cell every few frames.
local FRAMES = 900

local started = false
local crossedAtRow = nil
local cells = 0
local lastColumn, lastRow = nil, nil

e2e.run(function(frames)
	if frames == 1 then
		check(Vantorix_LoadArea(AREA) == true, 'the sample area did not load')
		return nil
	end
	local column, row, terrain = Vantorix_CreatureCell(WARDEN)
	if column == nil then
		check(frames < 60, 'the warden was not made in the area')
		return nil
	end
	check(terrain ~= WALL_TERRAIN,
		string.format('frame %d: the warden stands in the wall cell (%d, %d)', frames, column, row))
	if column ~= lastColumn or row ~= lastRow then
		cells = cells + 1
		-- A step moves him less than a cell, so on his way across he stands in the wall's column.
		if column == WALL_COLUMN and crossedAtRow == nil then
			crossedAtRow = row
		end
		lastColumn, lastRow = column, row
	end
	if Vantorix_AreaVariable(AREA, 'WardenRound') == 1 then
		started = true
	end
	if column == GOAL_COLUMN and row == GOAL_ROW then
		check(started, 'the warden stood on the goal before his script sent him there')
		check(crossedAtRow ~= nil and crossedAtRow > WALL_LAST_ROW,
			string.format('the warden crossed the wall\'s column at row %s, not below its end', tostring(crossedAtRow)))
		return string.format('the warden reached cell (%d, %d) at frame %d through %d cells, round the wall at row %d',
			column, row, frames, cells, crossedAtRow)
	end
	check(frames < FRAMES, string.format('the warden was at cell (%d, %d), not the goal, after %d frames', column,
		row, frames))
	return nil
end)
