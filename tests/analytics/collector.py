#!/usr/bin/env python3
"""A stand-in for the analytics service, for tests: it listens on 127.0.0.1 on a free port and
answers as the service's Measurement Protocol does (2xx with an empty body on /mp/collect, the
validation answer with its "validationMessages" on /debug/mp/collect). Every batch is checked by
the protocol's rules (at most 25 events, event and parameter names, lengths, reserved names) and
by the game's privacy rules (nothing but a random client id, no user id or user properties), and
recorded. It can be told to be down, to answer 500 for a number of batches, or to hang.

As a program: `collector.py --port-file FILE --record FILE` runs until killed; a POST of
{"mode": "ok"|"fail"|"hang"|"take-hang", "count": N} to /control changes how it answers."""

import argparse
import json
import re
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

MAX_EVENTS = 25
MAX_PARAMS = 25
MAX_NAME = 40
MAX_TEXT = 100
NAME = re.compile(r'^[A-Za-z][A-Za-z0-9_]*$')
RESERVED_EVENTS = {
    'ad_activeview', 'ad_click', 'ad_exposure', 'ad_impression', 'ad_query', 'ad_reward', 'adunit_exposure',
    'app_background', 'app_clear_data', 'app_exception', 'app_remove', 'app_store_refund',
    'app_store_subscription_cancel', 'app_store_subscription_convert', 'app_store_subscription_renew',
    'app_update', 'app_upgrade', 'dynamic_link_app_open', 'dynamic_link_app_update', 'dynamic_link_first_open',
    'error', 'firebase_campaign', 'firebase_in_app_message_action', 'firebase_in_app_message_dismiss',
    'firebase_in_app_message_impression', 'first_open', 'first_visit', 'in_app_purchase', 'notification_dismiss',
    'notification_foreground', 'notification_open', 'notification_receive', 'os_update', 'session_start',
    'session_start_with_rollout', 'user_engagement'}
RESERVED_PREFIXES = ('google_', 'ga_', 'firebase_')
# What the game may send at the top of a request: a random id, the ads flag and the events.
ALLOWED_TOP = {'client_id', 'non_personalized_ads', 'events'}


def problems(query, body):
    """The validation messages of one request, as the service's debug answer has them."""
    out = []

    def bad(path, code, text):
        out.append({'fieldPath': path, 'description': text, 'validationCode': code})

    for key in ('measurement_id', 'api_secret'):
        if not query.get(key):
            bad(key, 'VALUE_REQUIRED', key + ' is missing from the address')
    try:
        data = json.loads(body)
    except ValueError as e:
        bad('', 'VALUE_INVALID', 'the body is not JSON: %s' % e)
        return out
    if not isinstance(data, dict):
        bad('', 'VALUE_INVALID', 'the body is not an object')
        return out
    for key in data:
        if key not in ALLOWED_TOP:
            bad(key, 'VALUE_INVALID', 'the game sends no ' + key)
    cid = data.get('client_id')
    if not isinstance(cid, str) or not re.fullmatch(r'[0-9a-f]{32}', cid):
        bad('client_id', 'VALUE_INVALID', 'client_id must be the random id of a consent')
    if data.get('non_personalized_ads') is not True:
        bad('non_personalized_ads', 'VALUE_INVALID', 'non_personalized_ads must be true')
    events = data.get('events')
    if not isinstance(events, list) or not events:
        bad('events', 'VALUE_REQUIRED', 'a request carries at least one event')
        return out
    if len(events) > MAX_EVENTS:
        bad('events', 'VALUE_INVALID', 'at most %d events a request, got %d' % (MAX_EVENTS, len(events)))
    for i, e in enumerate(events):
        path = 'events[%d]' % i
        if not isinstance(e, dict) or set(e) - {'name', 'params'}:
            bad(path, 'VALUE_INVALID', 'an event has a name and params only')
            continue
        name = e.get('name')
        if not isinstance(name, str) or not NAME.match(name) or len(name) > MAX_NAME:
            bad(path + '.name', 'NAME_INVALID', 'event name %r breaks the naming rules' % (name,))
        elif name in RESERVED_EVENTS or name.startswith(RESERVED_PREFIXES):
            bad(path + '.name', 'NAME_RESERVED', 'event name %r is reserved' % name)
        params = e.get('params', {})
        if not isinstance(params, dict):
            bad(path + '.params', 'VALUE_INVALID', 'params is not an object')
            continue
        if len(params) > MAX_PARAMS:
            bad(path + '.params', 'VALUE_INVALID', 'at most %d parameters' % MAX_PARAMS)
        for k, v in params.items():
            ppath = path + '.params.' + k
            if not NAME.match(k) or len(k) > MAX_NAME:
                bad(ppath, 'NAME_INVALID', 'parameter name %r breaks the naming rules' % k)
            elif k.startswith(RESERVED_PREFIXES):
                bad(ppath, 'NAME_RESERVED', 'parameter name %r is reserved' % k)
            if isinstance(v, str):
                if len(v) > MAX_TEXT:
                    bad(ppath, 'VALUE_INVALID', 'a text value has at most %d characters' % MAX_TEXT)
            elif isinstance(v, bool) or not isinstance(v, (int, float)):
                bad(ppath, 'VALUE_INVALID', 'a value is a text or a number')
        if name == 'screen_view' and not isinstance(params.get('screen_name'), str):
            bad(path + '.params.screen_name', 'VALUE_REQUIRED', 'a screen view names its screen')
    return out


