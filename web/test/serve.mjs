// A folder served over http://127.0.0.1 on a port of its own, for the
// page's tests and figures: each file with its type, the folder itself as
// its index.html, compressed with gzip when the browser takes it and
// `gzip` is set (as a web host serves the site).
//   const server = await serve(folder, { gzip: true });  server.url ... await server.close();
import { readFile } from 'node:fs/promises';
import { createServer } from 'node:http';
import { extname, join, normalize } from 'node:path';
import { gzipSync } from 'node:zlib';

const TYPES = {
    '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.css': 'text/css; charset=utf-8',
    '.webmanifest': 'application/manifest+json', '.svg': 'image/svg+xml', '.png': 'image/png',
};

export async function serve(folder, { gzip = false } = {}) {
    const server = createServer(async (request, response) => {
        const path = normalize(decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname));
        const file = join(folder, path.endsWith('/') ? path + 'index.html' : path);
        let body;
        try {
            if (!file.startsWith(folder)) throw new Error('outside the folder');
            body = await readFile(file);
        } catch {
            response.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found');
            return;
        }
        const headers = { 'Content-Type': TYPES[extname(file)] || 'text/plain; charset=utf-8', 'Cache-Control': 'no-cache' };
        if (gzip && /\bgzip\b/.test(request.headers['accept-encoding'] || '')) {
            body = gzipSync(body, { level: 9 });
            headers['Content-Encoding'] = 'gzip';
        }
        response.writeHead(200, headers).end(body);
    });
    await new Promise((done) => server.listen(0, '127.0.0.1', done));
    return {
        url: `http://127.0.0.1:${server.address().port}/`,
        close: () => new Promise((done) => {
            server.close(done);
            server.closeAllConnections();
        }),
    };
}
