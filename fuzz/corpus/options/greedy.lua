SetPrivateProfileString('A', 'k', ('x'):rep(2^30))