class Collector:
    """The collector, in a thread of the caller's process (start()), or as a program (main)."""

    def __init__(self, port=0, record=None):
        self.lock = threading.Lock()
        self.batches = []     # every request answered 2xx on /mp/collect: {'body', 'problems', 'time', 'bytes'}
        self.requests = 0     # every batch that arrived at /mp/collect (also those answered 500 or left hanging)
        self.bytes = 0
        self.wire_bytes = 0
        self.mode = 'ok'
        self.count = 0        # how many more requests get `mode` (0: for ever)
        self.hang_seconds = 30
        self.record = record
        self.server = None
        self.port = port
        self.released = threading.Event()

    def set_mode(self, mode, count=0, hang_seconds=30):
        with self.lock:
            self.mode, self.count, self.hang_seconds = mode, count, hang_seconds
            if mode != 'hang':
                self.released.set()
            else:
                self.released.clear()

    def _take_mode(self):
        with self.lock:
            mode = self.mode
            if self.count > 0:
                self.count -= 1
                if self.count == 0:
                    self.mode = 'ok'
            return mode, self.hang_seconds

    def events(self):
        with self.lock:
            return [e for b in self.batches for e in json.loads(b['body'])['events']]

    def all_problems(self):
        with self.lock:
            return [p for b in self.batches for p in b['problems']]

    def handler(self):
        collector = self

        class Handler(BaseHTTPRequestHandler):
            protocol_version = 'HTTP/1.1'

            def log_message(self, *args):
                pass

            def do_POST(self):
                url = urllib.parse.urlsplit(self.path)
                query = dict(urllib.parse.parse_qsl(url.query))
                size = int(self.headers.get('Content-Length') or 0)
                body = self.rfile.read(size).decode('utf-8', 'replace')
                if url.path == '/control':
                    order = json.loads(body)
                    collector.set_mode(order.get('mode', 'ok'), order.get('count', 0), order.get('hang', 30))
                    return self.answer(200, b'{}')
                if url.path not in ('/mp/collect', '/debug/mp/collect'):
                    return self.answer(404, b'')
                if url.path == '/mp/collect':
                    with collector.lock:
                        collector.requests += 1
                        collector.bytes += size
                        # The whole request as it came: its line, its headers and its body.
                        collector.wire_bytes += len(self.requestline) + 2 + len(str(self.headers)) + 2 + size
                mode, hang = collector._take_mode()
                if mode == 'take-hang':
                    # The batch arrives whole, and the answer never comes back (a kill, a lost link).
                    entry = {'body': body, 'problems': problems(query, body), 'time': time.time(), 'bytes': size}
                    with collector.lock:
                        collector.batches.append(entry)
                    mode = 'hang'
                if mode == 'hang':
                    collector.released.wait(hang)
                    return  # the connection is dropped without an answer
                if mode == 'fail':
                    return self.answer(500, b'')
                found = problems(query, body)
                if url.path == '/debug/mp/collect':
                    return self.answer(200, json.dumps({'validationMessages': found}).encode(), 'application/json')
                # A page's fetch comes in "cors" mode, its beacon in "no-cors".
                entry = {'body': body, 'problems': found, 'time': time.time(), 'bytes': size,
                         'mode': self.headers.get('Sec-Fetch-Mode', '')}
                with collector.lock:
                    collector.batches.append(entry)
                    if collector.record:
                        with open(collector.record, 'a') as f:
                            f.write(json.dumps(entry) + '\n')
                # The service answers a batch it took with no content.
                self.answer(204, b'')

            def answer(self, status, data, kind='text/plain'):
                self.send_response(status)
                self.send_header('Content-Type', kind)
                self.send_header('Content-Length', str(len(data)))
                self.send_header('Access-Control-Allow-Origin', '*')
                self.end_headers()
                if data:
                    self.wfile.write(data)

            def do_OPTIONS(self):
                # A page on another port asks first.
                self.send_response(204)
                self.send_header('Access-Control-Allow-Origin', '*')
                self.send_header('Access-Control-Allow-Methods', 'POST')
                self.send_header('Access-Control-Allow-Headers', 'Content-Type')
                self.send_header('Content-Length', '0')
                self.end_headers()

        return Handler

    def start(self):
        self.server = ThreadingHTTPServer(('127.0.0.1', self.port), self.handler())
        self.server.daemon_threads = True
        self.port = self.server.server_address[1]
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        return self

    def stop(self):
        if self.server:
            self.released.set()
            self.server.shutdown()
            self.server.server_close()
            self.server = None

    def url(self, path='/mp/collect'):
        return 'http://127.0.0.1:%d%s' % (self.port, path)


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument('--port', type=int, default=0)
    ap.add_argument('--port-file')
    ap.add_argument('--record')
    args = ap.parse_args()
    c = Collector(args.port, args.record).start()
    if args.port_file:
        with open(args.port_file, 'w') as f:
            f.write(str(c.port))
    print('collector on', c.url(), flush=True)
    try:
        while True:
            time.sleep(3600)
    except KeyboardInterrupt:
        c.stop()


if __name__ == '__main__':
    main()
