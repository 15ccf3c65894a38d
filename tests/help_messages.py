#!/usr/bin/env python3
"""Every message a plug-in can give stands, in double quotes, in its help file.

    help_messages.py SOURCE_DIR           check every plug-in; one line per fault, exit 1
    help_messages.py SOURCE_DIR --list    print the messages found for every plug-in

The messages are read from the sources: the string literals of plugins/<Name>.cpp that the
gateway steps take as messages, and the texts the shared steps of host/gateway.h and
host/pyramid_gateway.h give, with the plug-in's name and the parameter's name filled in from
each call's arguments (the table STEPS below). A help file's comment block is read as one
text: the leading "%" and the blanks after it are stripped and the lines joined with single
spaces, so a message may wrap across lines.

The table must keep up with the gateway support: a step declared in those headers that the
table does not know, a string in their sources that is neither one of TEXTS nor one of
NON_MESSAGES, a string in a plug-in that is not an argument the table reads, a call it
cannot read and a host header it does not know all fail the check.
"""

import os
import re
import sys

GATEWAY_HEADERS = ["host/gateway.h", "host/pyramid_gateway.h"]
GATEWAY_SOURCES = GATEWAY_HEADERS + ["host/gateway.cpp", "host/pyramid_gateway.cpp"]

# The texts of the gateway support as they stand in its sources, each with the message it
# makes: P is the plug-in name the step is given, W the parameter's name (level, depth,
# degree). The sources join them through "%s %s" (fail(plugin, text)), "In %s: %s" (the
# pyramid messages) or use them as formats of their own.
TEXTS = {
    "full": ("requires full double arrays", "{P} requires full double arrays"),
    "signal": ("requires a nonempty signal", "{P} requires a nonempty signal"),
    "big": ("requires arrays of fewer than 2^31 elements", "{P} requires arrays of fewer than 2^31 elements"),
    "empty": ("%s requires a nonempty %s", "{P} requires a nonempty {W}"),
    "nan": ("%s requires a numeric %s", "{P} requires a numeric {W}"),
    "range": ("%s requires a %s within the int range", "{P} requires a {W} within the int range"),
    "low": ("L must be >= 1", "In {P}: L must be >= 1"),
    "high": ("L must be <= log3(n)", "In {P}: L must be <= log3(n)"),
    "degree": ("D must be 0 or 2", "In {P}: D must be 0 or 2"),
    "memory": ("not enough memory for the work arrays", "In {P}: not enough memory for the work arrays"),
    "string": ("%s requires a string for the %s", "{P} requires a string for the {W}"),
}

# Strings of the gateway sources that no plug-in gives as a message of its own.
NON_MESSAGES = {
    "%s %s": "the format that puts the plug-in's name before a shared text",
    "In %s: %s": "the format of the pyramid messages",
    "level": "parameter name passed by the pyramid steps",
    "degree": "parameter name passed by the pyramid steps",
    # Behind create_output and Scratch: every gateway checks its arrays with
    # require_creatable first, so a call never gets this far.
    "cannot create an array of more than 2^31 - 1 elements": "backstop behind require_creatable",
}


class CannotTell(Exception):
    pass


class Call:
    """A call of a gateway step in a plug-in: its arguments as source text and, where an
    argument is a string literal or a name bound to one, as that string."""

    def __init__(self, step, args, line, assigned):
        self.step, self.args, self.line = step, args, line
        self.assigned = assigned  # variable -> the step whose result it holds

    def holds(self, i, step):
        """Argument i is a variable that holds the result of a call of step."""
        return self.assigned.get(self.text(i)) == step

    def text(self, i):
        return "".join(t.text for t in self.args[i])

    def string(self, i):
        if i >= len(self.args):
            raise CannotTell("%s has no argument %d" % (self.step, i + 1))
        value = self.args[i].value
        if value is None:
            raise CannotTell("argument %d of %s is %s, not a string the check can read"
                             % (i + 1, self.step, self.text(i)))
        self.args[i].consume()
        return value

    def say(self, key, plugin_arg, what_arg=None):
        template = TEXTS[key][1]
        what = self.string(what_arg) if what_arg is not None else ""
        return template.format(P=self.string(plugin_arg), W=what)

    def literal(self, key, plugin_arg, what):
        """A shared text whose parameter name the step itself supplies."""
        return TEXTS[key][1].format(P=self.string(plugin_arg), W=what)


