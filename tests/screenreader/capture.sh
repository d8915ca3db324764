#!/bin/sh
# Speech Dispatcher's generic module runs this for every message: it appends one line,
# the language and the text, to the file named by its first argument.
printf '%s\t%s\n' "$2" "$(cat)" >>"$1"
