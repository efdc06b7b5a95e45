#!/bin/sh
# update-rc.d SERVICE disable|enable: recorded.
echo "update-rc.d $*" >>"$STUB_STATE/log"
[ "$2" = disable ] && : >"$STUB_STATE/$1.boot-disabled"
exit 0
