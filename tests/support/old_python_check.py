"""Checks that a script the installer writes onto the target system runs on
that system's old Python 2 while staying valid Python 3.

    python3 old_python_check.py [--oldest 2.4|2.2] SCRIPT

The script must parse under lib2to3's Python 2 grammar (print as a statement)
and under Python 3's own parser; a walk of the Python 3 tree then refuses what
the oldest Python lacks. Prints one line per finding ("SCRIPT:LINE: what") and
exits 1 when there is any, 0 when there is none, 2 on a bad command line.
"""

import ast
import io
import sys
import tokenize
import warnings

# Refused at 2.4, with the release that brought them.
NEWER_THAN_24 = {
    "any": "any() (2.5)",
    "all": "all() (2.5)",
}
# Further names refused at 2.2.
NEWER_THAN_22 = {
    "set": "set (2.4)",
    "frozenset": "frozenset (2.4)",
    "sorted": "sorted() (2.4)",
    "reversed": "reversed() (2.4)",
}


def python2Findings(text):
    warnings.simplefilter("ignore")  # lib2to3 announces its own removal
    from lib2to3 import pygram, pytree
    from lib2to3.pgen2 import driver, parse
    from lib2to3.pgen2 import tokenize as python2Tokenize

    grammar = driver.Driver(pygram.python_grammar, convert=pytree.convert)
    if not text.endswith("\n"):
        text += "\n"
    try:
        grammar.parse_string(text)
    except parse.ParseError as failure:
        return [(failure.context[1][0], "not Python 2 (%s %r)" % (failure.msg, failure.value))]
    except python2Tokenize.TokenError as failure:
        return [(failure.args[1][0], "not Python 2 (%s)" % failure.args[0])]
    return []


class OldPythonWalk(ast.NodeVisitor):
    def __init__(self, oldest):
        self.oldest = oldest
        self.findings = []
        self.names = dict(NEWER_THAN_24)
        if oldest == "2.2":
            self.names.update(NEWER_THAN_22)

    def refuse(self, node, what):
        self.findings.append((node.lineno, what))

    def visit_With(self, node):
        self.refuse(node, "'with' statement (2.5)")
        self.generic_visit(node)

    def visit_IfExp(self, node):
        self.refuse(node, "conditional expression (2.5)")
        self.generic_visit(node)

    def visit_ExceptHandler(self, node):
        if node.name is not None:
            self.refuse(node, "'except ... as' (2.6)")
        self.generic_visit(node)

    def visit_Try(self, node):
        if node.handlers and node.finalbody:
            self.refuse(node, "'try' with both 'except' and 'finally' (2.5)")
        self.generic_visit(node)

    def visit_SetComp(self, node):
        self.refuse(node, "set comprehension (2.7)")
        self.generic_visit(node)

    def visit_DictComp(self, node):
        self.refuse(node, "dict comprehension (2.7)")
        self.generic_visit(node)

    def visit_Set(self, node):
        self.refuse(node, "set literal (2.7)")
        self.generic_visit(node)

    # Python 3 syntax that lib2to3's grammar lets through.
    def visit_JoinedStr(self, node):
        self.refuse(node, "f-string (Python 3)")
        self.generic_visit(node)

    def visit_Nonlocal(self, node):
        self.refuse(node, "nonlocal (Python 3)")

    def visit_YieldFrom(self, node):
        self.refuse(node, "yield from (Python 3)")
        self.generic_visit(node)

    def visit_AsyncFunctionDef(self, node):
        self.refuse(node, "async (Python 3)")
        self.generic_visit(node)

    def visit_Starred(self, node):
        if isinstance(node.ctx, ast.Store):
            self.refuse(node, "starred assignment (Python 3)")
        self.generic_visit(node)

    def visit_AnnAssign(self, node):
        self.refuse(node, "annotation (Python 3)")
        self.generic_visit(node)

    def visit_arguments(self, node):
        if node.kwonlyargs or node.posonlyargs:
            self.refuse((node.kwonlyargs or node.posonlyargs)[0], "keyword-only or positional-only argument (Python 3)")
        for argument in node.posonlyargs + node.args + node.kwonlyargs + [node.vararg, node.kwarg]:
            if argument is not None and argument.annotation is not None:
                self.refuse(argument, "annotation (Python 3)")
        self.generic_visit(node)

    def visit_Constant(self, node):
        if isinstance(node.value, bytes):
            self.refuse(node, "bytes literal (2.6)")

    def visit_Call(self, node):
        if isinstance(node.func, ast.Attribute) and node.func.attr == "format":
            self.refuse(node, "str.format (2.6)")
        if isinstance(node.func, ast.Name) and node.func.id == "print" and len(node.args) > 1:
            self.refuse(node, "print of several values (a tuple on Python 2)")
        self.generic_visit(node)

    def visit_Name(self, node):
        if node.id in self.names:
            self.refuse(node, self.names[node.id])

    def visit_ClassDef(self, node):
        if node.decorator_list:
            self.refuse(node, "class decorator (2.6)")
        self.generic_visit(node)

    def visit_FunctionDef(self, node):
        if node.decorator_list and self.oldest == "2.2":
            self.refuse(node, "decorator (2.4)")
        if node.returns is not None:
            self.refuse(node, "annotation (Python 3)")
        self.generic_visit(node)

    def visit_GeneratorExp(self, node):
        if self.oldest == "2.2":
            self.refuse(node, "generator expression (2.4)")
        self.generic_visit(node)


def literalFindings(text):
    found = []
    for token in tokenize.generate_tokens(io.StringIO(text).readline):
        if token.type == tokenize.NUMBER and token.string[:2].lower() in ("0o", "0b"):
            found.append((token.start[0], "0o/0b literal (2.6)"))
    return found


def findings(path, oldest):
    stream = open(path)
    try:
        text = stream.read()
    finally:
        stream.close()
    found = python2Findings(text)
    try:
        tree = ast.parse(text, path)
    except SyntaxError as failure:
        return found + [(failure.lineno, "not Python 3 (%s)" % failure.msg)]
    walk = OldPythonWalk(oldest)
    walk.visit(tree)
    return found + sorted(walk.findings + literalFindings(text))


def main(argv):
    oldest = "2.4"
    if len(argv) == 3 and argv[0] == "--oldest" and argv[1] in ("2.4", "2.2"):
        oldest = argv[1]
        argv = argv[2:]
    if len(argv) != 1:
        sys.stderr.write(__doc__)
        return 2
    found = findings(argv[0], oldest)
    for line, what in found:
        print("%s:%s: %s" % (argv[0], line, what))
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
