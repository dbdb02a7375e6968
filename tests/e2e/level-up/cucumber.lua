-- A level-up notice: the sample's training yard AREA15 makes, on entry, the recruit
-- (sample/creatures/FIGHTERL.cre.txt, a fighter of level 1 without experience). His script
-- FIGHTERL has him join the party, then earns the party 2500 experience (AddexperienceParty), past
-- the 2000 his second level needs (resources/XPLEVEL.2da).
--
-- The case reads, every frame, his level-up flag and level (Vantorix_CreatureLevelUp) and the
-- message log: the flag must rise once the experience is his, the log must show the level-up line
-- (engine string 139, string 62) exactly once and keep showing it once while the flag stays up,
-- and his level stays 1 (the notice only tells; the player takes the level).
--
-- Then the player takes it: the generation screen edits him at the level-up step
-- (createCharScreen:StartEditing(id, 28), the record screen's way in), which shows the summary lines
-- (chargen.levelInfo) and gives him level 2 and its hit points; Cancel gives back level 1 and the
-- old hit points, and opening the level-up again gains the same hit points (rolled once).

dofile(contentPath .. '../harness.lua')
local check = e2e.check

local AREA = 'AREA15'
local RECRUIT = 'Recruit'
local LINE = 'Recruit: Ready to advance a level'
-- His two script passes come within 32 AI updates and the experience with the next effect pass.
local FRAMES = 600
-- How long the case watches after the notice for a second one.
local WATCH = 120

local noticedAt = nil
-- The statistic of the maximum hit points.
local MAX_HIT_POINTS = 1
local LEVEL_UP_STEP = 28
local EDITING = 6

local function recruitId()
	for _, creature in ipairs(Vantorix_AreaCreatures() or {}) do
		if creature.name == RECRUIT then return creature.id end
	end
	return nil
end

-- The level-up opened, read and cancelled: the hit points it gave and the summary's hit-point line.
local function levelUpOnce(id, before)
	createCharScreen:StartEditing(id, LEVEL_UP_STEP)
	check(createCharScreen:GetEngineState() == EDITING, 'the generation screen does not edit the recruit')
	check(createCharScreen:GetCurrentStep() == LEVEL_UP_STEP, 'the level-up step is not the current one')
	local _, level = Vantorix_CreatureLevelUp(RECRUIT)
	check(level == 2, string.format('the level-up made level %s', tostring(level)))
	local gain = Vantorix_CreatureStat(RECRUIT, MAX_HIT_POINTS) - before
	check(gain >= 1, string.format('the level-up gained %d hit points', gain))
	local info = chargen.levelInfo or ''
	check(info:find('Gained with the new level', 1, true) == 1, 'the summary has no heading: ' .. info)
	local line = string.format('Hit points: %d\n', gain)
	check(info:find(line, 1, true) ~= nil, 'the summary lacks "' .. line .. '": ' .. info)
	createCharScreen:CancelLevelUp()
	_, level = Vantorix_CreatureLevelUp(RECRUIT)
	check(level == 1, string.format('after Cancel the recruit is of level %s', tostring(level)))
	check(Vantorix_CreatureStat(RECRUIT, MAX_HIT_POINTS) == before, 'Cancel did not give back the hit points')
	return gain
end

local function notices()
	local count = 0
	for _, line in ipairs(Vantorix_MessageLog()) do
		if line:find(LINE, 1, true) then count = count + 1 end
	end
	return count
end

e2e.run(function(frames)
	if frames == 1 then
		check(Vantorix_LoadArea(AREA) == true, 'the training yard did not load')
		check(Vantorix_CreatureLevelUp('Nobody') == nil, 'a creature that is not there has a level-up flag')
		check(not pcall(Vantorix_CreatureLevelUp, {}), 'a name that is no string was accepted')
		return nil
	end
	check(frames < FRAMES, string.format('after %d frames: flag %s, notices %d, trained %s', frames,
		tostring(Vantorix_CreatureLevelUp(RECRUIT)), notices(),
		tostring(Vantorix_AreaVariable(AREA, 'RecruitTrained'))))
	local flag, level = Vantorix_CreatureLevelUp(RECRUIT)
	if flag == nil then
		check(frames < 60, 'the recruit was not made in the training yard')
		return nil
	end
	check(level == 1, string.format('the recruit is of level %d', level))
	local shown = notices()
	if noticedAt == nil then
		if Vantorix_AreaVariable(AREA, 'RecruitTrained') ~= 2 then
			check(flag == 0 and shown == 0, 'the notice came before the experience')
			return nil
		end
		if flag == 0 then
			check(shown == 0, 'the level-up line showed without the flag')
			return nil
		end
		noticedAt = frames
	end
	check(flag == 1, string.format('the level-up flag fell at frame %d', frames))
	if shown == 0 then
		-- The log shows the line at the latest a few frames after the flag rose.
		check(frames < noticedAt + 30, 'the flag rose without a line in the message log')
		return nil
	end
	check(shown == 1, string.format('the level-up line shows %d times', shown))
	if frames >= noticedAt + WATCH then
		local id = recruitId()
		check(id ~= nil, 'the recruit has no object id')
		local before = Vantorix_CreatureStat(RECRUIT, MAX_HIT_POINTS)
		local gain = levelUpOnce(id, before)
		check(levelUpOnce(id, before) == gain, 'the level-up opened again rolled other hit points')
		return string.format('the level-up flag rose at frame %d with one line in the log, still one %d frames on; '
			.. 'the level-up gave %d hit points twice and Cancel took them back', noticedAt, frames - noticedAt, gain)
	end
	return nil
end)
