# Both games start on the direct connection. A lobby server is named, at a port of this machine
# where none listens, so that the connection screen offers its Lobby button and the host's click
# on it opens the lobby's wait, which ends in the lobby's failure.
list(APPEND case_arguments --set Multiplayer "Last Protocol Used" 2)
list(APPEND case_arguments --set Multiplayer "Lobby Host" 127.0.0.1)
list(APPEND case_arguments --set Multiplayer "Lobby Port" 1)
