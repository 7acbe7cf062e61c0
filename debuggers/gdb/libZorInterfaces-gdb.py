# gdb auto-load script of libZorInterfaces, installed as
#   <datadir>/gdb/auto-load/<library's directory>/libZorInterfaces.so.<version>-gdb.py
# gdb runs it when it loads the library. It finds the printers module, installed in
# <datadir>/ZorInterfaces/gdb, among the directories above its own, and registers the printers
# for the library.
import os
import sys

import gdb


def _printers_dir():
    directory = os.path.dirname(os.path.abspath(__file__))
    while True:
        candidate = os.path.join(directory, "ZorInterfaces", "gdb")
        if os.path.isfile(os.path.join(candidate, "zorinterfaces_printers.py")):
            return candidate
        parent = os.path.dirname(directory)
        if parent == directory:
            return None
        directory = parent


_where = _printers_dir()
if _where is None:
    gdb.write("ZorInterfaces: printers module not found above %s\n" % os.path.dirname(__file__), gdb.STDERR)
else:
    if _where not in sys.path:
        sys.path.insert(0, _where)
    import zorinterfaces_printers

    zorinterfaces_printers.register(gdb.current_objfile())
