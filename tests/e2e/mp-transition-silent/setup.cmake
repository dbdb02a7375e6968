# The host waits the shortest "Client Timeout" it takes (31 seconds) for a client that never
# arrives: the client is removed once ten of them are left.
list(APPEND case_arguments --set Multiplayer "Client Timeout" 31)
