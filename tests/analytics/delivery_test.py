#!/usr/bin/env python3
"""The analytics delivery of the real game against the test collector (collector.py), one case a
run: both roads deliver exactly what their `expect analytics` lines count, each batch valid; and
the faults: the collector down at the start then up, answering 500 for a while, hanging, a kill
with a batch in flight, a withdrawal with a full store, consent never given.

    delivery_test.py --game build/quiltora --work DIR [--report FILE] CASE
"""

import argparse
import collections
import json
import os
import re
import shlex
import socket
import statistics
import subprocess
import sys
import time
import urllib.request

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from collector import Collector  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
SCENARIOS = os.path.join(HERE, '..', 'scenarios')


def fail(message):
    print('FAIL: ' + message)
    sys.exit(1)


def event_name(category):
    name = re.sub(r'[^a-z0-9]+', '_', category.lower()).strip('_')
    return name


def expected_hits(script):
    """What a script's `expect analytics` lines say reached the client, over all its runs: the last
    count of each screen and event in each run (a `restart` or a `kill` starts the next)."""
    runs, current = [], {}
    for raw in open(script):
        words = shlex.split(raw, comments=True)
        if not words:
            continue
        if words[0] in ('restart', 'kill'):
            runs.append(current)
            current = {}
        elif words[:2] == ['expect', 'analytics'] and words[2] in ('screen', 'event', 'total'):
            if words[2] == 'screen':
                current[('screen_view', words[3], None, None, None)] = int(words[4]) if len(words) > 4 else 1
            elif words[2] == 'event':
                key = (event_name(words[3]), None, words[4], words[5], int(words[6]))
                current[key] = int(words[7]) if len(words) > 7 else 1
            else:
                current['total'] = int(words[3])
    runs.append(current)
    out = collections.Counter()
    for run in runs:
        total = run.pop('total', None)
        if total is not None and total != sum(run.values()):
            fail('%s: the expect analytics lines of a run do not add up to its total' % script)
        out.update(run)
    return out


def key_of(event):
    p = event.get('params', {})
    if event['name'] == 'screen_view':
        return ('screen_view', p.get('screen_name'), None, None, None)
    return (event['name'], None, p.get('action'), p.get('label'), p.get('event_value'))


def free_port():
    s = socket.socket()
    s.bind(('127.0.0.1', 0))
    port = s.getsockname()[1]
    s.close()
    return port


class Game:
    def __init__(self, args, name):
        self.args = args
        self.prefs = os.path.join(args.work, name, 'prefs')
        os.makedirs(os.path.dirname(self.prefs), exist_ok=True)
        subprocess.run(['rm', '-rf', self.prefs])

    def play(self, script, collector_url, extra=(), timeout=120):
        env = dict(os.environ, SDL_VIDEODRIVER='dummy', SDL_AUDIODRIVER='dummy')
        cmd = [self.args.game, '--headless', '--script', script, '--prefs-dir', self.prefs,
               '--analytics-collector', collector_url] + list(extra)
        began = time.monotonic()
        r = subprocess.run(cmd, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                           timeout=timeout)
        took = time.monotonic() - began
        if r.returncode != 0:
            print(r.stdout)
            fail('%s ended with %d' % (os.path.basename(script), r.returncode))
        return took

    def log(self):
        with open(os.path.join(self.prefs, 'quiltora.log'), errors='replace') as f:
            return f.read()

    def store(self):
        return os.path.join(self.prefs, 'analytics-hits.jsonl')

    def client_id(self):
        return os.path.join(self.prefs, 'analytics-client-id')


def check_batches(c):
    problems = c.all_problems()
    if problems:
        fail('batches that break the protocol: %s' % problems[:5])
    for b in c.batches:
        n = len(json.loads(b['body'])['events'])
        if n > 25:
            fail('a batch of %d events' % n)
    # The service's validation answer for each batch: no messages.
    for b in c.batches[:3]:
        req = urllib.request.Request(c.url('/debug/mp/collect') + '?measurement_id=G-LOOPBACK&api_secret=loopback',
                                     data=b['body'].encode(), headers={'Content-Type': 'application/json'})
        answer = json.load(urllib.request.urlopen(req, timeout=5))
        if answer != {'validationMessages': []}:
            fail('the validation answer has messages: %s' % answer)


