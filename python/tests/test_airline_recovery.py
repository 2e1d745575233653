"""airline_recovery against the programs it stands in for: every end-to-end fixture evaluated in
process equals the checker's output and the audit's JSON, rows equal files, errors raise, and
threads sharing one instance agree."""

import json
import os
import re
import subprocess
import threading
from pathlib import Path

import pytest

import airline_recovery as ar

CHECKER = os.environ["CHECKER_PATH"]
AUDIT = os.environ["AUDIT_PATH"]
E2E = Path(os.environ["TEST_DATA_DIR"]) / "e2e"
EXAMPLES = Path(os.environ["EXAMPLES_DIR"])
FIXTURES = sorted(p.name for p in E2E.iterdir() if p.is_dir())


def argument_of(folder):
    """The data directory a fixture runs the checker on, from its folder."""
    arguments = folder / "arguments"
    return arguments.read_text().splitlines()[0] if arguments.exists() else "."


def run(program, *arguments):
    return subprocess.run([program, *arguments], capture_output=True, text=True)


def evaluate_or_error(directory):
    """The report, or the InputError that ended the run."""
    try:
        return ar.Instance(directory).evaluate(directory)
    except ar.InputError as error:
        return error


def words_of(path):
    """The file's rows as the readers split them: words between blanks, tabs and line ends."""
    return [[w for w in re.split(r"[ \t\v\f\r]+", line) if w] for line in Path(path).read_text().split("\n")]


@pytest.mark.parametrize("fixture", FIXTURES)
def test_fixture_equals_checker(fixture, monkeypatch):
    folder = E2E / fixture
    monkeypatch.chdir(folder)
    directory = argument_of(folder)
    checker = run(CHECKER, directory)
    result = evaluate_or_error(directory)
    if checker.returncode == 0:
        assert not isinstance(result, Exception), result
        assert result.diagnostics + result.lines == checker.stdout.splitlines()
        assert result.warnings == checker.stderr.splitlines()
    else:
        assert isinstance(result, ar.InputError) and isinstance(result, ValueError)
        assert checker.stderr.splitlines() == [str(result)] or checker.stderr.splitlines() == ["checker: " + str(result)]


@pytest.mark.parametrize("fixture", FIXTURES)
def test_fixture_equals_audit(fixture, monkeypatch):
    """The audit as a dict equals the audit program's JSON, amounts bit for bit."""
    folder = E2E / fixture
    monkeypatch.chdir(folder)
    directory = argument_of(folder)
    audit = run(AUDIT, "--json", "--min-connection", "45", directory)
    if audit.stdout == "":
        with pytest.raises(ar.InputError):
            ar.Instance(directory).audit(directory, min_connection=45)
        return
    document = ar.Instance(directory).audit(directory, min_connection=45)
    assert document == json.loads(audit.stdout)
    # The checker's amounts are the audit's, exact doubles (the JSON holds the shortest text that
    # reads back as the same value).
    report = ar.Instance(directory).evaluate(directory)
    costs = document["costs"]
    names = ["delay", "outboundCancellation", "inboundCancellation", "downgrading", "cancellationCompensation",
             "delayCompensation", "operatingCostDecrease", "operatingCostIncrease", "locationPenalty", "total"]
    assert list(report.as_dict().values()) == [costs[name] for name in names]
    # The document lists the itineraries that are cancelled, delayed or add an amount.
    with_amount = [entry for entry in report.itineraries
                   if entry["cancelled"] or any(value != 0 for value in list(entry.values())[3:10])]
    assert [list(entry.values())[1:] for entry in with_amount] == \
        [list(entry.values())[1:] for entry in document["itineraries"]]


def solution_files_present(fixture):
    folder = E2E / fixture / argument_of(E2E / fixture)
    return (folder / "sol_rotations.csv").is_file() and (folder / "sol_itineraries.csv").is_file()


@pytest.mark.parametrize("fixture", [f for f in FIXTURES if solution_files_present(f)] + ["../../../examples"])
def test_rows_equal_files(fixture):
    directory = str(E2E / fixture / argument_of(E2E / fixture))
    instance = ar.Instance(directory)
    from_files = instance.evaluate(directory)
    from_rows = instance.evaluate(rotations=words_of(directory + "/sol_rotations.csv"),
                                  itineraries=words_of(directory + "/sol_itineraries.csv"))
    assert from_rows.as_dict() == from_files.as_dict()
    assert from_rows.itineraries == from_files.itineraries
    assert from_rows.diagnostics == from_files.diagnostics
    # Warnings about the solution files name them without a directory; the unopened-files line
    # suggests auditing instance and solution apart.
    assert from_rows.warnings == [
        w.replace(directory + "/sol_", "sol_").replace("audit " + directory + ")", "audit --instance DIR --solution DIR)")
        for w in from_files.warnings]


