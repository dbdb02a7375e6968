-- The creation walk of the new-game cases: a value of the menus' Lua as text or number, the creation's step, the
-- main panel's button with the check that the step's panel opened, and a panel's Done with the step it leads to.
-- Loaded by a case after the harness (e2e.check).
chargenWalk = {}
local check = e2e.check

function chargenWalk.value(expression)
	return Vantorix_LuaValue(expression)
end
function chargenWalk.number(expression)
	return tonumber(Vantorix_LuaValue(expression))
end
function chargenWalk.step()
	return chargenWalk.number('createCharScreen:GetCurrentStep()')
end
function chargenWalk.openPanel(expected, menu)
	local step = chargenWalk.step()
	check(step == expected, 'the creation is at step ' .. tostring(step) .. ', not ' .. expected)
	chargenWalk.value('createCharScreen:OnMenuButtonClick()')
	if menu ~= nil then check(Vantorix_IsMenuOnStack(menu), 'the main panel\'s button did not open ' .. menu) end
end
function chargenWalk.done(nextStep)
	chargenWalk.value('createCharScreen:OnDoneButtonClick()')
	local step = chargenWalk.step()
	check(step == nextStep, 'Done led to step ' .. tostring(step) .. ', not ' .. nextStep)
end
-- From the kit panel (step 6) to the skills (step 9): the first kit, the first alignment and the
-- abilities as rolled.
function chargenWalk.kitToSkills()
	chargenWalk.value("chargenPick('kit', 1)")
	chargenWalk.done(7)
	chargenWalk.openPanel(7, 'CHARGEN_ALIGNMENT')
	chargenWalk.value("chargenPick('alignment', 1)")
	chargenWalk.done(8)
	chargenWalk.openPanel(8, 'CHARGEN_ABILITIES')
	chargenWalk.done(9)
end
