"""What the source checks share: the repository they read, how they report, and the trees their tests build."""
import os
import sys
import tempfile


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


def check_files(check, files):
    """Runs check(root) over a repository of only these files (path: text), for the checks' tests."""
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(root, path), 'w') as out:
                out.write(text)
        return check(root)