def counts_every_element(c):
    # The count a signal_data call asks for equals the input's element count: the shape's
    # own count, or the per-column rule's n * signals (n rows times the columns, or the
    # columns of a single row). Such a call cannot find too few values.
    needed = c.text(1)
    if re.fullmatch(r"\w+\.elements\(\)", needed):
        return True
    m = re.fullmatch(r"\w+\.n\*(\w+)", needed)
    return m is not None and c.assigned.get(m.group(1)) == "signals_per_column"


def pyramid_parameters(c):
    # (level, degree input, J, name). A level that passed pyramid_level is at least 1, so
    # its truncation never meets NaN; then first_value of the degree and its two values.
    if not c.holds(0, "pyramid_level"):
        raise CannotTell("its level %s does not come from pyramid_level" % c.text(0))
    return [c.say("high", 3), c.say("full", 3), c.literal("empty", 3, "degree"), c.say("degree", 3)]


def conversion(c):
    # round_half_up / add_half_truncate / truncate (value, policy, plugin, what)
    messages = [c.say("nan", 2, 3)]
    policy = c.text(1)
    if policy.endswith("::reject"):
        messages.append(c.say("range", 2, 3))
    elif not policy.endswith("::saturate"):
        raise CannotTell("the policy %s of %s is neither saturate nor reject" % (policy, c.step))
    return messages


# Every step the gateway headers declare, with the messages a call of it can give.
STEPS = {
    "fail": lambda c: [c.string(0)] if len(c.args) == 1 else [c.string(0) + " " + c.string(1)],
    "require_inputs": lambda c: [c.string(2)],
    "require_inputs_at_least": lambda c: [c.string(2)],
    "require_inputs_between": lambda c: [c.string(3)],
    "require_one_output": lambda c: [c.string(1)],
    "require_outputs": lambda c: [c.string(3)],
    "dyadic_or_fail": lambda c: [c.string(1)],
    "triadic_or_fail": lambda c: [c.string(1)],
    "require_square": lambda c: [c.string(1)],
    "signal_data": lambda c: [c.say("full", 2)] + ([] if counts_every_element(c) else [c.say("signal", 2)]),
    "filter_of": lambda c: [c.say("full", 1), c.say("big", 1)],
    "first_value": lambda c: [c.say("full", 1), c.say("empty", 1, 2)],
    "number_of": lambda c: [c.say("full", 1), c.say("empty", 1, 2), c.say("nan", 1, 2)],
    "text_of": lambda c: [c.say("string", 1, 2)],
    "fail_not_text": lambda c: [c.say("string", 0, 1)],
    "round_half_up": conversion,
    "add_half_truncate": conversion,
    "truncate": conversion,
    "require_creatable": lambda c: [c.say("big", 2)],
    # (level input, name): first_value of the level, then the bound (NaN included).
    "pyramid_level": lambda c: [c.say("full", 1), c.literal("empty", 1, "level"), c.say("low", 1)],
    "pyramid_parameters": pyramid_parameters,
    "pyramid_out_of_memory": lambda c: [c.say("memory", 0)],
}

# Declared in the gateway headers, giving no message.
SILENT = {
    "Shape", "shape_of", "standard_length", "column_first_length", "signals_per_column",
    "oriented_like", "rows_length", "Dyadic", "Triadic", "is_dyadic", "is_triadic", "Filter",
    "OutOfRange", "kSaturatedLimit", "create_output", "Scratch", "Highpass", "PyramidParameters", "Text",
}

# ---- reading C++ ---------------------------------------------------------------------------

TOKEN = re.compile(r"""
    (?P<comment>//[^\n]*|/\*.*?\*/)
  | (?P<directive>^[ \t]*\#[^\n]*)
  | (?P<string>"(?:[^"\\\n]|\\.)*")
  | (?P<char>'(?:[^'\\\n]|\\.)*')
  | (?P<ident>[A-Za-z_]\w*)
  | (?P<number>\d[\w.']*)
  | (?P<op>::|->|\S)
""", re.X | re.S | re.M)


class Token:
    def __init__(self, kind, text, line, value=None):
        self.kind, self.text, self.line, self.value = kind, text, line, value
        self.consumed = False


def unquote(literal):
    return re.sub(r"\\(.)", lambda m: {"n": "\n", "t": "\t"}.get(m.group(1), m.group(1)), literal[1:-1])


