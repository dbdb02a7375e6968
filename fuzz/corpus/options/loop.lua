SetPrivateProfileString('A', 'k', '1')
while true do end