def same_hits(c, want, what):
    got = collections.Counter(key_of(e) for e in c.events())
    if got != want:
        fail('%s: the collector got %s, the game reported %s' % (what, dict(got), dict(want)))


def report(args, line):
    print(line)
    if args.report:
        with open(args.report, 'a') as f:
            f.write(line + '\n')


def case_roads(args):
    for road in ('garment_road', 'repair_road'):
        script = os.path.join(SCENARIOS, road + '.txt')
        c = Collector().start()
        try:
            Game(args, road).play(script, c.url())
            check_batches(c)
            same_hits(c, expected_hits(script), road)
            report(args, 'analytics %s: %d hits in %d requests, %d bytes of bodies (%d bytes with the '
                   'request lines and headers)' % (road, len(c.events()), c.requests, c.bytes, c.wire_bytes))
        finally:
            c.stop()


def case_down_then_up(args):
    port = free_port()
    url = 'http://127.0.0.1:%d/mp/collect' % port
    g = Game(args, 'down-then-up')
    play, later = os.path.join(HERE, 'play.txt'), os.path.join(HERE, 'later_run.txt')
    g.play(play, url)  # nothing listens
    if 'did not take a batch' not in g.log():
        fail('the first run did not try and fail')
    c = Collector(port).start()
    try:
        g.play(later, url)
        check_batches(c)
        same_hits(c, expected_hits(play) + expected_hits(later), 'down, then up')
    finally:
        c.stop()


def case_server_errors(args):
    c = Collector().start()
    c.set_mode('fail', 2)
    try:
        g = Game(args, 'server-errors')
        script = os.path.join(HERE, 'play.txt')
        # Two answers of 500, then the batch goes: the pauses are 1-2 s and 2-4 s.
        with open(os.path.join(args.work, 'play-long.txt'), 'w') as f:
            f.write(open(script).read() + 'realtime 7\n')
        g.play(f.name, c.url())
        if c.requests != 3:
            fail('%d requests for two 500 answers and a success' % c.requests)
        check_batches(c)
        same_hits(c, expected_hits(script), '500 for a while')
        if 'takes the hits again, after 2 failed tries' not in g.log():
            fail('the log does not say the hits were taken again')
    finally:
        c.stop()


def frame_median(log):
    found = re.findall(r'frame time: median ([0-9.]+) ms, 95th percentile ([0-9.]+) ms', log)
    return float(found[-1][0]), float(found[-1][1])


def case_hanging(args):
    script = os.path.join(HERE, 'play.txt')
    figures = {'hanging': [], 'none': []}
    waits = []
    for i in range(3):
        for kind in ('none', 'hanging'):
            c = None
            if kind == 'hanging':
                c = Collector().start()
                c.set_mode('hang', 0, 30)
                url = c.url()
            else:
                url = 'http://127.0.0.1:%d/mp/collect' % free_port()
            try:
                g = Game(args, 'hanging-%s-%d' % (kind, i))
                took = g.play(script, url, ['--draw-every', '1'])
                log = g.log()
                median, p95 = frame_median(log)
                figures[kind].append((median, p95, took))
                if kind == 'hanging':
                    waited = float(re.findall(r'the quit waited ([0-9.]+) s', log)[-1])
                    waits.append(waited)
                    if waited > 1.0:
                        fail('the quit waited %.2f s for a hanging collector' % waited)
                    if c.requests < 1:
                        fail('nothing reached the hanging collector')
            finally:
                if c:
                    c.stop()
    med = {k: statistics.median(m for m, _, _ in v) for k, v in figures.items()}
    p95 = {k: statistics.median(p for _, p, _ in v) for k, v in figures.items()}
    took = {k: statistics.median(t for _, _, t in v) for k, v in figures.items()}
    report(args, 'analytics frame times over 3 s of real-time play, medians of 3 runs: collector hanging '
           '%.2f ms (95th percentile %.2f ms), no collector %.2f ms (95th percentile %.2f ms); the quit waited '
           '%.2f s at most for the hanging collector; whole runs %.2f s against %.2f s' %
           (med['hanging'], p95['hanging'], med['none'], p95['none'], max(waits), took['hanging'], took['none']))
    # The 95th percentiles are reported; on a shared machine they follow its load more than the game.
    if med['hanging'] > med['none'] * 1.5 + 1.0:
        fail('frames are slower with the collector hanging')


