// Serves the built page on 127.0.0.1 only, and only the files of its folder.
//   node serve.mjs <folder> [port]      port 0 (the default) picks a free one
// The module is also used by the test, which starts its own server.
import {createServer} from 'node:http';
import {createReadStream} from 'node:fs';
import {realpath, stat} from 'node:fs/promises';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.json': 'application/json',
  '.png': 'image/png',
};

// The file a request names, inside root; null for anything else (a path that
// climbs out, a link that points out, a folder, a missing file).
async function fileFor(root, url) {
  let name;
  try {
    name = decodeURIComponent(new URL(url, 'http://localhost').pathname);
  } catch {
    return null;
  }
  if (name.includes('\0')) {
    return null;
  }
  if (name.endsWith('/')) {
    name += 'index.html';
  }
  const wanted = path.resolve(root, '.' + path.posix.normalize(name));
  try {
    const real = await realpath(wanted);
    if (real !== root && !real.startsWith(root + path.sep)) {
      return null;
    }
    const info = await stat(real);
    return info.isFile() ? {file: real, size: info.size} : null;
  } catch {
    return null;
  }
}

export async function serve(folder, port = 0) {
  const root = await realpath(folder);
  const server = createServer(async (request, response) => {
    if (request.method !== 'GET' && request.method !== 'HEAD') {
      response.writeHead(405, {Allow: 'GET, HEAD'}).end();
      return;
    }
    const found = await fileFor(root, request.url);
    if (!found) {
      response.writeHead(404, {'Content-Type': 'text/plain; charset=utf-8'}).end('not found\n');
      return;
    }
    response.writeHead(200, {
      'Content-Type': types[path.extname(found.file)] || 'application/octet-stream',
      'Content-Length': found.size,
      'Cache-Control': 'no-cache',
      'X-Content-Type-Options': 'nosniff',
    });
    if (request.method === 'HEAD') {
      response.end();
      return;
    }
    createReadStream(found.file).pipe(response);
  });
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', resolve);
  });
  return server;
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [folder, port = '0'] = process.argv.slice(2);
  if (!folder) {
    console.error('usage: node serve.mjs <folder> [port]');
    process.exit(2);
  }
  try {
    const server = await serve(folder, Number(port));
    console.log(`quellbank: the game is at http://127.0.0.1:${server.address().port}/ (Ctrl+C stops)`);
  } catch (error) {
    console.error(`quellbank: cannot serve on 127.0.0.1:${port}: ${error.message}`);
    process.exit(1);
  }
}
