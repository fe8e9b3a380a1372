#!/bin/sh
# Checks the server before the web front end is installed or upgraded: a site
# that must not run it says so in /etc/plumwick-web.forbidden (the reason).
# Exit 0: fine; 2: a critical issue, the installation must not go on.
if [ -e /etc/plumwick-web.forbidden ]; then
    echo "The web front end must not be installed on this server: $(cat /etc/plumwick-web.forbidden)" >&2
    exit 2
fi
exit 0