def case_killed_in_flight(args):
    script = os.path.join(HERE, 'killed_in_flight.txt')
    c = Collector().start()
    c.set_mode('take-hang', 1)
    try:
        Game(args, 'killed').play(script, c.url())
        check_batches(c)
        want = expected_hits(script)
        got = collections.Counter(key_of(e) for e in c.events())
        missing = want - got
        if missing:
            fail('lost by the kill: %s' % dict(missing))
        extra = got - want
        first = collections.Counter(key_of(e) for e in json.loads(c.batches[0]['body'])['events'])
        if extra - first:
            fail('more than the batch in flight came twice: %s' % dict(extra))
        report(args, 'analytics kill with a batch in flight: %d hits came twice (the batch in flight)' %
               sum(extra.values()))
    finally:
        c.stop()


def case_withdrawal(args):
    g = Game(args, 'withdrawal')
    # An earlier run gave the consent and could send nothing for a long time: a full store.
    os.makedirs(g.prefs, exist_ok=True)
    with open(os.path.join(g.prefs, 'prefs.json'), 'w') as f:
        json.dump({'ADS_ENABLED': 1}, f)
    with open(g.client_id(), 'w') as f:
        f.write('0123456789abcdef0123456789abcdef\n')
    with open(g.store(), 'w') as f:
        for n in range(1, 3001):
            f.write(json.dumps({'n': n, 'e': {'name': 'screen_view', 'params': {'screen_name': 'S%d' % n}}}) + '\n')
    c = Collector().start()
    c.set_mode('hang', 0, 30)  # the first batch hangs: nothing else can go before the withdrawal
    try:
        g.play(os.path.join(HERE, 'withdrawal.txt'), c.url())
        if c.requests != 1:
            fail('%d requests, one expected before the withdrawal and none after' % c.requests)
        if os.path.exists(g.store()) or os.path.exists(g.client_id()):
            fail('the store or the client id outlived the withdrawal')
        if 'consent withdrawn; the hit store and the client id are erased' not in g.log():
            fail('the log does not tell of the withdrawal')
        c.set_mode('ok')
        g.play(os.path.join(HERE, 'no_consent.txt'), c.url())
        if c.requests != 1 or os.path.exists(g.store()):
            fail('something was sent or kept after the withdrawal')
    finally:
        c.stop()


def case_no_consent(args):
    c = Collector().start()
    try:
        g = Game(args, 'no-consent')
        g.play(os.path.join(HERE, 'no_consent.txt'), c.url())
        if c.requests:
            fail('%d requests without consent' % c.requests)
        if os.path.exists(g.store()) or os.path.exists(g.client_id()):
            fail('a store or a client id without consent')
    finally:
        c.stop()


CASES = {
    'roads': case_roads,
    'down_then_up': case_down_then_up,
    'server_errors': case_server_errors,
    'hanging': case_hanging,
    'killed_in_flight': case_killed_in_flight,
    'withdrawal': case_withdrawal,
    'no_consent': case_no_consent,
}


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument('--game', required=True)
    ap.add_argument('--work', required=True)
    ap.add_argument('--report')
    ap.add_argument('case', choices=sorted(CASES))
    args = ap.parse_args()
    args.work = os.path.join(os.path.abspath(args.work), args.case)
    os.makedirs(args.work, exist_ok=True)
    if args.report:
        os.makedirs(os.path.dirname(os.path.abspath(args.report)), exist_ok=True)
        if os.path.exists(args.report):
            os.remove(args.report)
    CASES[args.case](args)
    print('PASS: ' + args.case)


if __name__ == '__main__':
    main()
