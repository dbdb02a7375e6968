-- The host's session password and a wrong one; check.cmake makes sure no log shows either.
SESSION_PASSWORD = 'quill-ember-2291'
WRONG_PASSWORD = 'quill-ember-0000'
