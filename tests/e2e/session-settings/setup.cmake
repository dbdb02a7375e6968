# The client asks for LEADER, which a player without it may not grant itself: the host refuses
# that permission message (HonestRefusals.cmake lets that one line pass).
list(APPEND case_refusals_expected "Message 'M','p' from player [0-9]+ refused: not from a machine that may send it here")
