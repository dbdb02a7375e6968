-- The session password both games type; check.cmake makes sure no log ever shows it.
SESSION_PASSWORD = 'heron-slate-2718'
