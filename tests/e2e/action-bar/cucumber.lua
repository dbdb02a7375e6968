-- The action bar of a selected fighter, and a drag between backpack slots. The sample's
-- infirmary AREA14 makes the hurt patient (sample/creatures/PATIENTQ.cre.txt, a fighter of 4 hit
-- points with two healing potions POTHEALQ in her first quick-item slot) who joins the party.
--
-- The case pushes the sample's action bar (menu ACTIONBAR of sample/resources/UI.menu: twelve
-- buttons 40 pixels wide, 44 apart from x 200 at y 720) and the automation's test pack (menu
-- PACKTEST: backpack slots 18 to 21, 50 apart from x 300 at y 300), selects the patient and reads
-- her bar (Vantorix_ActionBar): the fighter's layout, the talk button's action icon, her potion on
-- the first quick-item button with its count and tooltip. A click on that button's rectangle
-- readies the potion as the bar's click does: she drinks it (her hit points rise by 8, the
-- button's count falls to 1). Then the last potion goes into backpack slot 18 and is dragged
-- with the pointer to slot 20: a press and release on slot 18 picks it up, a press and release
-- over slot 20 puts it there.

dofile(contentPath .. '../harness.lua')
local check = e2e.check

local AREA = 'AREA14'
local PATIENT = 'Patient'
local POTION = 'POTHEALQ'
local HEAL = 8
local FIGHTER_STATE = 2
local QUICK_ITEM_BUTTON = 8 -- the first quick-item button of the fighter's bar (type 21)
local FRAMES = 900

local function buttonCentre(index) return 200 + 44 * index + 20, 740 end
local function packCentre(slot) return 300 + 50 * (slot - 18) + 20, 320 end

local startHp, clickedAt, packed, pickedAt, droppedAt

e2e.run(function(frames)
	check(frames < FRAMES, string.format('after %d frames: hit points %s from %s, clicked at %s, packed %s, '
		.. 'picked up at %s, dropped at %s', frames, tostring(Vantorix_CreatureHitPoints(PATIENT)), tostring(startHp),
		tostring(clickedAt), tostring(packed), tostring(pickedAt), tostring(droppedAt)))
	if frames == 1 then
		check(Vantorix_LoadArea(AREA) == true, 'the infirmary did not load')
		Vantorix_PushMenu('ACTIONBAR')
		Vantorix_PushMenu('PACKTEST')
		check(Vantorix_IsMenuOnStack('ACTIONBAR') == 1 and Vantorix_IsMenuOnStack('PACKTEST') == 1,
			'the action bar or the test pack did not open')
		-- A button outside 0 to 11 is no button: type 0, never enabled, a click on it nothing.
		buttonArray:OnLButtonPressed(12)
		check(buttonArray:GetButtonType(-1) == 0 and buttonArray:GetButtonEnabled(12) == false,
			'the bar took a button outside 0 to 11')
		return nil
	end
	local hp = Vantorix_CreatureHitPoints(PATIENT)
	local name, buttonCount = Vantorix_QuickItem(PATIENT, 0)
	if startHp == nil then
		-- Not yet in the party (or her buttons not yet built).
		if hp == nil or name == nil then return nil end
		check(Vantorix_SelectCreature(PATIENT) == true, 'the patient could not be selected')
		local bar = Vantorix_ActionBar()
		check(bar ~= nil and bar.state == FIGHTER_STATE, 'the bar is not the fighter\'s: state ' .. tostring(bar and bar.state))
		local talk, potion = bar.buttons[1], bar.buttons[QUICK_ITEM_BUTTON + 1]
		check(talk.type == 5 and talk.icon == 'GUIBTACT' and talk.frame == 4 and talk.enabled,
			string.format('button 0 is type %d, %s frame %d', talk.type, talk.icon, talk.frame))
		check(bar.buttons[2].type == 27 and bar.buttons[2].icon ~= '', 'the first quick weapon shows nothing')
		check(potion.type == 21 and potion.icon == 'IPOTHEAL' and potion.enabled and potion.count == 2,
			string.format('the first quick item is type %d, icon %s, count %d', potion.type, potion.icon, potion.count))
		check(potion.tooltip ~= '', 'the potion\'s button has no tooltip')
		check(bar.buttons[7].type == 100 and not bar.buttons[7].enabled, 'the fighter\'s seventh button is not empty')
		startHp = hp
		return nil
	end
	if clickedAt == nil then
		local x, y = buttonCentre(QUICK_ITEM_BUTTON)
		e2e.click(x, y)
		clickedAt = frames
		return nil
	end
	if droppedAt == nil and pickedAt == nil and packed == nil then
		if hp == startHp then return nil end
		check(hp == startHp + HEAL, string.format('the potion took her from %d to %d hit points', startHp, hp))
		check(name == POTION and buttonCount == 1, string.format('after drinking: quick item %s, button count %s',
			tostring(name), tostring(buttonCount)))
		-- The last potion into the pack's first slot, by the automation's hand.
		local done, _, held = Vantorix_SwapItem(0, 15)
		check(done == 1 and held == POTION, 'the last potion was not taken from the quick slot')
		done, _, held = Vantorix_SwapItem(0, 18)
		check(done == 1 and held == nil, 'the last potion did not go into backpack slot 18')
		packed = frames
		local x, y = packCentre(18)
		e2e.click(x, y)
		return nil
	end
	local items = Vantorix_CreatureItems(PATIENT) or {}
	if pickedAt == nil then
		if items[18] ~= nil then
			check(frames < packed + 30, 'the press on slot 18 picked nothing up')
			return nil
		end
		pickedAt = frames
		local x, y = packCentre(20)
		check(Vantorix_PostMouseEvent('move', x, y), 'the move was not queued')
		e2e.click(x, y)
		return nil
	end
	if items[20] == nil then
		check(frames < pickedAt + 30, 'the release over slot 20 put nothing there')
		return nil
	end
	check(items[20] == POTION and items[18] == nil, 'slot 20 holds ' .. tostring(items[20]))
	droppedAt = frames
	return string.format('the fighter\'s bar showed her potion; the click at frame %d had her drink it (%d to %d '
		.. 'hit points); the potion was dragged from backpack slot 18 to slot 20 by frame %d', clickedAt, startHp,
		startHp + HEAL, droppedAt)
end)
