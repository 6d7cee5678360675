// A small static web server on 127.0.0.1 for the web build: the release folder for a player (scripts/play.sh --web)
// and the release and test pages for the browser tests and benchmarks.
//
// It serves what a static host should: .wasm as application/wasm (browsers refuse to stream-compile anything else),
// .data as application/octet-stream, and a pre-compressed copy (NAME.br, NAME.gz) with its Content-Encoding when
// the browser accepts it, so the bytes on the wire are those a real host would send. Nothing outside the roots is
// served, and nothing is cached, so a test always sees the build it just made.
//
// Command line: node server.mjs ROOT [--port N] [--host 127.0.0.1] (port 0, the default, takes a free one); prints
// the address to open.
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const MIME_TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.json': 'application/json',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.txt': 'text/plain; charset=utf-8',
  '.md': 'text/plain; charset=utf-8',
  '.LICENSE': 'text/plain; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.ttf': 'font/ttf',
  '.otf': 'font/otf',
  '.ico': 'image/x-icon',
};

// The compressed copies tried in order of preference, with the Accept-Encoding token each needs.
const ENCODINGS = [
  { token: 'br', suffix: '.br' },
  { token: 'gzip', suffix: '.gz' },
];

export function mimeType(file) {
  const extension = path.extname(file);
  return MIME_TYPES[extension] || MIME_TYPES[extension.toLowerCase()] || 'application/octet-stream';
}

function acceptedEncodings(header) {
  const accepted = new Set();
  for (const part of String(header || '').split(',')) {
    const [token, ...params] = part.trim().split(';');
    const q = params.map((p) => p.trim()).find((p) => p.startsWith('q='));
    if (token && !(q && Number(q.slice(2)) === 0)) accepted.add(token.trim().toLowerCase());
  }
  return accepted;
}

// Maps a request path to a file below `root`, or null when it leaves the root or names nothing.
function resolveFile(root, urlPath) {
  let decoded;
  try {
    decoded = decodeURIComponent(urlPath);
  } catch {
    return null;
  }
  if (decoded.includes('\0')) return null;
  const file = path.resolve(root, '.' + path.posix.normalize('/' + decoded));
  if (file !== root && !file.startsWith(root + path.sep)) return null;
  try {
    const stat = fs.statSync(file);
    if (stat.isDirectory()) return resolveFile(root, path.posix.join(urlPath, 'index.html'));
    return stat.isFile() ? file : null;
  } catch {
    return null;
  }
}

// Starts serving. `mounts` maps a URL prefix ("/", "/test/") to a folder; `pages` maps a path to a string body
// served as HTML (a test's host page for an iframe). Resolves to { url, port, close(), requests }.
export function startServer({ mounts, pages = {}, port = 0, host = '127.0.0.1', log = null } = {}) {
  const roots = Object.entries(mounts)
    .map(([prefix, dir]) => [prefix.endsWith('/') ? prefix : prefix + '/', path.resolve(dir)])
    .sort((a, b) => b[0].length - a[0].length);
  const requests = [];
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://localhost');
    requests.push({ path: url.pathname, encoding: null, status: 0, bytes: 0 });
    const record = requests[requests.length - 1];
    const finish = (status, headers, body) => {
      record.status = status;
      res.writeHead(status, { 'Cache-Control': 'no-store', ...headers });
      res.end(req.method === 'HEAD' ? undefined : body);
    };
    if (req.method !== 'GET' && req.method !== 'HEAD') {
      finish(405, { Allow: 'GET, HEAD', 'Content-Type': 'text/plain' }, 'method not allowed\n');
      return;
    }
    if (Object.hasOwn(pages, url.pathname)) {
      const body = Buffer.from(pages[url.pathname]);
      record.bytes = body.length;
      finish(200, { 'Content-Type': MIME_TYPES['.html'], 'Content-Length': body.length }, body);
      return;
    }
    const mount = roots.find(([prefix]) => url.pathname.startsWith(prefix) || url.pathname + '/' === prefix);
    const file = mount && resolveFile(mount[1], url.pathname.slice(mount[0].length - 1) || '/');
    if (!file) {
      if (log) log(`server: 404 ${url.pathname}`);
      finish(404, { 'Content-Type': 'text/plain' }, 'not found\n');
      return;
    }
    const accepted = acceptedEncodings(req.headers['accept-encoding']);
    let served = file;
    const headers = { 'Content-Type': mimeType(file), Vary: 'Accept-Encoding' };
    for (const { token, suffix } of ENCODINGS) {
      if (accepted.has(token) && fs.existsSync(file + suffix)) {
        served = file + suffix;
        headers['Content-Encoding'] = token;
        record.encoding = token;
        break;
      }
    }
    const size = fs.statSync(served).size;
    headers['Content-Length'] = size;
    record.bytes = size;
    record.status = 200;
    res.writeHead(200, { 'Cache-Control': 'no-store', ...headers });
    if (req.method === 'HEAD') {
      res.end();
      return;
    }
    fs.createReadStream(served)
      .on('error', () => res.destroy())
      .pipe(res);
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => {
      const actual = server.address().port;
      resolve({
        url: `http://${host}:${actual}/`,
        port: actual,
        requests,
        close: () => new Promise((done) => server.close(() => done())),
        server,
      });
    });
  });
}

async function main(argv) {
  const args = argv.slice(2);
  let root = null;
  let port = 0;
  let host = '127.0.0.1';
  for (let i = 0; i < args.length; i++) {
    if (args[i] === '--port') port = Number(args[++i]);
    else if (args[i] === '--host') host = args[++i];
    else if (!root) root = args[i];
    else throw new Error(`unexpected argument '${args[i]}'`);
  }
  if (!root || !Number.isInteger(port) || port < 0 || port > 65535) {
    console.error('usage: node server.mjs ROOT [--port N] [--host 127.0.0.1]');
    process.exit(2);
  }
  if (!fs.existsSync(path.join(root, 'index.html'))) {
    console.error(`server: ${root} has no index.html`);
    process.exit(1);
  }
  const served = await startServer({ mounts: { '/': root }, port, host, log: (line) => console.error(line) });
  console.log(`serving ${path.resolve(root)}`);
  console.log(`open ${served.url} in a browser (Ctrl+C stops the server)`);
  const stop = () => served.close().then(() => process.exit(0));
  process.on('SIGINT', stop);
  process.on('SIGTERM', stop);
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  main(process.argv).catch((error) => {
    console.error(`server: ${error.message}`);
    process.exit(1);
  });
}
