import { describe, expect, it } from 'vitest';
import { resolveConfig } from './config';

describe('resolveConfig', () => {
  it.each([
    ['same origin in a browser', undefined, undefined, 'http://127.0.0.1:7420', 'http://127.0.0.1:7420'],
    ['build-time address', undefined, 'https://api.example.test/', 'http://localhost:1420', 'https://api.example.test'],
    [
      'host-injected address wins',
      { apiUrl: 'http://127.0.0.1:9000' },
      'https://api.example.test',
      'kavrim-app://localhost',
      'http://127.0.0.1:9000',
    ],
  ])('%s', (_name, injected, build, origin, expected) => {
    const cfg = resolveConfig(injected, build, origin);
    expect(cfg.apiUrl).toBe(expected);
    expect(cfg.cdnUrl).toBe(expected);
  });
});
