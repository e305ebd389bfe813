"""What the Python references of the page's logic share: the native
program, whose runs they expect, and its report's two lines."""

import os
import re

# The report, whole: the three values in inches, then in millimetres.
REPORT = re.compile(r"Piston: (\S+) in\., Bore: (\S+) in\., Clearance: (\S+) in\.\n"
                    r" +\((\S+) mm\) +\((\S+) mm\)\t +\((\S+) mm\)\n")


def native_program():
    """The native program's path (PISTFIT_NATIVE); a test without it fails."""
    path = os.environ.get("PISTFIT_NATIVE")
    if not path or not os.access(path, os.X_OK):
        raise AssertionError(f"the native program {path!r} is needed (set PISTFIT_NATIVE)")
    return path
