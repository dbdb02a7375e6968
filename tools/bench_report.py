#!/usr/bin/env python3
"""Writes docs/performance.md's figures from one run of `./dev bench`.

Reads the run's reports (build/bench/bench_*.json, one per benchmark program) and the machine's
description and load (build/bench/machine.txt), and prints Markdown: per program, per benchmark,
the median of the repetitions of every counter the benchmark reports, with the least and the
greatest of them. Nothing is computed here but medians, least and greatest: each ratio is the
benchmark's own, from its rounds beside its reference.

    tools/bench_report.py [build/bench] > docs/performance.md
"""

import glob
import json
import os
import statistics
import sys

# What Google Benchmark writes for every run; everything else in a run is the benchmark's own.
STANDARD = {
    "name", "family_index", "per_family_instance_index", "run_name", "run_type", "repetitions",
    "repetition_index", "threads", "iterations", "real_time", "cpu_time", "time_unit", "label",
    "error_occurred", "error_message", "aggregate_name", "aggregate_unit", "skipped", "skip_message",
}

INTRODUCTION = """# Performance

Every figure below comes from one run of `./dev bench` (Release build, each benchmark program run
in turn) on the machine described under it, written by `tools/bench_report.py` from the run's
reports. Each benchmark ran the stated number of repetitions; a figure is the median of the
repetitions with the least and greatest in brackets. The machine may be shared with other work
while the run is pinned to some of its cores: its load before and after the run (the load averages
over 1, 5 and 15 minutes, of all its cores) is given with it.

Most benchmarks report their figure as a ratio to a plain reference computed in the same program
on the same data, timed round by round beside the work (`bench/BenchRatio.h`): `ratio_to_...` is
the measured work's fastest round over the reference's (2 means twice as slow), `ms` and
`reference_ms` the two fastest rounds in milliseconds. A reference shorter than 10 us, and a
measured side as short whose work leaves the state as it found it, is run again and again within
its round and one call's share kept; a few measured sides of 2 to 10 us that change what the next
call meets (a list sorted again, a tick of a chase, a rest) run once a round. Work that no plain program
does alike (a save, a load, a screen's frame) is given as a share of the game's 33 ms frame instead
(`share_of_33ms_frame`, `frame_share`), with no ratio. What each benchmark times, against what,
and what it checks once that it did, is told at the top of its source file in `bench/`. `time` is
Google Benchmark's own time per iteration.

A few references are yardsticks, not a plain form of the work: a fixed piece of work of the same
size that says how fast the machine was in that run. They are copying the same output bytes with
`memcpy` (`ratio_to_memcpy` of bench_area_files' load and save and of bench_images,
`speed_vs_memcpy` of bench_palette), summing an array of as many numbers (`ratio_to_array_sum` of
bench_objects, `SumOfInts` in `bench/BenchRatio.h`; bench_variables' day of the clock), and the
same frame's clear and flush alone (`ratio_to_empty_frame` of bench_ambient's fog). A ratio to a
yardstick follows the work from run to run; it does not say what a plain program doing the same
work would cost. Work that no plain program does alike, and work as short as a call or a look-up,
carries no ratio: its figure is its own time.

A benchmark that does not find the work done (its check) stops the run with an error: such a
benchmark has no figures below, and the run fails. The test suite runs every benchmark once for
its check (label `bench`, `docs/development.md`). What building and running the test suite costs
is in `docs/suite-cost.md`.
"""


def number(value):
    if float(value).is_integer() and abs(value) < 1e15:
        return f"{int(value):,}"
    magnitude = abs(value)
    if magnitude >= 1000:
        return f"{value:,.0f}"
    if magnitude >= 100:
        return f"{value:.0f}"
    if magnitude >= 10:
        return f"{value:.1f}"
    if magnitude >= 0.01:
        return f"{value:.3g}"
    return f"{value:.2e}"


def spread(values):
    median = statistics.median(values)
    if len(values) == 1 or min(values) == max(values):
        return number(median)
    return f"{number(median)} ({number(min(values))} to {number(max(values))})"


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "build/bench"
    out = [INTRODUCTION]
    machine = os.path.join(folder, "machine.txt")
    out.append("## The run\n")
    if os.path.exists(machine):
        with open(machine, encoding="utf-8") as lines:
            for line in lines:
                if line.strip():
                    out.append(f"- {line.strip()}")
    out.append("")
    reports = sorted(glob.glob(os.path.join(folder, "bench_*.json")))
    for report in reports:
        with open(report, encoding="utf-8") as text:
            try:
                data = json.load(text)
            except json.JSONDecodeError:
                continue
        context = data.get("context", {})
        runs = {}
        order = []
        for run in data.get("benchmarks", []):
            if run.get("run_type") == "aggregate":
                continue
            name = run.get("run_name", run.get("name"))
            if name not in runs:
                runs[name] = []
                order.append(name)
            runs[name].append(run)
        if not order:
            continue
        program = os.path.splitext(os.path.basename(report))[0]
        out.append(f"## {program}\n")
        if "date" in context:
            out.append(f"Run at {context['date']}.\n")
        out.append("| benchmark | time | figures |")
        out.append("|---|---|---|")
        for name in order:
            repetitions = runs[name]
            failed = [run for run in repetitions if run.get("error_occurred")]
            if failed:
                message = failed[0].get("error_message", "").replace("|", "/")
                out.append(f"| `{name}` | - | stopped: {message} |")
                continue
            unit = repetitions[0].get("time_unit", "ns")
            time = spread([run["real_time"] for run in repetitions]) + " " + unit
            counters = []
            keys = [key for key in repetitions[0] if key not in STANDARD]
            for key in keys:
                values = [run[key] for run in repetitions if isinstance(run.get(key), (int, float))]
                if values:
                    counters.append(f"{key} {spread(values)}")
            label = repetitions[0].get("label", "")
            if label:
                counters.append(f"({label})".replace("|", "/"))
            out.append(f"| `{name}` | {time} | {'; '.join(counters)} |")
        out.append("")
    print("\n".join(out))


if __name__ == "__main__":
    main()
