import { describe, expect, it } from 'vitest';
import { extractInviteCode, inviteLink } from './inviteCode';

describe('invite code extraction', () => {
  it.each([
    ['a bare code', 'ABC123', 'ABC123'],
    ['a bare code with spaces around', '  ABC123 \n', 'ABC123'],
    ['an invite link', 'http://127.0.0.1:7420/invite/ABC123', 'ABC123'],
    ['a link on another host', 'https://kavrim.example/invite/xY9_ab12', 'xY9_ab12'],
    ['"invite/" alone', 'invite/ABC123', 'ABC123'],
    ['"invites/" alone', 'invites/ABC123', 'ABC123'],
    ['a ten-character code', 'invite/ABCDEFGHIJ', 'ABCDEFGHIJ'],
    ['a five-character code is taken unchanged', 'ABC12', 'ABC12'],
    ['a link with a five-character code is taken whole', 'https://x.test/invite/ABC12', 'https://x.test/invite/ABC12'],
    ['twelve characters are not cut to another code', 'ABCDEFGHIJKL', 'ABCDEFGHIJKL'],
    ['empty input', '   ', ''],
  ])('%s', (_name, input, code) => expect(extractInviteCode(input)).toBe(code));

  it('builds links that extract back to the code', () => {
    const link = inviteLink('http://127.0.0.1:7420/', 'Zk81abQ');
    expect(link).toBe('http://127.0.0.1:7420/invite/Zk81abQ');
    expect(extractInviteCode(link)).toBe('Zk81abQ');
  });
});
