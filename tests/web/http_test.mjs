// The browser's HTTP client (the browser's fetch behind engine::HttpClient), run in the browser by
// checks/http_check.js against routes of the test server: answers, error statuses, both kinds of
// form, the time-out, refused addresses, results handed back only in the frame loop's hook, and
// requests aborted when their client is torn down.
// Usage: node http_test.mjs WEB_BUILD_DIR
import { createServer } from 'node:http';

import { runTest, waitForConsole } from './browser.mjs';

const echo = (request, response) => {
  const parts = [];
  request.on('data', (p) => parts.push(p));
  request.on('end', () => {
    response.writeHead(200, { 'Content-Type': 'text/plain' });
    response.end(`${request.method} ${request.url}\n${request.headers['content-type'] || ''}\n${Buffer.concat(parts).toString('latin1')}`);
  });
};
// Answer after 3 s, and count the requests the browser gave up on before.
const abandoned = { slow: 0, hold: 0 };
const late = (name, seconds) => (request, response) => {
  const timer = setTimeout(() => response.writeHead(200).end('late'), seconds * 1000);
  response.on('close', () => {
    if (response.writableFinished) return;
    clearTimeout(timer);
    ++abandoned[name];
  });
};

await runTest({
  routes: { '/echo': echo, '/slow': late('slow', 3), '/hold': late('hold', 30) },
  // The browser reports on the console what the checks provoke on purpose.
  expectedErrors: [/status of 404/, /ERR_CONNECTION_REFUSED/, /ERR_UNSAFE_PORT/, /\/(slow|hold) \(net::ERR_ABORTED\)/],
}, async ({ session, server, check }) => {
  // A port nothing listens on: taken, then let go.
  const refused = await new Promise((done) => {
    const probe = createServer();
    probe.listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => done(port));
    });
  });
  await session.page.goto(`${server.url}checks/http_check.html?refused=${refused}`);
  const line = await waitForConsole(session, /^http-check: /, 40);
  if (check(line !== null, 'the check reports')) {
    const out = JSON.parse(line.slice('http-check: '.length));
    const c = out.cases;
    const unfinished = Object.keys(c).filter((name) => !c[name].done);
    check(unfinished.length === 0, `every request ends (${unfinished.join(', ') || 'all did'})`);
    check(c.get.ok && c.get.status === 200 && c.get.body === 'GET /echo?x=1\n\n', `a GET gets its answer (${JSON.stringify(c.get)})`);
    check(!c.not_found.ok && c.not_found.status === 404 && c.not_found.error === 'HTTP/1.1 404 Not Found',
          `an error status fails with its status line (${c.not_found.error})`);
    check(c.form.ok && c.form.body === 'POST /echo\napplication/x-www-form-urlencoded\na=1&b=x+y%26z',
          `a form goes url-encoded (${JSON.stringify(c.form.body)})`);
    check(!c.too_large.ok && c.too_large.body === '' && c.too_large.error.startsWith('the answer is larger than 16 bytes: '),
          `an answer past the cap fails without its body (${c.too_large.error})`);
    const multipart = c.multipart.body;
    check(c.multipart.ok && /^POST \/echo\nmultipart\/form-data; boundary=(\S+)\n/.test(multipart) &&
          multipart.includes('Content-Disposition: form-data; name="note"\r\n\r\nhi\r\n') &&
          multipart.includes('Content-Disposition: form-data; name="file"; filename="f.bin"\r\nContent-Type: application/octet-stream\r\n\r\nbytes\x01\x02\r\n'),
          'a form with a binary field goes as multipart/form-data');
    check(!c.timeout.ok && c.timeout.status === 0 && c.timeout.error === `no answer within 0.5 s: ${server.url}slow`,
          `a request past its time-out fails naming the limit (${c.timeout.error})`);
    check(!c.not_http.ok && c.not_http.error === "unsupported address (http or https only): 'ftp://127.0.0.1/'",
          `an address that is not http is refused before anything is sent (${c.not_http.error})`);
    check(!c.refused.ok && c.refused.status === 0 && c.refused.error === `cannot connect to http://127.0.0.1:${refused}/`,
          `a refused connection fails as one (${c.refused.error})`);
    check(!c.unsafe_port.ok && c.unsafe_port.status === 0 && c.unsafe_port.error === 'cannot connect to http://127.0.0.1:9/',
          `an address the browser will not connect to fails the same way (${c.unsafe_port.error})`);
    check(Object.values(c).every((r) => !r.done_outside_hook), 'results are handed back only in the frame loop\'s hook');
    check(out.in_flight_after === 0, `nothing is left in flight (${out.in_flight_after})`);
    await session.page.waitForTimeout(300);
    check(abandoned.slow === 1, `the browser gives up a request past its time-out (${abandoned.slow} abandoned)`);
    check(abandoned.hold === 1, `a client torn down aborts its request in flight (${abandoned.hold} abandoned)`);
  }
});
