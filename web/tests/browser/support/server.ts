import { createHash } from 'node:crypto';
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { createServer, type Server } from 'node:http';
import type { AddressInfo } from 'node:net';
import { extname, join, normalize, sep } from 'node:path';

// Serves the built page the way the shell's asset scheme does: files by path, every other path answered
// with index.html, an explicit content type, nosniff, and the content security policy with script hashes.

const types: Record<string, string> = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.woff2': 'font/woff2',
  '.woff': 'font/woff',
};

function scriptHashes(dist: string): string[] {
  const dir = join(dist, 'assets');
  return readdirSync(dir)
    .filter((f) => f.endsWith('.js'))
    .map(
      (f) =>
        `'sha256-${createHash('sha256')
          .update(readFileSync(join(dir, f)))
          .digest('base64')}'`,
    );
}

export function contentSecurityPolicy(hashes: string[]): string {
  return [
    "default-src 'self'",
    ["script-src 'self'", ...hashes].join(' '),
    "style-src 'self' 'unsafe-inline'",
    "img-src 'self' asset: http://asset.localhost data:",
    "font-src 'self' data:",
    "connect-src 'self' ipc: http://ipc.localhost http://localhost:17655",
  ].join('; ');
}

export interface StaticServer {
  origin: string;
  close(): Promise<void>;
}

export async function serveDist(dist: string): Promise<StaticServer> {
  const policy = contentSecurityPolicy(scriptHashes(dist));
  const index = readFileSync(join(dist, 'index.html'));
  const server: Server = createServer((req, res) => {
    const path = decodeURIComponent(new URL(req.url ?? '/', 'http://x').pathname);
    const file = normalize(join(dist, path));
    let body = index;
    let type = types['.html']!;
    if (file.startsWith(dist + sep) && statSync(file, { throwIfNoEntry: false })?.isFile()) {
      body = readFileSync(file);
      type = types[extname(file)] ?? 'application/octet-stream';
    }
    res.writeHead(200, {
      'Content-Type': type,
      'Content-Security-Policy': policy,
      'X-Content-Type-Options': 'nosniff',
      'Cache-Control': 'no-store',
    });
    res.end(body);
  });
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address() as AddressInfo;
  return {
    origin: `http://127.0.0.1:${port}`,
    close: () => new Promise((resolve) => server.close(() => resolve())),
  };
}
