#!/usr/bin/python3
"""Runs Orca for the screen-reader test, under a process name of its own.

Orca's own launcher names its process "orca", refuses to start while another process of that
name runs for the same user, and with --replace kills every one of them. On a shared machine
that would stop somebody else's screen reader, so this starts Orca's main loop directly, the
way the launcher does after those checks. Usage: orca_launcher.py PREFS_DIR DEBUG_FILE
"""
import ctypes
import sys

PR_SET_NAME = 15
ctypes.CDLL(None).prctl(PR_SET_NAME, b"relfreq-sr-orca", 0, 0, 0)

from orca import debug  # noqa: E402

prefs_dir, debug_file = sys.argv[1], sys.argv[2]
debug.debugLevel = debug.LEVEL_ALL
debug.eventDebugLevel = debug.LEVEL_OFF
# Line-buffered, so the test sees each line as soon as Orca writes it.
debug.debugFile = open(debug_file, "w", buffering=1, encoding="utf-8")

from orca import orca  # noqa: E402

manager = orca.getSettingsManager()
manager.activate(prefs_dir, {})
sys.path.insert(0, manager.getPrefsDir())
sys.exit(orca.main())
