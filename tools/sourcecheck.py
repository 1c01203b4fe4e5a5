"""What the source checks share: the repository they read and how they report."""
import os
import sys


def run(check, name, broken, kept):
    """Runs check(root) over the repository given on the command line, or the one holding this script.

    Each error goes to standard error, then a count ("name: N broken"); with none, "name: kept".
    Returns the exit status.
    """
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')
    errors = check(root)
    for error in errors:
        print(error, file=sys.stderr)
    if errors:
        print(f'{name}: {len(errors)} {broken}', file=sys.stderr)
        return 1
    print(f'{name}: {kept}')
    return 0
