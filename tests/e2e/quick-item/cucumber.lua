-- A quick item used from the action bar: the sample's infirmary AREA14 makes, on entry, the hurt
-- patient (sample/creatures/PATIENTQ.cre.txt, 4 hit points of 20) with two potions of healing
-- POTHEALQ (heal 8, drunk by the user itself through an order) in her first quick-item slot. Her
-- script PATIENTQ has her join the party, which builds her quick-item buttons.
--
-- The case waits for her first quick-item button (Vantorix_QuickItem), then presses it as the
-- action bar does (Vantorix_ReadyQuickItem): readying orders her to drink, and her own update
-- carries the order out. Her hit points must rise by the potion's 8, and both the stack in the
-- slot and the button's count fall from 2 to 1.

dofile(contentPath .. '../harness.lua')
local check = e2e.check

local AREA = 'AREA14'
local PATIENT = 'Patient'
local POTION = 'POTHEALQ'
local HEAL = 8
-- Her script passes come within 16 AI updates; the use takes a round at most (100 AI updates,
-- one every second frame): 600 frames leave room for both.
local FRAMES = 600

local startHp = nil
local readiedAt = nil

e2e.run(function(frames)
	if frames == 1 then
		check(Vantorix_LoadArea(AREA) == true, 'the infirmary did not load')
		check(Vantorix_ReadyQuickItem('Nobody', 0) == false, 'a creature outside the party readied a quick item')
		check(not pcall(Vantorix_ReadyQuickItem, PATIENT, 3), 'a fourth quick item was accepted')
		return nil
	end
	check(frames < FRAMES, string.format('after %d frames: hit points %s from %s, readied at %s', frames,
		tostring(Vantorix_CreatureHitPoints(PATIENT)), tostring(startHp), tostring(readiedAt)))
	local hp = Vantorix_CreatureHitPoints(PATIENT)
	if hp == nil then
		check(frames < 60, 'the patient was not made in the infirmary')
		return nil
	end
	local name, buttonCount, uses, targetType = Vantorix_QuickItem(PATIENT, 0)
	if readiedAt == nil then
		-- Not yet in the party (or her buttons not yet built): nothing to press.
		if name == nil then return nil end
		check(name == POTION and buttonCount == 2 and uses == 2 and targetType == 5, string.format(
			'her first quick item is %s, button count %s, %s uses, target type %s', tostring(name),
			tostring(buttonCount), tostring(uses), tostring(targetType)))
		check(hp == 4, string.format('the patient has %d hit points before drinking', hp))
		startHp = hp
		-- With the no-use flag the press only readies: no order, nothing drunk.
		check(Vantorix_ReadyQuickItem(PATIENT, 0, true) == true, 'the patient is not a party member')
		readiedAt = -frames
		return nil
	end
	if readiedAt < 0 then
		-- A few frames after the no-use press she has drunk nothing.
		if frames < -readiedAt + 30 then
			check(hp == startHp and buttonCount == 2 and uses == 2,
				string.format('the no-use press used the potion: hit points %d, button %d, uses %d', hp, buttonCount, uses))
			return nil
		end
		check(Vantorix_ReadyQuickItem(PATIENT, 0) == true, 'the patient left the party')
		readiedAt = frames
		return nil
	end
	if hp == startHp then return nil end
	check(hp == startHp + HEAL, string.format('the potion took her from %d to %d hit points', startHp, hp))
	-- The use spends one of the stack, and the button follows it the same update.
	check(name == POTION and buttonCount == 1 and uses == 1, string.format(
		'after drinking: quick item %s, button count %s, %s uses', tostring(name), tostring(buttonCount), tostring(uses)))
	return string.format('the patient drank %s by frame %d (readied at frame %d): %d to %d hit points, '
		.. 'button and stack 2 to 1', POTION, frames, readiedAt, startHp, hp)
end)
