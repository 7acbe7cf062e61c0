"""How the benchmark scripts write their figures: one module, so every table of the report
and of the before/after comparison writes a number the same way."""


def fmt(v, digits=1):
    """A figure: '-' when missing, whole from 100 up (either sign), else `digits` decimals."""
    if v is None:
        return "-"
    if abs(v) >= 100:
        return "%.0f" % v
    return "%.*f" % (digits, v)


def ratio(a, b):
    """a / b, or None when either is missing or b is zero."""
    return a / b if a is not None and b else None
