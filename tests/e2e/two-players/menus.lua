-- What both games of the two-players case do with the menus: click a menu item by its name.
function clickItem(name)
	local item = Vantorix_FindUIItemByName(name)
	e2e.check(item ~= nil, 'no menu item ' .. name)
	Vantorix_ClickItem(item)
end
