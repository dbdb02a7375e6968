SetPrivateProfileString('A', 'k', '1')
ÿ garbage
