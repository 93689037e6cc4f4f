"""The element-wise evaluation behind nct and nct.power: broadcasting, the result's dtype and shape,
and one RuntimeWarning for each reason some elements have no answer."""

import warnings

import numpy as np


def reasons(statuses):
    """{code: (name, sentence)} from the compiled module's {name: (code, sentence)}."""
    return {code: (name, sentence) for name, (code, sentence) in statuses.items()}


def evaluate(name, run, arguments, dtype, reasons, width=1):
    """Broadcasts the three arguments, lets run(first, second, third, values, statuses) fill `width`
    answers and a status for each element, and returns the answers as a list of `width` arrays of
    the broadcast shape (NumPy scalars for scalar arguments). `reasons` maps each status code to its
    name and sentence; every status but 0 (ok) is warned about, naming the function `name`."""
    dtype = np.dtype(dtype)
    if dtype not in (np.dtype(np.float64), np.dtype(np.longdouble)):
        raise TypeError(f"{name}: dtype must be float64 or longdouble, not {dtype}")
    arrays = np.broadcast_arrays(*(np.asarray(a, dtype=np.longdouble) for a in arguments))
    shape = arrays[0].shape
    flat = [np.ascontiguousarray(a).reshape(-1) for a in arrays]
    values = np.empty((flat[0].size, width), dtype=dtype)
    statuses = np.empty(flat[0].size, dtype=np.uint8)
    run(*flat, values, statuses)
    failed = statuses[statuses != 0]
    if failed.size:
        for code, count in zip(*np.unique(failed, return_counts=True)):
            status, reason = reasons.get(int(code), (f"status {int(code)}", "unknown"))
            # stacklevel: this function, the module's own helper, the public function, its caller.
            warnings.warn(f"{name}: no answer for {count} of {statuses.size} elements ({status}): {reason}",
                          RuntimeWarning, stacklevel=4)
    columns = [values[:, j].reshape(shape) for j in range(width)]
    return [column[()] if column.ndim == 0 else column for column in columns]