ROTATIONS = words_of(EXAMPLES / "sol_rotations.csv")
ITINERARIES = words_of(EXAMPLES / "sol_itineraries.csv")


def replaced(rows, row, word, text):
    rows = [list(r) for r in rows]
    rows[row][word] = text
    return rows


@pytest.mark.parametrize("rotations, itineraries, message", [
    (replaced(ROTATIONS, 1, 3, "1x:30"), ITINERARIES, r'^sol_rotations\.csv:2: invalid time "1x:30"'),
    (ROTATIONS[:2] + [ROTATIONS[2][:5]] + ROTATIONS[3:], ITINERARIES, r"^sol_rotations\.csv:3: incomplete record"),
    (ROTATIONS, replaced(ITINERARIES, 0, 5, "31/02/08"), r'^sol_itineraries\.csv:1: invalid date "31/02/08"'),
])
def test_input_errors_raise_naming_file_and_line(rotations, itineraries, message):
    instance = ar.Instance(str(EXAMPLES))
    with pytest.raises(ar.InputError, match=message):
        instance.evaluate(rotations=rotations, itineraries=itineraries)
    with pytest.raises(ar.InputError, match=message):
        instance.audit(rotations=rotations, itineraries=itineraries)


def test_rows_as_lines_and_numbers_read_as_words():
    instance = ar.Instance(str(EXAMPLES))
    expected = instance.evaluate(str(EXAMPLES)).as_dict()
    as_lines = [" ".join(row) for row in ROTATIONS]
    numbers = [[int(w) if w.isdigit() else w for w in row] for row in ITINERARIES]
    assert instance.evaluate(rotations=as_lines, itineraries=numbers).as_dict() == expected


@pytest.mark.parametrize("call, error", [
    (lambda i: i.evaluate(), TypeError),
    (lambda i: i.evaluate(rotations=ROTATIONS), TypeError),
    (lambda i: i.evaluate(str(EXAMPLES), rotations=ROTATIONS, itineraries=ITINERARIES), TypeError),
    (lambda i: i.evaluate(rotations="1 A B", itineraries=ITINERARIES), TypeError),
    (lambda i: i.evaluate(rotations=[["1", None]], itineraries=ITINERARIES), TypeError),
    (lambda i: i.evaluate(rotations=[["1\n2"]], itineraries=ITINERARIES), ValueError),
    (lambda i: i.evaluate("/no/such/directory"), ar.InputError),
    (lambda i: i.audit(str(EXAMPLES), ignore=["no.such-rule"]), ValueError),
    (lambda i: i.audit(str(EXAMPLES), min_connection=50, max_connection=40), ValueError),
])
def test_misuse_raises(call, error):
    with pytest.raises(error):
        call(ar.Instance(str(EXAMPLES)))


def test_missing_instance_directory_raises():
    with pytest.raises(ar.InputError, match="^data directory not found: /no/such/directory$"):
        ar.Instance("/no/such/directory")


def test_threads_on_one_instance_agree():
    """Two solutions evaluated from eight threads at once on one instance: each equals its own
    evaluation alone, so no evaluation changes the instance another reads."""
    instance = ar.Instance(str(EXAMPLES))
    all_cancelled = [row[:7] + ["cancelled"] for row in ROTATIONS]
    solutions = [dict(rotations=ROTATIONS, itineraries=ITINERARIES),
                 dict(rotations=all_cancelled, itineraries=ITINERARIES)]
    alone = [instance.evaluate(**s) for s in solutions]
    assert alone[0].as_dict() != alone[1].as_dict()
    expected = [(r.as_dict(), r.diagnostics, r.itineraries) for r in alone]
    failures = []

    def work(k):
        for n in range(20):
            s = (k + n) % 2
            r = instance.evaluate(**solutions[s])
            if (r.as_dict(), r.diagnostics, r.itineraries) != expected[s]:
                failures.append((k, n))

    threads = [threading.Thread(target=work, args=(k,)) for k in range(8)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert failures == []


def test_report_reads_as_the_checker_prints():
    report = ar.Instance(str(EXAMPLES)).evaluate(str(EXAMPLES))
    assert str(report) == "\n".join(report.lines) + "\n"
    assert report.lines[-1] == "Total Cost: 81580.25"
    assert report.total == report.as_dict()["total"] == 81580.25
    assert (report.alpha, report.beta, report.gamma) == (1.0, 0.75, 0.5)
    assert report.unopened == []
