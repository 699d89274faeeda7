// The studio's server as a user meets it: a busy port is one line that says what to do, and the
// site is all it serves: no folder listings, no files through links out of it, a NUL in the
// path refused, and no traceback for any of it.
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import { scratchDir, serveScript } from './studio_fixtures.mjs';

const dir = scratchDir();
const siteDir = path.join(dir, 'site');
fs.mkdirSync(path.join(siteDir, 'vendor'), { recursive: true });
fs.writeFileSync(path.join(siteDir, 'index.html'), '<!doctype html><title>t</title>');
fs.writeFileSync(path.join(siteDir, 'vendor', 'lib.js'), '// lib');
fs.writeFileSync(path.join(dir, 'secret.txt'), 'not for the browser');
fs.symlinkSync(path.join(dir, 'secret.txt'), path.join(siteDir, 'secret.txt'));

// Raw HTTP, so that a path reaches the server exactly as written.
function get(port, target) {
  return new Promise((resolve, reject) => {
    const socket = net.connect(port, '127.0.0.1', () =>
      socket.write(`GET ${target} HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n`),
    );
    let text = '';
    socket.setEncoding('latin1');
    socket.on('data', (chunk) => (text += chunk));
    socket.on('end', () => resolve({ status: Number(text.split(' ')[1]), text }));
    socket.on('error', reject);
  });
}

describe("the studio's server", () => {
  let server;
  let port;
  let stderr = '';

  before(async () => {
    server = spawn('python3', [serveScript, siteDir, '--port', '0'], {
      stdio: ['ignore', 'pipe', 'pipe'],
    });
    server.stderr.on('data', (chunk) => (stderr += chunk));
    port = await new Promise((resolve, reject) => {
      server.on('error', reject);
      server.stdout.once('data', (line) => resolve(Number(String(line).match(/:(\d+)\//)[1])));
    });
  });

  after(() => {
    server?.kill();
    fs.rmSync(dir, { recursive: true, force: true });
  });

  test('serves the site and nothing else, without a traceback', async () => {
    for (const [target, status] of [
      ['/', 200],
      ['/vendor/lib.js', 200],
      ['/vendor/', 404],
      ['/secret.txt', 404],
      ['/%00', 400],
      ['/vendor/%00lib.js', 400],
    ]) {
      const answer = await get(port, target);
      assert.equal(answer.status, status, target);
      assert.doesNotMatch(answer.text, /not for the browser|Directory listing/, target);
      if (status === 200) assert.match(answer.text, /Cross-Origin-Embedder-Policy: require-corp/);
    }
    assert.equal(stderr, '');
  });

  test('a busy port is one line naming it and how to choose another', async () => {
    const holder = net.createServer();
    await new Promise((resolve) => holder.listen(0, '127.0.0.1', resolve));
    const busy = holder.address().port;
    try {
      const run = spawnSync('python3', [serveScript, siteDir, '--port', String(busy)], {
        encoding: 'utf8',
      });
      assert.notEqual(run.status, 0);
      assert.equal(
        run.stderr,
        `veldot studio: port ${busy} is in use; give another, as in: scripts/studio ${busy + 1}\n`,
      );
    } finally {
      holder.close();
    }
  });
});