def tokens_of(source):
    """Tokens without comments; adjacent string literals joined; directives kept whole."""
    out = []
    for m in TOKEN.finditer(source):
        kind = m.lastgroup
        if kind == "comment":
            continue
        line = source.count("\n", 0, m.start()) + 1
        if kind == "string":
            if out and out[-1].kind == "string":
                out[-1].value += unquote(m.group())
                out[-1].text += m.group()
                continue
            out.append(Token(kind, m.group(), line, unquote(m.group())))
        else:
            out.append(Token(kind, m.group(), line))
    return out


class Arg:
    def __init__(self, toks, names):
        self.toks = toks
        self.value = None
        self.literal = None
        if len(toks) == 1 and toks[0].kind == "string":
            self.value, self.literal = toks[0].value, toks[0]
        elif len(toks) == 1 and toks[0].kind == "ident" and toks[0].text in names:
            self.value = names[toks[0].text]

    def consume(self):
        if self.literal is not None:
            self.literal.consumed = True

    def __iter__(self):
        return iter(self.toks)


def arguments(toks, open_index):
    """The top-level arguments of the call whose "(" is toks[open_index], and the index of
    its ")"."""
    depth, args, current = 0, [], []
    for i in range(open_index, len(toks)):
        t = toks[i].text
        if t in "([{":
            depth += 1
            if depth == 1:
                continue
        elif t in ")]}":
            depth -= 1
            if depth == 0:
                if current or args:
                    args.append(current)
                return args, i
        elif t == "," and depth == 1:
            args.append(current)
            current = []
            continue
        current.append(toks[i])
    raise CannotTell("unbalanced parentheses")


def declared_steps(path, toks):
    """Names a gateway header declares in namespace gateway: functions, types, constants."""
    names, faults = set(), []
    i, n = 0, len(toks)
    inside = False
    while i < n:
        t = toks[i]
        if not inside:
            if t.text == "namespace" and i + 2 < n and toks[i + 1].text == "gateway" and toks[i + 2].text == "{":
                inside = True
                i += 3
            else:
                i += 1
            continue
        if t.text == "}":  # end of namespace gateway
            inside = False
            i += 1
            continue
        if t.kind == "directive":
            i += 1
            continue
        # One declaration: up to ";" or a body "{...}" at namespace level.
        start = i
        while i < n and toks[i].text not in (";", "{"):
            i += 1
        decl = [x.text for x in toks[start:i]]
        if i < n and toks[i].text == "{":
            depth = 0
            while i < n:
                depth += {"{": 1, "}": -1}.get(toks[i].text, 0)
                i += 1
                if depth == 0:
                    break
            if i < n and toks[i].text == ";":
                i += 1
        else:
            i += 1
        name = None
        for keyword in ("struct", "class", "enum"):
            if keyword in decl:
                rest = [x for x in decl[decl.index(keyword) + 1:] if x != "class"]
                name = rest[0] if rest else None
                break
        else:
            if "(" in decl:
                name = decl[decl.index("(") - 1]
            elif "=" in decl:
                name = decl[decl.index("=") - 1]
        if name is None or not re.fullmatch(r"[A-Za-z_]\w*", name):
            faults.append("%s: cannot read the declaration %s" % (path, " ".join(decl)))
        else:
            names.add(name)
    return names, faults


# ---- plug-ins ----------------------------------------------------------------------------

def plugin_messages(path, toks):
    """The messages the plug-in's source can give, in source order, and the faults found."""
    faults, messages = [], []
    where = lambda t: "%s:%d" % (path, t.line)
    names, assigned = {}, {}
    for i, t in enumerate(toks):
        # const long long signals = signals_per_column(shape);
        if t.kind == "ident" and i + 3 < len(toks) and toks[i + 1].text == "=" and toks[i + 2].kind == "ident" \
                and toks[i + 3].text == "(":
            assigned[t.text] = toks[i + 2].text
        if t.kind == "string" and i >= 1 and toks[i - 1].text == "extern":
            t.consumed = True  # extern "C"
        if t.kind == "directive":
            m = re.match(r'\s*#\s*include\s*"(host/[^"]+)"', t.text)
            if m and m.group(1) not in GATEWAY_HEADERS:
                faults.append("%s: includes %s, whose messages the help check does not know" % (where(t), m.group(1)))
        # const char* const name = "CircDecompose";
        if t.kind == "string" and i >= 2 and toks[i - 1].text == "=" and toks[i - 2].kind == "ident" \
                and i + 1 < len(toks) and toks[i + 1].text == ";":
            names[toks[i - 2].text] = t.value
            t.consumed = True
    for i, t in enumerate(toks):
        if t.kind != "ident":
            continue
        if t.text.startswith(("mexErr", "mexWarn")):
            faults.append("%s: calls %s directly; use a gateway step the help check knows" % (where(t), t.text))
            continue
        qualified = i >= 2 and toks[i - 1].text == "::" and toks[i - 2].text == "gateway"
        if qualified and t.text not in STEPS and t.text not in SILENT:
            faults.append("%s: uses gateway::%s, which the help check's table does not know" % (where(t), t.text))
            continue
        if t.text not in STEPS:
            continue
        if i >= 1 and toks[i - 1].text in ("::", ".", "->") and not qualified:
            continue  # some other namespace's or object's name
        if i + 1 >= len(toks) or toks[i + 1].text != "(":
            faults.append("%s: %s is used without a call the help check can read" % (where(t), t.text))
            continue
        try:
            raw, _ = arguments(toks, i + 1)
            call = Call(t.text, [Arg(a, names) for a in raw], t.line, assigned)
            messages.extend(STEPS[t.text](call))
        except CannotTell as e:
            faults.append("%s: cannot tell the message of this %s call: %s" % (where(t), t.text, e))
    for t in toks:
        if t.kind == "string" and not t.consumed:
            faults.append("%s: the string %s is no argument the help check reads (a message given "
                          "some other way?)" % (where(t), t.text))
    unique = []
    for m in messages:
        if m not in unique:
            unique.append(m)
    return unique, faults


