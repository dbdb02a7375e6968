# The host waits the shortest "Client Timeout" it takes (31 seconds) for a client that never
# arrives: the client is removed once ten of them are left.
list(APPEND case_arguments --set Multiplayer "Client Timeout" 31)
# The client drops the journey's announcement and never loads the woods: the host's updates of the
# woods' creatures name nothing it knows (HonestRefusals.cmake lets those lines pass).
list(APPEND case_refusals_expected "Game-state message 57 from player 1 refused: it names an object not known here")
# The host's wait for the silent client stays open for twenty seconds: the notice it draws meanwhile
# is words (WaitingNotices.cmake).
list(APPEND case_waiting_notices host)