def help_text(path):
    """The first comment block of a help file as one line."""
    lines = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            if not line.lstrip().startswith("%"):
                break
            lines.append(re.sub(r"^\s*%+\s*", "", line.rstrip()))
    return " ".join(lines)


def message_shaped(text):
    return re.match(r"(In \w+: |\w+ requires )", text) is not None


def check_gateway(src):
    faults, declared = [], set()
    known = {v[0] for v in TEXTS.values()} | set(NON_MESSAGES)
    seen = set()
    for rel in GATEWAY_SOURCES:
        path = os.path.join(src, rel)
        if not os.path.isfile(path):
            faults.append("%s is missing" % rel)
            continue
        with open(path, encoding="utf-8") as f:
            toks = tokens_of(f.read())
        for t in toks:
            if t.kind == "string":
                seen.add(t.value)
                if t.value not in known:
                    faults.append('%s:%d: the string "%s" is neither a known message text nor listed as a '
                                  "non-message in tests/help_messages.py" % (rel, t.line, t.value))
        if rel in GATEWAY_HEADERS:
            names, bad = declared_steps(rel, toks)
            faults += bad
            declared |= names
            for name in sorted(names - set(STEPS) - SILENT):
                faults.append("%s declares %s, which the help check's table does not know: say which "
                              "messages it gives" % (rel, name))
    for name in sorted((set(STEPS) | SILENT) - declared):
        faults.append("the help check's table knows %s, which no gateway header declares" % name)
    for text in sorted(known - seen):
        faults.append('the help check lists "%s", which the gateway sources no longer have' % text)
    for key, (text, template) in TEXTS.items():
        pattern = text.replace("%s", "{P}", 1).replace("%s", "{W}", 1)
        if pattern not in template:
            faults.append('the help check turns "%s" into "%s", which does not contain it' % (text, template))
    return faults


def main(argv):
    if len(argv) < 2:
        print(__doc__.strip())
        return 2
    src, listing = argv[1], "--list" in argv[2:]
    faults = check_gateway(src)
    plugins = sorted(f[:-4] for f in os.listdir(os.path.join(src, "plugins")) if f.endswith(".cpp"))
    for name in plugins:
        rel = "plugins/%s.cpp" % name
        with open(os.path.join(src, rel), encoding="utf-8") as f:
            messages, bad = plugin_messages(rel, tokens_of(f.read()))
        faults += bad
        if listing:
            print(name)
            for m in messages:
                print('    "%s"' % m)
            continue
        help_path = os.path.join(src, "help", name + ".m")
        if not os.path.isfile(help_path):
            continue  # help_check.sh reports the missing file
        text = help_text(help_path)
        for m in messages:
            if '"%s"' % m not in text:
                faults.append('%s.m does not list the message "%s"' % (name, m))
        for quoted in re.findall(r'"([^"]*)"', text):
            if message_shaped(quoted) and quoted not in messages:
                faults.append('%s.m lists "%s", a message %s never gives' % (name, quoted, name))
        if not re.search(r"real double", text, re.I):
            faults.append("%s.m does not say that inputs are real double matrices" % name)
    for f in faults:
        print(f)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
